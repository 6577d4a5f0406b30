#include "tile_3cd.h"

#include <cmath>
#include <cstdio>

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
    char name[32];
    std::snprintf(name, sizeof name, "%c%02d%c%03d.3CD", south() ? 'S' : 'N', latitudeName,
                  west() ? 'W' : 'E', longitudeName);
    return name;
}

std::vector<std::string> TilePosition::fileNames() const {
    std::vector<std::string> names;
    if (!south() && west()) names.push_back(std::to_string(tileNumber) + ".3cd");
    names.push_back(fileName());
    return names;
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
