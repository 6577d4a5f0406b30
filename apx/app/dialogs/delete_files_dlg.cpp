/*
 * Deletes the run products of the open study and gathers a list of what went.
 * DeleteNonessentialFiles reads the keys of the case, output-setup and scenario tables straight
 * from their dbf files and turns each key into a folder inside the study. It then hands fixed name
 * lists to a FileDeleter, which closes any document open on a file, deletes the file and appends
 * its path to the list. A scenario's cases come from its scen_par table through the application's
 * documents. The dialog's OK runs this and writes the list to the study folder.
 */
#include "apx/app/dialogs/delete_files_dlg.h"

#include <filesystem>
#include <vector>

#include "apx/app/doc_lists.h"
#include "apx/app/doc_templates.h"
#include "apx/app/documents/static_doc.h"
#include "apx/app/frame/frame_operations.h"
#include "apx/app/frame/message_dlg.h"
#include "apx/app/study_app.h"
#include "apx/core/tables/dbf_file.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/text/path_name.h"
#include "apx/core/text/safe_file.h"
#include "apx/res/ids.h"
#include "platform/base/file_lookup.h"
#include "platform/base/safe_path.h"
#include "platform/base/string_source.h"

namespace apx::app {

namespace {

namespace fs = std::filesystem;

// Passed to GetKeyList when reading a scenario's case keys.
constexpr int kKeysAsStored = 1;

// The file name a string names: the table file of a template string, else the whole text.
std::string FileNamed(unsigned id) {
    // Part 3 of a template string is its table file; for a plain string it is empty and the whole
    // loaded text is used.
    const std::string table = TemplateStringPart(id, 3);
    return !table.empty() ? table : platform::loadString(id);
}

std::vector<std::string> FilesNamed(std::initializer_list<unsigned> ids) {
    std::vector<std::string> names;
    for (unsigned id : ids) names.push_back(FileNamed(id));
    return names;
}

// Each list is built once, on its first call, and kept for the program's run.
const std::vector<std::string>& CaseFiles() {
    static const auto names =
        FilesNamed({IDS_STATUS_DAT, IDR_CASE_INPUT_REPORT, IDR_CALC_OPS_TEMPLATE, IDS_OPS_ERR_TXT,
                    IDS_FLIGHT_PATH_NAME, IDS_CASE_ERROR_LOG, IDS_FLIGHT_TXT});
    return names;
}

const std::vector<std::string>& OutputFiles() {
    static const auto names =
        FilesNamed({IDS_ZONTRA_GRD, IDS_CONTOURS_DAT, IDS_CONR_PTS_DBF, IDS_POP_CONR_DBF,
                    IDS_APX_BIN, IDR_AREA_COVERAGE, IDS_ZONTRA_CONTOURLINE_LINES_SHP,
                    IDS_ZONTRA_CONTOURLINE_LINES_DBF, IDS_ZONTRA_CONTOURLINE_LINES_SHX});
    return names;
}

const std::vector<std::string>& ScenarioFiles() {
    // Built by a lambda because one file name does not come from a string resource.
    static const std::vector<std::string> names = [] {
        auto list =
            FilesNamed({IDS_CASE_ERROR_LOG, IDR_CALCULATED_FLIGHT_OPERATIONS, IDR_CASE_INPUT_REPORT,
                        IDS_THRUST_LEVEL_INFORMATION_TXT, IDS_ERROR_WARNING_TXT});
        list.push_back("annual_scen_ops_calc.dbf");
        return list;
    }();
    return names;
}

const std::vector<std::string>& ScenarioCaseFiles() {
    static const auto names = FilesNamed({IDS_FLIGHT_PATH_NAME, IDS_CASE_ERROR_LOG, IDS_FLIGHT_TXT,
                                          IDS_COMPUTESTATUS_TXT, IDS_NODATA_WARNING_TXT});
    return names;
}

class FileDeleter {
public:
    explicit FileDeleter(std::string heading) : m_list(std::move(heading)) {}

    // Only an existing, writable file goes; each one gone joins the list. A window open on
    // it closes first, as it would show rows no longer there; a file whose window stays open
    // stays too.
    void Delete(const fs::path& file) {
        const core::CPathName path(file.string().c_str());
        // The order matters. Only a regular file is tried, its document must close before
        // deletion, and a file that fails at any step is not listed.
        if (path.IsFile() != 1 || !CloseDocumentOn(file) || !path.DeleteFile(false)) return;
        m_list += file.string() + "\n";
    }
    // Each name as it stands in the folder, else in another case.
    void DeleteIn(const fs::path& folder, const std::vector<std::string>& names) {
        for (const std::string& name : names)
            if (const auto file = platform::findNamedFile(folder, name)) Delete(*file);
    }
    const std::string& List() const { return m_list; }

private:
    // True when there are no document lists, when no document is open on the path, or when closing
    // it and its dependants succeeds.
    static bool CloseDocumentOn(const fs::path& file) {
        DocumentLists* lists = DocumentLists::Current();
        CDocument* open = lists != nullptr ? lists->FindOpenDocByPath(file.string()) : nullptr;
        return open == nullptr || lists->CloseDocWithDependants(open);
    }

    std::string m_list;
};

// The keys of a study table read straight from its file (no document is registered); none
// when it cannot be read.
std::vector<CString> TableKeys(const std::string& study, unsigned templateId) {
    std::vector<CString> keys;
    core::DbfFile table;
    const fs::path file = platform::namedFilePath(study, TemplateStringPart(templateId, 3));
    if (!table.Open(core::DbfFile::kRead, file.string().c_str())) return keys;
    // Field 1 of each record is the key, kept with its blanks; RecordFolder trims them.
    while (table.ReadNext()) {
        CString key;
        table.GetField(1, key);
        keys.push_back(key);
    }
    return keys;
}

// study / name, when the trimmed name may name a folder inside the study.
std::optional<fs::path> RecordFolder(const std::string& study, CString name) {
    core::TrimBlanks(name);
    // childPath refuses a name that leads outside the study, so such a record gives no folder.
    return platform::childPath(study, name.GetString());
}

// The cases of a scenario from its scen_par.dbf as the program has it, open or opened.
std::vector<CString> ScenarioCases(const std::string& scenarioFolder) {
    std::vector<CString> cases;
    auto* app = dynamic_cast<CStudyApp*>(AfxGetApp());
    if (app == nullptr) return cases;
    int opened = 0;
    // opened comes back as 1 only when the lookup had to open the table. Only then is the table
    // closed again, so a table the user has open stays open.
    auto* params = dynamic_cast<CStaticDoc*>(app->FindOrOpenDocument(
        scenarioFolder + "/" + TemplateStringPart(IDR_SCENARIO_PARAMS, 3), &opened));
    if (params == nullptr) return cases;
    params->GetKeyList(cases, kKeysAsStored);
    if (opened == 1) app->CloseDocWithDependants(params);
    return cases;
}

}  // namespace

std::string DeleteNonessentialFiles(const std::string& study) {
    // The list starts with the heading. The study's error file goes first, then case, output and
    // scenario folders in table order.
    FileDeleter deleter(platform::loadString(IDS_FOLLOWING_FILES_DELETED));
    deleter.DeleteIn(study, {FileNamed(IDR_APXERROR)});
    for (const CString& name : TableKeys(study, IDR_CASE_TEMPLATE))
        if (const auto folder = RecordFolder(study, name)) deleter.DeleteIn(*folder, CaseFiles());
    for (const CString& name : TableKeys(study, IDR_OUTPUT_SETUP_TABLE))
        if (const auto folder = RecordFolder(study, name)) {
            // Its output-graphics windows draw the contours that go.
            FrameOperations::Current().CloseOutputWindows(name);
            deleter.DeleteIn(*folder, OutputFiles());
        }
    for (const CString& name : TableKeys(study, IDR_SCENARIO_TABLE)) {
        const auto scenario = RecordFolder(study, name);
        if (!scenario) continue;
        deleter.DeleteIn(*scenario, ScenarioFiles());
        std::error_code error;
        // The error_code form does not throw; a scenario path that is no folder skips the case
        // lookup.
        if (!fs::is_directory(*scenario, error)) continue;
        for (CString caseName : ScenarioCases(scenario->string())) {
            // Only trailing blanks are cut here; childPath still refuses names that leave the
            // scenario folder.
            caseName.TrimRight();
            if (const auto folder = platform::childPath(*scenario, caseName.GetString()))
                deleter.DeleteIn(*folder, ScenarioCaseFiles());
        }
    }
    return deleter.List();
}

}  // namespace apx::app

IMPLEMENT_DYNAMIC(CDelFilesDlg, CDialog)

CDelFilesDlg::CDelFilesDlg(CWnd* parent) : CDialog(IDD_DELETE_FILES, parent) {}

BOOL CDelFilesDlg::OnInitDialog() {
    CenterDialog(*this);
    SetDlgItemText(IDC_DELETE_FILES_TEXT,
                   apx::platform::loadString(IDS_FUNCTION_DELETE_APX_CREATED).c_str());
    return CDialog::OnInitDialog();
}

void CDelFilesDlg::OnOK() {
    auto* app = dynamic_cast<CStudyApp*>(AfxGetApp());
    // Without the application or an open study nothing is deleted, and the dialog still ends with
    // IDOK.
    const std::string study = app != nullptr ? app->GetStudyPath() : std::string();
    if (!study.empty()) {
        CWaitCursor wait;
        const std::string list = apx::app::DeleteNonessentialFiles(study);
        // An earlier list is replaced in the letter case it has.
        apx::core::SafeFileWriter writer(apx::core::ExistingFile(
            std::filesystem::path(study) / apx::platform::loadString(IDS_DELETED_FILES_LIST)));
        // Open, write and Commit must all succeed; a failure at any step gives the warning. A list
        // holding only the heading is still written.
        const bool written =
            writer.Open() && std::fputs(list.c_str(), writer.File()) >= 0 && writer.Commit();
        if (!written) {
            apx::core::ShowMessageBox("Can not open deleted_files.txt", "Warning", nullptr,
                                      MB_OK | MB_ICONWARNING);
        } else {
            apx::core::ShowMessageBox(
                "A list of deleted files is in 'deleted_files.txt'\nin the study directory",
                nullptr, nullptr, MB_OK | MB_ICONINFORMATION);
        }
    }
    EndDialog(IDOK);
}
