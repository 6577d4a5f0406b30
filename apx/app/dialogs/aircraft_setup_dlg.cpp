#include "apx/app/dialogs/aircraft_setup_dlg.h"

#include <vector>

#include "apx/app/study/study_doc.h"
#include "apx/app/study/study_services.h"
#include "apx/app/study/study_settings.h"
#include "platform/qt/listbox.h"

namespace {

// Dialog units: identifier, description, end of description.
constexpr int kTabStops[] = {68, 160};
constexpr int kHorizontalExtent = 500;

}  // namespace

IMPLEMENT_DYNAMIC(CAircraftSetupDlg, CSysStudyListsDlg)
IMPLEMENT_DYNAMIC(CAcftSetupDlg, CAircraftSetupDlg)
IMPLEMENT_DYNAMIC(CAcftSubSetupDlg, CAircraftSetupDlg)
IMPLEMENT_DYNAMIC(CHeloSetupDlg, CAircraftSetupDlg)
IMPLEMENT_DYNAMIC(CMilSetupDlg, CAircraftSetupDlg)

CAircraftSetupDlg::CAircraftSetupDlg(CStudyDoc* study, int list, const Texts& texts)
    : CSysStudyListsDlg(study),
      m_list(list),
      m_titleId(texts.title),
      m_availableId(texts.available),
      m_selectedId(texts.selected) {}

CAcftSetupDlg::CAcftSetupDlg(CStudyDoc* study) : CAircraftSetupDlg(study, apx::app::kListCivil, {1504, 1506, 1508}) {}
CAcftSubSetupDlg::CAcftSubSetupDlg(CStudyDoc* study)
    : CAircraftSetupDlg(study, apx::app::kListSubstitutions, {1505, 1507, 1509}) {}
CHeloSetupDlg::CHeloSetupDlg(CStudyDoc* study) : CAircraftSetupDlg(study, apx::app::kListHelicopters, {1517, 1518, 1519}) {}
CMilSetupDlg::CMilSetupDlg(CStudyDoc* study) : CAircraftSetupDlg(study, apx::app::kListMilitary, {1520, 1521, 1522}) {}

CStudyDoc& CAircraftSetupDlg::Study() const { return *static_cast<CStudyDoc*>(GetDocument()); }

BOOL CAircraftSetupDlg::OnInitDialog() {
    CSysStudyListsDlg::OnInitDialog();
    for (CListBox* box : {&AvailableList(), &SelectedList()}) {
        box->SetTabStops(2, kTabStops);
        box->SetHorizontalExtent(kHorizontalExtent);
    }
    const int available = Study().FillAvailableAircraftList(&AvailableList(), m_list);
    DescribeEntries(AvailableList(), apx::app::FindSystemAircraftDoc(m_list));
    if (AvailableList().GetCount() == available) {
        const int used = Study().FillStudyAircraftList(&SelectedList(), m_list);
        DescribeEntries(SelectedList(), Study().FindStudyAircraftDoc(m_list));
        if (SelectedList().GetCount() == used) return TRUE;
    }
    InitTextsAndFocus();
    return FALSE;
}

void CAircraftSetupDlg::DescribeEntries(CListBox& box, const CStaticDoc* doc) const {
    std::vector<CString> ids(static_cast<size_t>(box.GetCount()));
    for (size_t row = 0; row < ids.size(); ++row) box.GetText(static_cast<int>(row), ids[row]);
    box.ResetContent();
    for (const CString& id : ids) box.AddString(apx::app::AircraftEntryText(doc, id, m_list));
}
