#pragma once
// COpsAprtDoc: the document of ops_aprt.dbf, a case's airport operations. It refuses
// deleting an aircraft, substitution or profile (with its operation and stage) that rows
// still name, and tells its forms of added aircraft and profiles.
#include <vector>

#include "apx/app/documents/apx_doc.h"

class CComboBox;
namespace apx::operations {
class CTAprtOp;
}

class COpsAprtDoc : public CAPXDoc {
    DECLARE_DYNCREATE(COpsAprtDoc)
public:
    using CTAprtOp = apx::operations::CTAprtOp;

    // The pattern of every profile of the row's aircraft, operation and stage.
    void GetProfileKey(CString& out, const CTAprtOp& row) const;
    void GetProfileKeyOfProfile(CString& out, const CTDbfObj& profile) const;
    int GetSubstitutionAircraft(std::vector<CString>& out, const CString& id) const;
    CTAprtOp* NewPatternRow(std::uint8_t flags) const;

    // Control 651: the civil aircraft and the substitutions; others the framework's.
    int FillKeyCombo(CComboBox* combo, const char* prefix, unsigned controlId) const;
    using CAPXDoc::FillKeyCombo;
    CTDbfObj* NewRecord(std::uint8_t flags, BOOL defaults) override;
    CDbfObj* NewStoredRecord() override;
    BOOL UsesMetricUnits() const override { return FALSE; }
    BOOL IsViewMetric(CView*) const override { return FALSE; }
    BOOL RestoreStandardRecords() override { return TRUE; }
    // The table holds no standard records: none may be merged into it.
    unsigned ValidateRecord(CTDbfObj* record) override;
    BOOL GetColumnHeading(CString& out, int field, int layout) const override;
    int GetColumnWidth(int field, int layout, BOOL withHeading) const override;
    // Exactly the six fields: IDS_INCORRECT_FILE_FORMAT, or IDS_INCORRECT_FIELD_TYPE naming the first field that differs.
    BOOL ReadTableHeader(apx::core::DbfStream& stream) override;
    // A table outside a case folder first gets its missing civil aircraft from the system data.
    unsigned ReadAllRecords(apx::core::DbfStream& stream, std::uint8_t recordFlags) override;

    unsigned UpdateViewsWithHint(CAPXDoc* sender, CTDbfObj* record, BOOL notify) override;
    unsigned DeleteRecordsWithKey(CAPXDoc* sender, const CTDbfObj* keyRecord, BOOL notify,
                                  std::vector<CDbfObj*>* removed) override;

private:
    // Whether the table may be read: the rows' aircraft the study lacks are copied from the
    // system data, and false when some cannot be; without the system table the rows are
    // read as they stand.
    bool CopyMissingAircraft();
    unsigned RefuseInUse() const;
    bool MatchesAny(const CTDbfObj& pattern) const;
};
