#pragma once
// The Setup dialogs of the study's four aircraft lists, on the list pair: the standard
// aircraft of the type that the study does not use on the left, the study's on the right,
// each shown as identifier, description (a substitution's with its first equivalent
// aircraft) in tab stops.
#include "apx/app/dialogs/list_pair_dlg.h"

class CStaticDoc;
class CStudyDoc;

class CAircraftSetupDlg : public CSysStudyListsDlg {
    DECLARE_DYNAMIC(CAircraftSetupDlg)
public:
    BOOL OnInitDialog() override;
    void GetTitleText(apx::core::CStringEx& text) override { text.LoadString(m_titleId); }
    void GetAvailableLabel(apx::core::CStringEx& text) override { text.LoadString(m_availableId); }
    void GetSelectedLabel(apx::core::CStringEx& text) override { text.LoadString(m_selectedId); }
    int GetListType() const { return m_list; }

protected:
    struct Texts {
        UINT title;
        UINT available;
        UINT selected;
    };
    CAircraftSetupDlg(CStudyDoc* study, int list, const Texts& texts);

private:
    CStudyDoc& Study() const;
    // Every entry rewritten with its description from `doc`.
    void DescribeEntries(CListBox& box, const CStaticDoc* doc) const;

    int m_list;
    UINT m_titleId;
    UINT m_availableId;
    UINT m_selectedId;
};

class CAcftSetupDlg : public CAircraftSetupDlg {
    DECLARE_DYNAMIC(CAcftSetupDlg)
public:
    explicit CAcftSetupDlg(CStudyDoc* study);
};

class CAcftSubSetupDlg : public CAircraftSetupDlg {
    DECLARE_DYNAMIC(CAcftSubSetupDlg)
public:
    explicit CAcftSubSetupDlg(CStudyDoc* study);
};

class CHeloSetupDlg : public CAircraftSetupDlg {
    DECLARE_DYNAMIC(CHeloSetupDlg)
public:
    explicit CHeloSetupDlg(CStudyDoc* study);
};

class CMilSetupDlg : public CAircraftSetupDlg {
    DECLARE_DYNAMIC(CMilSetupDlg)
public:
    explicit CMilSetupDlg(CStudyDoc* study);
};
