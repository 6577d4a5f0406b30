#pragma once
// The records of the helicopter directivity: direct_grp.dbf, the directivity identifiers
// (CTDirectivGroup, CDirectivGroup), and directivity.dbf, one row per identifier, ground
// type and operation mode with 25 values for the angles L180 ... C000 ... R180 (CTDirectiv,
// CDirectiv).
#include <cstdint>

#include "apx/core/tables/dbf_record.h"
#include "apx/noise/keyed_rows.h"

namespace apx::noise {

inline constexpr int kDirectivityAngles = 25;
inline constexpr int kDirectivityFieldCount = 28;

const KeyedRowLayout& DirectivityLayout();

class CTDirectivGroup : public core::CTDbfObj {
public:
    // With defaults the key "XX", else empty.
    CTDirectivGroup(std::uint8_t flags, bool bDefaults);
    explicit CTDirectivGroup(char fill);

    void SetFromRecord(const core::CDbfObj* record) override;
    void GetIndexKey(CString& out) const override;
    // The key 12 characters and not "XX".
    int Validate(bool bFromFile, int* pField) override;
    void Normalize(bool bAll) override;
    bool Read(core::DbfStream* stream, int n) override;
    void Write(core::DbfStream* stream) override;

    const CString& Id() const { return m_key; }
    void SetId(const CString& id) { m_key = id; }
};

class CDirectivGroup : public core::CDbfObj {
public:
    explicit CDirectivGroup(std::uint8_t flags) : CDbfObj(flags) {}
};

class CTDirectiv : public CTKeyedRow {
public:
    // Ground Soft, mode GndIdle, every value 0.0, the key "XX"; the second argument is not used.
    CTDirectiv(std::uint8_t flags, bool) : CTKeyedRow(DirectivityLayout(), flags, true) {}
    explicit CTDirectiv(char fill) : CTKeyedRow(DirectivityLayout(), fill) {}

    // The key 12 characters, both letters in their lists, each value by its format; the
    // values are not compared with each other.
    int Validate(bool bFromFile, int* pField) override;

    char& GroundType() { return letters[0]; }
    char& Mode() { return letters[1]; }
};

class CDirectiv : public CKeyedRow {
public:
    explicit CDirectiv(std::uint8_t flags) : CKeyedRow(DirectivityLayout(), flags) {}
};

}  // namespace apx::noise
