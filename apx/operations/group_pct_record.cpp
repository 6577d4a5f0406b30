#include "apx/operations/group_pct_record.h"

#include <cctype>
#include <cstdlib>

#include "apx/airport/track_record.h"
#include "apx/core/tables/dbf_stream.h"
#include "apx/core/tables/record_messages.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/values/format_table.h"
#include "apx/operations/flight_op_record.h"
#include "apx/operations/group_pct_fields.h"
#include "apx/operations/ops_rows.h"
#include "apx/profiles/profile_record.h"
#include "platform/base/string_source.h"

namespace apx::operations {
namespace {

constexpr unsigned kPlaceholderTrack = 940;  // "XXXXXXXX"
constexpr const char* kDefaultProfile = "STANDARD";

CString FormattedPercent(double value) {
    CString out;
    PercentFormat().Format(out, value, false);
    return out;
}

}  // namespace

const core::RealFieldFormat& PercentFormat() { return core::RealFormat2; }

CTGroupPct::CTGroupPct(std::uint8_t flags, bool bDefaults) : CTRwyOps(flags, bDefaults) {
    if (bDefaults) {
        profile = kDefaultProfile;
        track = platform::loadString(kPlaceholderTrack).c_str();
    }
    day = evening = night = FormattedPercent(PercentFormat().GetDefault());
    Normalize(false);
}

CTGroupPct::CTGroupPct(char fill) : CTRwyOps(fill) {
    m_key = CString(fill, kAircraftWidth);
    opCode = fill;
    runway = CString(fill, kRunwayWidth);
    track = CString(fill, kTrackIdWidth);
    profile = CString(fill, kProfileIdWidth);
}

void CTGroupPct::SetFromRecord(const core::CDbfObj* record) {
    SetKey(record->GetKey(), false);
    m_flags = record->GetFlags();
    m_source = record;
    const auto* pct = static_cast<const CGroupPct*>(record);
    day = FormattedPercent(pct->day);
    evening = FormattedPercent(pct->evening);
    night = FormattedPercent(pct->night);
}

void CTGroupPct::Copy(const core::CTDbfObj& other) {
    if (&other == this) return;
    CopyOpsFields(other);
    if (const auto* pct = dynamic_cast<const CTGroupPct*>(&other)) CopyGroupPctFields(*this, *pct);
}

bool CTGroupPct::IsEqual(const core::CTDbfObj* other) const {
    const auto* pct = dynamic_cast<const CTGroupPct*>(other);
    return pct != nullptr && CTRwyOps::IsEqual(other) && pct->day == day && pct->evening == evening &&
           pct->night == night;
}

void CTGroupPct::GetKey(CString& out) const { out = m_key + runway + CString(opCode, 1) + track + profile; }

bool CTGroupPct::SetKey(const CString& text, bool bTrim) {
    const bool given = SplitGroupPctKey(*this, text, bTrim);
    return given && CivilOperationList().IndexOfCode(opCode) >= 0;
}

void CTGroupPct::GetIndexKey(CString& out) const { GetGroupPctIndexKey(*this, out); }

int CTGroupPct::Validate(bool bKey, int* pField) {
    if (bKey) {
        if (CivilOperationList().IndexOfCode(opCode) < 0)
            return FailOnField(pField, 3, core::kMsgValueInvalidForType);
        if ((runway == OverflightRunway()) != (opCode == kOverflightCode))
            return FailOnField(pField, 3, core::kMsgValueInvalid);
        if (profile.GetLength() != kProfileIdWidth) return FailOnField(pField, 5, core::kMsgLengthIncorrect);
    }
    return ValidateGroupPercents(*this, pField);
}

void CTGroupPct::Normalize(bool bNumbers) { NormalizeGroupPct(*this, bNumbers); }

bool CTGroupPct::Read(core::DbfStream* stream, int n) {
    if (!CTDbfObj::Read(stream, n)) return false;
    ReadGroupPctFields(*this, *stream);
    Normalize(true);
    return true;
}

void CTGroupPct::Write(core::DbfStream* stream) {
    CTDbfObj::Write(stream);
    WriteGroupPctFields(*this, *stream);
}

void CTGroupPct::GetComboText(CString& out, unsigned controlId) const {
    if (!GetGroupPctComboText(*this, out, controlId, CivilOperationText(opCode))) CTRwyOps::GetComboText(out, controlId);
}

void CTGroupPct::SetKeyFromComboText(const CString& text, unsigned controlId) {
    if (!SetGroupPctFromComboText(*this, text, controlId)) CTRwyOps::SetKeyFromComboText(text, controlId);
}

CString CTGroupPct::GetRangeText(int field) const {
    if (field < kGroupPctDayField || field > kGroupPctDayField + 2) return CString();
    return core::RangeText(PercentFormat(), false);
}

void CTGroupPct::SetFromProfile(const core::CTDbfObj& row) {
    const auto& prof = static_cast<const profiles::CTProfile&>(row);
    opCode = prof.opCode;
    profile = prof.profileId;
}

void CTGroupPct::SetFromTrack(const core::CTDbfObj& row) {
    const auto& trk = static_cast<const airport::CTTrack&>(row);
    opCode = trk.operation;
    runway = trk.runway;
    track = trk.TrackId();
}

// ---- CGroupPct

CGroupPct::CGroupPct(std::uint8_t flags) : CDbfObj(flags) {
    day = evening = night = static_cast<float>(PercentFormat().GetDefault());
}

void CGroupPct::SetFromText(const core::CTDbfObj* text) {
    CDbfObj::SetFromText(text);
    const auto* pct = static_cast<const CTGroupPct*>(text);
    day = static_cast<float>(std::atof(pct->day));
    evening = static_cast<float>(std::atof(pct->evening));
    night = static_cast<float>(std::atof(pct->night));
}

void CGroupPct::Copy(const core::CDbfObj& other) {
    CDbfObj::Copy(other);
    const auto& pct = static_cast<const CGroupPct&>(other);
    day = pct.day;
    evening = pct.evening;
    night = pct.night;
}

}  // namespace apx::operations
