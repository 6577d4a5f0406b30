/*
 * Builds the records of the case table. CTCase holds each field as table text, and its field list
 * ties each text to the matching number in CCase. A new CTCase takes default weather for the open
 * study's airport in the record's units. Validation checks first that the identifier can name a
 * folder, then on a full check makes sure that folder exists, and then applies the field rules.
 * CTStudyKeyRecord supplies the 40-character key handling used by study tables keyed by an
 * identifier.
 */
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

// 1 / 0.3048 is about 3.28084 feet per metre.
constexpr double kFeetPerMetre = 1.0 / 0.3048;

// The study airport's elevation as the study stores it (0 without a study).
double StudyElevation() {
    auto* app = dynamic_cast<CStudyApp*>(AfxGetApp());
    const CStudyDoc* study = app != nullptr ? app->GetOpenStudy() : nullptr;
    // Without an app of the study type or an open study the elevation is 0, so the default becomes
    // the sea-level value of 59 °F or 15 °C.
    return study != nullptr ? study->GetHeader().elevation : 0.0;
}

// The standard temperature at the study airport, in the record's units.
double DefaultTemperature(bool bMetric) {
    const double elevation = StudyElevation();
    // The standard lapse of 0.003566 °F per foot. At 1000 ft that gives 59 - 3.566 = 55.434 °F.
    if (!bMetric) return 59.0 - 0.003566 * elevation;
    // In metric the elevation is taken in metres and converted to feet, and the result goes from
    // °F to °C. At 1000 m: 1000 × 3.28084 × 0.003566 ≈ 11.70, so 59 - 11.70 = 47.30 °F, and (47.30
    // - 32) × 5/9 ≈ 8.50 °C.
    return ((59.0 - 0.003566 * elevation * kFeetPerMetre) - 32.0) * 0.5555555555555556;
}

double Converted(const core::RealFieldFormat& format, double english, bool bMetric) {
    // The first argument is an English-unit value. It is converted only when bMetric is set.
    return format.ConvertValue(english, false, bMetric);
}

}  // namespace

bool CreationTimeNow(CString& out) {
    const std::time_t now = std::time(nullptr);
    // The text is left in out even when its length is not 15 and false is returned.
    return core::FormatDateTime(out, &now) && out.GetLength() == kDateWidth;
}

// ---- CTStudyKeyRecord

void CTStudyKeyRecord::GetIndexKey(CString& out) const { out = IndexKey(m_key, kKeyWidth); }

// Keeps every stored key at the same width, so keys compare and index alike.
void CTStudyKeyRecord::NormalizeKey() { PadText(m_key, kKeyWidth); }

int CTStudyKeyRecord::ValidateKeyName(int* pField) const {
    if (IsValidFolderName(m_key)) return 0;
    if (pField != nullptr) *pField = 1;
    return IDS_VALUE_INVALID;
}

// ---- CTCase

const CTCase::Specs& CTCase::Fields() {
    using F = Table;
    // The identifier keeps its case; the numbers are checked in this order (the headwind
    // before the humidity).
    static const Specs fields = [] {
        // Built once on first use and shared by all records. Each entry carries its table field
        // number, so the list order is the check order and can differ from the field numbers.
        Specs f = {
            F::Key(kKeyWidth),
            F::Text(2, &CTCase::description, &CCase::description, kDescriptionWidth,
                    core::LengthCheck::None),
            F::Plain(3, &CTCase::created, kDateWidth, &CCase::created),
            F::Real(4, &CTCase::temperature, &CCase::temperature, fmt::kTemperature, true),
            F::Real(5, &CTCase::pressure, &CCase::pressure, fmt::kPressure, true),
            F::Code(6, &CTCase::modifyNpd, &CCase::modifyNpd, List(CodeListId::YesNo)),
            F::Real(8, &CTCase::headwind, &CCase::headwind, fmt::kHeadwind, true),
            F::Real(7, &CTCase::humidity, &CCase::humidity, fmt::kHumidity, false),
        };
        f.front().upper = false;
        return f;
    }();
    return fields;
}

// With bDefaults, the identifier and description come from string resources. Every other field
// gets its default whether or not bDefaults is set, and the creation time is always the time of
// construction.
CTCase::CTCase(std::uint8_t flags, bool bDefaults) : TFieldRecord(flags, bDefaults) {
    if (bDefaults) {
        m_key = platform::loadString(IDS_NONE_ID);
        description = platform::loadString(IDS_YOUR_DESCRIPTION);
    }
    const bool metric = IsMetric();
    CreationTimeNow(created);
    // The temperature follows the study airport's elevation. Pressure and headwind start from
    // their English defaults and are converted when needed. Humidity is used as it stands.
    temperature = FormatReal(fmt::kTemperature, DefaultTemperature(metric), metric);
    pressure = FormatReal(fmt::kPressure, Converted(fmt::kPressure, fmt::kPressure.GetDefault(), metric), metric);
    humidity = FormatReal(fmt::kHumidity, fmt::kHumidity.GetDefault(), metric);
    headwind = FormatReal(fmt::kHeadwind, Converted(fmt::kHeadwind, fmt::kHeadwind.GetDefault(), metric), metric);
    modifyNpd = CodeAt(CodeListId::YesNo, 0);
    Normalize(true);
}

int CTCase::Validate(bool bFull, int* pField) {
    if (pField != nullptr) *pField = 0;
    // The identifier is checked first; a bad one reports field 1.
    if (const int id = ValidateKeyName(pField)) return id;
    if (bFull)
        if (const unsigned id = EnsureRecordFolder(m_key)) return static_cast<int>(id);
    return TFieldRecord::Validate(bFull, pField);
}

int CTCase::ValidateRule(bool bFull, int* pField) {
    // Only the short check tests the description's length; longer than 80 characters reports field
    // 2.
    if (!bFull && description.GetLength() > kDescriptionWidth)
        return core::field_record::Fail(pField, 2, IDS_LENGTH_INCORRECT);
    return 0;
}

void CTCase::Normalize(bool bAll) {
    TFieldRecord::Normalize(bAll);
    core::PadRight(created, kDateWidth, ' ');
}

void CTCase::Write(core::DbfStream* stream) {
    // The base record is written first, then the case's own fields.
    CTStudyKeyRecord::Write(stream);
    WriteFields(stream);
}

CString CTCase::GetRangeText(int field) const {
    switch (field) {
        // These field numbers lie outside the case's own eight fields. They take the range texts
        // of run-option formats, and any other number goes to the base record.
        case 18:
            return RangeText(fmt::kRefinement, false);
        case 19:
            return RangeText(fmt::kTolerance, false);
        case 20:
            return RangeText(fmt::kLowCutoff, false);
        case 21:
            return RangeText(fmt::kHighCutoff, false);
        case 44:
            return RangeText(fmt::kScaleFactor, false);
        default:
            return TFieldRecord::GetRangeText(field);
    }
}

// ---- CCase

CCase::CCase(std::uint8_t flags)
    : TFieldValues(flags),
      temperature(static_cast<float>(
          fmt::kTemperature.ConvertValue(fmt::kTemperature.GetDefault(), false, IsMetric()))),
      pressure(static_cast<float>(
          fmt::kPressure.ConvertValue(fmt::kPressure.GetDefault(), false, IsMetric()))),
      headwind(static_cast<float>(
          fmt::kHeadwind.ConvertValue(fmt::kHeadwind.GetDefault(), false, IsMetric()))),
      humidity(static_cast<float>(fmt::kHumidity.GetDefault())) {}

}  // namespace apx::cases
