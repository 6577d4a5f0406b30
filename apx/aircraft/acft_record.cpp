/*
 * Describes the airplane record's fields: the code list and number format that each field ordinal
 * uses, the field specs that every CTAcft shares and that are built once, and the conversion of
 * airplane keys to and from combo text.
 */
#include "apx/aircraft/acft_record.h"

#include "apx/aircraft/field_ordinals.h"

namespace apx::aircraft {
namespace {

core::CodeListId ListOf(int field) {
    using enum core::CodeListId;
    // Ordinals not listed, 13 among them, fall back to the thrust coefficient kinds.
    return ForField({{3, WeightClasses},
                                         {4, AircraftCategories},
                                         {5, EngineTypes},
                                         {6, NoiseStages},
                                         {8, EngineCounts},
                                         {9, YesNo}},
                                        field, ThrustCoefficientKinds);
}

}  // namespace

const core::CodeList& AcftFieldList(int field) { return core::StandardCodeList(ListOf(field)); }

const core::IntFieldFormat& AcftFieldFormat(int field) {
    // Both weights use format 1 and the stop distance format 2. Any other ordinal, the static
    // thrust (14) included, gets format 3.
    return *ForField<const core::IntFieldFormat*>(
        {{10, &core::LongFormat1}, {11, &core::LongFormat1}, {12, &core::LongFormat2}}, field,
        &core::LongFormat3);
}

// ---- CTAcft

const CTAcft::Specs& CTAcft::Fields() {
    using F = Table;
    using core::LengthCheck;
    // Weights and distance follow the record's units; the static thrust has none. The
    // engine count keeps its case.
    static const Specs fields = [] {
        // The vector index is the field ordinal minus one, with the key first, so f[7] is ordinal
        // 8, the engine count.
        Specs f = {
            F::Key(kAcftIdWidth),
            F::Text(2, &CTAcft::description, &CAcft::description, kDescriptionWidth),
            F::Code(3, &CTAcft::weightClass, &CAcft::weightClass, AcftFieldList(3)),
            F::Code(4, &CTAcft::owner, &CAcft::owner, AcftFieldList(4)),
            F::Code(5, &CTAcft::engineType, &CAcft::engineType, AcftFieldList(5)),
            F::Code(6, &CTAcft::noiseStage, &CAcft::noiseStage, AcftFieldList(6)),
            F::Id(7, &CTAcft::noiseId, &CAcft::noiseId, kAcftIdWidth),
            F::Code(8, &CTAcft::engines, &CAcft::engines, AcftFieldList(8), false),
            F::Code(9, &CTAcft::thrustRestoration, &CAcft::thrustRestoration, AcftFieldList(9)),
            F::Int(10, &CTAcft::takeoffWeight, &CAcft::takeoffWeight, AcftFieldFormat(10), true),
            F::Int(11, &CTAcft::landingWeight, &CAcft::landingWeight, AcftFieldFormat(11), true),
            F::Int(12, &CTAcft::landingDistance, &CAcft::landingDistance, AcftFieldFormat(12),
                   true),
            F::Code(13, &CTAcft::coefficientType, &CAcft::coefficientType, AcftFieldList(13)),
            F::Int(14, &CTAcft::staticThrust, &CAcft::staticThrust, AcftFieldFormat(14), false),
        };
        f[7].column = 'N';  // the engine count's column is a one-digit number
        return f;
    }();
    return fields;
}

CTAcft::CTAcft(std::uint8_t flags, bool bDefaults) : TAircraftRecord(flags, bDefaults) {
    InitDefaults(bDefaults);
}

CTAcft::CTAcft(char fill) : TAircraftRecord(fill) { InitBound(fill); }

CString AircraftComboText(const CString& key, unsigned controlId, const char* mark) {
    // Only the operations combo shows the mark after the key.
    return controlId == IDC_OPS_ACFT_COMBO ? key + mark : key;
}

CString AircraftKeyFromComboText(const CString& text, unsigned controlId) {
    // In the operations combo the key is the first kAcftIdWidth characters of a longer text.
    // Elsewhere only text of exactly that width is a key, and anything else gives an empty string.
    if (controlId == IDC_OPS_ACFT_COMBO && text.GetLength() > kAcftIdWidth)
        return text.Left(kAcftIdWidth);
    if (controlId != IDC_OPS_ACFT_COMBO && text.GetLength() == kAcftIdWidth) return text;
    return CString();
}

// ---- CAcft

CAcft::CAcft(std::uint8_t flags) : TFieldValues(flags) { SetDefaults(); }

}  // namespace apx::aircraft
