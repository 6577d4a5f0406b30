#pragma once
// The process of a long job that writes files (a conversion, an import): it checks its
// paths, moves the files it will replace aside to numbered backups, runs the job, puts the
// files back when the job fails and deletes the backups when it succeeds. A failure is
// kept as a message id and a path and reported once, in a message box and as a log line.
// Status and log lines go to the log document linked for the run (none: they go nowhere).
// Everything runs on the GUI thread; the questions are modal.
#include <memory>
#include <string>
#include <vector>

#include "apx/core/text/path_name.h"
#include "apx/core/text/restricted_string.h"
#include "apx/core/text/string_ex.h"
#include "platform/base/afxtypes.h"

class CProcessDoc;
class CStaticDoc;
namespace apx::core {
class CTDbfObj;
}

// One file the job writes. The item is its own path: anchored, or relative to the
// process's output directory.
class ProcessFileItem : public apx::core::CPathName {
public:
    explicit ProcessFileItem(const apx::core::CPathName& path) : CPathName(path) {}

    BOOL m_bFailed = FALSE;
    int m_nMark = 0;  // CProcessBase::Mark
    // The job failed and the original was not put back: its backup is the only copy of it
    // and outlives the clean-up.
    BOOL m_bKeepBackup = FALSE;
    // The backup's file name in the item directory; empty until a backup is made.
    apx::core::CTableFileName m_backupName;
    // Kept by the study import: the file's table document was open, and had a view.
    BOOL m_bWasOpen = FALSE;
    BOOL m_bHadView = FALSE;
};

class CProcessBase {
public:
    enum State {
        kStateNew = 0,
        kStateRunning = 1,
        kStateFailed = 3,
        kStateDone = 4,
        kStateCompleted = 5
    };
    enum Mark { kMarkNone = 0, kMarkMovedAside = 1, kMarkCreated = 2 };
    // Prepare's replace modes: ask for each existing file, or replace them all unasked.
    static constexpr UINT kReplaceAsk = 0;
    static constexpr UINT kReplaceAll = 720;
    // The error of a stop at the user's request.
    static constexpr UINT kErrorStopped = 2;
    // The messages naming the steps, by position: none, initialize, prepare, process,
    // restore, clean up.
    static const UINT s_phases[6];

    // Both paths are made absolute; without an output path the job writes into its input.
    CProcessBase(const apx::core::CStringEx& name, const apx::core::CPathName& input,
                 const apx::core::CPathName* output);
    virtual ~CProcessBase();
    CProcessBase(const CProcessBase&) = delete;
    CProcessBase& operator=(const CProcessBase&) = delete;

    // The steps (nonzero for success).
    virtual BOOL Initialize();
    virtual BOOL AddFileItem(const apx::core::CPathName& path);
    // An item named by the table file of a document template string.
    virtual BOOL AddTableFile(UINT templateId);
    virtual BOOL CleanUp();
    // Shows and logs the failure of a failed process; nothing otherwise.
    virtual void ReportError();
    virtual void LogRecordMessage(UINT messageId, CStaticDoc& doc,
                                  const apx::core::CTDbfObj& record, int field, WORD line,
                                  UINT prefixId);
    virtual void LogPrefixedMessage(UINT messageId, const char* argument, WORD line, UINT prefixId);
    virtual void LogMessage(UINT messageId, const char* argument, WORD line, const char* prefix);
    virtual BOOL Prepare(UINT replaceMode);
    // The job itself: writes the items' files at their full paths.
    virtual BOOL Process() = 0;
    virtual BOOL Run();
    virtual BOOL DeleteBackups(BOOL continueOnError);
    virtual BOOL RestoreOriginals(BOOL allItems, BOOL continueOnError, BOOL ask);
    virtual void NotifyStatus(UINT statusId, void* param);
    virtual void LogLine(const apx::core::CStringEx& text);

    void SetDocument(CProcessDoc* doc) { m_pDocument = doc; }
    // Clears the link when it is to `doc`.
    void DetachDocument(CProcessDoc* doc);
    CProcessDoc* GetDocument() const { return m_pDocument; }
    // The first item marked failed; -1 when none is.
    int FindFailedItem() const;

    const apx::core::CStringEx& GetName() const { return m_name; }
    const apx::core::CPathName& GetInputPath() const { return m_inputPath; }
    const apx::core::CPathName& GetOutputPath() const { return m_outputPath; }
    int GetState() const { return m_nState; }
    UINT GetPhase() const { return m_nPhase; }
    UINT GetError() const { return m_nError; }
    const apx::core::CPathName& GetErrorDetail() const { return m_errorDetail; }
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    ProcessFileItem& GetItem(int index) const { return *m_items.at(static_cast<size_t>(index)); }

    // The paths an item is worked on by: its full path, its directory (with a trailing
    // separator; empty for an anchored path without parent) and its backup's path.
    void GetFullPath(const ProcessFileItem& item, apx::core::CPathName& out) const;
    void GetItemDirectory(const ProcessFileItem& item, apx::core::CPathName& out) const;
    void GetBackupPath(const ProcessFileItem& item, apx::core::CPathName& out) const;

protected:
    // The Yes / Yes to All / No question whether checking goes on after an input error
    // (the phase text with its detail, which may be empty, then the continue text), as
    // the conversion host's answer.
    template <class Host>
    typename Host::Answer AskContinueAnswer(const std::string& phaseDetail) const {
        const typename Host::Answer answers[] = {Host::kContinue, Host::kContinueAll, Host::kStop};
        return answers[AskContinueChoice(phaseDetail)];
    }
    // The question's reply as 0 (Yes), 1 (Yes to All) or 2 (No, Cancel).
    int AskContinueChoice(const std::string& phaseDetail) const;

    // Starts a step: running, in that phase, the status sent.
    void BeginStep(UINT phase);
    // Fails with that error and detail (state failed).
    BOOL Fail(UINT error, const char* detail);
    // The report text of the error: its message with the detail put in.
    apx::core::CStringEx FormatErrorMessage() const;

    apx::core::CPathName m_inputPath;
    apx::core::CPathName m_outputPath;
    std::vector<std::unique_ptr<ProcessFileItem>> m_items;
    int m_nState = kStateNew;
    UINT m_nPhase;
    UINT m_nError = 0;
    apx::core::CPathName m_errorDetail;
    apx::core::CStringEx m_name;
    CProcessDoc* m_pDocument = nullptr;

private:
    // The Yes / Yes to All / No / Cancel question about an item's file.
    static int AskAboutFile(UINT textId, const char* path);
    // Deletes the backup of an item marked moved aside: 0 or the error (the detail in
    // `detail`).
    UINT DeleteItemBackup(const ProcessFileItem& item, apx::core::CPathName& detail) const;
    // Puts back the file of one item by its mark: 0 or the error.
    UINT RestoreItem(const ProcessFileItem& item, apx::core::CPathName& detail) const;
    // Prepare's question for an item's existing file; false for a stop.
    bool AcceptReplace(const apx::core::CPathName& fullPath, UINT& mode) const;
    // Prepare's moves aside of the items marked; false (the moves undone) on a failure.
    BOOL MoveItemsAside();
    bool MoveAside(ProcessFileItem& item) const;
    bool MoveBack(const ProcessFileItem& item) const;
    // Initialize's check of the input path: 0 or the error, with its detail.
    UINT CheckInputPath(apx::core::CPathName& detail) const;
    // CleanUp, reporting its failure.
    void CleanUpReporting();
    // Logs where the backup of an item lies and whose original data it holds.
    void LogKeptBackup(const ProcessFileItem& item);
};
