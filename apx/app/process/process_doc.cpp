/*
 * Routes a process's log lines and status notes to the read-only edit views of its log document,
 * and saves the log text. CProcessBase forwards to the document given by SetProcess, and the
 * document passes lines and title-changing status ids to each CProcEditView. RunProcess marks the
 * title processing, then completed or failed, and saves afterwards.
 */
#include "apx/app/process/process_doc.h"

#include <algorithm>
#include <string>

#include "apx/core/text/general_helpers.h"
#include "apx/core/text/safe_file.h"
#include "apx/res/ids.h"
#include "platform/qt/frame.h"

namespace {

// The window title's ending for a status id; null for the ids that do not change it.
const char* TitleEnding(UINT id) {
    switch (id) {
    case IDS_LOG_ABORTED: return " - Aborted";
    case IDS_LOG_PROCESSING: return " - Processing";
    case IDS_LOG_COMPLETED: return " - Completed";
    case IDS_LOG_FAILED: return " - Failed";
    case IDS_LOG_IMPORTING: return " - Importing";
    default: return nullptr;
    }
}

// Only title-changing ids and ID_EDIT_CLEAR reach the views. NotifyViews drops every other id.
bool ReachesViews(UINT id) { return TitleEnding(id) != nullptr || id == ID_EDIT_CLEAR; }

}  // namespace

// ---- CProcessBase

void CProcessBase::AddLogLine(const char* text) {
    if (m_pLog != nullptr) m_pLog->AddLine(text);
}

void CProcessBase::ShowStatus(UINT messageId, void* argument) {
    if (m_pLog != nullptr) m_pLog->NotifyViews(messageId, argument);
}

// ---- CProcEditView

IMPLEMENT_DYNCREATE(CProcEditView, CEditViewRO)

void CProcEditView::OnUpdate(UINT id, void* param) {
    if (const char* ending = TitleEnding(id)) {
        CFrameWnd* frame = GetParentFrame();
        if (frame == nullptr) return;
        CString title;
        frame->GetWindowText(title);
        // Everything from the last dash on is dropped, so "Study - Processing" becomes "Study"
        // before " - Completed" is appended.
        if (const int dash = title.ReverseFind('-'); dash >= 0) title = title.Left(dash);
        title.TrimRight();
        frame->SetWindowText(title + ending);
        return;
    }
    CEditViewRO::OnUpdate(id, param);
}

// ---- CProcessDoc

IMPLEMENT_DYNCREATE(CProcessDoc, CTextDoc)

CProcessDoc::CProcessDoc() = default;

CProcessDoc::~CProcessDoc() = default;

void CProcessDoc::SetProcess(CProcessBase* process) {
    if (process == nullptr) return;
    process->SetLogDocument(this);
    // A null process is ignored. Each process given is kept and pointed back at this document.
    m_processes.emplace_back(process);
}

int CProcessDoc::AddLine(const char* text) {
    for (POSITION pos = GetFirstViewPosition(); pos != nullptr;)
        if (auto* view = dynamic_cast<CProcEditView*>(GetNextView(pos))) {
            apx::core::CStringEx line;
            line.Assign((std::string(text) + "\r\n").c_str());
            view->OnUpdate(line);
        }
    return 0;
}

void CProcessDoc::NotifyViews(UINT messageId, void* argument) {
    if (!ReachesViews(messageId)) return;
    for (POSITION pos = GetFirstViewPosition(); pos != nullptr;)
        if (auto* view = dynamic_cast<CProcEditView*>(GetNextView(pos))) view->OnUpdate(messageId, argument);
}

CString CProcessDoc::GetLogText() const {
    CString text = GetText();
    for (POSITION pos = GetFirstViewPosition(); pos != nullptr;) {
        if (auto* view = dynamic_cast<CProcEditView*>(GetNextView(pos))) {
            // The first log view's window text, as shown, takes precedence over the document's
            // stored text.
            view->GetWindowText(text);
            break;
        }
    }
    text.Replace("\r\n", "\n");
    // Existing CRLF is first reduced to LF, so that the second step turns every line end into CRLF
    // without doubling any.
    text.Replace("\n", "\r\n");
    return text;
}

BOOL CProcessDoc::OnSaveDocument(const char* path) {
    if (path != nullptr && *path != '\0') SetPathName(path, FALSE);
    // Nothing is written when the log is unchanged or has no path, and both cases count as
    // success.
    if (!IsModified() || m_strPathName.IsEmpty()) return TRUE;
    const CString text = GetLogText();
    // Writing succeeds only when Open, a full write of every byte and Commit all succeed.
    apx::core::SafeFileWriter writer(m_strPathName.str());
    const bool written = writer.Open() &&
                         std::fwrite(text.str().data(), 1, text.str().size(), writer.File()) == text.str().size() &&
                         writer.Commit();
    if (!written) {
        apx::core::ShowErrorMessage(IDS_UNRECOVERABLE_WRITE, IDS_FILE_WRITE_ERROR, m_strPathName, nullptr);
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

// ---- CStudyVersionDoc

IMPLEMENT_DYNCREATE(CStudyVersionDoc, CProcessDoc)

BOOL CStudyVersionDoc::OnNewDocument() {
    if (!CProcessDoc::OnNewDocument()) return FALSE;
    ActivateView(TRUE);
    Reload(FALSE);
    return TRUE;
}

int CStudyVersionDoc::Reload(BOOL /*reset*/) {
    NotifyViews(ID_EDIT_CLEAR, nullptr);
    DeleteContents();
    InitializeContents();
    // The log is marked modified so that the next save writes the reloaded text.
    SetModifiedFlag(TRUE);
    const std::string text = GetText().str();
    for (size_t start = 0; start < text.size();) {
        const size_t end = std::min(text.find('\n', start), text.size());
        std::string line = text.substr(start, end - start);
        // The CR of a CRLF end is removed and empty lines are skipped. For example, "a\r\n\nb"
        // adds "a", then "b".
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) AddLine(line.c_str());
        start = end + 1;
    }
    return 1;
}

int CStudyVersionDoc::RunProcess() {
    CProcessBase* process = GetProcess();
    // A process already in the kFailed state is not run again, and 0 is returned.
    if (process == nullptr || process->GetState() == CProcessBase::kFailed) return 0;
    NotifyViews(IDS_LOG_PROCESSING, nullptr);
    const int result = process->Run();
    NotifyViews(result != 0 ? IDS_LOG_COMPLETED : IDS_LOG_FAILED, nullptr);
    // The log is saved after every run, whether the run completed or failed.
    OnSaveDocument(nullptr);
    return result;
}
