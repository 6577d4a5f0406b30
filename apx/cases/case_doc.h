#pragma once
// CCaseDoc: the study's case table (case.dbf). Every case has its folder in the study
// folder, which the document keeps in step with the table: adding a case creates it,
// deleting a case removes it with the case's files, and Case Copy makes a new case from
// an existing one with copies of its operation tables.
#include "apx/cases/study_table_doc.h"

class CCaseDoc : public CStudyFolderDoc {
    DECLARE_DYNCREATE(CCaseDoc)
public:
    CCaseDoc();

    // The open case document of the study, or null (nothing is opened).
    static CCaseDoc* GetCaseDoc();

    // A case name must be new among the cases, the scenarios and the outputs (all name
    // folders of the study).
    unsigned CheckKeyUnique(const CTDbfObj* record) const override;
    CTDbfObj* NewRecord(std::uint8_t flags, BOOL defaults) override;
    CDbfObj* NewStoredRecord() override;
    BOOL ReadTableHeader(apx::core::DbfStream& stream) override;
    // Deletions reach the scenarios, which refuse to lose a case they use.
    int GetRelatedDocEntries(std::vector<apx::app::DocListEntry*>& out, int changeType,
                             int kind) override;

    unsigned UpdateViewsWithHint(CAPXDoc*, CTDbfObj*, BOOL) override { return 0; }
    unsigned DeleteRecords(CView* sender, Records& records, BOOL notify, BOOL senderLast) override;
    // No table owns cases: a record deleted or renamed elsewhere (a metric of the same
    // name) takes no case with it.
    unsigned DeleteRecordsWithKey(CAPXDoc*, const CTDbfObj*, BOOL,
                                  std::vector<CDbfObj*>*) override {
        return 0;
    }
    unsigned RenameRecordKey(CAPXDoc*, const CTDbfObj*, const CTDbfObj*, BOOL) override {
        return 0;
    }

    // Case Copy: a new case `newName` made from the stored case `chosen` with copies of its
    // operation tables. 0, 2 when a name is missing, else the failure's message id.
    unsigned CopyCase(const char* chosen, const char* newName);

protected:
    // Fixed-width text gives the columns the table's own headings.
    const std::vector<apx::cases::ListingColumn>& ListingColumns() const override;
};
