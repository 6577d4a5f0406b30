#pragma once
// The records of aircraft.dbf, the civil airplanes: the text record CTAcft (one text or
// character per field, as read, written, shown and validated) and the typed record CAcft
// (values as numbers, kept in the document's key index). Weights and the landing distance
// are in the record's units (lb and ft, or kg and m with the metric flag); the static
// thrust is never converted. The military airplane table shares this layout.
#include <cstdint>

#include "apx/core/tables/field_record.h"
#include "apx/core/values/code_list.h"
#include "apx/core/values/field_format.h"
#include "apx/res/ids.h"
#include "platform/base/string_source.h"

namespace apx::aircraft {

inline constexpr int kAcftIdWidth = 12;
inline constexpr int kDescriptionWidth = 40;
inline constexpr int kAcftFieldCount = 14;
// The aircraft combo box of the operation forms lists "<12-character key>" and the aircraft's
// kind mark ("(s)" civil airplane, "(h)" helicopter); other combo boxes the key alone.
CString AircraftComboText(const CString& key, unsigned controlId, const char* mark);
// The key a combo box text names; empty when it names none.
CString AircraftKeyFromComboText(const CString& text, unsigned controlId);
// The empty choice, refused as an identifier.
inline constexpr const char* kNoneId = "-NONE-";

// The code lists of the one-character fields, by field ordinal (3 weight class, 4 owner,
// 5 engine type, 6 noise stage, 8 engines, 9 thrust restoration, 13 coefficient type).
const core::CodeList& AcftFieldList(int field);
// The field formats of fields 10, 11 (weights), 12 (landing distance) and 14 (static thrust).
const core::IntFieldFormat& AcftFieldFormat(int field);

class CAcft;

// The airplane and helicopter rows: a 12-character identifier as the key, -NONE- refused
// where the family says so, and the family's mark behind the key in the operation forms'
// aircraft combo box.
template <class Derived, class Typed>
class TAircraftRecord : public core::TFieldRecord<Derived, Typed> {
public:
    using core::TFieldRecord<Derived, Typed>::TFieldRecord;

    // Control 651: the key followed by the family's mark; others the key.
    void GetComboText(CString& out, unsigned controlId) const override {
        out = AircraftComboText(this->m_key, controlId, Derived::kComboMark);
    }
    void SetKeyFromComboText(const CString& text, unsigned controlId) override {
        this->m_key = AircraftKeyFromComboText(text, controlId);
    }

    const CString& Id() const { return this->m_key; }
    void SetId(const CString& id) { this->m_key = id; }

protected:
    // Every code its list's first, the numbers their defaults in the record's units; with
    // defaults the key "XX" and the description (field 2) "Your description".
    void InitDefaults(bool bDefaults) {
        this->SetDefaults();
        if (bDefaults) {
            this->m_key = platform::loadString(IDS_PLACEHOLDER_KEY).c_str();
            this->FieldText(2) = platform::loadString(IDS_YOUR_DESCRIPTION).c_str();
        }
        this->Normalize(true);
    }
    // A search bound: the key 12 times `fill`.
    void InitBound(char fill) { this->m_key = CString(fill, kAcftIdWidth); }
    // The identifier -NONE- is the empty choice of the lists, refused where RefusesNoneKey.
    int ValidateRule(bool /*bFromFile*/, int* pField) override {
        if (RefusesNoneKey() && this->m_key == core::NormalizedKey(kNoneId, kAcftIdWidth))
            return core::field_record::Fail(pField, 1, IDS_VALUE_INVALID);
        return 0;
    }
    virtual bool RefusesNoneKey() const { return true; }
};

class CTAcft : public TAircraftRecord<CTAcft, CAcft> {
public:
    static constexpr const char* kComboMark = "(s)";

    // Every code its list's first, the numbers their defaults in the record's units; with
    // defaults the key "XX" and the description "Your description".
    CTAcft(std::uint8_t flags, bool bDefaults);
    // A search bound: the key 12 times `fill`.
    explicit CTAcft(char fill);

    static const Specs& Fields();

    CString description;
    char weightClass = 'S';
    char owner = 'C';
    char engineType = 'J';
    char noiseStage = '0';
    CString noiseId;
    char engines = '1';
    char thrustRestoration = 'N';
    CString takeoffWeight;
    CString landingWeight;
    CString landingDistance;
    char coefficientType = 'J';
    CString staticThrust;
};

class CAcft : public core::TFieldValues<CAcft, CTAcft> {
public:
    // Every index 0, the numbers their defaults (weights and distance in metric units with
    // the metric flag).
    explicit CAcft(std::uint8_t flags);

    std::int32_t weightClass = 0;
    std::int32_t owner = 0;
    std::int32_t engineType = 0;
    std::int32_t noiseStage = 0;
    std::int32_t coefficientType = 0;  // 0 jet, 1 propeller
    CString description;
    CString noiseId;
    std::int32_t engines = 0;
    std::int32_t thrustRestoration = 0;
    std::int32_t takeoffWeight = 0;
    std::int32_t landingWeight = 0;
    std::int32_t landingDistance = 0;
    std::int32_t staticThrust = 0;
};

}  // namespace apx::aircraft
