// The application's Setup commands on the open study; without one they do nothing.
#include "apx/app/dialogs/group_dlg.h"
#include "apx/app/study/study_doc.h"
#include "apx/app/study_app.h"
#include "apx/res/ids.h"

// After the study's setup, SetStudyMap redraws the study map on the open study's origin, so an
// origin changed in setup shows at once.
void CStudyApp::OnSetupStudy() {
    if (m_pOpenStudy == nullptr) return;
    m_pOpenStudy->SetupStudy(FALSE);
    SetStudyMap();
}

// Each of the four list commands hands its list's setup to the open study.
void CStudyApp::OnSetupCivilAirplanes() {
    if (m_pOpenStudy != nullptr) m_pOpenStudy->SetupCivilAircraft();
}

void CStudyApp::OnSetupSubstitutions() {
    if (m_pOpenStudy != nullptr) m_pOpenStudy->SetupSubstitutions();
}

void CStudyApp::OnSetupHelicopters() {
    if (m_pOpenStudy != nullptr) m_pOpenStudy->SetupHelicopters();
}

void CStudyApp::OnSetupMilitaryAirplanes() {
    if (m_pOpenStudy != nullptr) m_pOpenStudy->SetupMilitaryAircraft();
}

// The group dialog runs modally on the open study, and its return value is not used.
void CStudyApp::OnSetupGroupAssignment() {
    if (m_pOpenStudy == nullptr) return;
    CGroupDlg dlg(m_pOpenStudy, IDD_GROUP_ASSIGNMENT);
    dlg.DoModal();
}
