#include "apx/aircraft/helo_record.h"

#include <cctype>
#include <cstdlib>

#include "apx/aircraft/acft_record.h"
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

constexpr int kCodeFields[] = {3, 4, 5, 11};

bool IsRealField(int field) { return field == 6 || field == 7 || (field >= kFirstCoefficientField && field <= kHeloFieldCount); }
// The diameter and the weight follow the record's units.
bool Converts(int field) { return field == 6 || field == 8; }

int IndexOf(int field, char code) { return code != '\0' ? HeloFieldList(field).IndexOfCode(code) : -1; }
char CodeOf(int field, int index) {
    const core::CodeList& list = HeloFieldList(field);
    return index >= 0 && index < list.GetCount() ? list.CodeAt(index) : '\0';
}
char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

CString FormatReal(int field, double value, bool metric) {
    CString out;
    HeloRealFormat(field).Format(out, value, metric && Converts(field));
    return out;
}

CString FormatWeight(long value, bool metric) {
    CString out;
    HeloWeightFormat().Format(out, value, metric);
    return out;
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

int Fail(int* pField, int field, unsigned id) {
    if (pField != nullptr) *pField = field;
    return static_cast<int>(id);
}

}  // namespace

const core::CodeList& HeloFieldList(int field) {
    switch (field) {
    case 3: return core::StandardCodeList(core::CodeListId::AircraftCategories);
    case 4: return core::StandardCodeList(core::CodeListId::HeloEngineTypes);
    case 5: return core::StandardCodeList(core::CodeListId::EngineCounts);
    default: return core::StandardCodeList(core::CodeListId::YesNo);
    }
}

const core::RealFieldFormat& HeloRealFormat(int field) {
    if (field == 6) return core::RealFormat61;
    if (field == 7) return core::RealFormat62;
    return field < kFirstAdjustmentField ? core::RealFormat64 : core::RealFormat65;
}

const core::IntFieldFormat& HeloWeightFormat() { return core::LongFormat11; }

// ---- CTHelo

CTHelo::CTHelo(std::uint8_t flags, bool bDefaults) : CTDbfObj(flags, bDefaults) {
    for (int field : kCodeFields) Code(field) = CodeOf(field, 0);
    for (int field = 6; field <= kHeloFieldCount; ++field)
        if (IsRealField(field)) Number(field) = FormatReal(field, HeloRealFormat(field).GetDefault(), IsMetric());
    const long weight = HeloWeightFormat().GetDefault();
    maxWeight = FormatWeight(IsMetric() ? core::ConvertUnitsRounded(static_cast<int>(weight), HeloWeightFormat().GetUnit(false),
                                                                    HeloWeightFormat().GetUnit(true))
                                        : weight,
                             IsMetric());
    if (bDefaults) {
        m_key = platform::loadString(IDS_PLACEHOLDER_KEY).c_str();
        description = platform::loadString(IDS_YOUR_DESCRIPTION).c_str();
    }
    Normalize(true);
}

CTHelo::CTHelo(char fill) : CTDbfObj(fill) { m_key = CString(fill, kAcftIdWidth); }

CString& CTHelo::Number(int field) {
    if (field == 6) return diameter;
    if (field == 7) return rotorSpeed;
    if (field == 8) return maxWeight;
    if (field < kFirstAdjustmentField) return coefficients[field - kFirstCoefficientField];
    return adjustments[field - kFirstAdjustmentField];
}

char& CTHelo::Code(int field) {
    switch (field) {
    case 3: return owner;
    case 4: return engineType;
    case 5: return rotors;
    default: return wheels;
    }
}

void CTHelo::SetFromRecord(const core::CDbfObj* record) {
    CTDbfObj::SetFromRecord(record);
    const auto* helo = static_cast<const CHelo*>(record);
    owner = CodeOf(3, helo->owner);
    engineType = CodeOf(4, helo->engineType);
    rotors = CodeOf(5, helo->rotors);
    wheels = CodeOf(11, helo->wheels);
    description = helo->description;
    const bool metric = helo->IsMetric();
    diameter = FormatReal(6, helo->diameter, metric);
    rotorSpeed = FormatReal(7, helo->rotorSpeed, metric);
    maxWeight = FormatWeight(helo->maxWeight, metric);
    noiseId = helo->noiseId;
    directivityId = helo->directivityId;
    for (int i = 0; i < kHeloCoefficients; ++i) coefficients[i] = FormatReal(kFirstCoefficientField + i, helo->coefficients[i], metric);
    for (int i = 0; i < kHeloAdjustments; ++i) adjustments[i] = FormatReal(kFirstAdjustmentField + i, helo->adjustments[i], metric);
    Normalize(true);
}

void CTHelo::Copy(const core::CTDbfObj& other) {
    CTDbfObj::Copy(other);
    const auto& helo = static_cast<const CTHelo&>(other);
    description = helo.description;
    for (int field : kCodeFields) Code(field) = helo.Code(field);
    for (int field = 6; field <= kHeloFieldCount; ++field)
        if (IsRealField(field) || field == 8) Number(field) = helo.Number(field);
    noiseId = helo.noiseId;
    directivityId = helo.directivityId;
}

bool CTHelo::IsEqual(const core::CTDbfObj* other) const {
    if (!CTDbfObj::IsEqual(other)) return false;
    const auto* helo = static_cast<const CTHelo*>(other);
    if (description != helo->description || noiseId != helo->noiseId || directivityId != helo->directivityId) return false;
    for (int field : kCodeFields)
        if (Code(field) != helo->Code(field)) return false;
    for (int field = 6; field <= kHeloFieldCount; ++field)
        if ((IsRealField(field) || field == 8) && Number(field) != helo->Number(field)) return false;
    return true;
}

void CTHelo::GetIndexKey(CString& out) const { out = core::IndexKeyPart(m_key, kAcftIdWidth); }

int CTHelo::Validate(bool bFromFile, int* pField) {
    if (bFromFile) {
        for (int field : kCodeFields)
            if (IndexOf(field, Code(field)) < 0) return Fail(pField, field, IDS_VALUE_INVALID_TYPE);
    } else {
        if (m_key.GetLength() != kAcftIdWidth) return Fail(pField, 1, IDS_LENGTH_INCORRECT);
        if (description.GetLength() > kDescriptionWidth) return Fail(pField, 2, IDS_VALUE_TOO_LONG);
    }
    if (m_key == core::NormalizedKey(kNoneId, kAcftIdWidth)) return Fail(pField, 1, IDS_VALUE_INVALID);
    for (int field : {6, 7})
        if (const int id = HeloRealFormat(field).Parse(Number(field), IsMetric() && Converts(field)); id != 0)
            return Fail(pField, field, static_cast<unsigned>(id));
    if (const int id = HeloWeightFormat().Validate(maxWeight, IsMetric()); id != 0)
        return Fail(pField, 8, static_cast<unsigned>(id));
    if (noiseId.GetLength() != kAcftIdWidth) return Fail(pField, 9, IDS_LENGTH_INCORRECT);
    if (directivityId.GetLength() != kAcftIdWidth) return Fail(pField, 10, IDS_LENGTH_INCORRECT);
    for (int field = kFirstCoefficientField; field <= kHeloFieldCount; ++field)
        if (const int id = HeloRealFormat(field).Parse(Number(field), false); id != 0)
            return Fail(pField, field, static_cast<unsigned>(id));
    return 0;
}

void CTHelo::Normalize(bool bAll) {
    m_key = core::NormalizedKey(m_key, kAcftIdWidth);
    noiseId = core::NormalizedKey(noiseId, kAcftIdWidth);
    directivityId = core::NormalizedKey(directivityId, kAcftIdWidth);
    owner = Upper(owner);
    engineType = Upper(engineType);
    if (!bAll) return;
    description = Justified(description, kDescriptionWidth, false);
    for (int field = 6; field <= kHeloFieldCount; ++field)
        if (IsRealField(field)) Number(field) = Justified(Number(field), HeloRealFormat(field).GetWidth(), true);
    maxWeight = Justified(maxWeight, HeloWeightFormat().GetWidth(), true);
}

bool CTHelo::Read(core::DbfStream* stream, int n) {
    if (!CTDbfObj::Read(stream, n)) return false;
    stream->GetFieldString(1, m_key);
    stream->GetFieldString(2, description);
    for (int field : kCodeFields) stream->GetFieldChar(field, &Code(field));
    for (int field : {6, 7, 8}) stream->GetFieldString(field, Number(field));
    stream->GetFieldString(9, noiseId);
    stream->GetFieldString(10, directivityId);
    for (int field = kFirstCoefficientField; field <= kHeloFieldCount; ++field) stream->GetFieldString(field, Number(field));
    Normalize(true);
    return true;
}

void CTHelo::Write(core::DbfStream* stream) {
    Normalize(true);
    CTDbfObj::Write(stream);
    stream->SetFieldString(1, m_key);
    stream->SetFieldString(2, description);
    for (int field : kCodeFields) stream->SetFieldChar(field, Code(field));
    for (int field : {6, 7, 8}) stream->SetFieldString(field, Number(field));
    stream->SetFieldString(9, noiseId);
    stream->SetFieldString(10, directivityId);
    for (int field = kFirstCoefficientField; field <= kHeloFieldCount; ++field) stream->SetFieldString(field, Number(field));
}

void CTHelo::GetComboText(CString& out, unsigned controlId) const { out = AircraftComboText(m_key, controlId, "(h)"); }

void CTHelo::SetKeyFromComboText(const CString& text, unsigned controlId) {
    m_key = AircraftKeyFromComboText(text, controlId);
}

CString CTHelo::GetRangeText(int field) const {
    if (field == 8) return core::RangeText(HeloWeightFormat(), IsMetric());
    if (!IsRealField(field)) return CString();
    return core::RangeText(HeloRealFormat(field), IsMetric() && Converts(field));
}

// ---- CHelo

CHelo::CHelo(std::uint8_t flags) : CDbfObj(flags) {
    const long weight = HeloWeightFormat().GetDefault();
    maxWeight = IsMetric() ? core::ConvertUnitsRounded(static_cast<int>(weight), HeloWeightFormat().GetUnit(false),
                                                        HeloWeightFormat().GetUnit(true))
                           : static_cast<std::int32_t>(weight);
}

void CHelo::SetFromText(const core::CTDbfObj* text) {
    CDbfObj::SetFromText(text);
    const auto* helo = static_cast<const CTHelo*>(text);
    owner = IndexOf(3, helo->owner);
    engineType = IndexOf(4, helo->engineType);
    rotors = IndexOf(5, helo->rotors);
    wheels = IndexOf(11, helo->wheels);
    description = helo->description;
    diameter = static_cast<float>(std::atof(helo->diameter));
    rotorSpeed = static_cast<float>(std::atof(helo->rotorSpeed));
    maxWeight = std::atoi(helo->maxWeight);
    noiseId = helo->noiseId;
    directivityId = helo->directivityId;
    for (int i = 0; i < kHeloCoefficients; ++i) coefficients[i] = static_cast<float>(std::atof(helo->coefficients[i]));
    for (int i = 0; i < kHeloAdjustments; ++i) adjustments[i] = static_cast<float>(std::atof(helo->adjustments[i]));
}

void CHelo::Copy(const core::CDbfObj& other) {
    const auto& helo = static_cast<const CHelo&>(other);
    if (&helo == this) return;
    CDbfObj::Copy(other);
    owner = helo.owner;
    engineType = helo.engineType;
    wheels = helo.wheels;
    description = helo.description;
    rotors = helo.rotors;
    diameter = helo.diameter;
    rotorSpeed = helo.rotorSpeed;
    maxWeight = helo.maxWeight;
    noiseId = helo.noiseId;
    directivityId = helo.directivityId;
    for (int i = 0; i < kHeloCoefficients; ++i) coefficients[i] = helo.coefficients[i];
    for (int i = 0; i < kHeloAdjustments; ++i) adjustments[i] = helo.adjustments[i];
}

void CHelo::SetUnits(int bMetric) {
    if (bMetric != 0 && bMetric != 1) return;
    if ((bMetric == 1) == IsMetric()) return;
    const core::RealFieldFormat& length = HeloRealFormat(6);
    diameter = static_cast<float>(core::ConvertUnits(diameter, length.GetUnit(IsMetric()), length.GetUnit(bMetric == 1)));
    maxWeight = core::ConvertUnitsRounded(maxWeight, HeloWeightFormat().GetUnit(IsMetric()),
                                          HeloWeightFormat().GetUnit(bMetric == 1));
    CDbfObj::SetUnits(bMetric);
}

}  // namespace apx::aircraft
