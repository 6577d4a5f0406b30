/*
 * Converts airport and runway rows between a text form (CTAprt, CTAprtRwy) and a typed form
 * (CAprt, CAprtRwy). The text form holds every field as a string, as read from or shown for the
 * table. The typed form holds parsed numbers and a LatLongPoint. SetFromRecord formats a typed
 * record into text and SetFromText parses text back, while Validate checks the text fields in
 * order and reports the first failing field number through pField. Normalize pads and justifies
 * texts to their table widths, and Read fills the text form from a stream row as it stands. A
 * runway row hands each of these steps to its CTRunway and two CTRwyEnd parts, and its key is the
 * airport id followed by the two end ids.
 */
#include "apx/airport/aprt_records.h"

#include <cstdlib>

#include "apx/airport/layout_values.h"
#include "apx/core/tables/dbf_stream.h"
#include "apx/core/tables/record_keys.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/values/apx_map.h"
#include "apx/core/values/format_table.h"
#include "apx/core/values/lat_long_text.h"
#include "apx/res/ids.h"

namespace apx::airport {
namespace {

// Each number is tied to one field format, so its default, formatting, check and justification all
// share one width and range; changing a format here changes all of those uses together.
const core::IntFieldFormat& ElevationFormat() { return core::IntFormat8; }
const core::IntFieldFormat& Value7Format() { return core::IntFormat9; }
const core::IntFieldFormat& Value8Format() { return core::LongFormat6; }
const core::IntFieldFormat& LengthFormat() { return core::LongFormat5; }

// The first field of each end in sys_rwy.dbf: id, latitude, longitude, elevation, approach
// threshold, glide slope, crossing height.
constexpr int kEnd1IdField = 4;
// Each end takes seven consecutive fields, so the second end starts at field 4 + 7 = 11 and
// ReadEnd reads fields first through first + 6.
constexpr int kEndFieldStep = 7;
// Fields of a runway-end check that sys_rwy.dbf does not hold.
constexpr int kEndTakeoffField = 5;
// CTAprtRwy::Validate lets an end's failure reported at either of these field numbers pass and
// goes on to the next check.
constexpr int kEndCrossingField = 8;

// Takes the text by value, so the caller's string stays as it was; trimming first means old
// padding is not kept ahead of the new.
CString Padded(CString text, int width) {
    core::TrimBlanks(text);
    core::PadRight(text, static_cast<std::uint8_t>(width), ' ');
    return text;
}

// The id goes through AssignKey rather than a plain field read; the latitude lands in x and the
// longitude in y, following the field order.
void ReadEnd(const core::DbfStream& stream, int first, CTRwyEnd& end) {
    CString id;
    stream.GetFieldString(first, id);
    end.AssignKey(id);
    stream.GetFieldString(first + 1, end.x);
    stream.GetFieldString(first + 2, end.y);
    stream.GetFieldString(first + 3, end.elevation);
    stream.GetFieldString(first + 4, end.approach);
    stream.GetFieldString(first + 5, end.glideSlope);
    stream.GetFieldString(first + 6, end.crossingHeight);
}

}  // namespace

// ---- CTAprt

CTAprt::CTAprt(std::uint8_t flags) : CTDbfObj(flags, false) {
    // The texts start from each format's default, formatted in non-metric units, and
    // Normalize(true) then justifies them to their widths.
    elevation = FormattedInt(ElevationFormat(), ElevationFormat().GetDefault(), false);
    value7 = FormattedInt(Value7Format(), Value7Format().GetDefault(), false);
    value8 = FormattedInt(Value8Format(), Value8Format().GetDefault(), false);
    Normalize(true);
}

// The static_cast takes record to be a CAprt; the position is written as decimal-degree texts and
// the numbers in non-metric units.
void CTAprt::SetFromRecord(const core::CDbfObj* record) {
    CTDbfObj::SetFromRecord(record);
    const auto* airport = static_cast<const CAprt*>(record);
    name = airport->name;
    code = airport->code;
    core::FormatLatLongText(latitude, airport->position.Latitude(), false, core::kDecimalDegrees);
    core::FormatLatLongText(longitude, airport->position.Longitude(), true, core::kDecimalDegrees);
    elevation = FormattedInt(ElevationFormat(), airport->elevation, false);
    value7 = FormattedInt(Value7Format(), airport->value7, false);
    value8 = FormattedInt(Value8Format(), airport->value8, false);
}

// Member-wise assignment; other must really be a CTAprt, as the static_cast does not check.
void CTAprt::Copy(const core::CTDbfObj& other) { *this = static_cast<const CTAprt&>(other); }

// Compares texts, so values that differ only in padding compare unequal; both sides should be
// normalised alike first.
bool CTAprt::IsEqual(const core::CTDbfObj* other) const {
    if (!CTDbfObj::IsEqual(other)) return false;
    const auto* airport = static_cast<const CTAprt*>(other);
    return name == airport->name && code == airport->code && latitude == airport->latitude &&
           longitude == airport->longitude && elevation == airport->elevation && value7 == airport->value7 &&
           value8 == airport->value8;
}

void CTAprt::GetIndexKey(CString& out) const { out = core::IndexKeyPart(m_key, kAirportIdWidth); }

// Checks run in field order and stop at the first failure: 4 latitude, 5 longitude, 6 elevation, 7
// and 8 the other numbers; without bKey it fails at field 1.
int CTAprt::Validate(bool bKey, int* pField) {
    if (!bKey) return FailAtField(pField, 1, IDS_UNRECOVERABLE_ERROR);
    bool lonBad = false;
    // lonBad tells which of the two texts could not be read, so the failure lands on field 5
    // instead of 4.
    if (const int id = core::ValidateLatLongText(latitude, longitude, core::kDecimalDegrees, &lonBad); id != 0)
        return FailAtField(pField, lonBad ? 5 : 4, id);
    // The parse results go unchecked here because both texts have just passed ValidateLatLongText.
    double lat = 0.0, lon = 0.0;
    core::ParseLatLongValue(0, latitude, &lat);
    core::ParseLatLongValue(1, longitude, &lon);
    // When the pair is not a valid origin, a second check with longitude 0 tells which half to
    // blame: if the latitude passes alone, the longitude (field 5) is reported, else the latitude
    // (field 4).
    if (!core::ApxMap::IsValidOrigin(lat, lon, false))
        return FailAtField(pField, core::ApxMap::IsValidOrigin(lat, 0.0, false) ? 5 : 4, IDS_VALUE_ABOVE_MAXIMUM);
    if (const int id = ElevationFormat().Validate(elevation, false); id != 0) return FailAtField(pField, 6, id);
    if (const int id = Value7Format().Validate(value7, false); id != 0) return FailAtField(pField, 7, id);
    if (const int id = Value8Format().Validate(value8, false); id != 0) return FailAtField(pField, 8, id);
    return 0;
}

// With bNumbers false only the key is normalised; with true the name, code, position and numbers
// are padded or justified too.
void CTAprt::Normalize(bool bNumbers) {
    m_key = NormalizedId(m_key, kAirportIdWidth);
    if (!bNumbers) return;
    name = Padded(name, kAprtNameWidth);
    code = Padded(code, kAprtCodeWidth);
    core::JustifyLatLongText(latitude, longitude, core::kDecimalDegrees);
    JustifyNumber(elevation, ElevationFormat());
    JustifyNumber(value7, Value7Format());
    JustifyNumber(value8, Value8Format());
}

// Fields 1 to 8 in order: key, name, code, latitude, longitude, elevation, value7, value8.
bool CTAprt::Read(core::DbfStream* stream, int n) {
    if (!CTDbfObj::Read(stream, n)) return false;
    stream->GetFieldString(1, m_key);
    stream->GetFieldString(2, name);
    stream->GetFieldString(3, code);
    stream->GetFieldString(4, latitude);
    stream->GetFieldString(5, longitude);
    stream->GetFieldString(6, elevation);
    stream->GetFieldString(7, value7);
    stream->GetFieldString(8, value8);
    return true;
}

// ---- CAprt

CAprt::CAprt(std::uint8_t flags) : CDbfObj(flags) {
    // The typed defaults come from the same formats as CTAprt's text defaults, so the two forms of
    // a new record agree.
    elevation = static_cast<std::int32_t>(ElevationFormat().GetDefault());
    value7 = static_cast<std::int32_t>(Value7Format().GetDefault());
    value8 = static_cast<std::int32_t>(Value8Format().GetDefault());
}

// Name and code are cut to the table widths; the position's error and lonBad results are not
// examined, so this relies on the text having passed Validate.
void CAprt::SetFromText(const core::CTDbfObj* text) {
    CDbfObj::SetFromText(text);
    const auto* airport = static_cast<const CTAprt*>(text);
    name = airport->name.Left(kAprtNameWidth);
    code = airport->code.Left(kAprtCodeWidth);
    // Local copies are passed so the source record's texts stay untouched.
    CString lat = airport->latitude, lon = airport->longitude;
    int error = 0;
    bool lonBad = false;
    position.SetFromText(lat, lon, &error, core::kDecimalDegrees, &lonBad);
    // std::atoi reads an optional sign and leading digits after whitespace, so " 120" gives 120
    // and "abc" gives 0.
    elevation = std::atoi(airport->elevation);
    value7 = std::atoi(airport->value7);
    value8 = std::atoi(airport->value8);
}

void CAprt::Copy(const core::CDbfObj& other) { *this = static_cast<const CAprt&>(other); }

// ---- CTAprtRwy

CTAprtRwy::CTAprtRwy(std::uint8_t flags)
    : CTDbfObj(flags, false), runway(flags, false), end1(flags, false), end2(flags, false) {
    // Clears the user-data flag on the row and its three parts whatever flags were passed in.
    const auto notUser = [](core::CTDbfObj& record) {
        record.SetFlags(static_cast<std::uint8_t>(record.GetFlags() & ~core::kRecordUserData));
    };
    notUser(*this);
    notUser(runway);
    notUser(end1);
    notUser(end2);
}

// Does not call the base SetFromRecord; key, flags and source are set here, and SetKey without
// trimming splits the key into the airport id and the runway's two end ids.
void CTAprtRwy::SetFromRecord(const core::CDbfObj* record) {
    const auto* row = static_cast<const CAprtRwy*>(record);
    SetKey(row->GetKey(), false);
    m_flags = row->GetFlags();
    m_source = record;
    runway.SetFromRecord(&row->runway);
    end1.SetFromRecord(&row->end1);
    end2.SetFromRecord(&row->end2);
    length = FormattedInt(LengthFormat(), row->length, false);
}

void CTAprtRwy::Copy(const core::CTDbfObj& other) { *this = static_cast<const CTAprtRwy&>(other); }

// After the base comparison, the parts are compared by their own IsEqual and the length as text.
bool CTAprtRwy::IsEqual(const core::CTDbfObj* other) const {
    if (!CTDbfObj::IsEqual(other)) return false;
    const auto* row = static_cast<const CTAprtRwy*>(other);
    return runway.IsEqual(&row->runway) && end1.IsEqual(&row->end1) && end2.IsEqual(&row->end2) &&
           length == row->length;
}

// The airport id followed by whatever the runway part gives as its key.
void CTAprtRwy::GetKey(CString& out) const {
    CString runwayKey;
    runway.GetKey(runwayKey);
    out = m_key + runwayKey;
}

// Splits a 4 + 8 + 8 key: characters 0 to 3 are the airport, 4 to 11 the first end, 12 to 19 the
// second. It returns false when any piece is empty, and with bTrim an all-blank piece counts as
// empty.
bool CTAprtRwy::SetKey(const CString& text, bool bTrim) {
    CString airport = text.Left(kAirportIdWidth);
    CString first = text.Mid(kAirportIdWidth, kEndIdWidth);
    CString second = text.Mid(kAirportIdWidth + kEndIdWidth, kEndIdWidth);
    if (bTrim) {
        core::TrimBlanks(airport);
        core::TrimBlanks(first);
        core::TrimBlanks(second);
    }
    m_key = airport;
    // The first end goes through SetFirstEnd while the second is assigned directly.
    runway.SetFirstEnd(first);
    runway.secondEnd = second;
    return !airport.IsEmpty() && !first.IsEmpty() && !second.IsEmpty();
}

void CTAprtRwy::GetIndexKey(CString& out) const {
    CString runwayKey;
    runway.GetIndexKey(runwayKey);
    out = core::IndexKeyPart(m_key, kAirportIdWidth) + runwayKey;
}

// The first failing check wins and the part that fails sets *pField, so pField must point to an
// int; the length fails at field 2.
int CTAprtRwy::Validate(bool bKey, int* pField) {
    if (const int id = runway.Validate(bKey, pField); id != 0) return id;
    for (CTRwyEnd* end : {&end1, &end2}) {
        const int id = end->Validate(bKey, pField);
        // The test reads *pField after the end has written it, so a failure is passed over only
        // when the end reports one of the two skipped field numbers.
        if (id != 0 && *pField != kEndTakeoffField && *pField != kEndCrossingField) return id;
    }
    if (const int id = LengthFormat().Validate(length, false); id != 0) return FailAtField(pField, 2, id);
    return 0;
}

void CTAprtRwy::Normalize(bool bNumbers) {
    m_key = NormalizedId(m_key, kAirportIdWidth);
    runway.Normalize(bNumbers);
    end1.Normalize(bNumbers);
    end2.Normalize(bNumbers);
    if (bNumbers) JustifyNumber(length, LengthFormat());
}

// Field 1 is the key, 2 the length, 3 the runway width, then the ends at fields 4 and 11. The
// runway's end ids and airport are copied from what was just read, so the ends must be read first.
bool CTAprtRwy::Read(core::DbfStream* stream, int n) {
    if (!CTDbfObj::Read(stream, n)) return false;
    stream->GetFieldString(1, m_key);
    stream->GetFieldString(2, length);
    stream->GetFieldString(3, runway.width);
    ReadEnd(*stream, kEnd1IdField, end1);
    ReadEnd(*stream, kEnd1IdField + kEndFieldStep, end2);
    runway.SetFirstEnd(end1.Id());
    runway.secondEnd = end2.Id();
    runway.airport = m_key;
    return true;
}

// ---- CAprtRwy

CAprtRwy::CAprtRwy(std::uint8_t flags)
    : CDbfObj(flags),
      runway(flags),
      end1(static_cast<std::uint8_t>(flags & ~core::kRecordUserData)),
      end2(static_cast<std::uint8_t>(flags & ~core::kRecordUserData)) {}

// atoi's int is narrowed to 16 unsigned bits, so for example 70000 becomes 4464.
void CAprtRwy::SetFromText(const core::CTDbfObj* text) {
    CDbfObj::SetFromText(text);
    const auto* row = static_cast<const CTAprtRwy*>(text);
    runway.SetFromText(&row->runway);
    length = static_cast<std::uint16_t>(std::atoi(row->length));
    end1.SetFromText(&row->end1);
    end2.SetFromText(&row->end2);
}

void CAprtRwy::Copy(const core::CDbfObj& other) { *this = static_cast<const CAprtRwy&>(other); }

}  // namespace apx::airport
