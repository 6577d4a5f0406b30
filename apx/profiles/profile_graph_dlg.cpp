/*
 * Lets the user choose an aircraft, operation, profiles and graph types, runs the profile flight
 * for that choice, and opens a chart view for each chosen graph type. Each family's choice lives
 * in a static ProfileGraphSelection that outlasts the dialog: OnInitDialog restores the controls
 * from it and OnOK writes it back. ShowProfileGraphs is the entry point. It makes sure the
 * runway-end table is available, runs the modal dialog, and on IDOK with a successful run opens
 * the checked chart templates on the points document. The helicopter dialog fills no runway or
 * case combos; instead it takes the first runway end and the first case of the study.
 */
#include "apx/profiles/profile_graph_dlg.h"

#include <algorithm>

#include "apx/app/doc_lists.h"
#include "apx/app/frame/message_dlg.h"
#include "apx/app/study_app.h"
#include "apx/cases/case_fields.h"
#include "apx/core/values/code_list.h"
#include "apx/profiles/calc_profile_pt_record.h"
#include "apx/res/ids.h"
#include "platform/qt/combobox.h"
#include "platform/qt/listbox.h"
#include "platform/qt/winapp.h"

namespace apx::profiles {
namespace {

// Index into the operation list; the runway combo's last entry is a pseudo runway, and choosing it
// forces this operation.
constexpr int kPseudoRunwayOp = 3;  // OVF in "DATVF"
// A full profile key is aircraft, one character, profile, one character; FillProfiles skips
// shorter keys.
constexpr int kProfileKeyWidth = kCalcAcftWidth + 1 + kCalcProfileWidth + 1;
// Thrust, altitude, speed: the same index is used in ProfileGraphSelection::graphs and in both
// chart tables.
constexpr UINT kGraphBoxes[3] = {IDC_PGRAPH_THRUST, IDC_PGRAPH_ALTITUDE, IDC_PGRAPH_SPEED};
// The chart templates of each graph type: airplanes (thrust) and helicopters (mode).
constexpr unsigned kAirplaneCharts[3] = {IDR_PROFILE_THRUST2, IDR_PROFILE_ALTITUDE, IDR_PROFILE_SPEED};
// Only index 0 differs from the airplane charts.
constexpr unsigned kHeloCharts[3] = {IDR_HELICOPTER_PROFILE_OPERATIONAL_MODE, IDR_PROFILE_ALTITUDE, IDR_PROFILE_SPEED};

// Appends blanks up to width; longer text is returned unchanged.
CString Padded(CString text, int width) {
    while (text.GetLength() < width) text += " ";
    return text;
}

CString TrimmedRight(CString text) {
    text.TrimRight();
    return text;
}

// The same name serves both to find the open profile document and as ProfileDocClass.
const char* ProfileDocOf(GraphFamily family) {
    switch (family) {
    case GraphFamily::Civil: return "CProfDoc";
    case GraphFamily::Military: return "CMilProfDoc";
    case GraphFamily::Helicopter: return "CHProfDoc";
    }
    return "";
}

// The study's document of that class; opened through its template when it is not open.
CStaticDoc* StudyDoc(const char* docClass, unsigned templateId) {
    app::DocumentLists* lists = app::DocumentLists::Current();
    if (lists == nullptr) return nullptr;
    if (CDocument* open = lists->FindOpenDocument(docClass, app::kListStudy)) return dynamic_cast<CStaticDoc*>(open);
    return cases::FindOrOpenStudyTable(templateId);
}

// Any family other than military or helicopter gets the civil identifiers template.
CStaticDoc* ProfileDoc(GraphFamily family) {
    const unsigned tpl = family == GraphFamily::Military     ? IDR_MIL_PROFILE_TEMPLATE
                         : family == GraphFamily::Helicopter ? IDR_HELICOPTER_PROFILE_IDENTIFIERS
                                                             : IDR_CIVIL_PROFILE_IDENTIFIERS;
    return StudyDoc(ProfileDocOf(family), tpl);
}

// The first record key of a study table in key order; empty without one.
CString FirstKey(unsigned templateId) {
    CStaticDoc* doc = cases::FindOrOpenStudyTable(templateId);
    std::vector<CString> keys;
    if (doc == nullptr || doc->GetKeyList(keys, 1) == 0 || keys.empty()) return CString();
    return keys.front();
}

// The stored value is trimmed right before the search, so a padded stored key still finds its
// entry. An empty or unmatched value selects the first entry.
void SelectStored(CComboBox& combo, const CString& stored) {
    const int at = stored.IsEmpty() ? -1 : combo.FindString(-1, TrimmedRight(stored));
    combo.SetCurSel(at >= 0 ? at : 0);
}

void Inform(const char* text) { AfxMessageBox(text, MB_ICONINFORMATION); }

}  // namespace

// One selection per family, indexed by the enum's integer value, so the three families must map to
// 0, 1 and 2. Each lives for the whole process.
ProfileGraphSelection& GraphSelectionOf(GraphFamily family) {
    static ProfileGraphSelection selections[3];
    return selections[static_cast<int>(family)];
}

// Returns early when the runway-end table can be neither found nor opened; the military family
// also needs its profile document. A graph opens only when it is checked. With an invalid key,
// airplane families open nothing, while helicopters still open altitude and speed (graphs 1 and
// 2). Afterwards airplane families clear the stored aircraft, even on cancel, so the next dialog
// starts on the first aircraft.
void ShowProfileGraphs(CStaticDoc& points, GraphFamily family) {
    if (StudyDoc("CRwyEndDoc", IDR_RWY_END_TEMPLATE) == nullptr) return;
    if (family == GraphFamily::Military && ProfileDoc(family) == nullptr) return;
    std::unique_ptr<CProfGraphsSelectDlg> dialog;
    switch (family) {
    case GraphFamily::Civil: dialog = std::make_unique<CProfGraphsSelectDlg>(); break;
    case GraphFamily::Military: dialog = std::make_unique<CMilProfGraphsSelectDlg>(); break;
    case GraphFamily::Helicopter: dialog = std::make_unique<CHeloProfGraphsSelectDlg>(); break;
    }
    ProfileGraphSelection& selection = GraphSelectionOf(family);
    const bool ok = dialog->DoModal() == IDOK && dialog->RunSucceeded();
    if (ok) {
        const bool helo = family == GraphFamily::Helicopter;
        for (int graph = 0; graph < 3; ++graph) {
            if (!selection.graphs[graph]) continue;
            // Helicopter altitude and speed charts open without a complete key.
            if (!selection.key.IsValid() && (!helo || graph == 0)) continue;
            if (CDocTemplate* tpl = points.FindDocTemplate(helo ? kHeloCharts[graph] : kAirplaneCharts[graph]))
                points.OpenViewOfTemplate(tpl);
        }
    }
    if (family != GraphFamily::Helicopter) selection.key.aircraft.Empty();
}

}  // namespace apx::profiles

using namespace apx::profiles;
namespace cases = apx::cases;

// ---- CProfGraphsSelectDlg

IMPLEMENT_DYNAMIC(CProfGraphsSelectDlg, CDialog)
IMPLEMENT_DYNAMIC(CMilProfGraphsSelectDlg, CProfGraphsSelectDlg)
IMPLEMENT_DYNAMIC(CHeloProfGraphsSelectDlg, CProfGraphsSelectDlg)

BEGIN_MESSAGE_MAP(CProfGraphsSelectDlg, CDialog)
ON_CBN_SELCHANGE(IDC_PGRAPH_AIRCRAFT, OnAircraftOrOperation)
ON_CBN_SELCHANGE(IDC_PGRAPH_OPERATION, OnAircraftOrOperation)
ON_CBN_SELCHANGE(IDC_PGRAPH_RUNWAY, OnRunway)
ON_COMMAND_RANGE(IDC_PGRAPH_THRUST, IDC_PGRAPH_THRUST, OnGraphType)
ON_COMMAND_RANGE(IDC_PGRAPH_ALTITUDE, IDC_PGRAPH_SPEED, OnGraphType)
ON_BN_CLICKED(IDC_PGRAPH_OK, OnOkButton)
ON_BN_CLICKED(IDC_PGRAPH_CANCEL, OnCancelButton)
END_MESSAGE_MAP()

CProfGraphsSelectDlg::CProfGraphsSelectDlg(CWnd* parent)
    : CProfGraphsSelectDlg(GraphFamily::Civil, IDD_PROFILE_GRAPHS_SELECT, parent) {}

// The family selects the shared selection, the operation list and the profile document used by
// every handler.
CProfGraphsSelectDlg::CProfGraphsSelectDlg(GraphFamily family, UINT templateId, CWnd* parent)
    : CDialog(templateId, parent), m_family(family) {}

CMilProfGraphsSelectDlg::CMilProfGraphsSelectDlg(CWnd* parent)
    : CProfGraphsSelectDlg(GraphFamily::Military, IDD_PROFILE_GRAPHS_SELECT, parent) {}

CHeloProfGraphsSelectDlg::CHeloProfGraphsSelectDlg(CWnd* parent)
    : CProfGraphsSelectDlg(GraphFamily::Helicopter, IDD_HELO_PROFILE_GRAPHS_SELECT, parent) {}

// Shared with ShowProfileGraphs, so what OnOK stores is exactly what the chart loop reads.
ProfileGraphSelection& CProfGraphsSelectDlg::Selection() const { return apx::profiles::GraphSelectionOf(m_family); }

const apx::core::CodeList& CProfGraphsSelectDlg::Operations() const {
    return apx::core::StandardCodeList(m_family == GraphFamily::Helicopter
                                           ? apx::core::CodeListId::HeloOperationTypes
                                           : apx::core::CodeListId::OperationTypes);
}

const char* CProfGraphsSelectDlg::ProfileDocClass() const { return apx::profiles::ProfileDocOf(m_family); }

// const_cast because GetDlgItemAs is non-const; gives empty text when nothing is selected.
CString CProfGraphsSelectDlg::SelectedText(int id) const {
    const auto& combo = const_cast<CProfGraphsSelectDlg*>(this)->GetDlgItemAs<CComboBox>(id);
    CString text;
    if (combo.GetCurSel() >= 0) combo.GetLBText(combo.GetCurSel(), text);
    return text;
}

// The place controls and aircraft are filled first because FillProfiles reads their selections. An
// empty stored profile list means first use, so all listed profiles start selected.
BOOL CProfGraphsSelectDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterDialog(*this);
    InitPlaceControls();
    FillAircraft();
    FillProfiles(Selection().profiles.empty());
    for (int i = 0; i < 3; ++i) CheckDlgButton(apx::profiles::kGraphBoxes[i], Selection().graphs[i] ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

// The runway combo lists the runway-end keys, then appends the pseudo runway, named after the
// overflight operation and padded to the runway width. If the stored runway lands on it, the
// operation is fixed to overflight and disabled. Otherwise overflight is removed from the
// operations, and the stored operation is restored, or the first one chosen and written back.
void CProfGraphsSelectDlg::InitPlaceControls() {
    ProfileGraphSelection& selection = Selection();
    auto& runways = GetDlgItemAs<CComboBox>(IDC_PGRAPH_RUNWAY);
    std::vector<CString> keys;
    if (CStaticDoc* ends = cases::FindOrOpenStudyTable(IDR_RWY_END_TEMPLATE)) ends->GetKeyList(keys, 1);
    for (const CString& key : keys) runways.AddString(key);
    const CString pseudo = apx::profiles::Padded(Operations().GetTextAt(apx::profiles::kPseudoRunwayOp), apx::profiles::kCalcRunwayWidth);
    runways.InsertString(runways.GetCount(), pseudo);
    apx::profiles::SelectStored(runways, selection.key.runway);

    auto& operations = GetDlgItemAs<CComboBox>(IDC_PGRAPH_OPERATION);
    for (int i = 0; i < Operations().GetCount(); ++i) operations.AddString(Operations().GetTextAt(i));
    if (runways.GetCurSel() == runways.GetCount() - 1) {
        operations.SetCurSel(apx::profiles::kPseudoRunwayOp);
        operations.EnableWindow(FALSE);
    } else {
        // Entries after index 3 shift down by one, so the stored operation is found by its text
        // rather than its list index.
        operations.DeleteString(apx::profiles::kPseudoRunwayOp);
        const int op = Operations().IndexOfCode(selection.key.opCode);
        const int at = op >= 0 ? operations.FindStringExact(-1, Operations().GetTextAt(op)) : -1;
        operations.SetCurSel(at >= 0 ? at : 0);
        if (at < 0) selection.key.opCode = Operations().CodeAt(0);
    }

    auto& cases = GetDlgItemAs<CComboBox>(IDC_PGRAPH_CASE);
    keys.clear();
    if (CStaticDoc* table = cases::FindOrOpenStudyTable(IDR_CASE_TEMPLATE)) table->GetKeyList(keys, 1);
    for (const CString& key : keys) cases.AddString(key);
    apx::profiles::SelectStored(cases, selection.key.caseName);
}

// Helicopters have no runway or case combos to fill, and overflight (index 3) is removed. A stored
// operation that is unknown or overflight falls back to the first one, which is also written back
// to the selection.
void CHeloProfGraphsSelectDlg::InitPlaceControls() {
    ProfileGraphSelection& selection = Selection();
    auto& operations = GetDlgItemAs<CComboBox>(IDC_PGRAPH_OPERATION);
    for (int i = 0; i < Operations().GetCount(); ++i) operations.AddString(Operations().GetTextAt(i));
    operations.DeleteString(3);  // helicopters chart no overflight
    const int op = Operations().IndexOfCode(selection.key.opCode);
    const int at = op >= 0 && op != 3 ? op : -1;
    operations.SetCurSel(at >= 0 ? at : 0);
    if (at < 0) selection.key.opCode = Operations().CodeAt(0);
}

// Aircraft ids are the first kCalcAcftWidth characters of each profile key, with duplicates
// dropped and first-seen order kept. Several profiles of one aircraft give one entry.
void CProfGraphsSelectDlg::FillAircraft() {
    auto& aircraft = GetDlgItemAs<CComboBox>(IDC_PGRAPH_AIRCRAFT);
    std::vector<CString> ids;
    if (CStaticDoc* profiles = apx::profiles::ProfileDoc(m_family)) {
        std::vector<CString> keys;
        profiles->GetKeyList(keys, 1);
        for (const CString& key : keys) {
            const CString id = key.Left(apx::profiles::kCalcAcftWidth);
            if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
        }
    }
    for (const CString& id : ids) aircraft.AddString(id);
    apx::profiles::SelectStored(aircraft, Selection().key.aircraft);
}

// The operation code is found by comparing trimmed texts; no match leaves 0, and the list stays
// empty. Keys are matched case-insensitively against the padded aircraft plus the code. Each match
// contributes the kCalcProfileWidth + 1 characters after that prefix. Rows are then selected all
// at once or only where they match a stored profile.
void CProfGraphsSelectDlg::FillProfiles(bool selectAll) {
    auto& list = GetDlgItemAs<CListBox>(IDC_PGRAPH_PROFILES);
    list.ResetContent();
    const CString aircraft = SelectedText(IDC_PGRAPH_AIRCRAFT);
    const CString opText = TrimmedRight(SelectedText(IDC_PGRAPH_OPERATION));
    char op = 0;
    for (int i = 0; i < Operations().GetCount(); ++i)
        if (TrimmedRight(Operations().GetTextAt(i)) == opText) op = Operations().CodeAt(i);
    CStaticDoc* profiles = apx::profiles::ProfileDoc(m_family);
    if (aircraft.IsEmpty() || op == 0 || profiles == nullptr) return;
    const CString prefix = apx::profiles::Padded(aircraft, apx::profiles::kCalcAcftWidth) + CString(op, 1);
    std::vector<CString> keys;
    profiles->GetKeyList(keys, 1);
    for (const CString& key : keys)
        if (key.GetLength() >= apx::profiles::kProfileKeyWidth && key.Left(prefix.GetLength()).CompareNoCase(prefix) == 0)
            list.AddString(key.Mid(prefix.GetLength(), apx::profiles::kCalcProfileWidth + 1));
    for (int row = 0; row < list.GetCount(); ++row) {
        CString text;
        list.GetText(row, text);
        const auto& stored = Selection().profiles;
        if (selectAll || std::find(stored.begin(), stored.end(), text) != stored.end()) list.SetSel(row, TRUE);
    }
}

// A new aircraft or operation reselects every listed profile.
void CProfGraphsSelectDlg::OnAircraftOrOperation() { FillProfiles(true); }

// Only crossings matter. Leaving the pseudo runway while overflight is shown removes it and
// re-enables the operations. Choosing the pseudo runway otherwise inserts overflight back at index
// 3 and locks it. Any other change leaves the operations alone.
void CProfGraphsSelectDlg::OnRunway() {
    auto& runways = GetDlgItemAs<CComboBox>(IDC_PGRAPH_RUNWAY);
    auto& operations = GetDlgItemAs<CComboBox>(IDC_PGRAPH_OPERATION);
    const bool pseudo = runways.GetCurSel() == runways.GetCount() - 1;
    const CString ovf = Operations().GetTextAt(apx::profiles::kPseudoRunwayOp);
    const bool showsOvf = TrimmedRight(SelectedText(IDC_PGRAPH_OPERATION)) == TrimmedRight(ovf);
    if (!pseudo && showsOvf) {
        operations.DeleteString(static_cast<UINT>(operations.GetCurSel()));
        operations.SetCurSel(0);
        operations.EnableWindow(TRUE);
        FillProfiles(true);
    } else if (pseudo && !showsOvf) {
        operations.InsertString(apx::profiles::kPseudoRunwayOp, apx::profiles::Padded(ovf, apx::profiles::kCalcRunwayWidth));
        operations.SetCurSel(apx::profiles::kPseudoRunwayOp);
        operations.EnableWindow(FALSE);
        FillProfiles(true);
    }
}

// Unknown ids are ignored. The toggle writes straight into the shared selection, and clicking the
// only checked box leaves it checked.
void CProfGraphsSelectDlg::OnGraphType(UINT id) {
    int graph = 0;
    while (graph < 3 && apx::profiles::kGraphBoxes[graph] != id) ++graph;
    if (graph == 3) return;
    bool* graphs = Selection().graphs;
    // At least one graph type stays chosen.
    if (!graphs[graph])
        graphs[graph] = true;
    else if (graphs[(graph + 1) % 3] || graphs[(graph + 2) % 3])
        graphs[graph] = false;
    CheckDlgButton(id, graphs[graph] ? BST_CHECKED : BST_UNCHECKED);
}

// Both combos must have a selection for the key to be chosen.
BOOL CProfGraphsSelectDlg::ReadCaseAndRunway(apx::profiles::ProfileGraphKey& key) {
    key.runway = SelectedText(IDC_PGRAPH_RUNWAY);
    key.caseName = SelectedText(IDC_PGRAPH_CASE);
    return !key.runway.IsEmpty() && !key.caseName.IsEmpty();
}

// Uses the first key of each table and tells the user which table is empty.
BOOL CHeloProfGraphsSelectDlg::ReadCaseAndRunway(apx::profiles::ProfileGraphKey& key) {
    key.runway = apx::profiles::FirstKey(IDR_RWY_END_TEMPLATE);
    if (key.runway.IsEmpty()) {
        apx::profiles::Inform("Please create a helipad to continue.");
        return FALSE;
    }
    key.caseName = apx::profiles::FirstKey(IDR_CASE_TEMPLATE);
    if (key.caseName.IsEmpty()) {
        apx::profiles::Inform("Please create a case to continue.");
        return FALSE;
    }
    return TRUE;
}

// ReadCaseAndRunway runs only when an aircraft and an operation are chosen, because && stops
// early. Profiles and graphs are stored before the check; a failure then resets the whole
// selection and keeps the dialog open. On success, the study is saved before the run, and the
// dialog closes with IDOK whatever the run's outcome.
void CProfGraphsSelectDlg::OnOK() {
    using namespace apx::profiles;
    ProfileGraphSelection& selection = Selection();
    ProfileGraphKey key;
    key.aircraft = SelectedText(IDC_PGRAPH_AIRCRAFT);
    const CString opText = TrimmedRight(SelectedText(IDC_PGRAPH_OPERATION));
    for (int i = 0; i < Operations().GetCount(); ++i)
        if (TrimmedRight(Operations().GetTextAt(i)) == opText) key.opCode = Operations().CodeAt(i);
    const bool chosen = !key.aircraft.IsEmpty() && key.opCode != 0 && ReadCaseAndRunway(key);
    selection.profiles.clear();
    const auto& list = GetDlgItemAs<CListBox>(IDC_PGRAPH_PROFILES);
    // A negative selection count gives no rows.
    std::vector<int> rows(static_cast<std::size_t>(std::max(0, list.GetSelCount())));
    if (!rows.empty()) list.GetSelItems(static_cast<int>(rows.size()), rows.data());
    for (int row : rows) {
        CString text;
        list.GetText(row, text);
        if (!text.IsEmpty()) selection.profiles.push_back(text);
    }
    for (int i = 0; i < 3; ++i) selection.graphs[i] = IsDlgButtonChecked(kGraphBoxes[i]) == BST_CHECKED;
    if (!chosen) {
        selection = ProfileGraphSelection{};
        Inform("Please select a profile from the list.");
        return;
    }
    key.aircraft.TrimRight();
    key.caseName.TrimRight();
    key.runway.TrimRight();
    if (auto* app = dynamic_cast<CStudyApp*>(AfxGetApp())) app->SaveStudy(nullptr);
    std::string message;
    m_runSucceeded = IsFlightSuccess(RunProfileFlight(key, message));
    // A failed run leaves the table of an earlier one: no chart shows it as current.
    if (!m_runSucceeded) Inform(message.c_str());
    // The stored key is padded back to the calculation widths, and SelectStored trims it again
    // when the dialog next opens.
    key.aircraft = Padded(key.aircraft, kCalcAcftWidth);
    key.runway = Padded(key.runway, kCalcRunwayWidth);
    key.caseName = Padded(key.caseName, kCalcCaseWidth);
    selection.key = key;
    EndDialog(IDOK);
}
