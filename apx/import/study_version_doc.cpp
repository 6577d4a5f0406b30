/*
 * Runs the log document's linked process and tells the views when it starts and how it ended. A
 * new log comes to the front and is filled from its own text at once.
 */
#include "apx/import/study_version_doc.h"

#include "apx/import/process_base.h"
#include "apx/res/ids.h"

IMPLEMENT_DYNCREATE(CStudyVersionDoc, CProcessDoc)

BOOL CStudyVersionDoc::OnNewDocument() {
    if (!CTextDoc::OnNewDocument()) return FALSE;
    ActivateView(TRUE);
    Execute(FALSE);
    return TRUE;
}

BOOL CStudyVersionDoc::Execute(BOOL /*askOptions*/) {
    RefreshFromText();
    return TRUE;
}

BOOL CStudyVersionDoc::RunProcess() {
    CProcessBase* process = GetProcess();
    if (process == nullptr || process->GetState() == CProcessBase::kStateFailed) return FALSE;
    NotifyViews(IDS_LOG_PROCESSING, nullptr);
    const BOOL result = process->Run();
    NotifyViews(result ? IDS_LOG_COMPLETED : IDS_LOG_FAILED, nullptr);
    // The log is saved after every run, whether it succeeded or failed.
    OnSaveDocument(nullptr);
    return result;
}
