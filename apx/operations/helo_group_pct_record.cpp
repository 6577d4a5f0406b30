#include "apx/operations/helo_group_pct_record.h"

#include <cctype>
#include <cstdlib>

#include "apx/airport/track_record.h"
#include "apx/core/tables/dbf_stream.h"
#include "apx/core/tables/record_messages.h"
#include "apx/core/text/general_helpers.h"
#include "apx/operations/flight_op_fields.h"
#include "apx/operations/flight_op_record.h"
#include "apx/operations/group_pct_fields.h"
#include "apx/operations/group_pct_record.h"
#include "apx/operations/helo_flight_op_record.h"
#include "apx/profiles/profile_record.h"
#include "platform/base/string_source.h"

namespace apx::operations {
namespace {

constexpr unsigned kPlaceholderTrack = 940;  // "XXXXXXXX"

CString FormattedPercent(double value) {
    CString out;
    PercentFormat().Format(out, value, false);
    return out;
}

bool IsHeloCode(char code) { return HeloOperationList().IndexOfCode(code) >= 0; }

}  // namespace

CTHGroupPct::CTHGroupPct(std::uint8_t flags, bool bDefaults) : CTRwyOps(flags, bDefaults) {
    if (bDefaults) track = platform::loadString(kPlaceholderTrack).c_str();
    day = evening = night = FormattedPercent(PercentFormat().GetDefault());
    Normalize(false);
}

CTHGroupPct::CTHGroupPct(char fill) : CTRwyOps(fill) {
    m_key = CString(fill, kAircraftWidth);
    opCode = fill;
    runway = CString(fill, kRunwayWidth);
    track = CString(fill, kTrackIdWidth);
    profile = CString(fill, kProfileIdWidth);
}

void CTHGroupPct::SetFromRecord(const core::CDbfObj* record) {
    SetKey(record->GetKey(), false);
    m_flags = record->GetFlags();
    m_source = record;
    const auto* pct = static_cast<const CHGroupPct*>(record);
    day = FormattedPercent(pct->day);
    evening = FormattedPercent(pct->evening);
    night = FormattedPercent(pct->night);
}

void CTHGroupPct::Copy(const core::CTDbfObj& other) {
    if (&other == this) return;
    CopyOpsFields(other);
    if (const auto* pct = dynamic_cast<const CTHGroupPct*>(&other)) CopyGroupPctFields(*this, *pct);
}

bool CTHGroupPct::IsEqual(const core::CTDbfObj* other) const {
    const auto* pct = dynamic_cast<const CTHGroupPct*>(other);
    return pct != nullptr && CTRwyOps::IsEqual(other) && pct->day == day && pct->evening == evening &&
           pct->night == night;
}

void CTHGroupPct::GetKey(CString& out) const { out = m_key + runway + CString(opCode, 1) + track + profile; }

bool CTHGroupPct::SetKey(const CString& text, bool bTrim) {
    const bool given = SplitGroupPctKey(*this, text, bTrim);
    return given && IsHeloCode(opCode);
}

void CTHGroupPct::GetIndexKey(CString& out) const { GetGroupPctIndexKey(*this, out); }

int CTHGroupPct::Validate(bool bKey, int* pField) {
    if (bKey) {
        if (!IsHeloCode(opCode)) return FailOnField(pField, 3, core::kMsgValueInvalidForType);
        if ((runway == OverflightRunway()) != (opCode == HeloOperationList().CodeAt(3)))
            return FailOnField(pField, 3, core::kMsgValueInvalid);
        if (profile.GetLength() != kProfileIdWidth) return FailOnField(pField, 5, core::kMsgLengthIncorrect);
    }
    return ValidateGroupPercents(*this, pField);
}

void CTHGroupPct::Normalize(bool bNumbers) { NormalizeGroupPct(*this, bNumbers); }

bool CTHGroupPct::Read(core::DbfStream* stream, int n) {
    if (!CTDbfObj::Read(stream, n)) return false;
    ReadGroupPctFields(*this, *stream);
    Normalize(true);
    return true;
}

void CTHGroupPct::Write(core::DbfStream* stream) {
    CTDbfObj::Write(stream);
    WriteGroupPctFields(*this, *stream);
}

void CTHGroupPct::GetComboText(CString& out, unsigned controlId) const {
    if (!GetGroupPctComboText(*this, out, controlId, HeloOperationText(opCode))) CTRwyOps::GetComboText(out, controlId);
}

void CTHGroupPct::SetKeyFromComboText(const CString& text, unsigned controlId) {
    if (!SetGroupPctFromComboText(*this, text, controlId)) CTRwyOps::SetKeyFromComboText(text, controlId);
}

CString CTHGroupPct::GetRangeText(int field) const {
    if (field < kGroupPctDayField || field > kGroupPctDayField + 2) return CString();
    return core::RangeText(PercentFormat(), false);
}

void CTHGroupPct::SetFromProfile(const core::CTDbfObj& row) {
    const auto& prof = static_cast<const profiles::CTProfile&>(row);
    opCode = prof.opCode;
    profile = prof.profileId;
}

void CTHGroupPct::SetFromTrack(const core::CTDbfObj& row) {
    const auto& trk = static_cast<const airport::CTTrack&>(row);
    opCode = trk.operation;
    runway = trk.runway;
    track = trk.TrackId();
}

// ---- CHGroupPct

CHGroupPct::CHGroupPct(std::uint8_t flags) : CDbfObj(flags) {
    day = evening = night = static_cast<float>(PercentFormat().GetDefault());
}

void CHGroupPct::SetFromText(const core::CTDbfObj* text) {
    CDbfObj::SetFromText(text);
    const auto* pct = static_cast<const CTHGroupPct*>(text);
    day = static_cast<float>(std::atof(pct->day));
    evening = static_cast<float>(std::atof(pct->evening));
    night = static_cast<float>(std::atof(pct->night));
}

void CHGroupPct::Copy(const core::CDbfObj& other) {
    CDbfObj::Copy(other);
    const auto& pct = static_cast<const CHGroupPct&>(other);
    day = pct.day;
    evening = pct.evening;
    night = pct.night;
}

}  // namespace apx::operations
