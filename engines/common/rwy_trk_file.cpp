/*
 * Converts the runway and track graphics file between an RwyTrkFile and its packed bytes. Encoding
 * works on a copy of the header and fills its counts and section offsets from the lists. It then
 * writes the header, the runway ends, and each track head followed by its legs when its type is
 * 'V' or by its points otherwise, each record through its kLayout. Decoding seeks to the offsets
 * the header gives rather than assuming the sections are contiguous, and readRwyTrkFile loads a
 * whole file before decoding it.
 */
#include "rwy_trk_file.h"

#include <fstream>
#include <iterator>
#include <limits>

#include "engines/common/pth_fields.h"

namespace apx::engines {

// Maps an operation letter to the code stored in a track head's operation byte; lower-case letters
// and anything unlisted give 99.
int rwyTrkOperationCode(char operation) {
    switch (operation) {
        case 'A':
            return kRwyTrkApproach;
        case 'D':
            return kRwyTrkDeparture;
        case 'T':
            return kRwyTrkTouchAndGo;
        case 'X':
            return kRwyTrkHelicopterTaxi;
        case 'V':
            return kRwyTrkOverflight;
        default:
            return kRwyTrkOtherOperation;
    }
}

// Case matters here: 's' falls to the other-leg code.
char rwyTrkLegCode(char segmentType) {
    switch (segmentType) {
        case 'S':
            return kRwyTrkStraightLeg;
        case 'L':
            return kRwyTrkLeftLeg;
        case 'R':
            return kRwyTrkRightLeg;
        default:
            return kRwyTrkOtherLeg;
    }
}

namespace {

template <class R>
void put(FieldWriter& out, const R& r) {
    R::kLayout.transfer(out, r);
}

// Counts go into int16 fields: 32767 fits, while 32768 is refused rather than stored as a negative
// count.
bool fits16(size_t n) { return n <= static_cast<size_t>(std::numeric_limits<int16_t>::max()); }

// Sets the reason a file is refused; false for the caller to return.
bool refuse(std::string& error, std::string reason) {
    error = std::move(reason);
    return false;
}

}  // namespace

bool encodeRwyTrkFile(const RwyTrkFile& file, std::string& bytes, std::string& error) {
    bytes.clear();
    if (!fits16(file.runwayEnds.size()) || !fits16(file.tracks.size()))
        return refuse(error, "too many runway ends or tracks");
    // The caller's counts and offsets are replaced below, but the spare offset and count pass
    // through as given.
    RwyTrkHeader header = file.header;
    header.runwayEndCount = static_cast<int16_t>(file.runwayEnds.size());
    header.trackCount = static_cast<int16_t>(file.tracks.size());
    header.runwayEndOffset = static_cast<int32_t>(RwyTrkHeader::kSize);
    // Runway ends start right after the header, and tracks right after the last runway end: with
    // four ends, the track offset is the header size plus four runway-end records.
    header.trackOffset =
        static_cast<int32_t>(RwyTrkHeader::kSize + RwyTrkRunwayEnd::kSize * file.runwayEnds.size());
    FieldWriter out(bytes);
    put(out, header);
    for (const RwyTrkRunwayEnd& end : file.runwayEnds) put(out, end);
    for (const RwyTrkTrack& track : file.tracks) {
        RwyTrkTrackHead head = track.head;
        // Only the list that the type selects is written, so the other list must be empty for a
        // round trip to give the same file.
        const size_t count = head.type == 'V' ? track.legs.size() : track.points.size();
        if (!fits16(count))
            return refuse(error, "too many legs or points on track " + head.trackId);
        head.count = static_cast<int16_t>(count);
        put(out, head);
        if (head.type == 'V') {
            for (const RwyTrkLeg& leg : track.legs) put(out, leg);
        } else {
            for (const RwyTrkPoint& point : track.points) put(out, point);
        }
    }
    // Text lengths are checked once, after everything is written; on this or any other refusal,
    // bytes holds the part already written.
    if (!out.overflow().empty())
        return refuse(error, "the text \"" + out.overflow() + "\" is too long for its field");
    return true;
}

bool decodeRwyTrkFile(std::string_view bytes, RwyTrkFile& file, std::string& error) {
    file = RwyTrkFile{};
    RecordCursor in(bytes);
    RwyTrkHeader& header = file.header;
    if (!in.get(header)) return refuse(error, "shorter than its header");
    // Checked before the resizes below, where a negative count cast to size_t would ask for an
    // enormous list.
    if (header.runwayEndCount < 0 || header.trackCount < 0)
        return refuse(error, "negative record count");
    if (!in.seek(header.runwayEndOffset))
        return refuse(error, "runway-end section outside the file");
    file.runwayEnds.resize(static_cast<size_t>(header.runwayEndCount));
    for (RwyTrkRunwayEnd& end : file.runwayEnds) {
        if (!in.get(end)) return refuse(error, "runway-end records run past the end");
    }
    if (!in.seek(header.trackOffset)) return refuse(error, "track section outside the file");
    file.tracks.resize(static_cast<size_t>(header.trackCount));
    for (RwyTrkTrack& track : file.tracks) {
        if (!in.get(track.head) || track.head.marker != 1 || track.head.count < 0)
            return refuse(error, "bad track record");
        const auto count = static_cast<size_t>(track.head.count);
        bool whole = true;
        if (track.head.type == 'V') {
            track.legs.resize(count);
            // Once a read fails, && skips the remaining reads, and the track is refused after its
            // loop.
            for (RwyTrkLeg& leg : track.legs) whole = whole && in.get(leg);
        } else {
            track.points.resize(count);
            for (RwyTrkPoint& point : track.points) whole = whole && in.get(point);
        }
        if (!whole) return refuse(error, "track " + track.head.trackId + " runs past the end");
    }
    return true;
}

bool readRwyTrkFile(const std::filesystem::path& path, RwyTrkFile& file, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return refuse(error, "cannot open " + path.string());
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Only bad() counts as a read failure, because reaching the end of the file is the normal way
    // the copy stops.
    if (in.bad()) return refuse(error, "cannot read " + path.string());
    return decodeRwyTrkFile(bytes, file, error);
}

}  // namespace apx::engines
