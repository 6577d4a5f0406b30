// A case of a distributed run: its cells counted, handed to the run servers and waited for.
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "apx/app/frame/main_frame.h"
#include "apx/app/study/study_header.h"
#include "apx/app/study/study_services.h"
#include "apx/cases/case_fields.h"
#include "apx/cases/scenario_doc.h"
#include "apx/cases/scenario_records.h"
#include "apx/core/tables/dbf_file.h"
#include "apx/run/cell_receivers.h"
#include "apx/run/distributed_run.h"
#include "apx/run/result_merge.h"
#include "apx/run/run_manager.h"
#include "apx/run/run_wait_dlgs.h"
#include "engines/common/exit_codes.h"
#include "engines/common/flight_pth_reader.h"
#include "platform/base/message_sink.h"
#include "platform/qt/winapp.h"

namespace fs = std::filesystem;

namespace apx::run {

namespace {

// 1852 m per nautical mile divided by 0.3048 m per foot, about 6076.1 feet.
constexpr double kFeetPerNauticalMile = 1.852 * 1000 / 0.3048;
constexpr int kRecursiveGrid = 1;
// grid.dbf's fields.
enum GridField {
    kGridId = 1,
    kGridType = 2,
    kGridDistI = 6,
    kGridDistJ = 7,
    kGridCountI = 8,
    kGridCountJ = 9
};

std::string Text(const core::DbfFile& t, int field) {
    CString text;
    t.GetField(field, text);
    return Trimmed(text);
}

// std::atof gives 0 for blank or non-numeric text, so an empty distance or count reads as 0.
double Number(const core::DbfFile& t, int field) { return std::atof(Text(t, field).c_str()); }

std::string GridKind(const core::DbfFile& t) {
    const std::string code = Text(t, kGridType);
    // An empty type code is looked up as ' '. The list's text at the found index is what
    // ReadCaseReceivers compares with "Standard" and "Detailed".
    const int index = cases::IndexOfCode(core::CodeListId::GridKinds, code.empty() ? ' ' : code[0]);
    return cases::List(core::CodeListId::GridKinds).GetTextAt(index).str();
}

long long ContourPoints(const cases::CScenario& s, double w, double h) {
    // Refinement branch, traced with w 2, h 1, refinement 4: n = 2 and d = 2 / (2·2·2) = 0.25, so
    // (8+1)·(4+1) = 45 points.
    if (s.refinementChosen != 0) {
        const int n = 1 + static_cast<int>(w / 2);
        const double d = w / (2.0 * n * std::pow(2.0, s.refinement - 3));
        return (static_cast<long long>(w / d) + 1) * (static_cast<long long>(h / d) + 1);
    }
    const StudyHeader* study = app::OpenStudyHeader();
    double spacing = s.spacing;
    // With units 1 the spacing is divided by 0.3048, which turns metres into feet, the unit the
    // per-nautical-mile factor gives.
    if (study != nullptr && study->units == 1) spacing *= 1 / 0.3048;
    if (spacing <= 0) return 0;
    // With w 2, h 1 and spacing 1000 ft: 12152/1000 truncates to 12 and 6076/1000 to 6, so 13·7 =
    // 91 points. A spacing of 0 or less gives 0 points, and so no contour cells.
    return (static_cast<long long>(kFeetPerNauticalMile * w / spacing) + 1) *
           (static_cast<long long>(kFeetPerNauticalMile * h / spacing) + 1);
}

// The ids of the points of the folder's table `name` in table order, read through the folder:
// false when the table is there but cannot be read, `why` then saying so.
bool PointIds(const platform::FolderHandle& folder, const std::string& name,
              std::vector<std::string>& ids, std::string& why) {
    core::DbfFile t;
    if (!t.OpenIn(folder, name)) {
        // A table the folder lacks fails to open with no refusal text and no damage, and counts as
        // success with no ids. A refusal or a damaged table fails.
        why = t.RefusalText();
        return why.empty() && !t.IsDamaged();
    }
    while (t.ReadNext()) ids.push_back(Text(t, 1));
    return true;
}

long long Count(const core::DbfFile& t, int field) {
    // Fractions are truncated and negatives become 0: "12.7" gives 12, and "-3" gives 0.
    return std::max(0LL, static_cast<long long>(Number(t, field)));
}

CMainFrame* Frame() { return dynamic_cast<CMainFrame*>(AfxGetMainWnd()); }

// The most detailed rows one receiver can have: a row for each operation and each metric
// switched on, one for the run metric, and one more for a metric the run itself may add;
// -1 when the flight-path file does not say.
long long DetailedRowsPerReceiver(const engines::PthHeader& h) {
    // With 3 metrics switched on, 100 airplane operations and 20 helicopter operations: (100 + 20)
    // · (2 + 3) = 600 rows. A negative operation count is treated as 0.
    const long long metrics = 2 + std::count_if(h.do_metrics.begin(), h.do_metrics.end(),
                                                [](char on) { return on != 0; });
    return (std::max(h.numb_apln_ops, 0) + static_cast<long long>(std::max(h.numb_helo_ops, 0))) *
           metrics;
}

// The metrics the noise engine writes detailed rows of: each one switched on and the run
// metric; and, for a maximum-level run, the detectability the engine's research options may
// make of it.
std::vector<std::string> DetailedMetrics(const engines::PthHeader& h) {
    // The run metric comes first. Each switched-on flag m adds the StandardMetrics name at index
    // m, and a run metric starting with "LAMAX" adds "DETECT".
    std::vector<std::string> metrics{h.metric_id};
    const core::CodeList& names = cases::List(core::CodeListId::StandardMetrics);
    for (size_t m = 0; m < h.do_metrics.size(); ++m)
        if (h.do_metrics[m] != 0) metrics.push_back(Trimmed(names.GetTextAt(static_cast<int>(m))));
    if (h.metric_id.starts_with("LAMAX")) metrics.emplace_back("DETECT");
    return metrics;
}

// The case's operations as the noise engine names them in detailed rows; nothing when the
// file cannot be read to its last operation.
std::optional<std::vector<std::array<std::string, 7>>> DetailedOperations(
    engines::FlightPthReader& reader) {
    std::vector<std::array<std::string, 7>> ops;
    const engines::PthHeader& h = reader.header();
    auto first = [](const std::string& text) { return text.substr(0, 1); };
    // The reader is sequential: noise curves, then each airplane operation, then the helicopter
    // section, then each helicopter operation. A failure at any step gives nothing rather than a
    // partial list.
    if (!reader.readNoiseCurves()) return std::nullopt;
    for (int k = 0; k < h.numb_apln_ops; ++k) {
        if (!reader.readOperation()) return std::nullopt;
        const engines::PthOperation& op = reader.operation();
        const std::string dashes = "---------";
        // A runup is named by its aircraft, type "R" and runup id, with "-" for stage and
        // sub-track and nine dashes for runway and track. Other fields keep only their first
        // character, which is empty when the text is.
        if (reader.operationIsRunup())
            ops.push_back({op.acft_id, "R", reader.runup().runup_id, "-", dashes, dashes, "-"});
        else
            ops.push_back({op.acft_id, std::string(1, op.op_type), reader.path().profile_id,
                           first(reader.path().stage), reader.path().rwy_id, reader.path().trk_id,
                           first(reader.path().sub_trk)});
    }
    // The helicopter section is read only when there are helicopter operations.
    if (h.numb_helo_ops > 0 && !reader.readHelicopters()) return std::nullopt;
    for (int k = 0; k < h.numb_helo_ops; ++k) {
        if (!reader.readHeloOperation()) return std::nullopt;
        const engines::PthHeloOperation& op = reader.heloOperation();
        ops.push_back({op.helo_id, std::string(1, op.op_type), op.profile_id, first(op.stage),
                       op.rwy_id, op.trk_id, first(op.sub_trk)});
    }
    return ops;
}

// The share path: the flight-path file from the study folder's parent, with backslashes.
CString SharePath(const std::string& flightPath) {
    // Each part of the path relative to the study folder is appended to StudyFolderName() with
    // backslashes. Under a name S, the parts SC1, C1 and flight.pth give S\SC1\C1\flight.pth.
    const fs::path relative = fs::path(flightPath).lexically_relative(cases::StudyFolder());
    std::string text = StudyFolderName();
    for (const fs::path& part : relative) {
        if (!text.empty()) text += '\\';
        text += part.string();
    }
    return text.c_str();
}

}  // namespace

bool ReadCaseReceivers(const cases::CScenario& s, const platform::FolderHandle& scenarioFolder,
                       const platform::FolderHandle& studyFolder, CaseReceivers& receivers,
                       std::string& why) {
    // The output is reset so that a second call does not add to the receivers of an earlier one.
    receivers = CaseReceivers();
    core::DbfFile grids;
    // A missing grid.dbf leaves the case with no grid receivers and reading goes on; a refused or
    // damaged one fails the read.
    if (grids.OpenIn(scenarioFolder, "grid.dbf")) {
        while (grids.ReadNext()) {
            const ReceiverGrid grid{Text(grids, kGridId), Count(grids, kGridCountI),
                                    Count(grids, kGridCountJ)};
            const std::string kind = GridKind(grids);
            if (kind == "Standard" && s.gridSwitches[kDoStandard] != 0)
                receivers.standard.push_back(grid);
            if (kind == "Detailed" && s.gridSwitches[kDoDetailed] != 0)
                receivers.detailed.push_back(grid);
            // A row of any other kind whose id is "CONTOUR" gives the contour size. When there are
            // several such rows, the last one read wins.
            if (kind != "Standard" && kind != "Detailed" && grid.id == "CONTOUR")
                receivers.contourSize = {Number(grids, kGridDistI), Number(grids, kGridDistJ)};
        }
    } else if (why = grids.RefusalText(); !why.empty() || grids.IsDamaged()) {
        return false;
    }
    const std::pair<int, const char*> points[] = {{kDoPopulation, "pop_pts.dbf"},
                                                  {kDoLocation, "loc_pts.dbf"}};
    // Point tables are read from the study folder, each one only when its kind is switched on.
    for (const auto& [on, table] : points)
        if (s.gridSwitches[static_cast<size_t>(on)] != 0 &&
            !PointIds(studyFolder, table,
                      on == kDoPopulation ? receivers.population : receivers.location, why))
            return false;
    const std::string metric = Trimmed(s.metric);
    // The trimmed run metric is compared with each switched-on standard metric's name; a match
    // marks it as written twice.
    for (int m = 0; m < cases::kSystemMetricCount; ++m)
        if (s.GetMetricFlag(m) != 0 &&
            Trimmed(cases::List(core::CodeListId::StandardMetrics).GetTextAt(m)) == metric)
            receivers.repeatedMetric = metric;
    return true;
}

CellCounts CountCells(const cases::CScenario& s, const CaseReceivers& receivers) {
    CellCounts cells;
    // Contour cells need both a contour computation and a CONTOUR row. With kPointsPerCell at
    // 3000, 91 points make 1 cell and 7000 points make 3.
    if (s.contour != 0 && receivers.contourSize) {
        cells.contourPoints =
            ContourPoints(s, (*receivers.contourSize)[0], (*receivers.contourSize)[1]);
        cells.contour = CellsFor(cells.contourPoints);
    }
    // The cells the servers are sent are those of the receivers they are held to.
    if (s.gridSwitches[kDoStandard] != 0) cells.standard = CellsFor(PointCount(receivers.standard));
    if (s.gridSwitches[kDoDetailed] != 0) cells.detailed = CellsFor(PointCount(receivers.detailed));
    if (s.gridSwitches[kDoPopulation] != 0)
        cells.population = CellsFor(static_cast<long long>(receivers.population.size()));
    if (s.gridSwitches[kDoLocation] != 0)
        cells.location = CellsFor(static_cast<long long>(receivers.location.size()));
    return cells;
}

int RunManager::CountDistributedCells(const std::string& flightPath) {
    MainFrameRunState* state = TheRunState();
    ::CScenarioDoc* doc = ScenarioDocument();
    // The scenario is the grandparent folder of the flight-path file: for …/SC1/C1/flight.pth the
    // case is C1 and the scenario SC1.
    const fs::path caseFolder = fs::path(flightPath).parent_path();
    const CString scenario = caseFolder.parent_path().filename().string().c_str();
    const cases::CScenario* record =
        doc != nullptr ? FindScenario(*doc, PaddedId(scenario)) : nullptr;
    // The receivers are cleared before any early return, so a case that fails leaves none behind.
    m_caseReceivers.reset();
    // Returns 0 with no run state or scenario record, -1 when a table cannot be read (shown only
    // when `why` says why), and otherwise the total number of cells.
    if (state == nullptr || record == nullptr) return 0;
    // The study folder already open is used when there is one; otherwise it is opened from the
    // study path.
    const platform::FolderHandle study =
        m_studyFolder.IsOpen() ? m_studyFolder : OpenStudyFolder(cases::StudyFolder());
    CaseReceivers receivers;
    std::string why;
    if (!ReadCaseReceivers(*record, CheckedScenarioFolder(scenario), study, receivers, why)) {
        if (!why.empty())
            platform::showMessage("Case '" + caseFolder.filename().string() + "' of Scenario '" +
                                      Trimmed(scenario) + "' is not computed: " + why,
                                  "ERROR", MB_ICONEXCLAMATION);
        return -1;
    }
    const CellCounts cells = CountCells(*record, receivers);
    const int kinds[5] = {cells.contour, cells.standard, cells.detailed, cells.population,
                          cells.location};
    // kindCells takes the order contour, standard, detailed, population, location.
    for (int k = 0; k < 5; ++k) state->kindCells[k] = kinds[k];
    state->contourPoints = cells.contourPoints;
    state->cellCount = cells.Total();
    // The case's parts are held to these receivers, whatever the tables hold later.
    m_caseReceivers = std::move(receivers);
    return state->cellCount;
}

std::vector<std::string> CellServerNames() {
    std::vector<std::string> names;
    CMainFrame* frame = Frame();
    if (frame == nullptr) return names;
    const MainFrameRunState& state = frame->RunState();
    const auto& servers = frame->Servers().servers;
    // Only cells that have a slot are named: with cellCount 5 and three slots, three names are
    // returned. A cell whose server index is out of range gets an empty name.
    const int inUse = std::clamp(state.cellCount, 0, static_cast<int>(state.cells.size()));
    for (int k = 0; k < inUse; ++k) {
        const int server = state.cells[static_cast<size_t>(k)].server;
        names.push_back(server >= 0 && server < static_cast<int>(servers.size())
                            ? "Run server " + std::to_string(server) + " (" +
                                  servers[static_cast<size_t>(server)]->host.str() + ")"
                            : std::string());
    }
    return names;
}

bool RunManager::RunsDistributed(int position) const {
    const MainFrameRunState& state = *TheRunState();
    // A standalone run never distributes, whatever the scenario.
    if (state.standalone) return false;
    ::CScenarioDoc* doc = ScenarioDocument();
    const cases::CScenario* record =
        doc != nullptr ? FindScenario(*doc, state.selectedScenarios[static_cast<size_t>(position)])
                       : nullptr;
    // Screening points and a recursive grid are computed here: their cells could not be cut.
    return record != nullptr && record->runType != kAmbientScreening &&
           record->contour != kRecursiveGrid && record->contour != kRecursiveWithBoundary;
}

void RunManager::KeepDetailedRowNames(const std::string& flightPath) {
    engines::FlightPthReader reader;
    if (!reader.open(flightPath)) {
        // An unreadable file gives -1 rows per receiver and no names, so detailed parts are not
        // held to any names.
        KeepDetailedRows(-1, std::nullopt);
        return;
    }
    const long long perReceiver = DetailedRowsPerReceiver(reader.header());
    DetailedRowNames names{DetailedMetrics(reader.header()), {}};
    // A file the servers could not read to its end names no operation: no detailed row passes.
    names.operations = DetailedOperations(reader).value_or(decltype(names.operations){});
    KeepDetailedRows(perReceiver, std::move(names));
}

int RunManager::RunDistributedCase(int position, const CString& caseId,
                                   const std::string& flightPath) {
    MainFrameRunState& state = *TheRunState();
    CMainFrame* frame = Frame();
    if (frame == nullptr) return 0;
    // Counting also records the case's receivers, which the merged parts are later checked
    // against. It returns 0 for a failure that was already handled, and 1 when there is nothing to
    // distribute or the run merged.
    const int cells = CountDistributedCells(flightPath);
    if (cells < 0) return 0;
    if (cells > kMaxCells) {
        platform::showMessage("Case \"" + Trimmed(caseId) + "\" has " + std::to_string(cells) +
                                  " cells of receivers; run servers take at most " +
                                  std::to_string(kMaxCells) +
                                  ".\nPlease run it standalone or with fewer receivers.",
                              "ERROR", MB_ICONEXCLAMATION);
        return 0;
    }
    // A case with no cells succeeds at once, without any server, and its status is left untouched.
    if (cells == 0) return 1;
    // The servers' parts of the fixed grid are held to the grid they are sent, and their
    // detailed parts to the rows its operations and metrics can give.
    engines::PthGrid fixed;
    // The fixed grid and the detailed-row names are kept before any server is started, so that
    // every part can be checked against them.
    KeepFixedGrid(engines::readFixedGrid(flightPath, fixed) ? std::optional(fixed) : std::nullopt);
    KeepDetailedRowNames(flightPath);
    state.scenarioStatus[static_cast<size_t>(position)] = kRunning;
    state.runEnd = 0;
    auto* peer = dynamic_cast<DistributedRun*>(frame->Servers().peer.get());
    // The DistributedRun peer is created on first use and reused by later cases.
    if (peer == nullptr) {
        frame->Servers().peer = std::make_unique<DistributedRun>(*frame);
        peer = static_cast<DistributedRun*>(frame->Servers().peer.get());
    }
    frame->BeginDistributedJob(SharePath(flightPath), cells, this);
    peer->BeginCase();
    state.dispatch = TRUE;
    if (peer->StartDistributedRun() == 0) {
        // The job is ended before the message is shown, so no job stays open while the user reads
        // it.
        frame->EndDistributedJob();
        platform::showMessage(
            "No run server is connected to compute Case '" + Trimmed(caseId) + "' of Scenario '" +
                Trimmed(state.selectedScenarios[static_cast<size_t>(position)]) +
                "'.\nPlease connect a run server, or run the scenario standalone.",
            "ERROR", MB_ICONEXCLAMATION);
        return 0;
    }
    // The timer fires while DoModal blocks here, calling MinutePass once every PassInterval().
    QTimer minute;
    QObject::connect(&minute, &QTimer::timeout, [peer] { peer->MinutePass(); });
    minute.start(DistributedRun::PassInterval());
    const intptr_t ended = HiddenModalMessageDlg().DoModal();
    minute.stop();
    // Teardown order: stop the timer, end the job, wait for passes still running, then close the
    // status dialog.
    frame->EndDistributedJob();
    peer->JoinPasses();
    peer->DestroyStatusDialog();
    // The case fails when the dialog ended with IDOK, when the run was aborted, when compute did
    // not succeed, or when the servers' results were not merged; only otherwise is the scenario
    // set to waiting.
    if (ended == IDOK || state.aborted || state.computeResult != engines::compute_exit::kSuccess ||
        !frame->Servers().merged)
        return 0;
    state.scenarioStatus[static_cast<size_t>(position)] = kWaiting;
    return 1;
}

}  // namespace apx::run
