#include "terrain_file_list.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <system_error>

#include "engines/common/replaced_file.h"
#include "platform/base/file_lookup.h"
#include "platform/base/input_file.h"

namespace apx::terrain {

namespace {

// A 3TX line holds one or two numbers; longer lines are no 3TX lines.
constexpr std::size_t kLongest3txLine = 79;

const char* extensionOf(TerrainFileKind kind) {
    switch (kind) {
        case TerrainFileKind::Text3tx:
            return ".3TX";
        case TerrainFileKind::Tile3cd:
            return ".3CD";
        case TerrainFileKind::Dem:
            return ".DEM";
        case TerrainFileKind::GridFloat:
            return ".FLT";
    }
    return "";
}

// The next value line; a line longer than a 3TX line reads as nothing.
bool read3txLine(std::FILE* in, std::string& line) {
    bool cut = false;
    if (!platform::readTextLine(in, line, kLongest3txLine, &cut)) return false;
    if (cut) line.clear();
    return true;
}

// Whole numbers separated by blanks, and nothing else (a NUL hides what follows it).
bool readIntegers(const std::string& text, long* values, int count) {
    if (text.find('\0') != std::string::npos) return false;
    const char* p = text.c_str();
    for (int i = 0; i < count; ++i) {
        char* end = nullptr;
        errno = 0;
        values[i] = std::strtol(p, &end, 10);
        if (end == p || errno == ERANGE) return false;
        p = end;
    }
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    return *p == '\0';
}

// The end-of-file byte of DOS text files: the text ends at it.
constexpr char kDosEndOfFile = '\x1a';

bool isBlank(int ch) { return ch == ' ' || ch == '\t' || ch == '\r'; }

// After the end-of-file byte: only blanks, line ends and further end-of-file bytes, or the
// NULs of a record filled up after it. A digit there means the byte stood inside a value and
// the text does not end at it.
bool onlyPaddingLeft(std::FILE* in) {
    for (int ch; (ch = std::getc(in)) != EOF;)
        if (!isBlank(ch) && ch != '\n' && ch != kDosEndOfFile && ch != '\0') return false;
    return !std::ferror(in);
}

// After the tile's values only blank lines may follow, up to the end of the text: another
// value means a line was doubled or the tile is of another size, and every value read may be
// in the wrong place.
bool onlyBlankLinesLeft(std::FILE* in) {
    std::size_t lineLength = 0;
    for (int ch; (ch = std::getc(in)) != EOF;) {
        if (ch == kDosEndOfFile) return onlyPaddingLeft(in);
        if (ch == '\n') {
            lineLength = 0;
            continue;
        }
        if (!isBlank(ch) || (ch != '\r' && ++lineLength > kLongest3txLine)) return false;
    }
    return !std::ferror(in);
}

// The tile's last value line, up to its line end or to an end-of-file byte that closes the
// text right after the value ("300\x1a"), and whether the text ended there. A long run of
// such bytes pads the text, so only the value is held to a line's length; a longer value
// reads as nothing.
bool readLast3txValue(std::FILE* in, std::string& line, bool& textEnded) {
    line.clear();
    textEnded = false;
    int ch = 0;
    while ((ch = std::getc(in)) != EOF && ch != '\n') {
        if (ch == kDosEndOfFile) {
            textEnded = true;
            break;
        }
        if (line.size() == kLongest3txLine) {
            line.clear();
            return true;
        }
        line.push_back(static_cast<char>(ch));
    }
    return ch != EOF || !line.empty();
}

}  // namespace

std::size_t TerrainFileList::listTerrainFiles(TerrainFileKind kind) {
    names_.clear();
    kind_ = kind;
    const std::string extension = extensionOf(kind);
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
        std::error_code statError;
        if (!entry.is_regular_file(statError)) continue;
        const std::string name = entry.path().filename().string();
        if (name.size() > extension.size() &&
            platform::equalsIgnoreCase(
                std::string_view(name).substr(name.size() - extension.size()), extension))
            names_.push_back(name);
    }
    std::sort(names_.begin(), names_.end());
    return names_.size();
}

void TerrainFileList::close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

int TerrainFileList::openTerrainFile(std::size_t index) {
    close();
    if (index >= names_.size() || names_[index].empty()) return kCannotOpenTerrainFile;
    currentPath_ = folder_ / names_[index];
    switch (kind_) {
        case TerrainFileKind::Tile3cd:
            return open3cd();
        case TerrainFileKind::Text3tx:
            return open3tx();
        case TerrainFileKind::Dem:
        case TerrainFileKind::GridFloat:
            return kTerrainFileOk;
    }
    return kCannotOpenTerrainFile;
}

std::optional<std::uint64_t> TerrainFileList::openCurrent(int noCell) {
    latitude_ = longitude_ = noCell;
    platform::InputStatus status{};
    std::uint64_t size = 0;
    file_ = platform::openRegularFile(currentPath_, "rb", status, &size);
    if (!file_) return std::nullopt;
    return size;
}

int TerrainFileList::open3cd() {
    const std::optional<std::uint64_t> size = openCurrent(kNo3cdCell);
    if (!size) return kCannotOpenTerrainFile;
    if (*size != kTileFileBytes) {
        close();
        return kWrong3cdSize;
    }
    const auto name = readTileName(currentPath_.filename().string());
    if (!name) {
        close();
        return kInvalid3cdName;
    }
    latitude_ = name->cell.latitude;
    longitude_ = name->cell.longitude;
    return kTerrainFileOk;
}

int TerrainFileList::open3tx() {
    const std::optional<std::uint64_t> size = openCurrent(kNo3txCell);
    if (!size) return kCannotOpenTerrainFile;
    // Too short to hold a tile's values: passed over without a word.
    if (*size <= kTileDataBytes) {
        close();
        return kTerrainFileOk;
    }
    std::string line;
    if (!read3txLine(file_, line)) return kCannotRead3tx;
    long cell[2] = {0, 0};
    if (!readIntegers(line, cell, 2) || cell[0] < -89 || cell[0] > 88 || cell[1] < -180 ||
        cell[1] > 179)
        return kInvalid3txCell;
    latitude_ = static_cast<int>(cell[0]);
    longitude_ = static_cast<int>(cell[1]);
    return kTerrainFileOk;
}

int TerrainFileList::convert3TXTo3CD() {
    if (!file_ || kind_ != TerrainFileKind::Text3tx || latitude_ == kNo3txCell)
        return kCannotRead3tx;
    const TileCell tileCell = cell();
    const std::filesystem::path target = platform::namedFilePath(folder_, tileFileName(tileCell));
    engines::ReplacedFile out;
    if (!out.open(target.string())) return kCannotCreate3cd;
    int lowest = 32000;
    int highest = -32000;
    std::vector<char> profile(2 * kTileSamples);
    std::string line;
    line.reserve(kLongest3txLine);
    bool textEnded = false;
    for (int p = 0; p < kTileSamples; ++p) {
        for (int s = 0; s < kTileSamples; ++s) {
            const bool last = p == kTileSamples - 1 && s == kTileSamples - 1;
            if (!(last ? readLast3txValue(file_, line, textEnded) : read3txLine(file_, line)))
                return kCannotRead3tx;
            long value = 0;
            if (!readIntegers(line, &value, 1) || value < -199 || value > 9999)
                return kInvalid3txElevation;
            const auto bits = static_cast<std::uint16_t>(value);
            profile[2 * s] = static_cast<char>(bits & 0xFF);
            profile[2 * s + 1] = static_cast<char>(bits >> 8);
            lowest = std::min(lowest, static_cast<int>(value));
            highest = std::max(highest, static_cast<int>(value));
        }
        if (!out.write(std::string_view(profile.data(), profile.size()))) return kCannotWrite3cd;
    }
    if (!(textEnded ? onlyPaddingLeft(file_) : onlyBlankLinesLeft(file_)))
        return kInvalid3txElevation;
    const auto trailer = tileTrailer(static_cast<std::int16_t>(lowest),
                                     static_cast<std::int16_t>(highest), tileCell);
    if (!out.write(
            std::string_view(reinterpret_cast<const char*>(trailer.data()), trailer.size())) ||
        !out.commit())
        return kCannotWrite3cd;
    return kTerrainFileOk;
}

}  // namespace apx::terrain
