#include "apx/airport/rwy_end_record.h"

#include <array>
#include <cstdlib>

#include "apx/airport/layout_values.h"
#include "apx/core/tables/dbf_stream.h"
#include "apx/core/tables/lat_long_fields.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/values/format_table.h"
#include "apx/res/ids.h"
#include "platform/base/string_source.h"

namespace apx::airport {
namespace {

using core::IntFieldFormat;
using core::RealFieldFormat;

// The value fields 2 to 9 in table order, each with its format; glide slope and headwind
// change have no units.
struct ValueField {
    CString CTRwyEnd::*text;
    const RealFieldFormat* real;
    const IntFieldFormat* integer;
};

const std::array<ValueField, 8>& ValueFields() {
    static const std::array<ValueField, 8> fields = {{
        {&CTRwyEnd::x, &core::RealFormat36, nullptr},
        {&CTRwyEnd::y, &core::RealFormat36, nullptr},
        {&CTRwyEnd::elevation, &core::RealFormat17, nullptr},
        {&CTRwyEnd::takeoff, nullptr, &core::IntFormat5},
        {&CTRwyEnd::approach, nullptr, &core::IntFormat6},
        {&CTRwyEnd::glideSlope, &core::RealFormat29, nullptr},
        {&CTRwyEnd::crossingHeight, &core::RealFormat30, nullptr},
        {&CTRwyEnd::headwind, &core::RealFormat31, nullptr},
    }};
    return fields;
}
constexpr int kFirstValueField = 2;
constexpr int kDisplayField = 10;

int WidthOf(const ValueField& f) { return f.real != nullptr ? f.real->GetWidth() : f.integer->GetWidth(); }

CString FormatReal(const RealFieldFormat& format, double value, bool metric) {
    CString out;
    format.Format(out, value, metric);
    return out;
}

CString FormatInt(const IntFieldFormat& format, long value, bool metric) {
    CString out;
    format.Format(out, value, metric);
    return out;
}

// An English default in the record's units.
double InUnits(const RealFieldFormat& format, double english, bool metric) {
    return format.ConvertValue(english, false, metric);
}

}  // namespace

// ---- CTRwyEnd

CTRwyEnd::CTRwyEnd(std::uint8_t flags, bool bDefaults) : CTDbfObj(flags, bDefaults) {
    if (bDefaults) {
        const bool metric = IsMetric();
        m_key = platform::loadString(IDS_PLACEHOLDER_RUNWAY).c_str();
        x = FormatReal(core::RealFormat36, 0.0, metric);
        y = x;
        elevation = FormatReal(core::RealFormat17, 0.0, metric);
        takeoff = FormatInt(core::IntFormat5, 0, metric);
        approach = FormatInt(core::IntFormat6, 0, metric);
        glideSlope = FormatReal(core::RealFormat29, core::RealFormat29.GetDefault(), false);
        crossingHeight = FormatReal(core::RealFormat30, InUnits(core::RealFormat30, 50.0, metric), metric);
        headwind = FormatReal(core::RealFormat31, 0.0, false);
    }
    endLetter = YesNoLetter(1);
    displayLetter = YesNoLetter(1);
    m_key = NormalizedId(m_key, kEndIdWidth);
}

CTRwyEnd::CTRwyEnd(char fill) : CTDbfObj(fill) {
    m_flags = core::kRecordUserData;
    m_key = CString(fill, kEndIdWidth);
}

void CTRwyEnd::SetFromRecord(const core::CDbfObj* record) {
    CTDbfObj::SetFromRecord(record);
    const auto* end = static_cast<const CRwyEnd*>(record);
    const bool metric = end->IsMetric();
    x = FormatReal(core::RealFormat36, end->x, metric);
    y = FormatReal(core::RealFormat36, end->y, metric);
    elevation = FormatReal(core::RealFormat17, end->elevation, metric);
    crossingHeight = FormatReal(core::RealFormat30, end->crossingHeight, metric);
    takeoff = FormatInt(core::IntFormat5, end->takeoff, metric);
    approach = FormatInt(core::IntFormat6, end->approach, metric);
    glideSlope = FormatReal(core::RealFormat29, end->glideSlope, false);
    headwind = FormatReal(core::RealFormat31, end->headwind, false);
    endLetter = YesNoLetter(end->endIndex);
    displayLetter = YesNoLetter(end->displayIndex);
}

void CTRwyEnd::Copy(const core::CTDbfObj& other) {
    CTDbfObj::Copy(other);
    const auto& end = static_cast<const CTRwyEnd&>(other);
    for (const ValueField& f : ValueFields()) this->*f.text = end.*f.text;
    endLetter = end.endLetter;
    displayLetter = end.displayLetter;
}

bool CTRwyEnd::IsEqual(const core::CTDbfObj* other) const {
    if (!CTDbfObj::IsEqual(other)) return false;
    const auto* end = static_cast<const CTRwyEnd*>(other);
    for (const ValueField& f : ValueFields())
        if (!(this->*f.text == end->*f.text)) return false;
    return endLetter == end->endLetter && displayLetter == end->displayLetter;
}

void CTRwyEnd::GetIndexKey(CString& out) const { out = EndIndexKey(m_key); }

int CTRwyEnd::Validate(bool bKey, int* pField) {
    const auto fail = [pField](int field, int id) {
        *pField = field;
        return id;
    };
    if (bKey && m_key.GetLength() != kEndIdWidth) return fail(1, static_cast<int>(IDS_LENGTH_INCORRECT));
    if (bKey && IsOverflightRunway(m_key)) return fail(1, static_cast<int>(IDS_VALUE_INVALID));
    int field = kFirstValueField;
    for (const ValueField& f : ValueFields()) {
        CString& text = this->*f.text;
        const int id = f.real != nullptr ? f.real->Parse(text, IsMetric()) : f.integer->Validate(text, IsMetric());
        if (id != 0) return fail(field, id);
        ++field;
    }
    if (!IsYesNoLetter(displayLetter)) return fail(kDisplayField, static_cast<int>(IDS_VALUE_INVALID_TYPE));
    return 0;
}

void CTRwyEnd::Normalize(bool bNumbers) {
    m_key = NormalizedId(m_key, kEndIdWidth);
    if (!bNumbers) return;
    for (const ValueField& f : ValueFields()) {
        CString& text = this->*f.text;
        core::TrimBlanks(text);
        core::PadLeft(text, static_cast<std::uint8_t>(WidthOf(f)), ' ');
    }
}

bool CTRwyEnd::Read(core::DbfStream* stream, int n) {
    if (!CTDbfObj::Read(stream, n)) return false;
    stream->GetFieldString(1, m_key);
    int field = kFirstValueField;
    for (const ValueField& f : ValueFields()) stream->GetFieldString(field++, this->*f.text);
    stream->GetFieldChar(kDisplayField, &displayLetter);
    Normalize(true);
    return true;
}

void CTRwyEnd::Write(core::DbfStream* stream) {
    Normalize(true);
    CTDbfObj::Write(stream);
    stream->SetFieldString(1, m_key);
    int field = kFirstValueField;
    if (core::HasLatLongFields(*stream, 2)) {
        CString lat, lon;
        core::StudyLatLongTexts(std::atof(x), std::atof(y), lat, lon);
        stream->SetFieldString(2, lat);
        stream->SetFieldString(3, lon);
        field += 2;
    }
    for (std::size_t i = static_cast<std::size_t>(field - kFirstValueField); i < ValueFields().size(); ++i)
        stream->SetFieldString(field++, this->*ValueFields()[i].text);
    stream->SetFieldChar(kDisplayField, displayLetter);
}

CTRwyEnd& CTRwyEnd::AssignKey(const CString& text) {
    m_key = text;
    return *this;
}

// ---- CRwyEnd

CRwyEnd::CRwyEnd(std::uint8_t flags) : CDbfObj(flags) {
    const bool metric = IsMetric();
    if (HasFlag(core::kRecordUserData)) {
        if (const std::optional<double> study = StudyElevation(metric)) elevation = static_cast<float>(*study);
    }
    glideSlope = static_cast<float>(core::RealFormat29.GetDefault());
    crossingHeight = static_cast<float>(InUnits(core::RealFormat30, 50.0, metric));
}

void CRwyEnd::SetFromText(const core::CTDbfObj* text) {
    CDbfObj::SetFromText(text);
    const auto* end = static_cast<const CTRwyEnd*>(text);
    const auto real = [](const CString& t) { return static_cast<float>(std::atof(t)); };
    x = real(end->x);
    y = real(end->y);
    elevation = real(end->elevation);
    glideSlope = real(end->glideSlope);
    crossingHeight = real(end->crossingHeight);
    headwind = real(end->headwind);
    takeoff = std::atoi(end->takeoff);
    approach = std::atoi(end->approach);
    endIndex = YesNoList().IndexOfCode(end->endLetter);
    displayIndex = YesNoList().IndexOfCode(end->displayLetter);
}

void CRwyEnd::Copy(const core::CDbfObj& other) { *this = static_cast<const CRwyEnd&>(other); }

CRwyEnd& CRwyEnd::operator=(const CRwyEnd& other) {
    if (&other == this) return *this;
    CDbfObj::Copy(other);
    x = other.x;
    y = other.y;
    elevation = other.elevation;
    glideSlope = other.glideSlope;
    crossingHeight = other.crossingHeight;
    headwind = other.headwind;
    takeoff = other.takeoff;
    approach = other.approach;
    endIndex = other.endIndex;
    displayIndex = other.displayIndex;
    return *this;
}

void CRwyEnd::SetUnits(int bMetric) {
    if (bMetric != 0 && bMetric != 1) return;
    const bool to = bMetric == 1;
    if (to == IsMetric()) return;
    const bool from = IsMetric();
    const auto convert = [from, to](float& value, const core::FieldFormat& format) {
        value = core::ConvertUnitsFloat(value, format.GetUnit(from), format.GetUnit(to));
    };
    convert(x, core::RealFormat36);
    convert(y, core::RealFormat36);
    convert(elevation, core::RealFormat17);
    convert(crossingHeight, core::RealFormat30);
    takeoff = core::ConvertUnitsRounded(takeoff, core::IntFormat5.GetUnit(from), core::IntFormat5.GetUnit(to));
    approach = core::ConvertUnitsRounded(approach, core::IntFormat6.GetUnit(from), core::IntFormat6.GetUnit(to));
    CDbfObj::SetUnits(bMetric);
}

}  // namespace apx::airport
