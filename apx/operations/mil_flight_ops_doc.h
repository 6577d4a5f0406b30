#pragma once
// CMilOpsFltDoc: the document of milops_flt.dbf, the military flight operations of a case.
#include "apx/operations/mil_ops_doc.h"

class CMilOpsFltDoc : public CMilOpsRwyDoc {
    DECLARE_DYNCREATE(CMilOpsFltDoc)
public:
    CMilOpsFltDoc() = default;

    CTDbfObj* NewRecord(std::uint8_t flags, BOOL defaults) override;
    CDbfObj* NewStoredRecord() override;
    CTDbfMilOps* NewPatternRow(std::uint8_t flags) const override;
    void GetProfileKey(CString& out, const CTDbfMilOps& row) const override;
    void GetProfileKeyOfProfile(CString& out, const CTDbfObj& profile) const override;
    void GetTrackKey(CString& out, const CTRwyMilOps& row) const override;
    void GetTrackKeyOfTrack(CString& out, const CTDbfObj& track) const override;

    // Exactly the nine fields: IDS_INCORRECT_FILE_FORMAT, or IDS_INCORRECT_FIELD_TYPE naming the first field that differs.
    BOOL ReadTableHeader(apx::core::DbfStream& stream) override;
    BOOL GetColumnHeading(CString& out, int field, int layout) const override;
    int GetColumnWidth(int field, int layout, BOOL withHeading) const override;
};
