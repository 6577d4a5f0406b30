#include "apx/cases/case_records.h"

#include <ctime>
#include <typeinfo>

#include "apx/app/study/study_doc.h"
#include "apx/app/study_app.h"
#include "apx/cases/case_fields.h"
#include "apx/core/tables/dbf_stream.h"
#include "apx/core/text/general_helpers.h"
#include "apx/res/ids.h"
#include "platform/base/string_source.h"

namespace apx::cases {

namespace {

using core::CodeListId;

constexpr double kFeetPerMetre = 1.0 / 0.3048;

// The study airport's elevation as the study stores it (0 without a study).
double StudyElevation() {
    auto* app = dynamic_cast<CStudyApp*>(AfxGetApp());
    const CStudyDoc* study = app != nullptr ? app->GetOpenStudy() : nullptr;
    return study != nullptr ? study->GetHeader().elevation : 0.0;
}

// The standard temperature at the study airport, in the record's units.
double DefaultTemperature(bool bMetric) {
    const double elevation = StudyElevation();
    if (!bMetric) return 59.0 - 0.003566 * elevation;
    return ((59.0 - 0.003566 * elevation * kFeetPerMetre) - 32.0) * 0.5555555555555556;
}

double Converted(const core::RealFieldFormat& format, double english, bool bMetric) {
    return format.ConvertValue(english, false, bMetric);
}

}  // namespace

bool CreationTimeNow(CString& out) {
    const std::time_t now = std::time(nullptr);
    return core::FormatDateTime(out, &now) && out.GetLength() == kDateWidth;
}

// ---- CTStudyKeyRecord

void CTStudyKeyRecord::GetIndexKey(CString& out) const { out = IndexKey(m_key, kKeyWidth); }

void CTStudyKeyRecord::NormalizeKey() { PadText(m_key, kKeyWidth); }

int CTStudyKeyRecord::ValidateKeyName(int* pField) const {
    if (IsValidFolderName(m_key)) return 0;
    if (pField != nullptr) *pField = 1;
    return IDS_VALUE_INVALID;
}

// ---- CTCase

CTCase::CTCase(std::uint8_t flags, bool bDefaults) : CTStudyKeyRecord(flags, bDefaults) {
    if (bDefaults) {
        m_key = platform::loadString(IDS_NONE_ID);
        description = platform::loadString(IDS_YOUR_DESCRIPTION);
    }
    const bool metric = IsMetric();
    CreationTimeNow(created);
    temperature = FormatReal(fmt::kTemperature, DefaultTemperature(metric), metric);
    pressure = FormatReal(fmt::kPressure, Converted(fmt::kPressure, fmt::kPressure.GetDefault(), metric), metric);
    humidity = FormatReal(fmt::kHumidity, fmt::kHumidity.GetDefault(), metric);
    headwind = FormatReal(fmt::kHeadwind, Converted(fmt::kHeadwind, fmt::kHeadwind.GetDefault(), metric), metric);
    modifyNpd = CodeAt(CodeListId::YesNo, 0);
    Normalize(true);
}

void CTCase::SetFromRecord(const core::CDbfObj* record) {
    CTDbfObj::SetFromRecord(record);
    const auto* c = static_cast<const CCase*>(record);
    const bool metric = c->IsMetric();
    description = c->description;
    created = c->created;
    temperature = FormatReal(fmt::kTemperature, c->temperature, metric);
    pressure = FormatReal(fmt::kPressure, c->pressure, metric);
    humidity = FormatReal(fmt::kHumidity, c->humidity, metric);
    headwind = FormatReal(fmt::kHeadwind, c->headwind, metric);
    modifyNpd = CodeAt(CodeListId::YesNo, c->modifyNpd);
    Normalize(true);
}

void CTCase::Copy(const CTDbfObj& other) {
    CTDbfObj::Copy(other);
    const auto& c = static_cast<const CTCase&>(other);
    description = c.description;
    created = c.created;
    temperature = c.temperature;
    pressure = c.pressure;
    modifyNpd = c.modifyNpd;
    humidity = c.humidity;
    headwind = c.headwind;
}

bool CTCase::IsEqual(const CTDbfObj* other) const {
    if (!CTDbfObj::IsEqual(other)) return false;
    const auto& c = static_cast<const CTCase&>(*other);
    return description == c.description && created == c.created && temperature == c.temperature &&
           pressure == c.pressure && modifyNpd == c.modifyNpd && humidity == c.humidity && headwind == c.headwind;
}

int CTCase::Validate(bool bFull, int* pField) {
    int field = 0;
    int id = ValidateKeyName(&field);
    if (id == 0 && bFull) {
        id = static_cast<int>(EnsureRecordFolder(m_key));
        if (id == 0 && !InList(CodeListId::YesNo, modifyNpd)) {
            id = IDS_VALUE_INVALID_TYPE;
            field = 6;
        }
    } else if (id == 0) {
        if (m_key.GetLength() != kKeyWidth) {
            id = IDS_LENGTH_INCORRECT;
            field = 1;
        } else if (description.GetLength() > kDescriptionWidth) {
            id = IDS_LENGTH_INCORRECT;
            field = 2;
        }
    }
    if (id == 0) {
        const bool metric = IsMetric();
        const struct {
            CString* text;
            const core::RealFieldFormat* format;
            int field;
        } numbers[] = {{&temperature, &fmt::kTemperature, 4},
                       {&pressure, &fmt::kPressure, 5},
                       {&headwind, &fmt::kHeadwind, 8},
                       {&humidity, &fmt::kHumidity, 7}};
        for (const auto& n : numbers) {
            id = n.format->Parse(*n.text, metric);
            if (id != 0) {
                field = n.field;
                break;
            }
        }
    }
    if (pField != nullptr) *pField = id != 0 ? field : 0;
    return id;
}

void CTCase::Normalize(bool bAll) {
    NormalizeKey();
    core::PadRight(created, kDateWidth, ' ');
    modifyNpd = static_cast<char>(std::toupper(static_cast<unsigned char>(modifyNpd)));
    if (!bAll) return;
    PadText(description, kDescriptionWidth);
    RightJustify(temperature, fmt::kTemperature.GetWidth());
    RightJustify(pressure, fmt::kPressure.GetWidth());
    RightJustify(humidity, fmt::kHumidity.GetWidth());
    RightJustify(headwind, fmt::kHeadwind.GetWidth());
}

bool CTCase::Read(core::DbfStream* stream, int n) {
    if (!CTDbfObj::Read(stream, n)) return false;
    stream->GetFieldString(1, m_key);
    stream->GetFieldString(2, description);
    stream->GetFieldString(3, created);
    stream->GetFieldString(4, temperature);
    stream->GetFieldString(5, pressure);
    stream->GetFieldChar(6, &modifyNpd);
    stream->GetFieldString(7, humidity);
    stream->GetFieldString(8, headwind);
    Normalize(true);
    return true;
}

void CTCase::Write(core::DbfStream* stream) {
    CTDbfObj::Write(stream);
    stream->SetFieldString(1, m_key);
    stream->SetFieldString(2, description);
    stream->SetFieldString(3, created);
    stream->SetFieldString(4, temperature);
    stream->SetFieldString(5, pressure);
    stream->SetFieldChar(6, modifyNpd);
    stream->SetFieldString(7, humidity);
    stream->SetFieldString(8, headwind);
}

CString CTCase::GetRangeText(int field) const {
    const bool metric = IsMetric();
    switch (field) {
    case 4: return RangeText(fmt::kTemperature, metric);
    case 5: return RangeText(fmt::kPressure, metric);
    case 7: return RangeText(fmt::kHumidity, false);
    case 8: return RangeText(fmt::kHeadwind, metric);
    // The case form also shows the run options of its scenario.
    case 18: return RangeText(fmt::kRefinement, false);
    case 19: return RangeText(fmt::kTolerance, false);
    case 20: return RangeText(fmt::kLowCutoff, false);
    case 21: return RangeText(fmt::kHighCutoff, false);
    case 44: return RangeText(fmt::kScaleFactor, false);
    default: return CString();
    }
}

// ---- CCase

CCase::CCase(std::uint8_t flags)
    : CDbfObj(flags),
      temperature(static_cast<float>(fmt::kTemperature.ConvertValue(fmt::kTemperature.GetDefault(), false, IsMetric()))),
      pressure(static_cast<float>(fmt::kPressure.ConvertValue(fmt::kPressure.GetDefault(), false, IsMetric()))),
      headwind(static_cast<float>(fmt::kHeadwind.ConvertValue(fmt::kHeadwind.GetDefault(), false, IsMetric()))),
      humidity(static_cast<float>(fmt::kHumidity.GetDefault())) {}

void CCase::SetFromText(const core::CTDbfObj* text) {
    CDbfObj::SetFromText(text);
    const auto* c = static_cast<const CTCase*>(text);
    description = c->description;
    created = c->created;
    temperature = static_cast<float>(ToNumber(c->temperature));
    pressure = static_cast<float>(ToNumber(c->pressure));
    headwind = static_cast<float>(ToNumber(c->headwind));
    humidity = static_cast<float>(ToNumber(c->humidity));
    modifyNpd = IndexOfCode(core::CodeListId::YesNo, c->modifyNpd);
}

void CCase::Copy(const core::CDbfObj& other) {
    if (&other == this) return;
    CDbfObj::Copy(other);
    const auto& c = static_cast<const CCase&>(other);
    description = c.description;
    created = c.created;
    temperature = c.temperature;
    pressure = c.pressure;
    headwind = c.headwind;
    humidity = c.humidity;
    modifyNpd = c.modifyNpd;
}

void CCase::SetUnits(int bMetric) {
    if ((bMetric == 1 || bMetric == 0) && (bMetric == 1) != IsMetric()) {
        const bool from = IsMetric();
        const bool to = bMetric == 1;
        temperature = static_cast<float>(fmt::kTemperature.ConvertValue(temperature, from, to));
        pressure = static_cast<float>(fmt::kPressure.ConvertValue(pressure, from, to));
        headwind = static_cast<float>(fmt::kHeadwind.ConvertValue(headwind, from, to));
    }
    CDbfObj::SetUnits(bMetric);
}

}  // namespace apx::cases
