/*
 * Decides whether a scenario's results may be out of date by comparing its run log's write time
 * with those of the study's tables and case files. ReadScenarioLog loads the log's rows by case,
 * and CaseDiffersFromLog holds them against the case table's weather and modify-NPD values.
 * CheckCaseChangedSinceRun and CheckStudyChangedSinceRun both save the open study first, so that
 * unsaved edits show in write times, and both answer TRUE when the scenario has no run log.
 */
#include "apx/run/run_input_checks.h"

#include <filesystem>
#include <optional>

#include "apx/app/doc_lists.h"
#include "apx/app/doc_templates.h"
#include "apx/app/study_app.h"
#include "apx/cases/case_fields.h"
#include "apx/core/tables/dbf_file.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/text/safe_file.h"
#include "apx/res/ids.h"
#include "apx/run/run_manager.h"
#include "platform/base/file_lookup.h"
#include "platform/base/string_source.h"
#include "platform/qt/winapp.h"

namespace fs = std::filesystem;

namespace apx::run {

namespace {

// Run-log fields, as run control writes them.
enum LogField {
    // Field numbers count from 1; the run date the log keeps in field 9 is not read here.
    kLogCase = 1,
    kLogText1,
    kLogText2,
    kLogTemperature,
    kLogPressure,
    kLogModifyNpd,
    kLogHumidity,
    kLogHeadwind
};

// May be null; code that dereferences it runs only after LastRunTime or ReadScenarioLog found a
// study open.
app::DocumentLists* Lists() { return app::DocumentLists::Current(); }

void SaveOpenStudy() {
    if (auto* app = dynamic_cast<CStudyApp*>(AfxGetApp())) app->SaveStudy(nullptr);
}

// The write time of the file in any letter case (the study's tables are registered by the
// names the program gives them).
std::optional<fs::file_time_type> WriteTime(const fs::path& named) {
    const fs::path path = core::ExistingFile(named);
    std::error_code ec;
    // A missing file or a folder gives no time, so it never counts as newer.
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    const auto time = fs::last_write_time(path, ec);
    if (ec) return std::nullopt;
    return time;
}

fs::path ScenarioFolder(const CString& scenario) {
    return fs::path(Lists()->GetStudyPath()) / Trimmed(scenario);
}

// The write time of the scenario's run log: none when it was never run.
std::optional<fs::file_time_type> LastRunTime(const CString& scenario) {
    if (Lists() == nullptr || !Lists()->IsStudyOpen()) return std::nullopt;
    return WriteTime(
        platform::namedFilePath(ScenarioFolder(scenario), platform::loadString(IDS_RUN_LOG_NAME)));
}

bool NewerThan(const fs::path& path, fs::file_time_type log) {
    const auto time = WriteTime(path);
    // Only a strictly later time counts: a file written in the same instant as the log is not a
    // change.
    return time && *time > log;
}

bool NameIs(const std::string& path, UINT templateId) {
    return platform::equalsIgnoreCase(app::FileNameOf(path),
                                      app::TemplateStringPart(templateId, 3));
}

bool ModifyNpdOn(const CString& text) {
    std::string t = Trimmed(text);
    // "1", "Y" or "y" after trimming is on; "N", "0" or blank is off.
    return t == "1" || t == "Y" || t == "y";
}

// Whether the case record's weather or modify-NPD switch differs from its row in the log.
bool CaseDiffersFromLog(const CString& scenario, const CString& caseName) {
    core::SortedKeyArray log(10, true, 'S');
    // An unreadable log, no case table, or a case missing from either side counts as no
    // difference.
    if (!ReadScenarioLog(scenario, log)) return false;
    CStaticDoc* caseDoc =
        Lists()->OpenDocumentById(app::kListStudy, IDR_CASE_TEMPLATE, nullptr, nullptr);
    if (caseDoc == nullptr) return false;
    const auto* record =
        dynamic_cast<const cases::CCase*>(FindStoredRecord<cases::CTCase>(*caseDoc, caseName));
    const auto* logged = dynamic_cast<const LoggedCase*>(log.FindText(Trimmed(caseName).c_str()));
    if (record == nullptr || logged == nullptr) return false;
    const cases::CCase& row = logged->record;
    // Modify-NPD is compared as on or off; the weather numbers must match exactly.
    return (record->modifyNpd == 1) != (row.modifyNpd == 1) ||
           record->temperature != row.temperature || record->pressure != row.pressure ||
           record->humidity != row.humidity || record->headwind != row.headwind;
}

void ReportChangedFile(const std::string& file, const CString& caseName) {
    const std::string text =
        "The file \"" + file + "\" in case \"" + Trimmed(caseName) +
        "\" has been changed since the last scenario run.\nTherefore, the data may not be current.";
    platform::showMessage(text, "Error", MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

BOOL ReadScenarioLog(const CString& scenario, core::SortedKeyArray& out) {
    // FALSE when no study is open or the log will not open; a log with no rows still gives TRUE
    // and adds nothing.
    if (Lists() == nullptr || !Lists()->IsStudyOpen()) return FALSE;
    const fs::path path = ScenarioFolder(scenario) / platform::loadString(IDS_RUN_LOG_NAME);
    core::DbfFile log;
    if (!log.Open(core::DbfFile::kRead, path.c_str())) return FALSE;
    while (log.ReadNext()) {
        CString name;
        log.GetField(kLogCase, name);
        auto* item = new LoggedCase(Trimmed(name).c_str());
        cases::CCase& row = item->record;
        log.GetField(kLogText1, row.description);
        log.GetField(kLogText2, row.created);
        double value = 0.0;
        const auto number = [&](int field) {
            // Reset before each read, so a field that fails to read gives 0 rather than the
            // previous field's number.
            value = 0.0;
            log.GetFieldDouble(field, &value);
            return static_cast<float>(value);
        };
        row.temperature = number(kLogTemperature);
        row.pressure = number(kLogPressure);
        row.humidity = number(kLogHumidity);
        row.headwind = number(kLogHeadwind);
        CString npd;
        log.GetField(kLogModifyNpd, npd);
        row.modifyNpd = ModifyNpdOn(npd) ? 1 : 0;
        out.Add(item);
    }
    return TRUE;
}

BOOL CheckCaseChangedSinceRun(BOOL report, const CString& scenario, const CString& caseName) {
    SaveOpenStudy();
    const auto log = LastRunTime(scenario);
    // A scenario never run counts as changed.
    if (!log) return TRUE;
    // The scenario's grid table written after the log makes the case changed, with no message.
    if (NewerThan(platform::namedFilePath(ScenarioFolder(scenario),
                                          app::TemplateStringPart(IDR_GRID_TEMPLATE, 3)),
                  *log))
        return TRUE;
    app::DocumentLists& lists = *Lists();
    const std::string caseId = Trimmed(caseName);
    std::vector<std::string> paths;
    // The paths are taken before the walk because the checks below open documents.
    for (const auto& entry : lists.ListForFlags(app::kListStudy)) paths.push_back(entry->path);
    for (const std::string& path : paths) {
        if (lists.IsCaseLevelFile(path)) {
            const std::string file = app::FileNameOf(path);
            // The calculated operations and flight paths are written by the run itself, so their
            // times say nothing of the analyst's edits.
            if (NameIs(path, IDR_CALC_OPS_TEMPLATE) ||
                platform::equalsIgnoreCase(file, platform::loadString(IDS_FLIGHT_PATH_NAME)))
                continue;
            // Only files in the case's own folder count, with the folder name matched in any
            // letter case.
            if (!platform::equalsIgnoreCase(app::FileNameOf(app::NormalPath(app::FolderOf(path))),
                                            caseId))
                continue;
            if (!NewerThan(path, *log)) continue;
            // Only a changed file is reported; a case record that differs from the log returns
            // TRUE silently.
            if (report) ReportChangedFile(file, caseName);
            return TRUE;
        }
        if (NameIs(path, IDR_CASE_TEMPLATE) && CaseDiffersFromLog(scenario, caseName)) return TRUE;
    }
    return FALSE;
}

BOOL CheckStudyChangedSinceRun(const CString& scenario) {
    SaveOpenStudy();
    const auto log = LastRunTime(scenario);
    if (!log) return TRUE;
    app::DocumentLists& lists = *Lists();
    for (const auto& entry : lists.ListForFlags(app::kListStudy)) {
        const std::string& path = entry->path;
        // Case files and the case, output-setup and scenario tables are skipped; only the other
        // study tables are timed here.
        if (lists.IsCaseLevelFile(path) || NameIs(path, IDR_CASE_TEMPLATE) ||
            NameIs(path, IDR_OUTPUT_SETUP_TABLE) || NameIs(path, cases::kScenarioTemplate))
            continue;
        if (NewerThan(path, *log)) return TRUE;
    }
    return FALSE;
}

}  // namespace apx::run
