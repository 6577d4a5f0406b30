#pragma once
// The records of flaps.dbf, the aerodynamic coefficients of a civil airplane's flap
// settings: the drag-over-lift ratio R, the takeoff or landing coefficient (C or D) and the
// takeoff-roll coefficient B. The key is the airplane and the flap identifier; the
// operation type is not part of it.
#include <cstdint>

#include "apx/core/tables/field_record.h"
#include "apx/core/values/code_list.h"
#include "apx/core/values/field_format.h"

namespace apx::aircraft {

inline constexpr int kFlapFieldCount = 6;
inline constexpr int kFlapIdWidth = 6;

// The operation types ("DATVF"); the coefficients' one format.
const core::CodeList& FlapOperationList();
const core::RealFieldFormat& FlapCoefficientFormat();

class CFlap;

class CTFlap : public core::TFieldRecord<CTFlap, CFlap> {
public:
    // With defaults the airplane "XX" and the flap "-NONE-"; operation 'D'; values 0.
    CTFlap(std::uint8_t flags, bool bDefaults);
    // A search bound: airplane and flap identifier all `fill`.
    explicit CTFlap(char fill);

    static const Specs& Fields();
    // The airplane, then the flap identifier.
    void GetKey(CString& out) const override;
    bool SetKey(const CString& text, bool bTrim) override;
    void GetIndexKey(CString& out) const override;
    // Layouts before 700 name the airplane by its previous identifier.
    bool ReadVersion(core::DbfStream* stream, int version) override;

    const CString& FlapId() const { return m_key; }
    void SetFlapId(const CString& id) { m_key = id; }
    // The airplane the row belongs to.
    CString& Airplane() { return airplane; }
    const CString& Airplane() const { return airplane; }
    // The coefficient text of field 4, 5 or 6.
    CString& Coefficient(int field) { return FieldText(field); }

    CString airplane;
    char operation = 'D';
    CString r, cd, b;
};

class CFlap : public core::TFieldValues<CFlap, CTFlap> {
public:
    explicit CFlap(std::uint8_t flags);

    // No value has a unit: the row never turns metric.
    void SetUnits(int) override {}

    std::int32_t operation = 0;  // index in the operation list, -1 when unknown
    float r = 0.0f, cd = 0.0f, b = 0.0f;
};

}  // namespace apx::aircraft
