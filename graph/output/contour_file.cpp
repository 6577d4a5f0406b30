// Contour binary file reading, bounded by the file's size.
#include "graph/output/contour_file.h"

#include <bit>
#include <cstring>
#include <system_error>

#include "graph/tracks/layer_damage.h"

namespace graph::output {

namespace {

// A little-endian field of a record.
template <class T>
T ContourField(const unsigned char* at) {
    using U = std::conditional_t<sizeof(T) == 1, std::uint8_t,
                                 std::conditional_t<sizeof(T) == 2, std::uint16_t, std::uint32_t>>;
    // Builds the value from the lowest-addressed byte upward, so the result does not depend on the
    // host's byte order; a float goes through the 32-bit unsigned form and keeps its bit pattern
    // via bit_cast.
    U v = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) v = static_cast<U>(v | (U(at[i]) << (8 * i)));
    return std::bit_cast<T>(v);
}

// Header layout as PutHeader in the importer writes it: 33 bytes of flag, offset and padding, two
// 8-byte texts and an 81-byte name end at 130, a 40-byte text ends at 170, then the 7-byte metric
// and the 16-bit level count at 177.
constexpr std::size_t kMetricOffset = 170;
constexpr std::size_t kMetricBytes = 7;
constexpr std::size_t kLevelCountOffset = 177;
constexpr const char* kCut = "it ends before the levels and points its header and records count";
// A piece record starts with its number byte, its hole byte and a 4-byte float value, so its point
// count begins at byte 6.
constexpr std::size_t kPieceCountOffset = 6;

}  // namespace

bool ContourFileReader::Open(const std::filesystem::path& path) {
    // The piece record size must be known before CheckCountedSize walks the records; a size given
    // to the constructor wins over the one taken from the file's name.
    pieceBytes_ = givenPieceBytes_ != 0 ? givenPieceBytes_ : apx::core::ContourPieceBytes(path);
    std::error_code ec;
    // The size is taken before opening; every later read and seek is measured against it.
    size_ = std::filesystem::file_size(path, ec);
    if (ec) return false;
    path_ = path;
    in_.open(path, std::ios::binary);
    unsigned char head[kContourHeaderBytes];
    if (!in_) return false;
    if (!ReadBytes(head, sizeof head)) return Damaged("it is shorter than its header");
    header_.levelOffset = ContourField<std::int32_t>(head + 1);
    const char* metric = reinterpret_cast<const char*>(head + kMetricOffset);
    // strnlen stops at 7 bytes, so a metric field with no NUL is not read past; when the text is
    // all blanks, find_last_not_of gives npos, npos + 1 wraps to 0, and the whole text is erased.
    std::string text(metric, strnlen(metric, kMetricBytes));
    text.erase(text.find_last_not_of(' ') + 1);
    header_.metric = text;
    header_.levelCount = ContourField<std::int16_t>(head + kLevelCountOffset);
    // The walk only reports damage and leaves the stream somewhere inside the file, so the stream
    // is cleared and put back just after the header before Open returns.
    CheckCountedSize();
    in_.clear();
    return static_cast<bool>(in_.seekg(static_cast<std::streamoff>(kContourHeaderBytes)));
}

void ContourFileReader::CheckCountedSize() {
    // Bytes inserted or lost shift every record after them, so the counts read from there on
    // no longer end the file where it ends; what is whole is still drawn.
    if (header_.levelOffset < 0 || static_cast<std::uint64_t>(header_.levelOffset) > size_) return;
    std::uint64_t end = static_cast<std::uint64_t>(header_.levelOffset);
    unsigned char rec[kTerrainPieceBytes];
    // Reads `count` bytes at `end` into rec, refusing when fewer remain; this needs end <= size_,
    // or size_ - end would wrap.
    const auto readAt = [&](std::size_t count) {
        if (count > size_ - end) return false;
        in_.clear();
        in_.seekg(static_cast<std::streamoff>(end));
        return static_cast<bool>(
            in_.read(reinterpret_cast<char*>(rec), static_cast<std::streamsize>(count)));
    };
    for (int l = 0; l < header_.levelCount; ++l) {
        if (!readAt(kContourLevelBytes)) return void(Damaged(kCut));
        // A level record's piece count sits at byte 8, as ReadLevel reads it.
        const std::int16_t pieces = ContourField<std::int16_t>(rec + 8);
        end += kContourLevelBytes;
        for (int p = 0; p < pieces; ++p) {
            if (!readAt(pieceBytes_)) return void(Damaged(kCut));
            // Steps past the piece record and its points, 8 bytes each: a terrain piece of 100
            // points moves end by kTerrainPieceBytes + 800.
            end += pieceBytes_ + PointCount(rec) * std::uint64_t{kContourPointBytes};
            // Checked after every piece so that end never passes size_ before the next readAt.
            if (end > size_) return void(Damaged(kCut));
        }
    }
    if (end < size_)
        Damaged("it holds " + std::to_string(size_ - end) +
                " bytes more than its header and records count");
}

// With bytes 6 to 9 being 10 00 01 00, a terrain piece counts 65552 points and any other piece 16.
std::uint32_t ContourFileReader::PointCount(const unsigned char* pieceRecord) const {
    // A noise piece counts its points in 16 bits; the two bytes after them are not read.
    return pieceBytes_ == kTerrainPieceBytes
               ? ContourField<std::uint32_t>(pieceRecord + kPieceCountOffset)
               : ContourField<std::uint16_t>(pieceRecord + kPieceCountOffset);
}

bool ContourFileReader::SeekLevels() {
    // The same bounds as CheckCountedSize, but here the bad offset is reported.
    if (header_.levelOffset < 0 || static_cast<std::uint64_t>(header_.levelOffset) > size_)
        return Damaged("its levels start outside it");
    // Earlier reads may have left eof or fail set, which would make the seek fail.
    in_.clear();
    return static_cast<bool>(in_.seekg(header_.levelOffset));
}

bool ContourFileReader::ReadLevel(ContourFileLevel& level) {
    unsigned char rec[kContourLevelBytes];
    if (!ReadBytes(rec, sizeof rec)) return Damaged(kCut);
    level.value = ContourField<float>(rec);
    level.area = ContourField<float>(rec + 4);
    level.pieceCount = ContourField<std::int16_t>(rec + 8);
    return true;
}

bool ContourFileReader::ReadPiece(ContourFilePiece& piece) {
    unsigned char rec[kTerrainPieceBytes];
    // rec is sized for the terrain record, and pieceBytes_ bytes of it are filled.
    if (!ReadBytes(rec, pieceBytes_)) return Damaged(kCut);
    piece.number = rec[0];
    piece.hole = rec[1] == 1;
    piece.value = ContourField<float>(rec + 2);
    piece.pointCount = PointCount(rec);
    // The stream now stands just after the piece record, where its points begin; ReadPointsAgain
    // seeks back here.
    piece.pointsOffset = static_cast<std::uint64_t>(in_.tellg());
    // Damaged always returns false, so an overrun both reports and fails; comparing with
    // Remaining() / 8 avoids multiplying the count.
    return piece.pointCount <= Remaining() / kContourPointBytes || Damaged(kCut);
}

bool ContourFileReader::ReadPoints(const ContourFilePiece& piece,
                                   std::vector<ContourFilePoint>& points) {
    if (piece.pointCount > Remaining() / kContourPointBytes) return Damaged(kCut);
    // The byte count is computed in size_t after the check, so it cannot exceed what the file
    // still holds.
    std::vector<unsigned char> bytes(std::size_t{piece.pointCount} * kContourPointBytes);
    if (!ReadBytes(bytes.data(), bytes.size())) return Damaged(kCut);
    points.resize(piece.pointCount);
    for (std::size_t i = 0; i < points.size(); ++i) {
        points[i].x = ContourField<float>(&bytes[i * kContourPointBytes]);
        points[i].y = ContourField<float>(&bytes[i * kContourPointBytes + 4]);
    }
    return true;
}

bool ContourFileReader::SkipPoints(const ContourFilePiece& piece) {
    if (piece.pointCount > Remaining() / kContourPointBytes) return Damaged(kCut);
    return static_cast<bool>(in_.seekg(
        static_cast<std::streamoff>(piece.pointCount * kContourPointBytes), std::ios::cur));
}

bool ContourFileReader::ReadPointsAgain(const ContourFilePiece& piece,
                                        std::vector<ContourFilePoint>& points) {
    // An offset beyond the file fails quietly; ReadPoints then checks the count against what
    // remains from there.
    if (piece.pointsOffset > size_) return false;
    in_.clear();
    if (!in_.seekg(static_cast<std::streamoff>(piece.pointsOffset))) return false;
    return ReadPoints(piece, points);
}

bool ContourFileReader::Damaged(const std::string& why) const {
    ReportDamagedLayerFile(path_, why);
    return false;
}

bool ContourFileReader::ReadBytes(void* data, std::size_t count) {
    // Checked first, so a short read never happens and a refused read leaves the stream where it
    // was.
    if (count > Remaining()) return false;
    return static_cast<bool>(
        in_.read(static_cast<char*>(data), static_cast<std::streamsize>(count)));
}

std::uint64_t ContourFileReader::Remaining() {
    // tellg gives -1 once the stream has failed, which leaves nothing remaining, so every later
    // read is refused.
    const std::streamoff at = in_.tellg();
    if (at < 0 || static_cast<std::uint64_t>(at) > size_) return 0;
    return size_ - static_cast<std::uint64_t>(at);
}

}  // namespace graph::output
