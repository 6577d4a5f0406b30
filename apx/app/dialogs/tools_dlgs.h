#pragma once
// Small dialogs of the Setup menu and the forms' paste.
// - CCopyAsDlg (template 165): a new identifier for a record pasted into a form; it takes
//   the form's caption and names the record's key. Blanks alone keep it open.
// - CFileLocationsDlg (template 170): the study's terrain folder, ambient noise file and
//   boundary file. An ambient file must be named ambient.bin or ambient.txt; an ambient.bin
//   is checked against the study's origin. A refused ambient path is emptied and the
//   dialog stays; the values taken before that stay taken.
// - CZontraDlg (template 171): the contouring tool's tension, angle and segment length,
//   stored only when all three lie in their ranges.
#include <string>

#include "apx/core/tables/dbf_record.h"
#include "platform/qt/dialog.h"

class CStudyDoc;
class CView;

class CCopyAsDlg : public CDialog {
    DECLARE_DYNAMIC(CCopyAsDlg)
public:
    // The identifier is at most this long.
    static constexpr int kMaxIdLength = 29;

    CCopyAsDlg(CView* form, const apx::core::CTDbfObj* record);
    BOOL OnInitDialog() override;
    void OnOK() override;

    // After OK: the new identifier, without blanks at either end.
    CString m_strId;

private:
    CString m_caption;
    CString m_key;
};

class CFileLocationsDlg : public CDialog {
    DECLARE_DYNAMIC(CFileLocationsDlg)
public:
    explicit CFileLocationsDlg(CStudyDoc* study, CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void OnBrowseTerrain();
    void OnBrowseAmbient();
    void OnBrowseBoundary();
    DECLARE_MESSAGE_MAP()

private:
    // FALSE (the path emptied, a message shown) when the ambient path is refused.
    BOOL CheckAmbientPath();
    void WarnIfRunOptionsOpen();
    void BrowseFile(int editId);
    std::string StudyFolder() const;

    CStudyDoc* m_pStudy;
    CString m_startAmbient;
};

class CZontraDlg : public CDialog {
    DECLARE_DYNAMIC(CZontraDlg)
public:
    explicit CZontraDlg(CStudyDoc* study, CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;

    float m_tension = 0.0f;
    float m_degrees = 0.0f;
    float m_meters = 0.0f;

private:
    CStudyDoc* m_pStudy;
};
