/*
 * Defines the runway-end text record's field table, defaults, key checks and table writing, and
 * the typed record's defaults. Fields() builds the table once, changing per-field settings after
 * the list is made. Write stores the record's fields and, when the table holds latitude and
 * longitude columns, replaces X and Y by those texts. Both records default the crossing height to
 * 50 in English units converted to the record's units.
 */
#include "apx/airport/rwy_end_record.h"

#include "apx/airport/layout_values.h"
#include "apx/core/tables/dbf_stream.h"
#include "apx/core/tables/lat_long_fields.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/values/format_table.h"
#include "apx/res/ids.h"
#include "platform/base/string_source.h"

namespace apx::airport {
namespace {

// Shared by the field table and Validate, so a bad display letter is reported at field 10.
constexpr int kDisplayField = 10;

CString FormatReal(const core::RealFieldFormat& format, double value, bool metric) {
    CString out;
    format.Format(out, value, metric);
    return out;
}

// An English default in the record's units.
double InUnits(const core::RealFieldFormat& format, double english, bool metric) {
    // Converts from English units into metric when the record is metric, otherwise keeps the
    // English value.
    return format.ConvertValue(english, false, metric);
}

}  // namespace

// ---- CTRwyEnd

const CTRwyEnd::Specs& CTRwyEnd::Fields() {
    using F = Table;
    // Glide slope and headwind change have no units; X and Y give no range text. Neither
    // letter is upper-cased, and an index outside the yes/no list shows as 'Y'; the end
    // letter is the form's, never stored.
    static const Specs fields = [] {
        Specs f = {
            F::Key(kEndIdWidth, core::LengthCheck::None),
            F::Real(2, &CTRwyEnd::x, &CRwyEnd::x, core::RealFormat36, true),
            F::Real(3, &CTRwyEnd::y, &CRwyEnd::y, core::RealFormat36, true),
            F::Real(4, &CTRwyEnd::elevation, &CRwyEnd::elevation, core::RealFormat17, true),
            F::Int(5, &CTRwyEnd::takeoff, &CRwyEnd::takeoff, core::IntFormat5, true),
            F::Int(6, &CTRwyEnd::approach, &CRwyEnd::approach, core::IntFormat6, true),
            F::Real(7, &CTRwyEnd::glideSlope, &CRwyEnd::glideSlope, core::RealFormat29, false),
            F::Real(8, &CTRwyEnd::crossingHeight, &CRwyEnd::crossingHeight, core::RealFormat30,
                    true),
            F::Real(9, &CTRwyEnd::headwind, &CRwyEnd::headwind, core::RealFormat31, false),
            F::Code(kDisplayField, &CTRwyEnd::displayLetter, &CRwyEnd::displayIndex, YesNoList(),
                    false),
            F::Code(0, &CTRwyEnd::endLetter, &CRwyEnd::endIndex, YesNoList(), false),
        };
        for (auto& field : f) field.missing = YesNoLetter(1);
        // Entry 0 is the key, so entries 1 and 2 are X and Y.
        f[1].ranged = f[2].ranged = false;
        // The end letter is the last entry.
        f.back().stored = false;
        return f;
    }();
    return fields;
}

CTRwyEnd::CTRwyEnd(std::uint8_t flags, bool bDefaults) : TFieldRecord(flags, bDefaults) {
    if (bDefaults) {
        const bool metric = IsMetric();
        m_key = platform::loadString(IDS_PLACEHOLDER_RUNWAY).c_str();
        // The crossing height is set after SetDefaults so that the 50 English-unit default
        // replaces the generic one.
        SetDefaults();
        crossingHeight =
            FormatReal(core::RealFormat30, InUnits(core::RealFormat30, 50.0, metric), metric);
    }
    endLetter = YesNoLetter(1);
    displayLetter = YesNoLetter(1);
    // The id is normalized to kEndIdWidth characters even when no defaults were asked for.
    m_key = NormalizedId(m_key, kEndIdWidth);
}

CTRwyEnd::CTRwyEnd(char fill) : TFieldRecord(fill) {
    m_flags = core::kRecordUserData;
    m_key = CString(fill, kEndIdWidth);
}

void CTRwyEnd::GetIndexKey(CString& out) const { out = EndIndexKey(m_key); }

// The id is checked only when a key check is asked for; the field values and display letter always
// are.
int CTRwyEnd::Validate(bool bKey, int* pField) {
    if (bKey && m_key.GetLength() != kEndIdWidth)
        return FailAtField(pField, 1, IDS_LENGTH_INCORRECT);
    if (bKey && IsOverflightRunway(m_key)) return FailAtField(pField, 1, IDS_VALUE_INVALID);
    if (const int id = ValidateValues(pField); id != 0) return id;
    if (!IsYesNoLetter(displayLetter))
        return FailAtField(pField, kDisplayField, IDS_VALUE_INVALID_TYPE);
    return 0;
}

void CTRwyEnd::Write(core::DbfStream* stream) {
    TFieldRecord::Write(stream);
    // Fields 2 and 3 are rewritten only when the table's layout has latitude/longitude there; X/Y
    // stay in the record.
    if (!core::HasLatLongFields(*stream, 2)) return;
    CString lat, lon;
    core::RecordLatLongTexts(x, y, IsMetric(), lat, lon);
    stream->SetFieldString(2, lat);
    stream->SetFieldString(3, lon);
}

// No normalization or check is done here; Validate checks the id later.
CTRwyEnd& CTRwyEnd::AssignKey(const CString& text) {
    m_key = text;
    return *this;
}

// ---- CRwyEnd

CRwyEnd::CRwyEnd(std::uint8_t flags) : TFieldValues(flags) {
    const bool metric = IsMetric();
    // Only a user-data record takes the study's elevation, and only when the study has one.
    if (HasFlag(core::kRecordUserData)) {
        if (const std::optional<double> study = StudyElevation(metric))
            elevation = static_cast<float>(*study);
    }
    glideSlope = static_cast<float>(core::RealFormat29.GetDefault());
    crossingHeight = static_cast<float>(InUnits(core::RealFormat30, 50.0, metric));
}

}  // namespace apx::airport
