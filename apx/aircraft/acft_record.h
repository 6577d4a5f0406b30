#pragma once
// The records of aircraft.dbf, the civil airplanes: the text record CTAcft (one text or
// character per field, as read, written, shown and validated) and the typed record CAcft
// (values as numbers, kept in the document's key index). Weights and the landing distance
// are in the record's units (lb and ft, or kg and m with the metric flag); the static
// thrust is never converted. The military airplane table shares this layout.
#include <cstdint>

#include "apx/core/tables/dbf_record.h"
#include "apx/core/values/code_list.h"
#include "apx/core/values/field_format.h"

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

class CTAcft : public core::CTDbfObj {
public:
    // Every code its list's first, the numbers their defaults in the record's units; with
    // defaults the key "XX" and the description "Your description".
    CTAcft(std::uint8_t flags, bool bDefaults);
    // A search bound: the key 12 times `fill`.
    explicit CTAcft(char fill);

    void SetFromRecord(const core::CDbfObj* record) override;
    void Copy(const core::CTDbfObj& other) override;
    bool IsEqual(const core::CTDbfObj* other) const override;
    void GetIndexKey(CString& out) const override;
    int Validate(bool bFromFile, int* pField) override;
    void Normalize(bool bAll) override;
    bool Read(core::DbfStream* stream, int n) override;
    void Write(core::DbfStream* stream) override;
    // Control 651: the key followed by "(s)"; others the key.
    void GetComboText(CString& out, unsigned controlId) const override;
    void SetKeyFromComboText(const CString& text, unsigned controlId) override;
    // "min  and  max" of fields 10, 11, 12 and 14 in the record's units; empty for others.
    CString GetRangeText(int field) const override;

    bool IsMetric() const { return (m_flags & core::kRecordMetric) != 0; }
    const CString& Id() const { return m_key; }
    void SetId(const CString& id) { m_key = id; }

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

protected:
    // Whether the identifier -NONE- is refused (it is for civil airplanes).
    virtual bool RefusesNoneKey() const { return true; }

private:
    // The field's member text for fields 10, 11, 12 and 14.
    CString* NumberField(int field);
};

class CAcft : public core::CDbfObj {
public:
    // Every index 0, the numbers their defaults (weights and distance in metric units with
    // the metric flag).
    explicit CAcft(std::uint8_t flags);

    void SetFromText(const core::CTDbfObj* text) override;
    void Copy(const core::CDbfObj& other) override;
    // Converts the weights and the landing distance; the static thrust keeps its value.
    void SetUnits(int bMetric) override;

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
