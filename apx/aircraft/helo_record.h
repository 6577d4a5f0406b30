#pragma once
// The records of helicopter.dbf, the helicopters: the text record CTHelo (one text or
// character per field) and the typed record CHelo (values as numbers, kept in the document's
// key index). The rotor diameter and the maximum weight are in the record's units (ft and
// lb, or m and kg with the metric flag); the rotor speed, the level-flight coefficients and
// the NPD adjustments carry no unit.
#include <cstdint>

#include "apx/core/tables/dbf_record.h"
#include "apx/core/values/code_list.h"
#include "apx/core/values/field_format.h"

namespace apx::aircraft {

inline constexpr int kHeloFieldCount = 26;
inline constexpr int kHeloCoefficients = 9;  // B0, B1, B2 for the left, centre and right sides
inline constexpr int kHeloAdjustments = 6;
inline constexpr int kFirstCoefficientField = 12;
inline constexpr int kFirstAdjustmentField = 21;

// The code lists of fields 3 (owner category), 4 (engine type), 5 (rotors) and 11 (wheels).
const core::CodeList& HeloFieldList(int field);
// The formats of fields 6 (diameter), 7 (rotor speed), 12 to 20 and 21 to 26.
const core::RealFieldFormat& HeloRealFormat(int field);
// Field 8, the maximum weight.
const core::IntFieldFormat& HeloWeightFormat();

class CTHelo : public core::CTDbfObj {
public:
    // The first code of each list, the numbers their defaults in the record's units (10000 lb
    // or 4536 kg); with defaults the key "XX" and the description "Your description".
    CTHelo(std::uint8_t flags, bool bDefaults);
    explicit CTHelo(char fill);

    void SetFromRecord(const core::CDbfObj* record) override;
    void Copy(const core::CTDbfObj& other) override;
    bool IsEqual(const core::CTDbfObj* other) const override;
    void GetIndexKey(CString& out) const override;
    int Validate(bool bFromFile, int* pField) override;
    void Normalize(bool bAll) override;
    bool Read(core::DbfStream* stream, int n) override;
    void Write(core::DbfStream* stream) override;
    // Control 651: the key followed by "(h)"; others the key.
    void GetComboText(CString& out, unsigned controlId) const override;
    void SetKeyFromComboText(const CString& text, unsigned controlId) override;
    CString GetRangeText(int field) const override;

    bool IsMetric() const { return (m_flags & core::kRecordMetric) != 0; }
    const CString& Id() const { return m_key; }
    void SetId(const CString& id) { m_key = id; }
    // The texts of the numeric fields 6, 7, 8 and 12 to 26.
    CString& Number(int field);
    const CString& Number(int field) const { return const_cast<CTHelo*>(this)->Number(field); }
    // The characters of fields 3, 4, 5 and 11.
    char& Code(int field);
    char Code(int field) const { return const_cast<CTHelo*>(this)->Code(field); }

    CString description;
    char owner = 'C';
    char engineType = 'T';
    char wheels = 'N';
    char rotors = '1';
    CString diameter;
    CString rotorSpeed;
    CString noiseId;
    CString directivityId;
    CString maxWeight;
    CString coefficients[kHeloCoefficients];
    CString adjustments[kHeloAdjustments];
};

class CHelo : public core::CDbfObj {
public:
    explicit CHelo(std::uint8_t flags);

    void SetFromText(const core::CTDbfObj* text) override;
    void Copy(const core::CDbfObj& other) override;
    // Converts the diameter (ft and m) and the maximum weight (lb and kg, rounded).
    void SetUnits(int bMetric) override;

    std::int32_t owner = 0;
    std::int32_t engineType = 0;
    std::int32_t wheels = 0;
    CString description;
    std::int32_t rotors = 0;
    float diameter = 0;
    float rotorSpeed = 0;
    std::int32_t maxWeight = 0;
    CString noiseId;
    CString directivityId;
    float coefficients[kHeloCoefficients] = {};
    float adjustments[kHeloAdjustments] = {};
};

}  // namespace apx::aircraft
