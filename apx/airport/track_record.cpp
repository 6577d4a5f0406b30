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

bool InCodes(const core::CodeList& list, char letter) { return letter != '\0' && list.IndexOfCode(letter) >= 0; }

// Text of `width` characters from `at`; shorter at the end of the text.
CString Part(const CString& text, int at, int width) { return at < text.GetLength() ? text.Mid(at, width) : CString(); }

char CharAt(const CString& text, int at) { return at >= 0 && at < text.GetLength() ? text.GetAt(at) : '\0'; }

int Fail(int* pField, int field, unsigned id) {
    *pField = field;
    return static_cast<int>(id);
}

}  // namespace

char OverflightLetter() { return OperationTypeList().CodeAt(3); }
char CircuitLetter() { return OperationTypeList().CodeAt(4); }
char VectorsLetter() { return TrackTypeList().CodeAt(0); }
char PointsLetter() { return TrackTypeList().CodeAt(1); }
bool IsOperationLetter(char letter) { return InCodes(OperationTypeList(), letter); }
bool IsHeloOperationLetter(char letter) { return InCodes(HeloOperationList(), letter); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
CString PlaceholderTrackId() { return platform::loadString(IDS_PLACEHOLDER_TRACK).c_str(); }

// ---- CTTrack

CTTrack::CTTrack(std::uint8_t flags, bool bDefaults) : CTDbfObj(flags, bDefaults) {
    if (!bDefaults) return;
    runway = platform::loadString(IDS_PLACEHOLDER_RUNWAY).c_str();
    m_key = PlaceholderTrackId();
    operation = OperationTypeList().CodeAt(0);
    subTrack = '0';
    trackType = VectorsLetter();
    percent = cases::FormatReal(PercentFormat(), PercentFormat().GetDefault(), false);
    delta = cases::FormatReal(DeltaFormat(), DeltaFormat().ConvertValue(DeltaFormat().GetDefault(), false, IsMetric()),
                              IsMetric());
    Normalize(false);
}

CTTrack::CTTrack(char fill) : CTDbfObj(fill) {
    m_flags = core::kRecordUserData;
    runway = CString(fill, kEndIdWidth);
    m_key = CString(fill, kTrackIdWidth);
    operation = fill;
    subTrack = fill;
}

bool CTTrack::IsOnPseudoRunway() const { return runway == OverflightRunwayId(); }

void CTTrack::SetFromRecord(const core::CDbfObj* record) {
    CTDbfObj::SetFromRecord(record);
    const auto* track = static_cast<const CTrack*>(record);
    trackType = TrackTypeList().CodeAt(track->type);
    percent = cases::FormatReal(PercentFormat(), track->first, false);
    delta = cases::FormatReal(DeltaFormat(), track->second, track->IsMetric());
}

void CTTrack::Copy(const core::CTDbfObj& other) {
    CTDbfObj::Copy(other);
    const auto& track = static_cast<const CTTrack&>(other);
    runway = track.runway;
    subTrack = track.subTrack;
    operation = track.operation;
    trackType = track.trackType;
    percent = track.percent;
    delta = track.delta;
}

bool CTTrack::IsEqual(const core::CTDbfObj* other) const {
    if (!CTDbfObj::IsEqual(other)) return false;
    const auto* track = static_cast<const CTTrack*>(other);
    return percent == track->percent && trackType == track->trackType && delta == track->delta;
}

void CTTrack::GetKey(CString& out) const { out = runway + CString(operation, 1) + m_key + CString(subTrack, 1); }

bool CTTrack::SetKey(const CString& text, bool bTrim) {
    runway = text.Left(kEndIdWidth);
    operation = CharAt(text, kEndIdWidth);
    m_key = Part(text, kEndIdWidth + 1, kTrackIdWidth);
    subTrack = CharAt(text, text.GetLength() - 1);
    if (bTrim) {
        core::TrimBlanks(m_key);
        core::TrimBlanks(runway);
    }
    if (m_key.IsEmpty() || runway.IsEmpty() || !std::isprint(static_cast<unsigned char>(subTrack))) return false;
    return IsOperationLetter(operation) || IsHeloOperationLetter(operation);
}

void CTTrack::GetIndexKey(CString& out) const {
    out = EndIndexKey(runway) + CString(operation, 1);
    out += cases::IndexKey(m_key, kTrackIdWidth) + CString(subTrack, 1);
}

int CTTrack::Validate(bool bFull, int* pField) {
    Normalize(true);
    const bool pseudo = IsOnPseudoRunway();
    if (bFull) {
        if (IsOperationLetter(operation)) {
            const bool fits = operation == OverflightLetter() ? pseudo : operation != CircuitLetter() && !pseudo;
            if (!fits) return Fail(pField, 2, IDS_VALUE_INVALID);
        } else if (!IsHeloOperationLetter(operation)) {
            return Fail(pField, 2, IDS_VALUE_INVALID_TYPE);
        }
        if (!IsDigit(subTrack)) return Fail(pField, 4, IDS_VALUE_INVALID_TYPE);
        if (trackType != VectorsLetter() && trackType != PointsLetter()) return Fail(pField, 6, IDS_VALUE_INVALID_TYPE);
        // Overflights are points tracks.
        if (trackType == VectorsLetter() && pseudo) return Fail(pField, 6, IDS_VALUE_INVALID);
    } else {
        if ((operation == OverflightLetter()) != pseudo) return Fail(pField, 2, IDS_VALUE_INVALID);
        if (m_key.GetLength() != kTrackIdWidth) return Fail(pField, 3, IDS_LENGTH_INCORRECT);
    }
    if (m_key.CompareNoCase(PlaceholderTrackId()) == 0) return Fail(pField, 3, IDS_VALUE_INVALID);
    if (const int id = PercentFormat().Parse(percent, false); id != 0) return Fail(pField, 5, static_cast<unsigned>(id));
    if (const int id = DeltaFormat().Parse(delta, IsMetric()); id != 0) return Fail(pField, 7, static_cast<unsigned>(id));
    return 0;
}

void CTTrack::Normalize(bool bNumbers) {
    runway = NormalizedId(runway, kEndIdWidth);
    m_key = NormalizedId(m_key, kTrackIdWidth);
    if (!bNumbers) return;
    cases::RightJustify(percent, PercentFormat().GetWidth());
    cases::RightJustify(delta, DeltaFormat().GetWidth());
}

bool CTTrack::Read(core::DbfStream* stream, int n) {
    if (!CTDbfObj::Read(stream, n)) return false;
    stream->GetFieldString(1, runway);
    stream->GetFieldChar(2, &operation);
    stream->GetFieldString(3, m_key);
    stream->GetFieldChar(4, &subTrack);
    stream->GetFieldString(5, percent);
    stream->GetFieldChar(6, &trackType);
    stream->GetFieldString(7, delta);
    Normalize(true);
    return true;
}

void CTTrack::Write(core::DbfStream* stream) {
    Normalize(true);
    CTDbfObj::Write(stream);
    stream->SetFieldString(1, runway);
    stream->SetFieldChar(2, operation);
    stream->SetFieldString(3, m_key);
    stream->SetFieldChar(4, subTrack);
    stream->SetFieldString(5, percent);
    stream->SetFieldChar(6, trackType);
    stream->SetFieldString(7, delta);
}

void CTTrack::GetComboText(CString& out, unsigned controlId) const {
    const CString op(operation, 1), sub(subTrack, 1);
    switch (controlId) {
    case IDC_RUNWAY_COMBO: out = runway + "-" + op + "-" + m_key + "-" + sub; break;
    case kTrackSubCombo: out = m_key + "-" + sub; break;
    case kSubTrackCombo: out = sub; break;
    case IDC_SEG_TRACK: out = op + "-" + m_key + "-" + sub; break;
    default: out = m_key; break;
    }
}

void CTTrack::SetKeyFromComboText(const CString& text, unsigned controlId) {
    const char last = CharAt(text, text.GetLength() - 1);
    switch (controlId) {
    case kTrackSubCombo:
        m_key = text.Left(kTrackIdWidth);
        subTrack = last;
        break;
    case IDC_TRACK_COMBO: m_key = text.Left(kTrackIdWidth); break;
    case kSubTrackCombo: subTrack = last; break;
    case IDC_SEG_TRACK: {
        operation = CharAt(text, 0);
        const int dash = text.Find('-');
        m_key = dash >= 0 ? Part(text, dash + 1, kTrackIdWidth) : CString();
        subTrack = last;
        break;
    }
    default: break;
    }
}

CString CTTrack::GetRangeText(int field) const {
    if (field == 5) return cases::RangeText(PercentFormat(), false);
    if (field == 7) return cases::RangeText(DeltaFormat(), IsMetric());
    return CString();
}

// ---- CTrackShape, CTrack

void CTrackShape::Copy(const core::CDbfObj& other) {
    if (&other == this) return;
    CDbfObj::Copy(other);
    const auto& shape = static_cast<const CTrackShape&>(other);
    type = shape.type;
    first = shape.first;
    second = shape.second;
}

CTrack::CTrack(std::uint8_t flags) : CTrackShape(flags) {
    first = static_cast<float>(PercentFormat().GetDefault());
    second = 0.0f;
}

void CTrack::SetFromText(const core::CTDbfObj* text) {
    CDbfObj::SetFromText(text);
    const auto* track = static_cast<const CTTrack*>(text);
    type = TrackTypeList().IndexOfCode(track->trackType);
    first = static_cast<float>(std::atof(track->percent));
    second = static_cast<float>(std::atof(track->delta));
}

void CTrack::SetUnits(int bMetric) {
    if (bMetric != 0 && bMetric != 1) return;
    const bool to = bMetric == 1;
    if (to == IsMetric()) return;
    if (!IsNotHelipadId(m_key.Left(kEndIdWidth))) return;  // a direction in degrees
    second = static_cast<float>(core::ConvertUnitsFloat(second, DeltaFormat().GetUnit(IsMetric()), DeltaFormat().GetUnit(to)));
    CDbfObj::SetUnits(bMetric);
}

}  // namespace apx::airport
