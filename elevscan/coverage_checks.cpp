/*
 * Tests whether some terrain file's planar outline contains each point that will need an
 * elevation, and builds the refusal text when none does. CheckGridCorners walks the given points
 * in order; CheckInnerGridPts walks a net laid by LayCoverageNet and passes over uncovered points
 * outside the area; CollectPointCoverage only records files. In the two checks, the first covering
 * file of each point, in records order, goes through NoteUsedFile into usedFiles. The first
 * uncovered point ends a check: Refuse joins PointSentence, the map sentence when the error map
 * was written, and a scenario line, then shows the text and returns -1.
 */
#include "elevscan/coverage_checks.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "elevscan/fill_in_tiles.h"
#include "elevscan/terrain_maps.h"
#include "elevscan/terrain_utils.h"

namespace apx::elevscan {

namespace {

// Which check refuses: the texts differ slightly.
enum class CheckKind { kCorners, kInnerNet };

// Everything the message texts choose on: the three flags already tested against 1, the terrain
// kind as given, the names used in the texts, and the point in degrees.
struct Refusal {
    bool studyCentre = false;
    bool lineOfSight = false;
    bool scenario = false;
    std::string kind;
    std::string scenarioName;
    std::string studyDir;
    double latitude = 0.0;
    double longitude = 0.0;
};

std::string Degrees(double value) {
    char text[32];
    // Fixed width of 11 with six decimals, so 38.5 gives two spaces followed by 38.500000.
    std::snprintf(text, sizeof text, "%11.6f", value);
    return text;
}

std::string UpperKind(const std::string& kind) {
    std::string upper = kind;
    // Casts through unsigned char so that toupper gets a valid argument for every byte. Both "cd"
    // and "Cd" become CD.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

// Picks one case, checked in this order: the study-centre text, whatever the kind; an empty string
// for a kind other than CD, GF or DM; the line-of-sight text; for CD, the tile file names;
// otherwise the uncovered grid point. Scenario runs name the scenario in the last two cases.
std::string PointSentence(const Refusal& r) {
    const std::string at = " at latitude " + Degrees(r.latitude) + " and longitude " +
                           Degrees(r.longitude);
    if (r.studyCentre)
        return "The study center" + at +
               " is not covered by any of the included terrain files."
               "The study center must be covered by an existing terrain file even when"
               " using the Fill-In-Terrain function.\n";
    const std::string kind = UpperKind(r.kind);
    const char* word = kind == "CD" ? "3CD" : kind == "GF" ? "GRIDFLOAT" : kind == "DM" ? "DEM" : nullptr;
    if (word == nullptr) return {};
    if (r.lineOfSight)
        return "The grid point" + at +
               " is not covered by any of the included terrain files.\n"
               "When calculating Line-of-Sight blockage, continuous terrain data must exist for "
               "the area covering the contour grid, "
               "\nthe extent of the calculated flight paths, and any additional grid points (i.e. "
               "location points). "
               "\nAll of the required " +
               word + " files are not located in the Terrain Files directory.  ";
    const std::string start = std::string("There is not sufficient ") + word +
                              " terrain data available to run ";
    if (kind == "CD") {
        const TileNames names = TileNamesAt(r.latitude, r.longitude);
        // The old-style name is added only when TileNamesAt gives one. For latitude 38.7,
        // longitude -77.3 the text reads '38077.3CD' or 'N38W078.3CD'; positions that are not
        // north and west name the new-style file alone.
        const std::string file = "The 3CD file '" +
                                 (names.oldStyle.empty() ? "" : names.oldStyle + "' or '") +
                                 names.newStyle + "' is required to ";
        if (r.scenario)
            return start + "scenario '" + r.scenarioName + "'.\n" + file +
                   "run the scenario and is not located in the Terrain Files directory.  ";
        return start + "the Terrain Processor.  " + file +
               "cover the terrain area and is not located in the Terrain Files directory.  ";
    }
    const std::string uncovered = " is not covered by any of the included " + std::string(word) +
                                  " terrain files.  ";
    if (r.scenario)
        return start + "scenario '" + r.scenarioName + "'.\nThe contour grid point" + at + uncovered;
    return start + "the Terrain Processor.  The grid point" + at + uncovered;
}

std::string MapSentence(const Refusal& r, CheckKind check) {
    // For line-of-sight or scenario runs, the text names terrain_error.cad in the scenario folder,
    // written as studyDir and scenarioName joined with nothing between. Other runs name
    // terrain_import_error.cad in studyDir.
    const std::string file = r.lineOfSight || r.scenario ? "terrain_error.cad"
                                                         : "terrain_import_error.cad";
    const std::string viewed = "' file can be viewed in \"Tracks // Input Graphics\" by selecting "
                               "the \"View // CAD\" menu option.";
    const std::string shown = "The file '" + file + "' showing ";
    const std::string boundaries = " \nindividual terrain file boundaries was created ";
    if (r.lineOfSight || r.scenario)
        return shown +
               (r.lineOfSight ? "the required Line-of-Sight terrain coverage area and" : "contour grid and") +
               boundaries + "in the scenario folder '" + r.studyDir + r.scenarioName + "'.\nThe '" +
               file + viewed + "\nRed areas indicate missing terrain data.\n";
    // Corner and net refusals say the same thing. The corner text breaks lines where the net text
    // puts two spaces.
    if (check == CheckKind::kCorners)
        return shown + "terrain grid and" + boundaries + "in '" + r.studyDir + "'.\nThe '" + file +
               viewed + "\nRed areas indicate missing terrain data.\n";
    return shown + "terrain grid and" + boundaries + "in '" + r.studyDir + "'.  The '" + file +
           viewed + "  Red areas indicate missing terrain data.\n";
}

// Draws the map unless the check is of the study centre, then shows the whole text.
int Refuse(const Refusal& r, CheckKind check, double originLat, double originLon,
           std::span<const TerrainFileRecord> records, const Corners& area) {
    std::string text = PointSentence(r);
    // No map is drawn for the study centre. The map sentence is added only when
    // WriteTerrainErrorMap returns 0, so a failed map leaves the point sentence on its own.
    if (!r.studyCentre &&
        WriteTerrainErrorMap(r.studyDir, r.lineOfSight ? 1 : 0, r.scenario ? 1 : 0, r.scenarioName,
                             originLat, originLon, records, area) == 0)
        text += MapSentence(r, check);
    if (r.scenario) text += "The scenario '" + r.scenarioName + "' did not run.\n";
    ShowTerrainError(text);
    return -1;
}

const TerrainFileRecord* FirstCovering(std::span<const TerrainFileRecord> records,
                                       const OutlinePoint& p) {
    // Returns the first match in records order. That file is the one recorded as used, even when
    // later files also cover the point.
    for (const TerrainFileRecord& record : records)
        if (InsideOutline(record.planarOutline, p.x, p.y)) return &record;
    return nullptr;
}

}  // namespace

TileNames TileNamesAt(double latitude, double longitude) {
    // trunc moves toward zero, and south or west values then become 1 minus it. Worked example:
    // 38.7, -77.3 gives a = 38 and b = 1 + 77 = 78, so the name is N38W078.3CD. A latitude of
    // -12.4 gives a = 13 and the prefix S13.
    auto a = static_cast<int>(std::trunc(latitude));
    auto b = static_cast<int>(std::trunc(longitude));
    const char latLetter = latitude < 0 ? 'S' : 'N';
    const char lonLetter = longitude < 0 ? 'W' : 'E';
    if (lonLetter == 'W') b = 1 - b;
    if (latLetter == 'S') a = 1 - a;
    char text[32];
    TileNames names;
    std::snprintf(text, sizeof text, "%c%02d%c%03d.3CD", latLetter, std::abs(a), lonLetter, std::abs(b));
    names.newStyle = text;
    if (latLetter == 'N' && lonLetter == 'W') {
        // The old style uses the longitude index less one: b - 1 = 77 gives 38077.3CD for the same
        // position.
        std::snprintf(text, sizeof text, "%02d%03d.3CD", std::abs(a), std::abs(b - 1));
        names.oldStyle = text;
    }
    return names;
}

CoverageNet LayCoverageNet(const OutlinePoint& origin, double width, double height, double angle) {
    CoverageNet net;
    // Gives about two net steps per nmi along each side. Worked example: a width of 3.2 rounds to
    // 3, giving 7 columns 0.533 apart. A width under 0.5 rounds to 0 and keeps only its two edges,
    // 2 columns a full width apart.
    const int m = RoundToInt(width);
    const int n = RoundToInt(height);
    net.columns = m == 0 ? 2 : 2 * m + 1;
    net.rows = n == 0 ? 2 : 2 * n + 1;
    net.dx = width / (net.columns - 1);
    net.dy = height / (net.rows - 1);
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    net.points.reserve(static_cast<std::size_t>(net.columns) * static_cast<std::size_t>(net.rows));
    for (int i = 0; i < net.columns; ++i) {
        const double u = i * net.dx;
        for (int j = 0; j < net.rows; ++j) {
            const double v = j * net.dy;
            // The products are single precision, as the net has always been laid.
            const float uc = static_cast<float>(u * c), us = static_cast<float>(u * s);
            const float vc = static_cast<float>(v * c), vs = static_cast<float>(v * s);
            // Turns (u, v) by the angle about the origin: x adds u cos minus v sin, and y adds u
            // sin plus v cos.
            net.points.push_back({origin.x + uc - vs, origin.y + us + vc});
        }
    }
    return net;
}

int CheckGridCorners(std::uint8_t studyCentreFlag, std::string studyDir,
                     std::uint8_t lineOfSightFlag, std::string* firstFile,
                     std::uint8_t scenarioFlag, core::SortedKeyArray& usedFiles,
                     std::span<const TerrainFileRecord> records, std::string scenarioName,
                     double originLat, double originLon, const Corners& points,
                     const std::string& kind, const Corners& geographicPoints) {
    for (std::size_t k = 0; k < points.size(); ++k) {
        if (const TerrainFileRecord* file = FirstCovering(records, points[k])) {
            // Only point 0 fills firstFile, and only when the caller passes a place for it.
            if (k == 0 && firstFile != nullptr) *firstFile = file->fileName;
            NoteUsedFile(usedFiles, file->fileName);
            continue;
        }
        // The message uses geographicPoints[k], y as latitude and x as longitude, and scenarioName
        // loses its trailing blanks first. The map is drawn from the planar points.
        const Refusal refusal{studyCentreFlag == 1, lineOfSightFlag == 1, scenarioFlag == 1, kind,
                              WithoutTrailingBlanks(scenarioName), studyDir,
                              geographicPoints[k].y, geographicPoints[k].x};
        return Refuse(refusal, CheckKind::kCorners, originLat, originLon, records, points);
    }
    return 0;
}

int CheckInnerGridPts(const core::ApxMap& map, std::string studyDir, std::uint8_t lineOfSightFlag,
                      std::uint8_t scenarioFlag, core::SortedKeyArray& usedFiles,
                      std::span<const TerrainFileRecord> records, std::string scenarioName,
                      double originLat, double originLon, const std::string& kind, double width,
                      double height, double angle, const Outline& /*geographicArea*/,
                      const Outline& area) {
    const CoverageNet net = LayCoverageNet(area[0], width, height, angle);
    for (const OutlinePoint& p : net.points) {
        // Coverage is tested before the outline, so files covering net points outside the area are
        // still recorded as used.
        if (const TerrainFileRecord* file = FirstCovering(records, p)) {
            NoteUsedFile(usedFiles, file->fileName);
            continue;
        }
        if (!InsideOutline(area, p.x, p.y)) continue;
        Refusal refusal{false, lineOfSightFlag == 1, scenarioFlag == 1, kind,
                        WithoutTrailingBlanks(scenarioName), studyDir, 0.0, 0.0};
        // The net is planar, so the uncovered point's degrees come from map.XYToLatLong. The map
        // is drawn from the outline's corners.
        map.XYToLatLong(p.x, p.y, &refusal.latitude, &refusal.longitude, false);
        return Refuse(refusal, CheckKind::kInnerNet, originLat, originLon, records, CornersOf(area));
    }
    return 0;
}

int CollectPointCoverage(core::SortedKeyArray& usedFiles, const core::SortedKeyArray& points,
                         std::span<const TerrainFileRecord> records) {
    for (int i = 0; i < points.GetCount(); ++i) {
        // Items are cast to PointRecord without a check. Unlike the checks above, this notes every
        // file containing a point, not only the first, and refuses nothing.
        const auto* point = static_cast<const PointRecord*>(points.GetAt(i));
        for (const TerrainFileRecord& record : records)
            if (InsideOutline(record.planarOutline, point->x, point->y))
                NoteUsedFile(usedFiles, record.fileName);
    }
    return 0;
}

}  // namespace apx::elevscan
