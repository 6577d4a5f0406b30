#include "apx/conversion/app/conversion_classes.h"

#include <memory>

#include "apx/app/program_folders.h"
#include "apx/app/study/study_doc.h"
#include "apx/app/study_app.h"
#include "apx/conversion/app/identifier_change_dlgs.h"
#include "apx/conversion/app/study_convert_process.h"
#include "apx/conversion/app/study_dir_sel_dlg.h"
#include "apx/conversion/conversion_text.h"
#include "apx/conversion/study_conversion.h"
#include "apx/import/process_doc.h"
#include "apx/res/ids.h"

namespace fs = std::filesystem;

namespace apx::conversion {
namespace {

CStudyApp* App() { return dynamic_cast<CStudyApp*>(AfxGetApp()); }

// The windows of the program around one conversion.
class ProgramConversionHost final : public ConversionHost {
public:
    explicit ProgramConversionHost(StudyHeader& settings) : m_settings(settings) {}
    ~ProgramConversionHost() override { UnlinkProcess(); }
    ProgramConversionHost(const ProgramConversionHost&) = delete;
    ProgramConversionHost& operator=(const ProgramConversionHost&) = delete;

    fs::path ProgramFolder() const override { return App()->GetProgramFolder(); }
    fs::path DataFolder() const override { return app::DataFolder(); }
    std::string AskNewStudyFolder(const std::string& initialDirectory) override {
        CStudyDirSelDlg dlg(CString(initialDirectory.c_str()), AfxGetMainWnd());
        return dlg.DoModal() == IDOK ? dlg.GetStudyPath() : std::string();
    }

    apx::import::ProcessLineSink* OpenLog(const std::string& logPath) override {
        m_log = dynamic_cast<CProcessDoc*>(App()->OpenTemplateDocument(IDR_STUDY_VERSION));
        if (m_log != nullptr) m_log->SetPathName(logPath.c_str(), FALSE);
        m_logPath = logPath;
        return m_log;
    }

    void LinkProcess(const fs::path& inputFolder, int previousVersion) override {
        m_current = App()->GetOpenStudy();
        core::CStringEx name;
        name.Assign(kConversionProcessName);
        m_process = std::make_unique<CStudyConvertProcess>(
            name, core::CPathName(inputFolder.c_str()), static_cast<std::int16_t>(previousVersion),
            static_cast<std::int16_t>(CStudyDoc::GetProgramVersionNumber(nullptr)), &m_settings,
            &m_current);
        m_process->SetDocument(m_log);
        m_log->SetProcess(m_process.get());
    }

    void UnlinkProcess() override {
        if (!m_process) return;
        m_log->SetProcess(nullptr);
        m_process->DetachDocument(m_log);
        m_process.reset();
    }

    // The log written to its file before the converted study opens.
    void SaveLog() {
        if (m_log == nullptr) return;
        m_log->SetModifiedFlag(TRUE);
        m_log->OnSaveDocument(nullptr);
    }

    // A failed conversion's new folder goes, and the older study is never written: its log
    // is kept in the data folder, and its first lines name that file instead of the one in
    // the folder that goes. Whether or not that write works, the log closes without asking
    // to be saved into the folder that is gone. The file it was kept in; empty when none.
    std::string KeepFailedLog() {
        if (m_log == nullptr) return {};
        std::error_code ec;
        fs::create_directories(DataFolder(), ec);
        const std::string kept = (DataFolder() / TemplateTableName(IDR_STUDY_VERSION)).string();
        if (!m_logPath.empty() && m_logPath != kept) m_log->ReplaceFirst(m_logPath, kept);
        m_log->SetPathName(kept.c_str(), FALSE);
        m_log->SetModifiedFlag(TRUE);
        const bool saved = m_log->OnSaveDocument(nullptr) != FALSE;
        m_log->SetModifiedFlag(FALSE);
        return saved ? kept : std::string();
    }

    // Unattended, no dialog is shown: every identifier keeps its proposal, as the dialogs'
    // default answers give.
    IdentifierRequests* Identifiers() override {
        return QuitAfterStartupRequested() ? nullptr : &m_identifiers;
    }

private:
    StudyHeader& m_settings;
    DialogIdentifierRequests m_identifiers;
    CProcessDoc* m_log = nullptr;
    std::string m_logPath;
    CStudyDoc* m_current = nullptr;
    std::unique_ptr<CStudyConvertProcess> m_process;
};

int ConvertInProgram(const std::string& previousHeader, std::string& newFolder,
                     StudyHeader& settings, std::string& failedLog) {
    ProgramConversionHost host(settings);
    const int result = ConvertStudy(previousHeader, newFolder, host);
    host.UnlinkProcess();
    if (result == kConverted || result == kConvertedWithErrors)
        host.SaveLog();
    else
        failedLog = host.KeepFailedLog();
    return result;
}

}  // namespace

void RegisterConversionClasses() {
    AfxRegisterClasses({RUNTIME_CLASS(CStudyDirSelDlg), RUNTIME_CLASS(CIdChangeDlg),
                        RUNTIME_CLASS(CAcftNameChangeDlg), RUNTIME_CLASS(CNoiseIdChangeDlg),
                        RUNTIME_CLASS(CGroupIdChangeDlg), RUNTIME_CLASS(CProfileIdChangeDlg)});
    app::SetStudyConverter(ConvertInProgram);
}

}  // namespace apx::conversion
