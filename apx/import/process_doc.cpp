/*
 * Runs a logged conversion. Execute points the log path at the sheet's input directory, empties
 * the log, runs the main process and then, when the sheet asks for it, the import built from the
 * main process's file items. Processes report through OnProcessStatus and OnProcessLine. Both keep
 * only senders whose name matches the main or import process, and they forward to every
 * CProcEditView, while lines also go into the text when m_bKeepText is set. When the run ends, the
 * final state goes to the frame title and OnSaveDocument(nullptr) writes the text with CR LF line
 * ends.
 */
#include "apx/import/process_doc.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "apx/app/doc_templates.h"
#include "apx/app/study_app.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/text/safe_file.h"
#include "apx/import/proc_import_sheet.h"
#include "apx/import/process_base.h"
#include "apx/res/ids.h"
#include "platform/base/string_source.h"
#include "platform/qt/frame.h"

using apx::core::CPathName;
using apx::core::CStringEx;

namespace {

// The title endings of the run's states, by status id.
struct TitleState {
    UINT id;
    const char* suffix;
};
// SetTitleSuffix strips whichever of these endings the title already has, so going from Processing
// to Completed gives "Log - Completed" rather than "Log - Processing - Completed".
constexpr TitleState kTitleStates[] = {{IDS_LOG_ABORTED, " - Aborted"},
                                       {IDS_LOG_PROCESSING, " - Processing"},
                                       {IDS_LOG_COMPLETED, " - Completed"},
                                       {IDS_LOG_FAILED, " - Failed"},
                                       {IDS_LOG_IMPORTING, " - Importing"}};

// Null means the id is not a run state; ReachesViews and CProcEditView::OnUpdate both rely on
// that.
const char* TitleSuffixOf(UINT id) {
    for (const TitleState& state : kTitleStates)
        if (state.id == id) return state.suffix;
    return nullptr;
}

bool ReachesViews(UINT id) { return TitleSuffixOf(id) != nullptr || id == ID_EDIT_CLEAR; }

// The size test comes first so that text.size() - length cannot wrap around for a title shorter
// than the suffix.
bool EndsWith(const std::string& text, const char* suffix) {
    const size_t length = std::strlen(suffix);
    return text.size() >= length && text.compare(text.size() - length, length, suffix) == 0;
}

// The longest line the log reads back at once; a longer one goes on as the next line.
constexpr size_t kMaxLogLine = 499;

// Installed through SetStudyImportMaker; while it is null, CreateImportProcess returns null and no
// import is ever made.
CProcessDoc::StudyImportMaker g_studyImportMaker = nullptr;

// A null or empty target is refused before any file is touched; otherwise the result is false when
// opening, writing every byte or committing fails.
bool WriteTextWhole(const char* target, const CString& text) {
    if (target == nullptr || *target == '\0') return false;
    apx::core::SafeFileWriter writer(target);
    const std::string& bytes = text.str();
    return writer.Open() &&
           std::fwrite(bytes.data(), 1, bytes.size(), writer.File()) == bytes.size() &&
           writer.Commit();
}

}  // namespace

// ---- CProcEditView

IMPLEMENT_DYNCREATE(CProcEditView, CEditViewRO)

void CProcEditView::OnUpdate(UINT id, void* param) {
    // Any id that is neither a state nor Edit Clear is ignored here, whatever its param.
    if (const char* suffix = TitleSuffixOf(id)) {
        SetTitleSuffix(suffix);
    } else if (id == ID_EDIT_CLEAR) {
        CEditViewRO::OnUpdate(id, param);
    }
}

void CProcEditView::SetTitleSuffix(const char* suffix) {
    CFrameWnd* frame = GetParentFrame();
    if (frame == nullptr) return;
    CString shown;
    frame->GetWindowText(shown);
    std::string title = shown.str();
    // Only a state of ours is replaced: a title holding '-' keeps it.
    for (const TitleState& state : kTitleStates)
        if (EndsWith(title, state.suffix)) {
            // At most one known ending is removed, because the loop stops at the first match.
            title.erase(title.size() - std::strlen(state.suffix));
            break;
        }
    frame->SetWindowText((title + suffix).c_str());
}

// ---- CProcessDoc

IMPLEMENT_DYNAMIC(CProcessDoc, CTextDoc)

CProcessDoc::CProcessDoc() = default;

CProcessDoc::~CProcessDoc() = default;

void CProcessDoc::SetStudyImportMaker(StudyImportMaker maker) { g_studyImportMaker = maker; }

// The owned process is deleted only when a different pointer is set; passing the owned one again
// keeps it, and passing null drops it.
void CProcessDoc::SetProcess(CProcessBase* process) {
    if (m_pOwnedProcess.get() != process) m_pOwnedProcess.reset();
    m_pProcess = process;
}

void CProcessDoc::NotifyViews(UINT id, void* param) {
    if (!ReachesViews(id)) return;
    for (POSITION pos = GetFirstViewPosition(); pos != nullptr;)
        if (auto* view = dynamic_cast<CProcEditView*>(GetNextView(pos))) view->OnUpdate(id, param);
}

void CProcessDoc::AppendToViews(const CStringEx& text) {
    for (POSITION pos = GetFirstViewPosition(); pos != nullptr;)
        if (auto* view = dynamic_cast<CProcEditView*>(GetNextView(pos))) view->OnUpdate(text);
}

// For example, title "Conversion" and input file "a.dat" give "Conversion (a.dat).\n"; without a
// sheet or input page the line is "Conversion.\n".
void CProcessDoc::AppendOpeningLine(const char* title) {
    *this += title;
    if (const CPSheetProcOrImport* sheet = GetOptionsSheet();
        sheet != nullptr && sheet->GetInputPage() != nullptr) {
        *this += " (";
        *this += sheet->GetInputPage()->GetInputFile().GetData();
        *this += ")";
    }
    *this += ".\n";
}

std::string CProcessDoc::FileFilter(UINT typeId) {
    return apx::platform::loadString(typeId) + "|" + apx::platform::loadString(IDS_FILES);
}

bool CProcessDoc::IsStudyOpen() {
    auto* app = dynamic_cast<CStudyApp*>(AfxGetApp());
    return app != nullptr && !app->GetStudyPath().empty();
}

// Views are cleared before the contents so that they never show text that no longer exists; with
// m_bKeepText false both stay empty.
void CProcessDoc::RefreshFromText() {
    NotifyViews(ID_EDIT_CLEAR, nullptr);
    DeleteContents();
    if (!m_bKeepText) return;
    SetModifiedFlag(TRUE);
    InitializeContents();
    ShowTextInViews();
}

// An empty `from` or one not found changes nothing and leaves the modified flag alone; otherwise
// the whole text is rebuilt and replayed to the views.
void CProcessDoc::ReplaceFirst(const std::string& from, const std::string& to) {
    std::string text = GetText().str();
    const size_t at = from.empty() ? std::string::npos : text.find(from);
    if (at == std::string::npos) return;
    text.replace(at, from.size(), to);
    NotifyViews(ID_EDIT_CLEAR, nullptr);
    DeleteContents();
    *this += text.c_str();
    SetModifiedFlag(TRUE);
    ShowTextInViews();
}

// A line longer than kMaxLogLine is cut into pieces. A 1200-character line gives 499, 499 and 202
// characters, because a cut piece resumes at `end` while a full line skips its '\n'. A trailing
// '\r' is dropped, and so are empty lines.
void CProcessDoc::ShowTextInViews() {
    const std::string text = GetText().str();
    for (size_t start = 0; start < text.size();) {
        const size_t lineEnd = std::min(text.find('\n', start), text.size());
        const size_t end = std::min(lineEnd, start + kMaxLogLine);
        std::string line = text.substr(start, end - start);
        start = end == lineEnd ? end + 1 : end;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        CStringEx shown;
        shown.Assign((line + "\n").c_str());
        AppendToViews(shown);
    }
}

// With a sheet, the log's path becomes the input directory plus part 3 of the template string. The
// import runs only while result is still TRUE, that is, after a successful process or when none
// was asked for.
BOOL CProcessDoc::Execute(BOOL askOptions) {
    BOOL result = askOptions ? GetOptions() : TRUE;
    if (result) {
        CDocTemplate* tpl = GetDocTemplate();
        if (tpl == nullptr) return FALSE;
        if (m_pSheet != nullptr) {
            CPathName log(m_pSheet->GetInputDirectory());
            log.Append(apx::app::TemplateStringPart(tpl->GetResourceId(), 3).c_str());
            SetPathName(log.GetData(), FALSE);
        }
        RefreshFromText();
        if (m_pSheet != nullptr && m_pSheet->m_bProcess) result = RunProcess();
        if (result && m_pSheet != nullptr && m_pSheet->ImportRequested()) {
            CStringEx gap;
            gap.Assign("\n\n");
            AppendToViews(gap);
            result = RunImport();
        }
    }
    // The final state is always sent, so refused options or a failed step also show " - Failed".
    NotifyViews(result ? IDS_LOG_COMPLETED : IDS_LOG_FAILED, nullptr);
    // Called with null, so it writes to the document's own path and only when something was
    // logged.
    OnSaveDocument(nullptr);
    return result;
}

// Returns TRUE even when the run fails, so the window stays open with its log; only Cancel in the
// options gives no document.
BOOL CProcessDoc::OnNewDocument() {
    if (!CTextDoc::OnNewDocument()) return FALSE;
    ActivateView(TRUE);
    if (!GetOptions()) return FALSE;
    Execute(FALSE);
    return TRUE;
}

// The sheet is kept across runs, so a later GetOptions shows the earlier choices.
BOOL CProcessDoc::GetOptions() {
    if (m_pSheet == nullptr) m_pSheet.reset(CreateOptionsSheet());
    if (m_pSheet == nullptr || m_pSheet->DoModal() != IDOK) return FALSE;
    return m_pSheet->m_bProcess || m_pSheet->ImportRequested();
}

// The link lets the process's lines and status reach this document while it runs. It is removed
// afterwards whatever the result, and a process already in the failed state only reports its error
// and gives FALSE.
BOOL CProcessDoc::RunLinked(CProcessBase& process) {
    process.SetDocument(this);
    BOOL result = FALSE;
    if (process.GetState() == CProcessBase::kStateFailed)
        process.ReportError();
    else
        result = process.Run();
    process.DetachDocument(this);
    return result;
}

// SetProcess(nullptr) deletes any previous owned process before the new one is made, so m_pProcess
// never points at a deleted object.
BOOL CProcessDoc::RunProcess() {
    if (m_pSheet == nullptr || !m_pSheet->m_bProcess) return FALSE;
    NotifyViews(IDS_LOG_PROCESSING, nullptr);
    SetProcess(nullptr);
    m_pOwnedProcess.reset(CreateProcess());
    m_pProcess = m_pOwnedProcess.get();
    return m_pProcess != nullptr ? RunLinked(*m_pProcess) : FALSE;
}

// The previous import is deleted first, so its name no longer counts as one of the document's own.
BOOL CProcessDoc::RunImport() {
    if (m_pSheet == nullptr || !m_pSheet->ImportRequested()) return FALSE;
    m_pImportProcess.reset();
    m_pImportProcess.reset(CreateImportProcess());
    return m_pImportProcess != nullptr ? RunLinked(*m_pImportProcess) : FALSE;
}

// Every item of the main process must be accepted; one refusal deletes the half-built import
// through the unique_ptr and returns null. The caller owns what is returned.
CProcessBase* CProcessDoc::CreateImportProcess() {
    if (m_pSheet == nullptr || !m_pSheet->ImportRequested() || m_pProcess == nullptr ||
        m_pProcess->GetState() == CProcessBase::kStateFailed || g_studyImportMaker == nullptr)
        return nullptr;
    auto* app = dynamic_cast<CStudyApp*>(AfxGetApp());
    if (app == nullptr || app->GetStudyPath().empty()) return nullptr;
    std::unique_ptr<CProcessBase> import(
        g_studyImportMaker(m_pProcess->GetName(), m_pSheet->GetInputDirectory()));
    if (import == nullptr) return nullptr;
    for (int i = 0; i < m_pProcess->GetItemCount(); ++i)
        if (!import->AddFileItem(m_pProcess->GetItem(i))) return nullptr;
    return import.release();
}

bool CProcessDoc::IsOwnProcess(const CProcessBase* from) const {
    return from != nullptr && IsOwnProcessName(from->GetName().GetData());
}

// Only names are compared, so any process bearing the main or import process's name is treated as
// the document's own.
bool CProcessDoc::IsOwnProcessName(const char* name) const {
    const auto sameName = [name](const CProcessBase* own) {
        return own != nullptr && std::strcmp(own->GetName().GetData(), name) == 0;
    };
    return sameName(m_pProcess) || sameName(m_pImportProcess.get());
}

void CProcessDoc::OnProcessStatus(CProcessBase* from, UINT id, void* param) {
    if (IsOwnProcess(from)) NotifyViews(id, param);
}

void CProcessDoc::OnProcessLine(CProcessBase* from, const CStringEx& text) {
    if (from != nullptr) OnProcessLine(from->GetName(), text);
}

// Each text gets a '\n'. It is stored in the document only when m_bKeepText is set, but the views
// receive it either way.
void CProcessDoc::OnProcessLine(const CStringEx& from, const CStringEx& text) {
    if (!IsOwnProcessName(from.GetData())) return;
    CStringEx line(text);
    line.Append("\n");
    if (m_bKeepText) {
        *this += line;
        SetModifiedFlag(TRUE);
    }
    AppendToViews(line);
}

// A null target counts as the own path. An empty own path never matches, and otherwise the exact
// text is tried before CPathName::IsEqual.
bool CProcessDoc::IsOwnPath(const char* target) const {
    if (target == nullptr) return true;
    const CString& own = GetPathName();
    return !own.IsEmpty() && (own == target || CPathName(own.GetString()).IsEqual(target));
}

BOOL CProcessDoc::OnSaveDocument(const char* path) {
    const bool own = IsOwnPath(path);
    if (own && !IsModified()) return TRUE;
    // With no path given, the target is the document's own path.
    const CString target = path != nullptr ? CString(path) : GetPathName();
    CString text = GetText();
    // Collapsing CR LF first keeps existing CR LF pairs from becoming CR CR LF in the next step.
    text.Replace("\r\n", "\n");
    text.Replace("\n", "\r\n");
    // An empty log is reported as a write error and nothing is written.
    if (text.IsEmpty() || !WriteTextWhole(target, text)) {
        apx::core::ShowErrorMessage(IDS_UNRECOVERABLE_WRITE, IDS_FILE_WRITE_ERROR, target,
                                    GetTitle());
        return FALSE;
    }
    // Writing to another file leaves the modified flag as it was.
    if (own) SetModifiedFlag(FALSE);
    return TRUE;
}
