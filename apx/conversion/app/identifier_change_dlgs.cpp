/*
 * Asks the user for a replacement identifier when one collides with identifiers already in use.
 * CIdChangeDlg holds the width, the text for an empty box and the list of taken identifiers, and
 * each subclass fills that list from its own sources in its constructor. DialogIdentifierRequests
 * builds the matching dialog for each question and runs it through AnswerOf. The caller gets the
 * accepted upper-cased text after OK and nothing after Cancel. Only the aircraft question passes a
 * proposal, and only its dialog shows it on opening.
 */
#include "apx/conversion/app/identifier_change_dlgs.h"

#include "apx/conversion/conversion_text.h"
#include "apx/conversion/profile_lists.h"
#include "apx/conversion/study_conversion_maps.h"
#include "apx/core/text/general_helpers.h"
#include "apx/res/ids.h"
#include "platform/qt/controls.h"

using apx::core::SortedKeyArray;

namespace {

// Aircraft, noise and group identifiers take at most 12 characters and profile identifiers 8. The
// box is limited to the width, and OK also cuts the typed text to it.
constexpr int kIdentifierWidth = 12;
constexpr int kProfileIdWidth = 8;

// Callers return right after this task-modal box, so a refused OK leaves the dialog open for
// another try.
void ShowRefusal(const char* text) {
    apx::core::ShowMessageBox(CString(text), "ERROR", nullptr,
                              MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
}

std::optional<std::string> AnswerOf(CIdChangeDlg& dlg) {
    if (dlg.DoModal() != IDOK) return std::nullopt;
    return dlg.GetNewIdentifier();
}

}  // namespace

IMPLEMENT_DYNAMIC(CIdChangeDlg, CDialog)
IMPLEMENT_DYNAMIC(CAcftNameChangeDlg, CIdChangeDlg)
IMPLEMENT_DYNAMIC(CNoiseIdChangeDlg, CIdChangeDlg)
IMPLEMENT_DYNAMIC(CGroupIdChangeDlg, CIdChangeDlg)
IMPLEMENT_DYNAMIC(CProfileIdChangeDlg, CIdChangeDlg)

CIdChangeDlg::CIdChangeDlg(int width, const char* emptyText, bool startWithProposal, CWnd* parent)
    : CDialog(IDD_IDENTIFIER_CHANGE, parent),
      m_width(width),
      m_emptyText(emptyText),
      m_startWithProposal(startWithProposal) {}

// Takes the text key of each entry in list order; duplicates are kept.
void CIdChangeDlg::TakeKeys(const SortedKeyArray& list) {
    for (int i = 0; i < list.GetCount(); ++i) Take(list.GetAt(i)->TextKey());
}

BOOL CIdChangeDlg::OnInitDialog() {
    CenterWindow();
    GetDlgItemAs<CEdit>(IDC_NEW_IDENTIFIER).LimitText(m_width);
    // Only the aircraft dialog is built with startWithProposal true, so the other dialogs open
    // empty.
    SetDlgItemText(IDC_NEW_IDENTIFIER, m_startWithProposal ? m_proposal.c_str() : "");
    return CDialog::OnInitDialog();
}

void CIdChangeDlg::OnOK() {
    CString typed;
    GetDlgItemText(IDC_NEW_IDENTIFIER, typed);
    // With width 12, typed "abcdefghijklmn" is cut to "abcdefghijkl" and stored as "ABCDEFGHIJKL".
    // A box left empty gets the kind's own refusal text rather than the generic one.
    const std::string text = typed.str().substr(0, static_cast<size_t>(m_width));
    if (text.empty()) return ShowRefusal(m_emptyText);
    const std::string upper = apx::conversion::UpperCaseText(text);
    // Only the typed text is upper-cased; each taken identifier is compared exactly as stored.
    for (const std::string& taken : m_taken)
        if (taken == upper) return ShowRefusal("Please enter a valid identifier.");
    m_newIdentifier = upper;
    EndDialog(IDOK);
}

CAcftNameChangeDlg::CAcftNameChangeDlg(const SortedKeyArray& stdAircraft,
                                       const apx::conversion::StudyConversionMaps& newHeader,
                                       CWnd* parent)
    : CIdChangeDlg(kIdentifierWidth, "Enter new aircraft identifier, Please.", true, parent) {
    // Standard aircraft and the new header's civil, military, substitution and helicopter
    // identifiers are all refused.
    TakeKeys(stdAircraft);
    for (const SortedKeyArray* list : {&newHeader.CivilAircraftIds, &newHeader.MilitaryAircraftIds,
                                       &newHeader.SubstitutionIds, &newHeader.HelicopterIds})
        TakeKeys(*list);
}

CNoiseIdChangeDlg::CNoiseIdChangeDlg(const apx::conversion::StandardLists& standard,
                                     const SortedKeyArray& renamedNoiseIds, CWnd* parent)
    : CIdChangeDlg(kIdentifierWidth, "Enter new noise identifier, Please.", false, parent) {
    // Standard civil and military noise identifiers are refused, along with those already given
    // out by renames.
    TakeKeys(standard.StdCivilNoiseIds);
    TakeKeys(standard.StdMilNoiseIds);
    TakeKeys(renamedNoiseIds);
}

CGroupIdChangeDlg::CGroupIdChangeDlg(const SortedKeyArray& seen, CWnd* parent)
    : CIdChangeDlg(kIdentifierWidth, "Enter new group identifier, Please.", false, parent) {
    TakeKeys(seen);
}

CProfileIdChangeDlg::CProfileIdChangeDlg(const SortedKeyArray& first, const SortedKeyArray& second,
                                         CWnd* parent)
    : CIdChangeDlg(kProfileIdWidth, "Enter new profile identifier, Please.", false, parent) {
    // Refuses the profile slot of each entry in both lists, not the entry's key. The cast needs
    // ProfileListEntry entries.
    for (const SortedKeyArray* list : {&first, &second})
        for (int i = 0; i < list->GetCount(); ++i)
            Take(static_cast<const apx::conversion::ProfileListEntry*>(list->GetAt(i))
                     ->Slot(apx::conversion::ProfileListEntry::kProfile));
}

std::optional<std::string> DialogIdentifierRequests::AskAircraftId(
    const std::string& proposal, const SortedKeyArray& stdAircraft,
    const apx::conversion::StudyConversionMaps& newHeader) {
    CAcftNameChangeDlg dlg(stdAircraft, newHeader);
    // Set before DoModal, so OnInitDialog can put it in the box.
    dlg.m_proposal = proposal;
    return AnswerOf(dlg);
}

std::optional<std::string> DialogIdentifierRequests::AskNoiseId(
    const apx::conversion::StandardLists& standard, const SortedKeyArray& renamedNoiseIds) {
    CNoiseIdChangeDlg dlg(standard, renamedNoiseIds);
    return AnswerOf(dlg);
}

std::optional<std::string> DialogIdentifierRequests::AskGroupId(const SortedKeyArray& seen) {
    CGroupIdChangeDlg dlg(seen);
    return AnswerOf(dlg);
}

std::optional<std::string> DialogIdentifierRequests::AskProfileId(const SortedKeyArray& first,
                                                                  const SortedKeyArray& second) {
    CProfileIdChangeDlg dlg(first, second);
    return AnswerOf(dlg);
}
