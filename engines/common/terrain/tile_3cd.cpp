#include "tile_3cd.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/base/file_lookup.h"
#include "platform/base/input_file.h"

namespace apx::terrain {

void DegMinSec::set(double arcSeconds, int valueKind) {
    kind = valueKind;
    if (kind == 0)
        hemisphere = arcSeconds < 0 ? kSouth : kNorth;
    else
        hemisphere = arcSeconds >= 0 ? kEast : kWest;
    const double v = std::fabs(arcSeconds) / 3600.0;
    degrees = static_cast<int>(v);
    const double m = (v - degrees) * 60.0;
    minutes = static_cast<int>(m);
    seconds = (m - minutes) * 60.0;
    total = seconds + minutes * 60.0 + degrees * 3600.0;
}

void TilePosition::set(double latitudeArcSeconds, double longitudeArcSeconds) {
    latitude.set(latitudeArcSeconds, 0);
    longitude.set(longitudeArcSeconds, 1);
    latitudeName = latitude.degrees + (south() ? 1 : 0);
    longitudeName = longitude.degrees + (west() ? 1 : 0);
    tileKey = latitudeName * 1000 + longitudeName;
    tileNumber = latitudeName * 1000 + longitudeName + (west() ? -1 : 1);
}

std::string TilePosition::fileName() const {
    return tileFileName(
        {south() ? -latitudeName : latitudeName, west() ? -longitudeName : longitudeName});
}

std::vector<std::string> TilePosition::fileNames() const {
    std::vector<std::string> names;
    if (!south() && west()) names.push_back(std::to_string(tileNumber) + ".3cd");
    names.push_back(fileName());
    // The terrain check takes a longitude of fewer than three digits ("N39W98.3CD") as the
    // same tile, so the run finds the tile the check counted.
    if (longitudeName < 100) {
        char name[32];
        std::snprintf(name, sizeof name, "%c%02d%c%d.3CD", south() ? 'S' : 'N', latitudeName,
                      west() ? 'W' : 'E', longitudeName);
        names.push_back(name);
    }
    return names;
}

namespace {

bool allDigits(std::string_view text) {
    for (char ch : text)
        if (!std::isdigit(static_cast<unsigned char>(ch))) return false;
    return !text.empty();
}

int digitsValue(std::string_view text) { return std::atoi(std::string(text).c_str()); }

bool onTheGlobe(TileCell cell) {
    return cell.latitude >= -90 && cell.latitude <= 89 && cell.longitude >= -180 &&
           cell.longitude <= 179;
}

// "N40W075": the south-west corner.
std::optional<TileName> readLettered(std::string_view stem) {
    if (stem.size() != 7 || (stem[0] != 'N' && stem[0] != 'S') ||
        (stem[3] != 'E' && stem[3] != 'W') || !allDigits(stem.substr(1, 2)) ||
        !allDigits(stem.substr(4, 3)))
        return std::nullopt;
    const int lat = digitsValue(stem.substr(1, 2));
    const int lon = digitsValue(stem.substr(4, 3));
    return TileName{{stem[0] == 'S' ? -lat : lat, stem[3] == 'W' ? -lon : lon},
                    TileNameForm::Lettered,
                    stem[0],
                    stem[3],
                    lat,
                    lon};
}

// "40075" and "40075NW": the digits of a corner away from the equator and from Greenwich;
// a southern cell lies one degree further south, a western one a degree further west.
std::optional<TileName> readNumbered(std::string_view stem) {
    if (stem.size() < 5 || !allDigits(stem.substr(0, 5)) || stem[0] > '8') return std::nullopt;
    const int lat = digitsValue(stem.substr(0, 2));
    const int lon = digitsValue(stem.substr(2, 3));
    if (stem.size() == 5)
        return TileName{{lat, -lon - 1}, TileNameForm::Numbered, 'N', 'W', lat, lon};
    if (stem.size() != 7 || (stem[5] != 'N' && stem[5] != 'S') ||
        (stem[6] != 'E' && stem[6] != 'W'))
        return std::nullopt;
    return TileName{{stem[5] == 'S' ? -lat - 1 : lat, stem[6] == 'W' ? -lon - 1 : lon},
                    TileNameForm::NumberedLettered,
                    stem[5],
                    stem[6],
                    lat,
                    lon};
}

void putInt16(unsigned char* out, int value) {
    const auto v = static_cast<std::uint16_t>(value);
    out[0] = static_cast<unsigned char>(v & 0xFF);
    out[1] = static_cast<unsigned char>(v >> 8);
}

}  // namespace

std::optional<TileName> readTileName(std::string_view name) {
    std::string upper(name);
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    constexpr std::string_view kExtension = ".3CD";
    if (upper.size() <= kExtension.size() || !upper.ends_with(kExtension)) return std::nullopt;
    const std::string_view stem =
        std::string_view(upper).substr(0, upper.size() - kExtension.size());
    const std::optional<TileName> read =
        (stem[0] == 'N' || stem[0] == 'S') ? readLettered(stem) : readNumbered(stem);
    if (read && !onTheGlobe(read->cell)) return std::nullopt;
    return read;
}

std::string tileFileName(TileCell cell) {
    char name[32];
    std::snprintf(name, sizeof name, "%c%02d%c%03d.3CD", cell.latitude < 0 ? 'S' : 'N',
                  std::abs(cell.latitude), cell.longitude < 0 ? 'W' : 'E',
                  std::abs(cell.longitude));
    return name;
}

std::int32_t tileCellNumber(TileCell cell) {
    return std::abs(cell.latitude) * 1000 + std::abs(cell.longitude + 1);
}

std::array<unsigned char, kTileTrailerBytes> tileTrailer(std::int16_t lowest, std::int16_t highest,
                                                         TileCell cell) {
    std::array<unsigned char, kTileTrailerBytes> out{};
    const int words[] = {lowest, highest, 'r', 'm', 'd', 1};
    for (int i = 0; i < 6; ++i) putInt16(&out[2 * i], words[i]);
    const auto number = static_cast<std::uint32_t>(tileCellNumber(cell));
    for (int i = 0; i < 4; ++i) out[12 + i] = static_cast<unsigned char>(number >> (8 * i));
    putInt16(&out[16], 1);
    return out;
}

namespace {

bool readSamples(std::FILE* in, std::vector<int16_t>& samples) {
    std::vector<unsigned char> bytes(kTileDataBytes);
    if (std::fread(bytes.data(), 1, bytes.size(), in) != bytes.size()) return false;
    samples.resize(static_cast<std::size_t>(kTileSamples) * kTileSamples);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return true;
}

}  // namespace

TileStatus Tile3cd::load(const std::filesystem::path& folder, const TilePosition& position) {
    for (const std::string& name : position.fileNames()) {
        const auto path = platform::findNamedFile(folder, name);
        if (!path) continue;
        // A device or a pipe counts as a tile that does not open.
        platform::InputStatus status{};
        std::FILE* in = platform::openRegularFile(*path, "rb", status);
        if (!in) continue;
        const bool read = readSamples(in, samples_);
        std::fclose(in);
        if (!read) return TileStatus::Unreadable;
        southEdge_ = position.southEdge();
        westEdge_ = position.westEdge();
        tileNumber_ = position.tileNumber;
        fileName_ = path->filename().string();
        return TileStatus::Loaded;
    }
    return TileStatus::Missing;
}

double Tile3cd::sampleFeet(int column, int row) const {
    return static_cast<int>(sample(column, row) * kFeetPerMetre);
}

double Tile3cd::elevationFeet(double east, double north) const {
    constexpr int kLast = kTileSamples - 1;
    const int wholeColumns = static_cast<int>(east / 3.0);
    const int wholeRows = static_cast<int>(north / 3.0);
    int c = 1 + wholeColumns;
    const int r = wholeRows;
    double w = (east - 3.0 * wholeColumns) / 3.0;
    const double v = (north - 3.0 * wholeRows) / 3.0;
    // A point on the east edge lies on the last column itself.
    if (c > kLast) {
        c = kLast;
        w = 1.0;
    }
    if (c <= 0) return sampleFeet(0, r >= kLast ? kLast : (r < 0 ? 0 : r));
    if (r >= kLast) return sampleFeet(c, kLast);
    if (r < 0) return sampleFeet(c, 0);
    const double westSouth = sampleFeet(c - 1, r);
    const double westNorth = sampleFeet(c - 1, r + 1);
    const double eastSouth = sampleFeet(c, r);
    const double eastNorth = sampleFeet(c, r + 1);
    return ((1 - v) * westSouth + v * westNorth) * (1 - w) +
           w * ((1 - v) * eastSouth + v * eastNorth);
}

}  // namespace apx::terrain
