#pragma once
// COpsFltDoc: the document of ops_flt.dbf, the civil flight operations of a case.
#include "apx/operations/ops_doc.h"

class COpsFltDoc : public COpsRwyDoc {
    DECLARE_DYNCREATE(COpsFltDoc)
public:
    COpsFltDoc() = default;

    CTDbfObj* NewRecord(std::uint8_t flags, BOOL defaults) override;
    CDbfObj* NewStoredRecord() override;
    CTDbfOps* NewPatternRow(std::uint8_t flags) const override;
    void GetProfileKey(CString& out, const CTDbfOps& row) const override;
    void GetProfileKeyOfProfile(CString& out, const CTDbfObj& profile) const override;
    void GetTrackKey(CString& out, const CTRwyOps& row) const override;
    void GetTrackKeyOfTrack(CString& out, const CTDbfObj& track) const override;

    // Exactly the nine fields: IDS_INCORRECT_FILE_FORMAT, or IDS_INCORRECT_FIELD_TYPE naming the first field that differs.
    BOOL ReadTableHeader(apx::core::DbfStream& stream) override;
    BOOL GetColumnHeading(CString& out, int field, int layout) const override;
    int GetColumnWidth(int field, int layout, BOOL withHeading) const override;
};
