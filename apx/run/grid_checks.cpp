// Checks of the selected scenarios before any engine starts: every scenario computes some
// grid and finds its terrain, the ambient map a scenario's time above or dose reads is whole,
// and the ambient grid of the study covers every receiver of an audibility scenario.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "apx/airport/point_records.h"
#include "apx/app/documents/static_doc.h"
#include "apx/app/study/study_header.h"
#include "apx/app/study/study_services.h"
#include "apx/cases/case_fields.h"
#include "apx/cases/grid_records.h"
#include "apx/cases/scenario_doc.h"
#include "apx/cases/scenario_records.h"
#include "apx/cases/study_metric.h"
#include "apx/res/ids.h"
#include "apx/run/run_manager.h"
#include "engines/common/ambient_map_file.h"
#include "engines/common/pth_fields.h"
#include "platform/base/message_sink.h"
#include "platform/base/string_source.h"
#include "platform/qt/winapp.h"

namespace apx::run {

namespace {

// Grid and contour angles are stored in degrees and turned into radians for std::cos and std::sin;
// 90 degrees gives about 1.5708.
constexpr double kRadiansPerDegree = 3.141592653589793 / 180.0;

// The switches of the scenario record (fields 8 to 12).

::CScenarioDoc* Scenarios() {
    // Null when the study's scenario table is not had or is not a scenario document, since
    // dynamic_cast yields null for both.
    return dynamic_cast<::CScenarioDoc*>(cases::FindOrOpenStudyTable(cases::kScenarioTemplate));
}

// The selected scenarios' records, in list order (those not found left out).
template <class Visit>
int ForEachSelected(const core::SortedKeyArray* selected, Visit visit) {
    ::CScenarioDoc* doc = Scenarios();
    // With no selection or no scenario table, nothing is visited and the check passes with 0.
    if (selected == nullptr || doc == nullptr) return 0;
    for (int i = 0; i < selected->GetCount(); ++i) {
        const char* id = selected->GetAt(i)->TextKey();
        // The lookup uses the padded id, while the visitor gets it trimmed for its messages; a
        // null key is taken as empty. The first visit that returns nonzero stops the loop with -1,
        // so the scenarios after it are not checked.
        const cases::CScenario* record = FindScenario(*doc, PaddedId(id != nullptr ? id : ""));
        if (record != nullptr &&
            visit(CString(Trimmed(id != nullptr ? id : "").c_str()), *record) != 0)
            return -1;
    }
    return 0;
}

// Every row of the scenario's grid table, as stored (nautical miles).
std::vector<std::unique_ptr<core::CTDbfObj>> GridRows(const CString& scenario) {
    // Empty when the scenario's grid table cannot be found or opened.
    std::vector<std::unique_ptr<core::CTDbfObj>> rows;
    if (CStaticDoc* grids =
            cases::FindOrOpenStudyTable(IDR_GRID_TEMPLATE, Trimmed(scenario).c_str()))
        grids->GetRecords(nullptr, rows, nullptr);
    return rows;
}

// Returns the first row whose trimmed id equals `id` exactly, letter case included, or null; every
// row is taken as a CTGrid without a check.
const cases::CTGrid* RowWithId(const std::vector<std::unique_ptr<core::CTDbfObj>>& rows,
                               const char* id) {
    for (const auto& row : rows) {
        const auto* grid = static_cast<const cases::CTGrid*>(row.get());
        if (Trimmed(grid->Id()) == id) return grid;
    }
    return nullptr;
}

// Projects the point's latitude and longitude to study-plane x, y and stores them as floats.
void AppendProjected(core::SortedKeyArray* out, const CString& lat, const CString& lon) {
    double x = 0, y = 0;
    // A point the study map cannot place comes out as (0, 0).
    core::StudyMap().LatLongToXY(cases::ToNumber(lat), cases::ToNumber(lon), &x, &y, false);
    AppendPoint(*out, static_cast<float>(x), static_cast<float>(y));
}

// Adds points only when the scenario's grid table has a row with id `rowId`. Then every record of
// the whole study table `table` that is a `PointText` is projected; records of any other type are
// skipped.
template <class PointText>
void CollectStudyPoints(core::SortedKeyArray* out, const CString& scenario, const char* rowId,
                        unsigned table) {
    if (out == nullptr || RowWithId(GridRows(scenario), rowId) == nullptr) return;
    CStaticDoc* points = cases::FindOrOpenStudyTable(table);
    std::vector<std::unique_ptr<core::CTDbfObj>> rows;
    if (points == nullptr || !points->GetRecords(nullptr, rows, nullptr)) return;
    for (const auto& row : rows)
        if (const auto* p = dynamic_cast<const PointText*>(row.get()))
            AppendProjected(out, p->latitude, p->longitude);
}

double Number(const CString& text) { return cases::ToNumber(text); }

// `kind` indexes the grid-kind code list, and rows are matched by the code's text, not by index.
// Each matching grid is a lattice of countI by countJ points: point (i, j) lies i*distanceI along
// the angle and j*distanceJ at 90 degrees to it. With angle 0, origin (1, 2), distances 0.5 and
// 0.25 and both counts 2, the points are (1, 2), (1, 2.25), (1.5, 2), (1.5, 2.25). Counts are
// truncated to int, and a count of 0 or below adds nothing.
void CollectGridPoints(core::SortedKeyArray* out, const CString& scenario, int kind) {
    if (out == nullptr) return;
    const core::CodeList& kinds = cases::List(core::CodeListId::GridKinds);
    const CString wanted = kinds.GetTextAt(kind);
    for (const auto& row : GridRows(scenario)) {
        const auto* grid = static_cast<const cases::CTGrid*>(row.get());
        if (!(kinds.GetTextAt(cases::IndexOfCode(core::CodeListId::GridKinds, grid->type)) ==
              wanted))
            continue;
        const double a = Number(grid->angle) * kRadiansPerDegree;
        const double x0 = Number(grid->x), y0 = Number(grid->y);
        const double dI = Number(grid->distanceI), dJ = Number(grid->distanceJ);
        const int nI = static_cast<int>(Number(grid->countI)),
                  nJ = static_cast<int>(Number(grid->countJ));
        for (int i = 0; i < nI; ++i)
            for (int j = 0; j < nJ; ++j)
                AppendPoint(*out,
                            static_cast<float>(x0 + i * dI * std::cos(a) - j * dJ * std::sin(a)),
                            static_cast<float>(y0 + i * dI * std::sin(a) + j * dJ * std::cos(a)));
    }
}

// ---- Grid selection

int CheckScenarioGrids(const CString& name, const cases::CScenario& s) {
    // Ambient screening runs skip both checks below.
    if (s.runType == kAmbientScreening) return 0;
    const auto& on = s.gridSwitches;
    // The contour counts as a grid: a scenario with only the contour switched on passes.
    if (on[kDoLocation] == 0 && on[kDoDetailed] == 0 && on[kDoPopulation] == 0 &&
        on[kDoStandard] == 0 && s.contour == 0) {
        const std::string id = name.str();
        platform::showMessage(
            "There are no grids selected to run in \"Run\\Run Options\" for scenario \"" + id +
                "\".\nAt least one grid must be selected in order to run APX." + "\nScenario \"" +
                id + "\" did not run.",
            "ERROR", MB_ICONEXCLAMATION);
        return -1;
    }
    const StudyHeader* study = app::OpenStudyHeader();
    // Terrain is needed only when the scenario chose some; a study header that cannot be opened
    // counts as a missing terrain folder.
    if (s.terrain != kNoTerrain && (study == nullptr || study->terrainDir.IsEmpty())) {
        platform::showMessage(platform::loadString(IDS_TERRAIN_DIR_MISSING),
                              platform::loadString(IDS_APP_TITLE), MB_ICONEXCLAMATION);
        return -1;
    }
    return 0;
}

// ---- Ambient coverage

// The head of ambient.bin: the origin corner, the cell size (degrees) and the counts.
struct AmbientHeader {
    // All in degrees: the origin corner's latitude and longitude, and the side of a square cell.
    // Rows run along latitude and columns along longitude, as CheckScenarioAmbient uses them.
    double latitude = 0, longitude = 0, cellSize = 0;
    std::int32_t columns = 0, rows = 0;
};
// Three 8-byte doubles and two 4-byte integers: 3*8 + 2*4 = 32 bytes.
constexpr size_t kAmbientHeaderSize = 32;

// Little-endian, field by field; nothing from a file shorter than the head.
std::optional<AmbientHeader> ReadAmbientHeader(std::FILE* file) {
    std::uint8_t bytes[kAmbientHeaderSize];
    // A file shorter than the head yields nothing, and the caller refuses the map as not valid.
    if (std::fread(bytes, 1, sizeof bytes, file) != sizeof bytes) return std::nullopt;
    engines::FieldReader in(bytes);
    AmbientHeader h;
    in.f64(h.latitude);
    in.f64(h.longitude);
    in.f64(h.cellSize);
    in.i32(h.columns);
    in.i32(h.rows);
    return h;
}

// An axis-aligned rectangle in study-plane nautical miles that runs from (x0, y0) toward larger x
// and y. Its edges count as inside: with x0 = 0 and width 10, the value 10 is covered and 10.01 is
// not.
struct Coverage {
    double x0 = 0, y0 = 0, width = 0, height = 0;
    bool Covers(double x, double y) const {
        return x0 <= x && x <= x0 + width && y0 <= y && y <= y0 + height;
    }
};

// The receivers of one kind: how to collect them and what to say of one outside.
struct ReceiverSet {
    // Index into the scenario's gridSwitches; the kind is tested only when that switch is exactly
    // 1.
    int gridSwitch;
    // Fills the array with the kind's receivers in study-plane coordinates, given the study folder
    // and the scenario name.
    void (*collect)(core::SortedKeyArray*, const CString&, const CString&);
    // A printf format that takes the point's x and y as doubles; `closing` follows it on a second
    // line.
    const char* firstLine;
    const char* closing;
};

// Tested in this order, and ReceiversCovered stops at the first point outside, so at most one kind
// is reported.
const ReceiverSet kReceiverSets[] = {
    {kDoLocation, &RunManager::CollectLocationPoints,
     "The binary ambient file does not cover the location point at  %f, %f nmi",
     "Could not run Audibility for the specified location points."},
    {kDoPopulation, &RunManager::CollectPopulationPoints,
     "The binary ambient file does not cover the population point at %f, %f nmi",
     "Could not run Audibility for the specified population points."},
    {kDoDetailed, &RunManager::CollectDetailedGridPoints,
     "The binary ambient file does not cover the detailed grid point at %f, %f nmi",
     "Could not run Audibility for the specified detailed grid points."},
    {kDoStandard, &RunManager::CollectStandardGridPoints,
     "The binary ambient file does not cover the standard grid point at %f, %f nmi.",
     "Could not run Audibility for the specified standard grid points."},
};

// The text is cut at 255 characters; every format here takes exactly two doubles.
std::string Formatted(const char* format, double x, double y) {
    char text[256];
    std::snprintf(text, sizeof text, format, x, y);
    return text;
}

// Each kind is collected into its own array and its points are tested one by one. The first point
// outside the area is shown and ends the check with false.
bool ReceiversCovered(const CString& name, const cases::CScenario& s, const Coverage& area) {
    const CString study = cases::StudyFolder().string().c_str();
    for (const ReceiverSet& set : kReceiverSets) {
        if (s.gridSwitches[static_cast<size_t>(set.gridSwitch)] != 1) continue;
        core::SortedKeyArray points(10, true, 'S');
        set.collect(&points, study, name);
        for (int i = 0; i < points.GetCount(); ++i) {
            const PlanePoint& p = PointAt(points, i);
            if (area.Covers(p.x, p.y)) continue;
            AfxMessageBox((Formatted(set.firstLine, p.x, p.y) + "\n" + set.closing).c_str(),
                          MB_ICONINFORMATION);
            return false;
        }
    }
    return true;
}

// Only the four distinct corners are tested, since the fifth repeats the first. A rectangle lies
// inside the axis-aligned area exactly when all its corners do, so four tests are enough.
bool ContourCovered(const CString& name, const cases::CScenario& s, const Coverage& area) {
    if (s.contour == 0) return true;
    ContourGridArea contour;
    // Contours without a CONTOUR row have no area to test: refused like one outside.
    bool inside = RunManager::GetContourGridArea(name, contour);
    for (size_t k = 0; inside && k < 4; ++k)
        inside = area.Covers(contour.corners[k].x, contour.corners[k].y);
    if (inside) return true;
    AfxMessageBox(
        "The binary ambient file does not completely cover the contour grid area.\n"
        "Could not run Audibility for the specified contour grid.");
    return false;
}

// Only audibility scenarios are checked. The study's ambient path is opened as the file itself,
// and its head is read and the file closed before any projection.
int CheckScenarioAmbient(const CString& name, const cases::CScenario& s) {
    if (s.runType != kAudibility) return 0;
    const StudyHeader* study = app::OpenStudyHeader();
    std::FILE* file =
        study != nullptr ? std::fopen(study->ambientDir.str().c_str(), "rb") : nullptr;
    if (file == nullptr) {
        AfxMessageBox("Cannot read the selected ambient.bin file.");
        return -1;
    }
    const std::optional<AmbientHeader> header = ReadAmbientHeader(file);
    std::fclose(file);
    double x1 = 0, y1 = 0;
    Coverage area;
    const core::ApxMap map = core::StudyMap();
    // The far corner adds rows times cell size to the latitude and columns times cell size to the
    // longitude. For example, origin (40, -75), cell 0.01, 100 rows and 200 columns give (41,
    // -73). A short head, or either corner the map cannot project, refuses the file.
    if (!header ||
        !map.LatLongToXY(header->latitude + header->rows * header->cellSize,
                         header->longitude + header->columns * header->cellSize, &x1, &y1, false) ||
        !map.LatLongToXY(header->latitude, header->longitude, &area.x0, &area.y0, false)) {
        AfxMessageBox(("The selected ambient.bin file is not valid.\nPlease check the format of "
                       "the file. Scenario '" +
                       name.str() + "' did not run.\n")
                          .c_str());
        return -1;
    }
    // The size is the absolute difference between the two projected corners.
    area.width = std::fabs(area.x0 - x1);
    area.height = std::fabs(area.y0 - y1);
    // The contour is tested only when every receiver is covered, so at most one message is shown.
    return ReceiversCovered(name, s, area) && ContourCovered(name, s, area) ? 0 : -1;
}

// ---- Ambient map

constexpr int kTimeAboveMetrics[] = {7, 12, 15};  // TALA, TAPNL, TALC

// Whether the scenario computes the grids of the grid table's type letter.
bool ComputesGridType(const cases::CScenario& s, char type) {
    // Letters other than these six mean no computed grid; 'A' grids belong only to ambient
    // screening runs.
    switch (type) {
        case 'C':
            return s.contour != 0;
        case 'S':
            return s.gridSwitches[kDoStandard] != 0;
        case 'D':
            return s.gridSwitches[kDoDetailed] != 0;
        case 'P':
            return s.gridSwitches[kDoPopulation] != 0;
        case 'L':
            return s.gridSwitches[kDoLocation] != 0;
        case 'A':
            return s.runType == kAmbientScreening;
        default:
            return false;
    }
}

// Whether the scenario computes a grid whose threshold is relative to the ambient level.
bool ComputesRelativeGrid(const CString& name, const cases::CScenario& s) {
    // True at the first row with relative 'Y' whose type the scenario computes; a missing grid
    // table gives false.
    for (const auto& row : GridRows(name)) {
        const auto* grid = static_cast<const cases::CTGrid*>(row.get());
        if (grid->relative == 'Y' && ComputesGridType(s, grid->type)) return true;
    }
    return false;
}

// Whether the noise engine reads the study's ambient map for the scenario: a time-above
// metric, run or beside the run metric, over a grid it computes whose threshold is relative
// to the ambient level. The time-audible metric takes its own ambient grid instead.
bool ReadsAmbientMap(const CString& name, const cases::CScenario& s) {
    // Checked before the study-metric lookup: a TAUD metric reads no map even when a time-above
    // flag is set.
    if (Trimmed(s.metric).starts_with("TAUD")) return false;
    const cases::CStudyMetric* metric = cases::FindStudyMetric(s.metric);
    // A metric missing from the study's list leaves only the three flags to decide.
    bool timeAbove =
        metric != nullptr && cases::CodeAt(core::CodeListId::MetricFamilies, metric->type) == 'T';
    for (const int n : kTimeAboveMetrics) timeAbove = timeAbove || s.GetMetricFlag(n) != 0;
    return timeAbove && ComputesRelativeGrid(name, s);
}

// Whether the noise engine converts the study's ambient map as the dose metric's grid for the
// scenario: the dose metric over a grid it computes with a relative threshold, and no binary
// grid beside the map that it would read instead.
bool ReadsDoseGrid(const CString& name, const cases::CScenario& s, const std::string& path) {
    if (!Trimmed(s.metric).starts_with("DDOSE")) return false;
    std::error_code ec;
    // An error while checking counts as no binary grid, so the map is then checked.
    if (std::filesystem::exists(path + ".bin", ec)) return false;
    return ComputesRelativeGrid(name, s);
}

// A damaged map is refused here, naming it, before any engine runs: the noise engine would
// end the run at its first grid. A map that is not there is the flight engine's to report.
int CheckScenarioAmbientMap(const CString& name, const cases::CScenario& s) {
    const StudyHeader* study = app::OpenStudyHeader();
    // Without a study header or an ambient path there is no map to check, and the scenario passes.
    if (study == nullptr || study->ambientDir.IsEmpty()) return 0;
    const std::string path = study->ambientDir.str();
    std::vector<engines::AmbientHeaderForm> reads;
    if (ReadsAmbientMap(name, s)) reads.push_back(engines::AmbientHeaderForm::Named);
    if (ReadsDoseGrid(name, s, path)) reads.push_back(engines::AmbientHeaderForm::ByPosition);
    // The map is read once for each form the engine would use, so a scenario needing both reads it
    // twice, named and by position. Only a Damaged result refuses it.
    for (const engines::AmbientHeaderForm form : reads) {
        engines::AmbientMapText map;
        const engines::AmbientMapResult read = engines::readAmbientMapText(path, map, form);
        if (read.status != engines::AmbientMapStatus::Damaged) continue;
        AfxMessageBox(("The ambient file " + path + " cannot be used.\n" + read.reason +
                       "\nScenario '" + name.str() + "' did not run.\n")
                          .c_str());
        return -1;
    }
    return 0;
}

}  // namespace

int RunManager::CheckGridSelection(const core::SortedKeyArray* selected) const {
    // 0 when every selected scenario passes; -1 at the first that fails, after its message.
    return ForEachSelected(selected, CheckScenarioGrids);
}

int RunManager::CheckAmbientCoverage(const core::SortedKeyArray* selected) const {
    // Every selected scenario's map is checked before any coverage, so a damaged map anywhere is
    // shown before any coverage message.
    if (ForEachSelected(selected, CheckScenarioAmbientMap) != 0) return -1;
    return ForEachSelected(selected, CheckScenarioAmbient);
}

void RunManager::CollectLocationPoints(core::SortedKeyArray* out, const CString&,
                                       const CString& scenario) {
    // Location points are added only when the scenario's grid table has a LOCATION row.
    CollectStudyPoints<airport::CTLocPt>(out, scenario, "LOCATION", IDR_LOCATION_POINTS);
}

void RunManager::CollectPopulationPoints(core::SortedKeyArray* out, const CString&,
                                         const CString& scenario) {
    // Population points are added only when the scenario's grid table has a POPULATN row.
    CollectStudyPoints<airport::CTPopPt>(out, scenario, "POPULATN", IDR_POPULATION_POINTS_TEMPLATE);
}

void RunManager::CollectStandardGridPoints(core::SortedKeyArray* out, const CString&,
                                           const CString& scenario) {
    CollectGridPoints(out, scenario, cases::kStandardGrid);
}

void RunManager::CollectDetailedGridPoints(core::SortedKeyArray* out, const CString&,
                                           const CString& scenario) {
    CollectGridPoints(out, scenario, cases::kDetailedGrid);
}

// Returns false and leaves `area` untouched when the grid table has no CONTOUR row. The corners
// use distanceI and distanceJ as side lengths: angle 0, origin (0, 0), distanceI 2 and distanceJ 1
// give (0, 0), (2, 0), (2, 1), (0, 1), then (0, 0) again to close the outline. Each corner is also
// turned back into latitude and longitude.
bool RunManager::GetContourGridArea(const CString& scenario, ContourGridArea& area) {
    const auto rows = GridRows(scenario);
    const cases::CTGrid* row = RowWithId(rows, "CONTOUR");
    if (row == nullptr) return false;
    area.x = Number(row->x);
    area.y = Number(row->y);
    area.angle = Number(row->angle) * kRadiansPerDegree;
    area.distanceI = Number(row->distanceI);
    area.distanceJ = Number(row->distanceJ);
    area.countI = static_cast<int>(Number(row->countI));
    area.countJ = static_cast<int>(Number(row->countJ));
    const double c = std::cos(area.angle), s = std::sin(area.angle);
    const double x1 = area.x + area.distanceI * c, y1 = area.y + area.distanceI * s;
    const double corners[5][2] = {{area.x, area.y},
                                  {x1, y1},
                                  {x1 - area.distanceJ * s, y1 + area.distanceJ * c},
                                  {area.x - area.distanceJ * s, area.y + area.distanceJ * c},
                                  {area.x, area.y}};
    for (size_t k = 0; k < 5; ++k) {
        area.corners[k] = {static_cast<float>(corners[k][0]), static_cast<float>(corners[k][1])};
        core::StudyMap().XYToLatLong(corners[k][0], corners[k][1], &area.latLongs[k][0],
                                     &area.latLongs[k][1], false);
    }
    return true;
}

}  // namespace apx::run
