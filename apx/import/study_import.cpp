/*
 * Imports converted files into the open study. Initialize checks every item's source, which is
 * looked up in the input folder by file name: it must exist, must not be its own destination, and
 * a .dbf source must be an undamaged table. It then checks every destination, which must lie in
 * the study folder or in one case subfolder. Prepare asks the user and then lets the base move the
 * study files aside; Process copies. The table variant closes the documents of the open tables
 * before the files move and reopens them afterwards. Run drives this sequence and restores the
 * originals when processing fails. Errors flow through Fail, m_nError, m_errorDetail and
 * m_tableDamage.
 */
#include "apx/import/study_import.h"

#include <filesystem>
#include <string>
#include <vector>

#include "apx/app/doc_templates.h"
#include "apx/app/documents/static_doc.h"
#include "apx/app/study/study_doc.h"
#include "apx/app/study_app.h"
#include "apx/core/tables/dbf_file.h"
#include "apx/core/tables/file_extents.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/text/safe_file.h"
#include "apx/import/proc_import_paths.h"
#include "apx/res/ids.h"
#include "platform/base/file_lookup.h"
#include "platform/base/string_source.h"

using apx::core::CPathName;
using apx::core::CStringEx;

namespace {

// Null when the application is no CStudyApp; callers then behave as if no study were open.
CStudyApp* ImportApp() { return dynamic_cast<CStudyApp*>(AfxGetApp()); }

std::string OpenStudyPath() {
    CStudyApp* app = ImportApp();
    return app != nullptr ? app->GetStudyPath() : std::string();
}

// An empty name falls back to the IDS_LOG_IMPORTING string.
CStringEx NameOrDefault(const CStringEx& name) {
    if (!name.IsEmpty()) return name;
    CStringEx fallback;
    fallback.LoadString(IDS_LOG_IMPORTING);
    return fallback;
}

// An empty path stays empty, so callers can still test IsEmpty to mean "no study found".
CPathName SeparatorEnded(CPathName path) {
    if (!path.IsEmpty() && !path.HasTrailingSeparator()) path.AddTrailingSeparator();
    return path;
}

// Example: "/studies/a//" becomes "/studies/a", while "/" is kept.
std::string WithoutTrailingSlash(std::string text) {
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

// Why a field of the table holds a NUL byte inside its text, naming the record and field as the
// forms name a value they refuse; empty when none does. The study reads a text up to its first
// NUL, so the rest of it would be lost unseen; NULs that only fill a field's end are padding.
std::string NulInsideAField(const std::filesystem::path& table) {
    apx::core::DbfFile file;
    // A table that cannot be opened reports nothing here.
    if (!file.Open(apx::core::DbfFile::kRead, table.c_str())) return std::string();
    // The scan also ends at the first record that cannot be read.
    for (int record = 0; record < file.GetRecordCount() && file.ReadRecord(record); ++record) {
        for (int n = 1; n <= file.GetFieldCount(); ++n) {
            // Only the first field found with an inner NUL is reported; the value GetFieldCutByNul
            // returns is inserted into the invalid-value message.
            const std::optional<std::string> cut = file.GetFieldCutByNul(n);
            if (!cut) continue;
            CStringEx message;
            message.LoadString(IDS_VALUE_INVALID);
            message.InsertParam(cut->c_str());
            // Records are numbered from 1 in the message.
            return "DBF file '" + table.string() + "', record " + std::to_string(record + 1) +
                   ", field " + file.GetFieldDescriptor(n)->GetName().str() + ": " +
                   message.GetData();
        }
    }
    return std::string();
}

}  // namespace

// ---- CStudyImportProcess

CStudyImportProcess::CStudyImportProcess(const CStringEx& name, const CPathName& inputDirectory)
    : CProcessBase(NameOrDefault(name), inputDirectory, nullptr) {
    // With no open study both paths are cleared, so the later checks fail on empty paths instead
    // of writing anywhere.
    const std::string study = OpenStudyPath();
    if (study.empty()) {
        m_inputPath.Empty();
        m_outputPath.Empty();
        return;
    }
    m_outputPath.Assign(study.c_str());
    m_outputPath.MakeAbsolute();
}

// The open study wins; otherwise the output path counts only when FindStudyDirectory accepts it.
CPathName CStudyImportProcess::StudyDirectory() const {
    const std::string open = OpenStudyPath();
    if (!open.empty()) return SeparatorEnded(CPathName(open.c_str()));
    if (!m_outputPath.IsEmpty() && CStudyDoc::FindStudyDirectory(m_outputPath.GetData(), 1))
        return SeparatorEnded(m_outputPath);
    return CPathName();
}

CPathName CStudyImportProcess::SourceOf(const ProcessFileItem& item) const {
    // Only the item's file name is used. Example: item "/s/case1/a.dbf" with input folder "/out"
    // gives "/out/a.dbf".
    CPathName path(item);
    CStringEx fileName;
    path.GetFileName(fileName);
    CPathName source = SeparatorEnded(m_inputPath);
    source.Append(fileName.GetData());
    return source;
}

UINT CStudyImportProcess::CheckSource(const ProcessFileItem& item, CPathName& detail) const {
    // detail is set before the checks, so an error names the source, and Initialize reuses it
    // afterwards for TableDamage.
    detail = SourceOf(item);
    if (detail.IsFile() != 1) return IDS_FILE_DOES_NOT_EXIST;
    CPathName full;
    GetFullPath(item, full);
    // A source that is the destination itself would be replaced by its own copy.
    return full.IsEqual(detail.GetData()) ? IDS_FILE_OVERWRITES_ITSELF : 0;
}

std::string CStudyImportProcess::TableDamage(const CPathName& source) {
    const std::filesystem::path table(source.GetData());
    // The extension is compared case-insensitively; a non-table file never counts as damaged.
    if (!apx::platform::equalsIgnoreCase(table.extension().string(), ".dbf")) return std::string();
    // The study's table document would read such a table as empty or misread its fields.
    if (std::string damage = apx::core::DbfExtentDamage(table); !damage.empty()) return damage;
    const std::filesystem::path model =
        apx::core::ExistingFile(CStaticDoc::GetTemplateTablePath(table.filename().c_str()).str());
    std::error_code error;
    // When there is no template table the field comparison is skipped; the error code keeps the
    // test from throwing.
    if (!std::filesystem::is_regular_file(model, error)) return NulInsideAField(table);
    if (std::string damage = apx::core::DbfFieldsDamage(table, model); !damage.empty())
        return damage;
    return NulInsideAField(table);
}

UINT CStudyImportProcess::CheckDestination(const ProcessFileItem& item, const CPathName& study,
                                           CPathName& detail) const {
    // detail names the item unless a case folder is checked; items that already failed are refused
    // first.
    detail = item;
    if (item.m_bFailed) return IDS_FILES_NOT_PROCESSED;
    CPathName directory;
    GetItemDirectory(item, directory);
    if (directory.IsEmpty() || study.IsEmpty()) return IDS_UNRECOVERABLE_ERROR;
    // Inside the study as the file system resolves and compares names.
    if (!apx::import::IsInStudyFolder(study.GetData(), directory.GetData()))
        return IDS_NOT_STUDY_FILE;
    CPathName relative;
    GetFullPath(item, relative);
    relative.RemoveCommonRoot(study);
    // Depth is the number of path tokens below the study. Example: with study "/s/", "/s/a.dbf" is
    // 1 and passes; "/s/case1/a.dbf" is 2, so "/s/case1" is checked; "/s/x/y/a.dbf" is 3 and needs
    // another output path.
    const unsigned depth = relative.IsEmpty() ? 0 : relative.GetTokenCount();
    if (depth == 1) return 0;
    if (depth != 2) {
        // An empty item has nothing to name, so detail is cleared and the error is unrecoverable.
        if (item.IsEmpty()) detail.Empty();
        return item.IsEmpty() ? IDS_UNRECOVERABLE_ERROR : IDS_OUTPUT_PATH_REQUIRED;
    }
    CStringEx caseName;
    relative.GetToken(caseName, 0);
    CPathName caseDirectory(study);
    caseDirectory.Append(caseName.GetData());
    detail = caseDirectory;
    // 1 is a folder; 0 is refused as inaccessible; -1 leads to creating the folder; any other
    // value is unrecoverable.
    switch (caseDirectory.IsDirectory()) {
        case 1:
            return 0;
        case 0:
            return IDS_CANNOT_ACCESS_DIRECTORY;
        case -1:
            return caseDirectory.CreateDirectory() ? 0 : IDS_CANNOT_CREATE_DIRECTORY;
        default:
            return IDS_UNRECOVERABLE_ERROR;
    }
}

BOOL CStudyImportProcess::Initialize() {
    if (!CProcessBase::Initialize()) return FALSE;
    CPathName detail;
    // All sources are checked before any destination, because a destination check may create a
    // case folder; nothing is created unless every source passed.
    for (auto& item : m_items) {
        if (const UINT error = CheckSource(*item, detail); error != 0) {
            // The missing or self-overwriting source is the error reported.
            item->m_bFailed = TRUE;
            return Fail(error, detail.GetData());
        }
        if (std::string damage = TableDamage(detail); !damage.empty()) {
            item->m_bFailed = TRUE;
            // The reason is kept for ReportShortError, which shows it instead of the path.
            m_tableDamage = std::move(damage);
            return Fail(IDS_TABLE_NOT_IMPORTED, detail.GetData());
        }
    }
    const CPathName study = SeparatorEnded(m_outputPath);
    for (auto& item : m_items) {
        if (const UINT error = CheckDestination(*item, study, detail); error != 0) {
            item->m_bFailed = TRUE;
            return Fail(error, detail.GetData());
        }
    }
    m_nState = kStateDone;
    return TRUE;
}

UINT CStudyImportProcess::ConfirmImport() {
    const CPathName study = StudyDirectory();
    if (study.IsEmpty()) return IDS_UNRECOVERABLE_ERROR;
    CStringEx line;
    line.Assign(
        ("Importing data for study " + WithoutTrailingSlash(study.GetData()) + ".").c_str());
    LogLine(line);
    const int answer = apx::core::ShowMessageBox(
        ImportQuestion().c_str(), apx::platform::loadString(IDS_WARNING_CAPTION).c_str(), nullptr,
        MB_OKCANCEL | MB_ICONEXCLAMATION);
    // Any answer other than OK stops the import.
    return answer == IDOK ? 0 : kErrorStopped;
}

std::string CStudyImportProcess::ImportQuestion() const {
    return apx::platform::loadString(IDS_REPLACE_STUDY_RECORDS);
}

BOOL CStudyImportProcess::BeginPrepare() {
    if (m_nState == kStateFailed) return FALSE;
    BeginStep(IDS_PHASE_PREPARE);
    m_errorDetail.Empty();
    m_nError = ConfirmImport();
    // The detail is empty, so the short report inserts nothing into the message.
    return m_nError == 0 ? TRUE : Fail(m_nError, "");
}

BOOL CStudyImportProcess::Prepare(UINT /*replaceMode*/) {
    // The argument is ignored: once the user has confirmed, every study file is replaced without
    // further asking.
    return BeginPrepare() ? CProcessBase::Prepare(kReplaceAll) : FALSE;
}

BOOL CStudyImportProcess::CopyItems() {
    for (auto& item : m_items) {
        CPathName full;
        GetFullPath(*item, full);
        // Copying stops at the first failure; files already copied stay in place.
        if (SourceOf(*item).CopyTo(full, true, true)) continue;
        item->m_bFailed = TRUE;
        return Fail(IDS_FILE_WRITE_ERROR, full.GetData());
    }
    m_nState = kStateDone;
    return TRUE;
}

BOOL CStudyImportProcess::Process() {
    if (m_nState == kStateFailed) return FALSE;
    BeginStep(IDS_PHASE_PROCESS);
    // One failed item marks every item failed, and the first failed item is the one named.
    if (const int failed = FindFailedItem(); failed >= 0) {
        const CPathName first = GetItem(failed);
        for (auto& item : m_items) item->m_bFailed = TRUE;
        return Fail(IDS_FILES_NOT_PROCESSED, first.GetData());
    }
    return CopyItems();
}

void CStudyImportProcess::ReportShortError() {
    CStringEx text;
    // The first phase's name is left out; any later phase's name comes first, followed by a line
    // break.
    if (m_nPhase != s_phases[0] && text.LoadString(m_nPhase)) text.Append("\n");
    CStringEx message;
    message.LoadString(m_nError);
    // A refused table is told by why, which names it; a path holds no such text.
    const char* detail =
        m_nError == IDS_TABLE_NOT_IMPORTED ? m_tableDamage.c_str() : m_errorDetail.GetData();
    if (*detail != '\0') message.InsertParam(detail);
    text.AppendString(message);
    apx::core::ShowMessageBox(CString(text.GetData()), m_name.GetData(), nullptr,
                              MB_OK | MB_ICONERROR);
    LogLine(text);
}

void CStudyImportProcess::ReportError() {
    if (m_nState != kStateFailed) return;
    // These three errors use the short form; every other error uses the base report.
    if (m_nError == IDS_DOCUMENT_ERROR || m_nError == IDS_NOT_STUDY_FILE ||
        m_nError == IDS_TABLE_NOT_IMPORTED)
        ReportShortError();
    else
        CProcessBase::ReportError();
}

// ---- CStudyTableImportProcess

std::string CStudyTableImportProcess::ShownName(const ProcessFileItem& item) {
    // Example: tokens ["s", "case1", "a.dbf"] give "case1\a.dbf"; a single token is shown as it
    // is.
    std::vector<std::string> parts;
    item.GetTokens(parts);
    if (parts.empty()) return std::string();
    // A case table may be named by its full path: its folder is the one before the file.
    return parts.size() == 1 ? parts[0] : parts[parts.size() - 2] + "\\" + parts.back();
}

std::string CStudyTableImportProcess::ImportQuestion() const {
    std::string fewer;
    // Items whose source or study table cannot be read are skipped, as are those not strictly
    // smaller. Example: 40 imported over 55 gives "case1\a.dbf 40 of 55".
    for (const auto& item : m_items) {
        CPathName study;
        GetFullPath(*item, study);
        apx::core::DbfExtent imported, replaced;
        if (!apx::core::ReadDbfExtent(SourceOf(*item).GetData(), imported) ||
            !apx::core::ReadDbfExtent(study.GetData(), replaced) ||
            imported.counted >= replaced.counted)
            continue;
        fewer += (fewer.empty() ? "" : ", ") + ShownName(*item) + " " +
                 std::to_string(imported.counted) + " of " + std::to_string(replaced.counted);
    }
    if (fewer.empty()) return CStudyImportProcess::ImportQuestion();
    CStringEx question;
    question.LoadStringParam(IDS_REPLACE_WITH_FEWER_RECORDS, fewer.c_str());
    return question.GetData();
}

CStudyTableImportProcess::CStudyTableImportProcess(const CStringEx& name,
                                                   const CPathName& inputDirectory)
    : CStudyImportProcess(name, inputDirectory) {}

void CStudyTableImportProcess::ReportError() {
    if (m_nState == kStateFailed && m_nError == IDS_DOCUMENT_IN_USE)
        ReportShortError();
    else
        CStudyImportProcess::ReportError();
}

BOOL CStudyTableImportProcess::Prepare(UINT /*replaceMode*/) {
    if (!BeginPrepare()) return FALSE;
    CStudyApp* app = ImportApp();
    // Open documents are recorded only when a study is open.
    if (app != nullptr && !OpenStudyPath().empty()) {
        for (auto& item : m_items) {
            CPathName full;
            GetFullPath(*item, full);
            auto* doc = dynamic_cast<CStaticDoc*>(app->FindOpenDocByPath(full.GetData()));
            if (doc == nullptr) continue;
            item->m_bWasOpen = TRUE;
            item->m_bHadView = doc->GetViewOfClass(nullptr) != nullptr;
        }
    }
    // Documents are closed before the base moves the files aside.
    if (!CloseOpenDocuments()) return FALSE;
    const UINT mode = StudyDirectory().IsEmpty() ? kReplaceAsk : kReplaceAll;
    if (CProcessBase::Prepare(mode)) return TRUE;
    // The error is saved because ReopenDocuments may overwrite m_nError and m_errorDetail.
    const UINT error = m_nError;
    const CPathName detail = m_errorDetail;
    if (!ReopenDocuments(FALSE, TRUE)) ReportError();
    return Fail(error, detail.GetData());
}

BOOL CStudyTableImportProcess::CloseOpenDocuments() {
    CStudyApp* app = ImportApp();
    if (app == nullptr) return TRUE;
    for (auto& item : m_items) {
        if (!item->m_bWasOpen) continue;
        CPathName full;
        GetFullPath(*item, full);
        CDocument* doc = app->FindOpenDocByPath(full.GetData());
        // A document that is no longer open counts as closed.
        if (doc == nullptr || app->CloseDocWithDependants(doc)) continue;
        ReopenDocuments(FALSE, TRUE);
        item->m_bFailed = TRUE;
        return Fail(IDS_DOCUMENT_IN_USE, full.GetData());
    }
    return TRUE;
}

BOOL CStudyTableImportProcess::ReopenDocuments(BOOL allItems, BOOL continueOnError) {
    CStudyApp* app = ImportApp();
    if (app == nullptr) return FALSE;
    BOOL result = TRUE;
    // Views are activated only after the loop, once every document is open.
    std::vector<CStaticDoc*> shown;
    for (auto& item : m_items) {
        if (!allItems && !item->m_bWasOpen) continue;
        CPathName full;
        GetFullPath(*item, full);
        auto* doc = dynamic_cast<CStaticDoc*>(app->OpenDocWithParents(full.GetData()));
        // The failure is recorded directly; continueOnError decides whether the remaining items
        // are still opened.
        if (doc == nullptr) {
            item->m_bFailed = TRUE;
            m_nError = IDS_DOCUMENT_ERROR;
            m_errorDetail = full;
            m_nState = kStateFailed;
            result = FALSE;
            if (!continueOnError) return FALSE;
            continue;
        }
        if (item->m_bHadView) shown.push_back(doc);
    }
    for (CStaticDoc* doc : shown)
        if (auto* tpl = dynamic_cast<CMDTName*>(doc->GetDocTemplate()))
            doc->ActivateViewOfTemplate(tpl);
    return result;
}

void CStudyTableImportProcess::CloseImportedDocuments() {
    CStudyApp* app = ImportApp();
    if (app == nullptr) return;
    for (auto& item : m_items) {
        CPathName full;
        GetFullPath(*item, full);
        if (CDocument* doc = app->FindOpenDocByPath(full.GetData()))
            app->CloseDocWithDependants(doc);
    }
}

BOOL CStudyTableImportProcess::Process() {
    if (!CStudyImportProcess::Process()) return FALSE;
    // Items that were not open are flagged, so a later reopen of "those that were open" covers
    // them too; the flags are undone if opening fails.
    std::vector<ProcessFileItem*> marked;
    for (auto& item : m_items)
        if (!item->m_bWasOpen) {
            item->m_bWasOpen = TRUE;
            marked.push_back(item.get());
        }
    if (!ReopenDocuments(TRUE, FALSE)) {
        // The detail is copied before closing documents, which could change it.
        const CPathName detail = m_errorDetail;
        // Every imported document is closed so the originals can be restored over them.
        CloseImportedDocuments();
        for (ProcessFileItem* item : marked) item->m_bWasOpen = FALSE;
        return Fail(IDS_DATA_NOT_PROCESSED, detail.GetData());
    }
    for (auto& item : m_items) {
        const std::string shown = ShownName(*item);
        // An item with no tokens is not logged.
        if (shown.empty()) continue;
        CStringEx line;
        line.Assign(("\tImported data for " + shown).c_str());
        LogLine(line);
    }
    m_nState = kStateDone;
    return TRUE;
}

BOOL CStudyTableImportProcess::Run() {
    // A failed Initialize has touched nothing, so only the error is reported.
    if (!Initialize()) {
        ReportError();
        return FALSE;
    }
    if (!Prepare(kReplaceAll)) {
        ReportError();
        // A failed Prepare reopens the documents it closed, then cleans up.
        if (!ReopenDocuments(FALSE, TRUE)) {
            ReportError();
            return FALSE;
        }
        if (!CleanUp()) ReportError();
        return FALSE;
    }
    if (Process()) {
        // A failed CleanUp is reported, but the import still counts as completed.
        if (!CleanUp()) ReportError();
        m_nState = kStateCompleted;
        return TRUE;
    }
    ReportError();
    // A failed Process restores the originals, then reopens the documents that were open; each
    // failure is reported and ends the run.
    if (!RestoreOriginals(TRUE, TRUE, FALSE)) {
        ReportError();
        return FALSE;
    }
    if (!ReopenDocuments(FALSE, TRUE)) {
        ReportError();
        return FALSE;
    }
    if (!CleanUp()) ReportError();
    return FALSE;
}
