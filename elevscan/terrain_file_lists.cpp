/*
 * Turns the terrain folder's file names into TerrainFileRecord items for three file kinds: 3CD
 * tiles, DEM files, and GridFloat header, data and projection triples. Each Create…List first
 * checks that the record span is long enough and decides whether an empty list may pass. It then
 * reads each file's name or header, refuses a file it cannot use with a message, and gives each
 * record its outline through SetOutlines with the map. Records are filled in name order, index for
 * index. The first refusal returns 0 and leaves later records as they were. 3CD outlines come from
 * the tile name, DEM outlines from the four corners in the header, and GridFloat outlines from the
 * header's origin, cell size and counts.
 */
#include "terrain_file_lists.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>

#include "elevscan/terrain_utils.h"
#include "engines/common/terrain/grid_float_header.h"
#include "engines/common/terrain/tile_3cd.h"
#include "platform/base/file_lookup.h"
#include "platform/base/input_file.h"

namespace apx::elevscan {

namespace {

struct FileCloser {
    // unique_ptr does not call the deleter for a null pointer, so a file that failed to open is
    // never closed, and an open one is closed on every return path.
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using OpenFile = std::unique_ptr<std::FILE, FileCloser>;

// The open status is not examined; a null result is the only failure the callers test.
OpenFile openTerrainText(const std::string& terrainDir, const std::string& name) {
    platform::InputStatus status{};
    return OpenFile(platform::openRegularFile(TerrainFilePath(terrainDir, name), "rb", status));
}

void checkRecordCount(std::size_t records, std::size_t needed) {
    // Thrown before any record is written, so the index loops below never step past the span.
    if (records < needed) throw std::invalid_argument("fewer terrain file records than names");
}

// An empty name list is accepted where missing terrain is filled in and from a caller that
// has no scenario item but sets the scenario flag; anyone else is told which files are
// missing. True to go on.
bool emptyListAccepted(const TerrainScenario* scenario, std::uint8_t scenarioFlag,
                       const std::string& what, const std::string& scenarioName) {
    // With a scenario item, only its fill-in option decides and the flag is ignored; without one,
    // the flag must be 1.
    if (scenario ? scenario->fillsInWater() : scenarioFlag == 1) return true;
    ShowTerrainError("The Terrain Files directory does not contain any of the " + what +
                     " terrain files required to run " +
                     RunWording(scenario != nullptr, scenarioName));
    return false;
}

// --- 3CD ---------------------------------------------------------------------------------

void fillTileRecord(TerrainFileRecord& record, const core::ApxMap& map,
                    const terrain::TileName& name) {
    // A lettered name keeps its cell's latitude and longitude as the name numbers; any other form
    // keeps the digits read from the name.
    const bool lettered = name.form == terrain::TileNameForm::Lettered;
    record.latitudeLetter = name.latitudeLetter;
    record.longitudeLetter = name.longitudeLetter;
    record.nameLatitude = lettered ? name.cell.latitude : name.latitudeDigits;
    record.nameLongitude = lettered ? name.cell.longitude : name.longitudeDigits;
    // Every tile covers one degree square from the south-west corner of its cell: a cell at
    // latitude 34, longitude −118 reaches latitude 35 and longitude −117.
    const double south = name.cell.latitude;
    const double west = name.cell.longitude;
    record.southWestLatitude = south;
    record.southWestLongitude = west;
    record.southEastLatitude = south;
    record.southEastLongitude = west + 1;
    record.northWestLatitude = south + 1;
    record.northWestLongitude = west;
    record.northEastLatitude = south + 1;
    record.northEastLongitude = west + 1;
    // The outline runs south-west, south-east, north-east, north-west, as (longitude, latitude)
    // points.
    record.SetOutlines(
        map, {{{west, south}, {west + 1, south}, {west + 1, south + 1}, {west, south + 1}}});
}

// --- DEM ---------------------------------------------------------------------------------

// The header record's fields, at 0-based character positions.
constexpr std::size_t kDemUnitDigit = 533;   // last digit of the planimetric unit: 3 arc-seconds
constexpr std::size_t kDemSidesDigit = 545;  // last digit of the number of sides
constexpr std::size_t kDemCorners = 546;     // four (x, y) pairs of 24-character D-format numbers
constexpr std::size_t kDemNumberWidth = 24;
constexpr std::size_t kDemHeaderRead = 799;

char headerChar(const std::string& header, std::size_t at) {
    // Positions past a short header read as blanks, so a truncated header fails the checks below
    // instead of being read out of range.
    return at < header.size() ? header[at] : ' ';
}

// A Fortran D-format number such as "-0.439200000000000D+06" (E and no exponent letter
// also read); empty when the field holds anything else.
std::optional<double> readDNumber(const std::string& header, std::size_t at) {
    // The field must fit whole in the header; a field cut short counts as unreadable.
    if (at + kDemNumberWidth > header.size()) return std::nullopt;
    std::string text = header.substr(at, kDemNumberWidth);
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return std::nullopt;
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    // strtod reads E exponents, so any D exponent is rewritten first.
    for (char& ch : text)
        if (ch == 'D' || ch == 'd') ch = 'E';
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // The whole trimmed text must be the number; trailing characters, or an infinite or NaN value,
    // make the field unreadable.
    if (end != text.c_str() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// The corners south-west, north-west, north-east, south-east of the header, in degrees, as
// the outline's south-west, south-east, north-east, north-west.
std::optional<Corners> readDemCorners(const std::string& header) {
    std::array<double, 8> values{};
    for (std::size_t i = 0; i < values.size(); ++i) {
        const auto value = readDNumber(header, kDemCorners + i * kDemNumberWidth);
        // Any one of the eight values missing refuses the whole header.
        if (!value) return std::nullopt;
        // Header values are arc-seconds divided by 3600 into degrees: the D-format example above,
        // −439200, becomes −122.
        values[i] = *value / 3600.0;
    }
    const OutlinePoint sw{values[0], values[1]}, nw{values[2], values[3]}, ne{values[4], values[5]},
        se{values[6], values[7]};
    return Corners{sw, se, ne, nw};
}

std::string demUnusable(const std::string& file) {
    return "The DEM terrain file '" + file + "' could not be used.\n";
}

// --- GridFloat ---------------------------------------------------------------------------

std::string baseName(const std::string& name) {
    // Drops the last four characters, a dot and a three-letter extension, so "abc.hdr" gives
    // "abc"; a name shorter than four characters gives an empty base.
    return name.size() >= 4 ? name.substr(0, name.size() - 4) : std::string();
}

const std::string* findByBase(const std::vector<std::string>& names, const std::string& base) {
    for (const std::string& name : names)
        if (platform::equalsIgnoreCase(baseName(name), base)) return &name;
    return nullptr;
}

// The header gives the outline: its five values must all be there.
bool givesOutline(const terrain::GridFloatHeader& h) {
    // Each value is an optional that must be present. The counts and cell size must also be
    // positive, while the west and south origin may take any value, including 0.
    return h.columns && h.rows && h.west && h.south && h.cellSize && *h.columns > 0 &&
           *h.rows > 0 && *h.cellSize > 0;
}

std::string gridFloatUnusable(const char* kind, const std::string& file) {
    return "The GRIDFLOAT '" + std::string(kind) + "' terrain file '" + file +
           "' could not be used.\n";
}

}  // namespace

std::string GridFloatRefusal(const terrain::GridFloatDamage& damage) {
    // inData decides whether the message names the ".FLT" or the ".HDR" file.
    return gridFloatUnusable(damage.inData ? ".FLT" : ".HDR", damage.file) + damage.reason + "\n";
}

namespace {

// The ".FLT" and ".PRJ" files beside every ".HDR" file: each record takes the ".FLT" name
// of its own header. False after a refusal.
bool pairGridFloatFiles(const std::vector<std::string>& fltNames,
                        const std::vector<std::string>& prjNames,
                        const std::vector<std::string>& hdrNames, bool forScenario,
                        std::span<TerrainFileRecord> records, const std::string& scenarioName) {
    for (std::size_t i = 0; i < hdrNames.size(); ++i) {
        const std::string& hdr = hdrNames[i];
        const std::string base = baseName(hdr);
        // Files are matched by base name, not by position, so each header is paired with its own
        // data file even where the sorted lists do not line up.
        const std::string* flt = findByBase(fltNames, base);
        const bool prj = findByBase(prjNames, base) != nullptr;
        // The message names what is missing: the ".FLT" alone, the ".PRJ" alone, or both with
        // plural wording.
        const char* missing =
            !flt ? (prj ? "'.FLT' terrain file" : "'.FLT' and '.PRJ' terrain files")
                 : (prj ? nullptr : "'.PRJ' terrain file");
        if (missing) {
            const bool both = !flt && !prj;
            ShowTerrainError("The Terrain Files directory does not contain the GRIDFLOAT " +
                             std::string(missing) + " associated with '" + hdr +
                             (both ? "' which are" : "' which is") + " required to run " +
                             RunWording(forScenario, scenarioName));
            return false;
        }
        records[i].fileName = *flt;
    }
    return true;
}

}  // namespace

int Create3CDList(const core::ApxMap& map, const TerrainScenario* scenario,
                  const std::vector<std::string>& names, std::uint8_t scenarioFlag,
                  std::span<TerrainFileRecord> records, const std::string& terrainDir,
                  const std::string& scenarioName) {
    checkRecordCount(records.size(), names.size());
    // The list may be empty only when emptyListAccepted allows it; the loop then does nothing and
    // 1 is returned with no records filled.
    if (names.empty() && !emptyListAccepted(scenario, scenarioFlag, "3CD", scenarioName)) return 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        TerrainFileRecord& record = records[i];
        // The name goes into the record before any check, so it is set even when this file is
        // refused.
        record.fileName = names[i];
        // The name must parse as a tile name, because the tile's outline is taken from it.
        const auto name = terrain::readTileName(names[i]);
        if (!name) {
            ShowTerrainError("The Terrain File '" + names[i] +
                             "' is not named in a recognized format.  scenario '" + scenarioName +
                             "' did not run.");
            return 0;
        }
        // Its elevations would be made up wherever it is used.
        if (const auto damage = terrain::tileFileDamage(TerrainFilePath(terrainDir, names[i]))) {
            ShowTerrainError("The 3CD terrain file '" + names[i] + "' could not be used.\n" +
                             *damage + "\n" + DidNotRun(scenarioFlag == 1, scenarioName));
            return 0;
        }
        fillTileRecord(record, map, *name);
    }
    return 1;
}

int CreateDEMList(const core::ApxMap& map, const TerrainScenario* scenario,
                  const std::vector<std::string>& names, std::uint8_t scenarioFlag,
                  std::span<TerrainFileRecord> records, const std::string& terrainDir,
                  const std::string& scenarioName) {
    checkRecordCount(records.size(), names.size());
    if (names.empty() && !emptyListAccepted(scenario, scenarioFlag, "DEM", scenarioName)) return 0;
    // scenarioFlag 1 chooses the scenario wording for the did-not-run tail of each message.
    const bool forScenario = scenarioFlag == 1;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string& file = names[i];
        records[i].fileName = file;
        OpenFile in = openTerrainText(terrainDir, file);
        if (!in) {
            ShowTerrainError("Unable to open the file '" + file + "'.");
            return 0;
        }
        std::string header;
        // Only the first line is read, up to 799 characters, which reaches past the last corner
        // field ending at 546 + 8 × 24 = 738.
        platform::readTextLine(in.get(), header, kDemHeaderRead);
        // Only a '3' at this position is accepted; any other digit, or a header too short to reach
        // it, refuses the file.
        if (headerChar(header, kDemUnitDigit) != '3') {
            ShowTerrainError(
                demUnusable(file) +
                "The ground coordinates contained in this file are not expressed in arc-seconds.\n"
                "DEM terrain file ground coordinates must be expressed in arc-seconds in order to "
                "be "
                "used by the APX.\n" +
                DidNotRun(forScenario, scenarioName));
            return 0;
        }
        // Only four-sided areas are accepted, since the outline takes exactly four corners.
        if (headerChar(header, kDemSidesDigit) != '4') {
            ShowTerrainError("The DEM terrain file '" + file +
                             "'' could not be used. This file covers a '" +
                             headerChar(header, kDemSidesDigit) +
                             "-sided polygon area.\nDEM terrain files must cover a 4-sided polygon "
                             "area in order "
                             "to be used by the APX.\n" +
                             DidNotRun(forScenario, scenarioName));
            return 0;
        }
        const auto corners = readDemCorners(header);
        if (!corners) {
            ShowTerrainError(demUnusable(file) +
                             "The corner coordinates of this file cannot be read.\n" +
                             DidNotRun(forScenario, scenarioName));
            return 0;
        }
        // The corners, already in degrees, become the record's outline through the map.
        records[i].SetOutlines(map, *corners);
    }
    return 1;
}

int CreateGFList(const core::ApxMap& map, const TerrainScenario* scenario,
                 const std::vector<std::string>& fltNames, const std::vector<std::string>& prjNames,
                 const std::vector<std::string>& hdrNames, std::uint8_t scenarioFlag,
                 std::span<TerrainFileRecord> records, const std::string& terrainDir,
                 const std::string& scenarioName) {
    checkRecordCount(records.size(), hdrNames.size());
    // Each of the three lists is checked on its own, so an empty ".PRJ" list is refused even when
    // ".FLT" and ".HDR" files exist, unless emptiness is accepted.
    const std::pair<const std::vector<std::string>*, const char*> required[] = {
        {&fltNames, "GRIDFLOAT '.FLT'"},
        {&hdrNames, "GRIDFLOAT '.HDR'"},
        {&prjNames, "GRIDFLOAT '.PRJ'"}};
    for (const auto& [names, what] : required)
        if (names->empty() && !emptyListAccepted(scenario, scenarioFlag, what, scenarioName))
            return 0;
    const bool forScenario = scenarioFlag == 1;
    // Counts are compared before pairing, so an extra data file with no header is refused here
    // even when every header has its pair.
    if (fltNames.size() != hdrNames.size()) {
        ShowTerrainError(
            "The Terrain Files directory must contain both GRIDFLOAT '.FLT' and GRIFLOAT '.HDR' "
            "terrain files to "
            "run " +
            RunWording(forScenario, scenarioName));
        return 0;
    }
    for (std::size_t i = 0; i < fltNames.size(); ++i) records[i].fileName = fltNames[i];
    // Pairing sets each record's name to the ".FLT" file matching its header's base name.
    if (!pairGridFloatFiles(fltNames, prjNames, hdrNames, forScenario, records, scenarioName))
        return 0;

    for (std::size_t i = 0; i < hdrNames.size(); ++i) {
        const std::string& hdr = hdrNames[i];
        TerrainFileRecord& record = records[i];
        // Both names are kept: the header name here, the data name from the pairing.
        record.headerFileName = hdr;
        const auto header = terrain::readGridFloatHeader(TerrainFilePath(terrainDir, hdr));
        // An empty header result is reported as a file that could not be opened.
        if (!header) {
            ShowTerrainError("Unable to open the file '" + hdr + "'.");
            return 0;
        }
        if (!givesOutline(*header)) {
            ShowTerrainError(gridFloatUnusable(".HDR", hdr) +
                             "Its ncols, nrows, xllcorner, yllcorner and cellsize values cannot "
                             "be read.\n" +
                             DidNotRun(forScenario, scenarioName));
            return 0;
        }
        // The header is checked together with its data file, and the refusal text names whichever
        // one is damaged.
        if (const auto damage =
                terrain::gridFloatDamage(*header, TerrainFilePath(terrainDir, hdr),
                                         TerrainFilePath(terrainDir, record.fileName))) {
            ShowTerrainError(GridFloatRefusal(*damage) + DidNotRun(forScenario, scenarioName));
            return 0;
        }
        record.columnCount = static_cast<std::int32_t>(*header->columns);
        record.rowCount = static_cast<std::int32_t>(*header->rows);
        record.southWestLongitude = *header->west;
        record.southWestLatitude = *header->south;
        record.cellSize = *header->cellSize;
        const double west = *header->west;
        const double south = *header->south;
        // The extent is the origin plus count times cell size: west 10, south 20, 100 columns, 50
        // rows and cell size 0.01 give east 11 and north 20.5.
        const double east = west + record.columnCount * record.cellSize;
        const double north = south + record.rowCount * record.cellSize;
        // The outline uses the same south-west, south-east, north-east, north-west order as the
        // tiles and DEM files.
        record.SetOutlines(map, {{{west, south}, {east, south}, {east, north}, {west, north}}});
    }
    return 1;
}

}  // namespace apx::elevscan
