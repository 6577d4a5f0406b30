/*
 * Prepares one output's contour inputs and answers other code about the output's folders, files,
 * scenario, metric and component outputs. Convert runs the steps in a fixed order:
 * CheckMetricConsistency, then SetConfiguration, which caches the metric row, both folders and the
 * scenario row, then CheckScenarioRun, then IsUpToDate, and only then ConvertCaseGrids. The
 * up-to-date tests share reference_: OutputFileExists sets it to the file it found, and the age
 * tests compare each case grid's write time with it. Most failures are written to the error log,
 * often through Logged, and then leave as software exceptions. ReportConversionResult ends every
 * conversion that is not done with kSystemError.
 */
#include "apx/output/convertor.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "apx/app/documents/apx_doc.h"
#include "apx/app/documents/doc_registry.h"
#include "apx/app/documents/static_doc.h"
#include "apx/app/study/study_header.h"
#include "apx/app/study/study_services.h"
#include "apx/cases/case_fields.h"
#include "apx/cases/grid_records.h"
#include "apx/core/text/error_report.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/text/safe_file.h"
#include "apx/output/case_grids.h"
#include "apx/output/output_bin.h"
#include "apx/res/ids.h"
#include "platform/base/file_lookup.h"
#include "platform/base/message_sink.h"
#include "platform/base/safe_path.h"
#include "platform/base/string_source.h"

namespace fs = std::filesystem;
using namespace apx::cases;

namespace apx::output {

namespace {

// Codes given to ThrowSoftwareError in this file: missing data, bad input and system failure.
constexpr int kNoData = 5;
constexpr int kInputError = 7;
constexpr int kSystemError = 8;
// The scenario's contour option that asks for no contours, so ConvertCaseGrids converts nothing.
constexpr int kNoContourOption = 0;
// A case's use switch must hold this for ConvertCaseGrids to convert the case.
constexpr char kYes = 'Y';

// The CString is taken by value, so trimming never changes the caller's text.
std::string TrimmedText(CString text) {
    core::TrimBlanks(text);
    return text.str();
}

// Logs the two texts and passes the exception on.
template <class F>
auto Logged(const std::string& first, const char* second, F&& body) {
    // Returns whatever body returns. On any exception it writes the two texts as one log line and
    // rethrows the same exception, so callers still see the original error.
    try {
        return body();
    } catch (...) {
        core::WriteErrorLogLine(first.c_str(), second);
        throw;
    }
}

// Options 1 and 2 choose recursive grids, whose test file is CONTOURS.DAT. Any other non-zero
// option chooses fixed grids, which are tested against the contour shapefiles.
bool IsRecursive(int contour) { return contour == 1 || contour == 2; }

// The stored scenario row, found by its name padded to kKeyWidth. Null when the scenario document
// is not open, when no record has that key, or when the record is not a CScenario.
const cases::CScenario* FindScenario(const std::string& name) {
    CStaticDoc* scenarios = app::GetScenarioDoc();
    if (scenarios == nullptr) return nullptr;
    return dynamic_cast<const CScenario*>(
        scenarios->FindRecord(IndexKey(CString(name.c_str()), kKeyWidth)));
}

// The metric row of the output: the study metric of that name, or for the pseudo-metrics
// of audibility and screening a time-above row made for them.
std::unique_ptr<CTStudyMetric> MakeOutputMetricRecord(const CTOutputSetup& output) {
    const std::string name = TrimmedText(output.metric);
    CStaticDoc* metrics = FindOrOpenStudyTable(IDR_METRIC_TEMPLATE);
    auto row = std::make_unique<CTStudyMetric>(core::kRecordUserData, true);
    // The two pseudo-metrics never touch the metrics table. Their row is built in place as type
    // 'T', family 'A', with all three period multipliers at 1.0 and a zero time constant.
    if (name == kTaudMetric || name == kScreenMetric) {
        row->SetName(IndexKey(CString(name.c_str()), kMetricWidth));
        row->type = 'T';
        row->family = 'A';
        row->dayMultiplier = row->eveningMultiplier = row->nightMultiplier = "1.0";
        row->timeConstant = "0.0";
        return row;
    }
    // A probe row carrying only the normalized key finds the stored metric, and GetStoredRecord
    // fills row from it.
    if (!name.empty() && metrics != nullptr) {
        CTStudyMetric probe(core::kRecordUserData, false);
        probe.SetKey(CString(name.c_str()), true);
        probe.Normalize(false);
        if (metrics->GetStoredRecord(row.get(), &probe)) return row;
    }
    // An empty name, an unopened metrics table and an unknown metric all end here, reported and
    // then thrown as kNoData.
    core::ReportSoftwareError(IDS_OUTPUT_METRIC_NOT_FOUND, name.c_str(), "", 0);
    core::ThrowSoftwareError(kNoData);
}

// Only these two result codes have fixed texts. ReportConversionResult handles the other codes
// itself.
const char* ConversionMessage(int code) {
    switch (code) {
        case kConvertNoContour:
            return "Could not open file CONTOUR in Case subdirectory";
        case kConvertBadGrid:
            return "Could not open file GRID in Case subdirectory";
        default:
            return nullptr;
    }
}

void ShowText(const std::string& text, const char* caption = nullptr, unsigned type = MB_OK) {
    core::ShowMessageBox(CString(text.c_str()), caption, nullptr, type);
}

// Whether `path` was last written strictly before `reference`.
bool IsOlder(const fs::path& path, const fs::path& reference) {
    // Each time has its own error code, so a file whose time cannot be read is never counted as
    // older, and false comes back.
    std::error_code a, b;
    const auto mine = fs::last_write_time(path, a), theirs = fs::last_write_time(reference, b);
    return !a && !b && mine < theirs;
}

}  // namespace

// ---- Free functions

CString OutputKey(const CTOutputSetup& output) {
    CString key;
    output.GetKey(key);
    return key;
}

std::optional<std::string> GetOutputScenarioName(const CTOutputSetup& output, int index) {
    // Any index outside 0 to kScenarioSlots-1 throws kInputError before the slot array is indexed.
    if (index < 0 || index >= kScenarioSlots) core::ThrowSoftwareError(kInputError);
    const std::string& name = output.scenarios[static_cast<std::size_t>(index)].str();
    const std::string none = platform::loadString(IDS_NONE_ID);
    // A blank slot, and any slot whose text begins with the loaded "none" string (a prefix
    // compare), counts as holding no scenario.
    if (TrimmedText(CString(name.c_str())).empty() || name.compare(0, none.size(), none) == 0)
        return std::nullopt;
    return name;
}

std::unique_ptr<CTOutputSetup> FindSingleScenarioOutput(const CTOutputSetup& output, int index) {
    const CString outputName(TrimmedText(OutputKey(output)).c_str());
    std::string scenario;
    // An out-of-range index leaves scenario empty, and the search then looks for a first slot that
    // trims to empty.
    if (index >= 0 && index < kScenarioSlots)
        scenario = TrimmedText(output.scenarios[static_cast<std::size_t>(index)]);
    // A slot holding kNoScenario returns null without opening the output table.
    if (scenario == kNoScenario) return nullptr;
    return Logged(
        outputName.str(), "Could not find an output record containing the case specified", [&] {
            CStaticDoc* outputs = app::GetOutputSetupDoc();
            // When the output document is not already open, the table is opened here.
            if (outputs == nullptr)
                outputs = app::OpenCaseOrStudyTable(IDR_OUTPUT_SETUP_TABLE, nullptr);
            if (outputs == nullptr) {
                core::ReportSoftwareError(IDS_OUTPUT_DOCUMENT_NOT_FOUND, outputName,
                                          scenario.c_str(), 0);
                core::ThrowSoftwareError(kNoData);
            }
            std::vector<std::unique_ptr<core::CTDbfObj>> rows;
            outputs->GetRecords(nullptr, rows, nullptr);
            if (rows.empty()) {
                core::ReportSoftwareError(IDS_OUTPUT_TABLE_EMPTY, outputName, scenario.c_str(), 0);
                core::ThrowSoftwareError(kSystemError);
            }
            // The walk goes from the back, so of several matching rows the last one wins. A row
            // matches only with kind code 0, the same untrimmed metric and a trimmed first slot
            // equal to scenario.
            for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
                auto* row = dynamic_cast<CTOutputSetup*>(it->get());
                if (row == nullptr || row->type != app::GetScenarioKindCode(0) ||
                    row->metric != output.metric)
                    continue;
                if (TrimmedText(row->scenarios[0]) != scenario) continue;
                // Ownership is taken out of rows before the pointer is wrapped. Without that, rows
                // would delete this row when it goes out of scope. Every other row is freed then.
                it->release();
                return std::unique_ptr<CTOutputSetup>(row);
            }
            // No matching row: the throw carries IDS_DOCUMENT_CONTAINS_NO_OUTPUT, and Logged
            // writes the output's name to the log first.
            core::ThrowSoftwareError(IDS_DOCUMENT_CONTAINS_NO_OUTPUT);
        });
}

std::unique_ptr<CTScenario> LoadScenarioRecordByName(const CString& name) {
    // The name must already be padded to kKeyWidth. Any other length returns null without a
    // lookup.
    if (name.GetLength() != kKeyWidth) return nullptr;
    CStaticDoc* scenarios = app::GetScenarioDoc();
    if (scenarios == nullptr) return nullptr;
    const auto* stored = dynamic_cast<const CScenario*>(scenarios->FindRecord(name));
    if (stored == nullptr) return nullptr;
    // The caller owns the text copy that SetFromRecord fills from the stored record.
    auto row = std::make_unique<CTScenario>(core::kRecordUserData, false);
    row->SetFromRecord(stored);
    return row;
}

bool IsOutputScenarioConsistent(const CTOutputSetup& output, const char* scenario) {
    if (scenario == nullptr) return false;
    const auto row = LoadScenarioRecordByName(IndexKey(CString(scenario), kKeyWidth));
    if (!row) return false;
    // Consistent only when the scenario row exists, its run type is single-metric, screening or
    // audibility, and both metric texts are equal after trimming.
    const char runType = row->codes[kScenRunType];
    const bool knownRun = runType == app::GetRunTypeCodeSingleMetric() ||
                          runType == app::GetRunTypeCodeScreening() ||
                          runType == app::GetRunTypeCodeAudibility();
    return knownRun && TrimmedText(output.metric) == TrimmedText(row->texts[kScenMetric]);
}

bool HasScenarioRun(const CTScenario& scenario) {
    // A non-zero result from ValidatePastDateTime rejects the scenario at once.
    if (ValidatePastDateTime(scenario.texts[kScenLastRun]) != 0) return false;
    const CString& duration = scenario.texts[kScenDuration];
    // The duration must have exactly kDurationWidth characters and parse as three unsigned
    // numbers. For example 0012:05:30 gives 12, 5 and 30 and passes, but 0012:75:00 fails because
    // 75 is above 59.
    unsigned short h = 0, m = 0, s = 0;
    return duration.GetLength() == kDurationWidth &&
           std::sscanf(duration, "%hu:%hu:%hu", &h, &m, &s) == 3 && h <= 9999 && m <= 59 && s <= 59;
}

OutputBinRecord OutputBinRecordOf(const CTOutputSetup& output) {
    OutputBinRecord r;
    r.identifier = OutputKey(output).str();
    r.metric = output.metric.str();
    r.type = output.type;
    for (std::size_t k = 0; k < r.scenarios.size(); ++k) r.scenarios[k] = output.scenarios[k].str();
    // atof turns level text that cannot be parsed into 0.
    r.low = static_cast<float>(std::atof(output.lowLevel));
    r.high = static_cast<float>(std::atof(output.highLevel));
    r.step = static_cast<float>(std::atof(output.step));
    return r;
}

// ---- Convertor

Convertor::Convertor(const CTOutputSetup* output) : output_(output) {}

Convertor::~Convertor() = default;

std::string Convertor::ScenarioName() const {
    const auto name = GetOutputScenarioName(*output_, scenarioIndex);
    // The slot is trimmed again here. An empty slot gives an empty name rather than throwing.
    return name ? TrimmedText(CString(name->c_str())) : std::string();
}

void Convertor::SetFolder(BOOL scenario) {
    // The BOOL chooses which cached folder to rebuild and which name builds it: the scenario's, or
    // the output's key.
    std::string& folder = scenario ? scenarioFolder_ : outputFolder_;
    const std::string name = scenario ? ScenarioName() : TrimmedText(OutputKey(*output_));
    const auto path = name.empty() ? std::nullopt : StudyChildFolder(CString(name.c_str()));
    // Appending an empty part gives a trailing separator, so "Case " + folder and the file joins
    // see a folder path ending in one. When no path can be built, the folder is left empty, and
    // CaseFolder and DeleteOutputFile then fail.
    folder = path ? (*path / "").string() : std::string();
}

CTStudyMetric* Convertor::GetMetricRecord() {
    // The row is built once and cached. If the build throws, metric_ stays null, so the next call
    // tries again.
    if (!metric_) {
        metric_ = Logged(TrimmedText(OutputKey(*output_)), "Could not get metric from document",
                         [&] { return MakeOutputMetricRecord(*output_); });
    }
    return metric_.get();
}

CTScenario* Convertor::GetScenarioRecord() {
    // A scenario that is not found throws kNoData on every call until it is found. Nothing is
    // cached for it.
    if (!scenario_) {
        scenario_ = LoadScenarioRecordByName(IndexKey(CString(ScenarioName().c_str()), kKeyWidth));
        if (!scenario_) core::ThrowSoftwareError(kNoData);
    }
    return scenario_.get();
}

char Convertor::MetricType() {
    // A zero metricType_ means the type is not known yet. After the first read the value is
    // cached.
    if (metricType_ == 0) {
        try {
            metricType_ = GetMetricRecord()->type;
        } catch (...) {
            core::WriteErrorLogLine("Convertor::MetricType",
                                    "Could not determine Metric type from the Output setup");
            // The message box comes after the log line, and the exception is then passed on
            // unchanged.
            ShowText("Could not Metric type from the Output setup");
            throw;
        }
    }
    return metricType_;
}

void Convertor::SetConfiguration() {
    // The metric row comes first, so a missing metric fails before any folder is built. Both
    // folders must exist before the scenario row is read, since later steps depend on them.
    // metricType_ is then taken straight from the cached row.
    Logged("Convertor::SetConfiguration", "Could not set up data to run CONVERT.DLL.", [&] {
        GetMetricRecord();
        SetFolder(TRUE);
        SetFolder(FALSE);
        GetScenarioRecord();
        metricType_ = metric_->type;
    });
}

void Convertor::CheckMetricConsistency() {
    // A null output throws before anything dereferences it.
    if (output_ == nullptr) core::ThrowSoftwareError(kNoData);
    const std::string outputName = TrimmedText(OutputKey(*output_));
    Logged(outputName, "Could not output-case metric consistency ", [&] {
        const auto scenario = GetOutputScenarioName(*output_, scenarioIndex);
        if (IsOutputScenarioConsistent(*output_, scenario ? scenario->c_str() : nullptr)) return;
        // An empty slot throws without a report. Otherwise the report says the metrics differ for
        // a single-metric scenario and the families differ for any other, then kInputError is
        // thrown.
        if (!scenario) core::ThrowSoftwareError(kInputError);
        const auto row = LoadScenarioRecordByName(IndexKey(CString(scenario->c_str()), kKeyWidth));
        const bool single = row && row->codes[kScenRunType] == app::GetRunTypeCodeSingleMetric();
        core::ReportSoftwareError(single ? IDS_OUTPUT_METRICS_DIFFER : IDS_OUTPUT_FAMILIES_DIFFER,
                                  outputName.c_str(),
                                  TrimmedText(CString(scenario->c_str())).c_str(), 0);
        core::ThrowSoftwareError(kInputError);
    });
}

void Convertor::CheckScenarioRun() {
    Logged(TrimmedText(OutputKey(*output_)), "Could not determine if noise computation failed ",
           [&] {
               // GetScenarioRecord can itself throw kNoData. A scenario that has not run shows a
               // message naming it and throws kInputError.
               if (HasScenarioRun(*GetScenarioRecord())) return;
               ShowText("Run noise computations for " + ScenarioName());
               core::ThrowSoftwareError(kInputError);
           });
}

// ---- Files

BOOL Convertor::MakeFilePath(unsigned id, CString& name) const {
    std::string folder;
    // Each file id belongs to one folder: the output's key or the scenario's name. An id that is
    // not listed leaves folder empty, and FALSE comes back. The path is rebuilt here on each call
    // and does not use the cached folders.
    switch (id) {
        case IDS_ZONTRA_GRD:
        case IDS_CONTOURS_DAT:
        case IDS_ZONTRA_CONTOURLINE_LINES_SHP:
        case IDS_ZONTRA_CONTOURLINE_LINES_DBF:
        case IDS_ZONTRA_CONTOURLINE_LINES_SHX:
        case IDS_SCREENING_BIN:
            folder = TrimmedText(OutputKey(*output_));
            break;
        case IDS_STATUS_DAT:
        case IDS_GRID:
        case IDS_GRID_MN:
        case IDS_RWY_TRK_BIN:
        case IDS_SCR_NOIS_DBF:
            folder = ScenarioName();
            break;
        default:
            break;
    }
    name.Empty();
    const auto path = folder.empty() ? std::nullopt : StudyChildFolder(CString(folder.c_str()));
    if (!path) return FALSE;
    name = platform::namedFilePath(*path, platform::loadString(id)).string().c_str();
    return TRUE;
}

BOOL Convertor::OutputFileExists(unsigned id) {
    CString path;
    try {
        if (!MakeFilePath(id, path)) core::ThrowSoftwareError(kSystemError);
        // The reference is cleared first, so a missing file or a failure never leaves the path of
        // an earlier test in place.
        reference_.reset();
        if (!PathExists(path.str())) return FALSE;
        reference_ = fs::path(path.str());
        return TRUE;
    } catch (const core::CSoftwareException&) {
        core::WriteErrorLogLine(
            path.IsEmpty() ? platform::loadString(id).c_str() : path.GetString(),
            "Could not determine file's existence ");
        reference_.reset();
        return FALSE;
    }
}

BOOL Convertor::PathExists(const std::string& path) {
    return Logged(path, "Could not determine file's existence ",
                  [&] { return app::FileExistsChecked(path); });
}

BOOL Convertor::DeleteOutputFile(unsigned id, BOOL scenarioFolder) {
    // Uses the folders cached by SetFolder, not MakeFilePath, so SetFolder must have run for the
    // chosen folder.
    const std::string& folder = scenarioFolder ? scenarioFolder_ : outputFolder_;
    std::error_code ec;
    if (!folder.empty() &&
        fs::remove(platform::namedFilePath(folder, platform::loadString(id)), ec) && !ec)
        return TRUE;
    // A file that is not there was not deleted, but nothing went wrong.
    if (!folder.empty() && !ec) return FALSE;
    core::WriteErrorLogLine(platform::loadString(id).c_str(),
                            scenarioFolder ? " Could not delete file in Case subdirectory "
                                           : " Could not delete file in Output subdirectory ");
    return FALSE;
}

std::vector<CString> Convertor::CaseKeys() const {
    std::vector<CString> keys;
    const std::string scenario = ScenarioName();
    // No scenario, or a scenario without a parameter table, gives no cases.
    if (scenario.empty()) return keys;
    CStaticDoc* params = FindOrOpenStudyTable(IDR_SCENARIO_PARAMS, scenario.c_str());
    if (params != nullptr) params->GetKeyList(keys, 1);
    return keys;
}

std::optional<fs::path> Convertor::CaseFolder(const CString& caseKey) const {
    // Needs the scenario folder that SetFolder(TRUE) builds.
    if (scenarioFolder_.empty()) return std::nullopt;
    return platform::childPath(scenarioFolder_, TrimmedText(caseKey));
}

// ---- Up-to-date tests

BOOL Convertor::IsUpToDate(int mode) {
    // Mode 1 forces conversion, so no file is tested.
    if (mode == 1) return FALSE;
    const std::string scenario = ScenarioName();
    const CScenario* row = FindScenario(scenario);
    if (TrimmedText(output_->metric) == kScreenMetric) {
        // A screening output tests only the first case's results. With no cases, an empty case
        // name makes CaseFolder's path fail, and FALSE comes back.
        const auto keys = CaseKeys();
        return IsScreeningUpToDate(keys.empty() ? CString() : keys.front());
    }
    int changed = 0;
    // An output.bin entry that differs from the row, or an unknown scenario, means the inputs are
    // out of date.
    MatchesOutputList(&changed);
    if (changed != 0 || row == nullptr) return FALSE;
    // OutputFileExists makes CONTOURS.DAT the reference that GridsOlder compares with. When that
    // file is missing, the && skips the age test.
    if (IsRecursive(row->contour)) return OutputFileExists(IDS_CONTOURS_DAT) && GridsOlder();
    return ContourShapefilesExist() && FixedGridsOlder();
}

BOOL Convertor::IsScreeningUpToDate(const CString& caseName) {
    // The screening bin becomes the reference, and the case's noise results must exist and be
    // strictly older than it.
    if (!OutputFileExists(IDS_SCREENING_BIN) || !reference_) return FALSE;
    const auto folder = CaseFolder(caseName);
    if (!folder) return FALSE;
    const fs::path results =
        platform::namedFilePath(*folder, platform::loadString(IDS_SCR_NOIS_DBF));
    return PathExists(results.string()) && IsOlder(results, *reference_);
}

BOOL Convertor::ContourShapefilesExist() {
    // The order matters: when all three files exist, the reference is left at the .shx file, which
    // FixedGridsOlder compares with.
    for (unsigned id : {IDS_ZONTRA_CONTOURLINE_LINES_SHP, IDS_ZONTRA_CONTOURLINE_LINES_DBF,
                        IDS_ZONTRA_CONTOURLINE_LINES_SHX})
        if (!OutputFileExists(id)) return FALSE;
    return TRUE;
}

BOOL Convertor::CaseFilesOlder(bool fixed) {
    try {
        const auto keys = CaseKeys();
        // No cases counts as not up to date, and so does a missing reference.
        if (keys.empty() || !reference_) return FALSE;
        for (const CString& key : keys) {
            const auto folder = CaseFolder(key);
            if (!folder) return FALSE;
            fs::path file = platform::namedFilePath(
                *folder, platform::loadString(fixed ? IDS_FIXEDGRID : IDS_GRID));
            // A fixed-grid case without its fixed grid file falls back to the plain grid file. Any
            // case whose file is missing or is not strictly older than the reference makes the
            // result FALSE.
            if (fixed && !PathExists(file.string()))
                file = platform::namedFilePath(*folder, platform::loadString(IDS_GRID));
            if (!PathExists(file.string()) || !IsOlder(file, *reference_)) return FALSE;
        }
        return TRUE;
    } catch (...) {
        core::WriteErrorLogLine(reference_ ? reference_->c_str() : "",
                                "Could not compare CONTOURS.DAT and GRID file dates ");
        ShowText("Could not compare CONTOURS.DAT and GRID file dates");
        throw;
    }
}

BOOL Convertor::GridsOlder() { return CaseFilesOlder(false); }
BOOL Convertor::FixedGridsOlder() { return CaseFilesOlder(true); }

BOOL Convertor::MatchesOutputList(int* changed) {
    const auto folder = StudyFolder();
    // Without a study folder the entry is counted as changed. changed must not be null.
    if (folder.empty()) {
        *changed = 1;
        return FALSE;
    }
    return MatchesOutputBin(platform::namedFilePath(folder, platform::loadString(IDS_OUTPUT_BIN)),
                            OutputBinRecordOf(*output_), changed);
}

// ---- Conversion

ScenarioRunTexts ScenarioTextsOf(const CTScenario& s) {
    // Single-character codes become one-character strings. The order in the braces must follow the
    // fields of ScenarioRunTexts.
    auto code = [&](int field) { return std::string(1, s.codes[static_cast<std::size_t>(field)]); };
    auto text = [&](int field) { return s.texts[static_cast<std::size_t>(field)].str(); };
    return {text(kScenLastRun),    code(kScenRunType),    text(kScenMetric),
            code(kScenFamily),     code(kScenGroundType), code(kScenTerrain),
            text(kScenRefinement), text(kScenTolerance),  text(kScenLowCutoff),
            text(kScenHighCutoff)};
}

OutputTexts OutputTextsOf(const CTOutputSetup& o) {
    return {o.metric.str(), o.lowLevel.str(), o.highLevel.str(), o.step.str(),
            std::string(1, o.type)};
}

GridHeader Convertor::CaseGridHeader() {
    GridHeader h;
    // Built from the cached folders and rows, so SetConfiguration must have run first. The
    // scenario heading repeats the source line.
    h.source = "Case " + scenarioFolder_;
    h.scenarioHeading = h.source;
    h.scenarioLines = ScenarioLines(ScenarioTextsOf(*GetScenarioRecord()));
    h.outputHeading = "Output " + outputFolder_;
    h.outputLines = OutputLines(OutputTextsOf(*output_));
    h.metric = output_->metric.str();
    h.unitText = FamilyUnitText(MetricType());
    return h;
}

BOOL Convertor::Convert(int mode) {
    // The working folder is never changed here, so there is none to restore on the way out.
    CheckMetricConsistency();
    SetConfiguration();
    CheckScenarioRun();
    // An up-to-date output returns FALSE without converting.
    if (IsUpToDate(mode)) return FALSE;
    // ReportConversionResult returns 0 only for kConvertDone and throws for every other code, so
    // TRUE here always means converted.
    return ReportConversionResult(ConvertCaseGrids()) == 0;
}

std::optional<fs::path> CaseGridFile(const fs::path& scenarioFolder, const CString& caseKey) {
    // The grid name is "BASE_", then the trimmed case key, then "_" and the zontra grid file name.
    const auto path = platform::childPath(
        scenarioFolder, "BASE_" + TrimmedText(caseKey) + "_" + platform::loadString(IDS_ZONTRA_GRD));
    if (!path) return std::nullopt;
    return core::ExistingFile(*path);
}

int Convertor::ConvertCase(const CString& caseKey, bool fixed, const GridHeader& header) {
    const auto folder = CaseFolder(caseKey);
    const auto target = CaseGridFile(scenarioFolder_, caseKey);
    // A case folder that cannot be built, or a missing BASE grid, gives kConvertCannotCreate.
    if (!folder || !target) return kConvertCannotCreate;
    if (!fixed) return ConvertRecursiveCaseGrid(*folder, *target, header);
    const CScenario* scenario = FindScenario(ScenarioName());
    CStaticDoc* grids = FindOrOpenStudyTable(IDR_GRID_TEMPLATE, ScenarioName().c_str());
    const auto* contour =
        grids != nullptr
            ? dynamic_cast<const CGrid*>(grids->FindRecord(IndexKey("CONTOUR", kGridIdWidth)))
            : nullptr;
    const StudyHeader* study = app::OpenStudyHeader();
    // Fixed grids need the stored scenario, the grid row keyed "CONTOUR" and the study header.
    // Without any one of them the result is kConvertBadGrid.
    if (scenario == nullptr || contour == nullptr || study == nullptr) return kConvertBadGrid;
    // With units 1 the spacing is divided by 0.3048, so it is read as metres and turned into feet.
    // The geometry then receives feet*0.3048/1852, the spacing in nautical miles: a spacing of 100
    // with units 1 gives 328.08 ft and then about 0.054.
    const double feet = study->units == 1 ? scenario->spacing / 0.3048 : scenario->spacing;
    const FixedGridGeometry geometry =
        FixedGridOf(contour->distanceI, contour->distanceJ, contour->angle,
                    scenario->refinementChosen != 0, scenario->refinement, feet * 0.3048 / 1852.0);
    // The study origin is multiplied by 180/pi here, so it is taken as radians and passed on in
    // degrees.
    constexpr double kDegrees = 180.0 / M_PI;
    return ConvertFixedCaseGrid(*folder, *target, header, geometry,
                                static_cast<float>(study->origin.lon * kDegrees),
                                static_cast<float>(study->origin.lat * kDegrees));
}

int Convertor::ConvertCaseGrids() {
    const CTScenario* scenario = GetScenarioRecord();
    const CScenario* stored = FindScenario(ScenarioName());
    // A screening run, an unknown stored scenario or a scenario with no contour option counts as
    // done without converting anything.
    if (scenario->codes[kScenRunType] == app::GetRunTypeCodeScreening() || stored == nullptr ||
        stored->contour == kNoContourOption)
        return kConvertDone;
    const std::string name = ScenarioName();
    CStaticDoc* params = FindOrOpenStudyTable(IDR_SCENARIO_PARAMS, name.c_str());
    if (params == nullptr) return kConvertDone;
    const GridHeader header = CaseGridHeader();
    std::vector<CString> keys;
    params->GetKeyList(keys, 1);
    // Only cases whose use switch is 'Y' are converted. The first result that is not done stops
    // the loop and is returned, leaving later cases untouched.
    for (const CString& key : keys) {
        const auto* row = dynamic_cast<const CScenarioParam*>(params->FindRecord(key));
        if (row == nullptr || row->useSwitch != kYes) continue;
        const int result = ConvertCase(key, !IsRecursive(stored->contour), header);
        if (result != kConvertDone) return result;
    }
    return kConvertDone;
}

int Convertor::ReportConversionResult(int code) {
    if (code == kConvertDone) return 0;
    // For any run that is not single-metric, the message gets an extension chosen by metric type:
    // 'E' gives .mn, 'M' gives .mx and 'T' gives .ta. Any other type throws kInputError instead.
    if (const char* message = ConversionMessage(code)) {
        std::string text = message;
        if (GetScenarioRecord()->codes[kScenRunType] != app::GetRunTypeCodeSingleMetric()) {
            static const std::string kTypes = "EMT";
            static const char* const kExtensions[] = {".mn", ".mx", ".ta"};
            const auto at = kTypes.find(MetricType());
            if (at == std::string::npos) core::ThrowSoftwareError(kInputError);
            text += kExtensions[at];
        }
        ShowText(text);
    } else if (code == kConvertCannotCreate) {
        ShowText(platform::loadString(IDS_CANNOT_OPEN_ZONTRA_GRD));
    } else if (code == -1) {
        ShowText(platform::loadString(IDS_CONVERT_SOFTWARE_ERROR));
    }
    // Every code except kConvertDone ends with kSystemError, including codes that have no text.
    core::ThrowSoftwareError(kSystemError);
}

// ---- Component outputs

void Convertor::AddComponentOutput(std::unique_ptr<CTOutputSetup> output) {
    // Components keep the order they were added in, and GetComponentOutputPath indexes them by
    // that order.
    components_.push_back(std::move(output));
}

CString Convertor::GetComponentOutputPath(int index) const {
    const std::string outputName = TrimmedText(OutputKey(*output_));
    // An index outside the list is reported with the index and thrown as kNoData. A folder that
    // cannot be built throws kSystemError.
    if (index < 0 || static_cast<std::size_t>(index) >= components_.size()) {
        core::ReportSoftwareError(IDS_COMPONENT_OUTPUT_NOT_FOUND, outputName.c_str(), "", index);
        core::ThrowSoftwareError(kNoData);
    }
    const auto path = StudyChildFolder(OutputKey(*components_[static_cast<std::size_t>(index)]));
    if (!path) {
        core::ReportSoftwareError(IDS_SOFTWARE_ERROR_OCCURRED_FILE, "Path set up failure",
                                  "convert.cpp", 103);
        core::ThrowSoftwareError(kSystemError);
    }
    return CString(path->string().c_str());
}

}  // namespace apx::output
