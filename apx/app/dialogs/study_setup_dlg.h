#pragma once
// The dialogs of the study header, run by CStudyDoc::SetupStudy.
// - CNewStudyDlg (template 154): the unit system of a new study (0 English, 1 metric).
// - CStudySetupDlg (template 103): description, airport, origin and elevation edited on a
//   copy of the study's header; OK only when every text passes its check and the origin can
//   be a study centre, and a value whose text was left as shown stays as stored. View
//   Airports takes the airport, origin and elevation of a system airport chosen for the
//   study.
#include "apx/app/study/study_header.h"
#include "platform/qt/dialog.h"

class CStudyDoc;

class CNewStudyDlg : public CDialog {
    DECLARE_DYNAMIC(CNewStudyDlg)
public:
    explicit CNewStudyDlg(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;

    int m_units = 0;
};

class CStudySetupDlg : public CDialog {
    DECLARE_DYNAMIC(CStudySetupDlg)
public:
    explicit CStudySetupDlg(CStudyDoc* doc, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;

    // The edited copy of the header; the study takes it after OK.
    StudyHeader m_header;

protected:
    void OnOK() override;
    void OnSetupOK();
    void OnDescriptionMaxText();
    void OnAirportChange();
    void OnViewAirports();
    DECLARE_MESSAGE_MAP()

private:
    void ShowHeader(CDataExchange* dx);
    void ReadHeader(CDataExchange* dx);
    void ReadOrigin(CDataExchange* dx);
    // Shows the airport, origin and elevation of the copy.
    void ShowPlace();

    CStudyDoc* m_pDoc;
    // The texts shown for values a text holds only rounded: left as shown, a value is kept.
    CString m_shownLatitude;
    CString m_shownLongitude;
    CString m_shownElevation;
};
