#include "apx/conversion/table_copies.h"

#include <algorithm>
#include <cctype>

#include "apx/airport/layout_values.h"
#include "apx/conversion/conversion_text.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/text/safe_file.h"
#include "apx/res/ids.h"
#include "platform/base/file_lookup.h"
#include "platform/base/safe_path.h"

namespace apx::conversion {

namespace fs = std::filesystem;

namespace {

// The output setup fields copied by position, and those naming cases (now scenarios).
constexpr int kOutputFields = 11;
constexpr int kFirstCaseField = 4;
constexpr int kLastCaseField = 8;
constexpr int kRunwayMarkerField = 5;

// The field a layout table marks "Y"; 0 for none.
int MarkerField(const std::string& table) {
    const std::pair<unsigned, int> markers[] = {{IDR_RWY_END_TEMPLATE, 10},
                                                {IDR_LOCATION_POINTS, 6},
                                                {IDR_POPULATION_POINTS_TEMPLATE, 7},
                                                {IDR_GRID_TEMPLATE, 15}};
    for (const auto& [templateId, field] : markers)
        if (table == TemplateTableName(templateId)) return field;
    return 0;
}

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return std::toupper(c); });
    return text;
}

// The copy onto the new study's table (in the letter case a copy there has), writable whatever
// the source's access.
bool CopyWritable(const fs::path& source, const fs::path& target) {
    if (!core::CopyFileWhole(source, target, platform::Links::Follow, platform::NameCase::Any))
        return false;
    std::error_code error;
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add,
                    error);
    return !error;
}

// Whether the table reads whole; one that does not is named like a table a step cannot read.
bool ReadsWhole(const fs::path& table) {
    core::DbfFile file;
    if (!OpenOrReport(file, core::DbfFile::kRead, table)) return false;
    file.Close();
    return true;
}

// A damaged table is still copied as it is: the older study keeps the same bytes, and the
// errors name it.
bool CopyTable(const TablePaths& paths) {
    if (fs::is_regular_file(paths.oldTable)) {
        const bool whole = ReadsWhole(paths.oldTable);
        return CopyWritable(paths.oldTable, paths.newTable) && whole;
    }
    CopyWritable(platform::namedFilePath(paths.templateTable.parent_path(),
                                         paths.templateTable.filename().string()),
                 paths.newTable);
    return true;
}

// The output setup of the old table's 1-based `record`: its first fields by position, its
// identifier the one its folder takes, case names turned into the names of the scenarios made
// from them; "-NONE-" (in any case) and a blank field stay.
void CopyOutputSetup(const core::DbfFile& oldTable, int record, const StudyFolderNames& names,
                     core::DbfFile& newTable) {
    newTable.BlankRecord();
    const int fields =
        std::min({kOutputFields, oldTable.GetFieldCount(), newTable.GetFieldCount()});
    CString text;
    for (int n = 1; n <= fields; ++n) {
        oldTable.GetField(n, text);
        std::string value = text.str();
        const bool blank = value.find_first_not_of(' ') == std::string::npos;
        const bool namesCase = n >= kFirstCaseField && n <= kLastCaseField && !blank &&
                               !platform::equalsIgnoreCase(value, "-NONE-");
        if (n == 1) value = names.OutputOf(record, value);
        newTable.SetField(n, namesCase ? names.ScenarioOf(Upper(value)).c_str() : value.c_str());
    }
}

// A runway is switched on, a helipad off: the previous layout wrote a helipad as a runway
// whose second end is the helipad form of its name (padded to eight, '$' last).
const char* RunwayMarker(const core::DbfFile& runways) {
    const std::string name = FieldText(runways, 1);
    const bool helipad = !name.empty() && FieldText(runways, 2) ==
                                              airport::HelipadSecondId(CString(name.c_str())).str();
    return helipad ? "N" : "Y";
}

std::optional<TablePaths> LayoutTablePaths(bool scenarioForm, const std::string& table,
                                           const ConversionFolders& folders,
                                           const std::string& caseName) {
    if (!scenarioForm) return StudyTablePaths(folders, table);
    auto paths = CaseTablePaths(folders, caseName, table);
    const auto scenario = ScenarioFolderOf(folders, caseName);
    if (!paths || !scenario) return std::nullopt;
    paths->newTable = *scenario / table;
    return paths;
}

}  // namespace

std::string ScenarioNameOf(const std::string& caseName) { return "SCENARIO_" + caseName; }

std::optional<fs::path> ScenarioFolderOf(const ConversionFolders& folders,
                                         const std::string& caseName) {
    return platform::childPath(folders.newStudy, folders.names.ScenarioOf(caseName));
}

bool CopyStudyTable(const std::string& table, const ConversionFolders& folders) {
    return CopyTable(StudyTablePaths(folders, table));
}

bool CopyCaseTable(const std::string& table, const std::string& caseName,
                   const ConversionFolders& folders) {
    const auto paths = CaseTablePaths(folders, caseName, table);
    return paths && CopyTable(*paths);
}

bool ConvertLayoutTable(bool scenarioForm, const std::string& table,
                        const ConversionFolders& folders, const std::string& caseName) {
    const auto paths = LayoutTablePaths(scenarioForm, table, folders, caseName);
    if (!paths) return false;
    ConvertedTable newTable(paths->newTable);
    if (!fs::is_regular_file(paths->oldTable)) {
        if (newTable.Create(paths->templateTable)) newTable.Close();
        return true;
    }
    core::DbfFile oldTable;
    if (!oldTable.Open(core::DbfFile::kRead, paths->oldTable.c_str())) {
        ShowConversionError("Cannot open \"" + paths->oldTable.string() + "\".");
        return false;
    }
    if (!newTable.Create(paths->templateTable)) {
        oldTable.Close();
        ShowConversionError(TableConverter().CreationFailure(paths->newTable));
        return false;
    }
    const bool isOutput = table == TemplateTableName(IDR_OUTPUT_SETUP_TABLE);
    const int marker = MarkerField(table);
    for (int record = 1; oldTable.ReadNext(); ++record) {
        if (isOutput) {
            // A setup without an identifier names no folder; the driver logs it.
            if (core::IsBlank(FieldText(oldTable, 1).c_str())) continue;
            CopyOutputSetup(oldTable, record, folders.names, newTable.File());
        } else {
            oldTable.CopyRecordTo(newTable.File());
            if (marker > 0) newTable.File().SetField(marker, "Y");
        }
        newTable.Append();
    }
    oldTable.Close();
    return newTable.Close();
}

int ConvertRunwayTrackTable(const import::ProcessLog& log, const std::string& table,
                            const ConversionFolders& folders) {
    const TablePaths paths = StudyTablePaths(folders, table);
    ConvertedTable newTable(paths.newTable);
    if (!newTable.Create(paths.templateTable)) {
        ShowConversionError(TableConverter().CreationFailure(paths.newTable));
        return -99;
    }
    core::DbfFile oldTable;
    if (!oldTable.Open(core::DbfFile::kRead, paths.oldTable.c_str())) {
        newTable.Close();
        if (fs::exists(paths.oldTable)) ShowCannotOpen(paths.oldTable);
        return -99;
    }
    newTable.File().CopyFieldNamesTo(oldTable);
    std::string text = LogBlockStart(paths.newTable);
    const bool isRunway = table == TemplateTableName(IDR_RUNWAY_TEMPLATE);
    while (oldTable.ReadNext()) {
        oldTable.CopyRecordTo(newTable.File());
        if (isRunway) newTable.File().SetField(kRunwayMarkerField, RunwayMarker(oldTable));
        newTable.Append();
    }
    oldTable.Close();
    const bool written = newTable.Close();
    text += CountLine(newTable.Appended(), "\tNo records converted.\n");
    log.Line(text.c_str());
    return written ? 0 : -99;
}

}  // namespace apx::conversion
