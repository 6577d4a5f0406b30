#pragma once
// The records of flaps.dbf, the aerodynamic coefficients of a civil airplane's flap
// settings: the drag-over-lift ratio R, the takeoff or landing coefficient (C or D) and the
// takeoff-roll coefficient B. The key is the airplane and the flap identifier; the
// operation type is not part of it.
#include <cstdint>

#include "apx/core/tables/dbf_record.h"
#include "apx/core/values/code_list.h"
#include "apx/core/values/field_format.h"

namespace apx::aircraft {

inline constexpr int kFlapFieldCount = 6;
inline constexpr int kFlapIdWidth = 6;

// The operation types ("DATVF"); the coefficients' one format.
const core::CodeList& FlapOperationList();
const core::RealFieldFormat& FlapCoefficientFormat();

class CTFlap : public core::CTDbfObj {
public:
    // With defaults the airplane "XX" and the flap "-NONE-"; operation 'D'; values 0.
    CTFlap(std::uint8_t flags, bool bDefaults);
    // A search bound: airplane and flap identifier all `fill`.
    explicit CTFlap(char fill);

    void SetFromRecord(const core::CDbfObj* record) override;
    void Copy(const core::CTDbfObj& other) override;
    bool IsEqual(const core::CTDbfObj* other) const override;
    void GetKey(CString& out) const override;
    bool SetKey(const CString& text, bool bTrim) override;
    void GetIndexKey(CString& out) const override;
    int Validate(bool bFromFile, int* pField) override;
    void Normalize(bool bAll) override;
    bool Read(core::DbfStream* stream, int n) override;
    bool ReadVersion(core::DbfStream* stream, int version) override;
    void Write(core::DbfStream* stream) override;
    CString GetRangeText(int field) const override;

    const CString& FlapId() const { return m_key; }
    void SetFlapId(const CString& id) { m_key = id; }
    // The coefficient text of field 4, 5 or 6.
    CString& Coefficient(int field);

    CString airplane;
    char operation = 'D';
    CString r, cd, b;

private:
    void ReadFields(core::DbfStream* stream, bool renameOld);
};

class CFlap : public core::CDbfObj {
public:
    explicit CFlap(std::uint8_t flags);

    void SetFromText(const core::CTDbfObj* text) override;
    void Copy(const core::CDbfObj& other) override;
    void SetUnits(int) override {}

    std::int32_t operation = 0;  // index in the operation list, -1 when unknown
    float r = 0.0f, cd = 0.0f, b = 0.0f;
};

}  // namespace apx::aircraft
