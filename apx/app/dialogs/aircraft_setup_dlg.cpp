/*
 * Builds the four aircraft Setup dialogs on one base that differs only by list type and three
 * string ids for title and labels. At init the base lays out both boxes in tab-stop columns. It
 * fills the left box with the standard aircraft through the study document, then fills the right
 * box with the study's own. It then rewrites every row with its description, taken from the system
 * or study document of that list. The right box is filled only when the left one holds as many
 * rows as its fill reported.
 */
#include "apx/app/dialogs/aircraft_setup_dlg.h"

#include <vector>

#include "apx/app/study/study_doc.h"
#include "apx/app/study/study_services.h"
#include "apx/app/study/study_settings.h"
#include "apx/res/ids.h"
#include "platform/qt/listbox.h"

namespace {

// Dialog units: identifier, description, end of description.
constexpr int kTabStops[] = {68, 160};
// Width in pixels the boxes can scroll across, so descriptions longer than the box can still be
// read.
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

// Each subclass only passes its list constant and its title, left-label and right-label string
// ids.
CAcftSetupDlg::CAcftSetupDlg(CStudyDoc* study) : CAircraftSetupDlg(study, apx::app::kListCivil, {IDS_CIVIL_AIRPLANE_SETUP, IDS_APX_STANDARD_CIVIL_AIRPLANES, IDS_STUDY_CIVIL_AIRPLANES}) {}
CAcftSubSetupDlg::CAcftSubSetupDlg(CStudyDoc* study)
    : CAircraftSetupDlg(study, apx::app::kListSubstitutions, {IDS_CIVIL_AIRPLANE_SUBSTITUTION_SETUP, IDS_APX_STANDARD_CIVIL_SUBSTITUTIONS, IDS_STUDY_CIVIL_SUBSTITUTIONS}) {}
CHeloSetupDlg::CHeloSetupDlg(CStudyDoc* study) : CAircraftSetupDlg(study, apx::app::kListHelicopters, {IDS_HELICOPTER_SETUP, IDS_APX_STANDARD_HELICOPTERS, IDS_STUDY_HELICOPTERS}) {}
CMilSetupDlg::CMilSetupDlg(CStudyDoc* study) : CAircraftSetupDlg(study, apx::app::kListMilitary, {IDS_MILITARY_AIRPLANE_SETUP, IDS_APX_STANDARD_MILITARY_AIRPLANES, IDS_STUDY_MILITARY_AIRPLANES}) {}

CStudyDoc& CAircraftSetupDlg::Study() const { return *static_cast<CStudyDoc*>(GetDocument()); }

BOOL CAircraftSetupDlg::OnInitDialog() {
    CSysStudyListsDlg::OnInitDialog();
    // Tab stops are set before filling so each row splits into identifier and description columns.
    for (CListBox* box : {&AvailableList(), &SelectedList()}) {
        box->SetTabStops(2, kTabStops);
        box->SetHorizontalExtent(kHorizontalExtent);
    }
    const int available = Study().FillAvailableAircraftList(&AvailableList(), m_list);
    DescribeEntries(AvailableList(), apx::app::FindSystemAircraftDoc(m_list));
    // When both counts match it returns TRUE at once. A mismatch at either step ends in
    // InitTextsAndFocus and FALSE.
    if (AvailableList().GetCount() == available) {
        const int used = Study().FillStudyAircraftList(&SelectedList(), m_list);
        DescribeEntries(SelectedList(), Study().FindStudyAircraftDoc(m_list));
        if (SelectedList().GetCount() == used) return TRUE;
    }
    InitTextsAndFocus();
    return FALSE;
}

void CAircraftSetupDlg::DescribeEntries(CListBox& box, const CStaticDoc* doc) const {
    // All row texts are read before ResetContent clears them. Each row's text as filled is the
    // identifier passed to AircraftEntryText.
    std::vector<CString> ids(static_cast<size_t>(box.GetCount()));
    for (size_t row = 0; row < ids.size(); ++row) box.GetText(static_cast<int>(row), ids[row]);
    box.ResetContent();
    for (const CString& id : ids) box.AddString(apx::app::AircraftEntryText(doc, id, m_list));
}
