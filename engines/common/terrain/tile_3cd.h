#pragma once
// 3CD terrain tiles: one-degree cells of 1201 x 1201 signed 16-bit elevations in metres at
// 3 arc-seconds, stored column by column from the west edge, each column from the south.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace apx::terrain {

inline constexpr int kTileSamples = 1201;
inline constexpr std::uintmax_t kTileDataBytes = 2ull * kTileSamples * kTileSamples;
inline constexpr std::size_t kTileTrailerBytes = 18;
// 2,884,820: every tile file has exactly this length.
inline constexpr std::uintmax_t kTileFileBytes = kTileDataBytes + kTileTrailerBytes;
inline constexpr double kFeetPerMetre = 3.28084;
// The sample a tile holds where it has no elevation.
inline constexpr int16_t kMissingSample = -32767;

// A one-degree cell by its south-west corner in whole degrees, north and east positive.
struct TileCell {
    int latitude = 0;
    int longitude = 0;

    bool operator==(const TileCell&) const = default;
};

// The three ways a tile's file may be named.
enum class TileNameForm {
    Lettered,          // N40W075.3CD: hemisphere letters and the south-west corner
    Numbered,          // 40075.3CD: a cell north and west, named by its south-east corner
    NumberedLettered,  // 10020SE.3CD: the corner digits and then the hemisphere letters
};

struct TileName {
    TileCell cell;
    TileNameForm form = TileNameForm::Lettered;
    // As written: the hemisphere letters ('N' and 'W' for the plain numbered form) and the
    // two numbers, without sign.
    char latitudeLetter = 'N';
    char longitudeLetter = 'E';
    int latitudeDigits = 0;
    int longitudeDigits = 0;
};

// The cell a 3CD file name stands for, read without regard to case, as the terrain check
// lists it, the terrain processor opens it and the noise engine finds it; empty for a name in
// none of the forms or outside the globe. A lettered name's longitude is every digit after
// its letter, up to the first other character ("N39W9.3CD", "N39W0099.3CD" and
// "N39W99X.3CD"), and a longitude letter other than W counts as east. The numbered form with
// letters is read for every quadrant but the north-west one, which the plain numbered form
// names.
std::optional<TileName> readTileName(std::string_view name);
// The name tiles are written under: "N40W075.3CD".
std::string tileFileName(TileCell cell);
// The cell number of the trailer: |latitude| * 1000 + |longitude + 1|.
std::int32_t tileCellNumber(TileCell cell);
// The 18 bytes that follow the samples: lowest and highest elevation, "r", "m", "d", 1,
// the cell number and 1, little-endian.
std::array<unsigned char, kTileTrailerBytes> tileTrailer(std::int16_t lowest, std::int16_t highest,
                                                         TileCell cell);

// Hemisphere codes of DegMinSec.
inline constexpr int kNorth = 0;
inline constexpr int kSouth = 1;
inline constexpr int kEast = 2;
inline constexpr int kWest = 3;

// A latitude (kind 0) or longitude (kind 1) split into degrees, minutes and seconds.
struct DegMinSec {
    int degrees = 0;
    int minutes = 0;
    double seconds = 0;
    int hemisphere = kNorth;
    int kind = 0;
    double total = 0;  // arc-seconds, recomputed from the parts

    void set(double arcSeconds, int valueKind);
};

// The tile that holds a point, and the names its file may have.
struct TilePosition {
    DegMinSec latitude;
    DegMinSec longitude;
    int latitudeName = 0;   // degrees of the tile's south edge, unsigned
    int longitudeName = 0;  // degrees of the tile's west edge, unsigned
    int tileKey = 0;
    int tileNumber = 0;

    void set(double latitudeArcSeconds, double longitudeArcSeconds);

    bool south() const { return latitude.hemisphere == kSouth; }
    bool west() const { return longitude.hemisphere == kWest; }
    // Signed arc-seconds of the tile's south and west edges.
    double southEdge() const { return (south() ? -latitudeName : latitudeName) * 3600.0; }
    double westEdge() const { return (west() ? -longitudeName : longitudeName) * 3600.0; }
    // "N38W077.3CD"
    std::string fileName() const;
    // The cell of the tile.
    TileCell cell() const {
        return {south() ? -latitudeName : latitudeName, west() ? -longitudeName : longitudeName};
    }
    // The names to try first, in order: the tile number ("38076.3cd") in the north-west
    // quadrant, then the lettered name.
    std::vector<std::string> fileNames() const;
};

// Why a tile's samples cannot be used, as a sentence, or empty: a sample other than the
// missing-data value that holds no elevation of ground on Earth, or no sample but the
// missing-data value. Samples are given in the tile's order.
std::optional<std::string> tileSamplesDamage(const std::vector<int16_t>& samples);
// The same for the samples of a tile's file; empty when the file holds no whole set of
// samples to judge.
std::optional<std::string> tileFileDamage(const std::filesystem::path& path);

enum class TileStatus { Loaded, Missing, Unreadable, Damaged };

class Tile3cd {
public:
    // Finds the tile's file in the folder by its names in order (each name exact first,
    // then ignoring case), else the first file by name that the terrain check lists for the
    // same cell, and reads its samples. A file shorter than the samples is unreadable; one
    // whose samples cannot be used (tileSamplesDamage) is damaged (damage() says why). A missing
    // sample takes the elevation of the nearest sample that holds one, counted in steps between
    // samples (a diagonal step counting one).
    TileStatus load(const std::filesystem::path& folder, const TilePosition& position);

    // Metres at column c (from the west) and row r (from the south), both 0..1200.
    int16_t sample(int column, int row) const {
        return samples_[static_cast<std::size_t>(column) * kTileSamples +
                        static_cast<std::size_t>(row)];
    }
    // Bilinear elevation in feet at a point given in arc-seconds east of the west edge and
    // north of the south edge; each sample is cut to whole feet first.
    double elevationFeet(double east, double north) const;

    double southEdge() const { return southEdge_; }
    double westEdge() const { return westEdge_; }
    int tileNumber() const { return tileNumber_; }
    // The file the tile was read from, damaged or not.
    const std::string& fileName() const { return fileName_; }
    const std::string& damage() const { return damage_; }
    bool covers(const TilePosition& position) const {
        return position.southEdge() == southEdge_ && position.westEdge() == westEdge_;
    }

private:
    double sampleFeet(int column, int row) const;

    std::vector<int16_t> samples_;
    double southEdge_ = 0;
    double westEdge_ = 0;
    int tileNumber_ = 0;
    std::string fileName_;
    std::string damage_;
};

}  // namespace apx::terrain
