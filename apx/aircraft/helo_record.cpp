/*
 * Defines the helicopter field table: the code lists and number formats for each field, and the
 * field specs that bind every field number of CTHelo to its text member and to its CHelo typed
 * member. The specs are built once, on the first call to Fields(), and are used for every later
 * record. The constructors pass to TAircraftRecord, then set defaults or fill characters.
 */
#include "apx/aircraft/helo_record.h"

#include "apx/aircraft/field_ordinals.h"

namespace apx::aircraft {

// Fields 3, 4 and 5 get their own standard lists, and any other field falls back to YesNo, which
// is how field 11, the wheels, gets its list.
const core::CodeList& HeloFieldList(int field) {
    using enum core::CodeListId;
    return core::StandardCodeList(ForField(
        {{3, AircraftCategories}, {4, HeloEngineTypes}, {5, EngineCounts}}, field, YesNo));
}

// Field 6 gets RealFormat61 and field 7 gets RealFormat62. Any other field below 21 gets
// RealFormat64, for example field 15. Field 21 and above get RealFormat65, for example field 23.
const core::RealFieldFormat& HeloRealFormat(int field) {
    if (field == 6) return core::RealFormat61;
    if (field == 7) return core::RealFormat62;
    return field < kFirstAdjustmentField ? core::RealFormat64 : core::RealFormat65;
}

const core::IntFieldFormat& HeloWeightFormat() { return core::LongFormat11; }

// ---- CTHelo

const CTHelo::Specs& CTHelo::Fields() {
    using F = Table;
    using core::LengthCheck;
    // The diameter and the weight follow the record's units. The rotor count and the wheels
    // keep their case; the noise and directivity identifiers are checked on every record.
    static const Specs fields = [] {
        // Fields 1 to 11 in order, so index i holds field i + 1.
        Specs f = {
            F::Key(kAcftIdWidth),
            F::Text(2, &CTHelo::description, &CHelo::description, kDescriptionWidth),
            F::Code(3, &CTHelo::owner, &CHelo::owner, HeloFieldList(3)),
            F::Code(4, &CTHelo::engineType, &CHelo::engineType, HeloFieldList(4)),
            F::Code(5, &CTHelo::rotors, &CHelo::rotors, HeloFieldList(5), false),
            F::Real(6, &CTHelo::diameter, &CHelo::diameter, HeloRealFormat(6), true),
            F::Real(7, &CTHelo::rotorSpeed, &CHelo::rotorSpeed, HeloRealFormat(7), false),
            F::Int(8, &CTHelo::maxWeight, &CHelo::maxWeight, HeloWeightFormat(), true),
            F::Id(9, &CTHelo::noiseId, &CHelo::noiseId, kAcftIdWidth, LengthCheck::AlwaysExact),
            F::Id(10, &CTHelo::directivityId, &CHelo::directivityId, kAcftIdWidth,
                  LengthCheck::AlwaysExact),
            F::Code(11, &CTHelo::wheels, &CHelo::wheels, HeloFieldList(11), false),
        };
        // Index 4 is field 5, the rotor count, because index 0 is the key.
        f[4].column = 'N';  // the rotor count's column is a one-digit number
        // The nine coefficient specs become fields 12 to 20, each bound to element i of the
        // arrays. The six adjustment specs below become fields 21 to 26. That makes 11 + 9 + 6 =
        // 26 specs, matching kHeloFieldCount.
        for (int i = 0; i < kHeloCoefficients; ++i) {
            const int field = kFirstCoefficientField + i;
            f.push_back(F::RealAt(field, &CTHelo::coefficients, &CHelo::coefficients,
                                  static_cast<std::size_t>(i), HeloRealFormat(field), false));
        }
        for (int i = 0; i < kHeloAdjustments; ++i) {
            const int field = kFirstAdjustmentField + i;
            f.push_back(F::RealAt(field, &CTHelo::adjustments, &CHelo::adjustments,
                                  static_cast<std::size_t>(i), HeloRealFormat(field), false));
        }
        return f;
    }();
    return fields;
}

CTHelo::CTHelo(std::uint8_t flags, bool bDefaults) : TAircraftRecord(flags, bDefaults) {
    InitDefaults(bDefaults);
}

CTHelo::CTHelo(char fill) : TAircraftRecord(fill) { InitBound(fill); }

// ---- CHelo

CHelo::CHelo(std::uint8_t flags) : TFieldValues(flags) { SetDefaults(); }

}  // namespace apx::aircraft
