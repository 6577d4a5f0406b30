#pragma once
// CTHeloOp: a helicopter flight row as the import of a heliport model's input builds it. It
// has the fields of the flight operations rows but knows only the helicopter operation
// types (APP, DEP, TAX, OVF), and only an overflight flies from the overflight helipad.
// The helicopter flight table itself stores and edits the common flight rows.
#include <cstdint>

#include "apx/operations/flight_op_fields.h"

namespace apx::operations {

class CTHeloOp : public CTRwyOps {
public:
    CTHeloOp(std::uint8_t flags, bool bDefaults);
    // A key pattern: every key part `fill` at its width, the counts empty.
    explicit CTHeloOp(char fill);

    void SetFromRecord(const core::CDbfObj* record) override;
    void Copy(const core::CTDbfObj& other) override;
    bool IsEqual(const core::CTDbfObj* other) const override;
    void GetKey(CString& out) const override;
    // False also when the operation is not a helicopter one.
    bool SetKey(const CString& text, bool bTrim) override;
    void GetIndexKey(CString& out) const override;
    int Validate(bool bKey, int* pField) override;
    void Normalize(bool bNumbers) override;
    bool Read(core::DbfStream* stream, int n) override;
    void Write(core::DbfStream* stream) override;
    void GetComboText(CString& out, unsigned controlId) const override;
    void SetKeyFromComboText(const CString& text, unsigned controlId) override;
    CString GetRangeText(int field) const override;
    void SetFromProfile(const core::CTDbfObj& profile) override;
    void SetFromTrack(const core::CTDbfObj& track) override;

    CString profile;
    char stage = '1';
    CString track;
    CString day, evening, night;
};

// The name of a code of the helicopter operation-type list; "" for another code.
CString HeloOperationText(char code);

}  // namespace apx::operations
