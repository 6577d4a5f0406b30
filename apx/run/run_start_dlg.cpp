/*
 * Runs the Run Start dialog, in which the user moves scenarios of the Scenarios document from the
 * left list to the right list, picks standalone, multithreaded or distributed running, and
 * confirms with OK. Switching mode calls RefillForRunMode, which takes scenarios that cannot run
 * in parts out of both lists and names them in a note. OK stores the mode in the main frame's run
 * state, then for each chosen scenario checks its folder and table of cases and records which
 * cases changed since the last run. It then shows one message naming every scenario left out.
 * RunStartCommand starts the run only when the selection returns nonzero.
 */
#include "apx/run/run_start_dlg.h"

#include <filesystem>

#include "apx/app/frame/main_frame.h"
#include "apx/app/frame/message_dlg.h"
#include "apx/app/study_app.h"
#include "apx/cases/case_fields.h"
#include "apx/cases/scenario_doc.h"
#include "apx/cases/scenario_records.h"
#include "apx/core/text/general_helpers.h"
#include "apx/res/ids.h"
#include "apx/run/run_input_checks.h"
#include "platform/base/folder_share.h"
#include "platform/base/message_sink.h"
#include "platform/qt/listbox.h"
#include "platform/qt/socket.h"
#include "platform/qt/winapp.h"

namespace fs = std::filesystem;

namespace apx::run {

namespace {

constexpr const char* kServersSection = "APXServers";

// Null when the main window is not a CMainFrame; App likewise gives null for another application
// type.
CMainFrame* Frame() { return dynamic_cast<CMainFrame*>(AfxGetMainWnd()); }
CStudyApp* App() { return dynamic_cast<CStudyApp*>(AfxGetApp()); }

// Zero when there is no application or profile manager, which CheckRunServers treats as having no
// servers.
int ProfileServerCount() {
    int count = 0;
    if (App() != nullptr && App()->GetProfileMgr() != nullptr)
        App()->GetProfileMgr()->GetAppKeyInt(kServersSection, "NumberOfServers", count);
    return count;
}

// A server as the user knows it: its host name up to the first '.', or the profile text.
std::string ServerName(const CString& host) {
    // Example: a reverse lookup giving "calc3.lab" yields "calc3"; a name that starts with '.' is
    // kept whole, and a failed lookup gives the profile text.
    std::string name = ReverseLookup(host).str();
    if (name.empty()) return host.str();
    const size_t dot = name.find('.');
    if (dot != std::string::npos && dot != 0) name.erase(dot);
    return name;
}

}  // namespace

BEGIN_MESSAGE_MAP(CRunStartDlg, CSysStudyListsDlg)
ON_BN_CLICKED(IDC_MULTITHREADED, OnMultithreaded)
ON_BN_CLICKED(IDC_RUN_STANDALONE, OnStandalone)
ON_BN_CLICKED(IDC_RUN_DISTRIBUTED, OnDistributed)
END_MESSAGE_MAP()

CRunStartDlg::CRunStartDlg(CScenarioDoc* scenarios, UINT templateId)
    : CSysStudyListsDlg(scenarios, templateId) {}

CScenarioDoc* CRunStartDlg::Scenarios() const { return dynamic_cast<CScenarioDoc*>(GetDocument()); }

void CRunStartDlg::GetTitleText(core::CStringEx& text) { text.LoadString(IDS_RUN_START); }
void CRunStartDlg::GetAvailableLabel(core::CStringEx& text) { text.LoadString(IDS_SCENARIO_LIST); }
void CRunStartDlg::GetSelectedLabel(core::CStringEx& text) { text.LoadString(IDS_SCENARIOS_RUN); }

// Standalone is the default mode, multithreading is offered only with more than one processor, and
// distributed stays disabled unless CheckRunServers finds a connected server.
BOOL CRunStartDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CheckDlgButton(IDC_RUN_STANDALONE, BST_CHECKED);
    GetDlgItem(IDC_MULTITHREADED)->EnableWindow(ProcessorCount() > 1);
    m_bServersAvailable = CheckRunServers();
    CheckDlgButton(IDC_RUN_DISTRIBUTED, BST_UNCHECKED);
    if (!m_bServersAvailable) GetDlgItem(IDC_RUN_DISTRIBUTED)->EnableWindow(FALSE);
    if (Scenarios() != nullptr) {
        std::vector<CString> keys;
        Scenarios()->GetKeyList(keys, 1);
        for (const CString& key : keys) AvailableList().AddString(key);
    }
    CRect note;
    // The note's height from the template is kept before any text is set, so FitTextHeight can
    // shrink the note back to it later.
    GetDlgItem(IDC_RUN_MODE_NOTE)->GetWindowRect(&note);
    m_noteHeight = note.Height();
    InitTextsAndFocus();
    // FALSE tells the dialog framework that InitTextsAndFocus has already placed the focus.
    return FALSE;
}

// Connects the servers only when the frame reports them unconnected, then copies each server's
// connected flag into available. Example: with 3 servers in the profile and 2 connected, the user
// is told which one is missing and 1 is still returned.
int CRunStartDlg::CheckRunServers() {
    const int count = ProfileServerCount();
    CMainFrame* frame = Frame();
    if (count <= 0 || frame == nullptr) return 0;
    if (!frame->RunState().serversConnected) frame->ConnectRunServers();
    int connected = 0;
    std::string missing;
    for (auto& entry : frame->Servers().servers) {
        entry->available = entry->connected;
        if (entry->connected) {
            ++connected;
            continue;
        }
        if (!missing.empty()) missing += ", ";
        missing += ServerName(entry->host);
    }
    if (connected == 0) {
        AfxMessageBox("None of the selected servers are connected.", MB_OK);
        return 0;
    }
    if (connected != count)
        AfxMessageBox(("The following servers are not connected: " + missing + ".  ").c_str(),
                      MB_OK);
    return 1;
}

const char* CRunStartDlg::ParallelRunExclusion(const CString& key) const {
    const cases::CScenario* scenario = FindScenario(*Scenarios(), key);
    if (scenario == nullptr) return nullptr;
    // Ambient Screening scenarios are always excluded; a recursive scenario is excluded only when
    // it has exactly one case. An unknown key counts as not excluded.
    if (scenario->runType == kAmbientScreening) return "Ambient Screening";
    if (scenario->recursive == 1 && Scenarios()->GetScenarioCases(key).size() == 1)
        return "one case on a recursive grid";
    return nullptr;
}

bool CRunStartDlg::IsListed(const CString& key) const {
    return AvailableList().FindString(-1, key) != LB_ERR ||
           SelectedList().FindString(-1, key) != LB_ERR;
}

// Called with null this excludes nothing, so every key missing from both lists returns to the left
// list. That restores what an earlier excluding mode removed.
void CRunStartDlg::RefillForRunMode(const char* excludingMode) {
    if (Scenarios() == nullptr) return;
    std::vector<CString> keys;
    Scenarios()->GetKeyList(keys, 1);
    std::string left;
    for (const CString& key : keys) {
        const char* exclusion = excludingMode != nullptr ? ParallelRunExclusion(key) : nullptr;
        if (exclusion != nullptr) {
            for (CListBox* list : {&AvailableList(), &SelectedList()}) {
                const int row = list->FindString(-1, key);
                if (row != LB_ERR) list->DeleteString(static_cast<UINT>(row));
            }
            // Example: excluded keys S1 and S2 build "S1 (Ambient Screening), S2 (one case on a
            // recursive grid)", and the note becomes the mode's words followed by that and a
            // period.
            left += (left.empty() ? "" : ", ") + Trimmed(key) + " (" + exclusion + ")";
        } else if (!IsListed(key)) {
            AvailableList().AddString(key);
        }
    }
    // The lists say nothing of what went: the note names it and why.
    SetDlgItemText(IDC_RUN_MODE_NOTE,
                   left.empty() ? "" : (std::string(excludingMode) + left + ".").c_str());
    // However many it names, the note shows whole: the buttons below make room.
    FitTextHeight(*this, *GetDlgItem(IDC_RUN_MODE_NOTE), m_noteHeight);
}

void CRunStartDlg::OnMultithreaded() {
    // Checking excludes the scenarios that cannot run in parts; unchecking restores them.
    RefillForRunMode(
        IsDlgButtonChecked(IDC_MULTITHREADED) == BST_CHECKED
            ? "Multithreaded leaves out the scenarios that cannot be computed in parts: "
            : nullptr);
}

void CRunStartDlg::OnStandalone() {
    GetDlgItem(IDC_MULTITHREADED)->ShowWindow(SW_SHOW);
    // When multithreaded is still checked its exclusions stay. Otherwise, for example after
    // OnDistributed has unchecked it, the full list comes back.
    if (IsDlgButtonChecked(IDC_MULTITHREADED) != BST_CHECKED) RefillForRunMode(nullptr);
    GetDlgItem(IDC_MULTITHREADED)->EnableWindow(ProcessorCount() > 1);
}

void CRunStartDlg::OnDistributed() {
    CWnd* multithreaded = GetDlgItem(IDC_MULTITHREADED);
    // Multithreading applies only to standalone runs, so it is hidden, disabled and unchecked
    // here, and OnStandalone shows it again.
    multithreaded->ShowWindow(SW_HIDE);
    multithreaded->EnableWindow(FALSE);
    CheckDlgButton(IDC_MULTITHREADED, BST_UNCHECKED);
    RefillForRunMode(
        "Distributed leaves out the scenarios that cannot be computed on run servers: ");
}

bool CRunStartDlg::ShareStudyFolder() {
    // With no application the path is empty.
    const std::string folder = App() != nullptr ? App()->GetStudyPath() : std::string();
    return ShareStudyDirectory(folder.c_str()) != FALSE;
}

bool CRunStartDlg::LeaveOut(const std::string& id, const std::string& detail,
                            const std::string& reason) {
    m_leftOut.push_back({id, reason});
    m_leftOutDetails.push_back("Scenario \"" + id + "\" is left out of the run: " + detail + ".");
    // Returning false lets callers write `return LeaveOut(...)` for a scenario that will not run.
    return false;
}

CStaticDoc* CRunStartDlg::ScenarioParams(const std::string& id) {
    // Nothing of a scenario is read through a link in its folder's place, to a folder or to
    // nothing (a share not mounted), and the run computes nothing through one.
    const auto entry = cases::StudyChildEntry(id.c_str());
    // The checks run in order: a link in the folder's place, then a missing folder, then a table
    // that fails to open. Each gives its own detail text.
    if (entry && cases::IsLink(*entry)) {
        LeaveOut(id, cases::LinkedFolderText(*entry), "its folder is a link");
        return nullptr;
    }
    if (entry && !cases::IsRecordFolderThere(*entry)) {
        LeaveOut(id, "its folder '" + entry->string() + "' is not in the study",
                 "its folder is not in the study");
        return nullptr;
    }
    // A table that does not open is named by the open itself.
    CStaticDoc* params = cases::FindOrOpenStudyTable(IDR_SCENARIO_PARAMS, id.c_str());
    if (params == nullptr)
        LeaveOut(id, "its table of cases (scen_par.dbf) could not be read",
                 "its table of cases could not be read");
    return params;
}

void CRunStartDlg::ShowLeftOut() const {
    if (m_leftOutDetails.empty()) return;
    std::string text;
    for (const std::string& line : m_leftOutDetails) text += (text.empty() ? "" : "\n") + line;
    if (m_selected.empty()) text += "\nNo scenario is left to run.";
    platform::showMessage(text, "Run Start", MB_ICONEXCLAMATION);
}

bool CRunStartDlg::ChooseCasesToRun(const CString& scenario) {
    // The padded key is used for the lookup in the Scenarios table; the trimmed id is used for
    // messages, folder lookups and the run state.
    const CString key = PaddedId(scenario);
    const auto* record = FindScenario(*Scenarios(), key);
    const std::string id = Trimmed(scenario);
    if (record == nullptr)
        return LeaveOut(id, "it is no longer in the Scenarios table",
                        "no longer in the Scenarios table");
    CStaticDoc* params = ScenarioParams(id);
    if (params == nullptr) return false;
    cases::CTScenario text(0, false);
    text.SetFromRecord(record);
    const std::string lastRun = Trimmed(text.texts[cases::kScenLastRun]);
    std::vector<CString> caseKeys;
    params->GetKeyList(caseKeys, 1);
    // A table that is not there opens empty: the run would compute nothing of the scenario.
    if (caseKeys.empty())
        return LeaveOut(id, "its table of cases (scen_par.dbf) lists no case", "it has no case");

    MainFrameRunState& state = Frame()->RunState();
    auto* entry = dynamic_cast<ScenarioCases*>(state.casesToRun.FindText(id.c_str()));
    int changed = 0;
    for (const CString& caseKey : caseKeys) {
        const CString caseId = Trimmed(caseKey).c_str();
        // A case counts as changed when the scenario was never run (its last-run text is empty),
        // when the study changed since that run, or when the case itself did.
        const bool caseChanged = lastRun.empty() || CheckStudyChangedSinceRun(id.c_str()) ||
                                 CheckCaseChangedSinceRun(FALSE, id.c_str(), caseId);
        if (!caseChanged) continue;
        ++changed;
        // The scenario's entry in casesToRun is created only when its first changed case is found,
        // so a scenario with no changed case adds no entry.
        if (entry == nullptr) {
            entry = new ScenarioCases(id.c_str());
            state.casesToRun.Add(entry);
        }
        entry->cases.Add(new core::SortedKeyItem(caseId));
    }
    if (changed > 0) {
        // Example: 2 of 4 cases changed leaves an entry listing those 2; 4 of 4 removes the entry,
        // so no per-case list is kept for the scenario.
        if (changed == static_cast<int>(caseKeys.size()) && entry != nullptr)
            state.casesToRun.Remove(entry);
        return true;
    }
    const std::string question = "The case data belonging to the scenario \"" + id +
                                 "\" has not changed since the scenario was last run.\nWould you "
                                 "like to run the scenario anyway?";
    // No case changed: the scenario runs only if the user answers Yes.
    return platform::showMessage(question, "Warning", MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void CRunStartDlg::OnOK() {
    // The mode is stored in the frame's run state before anything else, so it is recorded even
    // when sharing the study folder fails.
    MainFrameRunState* state = Frame() != nullptr ? &Frame()->RunState() : nullptr;
    const BOOL standalone = IsDlgButtonChecked(IDC_RUN_STANDALONE) == BST_CHECKED;
    if (state != nullptr) {
        state->standalone = standalone;
        state->multithreaded = IsDlgButtonChecked(IDC_MULTITHREADED) == BST_CHECKED;
    }
    // Run servers need the shared study folder; if sharing fails the dialog closes as cancelled
    // and no scenario is chosen.
    if (!standalone && !ShareStudyFolder()) {
        EndDialog(IDCANCEL);
        return;
    }
    // The results are cleared first so that a second OK does not add to an earlier one.
    m_selected.clear();
    m_leftOut.clear();
    m_leftOutDetails.clear();
    for (int row = 0; row < SelectedList().GetCount(); ++row) {
        CString entry;
        SelectedList().GetText(row, entry);
        // Rows for which StripListMark returns 0 are skipped, as is every row when there is no
        // document or run state.
        if (StripListMark(entry) == 0 || Scenarios() == nullptr || state == nullptr) continue;
        if (ChooseCasesToRun(entry)) m_selected.push_back(Trimmed(entry).c_str());
    }
    // A chosen scenario is never left out without a word.
    ShowLeftOut();
    for (int row = 0; row < AvailableList().GetCount(); ++row) {
        CString entry;
        AvailableList().GetText(row, entry);
        // Rows left in the available list with a nonzero mark are collected in m_removed.
        if (StripListMark(entry) != 0) m_removed.push_back(entry);
    }
    EndDialog(IDOK);
}

// ---- Run > Run Start

void RunManager::RunStartCommand() {
    CRunStartDlg dialog(ScenarioDocument(), IDD_RUN_START);
    // DoRunStart runs only when SelectScenariosToRun returns nonzero.
    if (SelectScenariosToRun(dialog) != 0) DoRunStart();
}

}  // namespace apx::run
