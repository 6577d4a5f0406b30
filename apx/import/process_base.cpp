/*
 * Carries out a file-writing job in steps that Run calls in order: Initialize checks the paths,
 * Prepare marks each item as created or moved aside and renames existing files to backups, Process
 * (from the subclass) writes the files, and then CleanUp deletes the backups or RestoreOriginals
 * copies them back. Each item's m_nMark records what restoring or cleaning must do with it. A
 * failing step stores its error id and path through Fail and sets the state to failed, and
 * ReportError reports that once. Status and log lines go only to the linked CProcessDoc.
 */
#include "apx/import/process_base.h"

#include <algorithm>
#include <new>
#include <string>

#include "apx/app/documents/static_doc.h"
#include "apx/app/frame/message_dlg.h"
#include "apx/core/tables/dbf_record.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/text/safe_file.h"
#include "apx/import/process_doc.h"
#include "apx/res/ids.h"
#include "platform/qt/winapp.h"

using apx::core::CPathName;
using apx::core::CStringEx;
using apx::core::CTableFileName;

namespace {

// Exists and may be written: the owner's write bit.
bool IsWritable(const CPathName& path) {
    const int mode = path.GetAccessMode();
    return (mode & apx::core::kEntryExists) != 0 && (mode & apx::core::kEntryWritable) != 0;
}

// A directory the job may write into: 0, or the error.
UINT CheckWritableDirectory(const CPathName& directory) {
    // Any result but 1 is refused as inaccessible, so a path that is not a directory gives the
    // access error rather than the not-writable one.
    if (directory.IsDirectory() != 1) return IDS_CANNOT_ACCESS_DIRECTORY;
    return IsWritable(directory) ? 0 : IDS_DIRECTORY_NOT_WRITABLE;
}

// An empty path stays empty, so Initialize can still report that a path is required.
CPathName AbsoluteOrEmpty(const CPathName& path) {
    CPathName out(path);
    if (!out.IsEmpty()) out.MakeAbsolute();
    return out;
}

// How the report puts an error's detail into its message.
enum class DetailUse { Stopped, WhenGiven, Always, None, PlaceholderOnly, Unknown };

// An error missing from this list, 0 among them, falls to Unknown and is reported with the generic
// unknown-error message.
DetailUse DetailUseOf(UINT error) {
    switch (error) {
        case CProcessBase::kErrorStopped:
            return DetailUse::Stopped;
        case IDS_FILE_WRITE_ERROR:
        case IDS_UNRECOVERABLE_WRITE:
        case IDS_CANNOT_OPEN_FOR_WRITING:
        case IDS_COULD_NOT_REPLACE_FILE:
        case IDS_FILE_OVERWRITES_ITSELF:
        case IDS_COULD_NOT_OPEN_FILE:
        case IDS_COULD_NOT_DELETE_FILE:
        case IDS_FILE_DOES_NOT_EXIST:
        case IDS_CANNOT_SET_PERMISSIONS:
        case IDS_CANNOT_COPY_FILE:
        case IDS_NO_BACKUP_FILE:
        case IDS_RESTORE_FAILED:
        case IDS_CANNOT_ACCESS_DIRECTORY:
        case IDS_DIRECTORY_NOT_WRITABLE:
        case IDS_DATA_NOT_PROCESSED:
        case IDS_FILES_NOT_PROCESSED:
            return DetailUse::WhenGiven;
        case IDS_CANNOT_CREATE_DIRECTORY:
            return DetailUse::Always;
        case IDS_CANNOT_START_CONVERSION:
        case IDS_UNRECOVERABLE_ERROR:
        case IDS_RESOURCE_MISSING:
        case IDS_INSUFFICIENT_MEMORY:
            return DetailUse::None;
        case IDS_INPUT_PATH_REQUIRED:
        case IDS_OUTPUT_PATH_REQUIRED:
            return DetailUse::PlaceholderOnly;
        default:
            return DetailUse::Unknown;
    }
}

// For these four messages, LogRecordMessage uses the field's column heading as the argument
// instead of the doc's formatted field error.
bool NamesColumnHeading(UINT messageId) {
    return messageId == IDS_VALUE_REQUIRED || messageId == IDS_LENGTH_INCORRECT ||
           messageId == IDS_VALUE_TOO_LONG || messageId == IDS_VALUE_BAD_FORMAT;
}

// Replaces `target` with a copy of `source`, through a temporary file renamed over it, and
// gives it the source's access mode.
bool CopyBackupOver(const CPathName& source, const CPathName& target) {
    // An empty system path on either side fails before any copy, and the access mode is set only
    // after the whole copy has succeeded.
    const std::string from = source.SystemPath(), to = target.SystemPath();
    if (from.empty() || to.empty() || !apx::core::CopyFileWhole(from, to)) return false;
    return target.SetAccessMode(source.GetAccessMode());
}

}  // namespace

// Position 0 marks "no step": ReportError adds no phase line while m_nPhase still equals it.
const UINT CProcessBase::s_phases[6] = {IDS_NONE_ID,       IDS_PHASE_INITIALIZE,
                                        IDS_PHASE_PREPARE, IDS_PHASE_PROCESS,
                                        IDS_PHASE_RESTORE, IDS_PHASE_CLEAN_UP};

// The phase starts at "no step", so a failure before any step is reported without a phase line.
CProcessBase::CProcessBase(const CStringEx& name, const CPathName& input, const CPathName* output)
    : m_inputPath(AbsoluteOrEmpty(input)),
      m_outputPath(AbsoluteOrEmpty(output != nullptr ? *output : input)),
      m_nPhase(s_phases[0]),
      m_name(name) {}

CProcessBase::~CProcessBase() = default;

// ---- Steps

void CProcessBase::BeginStep(UINT phase) {
    m_nState = kStateRunning;
    m_nPhase = phase;
    NotifyStatus(phase, nullptr);
}

// Always returns FALSE, so callers can write return Fail(...). A null detail is stored as empty,
// which makes FormatErrorMessage choose the message without a parameter.
BOOL CProcessBase::Fail(UINT error, const char* detail) {
    m_nError = error;
    m_errorDetail.Assign(detail != nullptr ? detail : "");
    m_nState = kStateFailed;
    return FALSE;
}

// IsDirectory picks the case. For -1, the input path passes when it has no parent; otherwise its
// parent becomes the detail and decides between "file does not exist" and "cannot access
// directory". For 0, the parent must be a writable directory. Any other result needs the path
// itself to be writable.
UINT CProcessBase::CheckInputPath(CPathName& detail) const {
    if (m_inputPath.IsEmpty()) return IDS_INPUT_PATH_REQUIRED;
    CPathName parent;
    const bool hasParent = m_inputPath.GetParent(parent);
    switch (m_inputPath.IsDirectory()) {
        case -1:
            if (!hasParent) return 0;
            detail = parent;
            return parent.IsDirectory() == 1 ? IDS_FILE_DOES_NOT_EXIST
                                             : IDS_CANNOT_ACCESS_DIRECTORY;
        case 0:
            detail = parent;
            return CheckWritableDirectory(parent);
        default:
            detail = m_inputPath;
            return IsWritable(m_inputPath) ? 0 : IDS_DIRECTORY_NOT_WRITABLE;
    }
}

// A process that has already failed returns at once, so the first error is kept. The checks run in
// a fixed order: input path, then output directory, then items already failed. The detail is the
// path of whichever check failed.
BOOL CProcessBase::Initialize() {
    if (m_nState == kStateFailed) return FALSE;
    BeginStep(IDS_PHASE_INITIALIZE);
    CPathName detail;
    UINT error = CheckInputPath(detail);
    if (error == 0) {
        detail = m_outputPath;
        error = CheckWritableDirectory(m_outputPath);
    }
    // An item already marked failed stops the run before Prepare touches any file. Its path
    // becomes the detail.
    if (const int failed = FindFailedItem(); error == 0 && failed >= 0) {
        detail = GetItem(failed);
        error = IDS_FILES_NOT_PROCESSED;
    }
    if (error != 0) return Fail(error, error == IDS_INPUT_PATH_REQUIRED ? "" : detail.GetData());
    m_nState = kStateDone;
    return TRUE;
}

// An empty path counts as unrecoverable. An allocation failure is caught and becomes a reported
// error rather than an exception.
BOOL CProcessBase::AddFileItem(const CPathName& path) {
    if (path.IsEmpty()) return Fail(IDS_UNRECOVERABLE_ERROR, "");
    try {
        m_items.push_back(std::make_unique<ProcessFileItem>(path));
    } catch (const std::bad_alloc&) {
        return Fail(IDS_INSUFFICIENT_MEMORY, "");
    }
    return TRUE;
}

// Template 0 counts as unrecoverable. A string that does not load, or loads empty, is reported as
// a missing resource.
BOOL CProcessBase::AddTableFile(UINT templateId) {
    if (templateId == 0) return Fail(IDS_UNRECOVERABLE_ERROR, "");
    CTableFileName name;
    if (!name.LoadString(templateId) || name.IsEmpty()) return Fail(IDS_RESOURCE_MISSING, "");
    return AddFileItem(CPathName(name.GetData()));
}

// mode is a copy, so a Yes to All answer carries over to the remaining items while replaceMode
// still picks the error. For example, with three existing files and Yes to All on the first, the
// other two are accepted without asking. A refused file marks its item failed and clears earlier
// marks, so restoring touches nothing from this run.
BOOL CProcessBase::Prepare(UINT replaceMode) {
    if (m_nState == kStateFailed) return FALSE;
    BeginStep(IDS_PHASE_PREPARE);
    UINT mode = replaceMode;
    for (size_t i = 0; i < m_items.size(); ++i) {
        ProcessFileItem& item = *m_items[i];
        CPathName full;
        GetFullPath(item, full);
        if (full.IsFile() != 1) {
            item.m_nMark = kMarkCreated;
        } else if (AcceptReplace(full, mode)) {
            item.m_nMark = kMarkMovedAside;
        } else {
            item.m_bFailed = TRUE;
            for (size_t j = 0; j < i; ++j) m_items[j]->m_nMark = kMarkNone;
            return Fail(replaceMode == kReplaceAsk ? kErrorStopped : IDS_COULD_NOT_REPLACE_FILE,
                        item.GetData());
        }
    }
    // Files are moved only after every item has been accepted, so a refusal leaves the disk
    // unchanged.
    if (!MoveItemsAside()) return FALSE;
    m_nState = kStateDone;
    return TRUE;
}

// A mode other than the two constants refuses every existing file. A reply equal to kReplaceAll
// also switches the caller's mode, so later files are not asked about.
bool CProcessBase::AcceptReplace(const CPathName& fullPath, UINT& mode) const {
    if (mode == kReplaceAll) return true;
    if (mode != kReplaceAsk) return false;
    const UINT question =
        IsWritable(fullPath) ? IDS_REPLACE_EXISTING_FILE : IDS_REPLACE_READ_ONLY_FILE;
    switch (AskAboutFile(question, fullPath.GetData())) {
        case IDYES:
            return true;
        case static_cast<int>(kReplaceAll):
            mode = kReplaceAll;
            return true;
        default:
            return false;
    }
}

// On a failed move, the failing item and every later one lose their marks, as do created items.
// The files already moved are then moved back, and each whose move back fails keeps its
// moved-aside mark.
BOOL CProcessBase::MoveItemsAside() {
    std::vector<ProcessFileItem*> moved;
    for (size_t i = 0; i < m_items.size(); ++i) {
        ProcessFileItem& item = *m_items[i];
        if (item.m_nMark != kMarkMovedAside) continue;
        if (MoveAside(item)) {
            moved.push_back(&item);
            continue;
        }
        item.m_bFailed = TRUE;
        for (size_t j = 0; j < m_items.size(); ++j)
            if (j >= i || m_items[j]->m_nMark == kMarkCreated) m_items[j]->m_nMark = kMarkNone;
        // A file that cannot go back keeps its backup and its mark.
        for (ProcessFileItem* back : moved)
            if (MoveBack(*back)) back->m_nMark = kMarkNone;
        m_nPhase = IDS_PHASE_PREPARE;
        return Fail(IDS_NO_BACKUP_FILE, item.GetData());
    }
    return TRUE;
}

// The backup name is made once, from the file name in the item directory, and reused on later
// calls. A failure at any step leaves the file where it was.
bool CProcessBase::MoveAside(ProcessFileItem& item) const {
    CPathName directory;
    GetItemDirectory(item, directory);
    if (directory.IsEmpty()) return false;
    if (item.m_backupName.IsEmpty()) {
        CPathName path(item);
        CStringEx fileName;
        if (!path.GetFileName(fileName)) return false;
        CTableFileName backup(fileName.GetData());
        if (!backup.MakeBackupName(directory.GetData(), false)) return false;
        item.m_backupName = backup;
    }
    CPathName full, backupPath;
    GetFullPath(item, full);
    GetBackupPath(item, backupPath);
    return full.MoveTo(backupPath);
}

bool CProcessBase::MoveBack(const ProcessFileItem& item) const {
    CPathName full, backupPath;
    GetFullPath(item, full);
    GetBackupPath(item, backupPath);
    return backupPath.MoveTo(full);
}

void CProcessBase::CleanUpReporting() {
    if (!CleanUp()) ReportError();
}

// Only moved-aside items are handled. A kept backup is logged and left on disk. Every handled mark
// is cleared whatever the outcome, so a second CleanUp does nothing. When several deletions fail,
// the last error is the one stored.
BOOL CProcessBase::CleanUp() {
    BeginStep(IDS_PHASE_CLEAN_UP);
    bool allDeleted = true;
    for (auto& item : m_items) {
        if (item->m_nMark != kMarkMovedAside) continue;
        if (item->m_bKeepBackup) {
            LogKeptBackup(*item);
            item->m_nMark = kMarkNone;
            continue;
        }
        CPathName detail;
        if (const UINT error = DeleteItemBackup(*item, detail); error != 0) {
            item->m_bFailed = TRUE;
            allDeleted = false;
            m_nError = error;
            m_errorDetail = detail;
        }
        item->m_nMark = kMarkNone;
    }
    m_nState = allDeleted ? kStateDone : kStateFailed;
    return allDeleted ? TRUE : FALSE;
}

// Both the backup name and the item directory are needed to find the backup. Without them the
// error is unrecoverable.
UINT CProcessBase::DeleteItemBackup(const ProcessFileItem& item, CPathName& detail) const {
    CPathName directory;
    GetItemDirectory(item, directory);
    if (item.m_backupName.IsEmpty() || directory.IsEmpty()) return IDS_UNRECOVERABLE_ERROR;
    CPathName full, backup;
    GetFullPath(item, full);
    GetBackupPath(item, backup);
    detail = backup;
    // With no file back in its place the backup holds the only copy of the data: it stays.
    if (full.IsFile() != 1 && backup.Exists()) return IDS_RESTORE_FAILED;
    return backup.DeleteFile(false) ? 0 : IDS_COULD_NOT_DELETE_FILE;
}

// Unlike CleanUp, this changes no step, state or stored error. A mark is cleared only when the
// backup is deleted, and the loop stops at the first failure unless continueOnError is set.
BOOL CProcessBase::DeleteBackups(BOOL continueOnError) {
    BOOL result = TRUE;
    for (auto& item : m_items) {
        if (item->m_nMark != kMarkMovedAside || item->m_bKeepBackup) continue;
        CPathName detail;
        if (DeleteItemBackup(*item, detail) == 0) {
            item->m_nMark = kMarkNone;
            continue;
        }
        item->m_bFailed = TRUE;
        result = FALSE;
        if (!continueOnError) break;
    }
    return result;
}

// Only the first failure is stored. Items whose answer is No keep their backup, and Cancel ends
// the loop without counting as a failure. Created items are restored without a question.
BOOL CProcessBase::RestoreOriginals(BOOL allItems, BOOL continueOnError, BOOL ask) {
    BeginStep(IDS_PHASE_RESTORE);
    bool failed = false;
    bool asking = ask != FALSE;
    const auto recordFailure = [&](UINT error, const CPathName& detail) {
        if (!failed) {
            m_nError = error;
            m_errorDetail = detail;
        }
        failed = true;
    };
    // Until its original is back, a file's backup is all there is of it.
    for (auto& item : m_items)
        if (item->m_nMark == kMarkMovedAside) item->m_bKeepBackup = TRUE;
    for (auto& item : m_items) {
        if (!allItems && !item->m_bFailed) continue;
        if (asking && item->m_nMark == kMarkMovedAside) {
            const int answer = AskAboutFile(IDS_RESTORE_ORIGINAL_DATA, item->GetData());
            if (answer == IDNO) continue;
            if (answer == IDCANCEL) break;
            if (answer == static_cast<int>(kReplaceAll)) {
                asking = false;
            } else if (answer != IDYES) {
                recordFailure(IDS_UNRECOVERABLE_ERROR, CPathName());
                break;
            }
        }
        CPathName detail;
        if (const UINT error = RestoreItem(*item, detail); error != 0) {
            item->m_bFailed = TRUE;
            recordFailure(error, detail);
            if (!continueOnError) break;
        } else {
            item->m_bKeepBackup = FALSE;
        }
    }
    m_nState = failed ? kStateFailed : kStateDone;
    return failed ? FALSE : TRUE;
}

// A moved-aside file is restored by copying, so its backup stays until CleanUp deletes it. A
// created file that is already gone counts as restored.
UINT CProcessBase::RestoreItem(const ProcessFileItem& item, CPathName& detail) const {
    CPathName full;
    GetFullPath(item, full);
    switch (item.m_nMark) {
        case kMarkNone:
            return 0;
        case kMarkMovedAside: {
            CPathName directory, backup;
            GetItemDirectory(item, directory);
            if (item.m_backupName.IsEmpty() || directory.IsEmpty()) return IDS_UNRECOVERABLE_ERROR;
            GetBackupPath(item, backup);
            detail = backup;
            return CopyBackupOver(backup, full) ? 0 : IDS_RESTORE_FAILED;
        }
        case kMarkCreated:
            detail = full;
            return full.IsFile() != 1 || full.DeleteFile(false) ? 0 : IDS_COULD_NOT_DELETE_FILE;
        default:
            return IDS_UNRECOVERABLE_ERROR;
    }
}

// An Initialize failure is only reported, since nothing has been moved yet. A Prepare failure runs
// CleanUp, which keeps any backup whose original is not back in place. A Process failure restores
// every item, asking about each and going on past errors.
BOOL CProcessBase::Run() {
    if (!Initialize()) {
        ReportError();
        return FALSE;
    }
    if (!Prepare(kReplaceAsk)) {
        ReportError();
        CleanUpReporting();
        return FALSE;
    }
    if (Process()) {
        CleanUpReporting();
        // The state is completed even when CleanUp failed, because that failure has already been
        // reported.
        m_nState = kStateCompleted;
        return TRUE;
    }
    ReportError();
    if (!RestoreOriginals(TRUE, TRUE, TRUE)) {
        // The backups stay on disk, each named for the user to take back.
        ReportError();
        for (const auto& item : m_items)
            if (item->m_nMark == kMarkMovedAside) LogKeptBackup(*item);
        return FALSE;
    }
    CleanUpReporting();
    return FALSE;
}

// ---- Reports and log lines

void CProcessBase::LogKeptBackup(const ProcessFileItem& item) {
    CPathName full, backup;
    GetFullPath(item, full);
    GetBackupPath(item, backup);
    CStringEx text;
    if (!text.LoadString(IDS_BACKUP_KEPT)) return;
    text.InsertParam(full.GetData());
    text.InsertParam(backup.GetData());
    LogLine(text);
}

// For example, IDS_CANNOT_OPEN_FOR_WRITING with a path detail loads the message with the path as
// its parameter. With an empty detail, the plain message loads instead.
CStringEx CProcessBase::FormatErrorMessage() const {
    CStringEx message;
    const char* detail = m_errorDetail.GetData();
    switch (DetailUseOf(m_nError)) {
        case DetailUse::Stopped:
            message.LoadString(IDS_LOG_ABORTED);
            break;
        case DetailUse::WhenGiven:
            if (*detail != '\0')
                message.LoadStringParam(m_nError, detail);
            else
                message.LoadString(m_nError);
            break;
        case DetailUse::Always:
            message.LoadStringParam(m_nError, detail);
            break;
        case DetailUse::None:
            message.LoadString(m_nError);
            break;
        case DetailUse::PlaceholderOnly:
            message.LoadString(m_nError);
            message.FillPlaceholder(detail);
            break;
        case DetailUse::Unknown:
            message.LoadString(IDS_UNKNOWN_ERROR);
            break;
    }
    return message;
}

void CProcessBase::ReportError() {
    // Only a failed process reports. The phase name, when it loads, comes before the message. A
    // user stop shows just the message with an exclamation icon, but the log always gets the full
    // text.
    if (m_nState != kStateFailed) return;
    CStringEx text;
    if (m_nPhase != s_phases[0] && text.LoadString(m_nPhase)) text.Append("   \n");
    const CStringEx message = FormatErrorMessage();
    text.AppendString(message);
    const char* caption = m_name.IsEmpty() ? nullptr : m_name.GetData();
    if (m_nError == kErrorStopped)
        apx::core::ShowMessageBox(CString(message.GetData()), caption, nullptr,
                                  MB_OK | MB_ICONEXCLAMATION);
    else
        apx::core::ShowMessageBox(CString(text.GetData()), caption, nullptr, MB_OK | MB_ICONERROR);
    LogLine(text);
}

// The argument is inserted first, then "line N" when line is nonzero, and then the prefix goes at
// the very start. A message id that does not load drops the whole line.
void CProcessBase::LogMessage(UINT messageId, const char* argument, WORD line, const char* prefix) {
    CStringEx text;
    if (!text.LoadString(messageId)) return;
    if (argument != nullptr) text.InsertParam(argument);
    if (line != 0) text.InsertParam(("line " + std::to_string(line)).c_str());
    if (prefix != nullptr) text.Insert(prefix, 0);
    LogLine(text);
}

void CProcessBase::LogPrefixedMessage(UINT messageId, const char* argument, WORD line,
                                      UINT prefixId) {
    CStringEx prefix;
    // When prefixId is nonzero but does not load, an empty prefix is passed rather than null.
    if (prefixId != 0 && prefix.LoadString(prefixId)) prefix.Append(": ");
    LogMessage(messageId, argument, line, prefixId != 0 ? prefix.GetData() : nullptr);
}

void CProcessBase::LogRecordMessage(UINT messageId, CStaticDoc& doc,
                                    const apx::core::CTDbfObj& record, int field, WORD line,
                                    UINT prefixId) {
    CString argument;
    if (NamesColumnHeading(messageId))
        doc.GetColumnHeading(argument, field, apx::app::kLayoutDbf);
    else
        doc.FormatFieldError(messageId, argument, &record, field);
    CString key;
    record.GetKey(key);
    CStringEx prefix;
    if (prefixId != 0 && prefix.LoadString(prefixId)) prefix.Append(" (");
    prefix.Append(apx::core::GetFileNameFromPath(doc.GetPathName(), true));
    prefix.Append(", ");
    prefix.Append(key);
    if (prefixId != 0) prefix.Append(")");
    prefix.Append(": ");
    LogMessage(messageId, argument, line, prefix.GetData());
}

void CProcessBase::NotifyStatus(UINT statusId, void* param) {
    // With no linked document, statuses and log lines are dropped.
    if (m_pDocument != nullptr) m_pDocument->OnProcessStatus(this, statusId, param);
}

void CProcessBase::LogLine(const CStringEx& text) {
    if (m_pDocument != nullptr) m_pDocument->OnProcessLine(this, text);
}

// ---- Links, items and paths

void CProcessBase::DetachDocument(CProcessDoc* doc) {
    // A document clears only its own link, so closing one document cannot cut off another.
    if (m_pDocument == doc) m_pDocument = nullptr;
}

int CProcessBase::FindFailedItem() const {
    const auto found = std::find_if(m_items.begin(), m_items.end(),
                                    [](const auto& item) { return item->m_bFailed; });
    return found == m_items.end() ? -1 : static_cast<int>(found - m_items.begin());
}

void CProcessBase::GetFullPath(const ProcessFileItem& item, CPathName& out) const {
    item.MakeFullPath(out, m_outputPath);
}

// An anchored item works in its own parent directory. Any other item works in the output path,
// given a trailing separator so that a backup name can be appended.
void CProcessBase::GetItemDirectory(const ProcessFileItem& item, CPathName& out) const {
    out.Empty();
    if (item.IsAnchored()) {
        item.GetParent(out);
        return;
    }
    out = m_outputPath;
    if (!out.IsEmpty() && !out.HasTrailingSeparator()) out.AddTrailingSeparator();
}

void CProcessBase::GetBackupPath(const ProcessFileItem& item, CPathName& out) const {
    GetItemDirectory(item, out);
    out.Append(item.m_backupName.GetData());
}

int CProcessBase::AskContinueChoice(const std::string& phaseDetail) const {
    CStringEx text;
    text.LoadString(IDS_PHASE_PROCESS);
    text.Append(phaseDetail.c_str());
    text.Append("\n");
    text.AppendResource(IDS_CONTINUE_CHECKING);
    CYesToAllDlg question(text.GetData(), nullptr, GetName().GetData(), AfxGetMainWnd());
    const auto reply = question.DoModal();
    // The indices match AskContinueAnswer's array: Yes gives 0, Yes to All gives 1, and any other
    // reply gives 2.
    if (reply == IDYES) return 0;
    return reply == IDC_YES_TO_ALL ? 1 : 2;
}

int CProcessBase::AskAboutFile(UINT textId, const char* path) {
    // The question is modal over the main window.
    CYesToAllDlg question(textId, path, IDS_ACTION_CONFIRMATION, AfxGetMainWnd());
    return static_cast<int>(question.DoModal());
}
