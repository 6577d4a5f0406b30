/*
 * Defines the track record: its field table, its key of runway, operation letter, track id and
 * sub-track, and how it is parsed, indexed, validated and shown in combos. CTTrack keeps the key
 * parts as separate members, and GetKey, SetKey and the combo-text methods join or split them at
 * fixed widths. Validate checks operations against the pseudo-runway through ValidateOperation
 * before the field checks. CTrack holds the percent and delta as floats and converts the delta
 * when the units change.
 */
#include "apx/airport/track_record.h"

#include <cctype>
#include <cstdlib>

#include "apx/airport/layout_values.h"
#include "apx/cases/case_fields.h"
#include "apx/core/tables/dbf_stream.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/values/code_list.h"
#include "apx/core/values/format_table.h"
#include "apx/core/values/units.h"
#include "apx/res/ids.h"
#include "platform/base/string_source.h"

namespace apx::airport {
namespace {

const core::RealFieldFormat& PercentFormat() { return core::RealFormat4; }
const core::RealFieldFormat& DeltaFormat() { return core::RealFormat13; }

// The '\0' guard keeps a missing letter, such as CharAt returns past the end, from ever counting
// as a code.
bool InCodes(const core::CodeList& list, char letter) {
    return letter != '\0' && list.IndexOfCode(letter) >= 0;
}

// Text of `width` characters from `at`; shorter at the end of the text.
CString Part(const CString& text, int at, int width) {
    // An `at` past the end gives empty text, and Mid clips `width` at the end of the text.
    return at < text.GetLength() ? text.Mid(at, width) : CString();
}

// Gives '\0' out of range, so the last character of an empty text (index -1) is '\0'.
char CharAt(const CString& text, int at) {
    return at >= 0 && at < text.GetLength() ? text.GetAt(at) : '\0';
}

}  // namespace

// These letters come from fixed positions in the code lists and follow their order.
char OverflightLetter() { return OperationTypeList().CodeAt(3); }
char CircuitLetter() { return OperationTypeList().CodeAt(4); }
char VectorsLetter() { return TrackTypeList().CodeAt(0); }
char PointsLetter() { return TrackTypeList().CodeAt(1); }
bool IsOperationLetter(char letter) { return InCodes(OperationTypeList(), letter); }
bool IsHeloOperationLetter(char letter) { return InCodes(HeloOperationList(), letter); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
CString PlaceholderTrackId() { return platform::loadString(IDS_PLACEHOLDER_TRACK).c_str(); }

// Airplane operations must fit the start: overflight only on the pseudo-runway, circuit nowhere,
// any other only off it. Helicopter letters are not checked against the start. Both kinds of
// failure are reported at field 2; a letter in neither list gets IDS_VALUE_INVALID_TYPE.
int ValidateOperation(char operation, bool pseudo, int* pField) {
    if (IsOperationLetter(operation)) {
        const bool fits =
            operation == OverflightLetter() ? pseudo : operation != CircuitLetter() && !pseudo;
        if (!fits) return FailAtField(pField, 2, IDS_VALUE_INVALID);
    } else if (!IsHeloOperationLetter(operation)) {
        return FailAtField(pField, 2, IDS_VALUE_INVALID_TYPE);
    }
    return 0;
}

// The placeholder track id is rejected by Validate, so a new record cannot validate until its id
// is changed.
void SetNewTrackParts(const TrackParts& parts) {
    parts.runway = platform::loadString(IDS_PLACEHOLDER_RUNWAY).c_str();
    parts.operation = OperationTypeList().CodeAt(0);
    parts.trackId = PlaceholderTrackId();
    parts.subTrack = '0';
}

// Every key part is filled to its full width with `fill`.
void FillTrackParts(const TrackParts& parts, char fill) {
    parts.runway = CString(fill, kEndIdWidth);
    parts.operation = fill;
    parts.trackId = CString(fill, kTrackIdWidth);
    parts.subTrack = fill;
}

// ---- CTTrack

const CTTrack::Specs& CTTrack::Fields() {
    using F = Table;
    // The runway is the key's first part; neither letter is upper-cased, and the operation
    // may be an airplane's or a helicopter's, which Validate tells apart.
    static const Specs fields = {
        F::Id(1, &CTTrack::runway, nullptr, kEndIdWidth, core::LengthCheck::None),
        F::Char(2, &CTTrack::operation, false),
        F::Key(kTrackIdWidth, core::LengthCheck::None, 3),
        F::Char(4, &CTTrack::subTrack, false),
        F::Real(5, &CTTrack::percent, &CTrackShape::first, PercentFormat(), false),
        F::Code(6, &CTTrack::trackType, &CTrackShape::type, TrackTypeList(), false),
        F::Real(7, &CTTrack::delta, &CTrackShape::second, DeltaFormat(), true),
    };
    return fields;
}

// The delta default is converted to the current units before it is formatted; the percent needs no
// conversion.
CTTrack::CTTrack(std::uint8_t flags, bool bDefaults) : TFieldRecord(flags, bDefaults) {
    if (!bDefaults) return;
    SetNewTrackParts({runway, operation, m_key, subTrack});
    trackType = VectorsLetter();
    percent = cases::FormatReal(PercentFormat(), PercentFormat().GetDefault(), false);
    delta = cases::FormatReal(
        DeltaFormat(), DeltaFormat().ConvertValue(DeltaFormat().GetDefault(), false, IsMetric()),
        IsMetric());
    Normalize(false);
}

// Fill records are flagged as user data.
CTTrack::CTTrack(char fill) : TFieldRecord(fill) {
    m_flags = core::kRecordUserData;
    FillTrackParts({runway, operation, m_key, subTrack}, fill);
}

bool CTTrack::IsOnPseudoRunway() const { return runway == OverflightRunwayId(); }

// SetKey splits this text back at the same widths.
void CTTrack::GetKey(CString& out) const {
    out = runway + CString(operation, 1) + m_key + CString(subTrack, 1);
}

// The runway, operation and id are read at fixed offsets, but the sub-track is the last character,
// so it is found even when the text is shorter. A text too short for an operation gives '\0',
// which fails both lists, so false is returned; false also follows from an empty id or runway or
// an unprintable sub-track.
bool CTTrack::SetKey(const CString& text, bool bTrim) {
    runway = text.Left(kEndIdWidth);
    operation = CharAt(text, kEndIdWidth);
    m_key = Part(text, kEndIdWidth + 1, kTrackIdWidth);
    subTrack = CharAt(text, text.GetLength() - 1);
    if (bTrim) {
        core::TrimBlanks(m_key);
        core::TrimBlanks(runway);
    }
    if (m_key.IsEmpty() || runway.IsEmpty() || !std::isprint(static_cast<unsigned char>(subTrack)))
        return false;
    return IsOperationLetter(operation) || IsHeloOperationLetter(operation);
}

void CTTrack::GetIndexKey(CString& out) const {
    out = EndIndexKey(runway) + CString(operation, 1);
    out += cases::IndexKey(m_key, kTrackIdWidth) + CString(subTrack, 1);
}

// Normalize(true) runs first, so the checks see normalized values.
int CTTrack::Validate(bool bFull, int* pField) {
    Normalize(true);
    const bool pseudo = IsOnPseudoRunway();
    if (bFull) {
        // The full check covers the operation, a digit sub-track and a vectors or points type.
        if (const int id = ValidateOperation(operation, pseudo, pField); id != 0) return id;
        if (!IsDigit(subTrack)) return FailAtField(pField, 4, IDS_VALUE_INVALID_TYPE);
        if (trackType != VectorsLetter() && trackType != PointsLetter())
            return FailAtField(pField, 6, IDS_VALUE_INVALID_TYPE);
        // Overflights are points tracks.
        if (trackType == VectorsLetter() && pseudo) return FailAtField(pField, 6, IDS_VALUE_INVALID);
    } else {
        // The partial check only ties overflight to the pseudo-runway and needs an id of exactly
        // kTrackIdWidth.
        if ((operation == OverflightLetter()) != pseudo) return FailAtField(pField, 2, IDS_VALUE_INVALID);
        if (m_key.GetLength() != kTrackIdWidth) return FailAtField(pField, 3, IDS_LENGTH_INCORRECT);
    }
    // The placeholder id fails in either mode, whatever its case.
    if (m_key.CompareNoCase(PlaceholderTrackId()) == 0) return FailAtField(pField, 3, IDS_VALUE_INVALID);
    return ValidateValues(pField);
}

// Unknown controls show the track id alone.
void CTTrack::GetComboText(CString& out, unsigned controlId) const {
    const CString op(operation, 1), sub(subTrack, 1);
    switch (controlId) {
        case IDC_RUNWAY_COMBO:
            out = runway + "-" + op + "-" + m_key + "-" + sub;
            break;
        case kTrackSubCombo:
            out = m_key + "-" + sub;
            break;
        case kSubTrackCombo:
            out = sub;
            break;
        case IDC_SEG_TRACK:
            out = op + "-" + m_key + "-" + sub;
            break;
        default:
            out = m_key;
            break;
    }
}

// For IDC_SEG_TRACK the text is "operation-id-sub": the operation is the first character, the id
// the kTrackIdWidth characters after the first dash (empty without a dash), the sub-track the last
// character. Unknown controls change nothing.
void CTTrack::SetKeyFromComboText(const CString& text, unsigned controlId) {
    const char last = CharAt(text, text.GetLength() - 1);
    switch (controlId) {
        case kTrackSubCombo:
            m_key = text.Left(kTrackIdWidth);
            subTrack = last;
            break;
        case IDC_TRACK_COMBO:
            m_key = text.Left(kTrackIdWidth);
            break;
        case kSubTrackCombo:
            subTrack = last;
            break;
        case IDC_SEG_TRACK: {
            operation = CharAt(text, 0);
            const int dash = text.Find('-');
            m_key = dash >= 0 ? Part(text, dash + 1, kTrackIdWidth) : CString();
            subTrack = last;
            break;
        }
        default:
            break;
    }
}

// ---- CTrack

CTrack::CTrack(std::uint8_t flags) : TFieldValues(flags) {
    first = static_cast<float>(PercentFormat().GetDefault());
    second = 0.0f;
}

// Values other than 0 and 1, and a request for the current units, do nothing. The delta is
// converted before CDbfObj::SetUnits because IsMetric() must still give the source unit. A helipad
// key returns before the base call, so its units flag stays as it was.
void CTrack::SetUnits(int bMetric) {
    if (bMetric != 0 && bMetric != 1) return;
    const bool to = bMetric == 1;
    if (to == IsMetric()) return;
    if (!IsNotHelipadId(m_key.Left(kEndIdWidth))) return;  // a direction in degrees
    second = static_cast<float>(core::ConvertUnitsFloat(second, DeltaFormat().GetUnit(IsMetric()),
                                                        DeltaFormat().GetUnit(to)));
    CDbfObj::SetUnits(bMetric);
}

}  // namespace apx::airport
