#include "apx/profiles/helo_profile_record.h"

#include <cctype>
#include <cstdlib>

#include "apx/core/tables/dbf_stream.h"
#include "apx/core/tables/record_keys.h"
#include "apx/core/tables/record_messages.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/values/format_table.h"
#include "apx/res/ids.h"

namespace apx::profiles {
namespace {

constexpr const char* kDefaultHeading = "0.0";

int Fail(int* pField, int field, int id) {
    if (pField != nullptr) *pField = field;
    return id;
}

CString Justified(CString text, int width) {
    core::TrimBlanks(text);
    core::PadLeft(text, static_cast<std::uint8_t>(width), ' ');
    return text;
}

char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

}  // namespace

const core::CodeList& HeloOperationList() { return core::StandardCodeList(core::CodeListId::HeloOperationTypes); }
const core::CodeList& NoYesList() { return core::StandardCodeList(core::CodeListId::YesNo); }
const core::RealFieldFormat& HeloHeadingFormat() { return core::RealFormat66; }

// ---- CTHProfile

CTHProfile::CTHProfile(std::uint8_t flags, bool bDefaults) : CTProfile(flags, bDefaults) {
    profileId.Empty();
    opCode = HeloOperationList().CodeAt(0);
    useDirectivity = useTrack = NoYesList().CodeAt(0);
    for (CString& heading : headings) heading = Justified(kDefaultHeading, HeloHeadingFormat().GetWidth());
}

CTHProfile::CTHProfile(char fill) : CTProfile(fill) {}

CTHProfile CTHProfile::HelicopterPattern(const CString& helicopter) {
    CTHProfile pattern(core::kKeyWildcard);
    pattern.m_key = helicopter;
    core::PadRight(pattern.m_key, kProfileAcftWidth, ' ');
    return pattern;
}

CString CTHProfile::ProfileKey() const {
    CString key;
    GetKey(key);
    return key;
}

void CTHProfile::SetFromRecord(const core::CDbfObj* record) {
    CTProfile::SetFromRecord(record);
    const auto* profile = static_cast<const CHProfile*>(record);
    useDirectivity = NoYesList().CodeAt(profile->useDirectivity);
    useTrack = NoYesList().CodeAt(profile->useTrack);
    for (int i = 0; i < kHeloHeadingCount; ++i)
        HeloHeadingFormat().Format(headings[static_cast<std::size_t>(i)], profile->headings[static_cast<std::size_t>(i)],
                                   false);
}

void CTHProfile::Copy(const core::CTDbfObj& other) {
    CTProfile::Copy(other);
    const auto& profile = static_cast<const CTHProfile&>(other);
    useDirectivity = profile.useDirectivity;
    useTrack = profile.useTrack;
    headings = profile.headings;
}

bool CTHProfile::IsEqual(const core::CTDbfObj* other) const {
    if (!CTProfile::IsEqual(other)) return false;
    const auto* profile = static_cast<const CTHProfile*>(other);
    return useDirectivity == profile->useDirectivity && useTrack == profile->useTrack && headings == profile->headings;
}

int CTHProfile::Validate(bool bFromFile, int* pField) {
    m_renamed = false;
    int failure = 0;
    if (bFromFile) {
        if (HeloOperationList().IndexOfCode(opCode) < 0)
            failure = Fail(pField, 2, IDS_VALUE_INVALID_TYPE);
        else if (profileId.GetLength() != kProfileIdWidth)
            failure = Fail(pField, 3, IDS_LENGTH_INCORRECT);
    } else if (m_key.GetLength() != kProfileAcftWidth) {
        failure = Fail(pField, 1, IDS_LENGTH_INCORRECT);
    } else if (profileId.GetLength() != kProfileIdWidth) {
        failure = Fail(pField, 3, IDS_LENGTH_INCORRECT);
    }
    if (failure != 0) return failure;
    if ((m_flags & (core::kRecordUserData | core::kRecordNew)) && MarkReservedHeloProfileId(profileId)) {
        m_renamed = true;
        if (pField != nullptr) *pField = 3;
    }
    if (!std::isdigit(static_cast<unsigned char>(stage))) return Fail(pField, 4, IDS_VALUE_INVALID);
    const bool metric = (m_flags & core::kRecordMetric) != 0;
    if (const int id = ProfileWeightFormat().Validate(weight, metric); id != 0) return Fail(pField, kWeightField, id);
    if (NoYesList().IndexOfCode(useDirectivity) < 0) return Fail(pField, 6, IDS_VALUE_INVALID_TYPE);
    if (NoYesList().IndexOfCode(useTrack) < 0) return Fail(pField, 7, IDS_VALUE_INVALID_TYPE);
    for (int i = 0; i < kHeloHeadingCount; ++i)
        if (const int id = HeloHeadingFormat().Parse(headings[static_cast<std::size_t>(i)], false); id != 0)
            return Fail(pField, kFirstHeadingField + i, id);
    return 0;
}

void CTHProfile::Normalize(bool bAll) {
    CTProfile::Normalize(bAll);
    if (!bAll) return;
    useDirectivity = Upper(useDirectivity);
    useTrack = Upper(useTrack);
    for (CString& heading : headings) heading = Justified(heading, HeloHeadingFormat().GetWidth());
}

bool CTHProfile::Read(core::DbfStream* stream, int n) {
    if (!CTDbfObj::Read(stream, n)) return false;
    stream->GetFieldString(1, m_key);
    stream->GetFieldChar(2, &opCode);
    stream->GetFieldString(3, profileId);
    stream->GetFieldChar(4, &stage);
    stream->GetFieldString(5, weight);
    stream->GetFieldChar(6, &useDirectivity);
    stream->GetFieldChar(7, &useTrack);
    for (int i = 0; i < kHeloHeadingCount; ++i)
        stream->GetFieldString(kFirstHeadingField + i, headings[static_cast<std::size_t>(i)]);
    Normalize(true);
    return true;
}

void CTHProfile::Write(core::DbfStream* stream) {
    CTProfile::Write(stream);
    stream->SetFieldChar(6, useDirectivity);
    stream->SetFieldChar(7, useTrack);
    for (int i = 0; i < kHeloHeadingCount; ++i)
        stream->SetFieldString(kFirstHeadingField + i, headings[static_cast<std::size_t>(i)]);
}

CString CTHProfile::GetRangeText(int field) const {
    if (field >= kFirstHeadingField && field < kFirstHeadingField + kHeloHeadingCount)
        return core::RangeText(HeloHeadingFormat(), false);
    return CTProfile::GetRangeText(field);
}

// ---- CHProfile

CHProfile::CHProfile(std::uint8_t flags) : CProfile(flags) {
    headings.fill(static_cast<float>(HeloHeadingFormat().GetDefault()));
}

void CHProfile::SetFromText(const core::CTDbfObj* text) {
    CProfile::SetFromText(text);
    const auto* profile = static_cast<const CTHProfile*>(text);
    useDirectivity = NoYesList().IndexOfCode(profile->useDirectivity);
    useTrack = NoYesList().IndexOfCode(profile->useTrack);
    for (std::size_t i = 0; i < headings.size(); ++i) headings[i] = static_cast<float>(std::atof(profile->headings[i]));
}

void CHProfile::Copy(const core::CDbfObj& other) {
    CProfile::Copy(other);
    const auto& profile = static_cast<const CHProfile&>(other);
    useDirectivity = profile.useDirectivity;
    useTrack = profile.useTrack;
    headings = profile.headings;
}

}  // namespace apx::profiles
