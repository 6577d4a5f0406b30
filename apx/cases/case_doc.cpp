/*
 * Implements the study's case table document. Name checks run in three stages: the document's own
 * keys, then the scenarios, then the outputs, and each stage is skipped or deferred while rows are
 * being read. Deleting cases first names every table and run file a case folder may hold, and only
 * then removes each record with its files. Case Copy builds a new record from a stored case and
 * adds it. It then copies the operation tables between the two case folders, and on a failure it
 * undoes the copied files and the new record.
 */
#include "apx/cases/case_doc.h"

#include <memory>
#include <system_error>

#include "apx/app/doc_lists.h"
#include "apx/cases/case_fields.h"
#include "apx/cases/case_records.h"
#include "apx/cases/record_files.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/text/path_name.h"
#include "apx/core/text/safe_file.h"
#include "apx/res/ids.h"
#include "platform/base/message_sink.h"
#include "platform/base/string_source.h"

namespace fs = std::filesystem;
using namespace apx::cases;

namespace {

const std::vector<ListingColumn>& CaseColumns() {
    // A padTo of 0 keeps the heading as written. "CASE" becomes 30 characters, and " TEMP" keeps
    // its leading blank.
    static const std::vector<ListingColumn> columns = {
        {"CASE", 30}, {"DESCRIPTION", 80}, {"DATE", 15}, {" TEMP", 0}, {" PRESS", 0},
        {"H", 0},     {"HUMID", 0},        {"WIND", 0}};
    return columns;
}

// The operation tables of a case folder, in the order Case Copy copies them.
bool OperationTables(std::vector<std::string>& out) {
    // Names are appended to out, which is not cleared. The first template id without a file name
    // gives false, and the names already added stay in out.
    for (unsigned id :
         {IDR_MILITARY_GROUP_PERCENTS, IDR_HELICOPTER_GROUP_PERCENTS,
          IDR_MILITARY_FLIGHT_OPERATIONS, IDR_MIL_RUNUP_TEMPLATE, IDR_CIVIL_GROUP_PERCENTS,
          IDR_AIRPORT_FLIGHT_OPERATIONS, IDR_CIVIL_FLIGHT_OPERATIONS, IDR_RUNUP_TEMPLATE,
          IDR_HELICOPTER_FLIGHT_OPERATIONS})
        if (!AddTemplateFile(out, id)) return false;
    return true;
}

bool IsScenarioTableOpen() {
    // The scenario table may be registered without an open document. Only a loaded document counts
    // as open.
    const apx::app::DocListEntry* entry = StudyTableEntry(kScenarioTemplate);
    return entry != nullptr && entry->document != nullptr;
}

CString TrimmedKey(const apx::core::CTDbfObj* record) {
    CString key;
    record->GetKey(key);
    // Only trailing blanks go, so a leading blank stays part of the folder name.
    key.TrimRight(' ');
    return key;
}

}  // namespace

IMPLEMENT_DYNCREATE(CCaseDoc, CStudyFolderDoc)

CCaseDoc::CCaseDoc() {
    m_bAutoDelete = FALSE;  // open as long as the study
    m_bClientCascade = TRUE;
}

CCaseDoc* CCaseDoc::GetCaseDoc() {
    apx::app::DocumentLists* lists = apx::app::DocumentLists::Current();
    // Nothing is opened here. A found document that is not a CCaseDoc also gives null.
    return lists != nullptr ? dynamic_cast<CCaseDoc*>(lists->FindOpenDocument(
                                  RUNTIME_CLASS(CCaseDoc), apx::app::kListStudy))
                            : nullptr;
}

unsigned CCaseDoc::CheckKeyUnique(const CTDbfObj* record) const {
    if (const unsigned id = CAPXDoc::CheckKeyUnique(record)) return id;
    // While the scenarios open they read the cases; their own test covers the clash then.
    if (IsReadingRows() && !IsScenarioTableOpen()) return 0;
    CStaticDoc* scenarios = FindOrOpenStudyTable(kScenarioTemplate);
    if (scenarios == nullptr) return IDS_DOCUMENT_ERROR;
    // The qualified call runs CStaticDoc's own test on the scenario document, not any override of
    // it.
    if (const unsigned id = scenarios->CStaticDoc::CheckKeyUnique(record)) return id;
    // The outputs read after the cases and test their names then.
    if (IsReadingRows()) return 0;
    // An output's folder is one of the study's too: a case of its name would share it.
    const CStaticDoc* outputs = FindOrOpenStudyTable(IDR_OUTPUT_SETUP_TABLE);
    if (outputs == nullptr) return IDS_DOCUMENT_ERROR;
    // The outputs compare index keys. "RUN1" becomes "RUN1" padded with blanks to kKeyWidth, and
    // an empty name becomes all key wildcards.
    return outputs->HasKey(IndexKey(TrimmedKey(record), kKeyWidth)) ? IDS_OUTPUT_EXISTS : 0;
}

apx::core::CTDbfObj* CCaseDoc::NewRecord(std::uint8_t flags, BOOL defaults) {
    return new CTCase(flags, defaults != FALSE);
}

apx::core::CDbfObj* CCaseDoc::NewStoredRecord() { return new CCase(apx::core::kRecordUserData); }

BOOL CCaseDoc::ReadTableHeader(apx::core::DbfStream& stream) {
    // Field 3 is accepted with whatever type, width and decimals the file gives it. Every other
    // field must match CTCase's layout.
    return CheckTableHeader(stream, apx::core::TableLayout(CTCase::Fields()), 3) ? TRUE : FALSE;
}

int CCaseDoc::GetRelatedDocEntries(std::vector<apx::app::DocListEntry*>& out, int changeType,
                                   int kind) {
    CAPXDoc::GetRelatedDocEntries(out, changeType, kind);
    if (kind == apx::app::kRelationClients && changeType == apx::app::kChangeDeleted)
        if (apx::app::DocListEntry* scenarios = StudyTableEntry(kScenarioTemplate))
            out.push_back(scenarios);
    // The count includes whatever the base call added, since out is not cleared.
    return static_cast<int>(out.size());
}

unsigned CCaseDoc::DeleteRecords(CView* sender, Records& records, BOOL /*notify*/,
                                 BOOL /*senderLast*/) {
    if (records.empty()) return 0;
    RecordFileLists lists;
    bool named = true;
    // The && chain stops at the first name that cannot be had, so one missing resource fails the
    // whole deletion before any record is touched.
    for (unsigned id : {IDR_CALC_OPS_TEMPLATE, IDR_GRID_STD_TEMPLATE, IDR_GRID_DTL_TEMPLATE,
                        IDR_POP_NOIS_TEMPLATE, IDR_LOC_NOIS_TEMPLATE})
        named = named && AddTemplateFile(lists.tables, id);
    named = named && OperationTables(lists.tables) && AddRunFiles(lists.others);
    if (!named) {
        ShowDocError(IDS_RESOURCE_MISSING, IDS_DOCUMENT_ERROR, nullptr);
        return IDS_RESOURCE_MISSING;
    }
    // The case-input report template must exist before anything is deleted. Its absence refuses
    // the whole deletion.
    if (FindDocTemplate(IDR_CASE_INPUT_REPORT) == nullptr) {
        ShowDocError(IDS_DOCUMENT_ERROR, IDS_DOCUMENT_ERROR, nullptr);
        return IDS_DOCUMENT_ERROR;
    }
    return DeleteFolderRecords(*this, records, [&](CTDbfObj* record) {
        return DeleteRecordWithFiles(sender, record, lists.tables, lists.others);
    });
}

unsigned CCaseDoc::CopyCase(const char* chosen, const char* newName) {
    // The blank-name test comes before any message box, so 2 is returned silently.
    if (apx::core::IsBlank(chosen) || apx::core::IsBlank(newName)) return 2;
    // Every failure shows the same "could not copy" box, whatever id it returns.
    auto fail = [&](unsigned id) {
        apx::core::ShowMessageBox(CString(apx::platform::loadString(IDS_COULD_NOT_COPY_CASE)),
                                  apx::platform::loadString(ID_SETUP_CASE_COPY).c_str(), nullptr,
                                  MB_OK | MB_ICONEXCLAMATION);
        return id;
    };
    // A folder kept as a link would be read through, or seen as a case without tables when
    // its share is not mounted: no case is added.
    if (RefuseCopyThroughLink(CString(chosen), "Case")) return fail(IDS_COULD_NOT_COPY_CASE);
    const CDbfObj* stored = FindRecord(IndexKey(CString(chosen), kKeyWidth));
    auto copy = std::make_unique<CTCase>(apx::core::kRecordUserData, false);
    std::vector<std::string> tables;
    bool made = stored != nullptr;
    if (made) {
        // The copy takes every field of the stored case and then gets the new name, an empty
        // description and the current creation time. A failure to read that time refuses the copy.
        copy->SetFromRecord(stored);
        copy->SetKey(CString(newName), true);
        copy->description.Empty();
        made = CreationTimeNow(copy->created);
        copy->Normalize(true);
    }
    if (!made || !OperationTables(tables)) {
        ShowDocError(IDS_CASE_RECORDS_USE, IDS_DOCUMENT_ERROR, nullptr);
        return fail(IDS_DOCUMENT_ERROR);
    }
    // A nonzero result of AddRecord stops before any file is copied, so there is nothing to take
    // back.
    if (const unsigned id = AddRecord(nullptr, copy.get(), TRUE, TRUE)) return fail(id);

    const auto from = StudyChildFolder(CString(chosen));
    const auto to = StudyChildFolder(TrimmedKey(copy.get()));
    std::size_t copied = 0;
    bool ok = from && to;
    for (; ok && copied < tables.size(); ++copied) {
        const fs::path source = apx::core::ExistingFile(*from / tables[copied]);
        std::error_code ec;
        // A missing table is skipped but still counted, so only a failed CopyTo or a missing
        // folder leaves copied short of tables.size().
        if (!fs::is_regular_file(source, ec)) continue;  // a table the case does not have
        const apx::core::CPathName target((*to / tables[copied]).c_str());
        // On a failed copy, copied stays at the failing index. With 9 tables and a failure at
        // index 3, copied is 3.
        if (!apx::core::CPathName(source.c_str()).CopyTo(target, true, true)) break;
    }
    ok = ok && copied == tables.size();
    if (ok) {
        apx::core::ShowMessageBox(CString("Case Copy Completed."), "Copy Case", nullptr,
                                  MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
        return 0;
    }
    // Take back what the copy made: the tables copied so far, then the new case.
    for (std::size_t i = copied + 1; to && i-- > 0;)
        if (i < tables.size()) apx::core::CPathName((*to / tables[i]).c_str()).DeleteFile(true);
    Records one{copy.get()};
    // The new case leaves through DeleteRecords, the same path a user's deletion takes, with its
    // table and run-file lists.
    DeleteRecords(nullptr, one, TRUE, TRUE);
    return fail(IDS_COULD_NOT_COPY_CASE);
}

const std::vector<ListingColumn>& CCaseDoc::ListingColumns() const { return CaseColumns(); }
