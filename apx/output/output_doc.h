#pragma once
// COutputSetupDoc: the study's output table (output.dbf). Each output has its folder in the
// study folder, made when the output is added and removed with it. Outputs share the study
// folder's names with cases and scenarios, and keep the metrics and scenarios they name
// from being deleted or renamed.
#include "apx/cases/study_table_doc.h"

class COutputSetupDoc : public CStudyFolderDoc {
    DECLARE_DYNCREATE(COutputSetupDoc)
public:
    COutputSetupDoc();

    unsigned CheckKeyUnique(const CTDbfObj* record) const override;
    CTDbfObj* NewRecord(std::uint8_t flags, BOOL defaults) override;
    CDbfObj* NewStoredRecord() override;
    BOOL ReadTableHeader(apx::core::DbfStream& stream) override;

    unsigned DeleteRecords(CView* sender, Records& records, BOOL notify, BOOL senderLast) override;
    unsigned DeleteRecordsWithKey(CAPXDoc* sender, const CTDbfObj* keyRecord, BOOL notify,
                                  std::vector<CDbfObj*>* removed) override;
    unsigned RenameRecordKey(CAPXDoc* sender, const CTDbfObj* newKey, const CTDbfObj* oldKey,
                             BOOL notify) override;

protected:
    // Fixed-width text gives the columns the table's own headings.
    const std::vector<apx::cases::ListingColumn>& ListingColumns() const override;

private:
    // Whether an output names the metric (exactly) or the scenario (in any letter case).
    bool UsesMetric(const CString& metric) const;
    bool UsesScenario(const CString& scenario) const;
    // IDS_OUTPUTS_USE when the sender's record is used by an output; 0 otherwise.
    unsigned RefusalFor(const CAPXDoc* sender, const CTDbfObj* keyRecord) const;
};
