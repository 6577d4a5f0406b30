#pragma once
// CScenarioDoc: the study's scenario table (scenario.dbf), one row per scenario with its
// run options, each with its folder in the study folder. It keeps scenario names apart from
// case and output names, removes a scenario with its folder, copies a scenario with all its
// folder holds, and refuses changes elsewhere that would leave a scenario pointing at a
// case or metric that no longer exists.
// CScenarioParamDoc: a scenario's scen_par.dbf in the scenario folder, one row per case of
// the scenario with its annualization percentage and scale factor.
#include <string>
#include <vector>

#include "apx/cases/study_table_doc.h"

class CScenarioDoc : public CStudyFolderDoc {
    DECLARE_DYNCREATE(CScenarioDoc)
public:
    CScenarioDoc();

    unsigned CheckKeyUnique(const CTDbfObj* record) const override;
    CTDbfObj* NewRecord(std::uint8_t flags, BOOL defaults) override;
    CDbfObj* NewStoredRecord() override;
    BOOL ReadTableHeader(apx::core::DbfStream& stream) override;

    unsigned UpdateViewsWithHint(CAPXDoc*, CTDbfObj*, BOOL) override { return 0; }
    // While the scenario form is open a scenario is stored only with its cases and folder.
    unsigned AddRecord(CView* sender, CTDbfObj* record, BOOL notify, BOOL senderLast) override;
    unsigned DeleteRecords(CView* sender, Records& records, BOOL notify, BOOL senderLast) override;
    unsigned DeleteRecordsWithKey(CAPXDoc* sender, const CTDbfObj* keyRecord, BOOL notify,
                                  std::vector<CDbfObj*>* removed) override;
    unsigned RenameRecordKey(CAPXDoc* sender, const CTDbfObj* newKey, const CTDbfObj* oldKey,
                             BOOL notify) override;
    unsigned UpdateRecord(CView* view, CTDbfObj* edited, BOOL notify, BOOL senderLast,
                          const CTDbfObj* old = nullptr) override;

    // Scenario Copy: a new scenario `newName` made from the stored scenario `chosen` with a
    // copy of its folder. 0, 2 when a name is missing, else a message id.
    unsigned CopyScenario(const char* chosen, const char* newName);

    // The case identifiers of a scenario's scen_par.dbf (the table is opened and left open).
    std::vector<std::string> GetScenarioCases(const CString& scenario) const;

protected:
    // Fixed-width text gives the columns the table's own headings.
    const std::vector<apx::cases::ListingColumn>& ListingColumns() const override;

private:
    // The output setup form offers scenarios by their run options: a stored row changed under
    // its key is passed to its views as replaced by itself.
    void TellOutputSetupViews(CTDbfObj* edited);
    // Whether a Single-Metric scenario runs the metric of that name.
    bool IsMetricInUse(const CString& metric) const;
    // A study metric deleted (no new name) or renamed: the Run Options window's metric list
    // follows. 0, or IDS_DEPENDENT_FAILED after the message when the list cannot be changed.
    unsigned ChangeMetricList(const CString& oldName, const CString& newName);
};

class CScenarioParamDoc : public CStudyTableDoc {
    DECLARE_DYNCREATE(CScenarioParamDoc)
public:
    CScenarioParamDoc();

    CTDbfObj* NewRecord(std::uint8_t flags, BOOL defaults) override;
    CDbfObj* NewStoredRecord() override;
    BOOL ReadTableHeader(apx::core::DbfStream& stream) override;
    BOOL RestoreStandardRecords() override { return TRUE; }
    unsigned ValidateRecord(CTDbfObj* record) override;

    // Rows leave the table only with their scenario's case (DeleteRecordsWithKey).
    unsigned DeleteRecords(CView*, Records&, BOOL, BOOL) override { return 0; }
    unsigned UpdateViewsWithHint(CAPXDoc*, CTDbfObj*, BOOL) override { return 0; }
    unsigned RenameRecordKey(CAPXDoc*, const CTDbfObj*, const CTDbfObj*, BOOL) override {
        return 0;
    }
    unsigned UpdateRecord(CView* view, CTDbfObj* edited, BOOL notify, BOOL senderLast,
                          const CTDbfObj* old = nullptr) override;

    // Rows keep the order of the table; a row added goes before the first row of a greater
    // key, so a table in key order stays in key order.
    unsigned ReadAllRecords(apx::core::DbfStream& stream, std::uint8_t recordFlags) override;
    void OnRecordLoaded(const CTDbfObj* record) override;
    unsigned AddRecord(CView* sender, CTDbfObj* record, BOOL notify, BOOL senderLast) override;
    void OrderForWriting(std::vector<CDbfObj*>& records) const override;
    // The stored rows' case keys in table order.
    std::vector<CString> TableOrder() const;

protected:
    // Fixed-width text gives the columns the table's own headings.
    const std::vector<apx::cases::ListingColumn>& ListingColumns() const override;

private:
    std::vector<CString> m_order;  // keys as read and added; deleted ones are skipped
};
