#include "apx/aircraft/acft_record.h"

#include <cctype>
#include <cstdlib>

#include "apx/core/tables/dbf_stream.h"
#include "apx/core/tables/record_keys.h"
#include "apx/core/tables/record_messages.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/values/format_table.h"
#include "apx/core/values/units.h"
#include "apx/res/ids.h"
#include "platform/base/string_source.h"

namespace apx::aircraft {
namespace {

constexpr int kCodeFields[] = {3, 4, 5, 6, 8, 9, 13};
constexpr int kNumberFields[] = {10, 11, 12, 14};

core::CodeListId ListOf(int field) {
    switch (field) {
    case 3: return core::CodeListId::WeightClasses;
    case 4: return core::CodeListId::AircraftCategories;
    case 5: return core::CodeListId::EngineTypes;
    case 6: return core::CodeListId::NoiseStages;
    case 8: return core::CodeListId::EngineCounts;
    case 9: return core::CodeListId::YesNo;
    default: return core::CodeListId::ThrustCoefficientKinds;
    }
}

char CodeOf(int field, int index) {
    const core::CodeList& list = AcftFieldList(field);
    return index >= 0 && index < list.GetCount() ? list.CodeAt(index) : '\0';
}
int IndexOf(int field, char code) { return code != '\0' ? AcftFieldList(field).IndexOfCode(code) : -1; }

char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// Weights and distance follow the record's units; the static thrust has none.
bool Converts(int field) { return field != 14; }

CString Formatted(int field, long value, bool metric) {
    CString out;
    AcftFieldFormat(field).Format(out, value, metric && Converts(field));
    return out;
}

long DefaultIn(int field, bool metric) {
    const core::IntFieldFormat& format = AcftFieldFormat(field);
    const long value = format.GetDefault();
    if (!metric || !Converts(field)) return value;
    return core::ConvertUnitsRounded(static_cast<int>(value), format.GetUnit(false), format.GetUnit(true));
}

CString Justified(const CString& text, int width, bool right) {
    CString out = text;
    core::TrimBlanks(out);
    if (right)
        core::PadLeft(out, static_cast<std::uint8_t>(width), ' ');
    else
        core::PadRight(out, static_cast<std::uint8_t>(width), ' ');
    return out;
}

}  // namespace

const core::CodeList& AcftFieldList(int field) { return core::StandardCodeList(ListOf(field)); }

const core::IntFieldFormat& AcftFieldFormat(int field) {
    switch (field) {
    case 10:
    case 11: return core::LongFormat1;
    case 12: return core::LongFormat2;
    default: return core::LongFormat3;
    }
}

// ---- CTAcft

CTAcft::CTAcft(std::uint8_t flags, bool bDefaults) : CTDbfObj(flags, bDefaults) {
    weightClass = CodeOf(3, 0);
    owner = CodeOf(4, 0);
    engineType = CodeOf(5, 0);
    noiseStage = CodeOf(6, 0);
    engines = CodeOf(8, 0);
    thrustRestoration = CodeOf(9, 0);
    coefficientType = CodeOf(13, 0);
    for (int field : kNumberFields) *NumberField(field) = Formatted(field, DefaultIn(field, IsMetric()), IsMetric());
    if (bDefaults) {
        m_key = platform::loadString(IDS_PLACEHOLDER_KEY).c_str();
        description = platform::loadString(IDS_YOUR_DESCRIPTION).c_str();
    }
    Normalize(true);
}

CTAcft::CTAcft(char fill) : CTDbfObj(fill) { m_key = CString(fill, kAcftIdWidth); }

CString* CTAcft::NumberField(int field) {
    switch (field) {
    case 10: return &takeoffWeight;
    case 11: return &landingWeight;
    case 12: return &landingDistance;
    default: return &staticThrust;
    }
}

void CTAcft::SetFromRecord(const core::CDbfObj* record) {
    CTDbfObj::SetFromRecord(record);
    const auto* acft = static_cast<const CAcft*>(record);
    weightClass = CodeOf(3, acft->weightClass);
    owner = CodeOf(4, acft->owner);
    engineType = CodeOf(5, acft->engineType);
    noiseStage = CodeOf(6, acft->noiseStage);
    engines = CodeOf(8, acft->engines);
    thrustRestoration = CodeOf(9, acft->thrustRestoration);
    coefficientType = CodeOf(13, acft->coefficientType);
    description = acft->description;
    noiseId = acft->noiseId;
    const bool metric = acft->IsMetric();
    takeoffWeight = Formatted(10, acft->takeoffWeight, metric);
    landingWeight = Formatted(11, acft->landingWeight, metric);
    landingDistance = Formatted(12, acft->landingDistance, metric);
    staticThrust = Formatted(14, acft->staticThrust, metric);
    Normalize(true);
}

void CTAcft::Copy(const core::CTDbfObj& other) {
    CTDbfObj::Copy(other);
    const auto& acft = static_cast<const CTAcft&>(other);
    description = acft.description;
    weightClass = acft.weightClass;
    owner = acft.owner;
    engineType = acft.engineType;
    noiseStage = acft.noiseStage;
    noiseId = acft.noiseId;
    engines = acft.engines;
    thrustRestoration = acft.thrustRestoration;
    takeoffWeight = acft.takeoffWeight;
    landingWeight = acft.landingWeight;
    landingDistance = acft.landingDistance;
    coefficientType = acft.coefficientType;
    staticThrust = acft.staticThrust;
}

bool CTAcft::IsEqual(const core::CTDbfObj* other) const {
    if (!CTDbfObj::IsEqual(other)) return false;
    const auto* acft = static_cast<const CTAcft*>(other);
    return description == acft->description && weightClass == acft->weightClass && owner == acft->owner &&
           engineType == acft->engineType && noiseStage == acft->noiseStage && noiseId == acft->noiseId &&
           engines == acft->engines && thrustRestoration == acft->thrustRestoration &&
           takeoffWeight == acft->takeoffWeight && landingWeight == acft->landingWeight &&
           landingDistance == acft->landingDistance && coefficientType == acft->coefficientType &&
           staticThrust == acft->staticThrust;
}

void CTAcft::GetIndexKey(CString& out) const { out = core::IndexKeyPart(m_key, kAcftIdWidth); }

int CTAcft::Validate(bool bFromFile, int* pField) {
    const auto fail = [pField](int field, unsigned id) {
        if (pField != nullptr) *pField = field;
        return static_cast<int>(id);
    };
    if (bFromFile) {
        const char codes[] = {weightClass, owner, engineType, noiseStage, engines, thrustRestoration, coefficientType};
        for (std::size_t i = 0; i < std::size(kCodeFields); ++i)
            if (IndexOf(kCodeFields[i], codes[i]) < 0) return fail(kCodeFields[i], IDS_VALUE_INVALID_TYPE);
    } else {
        if (m_key.GetLength() != kAcftIdWidth) return fail(1, IDS_LENGTH_INCORRECT);
        if (description.GetLength() > kDescriptionWidth) return fail(2, IDS_VALUE_TOO_LONG);
        if (noiseId.GetLength() != kAcftIdWidth) return fail(7, IDS_LENGTH_INCORRECT);
    }
    if (RefusesNoneKey() && m_key == core::NormalizedKey(kNoneId, kAcftIdWidth)) return fail(1, IDS_VALUE_INVALID);
    for (int field : kNumberFields)
        if (const int id = AcftFieldFormat(field).Validate(*NumberField(field), IsMetric() && Converts(field)); id != 0)
            return fail(field, static_cast<unsigned>(id));
    return 0;
}

void CTAcft::Normalize(bool bAll) {
    m_key = core::NormalizedKey(m_key, kAcftIdWidth);
    weightClass = Upper(weightClass);
    owner = Upper(owner);
    engineType = Upper(engineType);
    noiseStage = Upper(noiseStage);
    coefficientType = Upper(coefficientType);
    noiseId = core::NormalizedKey(noiseId, kAcftIdWidth);
    thrustRestoration = Upper(thrustRestoration);
    if (!bAll) return;
    description = Justified(description, kDescriptionWidth, false);
    for (int field : kNumberFields)
        *NumberField(field) = Justified(*NumberField(field), AcftFieldFormat(field).GetWidth(), true);
}

bool CTAcft::Read(core::DbfStream* stream, int n) {
    if (!CTDbfObj::Read(stream, n)) return false;
    stream->GetFieldString(1, m_key);
    stream->GetFieldString(2, description);
    stream->GetFieldChar(3, &weightClass);
    stream->GetFieldChar(4, &owner);
    stream->GetFieldChar(5, &engineType);
    stream->GetFieldChar(6, &noiseStage);
    stream->GetFieldString(7, noiseId);
    stream->GetFieldChar(8, &engines);
    stream->GetFieldChar(9, &thrustRestoration);
    stream->GetFieldString(10, takeoffWeight);
    stream->GetFieldString(11, landingWeight);
    stream->GetFieldString(12, landingDistance);
    stream->GetFieldChar(13, &coefficientType);
    stream->GetFieldString(14, staticThrust);
    Normalize(true);
    return true;
}

void CTAcft::Write(core::DbfStream* stream) {
    Normalize(true);
    CTDbfObj::Write(stream);
    stream->SetFieldString(1, m_key);
    stream->SetFieldString(2, description);
    stream->SetFieldChar(3, weightClass);
    stream->SetFieldChar(4, owner);
    stream->SetFieldChar(5, engineType);
    stream->SetFieldChar(6, noiseStage);
    stream->SetFieldString(7, noiseId);
    stream->SetFieldChar(8, engines);
    stream->SetFieldChar(9, thrustRestoration);
    stream->SetFieldString(10, takeoffWeight);
    stream->SetFieldString(11, landingWeight);
    stream->SetFieldString(12, landingDistance);
    stream->SetFieldChar(13, coefficientType);
    stream->SetFieldString(14, staticThrust);
}

CString AircraftComboText(const CString& key, unsigned controlId, const char* mark) {
    return controlId == IDC_OPS_ACFT_COMBO ? key + mark : key;
}

CString AircraftKeyFromComboText(const CString& text, unsigned controlId) {
    if (controlId == IDC_OPS_ACFT_COMBO && text.GetLength() > kAcftIdWidth) return text.Left(kAcftIdWidth);
    if (controlId != IDC_OPS_ACFT_COMBO && text.GetLength() == kAcftIdWidth) return text;
    return CString();
}

void CTAcft::GetComboText(CString& out, unsigned controlId) const { out = AircraftComboText(m_key, controlId, "(s)"); }

void CTAcft::SetKeyFromComboText(const CString& text, unsigned controlId) {
    m_key = AircraftKeyFromComboText(text, controlId);
}

CString CTAcft::GetRangeText(int field) const {
    if (field != 10 && field != 11 && field != 12 && field != 14) return CString();
    return core::RangeText(AcftFieldFormat(field), IsMetric() && Converts(field));
}

// ---- CAcft

CAcft::CAcft(std::uint8_t flags) : CDbfObj(flags) {
    takeoffWeight = static_cast<std::int32_t>(DefaultIn(10, IsMetric()));
    landingWeight = static_cast<std::int32_t>(DefaultIn(11, IsMetric()));
    landingDistance = static_cast<std::int32_t>(DefaultIn(12, IsMetric()));
    staticThrust = static_cast<std::int32_t>(DefaultIn(14, false));
}

void CAcft::SetFromText(const core::CTDbfObj* text) {
    CDbfObj::SetFromText(text);
    const auto* acft = static_cast<const CTAcft*>(text);
    weightClass = IndexOf(3, acft->weightClass);
    owner = IndexOf(4, acft->owner);
    engineType = IndexOf(5, acft->engineType);
    noiseStage = IndexOf(6, acft->noiseStage);
    coefficientType = IndexOf(13, acft->coefficientType);
    description = acft->description;
    noiseId = acft->noiseId;
    engines = IndexOf(8, acft->engines);
    thrustRestoration = IndexOf(9, acft->thrustRestoration);
    takeoffWeight = std::atoi(acft->takeoffWeight);
    landingWeight = std::atoi(acft->landingWeight);
    landingDistance = std::atoi(acft->landingDistance);
    staticThrust = std::atoi(acft->staticThrust);
}

void CAcft::Copy(const core::CDbfObj& other) {
    const auto& acft = static_cast<const CAcft&>(other);
    if (&acft == this) return;
    CDbfObj::Copy(other);
    weightClass = acft.weightClass;
    owner = acft.owner;
    engineType = acft.engineType;
    noiseStage = acft.noiseStage;
    coefficientType = acft.coefficientType;
    description = acft.description;
    noiseId = acft.noiseId;
    engines = acft.engines;
    thrustRestoration = acft.thrustRestoration;
    takeoffWeight = acft.takeoffWeight;
    landingWeight = acft.landingWeight;
    landingDistance = acft.landingDistance;
    staticThrust = acft.staticThrust;
}

void CAcft::SetUnits(int bMetric) {
    if (bMetric != 0 && bMetric != 1) return;
    if ((bMetric == 1) == IsMetric()) return;
    const auto convert = [&](std::int32_t& value, int field) {
        const core::IntFieldFormat& format = AcftFieldFormat(field);
        value = core::ConvertUnitsRounded(value, format.GetUnit(IsMetric()), format.GetUnit(bMetric == 1));
    };
    convert(takeoffWeight, 10);
    convert(landingWeight, 11);
    convert(landingDistance, 12);
    CDbfObj::SetUnits(bMetric);
}

}  // namespace apx::aircraft
