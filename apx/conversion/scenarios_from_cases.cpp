/*
 * Turns each record of the old study's case table into a new case record and a scenario record,
 * and makes the scenario's folders and its parameter table. ScenarioWriter must be opened before
 * WriteAll: the old cases for reading, the new case and scenario tables created from templates.
 * Close runs even after a failure and closes the two new tables before the old one. Each accepted
 * name goes into caseNames, which refuses later repeats and gives the count that is logged. The
 * first failure shows a message and ends the step.
 */
#include "apx/conversion/scenarios_from_cases.h"

#include <algorithm>
#include <cctype>
#include <ctime>

#include "apx/conversion/conversion_text.h"
#include "apx/conversion/table_copies.h"
#include "apx/res/ids.h"
#include "platform/base/file_lookup.h"
#include "platform/base/safe_path.h"

namespace fs = std::filesystem;

namespace apx::conversion {
namespace {

// Fields 2 to 8 are copied from the old case unchanged; field 1 takes the upper-cased name.
constexpr int kCaseFields = 8;
constexpr int kScenarioFields = 41;
constexpr int kScenarioNameField = 1;
constexpr int kCaseNameField = 1;

// The run options of the old case, by position: a case of run type "M" is a single-metric
// DNL run with the default noise cuts.
void FillRunOptions(const core::DbfFile& oldCase, core::DbfFile& scenario) {
    // Each mapping below is an offset of 5: new field 19 comes from old field 24.
    const auto old = [&](int n) { return FieldText(oldCase, n); };
    std::string runType = UpperCaseText(old(9));
    // Trimmed of spaces, so " m " counts as "M". An empty or all-blank type becomes empty and
    // takes the copying branch.
    runType.erase(0, runType.find_first_not_of(' '));
    runType.erase(runType.find_last_not_of(' ') + 1);
    if (runType == "M") {
        // Field 4 "S" and field 6 "DNL" mark the single-metric run; old field 10 goes to field 5.
        scenario.SetField(4, "S");
        scenario.SetField(5, old(10).c_str());
        scenario.SetField(6, "DNL");
        // New fields 7 to 14 take old fields 12 to 19.
        for (int n = 7; n <= 14; ++n) scenario.SetField(n, old(n + 5).c_str());
        scenario.SetField(15, "  55.0");
        scenario.SetField(16, "  85.0");
    } else {
        // Any other run type copies new fields 4 to 16 from old fields 9 to 21.
        for (int n = 4; n <= 16; ++n) scenario.SetField(n, old(n + 5).c_str());
    }
    // Fields 17 and 18 stay blank; fields 19 to 36 come from old fields 24 to 41.
    for (int n = 19; n <= 36; ++n) scenario.SetField(n, old(n + 5).c_str());
    // Fields 37 to 41 get the same fixed values for every scenario.
    scenario.SetField(37, "0");
    scenario.SetField(38, "Y");
    scenario.SetField(39, "N");
    scenario.SetField(40, "Y");
    scenario.SetField(41, " 1000.0");
}

class ScenarioWriter {
public:
    ScenarioWriter(const ConversionFolders& folders, core::SortedKeyArray& caseNames)
        : m_folders(folders), m_caseNames(caseNames) {}

    bool Open() {
        const std::string caseTable = TemplateTableName(IDR_CASE_TEMPLATE);
        const std::string scenarioTable = TemplateTableName(IDR_SCENARIO_TABLE);
        // Found by name in the old study folder; when no file is found, the plain path is used and
        // then fails to open with a message.
        m_oldCasePath = platform::findNamedFile(m_folders.oldStudy, caseTable)
                            .value_or(m_folders.oldStudy / caseTable);
        const fs::path templates = TemplateFolder(m_folders.program);
        // Short-circuits: a failed table leaves the later ones unopened.
        return OpenTable(m_oldCases, core::DbfFile::kRead, m_oldCasePath, {}) &&
               OpenTable(m_newCases, core::DbfFile::kCreate, templates / caseTable,
                         m_folders.newStudy / caseTable) &&
               OpenTable(m_scenarios, core::DbfFile::kCreate, templates / scenarioTable,
                         m_folders.newStudy / scenarioTable);
    }

    // One scenario per old case record; false after the box of the first failure.
    bool WriteAll(std::string& log) {
        // The log block starts with the old case table's path; WriteOne appends a line for each
        // case.
        log = m_oldCasePath.string() + ":\n";
        while (m_oldCases.ReadNext())
            if (!WriteOne(log)) return false;
        return true;
    }

    bool Close() {
        // Only the closes of the two new tables count toward the result.
        const bool closed = m_newCases.Close() && m_scenarios.Close();
        m_oldCases.Close();
        return closed;
    }

private:
    bool OpenTable(core::DbfFile& table, int mode, const fs::path& path, const fs::path& newPath) {
        // An empty newPath opens `path` itself. Otherwise `path` is the template and newPath the
        // table created from it, which the message then names.
        const bool opened = newPath.empty() ? table.Open(mode, path.c_str())
                                            : table.Open(mode, path.c_str(), newPath.c_str());
        if (!opened) ShowCannotOpen(newPath.empty() ? path : newPath);
        return opened;
    }

    bool WriteOne(std::string& log) {
        // The upper-cased name is the key of the duplicate test, of the case record and of both
        // folders.
        const std::string name = UpperCaseText(FieldText(m_oldCases, 1));
        const std::string scenario = m_folders.names.ScenarioOf(name);
        const std::optional<fs::path> scenarioFolder = ScenarioFolderOf(m_folders, name);
        // Checked before anything of this case is written.
        if (!AcceptName(name, scenarioFolder.has_value())) return false;
        // Added to m_caseNames, so AcceptName refuses a later case of the same name, and the final
        // count includes it.
        new core::SortedKeyItem(name.c_str(), &m_caseNames);
        log += "Created a scenario '" + scenario + "' for case '" + name + "'.\n";
        if (const FolderRename* renamed = m_folders.names.ScenarioRename(name))
            log += FolderRenameLine("scenario of case '" + name + "'", *renamed);

        m_newCases.BlankRecord();
        m_newCases.SetField(kCaseNameField, name.c_str());
        for (int n = 2; n <= kCaseFields; ++n)
            m_newCases.SetField(n, FieldText(m_oldCases, n).c_str());
        m_scenarios.BlankRecord();
        m_scenarios.SetField(kScenarioNameField, scenario.c_str());
        m_scenarios.SetField(2, FieldText(m_oldCases, 2).c_str());
        // Field 3 gets the local time of the conversion.
        m_scenarios.SetField(3, LocalTimeText("%d-%b-%y %H:%M").c_str());
        FillRunOptions(m_oldCases, m_scenarios);
        // Both appends must succeed; the message names the new study folder.
        if (!m_newCases.AppendRecord() || !m_scenarios.AppendRecord()) {
            ShowConversionError("Cannot write \"" + m_folders.newStudy.string() + "\"");
            return false;
        }
        // The folders are made only after both records are written.
        return MakeScenarioFolder(name, *scenarioFolder);
    }

    // The name becomes two folders and the key of the case's records: it must name a folder
    // of the study, be new, and fit the case table (its scenario's name is cut to fit).
    bool AcceptName(const std::string& name, bool namesScenarioFolder) const {
        const char* refusal = nullptr;
        // Tests run in this order: a usable folder name, then a repeat, then the width of field 1
        // in the new case table.
        if (!platform::isSafeChildName(name) || !namesScenarioFolder)
            refusal = "cannot name a folder";
        else if (m_caseNames.FindText(name.c_str()) != nullptr)
            refusal = "repeats an earlier case name";
        else if (static_cast<int>(name.size()) > m_newCases.GetFieldLength(kCaseNameField))
            refusal = "is too long for a case name";
        if (refusal == nullptr) return true;
        ShowConversionError("The case name \"" + name + "\" " + refusal + ".");
        return false;
    }

    bool MakeScenarioFolder(const std::string& name, const fs::path& scenarioFolder) {
        // The scenario folder and a subfolder named after the case inside it; create_directories
        // makes missing parents and does not report an existing folder as an error.
        for (const fs::path& folder : {scenarioFolder, scenarioFolder / name}) {
            std::error_code ec;
            fs::create_directories(folder, ec);
            if (ec) {
                ShowConversionError("Could not create directory \"" + folder.string() + "\"");
                return false;
            }
        }
        // The parameter table goes into the scenario folder, not into the case subfolder.
        return WriteScenarioParams(scenarioFolder, name);
    }

    bool WriteScenarioParams(const fs::path& scenarioFolder, const std::string& name) {
        const std::string table = TemplateTableName(IDR_SCENARIO_PARAMS);
        core::DbfFile params;
        if (!OpenTable(params, core::DbfFile::kCreate, TemplateFolder(m_folders.program) / table,
                       scenarioFolder / table))
            return false;
        params.BlankRecord();
        // One record: the case name, then fixed values.
        params.SetField(1, name.c_str());
        params.SetField(2, "100.0");
        params.SetField(3, "1");
        params.SetField(4, "Y");
        // Append and close must both succeed; either failure shows the cannot-open box for the
        // table.
        if (params.AppendRecord() && params.Close()) return true;
        ShowCannotOpen(scenarioFolder / table);
        return false;
    }

    const ConversionFolders& m_folders;
    core::SortedKeyArray& m_caseNames;
    fs::path m_oldCasePath;
    core::DbfFile m_oldCases;
    core::DbfFile m_newCases;
    core::DbfFile m_scenarios;
};

}  // namespace

bool CreateScenariosFromCases(const ConversionFolders& folders, core::SortedKeyArray& caseNames,
                              const import::ProcessLog& log) {
    ScenarioWriter writer(folders, caseNames);
    std::string text;
    // WriteAll runs only when every table opened.
    const bool written = writer.Open() && writer.WriteAll(text);
    // Close runs first even after a failure, so tables opened are closed before returning false; a
    // failed close also fails the step.
    if (!writer.Close() || !written) return false;
    // The count is the size of caseNames, which includes any names it held before this call.
    text += "\tCreated " + std::to_string(caseNames.GetCount()) +
            " case.dbf and scenario.dbf record(s) in the new study.\n";
    log.Line(text.c_str());
    return true;
}

}  // namespace apx::conversion
