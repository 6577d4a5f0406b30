/*
 * Turns a point in arc-seconds into the one-degree 3CD cell that holds it and the file names that
 * cell may go by, reads such names back into cells, builds the 18-byte trailer that follows a
 * tile's samples, and loads and samples a tile. TilePosition::set fills the DegMinSec parts and
 * the unsigned edge degrees, and cell(), fileNames() and the edges all depend on them, so it must
 * run before any of those is used. Tile3cd::load walks candidateFiles in order and reads samples
 * with readSamples. It refuses them through tileSamplesDamage and only then fills missing samples,
 * so a tile loaded as Loaded holds no missing value when elevationFeet reads it.
 */
#include "tile_3cd.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "engines/common/terrain/ground_elevation.h"
#include "platform/base/file_lookup.h"
#include "platform/base/input_file.h"

namespace apx::terrain {

// The sign picks the hemisphere and the parts keep only the magnitude: -275400 as a longitude
// gives kWest, 76 degrees, 30 minutes, 0 seconds and a total of 275400. A latitude of exactly 0
// counts as north and a longitude of exactly 0 as east.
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
    // South and west points add one degree so the name is the cell's south or west edge: latitude
    // -10.5 degrees gives 11 (cell -11), longitude -76.5 gives 77 (cell -77). A point exactly on a
    // whole west degree, such as -76.0, also gets 77.
    latitudeName = latitude.degrees + (south() ? 1 : 0);
    longitudeName = longitude.degrees + (west() ? 1 : 0);
    tileKey = latitudeName * 1000 + longitudeName;
    // West cells step one degree back toward the meridian and east cells one degree east: N38.5
    // W76.5 gives 38 * 1000 + 77 - 1 = 38076.
    tileNumber = latitudeName * 1000 + longitudeName + (west() ? -1 : 1);
}

std::string TilePosition::fileName() const { return tileFileName(cell()); }

std::vector<std::string> TilePosition::fileNames() const {
    std::vector<std::string> names;
    // Only a north-west tile gets the numbered name, written with a lower-case extension, and it
    // is tried before the lettered one.
    if (!south() && west()) names.push_back(std::to_string(tileNumber) + ".3cd");
    names.push_back(fileName());
    return names;
}

namespace {

int digitsValue(std::string_view text) { return std::atoi(std::string(text).c_str()); }

// Cells are checked by their south-west corner, so 89 is the northmost latitude and 179 the
// eastmost longitude.
bool onTheGlobe(TileCell cell) {
    return cell.latitude >= -90 && cell.latitude <= 89 && cell.longitude >= -180 &&
           cell.longitude <= 179;
}

bool isDigit(char ch) { return std::isdigit(static_cast<unsigned char>(ch)) != 0; }

// The number the digits at the start of the text make; empty without a digit. Longer runs
// than any degree are kept large, so that they fall off the globe.
std::optional<int> leadingNumber(std::string_view text) {
    // Clamping at each digit keeps value from overflowing int however many digits follow, and
    // 100000 fails onTheGlobe.
    constexpr int kBeyondAnyDegree = 100000;
    int value = 0;
    std::size_t n = 0;
    for (; n < text.size() && isDigit(text[n]); ++n)
        value = std::min(kBeyondAnyDegree, value * 10 + (text[n] - '0'));
    if (n == 0) return std::nullopt;
    return value;
}

// "N39W099", "N39W99", "N39W0099X": two latitude digits, a longitude letter and the digits
// after it.
std::optional<TileName> readLettered(std::string_view stem) {
    // Only stems starting with N or S reach here. Any letter is allowed at stem[3], and only W
    // makes the longitude negative, so "N39E099" and "N39X099" both give {39, 99}.
    if (stem.size() < 5 || !isDigit(stem[1]) || !isDigit(stem[2]) ||
        !std::isalpha(static_cast<unsigned char>(stem[3])))
        return std::nullopt;
    const auto lon = leadingNumber(stem.substr(4));
    if (!lon) return std::nullopt;
    // The latitude is always exactly two digits: "N39W099" gives {39, -99}, "S05W120" gives {-5,
    // -120}.
    const int lat = digitsValue(stem.substr(1, 2));
    return TileName{{stem[0] == 'S' ? -lat : lat, stem[3] == 'W' ? -*lon : *lon},
                    TileNameForm::Lettered,
                    stem[0],
                    stem[3],
                    lat,
                    *lon};
}

// "40075.3CD" (nine characters: north and west) and "10020SE.3CD": the digits of the cell's
// south-east corner, then the hemisphere letters at characters 5 and 6 of the name.
std::optional<TileName> readNumbered(std::string_view name, std::string_view stem) {
    if (stem.size() < 3 || !isDigit(stem[0]) || !isDigit(stem[1]) || !isDigit(stem[2]))
        return std::nullopt;
    const int lat = digitsValue(stem.substr(0, 2));
    // stem[2] is a digit, so leadingNumber is never empty here.
    const int lon = *leadingNumber(stem.substr(2));
    // A nine-character name is the five-digit north-west form: "40075.3CD" gives {40, -75 - 1} =
    // {40, -76}.
    if (name.size() == 9)
        return TileName{{lat, -lon - 1}, TileNameForm::Numbered, 'N', 'W', lat, lon};
    // The letters are read from the whole name, not the stem, so they line up only when exactly
    // five digits come before them. The plain form already covers north-west, so NW is refused.
    const char ns = name[5], ew = name[6];
    if ((ns != 'N' && ns != 'S') || (ew != 'E' && ew != 'W') || (ns == 'N' && ew == 'W'))
        return std::nullopt;
    // "10020SE.3CD" gives south edge -11 and east 21, so the cell is {-11, 20}. "10020SW.3CD"
    // gives {-11, -21}.
    const int south = ns == 'S' ? -lat - 1 : lat;
    const int east = ew == 'W' ? -lon : lon + 1;
    return TileName{{south, east - 1}, TileNameForm::NumberedLettered, ns, ew, lat, lon};
}

// Stores the low 16 bits low byte first; a negative value wraps modulo 65536.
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
    // A name that is only the extension leaves an empty stem and is refused here, which keeps
    // stem[0] valid below.
    if (upper.size() <= kExtension.size() || !upper.ends_with(kExtension)) return std::nullopt;
    const std::string_view stem =
        std::string_view(upper).substr(0, upper.size() - kExtension.size());
    const std::optional<TileName> read =
        (stem[0] == 'N' || stem[0] == 'S') ? readLettered(stem) : readNumbered(upper, stem);
    // Both forms can yield cells off the globe, such as "N95E000.3CD", and those are refused too.
    if (read && !onTheGlobe(read->cell)) return std::nullopt;
    return read;
}

std::string tileFileName(TileCell cell) {
    char name[32];
    // The sign becomes a letter, and the digits are zero-padded to two and three: {40, -75} gives
    // "N40W075.3CD", {-5, 3} gives "S05E003.3CD".
    std::snprintf(name, sizeof name, "%c%02d%c%03d.3CD", cell.latitude < 0 ? 'S' : 'N',
                  std::abs(cell.latitude), cell.longitude < 0 ? 'W' : 'E',
                  std::abs(cell.longitude));
    return name;
}

std::int32_t tileCellNumber(TileCell cell) {
    // For a north-west cell this matches the plain numbered name: {40, -76} gives 40000 + 75 =
    // 40075.
    return std::abs(cell.latitude) * 1000 + std::abs(cell.longitude + 1);
}

std::array<unsigned char, kTileTrailerBytes> tileTrailer(std::int16_t lowest, std::int16_t highest,
                                                         TileCell cell) {
    std::array<unsigned char, kTileTrailerBytes> out{};
    // Six 16-bit words fill bytes 0 to 11, with the letters stored as their character codes.
    const int words[] = {lowest, highest, 'r', 'm', 'd', 1};
    for (int i = 0; i < 6; ++i) putInt16(&out[2 * i], words[i]);
    const auto number = static_cast<std::uint32_t>(tileCellNumber(cell));
    // The cell number fills bytes 12 to 15, low byte first, and a final word of 1 takes 16 and 17,
    // making 18.
    for (int i = 0; i < 4; ++i) out[12 + i] = static_cast<unsigned char>(number >> (8 * i));
    putInt16(&out[16], 1);
    return out;
}

namespace {

// Fails without touching samples when fewer than the data bytes can be read; any bytes after them
// are never read. Each sample is a little-endian pair, kept in file order.
bool readSamples(std::FILE* in, std::vector<int16_t>& samples) {
    std::vector<unsigned char> bytes(kTileDataBytes);
    if (std::fread(bytes.data(), 1, bytes.size(), in) != bytes.size()) return false;
    samples.resize(static_cast<std::size_t>(kTileSamples) * kTileSamples);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return true;
}

// Each missing sample takes the elevation of the nearest sample holding one, spreading out
// from those a step (straight or diagonal) at a time. The tile holds at least one.
void fillMissingSamples(std::vector<int16_t>& samples) {
    std::vector<std::size_t> reached;
    reached.reserve(samples.size());
    std::vector<bool> known(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        if (samples[i] != kMissingSample) {
            known[i] = true;
            reached.push_back(i);
        }
    // reached doubles as a first-in first-out queue seeded with the known samples in index order.
    // Each missing sample is filled in the round of its step distance, and the earlier source in
    // the queue wins ties. The loop stops once every sample is reached; with no known sample it
    // does nothing.
    for (std::size_t next = 0; next < reached.size() && reached.size() < samples.size(); ++next) {
        const std::size_t from = reached[next];
        // An index is column * 1201 + row, matching sample().
        const int column = static_cast<int>(from / kTileSamples);
        const int row = static_cast<int>(from % kTileSamples);
        for (int c = std::max(column - 1, 0); c <= std::min(column + 1, kTileSamples - 1); ++c)
            for (int r = std::max(row - 1, 0); r <= std::min(row + 1, kTileSamples - 1); ++r) {
                const std::size_t to =
                    static_cast<std::size_t>(c) * kTileSamples + static_cast<std::size_t>(r);
                if (known[to]) continue;
                known[to] = true;
                // The value copied may itself be a filled one, so it always traces back to an
                // original known sample.
                samples[to] = samples[from];
                reached.push_back(to);
            }
    }
}

// The files that may hold the tile, in the order they are tried: its own names, then every
// other file of the folder whose name the terrain check reads as the same cell, by name.
std::vector<std::filesystem::path> candidateFiles(const std::filesystem::path& folder,
                                                  const TilePosition& position) {
    std::vector<std::filesystem::path> files;
    for (const std::string& name : position.fileNames())
        if (auto path = platform::findNamedFile(folder, name)) files.push_back(std::move(*path));
    std::vector<std::filesystem::path> listed;
    std::error_code ec;
    // A folder that cannot be listed sets ec and yields no entries, leaving only the files found
    // by name.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const auto name = readTileName(entry.path().filename().string());
        // A file already found by name is skipped, so no path is tried twice.
        if (name && name->cell == position.cell() &&
            std::find(files.begin(), files.end(), entry.path()) == files.end())
            listed.push_back(entry.path());
    }
    // Sorting makes the order of the extra files independent of the directory's listing order.
    std::sort(listed.begin(), listed.end());
    files.insert(files.end(), listed.begin(), listed.end());
    return files;
}

}  // namespace

std::optional<std::string> tileSamplesDamage(const std::vector<int16_t>& samples) {
    // An empty set of samples leaves this false and so gets the every-sample-missing sentence.
    bool anyElevation = false;
    // The first bad sample in file order is named, counting from 1: i = 1202 is sample 1202 % 1201
    // + 1 = 2 from the south of profile 1202 / 1201 + 1 = 2.
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (samples[i] == kMissingSample) continue;
        anyElevation = true;
        if (isGroundElevationMetres(samples[i])) continue;
        return "Its sample " + std::to_string(i % kTileSamples + 1) +
               " from the south of profile " + std::to_string(i / kTileSamples + 1) +
               " from the west " + offGroundText(samples[i]);
    }
    // With no elevation at all there is no nearest one to stand in for the missing ones.
    if (!anyElevation)
        return "Every one of its samples is the missing-data value " +
               std::to_string(kMissingSample) + ".";
    return std::nullopt;
}

std::optional<std::string> tileFileDamage(const std::filesystem::path& path) {
    platform::InputStatus status{};
    std::FILE* in = platform::openRegularFile(path, "rb", status);
    // A file that does not open, or is shorter than the samples, gives an empty result, the same
    // as an undamaged tile.
    if (!in) return std::nullopt;
    std::vector<int16_t> samples;
    const bool read = readSamples(in, samples);
    std::fclose(in);
    return read ? tileSamplesDamage(samples) : std::nullopt;
}

TileStatus Tile3cd::load(const std::filesystem::path& folder, const TilePosition& position) {
    // The first candidate that opens decides the result: a short file returns Unreadable without
    // trying the next one.
    for (const std::filesystem::path& path : candidateFiles(folder, position)) {
        // A device or a pipe counts as a tile that does not open.
        platform::InputStatus status{};
        std::FILE* in = platform::openRegularFile(path, "rb", status);
        if (!in) continue;
        // On a short read, samples_ keeps what it held before.
        const bool read = readSamples(in, samples_);
        std::fclose(in);
        if (!read) return TileStatus::Unreadable;
        // fileName_ is set before the damage check, so a Damaged result still names its file.
        fileName_ = path.filename().string();
        if (auto why = tileSamplesDamage(samples_)) {
            damage_ = std::move(*why);
            // A damaged tile keeps its raw samples, missing values included, and its edges and
            // tile number stay as they were.
            return TileStatus::Damaged;
        }
        // Filling can reach every sample here, because tileSamplesDamage has shown at least one
        // sample holds an elevation.
        fillMissingSamples(samples_);
        southEdge_ = position.southEdge();
        westEdge_ = position.westEdge();
        tileNumber_ = position.tileNumber;
        return TileStatus::Loaded;
    }
    return TileStatus::Missing;
}

double Tile3cd::sampleFeet(int column, int row) const {
    // Truncates toward zero: 100 m gives 328.084 and then 328 feet, and -10 m gives -32.
    return static_cast<int>(sample(column, row) * kFeetPerMetre);
}

double Tile3cd::elevationFeet(double east, double north) const {
    constexpr int kLast = kTileSamples - 1;
    // Samples lie 3 arc-seconds apart. East 7.5 gives whole column 2, w 0.5 and c = 3, the east
    // column of the pair 2 and 3. North 4 gives r = 1 and v = 1/3.
    const int wholeColumns = static_cast<int>(east / 3.0);
    const int wholeRows = static_cast<int>(north / 3.0);
    int c = 1 + wholeColumns;
    const int r = wholeRows;
    double w = (east - 3.0 * wholeColumns) / 3.0;
    const double v = (north - 3.0 * wholeRows) / 3.0;
    // A point on the east edge lies on the last column itself.
    if (c > kLast) {
        // East 3600 gives c 1201, which is pulled back to 1200 with w 1, so only column 1200
        // counts.
        c = kLast;
        w = 1.0;
    }
    // At or beyond the west, north or south edge, a single clamped sample is returned without
    // weighting. For example, north 3600 gives r 1200, and only sample (c, 1200) is used.
    if (c <= 0) return sampleFeet(0, r >= kLast ? kLast : (r < 0 ? 0 : r));
    if (r >= kLast) return sampleFeet(c, kLast);
    if (r < 0) return sampleFeet(c, 0);
    const double westSouth = sampleFeet(c - 1, r);
    const double westNorth = sampleFeet(c - 1, r + 1);
    const double eastSouth = sampleFeet(c, r);
    const double eastNorth = sampleFeet(c, r + 1);
    // Blends south to north within each column by v, then west to east by w.
    return ((1 - v) * westSouth + v * westNorth) * (1 - w) +
           w * ((1 - v) * eastSouth + v * eastNorth);
}

}  // namespace apx::terrain
