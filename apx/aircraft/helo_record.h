#pragma once
// The records of helicopter.dbf, the helicopters: the text record CTHelo (one text or
// character per field) and the typed record CHelo (values as numbers, kept in the document's
// key index). The rotor diameter and the maximum weight are in the record's units (ft and
// lb, or m and kg with the metric flag); the rotor speed, the level-flight coefficients and
// the NPD adjustments carry no unit.
#include <cstdint>

#include "apx/aircraft/acft_record.h"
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

class CHelo;

class CTHelo : public TAircraftRecord<CTHelo, CHelo> {
public:
    static constexpr const char* kComboMark = "(h)";

    // The first code of each list, the numbers their defaults in the record's units (10000 lb
    // or 4536 kg); with defaults the key "XX" and the description "Your description".
    CTHelo(std::uint8_t flags, bool bDefaults);
    explicit CTHelo(char fill);

    static const Specs& Fields();
    // The texts of the numeric fields 6, 7, 8 and 12 to 26.
    CString& Number(int field) { return FieldText(field); }
    const CString& Number(int field) const { return FieldText(field); }
    // The characters of fields 3, 4, 5 and 11.
    char& Code(int field) { return FieldCode(field); }
    char Code(int field) const { return FieldCode(field); }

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

class CHelo : public core::TFieldValues<CHelo, CTHelo> {
public:
    explicit CHelo(std::uint8_t flags);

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
