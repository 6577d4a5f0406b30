// Finishing of a computed scenario: part grids joined, its cases marked as run, its run log.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <thread>

#include "apx/app/frame/main_frame.h"
#include "apx/app/program_folders.h"
#include "apx/cases/case_fields.h"
#include "apx/cases/case_records.h"
#include "apx/cases/scenario_doc.h"
#include "apx/cases/scenario_records.h"
#include "apx/core/tables/dbf_file.h"
#include "apx/core/tables/dbf_record.h"
#include "apx/res/ids.h"
#include "apx/run/cells.h"
#include "apx/run/result_merge.h"
#include "apx/run/run_manager.h"
#include "apx/run/terrain_check.h"
#include "engines/common/pth_records.h"
#include "platform/base/file_lookup.h"
#include "platform/base/input_file.h"
#include "platform/base/string_source.h"
#include "platform/qt/winapp.h"

namespace fs = std::filesystem;

namespace apx::run {

namespace {

constexpr int kGridRecordSize = 16;

int Parts(const MainFrameRunState& state) {
    if (!state.standalone) return state.kindCells[0];  // the contour grid's cells
    return state.multithreaded ? ProcessorCount() : 1;
}

void Say(const std::string& text) { AfxMessageBox(text.c_str()); }

CAPXDoc* ScenarioParams(const std::string& scenario) {
    return dynamic_cast<CAPXDoc*>(
        cases::FindOrOpenStudyTable(IDR_SCENARIO_PARAMS, scenario.c_str()));
}

// Marks the case's scen_par row as run (its yes/no switch to Y).
void MarkCaseRun(CAPXDoc& params, const std::string& caseId) {
    const core::CDbfObj* stored = FindStoredRecord<cases::CTScenarioParam>(params, caseId.c_str());
    if (stored == nullptr) return;
    auto text = std::make_unique<cases::CTScenarioParam>(core::kRecordUserData, false);
    text->SetFromRecord(stored);
    text->useSwitch = 'Y';
    params.UpdateRecord(nullptr, text.get(), TRUE, TRUE);
}

}  // namespace

bool SaveScenarioParams(const std::string& scenario, const platform::FolderHandle& folder) {
    CAPXDoc* params = ScenarioParams(scenario);
    return params == nullptr || params->SaveModifiedInto(folder);
}

int RunManager::FinishScenarioRun(const CString& scenario) {
    const MainFrameRunState& state = *TheRunState();
    auto* doc =
        dynamic_cast<::CScenarioDoc*>(cases::FindOrOpenStudyTable(cases::kScenarioTemplate));
    const cases::CScenario* record = doc != nullptr ? FindScenario(*doc, scenario) : nullptr;
    if (record == nullptr) return 0;
    const bool screening = record->runType == kAmbientScreening;
    const bool fixedGrid = record->contour == kFixedGrid || record->contour == kFixedWithBoundary;
    const bool split = state.multithreaded || !state.standalone;
    const std::string id = Trimmed(scenario);
    // The scenario-parameter table is saved into the scenario folder opened here, as the
    // other finishing writes: a folder found a link is written through by nobody, and one
    // swapped after it was opened gets nothing but its own table.
    const platform::FolderHandle folder = OpenStudyFolder(cases::StudyFolder() / id);
    const std::string what = "Scenario '" + id + "'";
    if (!folder.IsOpen()) {
        StillTheFolderWritten(folder, what);
        return kFolderSwapped;
    }
    CAPXDoc* params = ScenarioParams(id);
    int result = 0;
    for (const std::string& c : CasesToCompute(scenario, doc->GetScenarioCases(scenario))) {
        if (screening) break;
        // A grid that could not be joined fails the scenario.
        if (fixedGrid && split && MergePartGrids(Parts(state), scenario, c.c_str()) != 0) {
            result = -3;
            break;
        }
        if (params != nullptr) MarkCaseRun(*params, c);
    }
    if (!SaveScenarioParams(id, folder) || !StillTheFolderWritten(folder, what))
        return kFolderSwapped;
    if (result != 0) return result;
    if (record->terrain != kNoTerrain) DeleteFillInTerrain();
    if (screening) RemoveScreeningGrid(scenario);
    return 0;
}

namespace {

// The names of the part files of a case's fixed grid, in joining order.
std::vector<std::string> PartGridNames(int count, bool standalone) {
    const std::string base = platform::loadString(IDS_FIXEDGRID);
    std::vector<std::string> names;
    for (int k = 0; k < count; ++k) {
        char name[64];
        if (count > 1 && standalone)
            std::snprintf(name, sizeof name, "%s_%02d", base.c_str(), k);
        else if (k == 0)
            std::snprintf(name, sizeof name, "%s", base.c_str());
        else
            std::snprintf(name, sizeof name, "%s%06d", base.c_str(), k);
        names.emplace_back(name);
    }
    return names;
}

std::string WriteError(const fs::path& path, int error) {
    return "Unable to write \"" + path.string() + "\": " + std::strerror(error) + ". ";
}

// No metric comes near this: a grid level beyond it is no level.
constexpr double kLargestLevel = 1e6;

struct JoinFailure {
    std::string message;   // empty: no failure
    bool written = false;  // the joint itself is cut
};

std::string Printed(double v) {
    char text[48];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

std::string Printed(double x, double y) { return "(" + Printed(x) + ", " + Printed(y) + ")"; }

// The points of a server's cell of the fixed grid, in order, where the noise engine places
// them: each row from the origin by single-precision row steps, each point from the row's
// start by point steps. A point lies within a quarter step of its place, far from any other.
struct CellGridPoints {
    std::vector<engines::PthGridPoint> points;
    float tolerance = 0;
};

CellGridPoints FixedCellPoints(const engines::PthGrid& grid, int cell) {
    CellGridPoints out;
    const long long total = static_cast<long long>(grid.numb_i) * grid.numb_j;
    const CellShare share = CellPoints(total, cell);
    const engines::FixedGridSteps steps = engines::fixedGridSteps(grid);
    out.tolerance =
        0.25f * std::min(std::hypot(steps.ix, steps.iy), std::hypot(steps.jx, steps.jy));
    engines::PthGridPoint row{};
    int rowIndex = -1;
    engines::PthGridPoint at{};
    for (long long p = share.first; p < share.first + share.count; ++p) {
        const int i = static_cast<int>(p / grid.numb_j);
        const int j = static_cast<int>(p % grid.numb_j);
        if (i != rowIndex) {
            row = engines::fixedGridRowStart(grid, i);
            rowIndex = i;
            at = row;
            for (int k = 0; k < j; ++k) {
                at.x += steps.jx;
                at.y += steps.jy;
            }
        } else {
            at.x += steps.jx;
            at.y += steps.jy;
        }
        out.points.push_back(at);
    }
    return out;
}

// Why a record of a server's part is not point `p` (from 0) of its cell: it lies elsewhere,
// or its level is no level; empty when it is.
std::string PointMismatch(const char* record, const CellGridPoints& cell, size_t p) {
    float x = 0, y = 0;
    double level = 0;
    std::memcpy(&x, record, 4);
    std::memcpy(&y, record + 4, 4);
    std::memcpy(&level, record + 8, 8);
    const engines::PthGridPoint& at = cell.points[p];
    if (!(std::fabs(x - at.x) <= cell.tolerance && std::fabs(y - at.y) <= cell.tolerance))
        return "does not hold its cell's points: point " + std::to_string(p + 1) + " lies at " +
               Printed(x, y) + ", not at " + Printed(at.x, at.y);
    if (!std::isfinite(level) || std::fabs(level) > kLargestLevel)
        return "holds no level at point " + std::to_string(p + 1) + ": " + Printed(level);
    return {};
}

std::string WrongSize(const std::string& part, std::uint64_t cellBytes) {
    return "Size of \"" + part + "\" is not " + std::to_string(cellBytes) +
           " bytes, that of its cell's points. ";
}

// Appends the whole 16-byte records of the folder's part `name` to `out` (a trailing piece is
// dropped). The part is read once, into a private copy, and only when it is a regular file:
// a run server may have left a link in its place, or cut or grow the part while it is read.
// A server's part holds its cell's points in order, each with a level, and no other point
// (`cell` null: a local part): one larger than that is refused before it is copied, and the
// copy joined must be of the cell's size.
JoinFailure AppendPartGrid(const platform::FolderHandle& folder, const std::string& name,
                           std::FILE* out, const fs::path& outPath, const CellGridPoints* cell) {
    const std::string part = folder.PathOf(name).string();
    const std::uint64_t cellBytes = cell != nullptr ? cell->points.size() * kGridRecordSize : 0;
    platform::InputStatus status;
    std::FILE* in = folder.PrivateCopy(name, status, cell != nullptr ? cellBytes : UINT64_MAX);
    if (in == nullptr && status == platform::InputStatus::TooLarge)
        return {WrongSize(part, cellBytes)};
    if (in == nullptr && status == platform::InputStatus::NotRegular)
        return {"Unable to open \"" + part + "\": it " + platform::inputStatusText(status) + ". "};
    if (in == nullptr) return {"Unable to open \"" + part + "\". "};
    struct stat copied {};
    const std::uint64_t size =
        ::fstat(::fileno(in), &copied) == 0 ? static_cast<std::uint64_t>(copied.st_size) : 0;
    if (cell != nullptr && size != 0 && size != cellBytes) {
        std::fclose(in);
        return {WrongSize(part, cellBytes)};
    }
    char record[kGridRecordSize];
    JoinFailure failure;
    for (size_t p = 0;
         failure.message.empty() && std::fread(record, 1, sizeof record, in) == sizeof record;
         ++p) {
        // The bytes joined are those just read and held against the cell's point.
        const std::string why =
            cell != nullptr && p < cell->points.size() ? PointMismatch(record, *cell, p) : "";
        if (!why.empty())
            failure.message = "\"" + part + "\" " + why + ". ";
        else if (std::fwrite(record, 1, sizeof record, out) != sizeof record)
            failure = {WriteError(outPath, errno), true};
    }
    const bool empty = std::ftell(in) == 0;
    std::fclose(in);
    if (failure.message.empty() && empty) failure.message = "Size of \"" + part + "\" is zero. ";
    return failure;
}

}  // namespace

int RunManager::MergePartGrids(int parts, const CString& scenario, const CString& caseId) {
    const MainFrameRunState& state = *TheRunState();
    const std::string what = "Case '" + Trimmed(caseId) + "'";
    // The case folder is opened once: every part, the joint and the grid go by their names in
    // it, so that a folder swapped for a link afterwards leads none of them elsewhere.
    const platform::FolderHandle folder =
        OpenStudyFolder(cases::StudyFolder() / Trimmed(scenario) / Trimmed(caseId));
    if (!folder.IsOpen()) {
        StillTheFolderWritten(folder, what);
        return -3;
    }
    const std::string tempName = "temp_grid";
    const fs::path tempPath = folder.PathOf(tempName);
    std::FILE* out = nullptr;
    for (int attempt = 0; attempt < 60 && (out = folder.MakeFile(tempName)) == nullptr; ++attempt)
        std::this_thread::sleep_for(std::chrono::seconds(1));
    if (out == nullptr) {
        Say("Unable to open \"" + tempPath.string() + "\" for writing. ");
        return -3;
    }
    std::vector<std::string> names =
        PartGridNames(state.standalone && !state.multithreaded ? 1 : parts, state.standalone);
    // The parts and the grid in any letter case; the grid is replaced in the case it has.
    for (std::string& name : names) name = folder.FindName(name).value_or(name);
    const std::string grid = platform::loadString(IDS_GRID);
    for (size_t k = 0; k < names.size(); ++k) {
        // A server's part is held to its cell of the grid the case was sent with.
        std::optional<CellGridPoints> cell;
        if (!state.standalone && m_fixedGrid)
            cell = FixedCellPoints(*m_fixedGrid, static_cast<int>(k));
        const JoinFailure failure =
            cell || state.standalone
                ? AppendPartGrid(folder, names[k], out, tempPath, cell ? &*cell : nullptr)
                : JoinFailure{"The flight paths of " + what +
                              " hold no fixed grid to join its parts to. "};
        if (failure.message.empty()) continue;
        std::fclose(out);
        // A joint cut by a failed write is of no use; one stopped at a bad part stays.
        if (failure.written) folder.Remove(tempName);
        Say(failure.message);
        return -3;
    }
    // The join is whole only once its last bytes reached the file.
    if (std::fclose(out) != 0) {
        const int error = errno;
        folder.Remove(tempName);
        Say(WriteError(tempPath, error));
        return -3;
    }
    // The rename replaces the old grid whole; until it has, the parts stay.
    if (!folder.Rename(tempName, folder.FindName(grid).value_or(grid))) {
        Say("Unable to rename \"" + tempPath.string() + "\". ");
        return -3;
    }
    folder.Sync();
    for (const std::string& name : names)
        if (!folder.Remove(name))
            Say("Unable to delete \"" + folder.PathOf(name).string() + "\". ");
    // A grid joined where the folder no longer is, is not the case's.
    return StillTheFolderWritten(folder, what) ? 0 : -3;
}

int RunManager::WriteScenarioLog(const CString& scenario) {
    auto* doc =
        dynamic_cast<::CScenarioDoc*>(cases::FindOrOpenStudyTable(cases::kScenarioTemplate));
    if (doc == nullptr) return 1;
    const cases::CScenario* record = FindScenario(*doc, scenario);
    auto* caseDoc = cases::FindOrOpenStudyTable(IDR_CASE_TEMPLATE);
    const std::string id = Trimmed(scenario);
    // The scenario folder is opened once: the old log is read and the new one put in its
    // place by their names in it.
    const platform::FolderHandle folder = OpenStudyFolder(cases::StudyFolder() / id);
    const std::string what = "Scenario '" + id + "'";
    if (!folder.IsOpen()) {
        StillTheFolderWritten(folder, what);
        return 0;
    }
    // The log in any letter case, replaced in the case it has.
    const std::string runLog = platform::loadString(IDS_RUN_LOG_NAME);
    const std::string logName = folder.FindName(runLog).value_or(runLog);
    const fs::path logPath = folder.PathOf(logName);
    const fs::path templatePath =
        platform::namedFilePath(fs::path(app::ProgramFolder()) / app::kSysDbfFolder, runLog);
    const std::vector<std::string> caseIds = doc->GetScenarioCases(scenario);
    CString newDate;
    if (record != nullptr && cases::ValidatePastDateTime(record->lastRun.GetString()) == 0)
        newDate = record->lastRun;

    // Cases not run this time keep the date of the run that last computed them.
    std::map<std::string, std::string> kept;
    const MainFrameRunState& state = *TheRunState();
    const auto* entry = dynamic_cast<const ScenarioCases*>(state.casesToRun.FindText(id.c_str()));
    struct stat found {};
    if (entry != nullptr && folder.Stat(logName, found)) {
        platform::InputStatus status;
        core::DbfFile old;
        if (!old.OpenCopy(folder.PrivateCopy(logName, status), logPath.string())) {
            // A damaged log has said so.
            if (!old.IsDamaged()) Say("Could not open \"" + logPath.string() + "\".");
            return 0;
        }
        while (old.ReadNext()) {
            CString c, date;
            old.GetField(1, c);
            old.GetField(9, date);
            if (entry->cases.FindText(Trimmed(c).c_str()) == nullptr) kept[Trimmed(c)] = date.str();
        }
    }

    // The new log is written beside the old one and takes its place only when whole.
    core::DbfFile log;
    if (!log.Create(templatePath.c_str(), folder, logName)) {
        Say("Could not create \"" + logPath.string() + "\".");
        return 0;
    }
    for (const std::string& c : caseIds) {
        log.BlankRecord();
        log.SetField(1, c.c_str());
        const auto* kase = caseDoc != nullptr
                               ? dynamic_cast<const cases::CCase*>(
                                     FindStoredRecord<cases::CTCase>(*caseDoc, c.c_str()))
                               : nullptr;
        if (kase != nullptr) {
            log.SetField(2, kase->description.GetString());
            log.SetField(3, kase->created.GetString());
            log.SetFieldDouble(4, kase->temperature);
            log.SetFieldDouble(5, kase->pressure);
            log.SetFieldChar(6, kase->modifyNpd == 1 ? 'Y' : 'N');
            log.SetFieldDouble(7, kase->humidity);
            log.SetFieldDouble(8, kase->headwind);
        }
        const auto old = kept.find(c);
        log.SetField(9, old != kept.end() ? old->second.c_str() : newDate.GetString());
        log.AppendRecord();
    }
    if (!log.Close()) {
        Say("Could not create \"" + logPath.string() + "\".");
        return 0;
    }
    // The run log is the finishing's last step: a folder it or an earlier step wrote to that
    // is no longer where its path leads fails the scenario.
    if (!StillTheFolderWritten(folder, what)) return 0;
    for (const std::string& c : CasesToCompute(scenario, caseIds))
        if (!StillTheFolderWritten(folder.Child(Trimmed(c.c_str())), what)) return 0;
    return 1;
}

}  // namespace apx::run
