/*
 * Text and typed records of track segments. CTTrackSeg keeps each column as text, keyed by the
 * owning track's 18-character key followed by a 3-character segment number; CTrackSeg keeps the
 * type index and two floats. The segment type picks the formats of the two parameters: a straight
 * leg has a distance and an unused second value, a turn has an angle and a distance, and a point
 * has two coordinates. SetFromRecord formats typed values as texts, Validate parses the texts back
 * through the same formats, and Write sends them to a stream, points going as latitude and
 * longitude when the table's field 7 is wider than a coordinate.
 */
#include "apx/airport/track_seg_record.h"

#include <cctype>

#include "apx/airport/layout_values.h"
#include "apx/airport/rwy_end_record.h"
#include "apx/cases/case_fields.h"
#include "apx/core/tables/dbf_stream.h"
#include "apx/core/tables/lat_long_fields.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/values/code_list.h"
#include "apx/core/values/format_table.h"
#include "apx/core/values/units.h"
#include "apx/res/ids.h"
#include "platform/base/string_source.h"

namespace apx::airport {
namespace {

// Indexes into the segment-type list that the switches and format choices below rely on; a letter
// outside the list gives -1 from TypeIndex.
enum SegmentType { kStraight = 0, kLeftTurn = 1, kRightTurn = 2, kPoint = 3 };

const core::IntFieldFormat& NumberFormat() { return core::IntFormat2; }

bool IsTurn(int type) { return type == kLeftTurn || type == kRightTurn; }

// Gives '\0' for a position outside the text, so SplitKey can read the operation and sub-track of
// a short key without going out of range.
char CharAt(const CString& text, int at) {
    return at >= 0 && at < text.GetLength() ? text.GetAt(at) : '\0';
}

// A parameter text with its trailing zeros dropped to the format's decimals, parsed.
int ParseParam(CString& text, const core::RealFieldFormat& format, bool metric, bool dropZeros) {
    // Without dropZeros the text is parsed as it stands; Validate asks for this only for a
    // straight leg's unused second parameter.
    if (dropZeros) {
        core::TrimBlanks(text);
        core::TrimTrailingZeros(text, format.GetDecimals());
    }
    return format.Parse(text, metric);
}

CString Justified(CString text, int width) {
    cases::RightJustify(text, width);
    return text;
}

}  // namespace

char SegmentLetter(int index) { return SegmentTypeList().CodeAt(index); }
// '\0' is refused before the list lookup, so an unset segType never counts as a letter.
bool IsSegmentLetter(char letter) {
    return letter != '\0' && SegmentTypeList().IndexOfCode(letter) >= 0;
}
const core::RealFieldFormat& DistanceFormat() { return core::RealFormat32; }
const core::RealFieldFormat& AngleFormat() { return core::RealFormat34; }
const core::RealFieldFormat& CoordinateFormat() { return core::RealFormat36; }

// A type of 1 or 2 gives the angle format; 3 and any index outside the list, -1 included, give the
// coordinate format.
const core::RealFieldFormat& FirstParamFormat(int type) {
    if (type == kStraight) return DistanceFormat();
    return IsTurn(type) ? AngleFormat() : CoordinateFormat();
}

// Unlike the first parameter, a turn's second value is a distance (its radius), so only a point or
// an index outside the list gets the coordinate format.
const core::RealFieldFormat& SecondParamFormat(int type) {
    return type == kStraight || IsTurn(type) ? DistanceFormat() : CoordinateFormat();
}

// ---- CTTrackSeg

const CTTrackSeg::Specs& CTTrackSeg::Fields() {
    using F = Table;
    // The track's key parts, then the number (a numeric column). The parameters' formats
    // follow the segment type, so the record shapes and checks them itself.
    static const Specs fields = [] {
        Specs f = {
            F::Id(1, &CTTrackSeg::runway, nullptr, kEndIdWidth, core::LengthCheck::None),
            F::Char(2, &CTTrackSeg::operation, true),
            F::Id(3, &CTTrackSeg::trackId, nullptr, kTrackIdWidth, core::LengthCheck::None),
            F::Char(4, &CTTrackSeg::subTrack, true),
            F::Key(kSegmentNumberWidth, core::LengthCheck::None, 5),
            F::Code(6, &CTTrackSeg::segType, &CTrackShape::type, SegmentTypeList()),
            F::Plain(7, &CTTrackSeg::param1, CoordinateFormat().GetWidth()),
            F::Plain(8, &CTTrackSeg::param2, CoordinateFormat().GetWidth()),
        };
        // Array indexes are one less than field numbers: f[4] is field 5, the segment number, and
        // f[6] and f[7] are fields 7 and 8.
        f[4].intFormat = &NumberFormat();
        // Fields 7 and 8 share the coordinate format and map to the typed record's first and
        // second values; the per-type formats are applied in SetFromRecord, Validate and Write.
        f[6].realFormat = f[7].realFormat = &CoordinateFormat();
        f[6].real = [](CTrackSeg& seg) -> float& { return seg.first; };
        f[7].real = [](CTrackSeg& seg) -> float& { return seg.second; };
        return f;
    }();
    return fields;
}

CTTrackSeg::CTTrackSeg(std::uint8_t flags, bool bDefaults) : TFieldRecord(flags, bDefaults) {
    // Without defaults the texts stay as the base constructor left them.
    if (!bDefaults) return;
    SetNewTrackParts({runway, operation, trackId, subTrack});
    m_key = cases::FormatInt(NumberFormat(), NumberFormat().GetDefault(), false);
    segType = SegmentLetter(kStraight);
    param1 = cases::FormatReal(DistanceFormat(), DistanceFormat().GetDefault(), IsMetric());
    // The second parameter takes the coordinate default because a straight leg does not use it.
    param2 = cases::FormatReal(CoordinateFormat(), CoordinateFormat().GetDefault(), IsMetric());
    // With false only the segment number is right-justified to 3; the parameter texts keep their
    // formatted widths.
    Normalize(false);
}

CTTrackSeg::CTTrackSeg(char fill) : TFieldRecord(fill) {
    // The number is filled to the full 3 characters so the bound covers every segment of a track.
    m_flags = core::kRecordUserData;
    FillTrackParts({runway, operation, trackId, subTrack}, fill);
    m_key = CString(fill, kSegmentNumberWidth);
}

int CTTrackSeg::TypeIndex() const {
    return IsSegmentLetter(segType) ? SegmentTypeList().IndexOfCode(segType) : -1;
}

CString CTTrackSeg::TrackKey() const {
    // The parts are joined as they stand, so the result has 18 characters only when the runway and
    // track id are at full width, which is what SplitKey expects.
    return runway + CString(operation, 1) + trackId + CString(subTrack, 1);
}

void CTTrackSeg::SetFromRecord(const core::CDbfObj* record) {
    CTDbfObj::SetFromRecord(record);
    // The record passed in must be a CTrackSeg; the cast does not check.
    const auto* seg = static_cast<const CTrackSeg*>(record);
    segType = SegmentTypeList().CodeAt(seg->type);
    const bool metric = seg->IsMetric();
    const int type = TypeIndex();
    // Only values with units are shown in the record's units.
    switch (type) {
        case kStraight:
            param1 = cases::FormatReal(DistanceFormat(), seg->first, metric);
            // A straight leg's second value and a turn's angle are formatted with metric false, so
            // no unit conversion is applied to them.
            param2 = cases::FormatReal(CoordinateFormat(), seg->second, false);
            break;
        case kLeftTurn:
        case kRightTurn:
            param1 = cases::FormatReal(AngleFormat(), seg->first, false);
            param2 = cases::FormatReal(DistanceFormat(), seg->second, metric);
            break;
        case kPoint:
            param1 = cases::FormatReal(CoordinateFormat(), seg->first, metric);
            param2 = cases::FormatReal(CoordinateFormat(), seg->second, metric);
            break;
        default:
            // A type letter outside the list leaves both values unconverted in the coordinate
            // format.
            param1 = cases::FormatReal(CoordinateFormat(), seg->first, false);
            param2 = cases::FormatReal(CoordinateFormat(), seg->second, false);
            break;
    }
}

void CTTrackSeg::GetKey(CString& out) const { out = TrackKey() + m_key; }

// For a 21-character key, characters 0-7 are the runway, 8 the operation, 9-16 the track id, 17
// the sub-track and 18-20 the number. A shorter key leaves the missing parts empty or '\0'.
void CTTrackSeg::SplitKey(const CString& key) {
    runway = key.Left(kEndIdWidth);
    operation = CharAt(key, kEndIdWidth);
    trackId =
        kEndIdWidth + 1 < key.GetLength() ? key.Mid(kEndIdWidth + 1, kTrackIdWidth) : CString();
    subTrack = CharAt(key, kTrackKeyWidth - 1);
    m_key = key.GetLength() > kTrackKeyWidth ? key.Mid(kTrackKeyWidth) : CString();
    // A longer remainder keeps its last three characters, so "0012" becomes "012".
    if (m_key.GetLength() > kSegmentNumberWidth) m_key = m_key.Right(kSegmentNumberWidth);
}

bool CTTrackSeg::SetKey(const CString& text, bool bTrim) {
    // The parts are stored even when the checks below return false.
    SplitKey(text);
    if (bTrim) {
        core::TrimBlanks(m_key);
        core::TrimBlanks(runway);
        core::TrimBlanks(trackId);
    }
    // Fails on an empty runway or an operation that is neither an airplane nor a helicopter
    // letter; a '\0' sub-track from a short key fails isprint.
    if (runway.IsEmpty() || !(IsOperationLetter(operation) || IsHeloOperationLetter(operation)))
        return false;
    return !trackId.IsEmpty() && !m_key.IsEmpty() &&
           std::isprint(static_cast<unsigned char>(subTrack));
}

void CTTrackSeg::SetTrackParts(const CTTrack& track) {
    trackId = track.TrackId();
    subTrack = track.subTrack;
    operation = track.operation;
}

void CTTrackSeg::GetIndexKey(CString& out) const {
    // Runway, track id and number each go through their own index-key helper at fixed widths, so
    // keys compare part by part.
    out = EndIndexKey(runway) + CString(operation, 1) + cases::IndexKey(trackId, kTrackIdWidth) +
          CString(subTrack, 1) + cases::IndexKey(m_key, kSegmentNumberWidth);
}

int CTTrackSeg::Validate(bool bFull, int* pField) {
    // A full check tests the operation against the runway, the type letter and a digit sub-track;
    // a partial check tests only that the number is exactly 3 characters wide.
    if (bFull) {
        const bool pseudo = runway == OverflightRunwayId();
        if (const int id = ValidateOperation(operation, pseudo, pField); id != 0) return id;
        if (!IsSegmentLetter(segType)) return FailAtField(pField, 6, IDS_VALUE_INVALID_TYPE);
        if (!IsDigit(subTrack)) return FailAtField(pField, 4, IDS_VALUE_INVALID_TYPE);
    } else if (m_key.GetLength() != kSegmentNumberWidth) {
        return FailAtField(pField, 5, IDS_LENGTH_INCORRECT);
    }
    // Both paths validate the number's text through the integer format.
    if (const int id = NumberFormat().Validate(m_key, false); id != 0)
        return FailAtField(pField, 5, id);
    const int type = TypeIndex();
    // After a full check this cannot fail, since the letter was already checked; it guards the
    // partial path.
    if (type < 0) return FailAtField(pField, 6, IDS_VALUE_INVALID_TYPE);
    const bool metric = IsMetric();
    // Angles have no units.
    const int first =
        ParseParam(param1, FirstParamFormat(type), IsTurn(type) ? false : metric, true);
    if (first != 0) return FailAtField(pField, 7, first);
    // A straight leg's unused second value is parsed in the coordinate format, without units and
    // without dropping zeros.
    const int second = type == kStraight
                           ? ParseParam(param2, CoordinateFormat(), false, false)
                           : ParseParam(param2, SecondParamFormat(type), metric, true);
    if (second != 0) return FailAtField(pField, 8, second);
    return 0;
}

void CTTrackSeg::Normalize(bool bNumbers) {
    // The base is told false, and this method pads the parameters itself only when bNumbers is
    // true.
    TFieldRecord::Normalize(false);
    cases::RightJustify(m_key, kSegmentNumberWidth);
    if (!bNumbers) return;
    cases::RightJustify(param1, CoordinateFormat().GetWidth());
    cases::RightJustify(param2, CoordinateFormat().GetWidth());
}

void CTTrackSeg::Write(core::DbfStream* stream) {
    CTDbfObj::Write(stream);
    WriteFields(stream);
    // Fields 7 and 8 are first written by WriteFields and then overwritten, at the widths of the
    // target table.
    const int first = stream->GetFieldWidth(7), second = stream->GetFieldWidth(8);
    const int type = TypeIndex();
    // Only a point written to a table whose field 7 is wider than a coordinate switches to
    // latitude and longitude texts; every other case writes X/Y or parameter texts.
    if (first > CoordinateFormat().GetWidth() && type == kPoint) {
        CString lat, lon;
        core::RecordLatLongTexts(param1, param2, IsMetric(), lat, lon);
        stream->SetFieldString(7, lat);
        stream->SetFieldString(8, lon);
        return;
    }
    stream->SetFieldString(7, Justified(param1, first));
    // A straight leg has no second parameter.
    stream->SetFieldString(
        8, type == kStraight
               ? Justified(cases::FormatReal(CoordinateFormat(), 0.0, IsMetric()), second)
               : Justified(param2, second));
}

CString CTTrackSeg::GetRangeText(int field) const {
    const int type = TypeIndex();
    // Only fields 7 and 8 of a known type have a range text; any other field gives an empty text.
    if (type < 0 || (field != 7 && field != 8)) return CString();
    const core::RealFieldFormat& format =
        field == 7 ? FirstParamFormat(type) : SecondParamFormat(type);
    // Comparing addresses works because the format functions return the same objects each time, so
    // an angle's range is shown without units.
    return cases::RangeText(format, &format == &AngleFormat() ? false : IsMetric());
}

// ---- CTrackSeg

void CTrackSeg::SetUnits(int bMetric) {
    // Values other than 0 and 1 are ignored, and so is a request for the units the record already
    // has.
    if (bMetric != 0 && bMetric != 1) return;
    const bool to = bMetric == 1;
    if (to == IsMetric()) return;
    // The conversion factors come from the coordinate format's units for feet and metres.
    const int from = CoordinateFormat().GetUnit(IsMetric()),
              target = CoordinateFormat().GetUnit(to);
    const auto convert = [from, target](float& value) {
        value = static_cast<float>(core::ConvertUnitsFloat(value, from, target));
    };
    // A straight leg converts only its length; a turn converts only its radius, never its angle; a
    // point converts both coordinates.
    if (type == kStraight || type == kPoint) convert(first);
    if (IsTurn(type) || type == kPoint) convert(second);
    // The flag changes only after the values are converted, so IsMetric above still gives the
    // source units.
    CDbfObj::SetUnits(bMetric);
}

}  // namespace apx::airport
