#pragma once
// The records of the run-up tables of a case (ops_rnup.dbf, milops_rnup.dbf): an airplane
// runs its engines at a point of the airport, facing a heading, at one thrust for a number of
// seconds, a number of times by day, evening and night. The thrust is read in the unit of
// the airplane's noise identifier and always stored in the "other" 9.2 form. The military
// rows take their thrust types from the military list and check every thrust in one format.
#include <cstdint>

#include "apx/core/tables/dbf_record.h"
#include "apx/core/tables/field_record.h"
#include "apx/noise/npd_codes.h"

namespace apx::operations {

inline constexpr int kRunupIdWidth = 8;
inline constexpr int kRunupFieldCount = 10;
inline constexpr int kRunupThrustField = 6;

class CRunUpOp;

class CTRunUpOp : public core::TFieldRecord<CTRunUpOp, CRunUpOp> {
public:
    CTRunUpOp(std::uint8_t flags, bool bDefaults);
    // A key pattern: aircraft and run-up identifier all `fill`, no thrust type.
    explicit CTRunUpOp(char fill);

    // Aircraft, run-up identifier, position, heading, thrust, duration, the day, evening and
    // night counts, and the thrust type (not stored).
    static const Specs& Fields();

    virtual noise::NpdFamily Family() const { return noise::NpdFamily::Civil; }

    // The values in their formats, the thrust in its stored form, and its type's code; not
    // normalised.
    void SetFromRecord(const core::CDbfObj* record) override;
    // The aircraft followed by the run-up identifier.
    void GetKey(CString& out) const override;
    bool SetKey(const CString& text, bool bTrim) override;
    void GetIndexKey(CString& out) const override;
    // bKey: a row read from the table (its thrust only brought to the stored form).
    int Validate(bool bKey, int* pField) override;
    // The thrust brought to its stored form too.
    void Normalize(bool bAll) override;
    // A stored thrust is of the "other" type.
    bool Read(core::DbfStream* stream, int n) override;
    // Before study version 700 the aircraft of the 6-character layout are renamed.
    bool ReadVersion(core::DbfStream* stream, int version) override;
    // As it stands; a table of latitude/longitude columns takes the position as those.
    void Write(core::DbfStream* stream) override;
    void GetComboText(CString& out, unsigned controlId) const override;
    void SetKeyFromComboText(const CString& text, unsigned controlId) override;
    // The thrust's ranges in pounds and percent.
    CString GetRangeText(int field) const override;

    const CString& RunupId() const { return m_key; }
    void SetRunupId(const CString& id) { m_key = id; }
    // The index of the thrust-type code in the family's list; -1 when absent.
    int ThrustTypeIndex() const;
    // The thrust in the unit of the row's thrust type (pounds or percent), or as stored.
    CString ThrustShown() const;
    // The stored "other" form of a thrust text: 0 or the format's message id.
    int NormalizeStoredThrust(CString& text) const;

    CString aircraft;
    CString x, y, heading, thrust, duration, day, evening, night;
    char thrustCode = 'X';

protected:
    // The thrust check of a row typed in a form.
    virtual int CheckThrust(bool bLoading);
};

class CTMilRunUpOp : public CTRunUpOp {
public:
    CTMilRunUpOp(std::uint8_t flags, bool bDefaults) : CTRunUpOp(flags, bDefaults) {}
    explicit CTMilRunUpOp(char fill) : CTRunUpOp(fill) {}

    noise::NpdFamily Family() const override { return noise::NpdFamily::Military; }
    // Study versions 600 and 700 only; no aircraft is renamed.
    bool ReadVersion(core::DbfStream* stream, int version) override;
    CString GetRangeText(int field) const override;

protected:
    int CheckThrust(bool bLoading) override;
};

class CRunUpOp : public core::TFieldValues<CRunUpOp, CTRunUpOp> {
public:
    explicit CRunUpOp(std::uint8_t flags);

    virtual noise::NpdFamily Family() const { return noise::NpdFamily::Civil; }

    // The thrust type's index goes with the values.
    void SetFromText(const core::CTDbfObj* text) override;
    void Copy(const core::CDbfObj& other) override;

    CString Aircraft() const;

    float x = 0.0f, y = 0.0f, heading = 0.0f, thrust = 1.0f, duration = 1.0f;
    float day = 0.0f, evening = 0.0f, night = 0.0f;
    int thrustType = 2;
};

class CMilRunUpOp : public CRunUpOp {
public:
    explicit CMilRunUpOp(std::uint8_t flags) : CRunUpOp(flags) { thrustType = noise::kMilThrustOther; }

    noise::NpdFamily Family() const override { return noise::NpdFamily::Military; }
};

}  // namespace apx::operations
