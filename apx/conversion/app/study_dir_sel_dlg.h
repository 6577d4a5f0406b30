#pragma once
// CStudyDirSelDlg (template 226): the name and folder of a converted study when the folder
// proposed for it exists already. OK only for a valid name in a folder not there yet; the
// dialog creates nothing.
#include <string>

#include "platform/qt/dialog.h"

class CStudyDirSelDlg : public CDialog {
    DECLARE_DYNAMIC(CStudyDirSelDlg)
public:
    explicit CStudyDirSelDlg(const CString& initialDirectory, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    // The directory, a separator unless it ends with one, and the name; set by OK.
    std::string GetStudyPath() const;

    CString m_strInitialDirectory;
    CString m_strStudyName;
    CString m_strStudyDirectory;

protected:
    void OnBrowse();
    DECLARE_MESSAGE_MAP()

private:
    // The box of a refused OK; the dialog stays open.
    void Refuse(const char* text) const;
};
