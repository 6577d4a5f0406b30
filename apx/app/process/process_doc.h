#pragma once
// The process logs: a document that runs a process and the read-only view that shows its
// lines. The importers bring the processes; here a process is what the log needs of one:
// its state, its run and its lines.
// - CProcessDoc owns the processes linked to it. AddLine hands a line to the log views;
//   NotifyViews hands them a status (the window title ends in " - Processing",
//   " - Completed", " - Failed", " - Aborted" or " - Importing") or Edit Clear. Its save
//   writes the log as shown to the document's own path, replaced only when whole.
// - CStudyVersionDoc is the log of a study conversion ("Study Conversion", version.txt).
#include <memory>
#include <vector>

#include "apx/app/text_doc.h"

class CProcessDoc;

class CProcessBase {
public:
    enum State { kRunning = 1, kFailed = 3, kDone = 4, kFinished = 5 };
    virtual ~CProcessBase() = default;

    // Non-zero when the process succeeded.
    virtual int Run() = 0;
    int GetState() const { return m_state; }
    void SetState(int state) { m_state = state; }

    // The log the process writes to (not owned).
    void SetLogDocument(CProcessDoc* doc) { m_pLog = doc; }
    void AddLogLine(const char* text);
    void ShowStatus(UINT messageId, void* argument = nullptr);

private:
    int m_state = kRunning;
    CProcessDoc* m_pLog = nullptr;
};

class CProcEditView : public CEditViewRO {
    DECLARE_DYNCREATE(CProcEditView)
public:
    using CEditViewRO::OnUpdate;
    // The status ids change the frame's title; Edit Clear empties the view.
    void OnUpdate(UINT id, void* param) override;
};

class CProcessDoc : public CTextDoc {
    DECLARE_DYNCREATE(CProcessDoc)
public:
    CProcessDoc();
    ~CProcessDoc() override;

    // Takes ownership and links the process to this log.
    void SetProcess(CProcessBase* process);
    CProcessBase* GetProcess() const { return m_processes.empty() ? nullptr : m_processes.back().get(); }

    int AddLine(const char* text);
    // Only IDS_LOG_ABORTED, IDS_LOG_PROCESSING, IDS_LOG_COMPLETED, IDS_LOG_FAILED, IDS_LOG_IMPORTING and Edit Clear reach the views.
    void NotifyViews(UINT messageId, void* argument);
    // Clears the log views and refills the contents.
    virtual int Reload(BOOL /*reset*/) { return 1; }
    // Runs the process; its result.
    virtual int RunProcess() { return 0; }

    // With no path: the log to the document's own path when modified; a failed write is
    // shown and answers FALSE.
    BOOL OnSaveDocument(const char* path) override;
    // The log as the first log view shows it (the document's text without a view), with
    // CR LF line ends.
    CString GetLogText() const;

private:
    std::vector<std::unique_ptr<CProcessBase>> m_processes;
};

class CStudyVersionDoc : public CProcessDoc {
    DECLARE_DYNCREATE(CStudyVersionDoc)
public:
    // The framework's, then the log window comes to the front and is filled.
    BOOL OnNewDocument() override;
    // Empties the views and the contents, then shows every non-empty line of the text.
    int Reload(BOOL reset) override;
    // Runs the linked conversion unless it already failed; the title tells the result and
    // the log is saved to version.txt whatever it was.
    int RunProcess() override;
};
