#pragma once
// Folder choices on the program's file-dialog templates.
// - CBrowseFileDlg (platform/qt/folder_browse.h): the directory browse behind the Browse
//   buttons (template 147 "Directories"): OK in the current folder chooses it.
// - CStudyFolderDlg: Open Study and New Study (template 148). "Existing Study" shows
//   whether the current folder holds study.apx; in new mode a name creates a new folder
//   in the current one, and the study's creation there is confirmed.
// - CSaveStudyAsDlg: the folder of a copy of the study (template 149), always in new mode.
// The folders are the dialog's own current folder; the process's never changes.
#include <string>

#include "platform/qt/folder_browse.h"

class CStudyFolderDlg : public CBrowseFileDlg {
    DECLARE_DYNAMIC(CStudyFolderDlg)
public:
    enum Mode { kOpenStudy = 0, kNewStudy = 1 };
    // `templateId` 0: 148.
    CStudyFolderDlg(int mode, const char* startFolder, UINT templateId = 0, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    // The study folder's header file, <folder>/study.apx; empty unless OK.
    CString GetStudyPath() const { return GetPathName(); }

protected:
    void OnFolderChange() override;
    // Whether the title becomes "New Study" in new mode.
    virtual bool RetitlesForNewStudy() const { return true; }

private:
    // The new study's folder checked (and created when it is new); empty when refused.
    std::string NewStudyFolder(const std::string& current);
    bool ConfirmNewStudy(const std::string& folder, bool created);

    int m_mode;
};

class CSaveStudyAsDlg : public CStudyFolderDlg {
    DECLARE_DYNAMIC(CSaveStudyAsDlg)
public:
    // `startPath`: a folder to start in, or the path of a study folder not yet there whose
    // parent to start in and whose name to propose.
    CSaveStudyAsDlg(BOOL modifiedOnlyOffered, const char* startPath, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    // Whether the whole study is to be saved (else the modified files only).
    int m_bWholeStudy;

protected:
    bool RetitlesForNewStudy() const override { return false; }

private:
    CString m_strProposedName;
};

namespace apx::app {

// The study folder of New Study (`newStudy`) or Open Study, chosen in the study folder
// dialog that starts in `startFolder`; empty when cancelled.
std::string ChooseStudyFolder(bool newStudy, const std::string& startFolder, CWnd* owner);

}  // namespace apx::app
