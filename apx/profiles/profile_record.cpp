/*
 * Implements the airplane profile records, keyed by airplane, operation code, profile identifier
 * and stage, and the helpers the point records share: the operation list, the weight format, the
 * stage test and the reserved identifiers. A reserved identifier in a user or new record is marked
 * with a trailing '*', and a settable pair test rejects civil user profiles that match a standard
 * airplane and profile pair. CTProfile joins its key parts into one text and splits them back,
 * builds an index key with wildcards for searches, and writes and reads the texts its combo boxes
 * show.
 */
#include "apx/profiles/profile_record.h"

#include <cctype>
#include <cstdlib>
#include <span>
#include <utility>

#include "apx/aircraft/previous_ids.h"
#include "apx/core/tables/dbf_stream.h"
#include "apx/core/tables/record_keys.h"
#include "apx/core/tables/record_messages.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/values/format_table.h"
#include "apx/core/values/units.h"
#include "apx/profiles/profile_row_record.h"
#include "apx/res/ids.h"
#include "platform/base/string_source.h"

namespace apx::profiles {
namespace {

constexpr const char* kDefaultProfileId = "STANDARD";
constexpr const char* kDefaultMilitaryProfileId = "NOISEMAP";
// Civil identifiers check against all four names, military against two, helicopter against one.
constexpr const char* kReservedIds[] = {"STANDARD", "ICAO_A", "ICAO_B", "NOISEMAP"};
constexpr const char* kMilitaryReservedIds[] = {"STANDARD", "NOISEMAP"};
constexpr const char* kHeloReservedIds[] = {"STANDARD"};

// Empty until SetStandardPairTest is called; IsStandardPair answers false while it is.
StandardPairTest& PairTest() {
    static StandardPairTest test;
    return test;
}

using rows::Fail;
using rows::Trimmed;

// A key part for the index: blank-padded, or wildcards when empty.
CString IndexPart(const CString& text, int width) { return core::IndexKeyPart(text, width); }

}  // namespace

const core::CodeList& ProfileOperationList() { return core::StandardCodeList(core::CodeListId::OperationTypes); }
const core::LongFieldFormat& ProfileWeightFormat() { return core::LongFormat1; }
// The cast keeps a negative char from reaching isalnum.
bool IsStageCode(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

namespace {

// The trimmed identifier is matched without regard to case; the '*' takes the last place when the
// identifier fills its width, else it is appended and the text padded. "icao_a" becomes "icao_a*"
// padded, with its case kept; the marked text no longer matches, so a second call leaves it.
bool MarkReserved(CString& id, std::span<const char* const> names) {
    CString trimmed = Trimmed(id);
    bool reserved = false;
    for (const char* name : names) reserved = reserved || trimmed.CompareNoCase(name) == 0;
    if (!reserved) return false;
    if (trimmed.GetLength() >= kProfileIdWidth) {
        trimmed = trimmed.Left(kProfileIdWidth - 1) + "*";
    } else {
        trimmed += "*";
        core::PadRight(trimmed, kProfileIdWidth, ' ');
    }
    id = trimmed;
    return true;
}

}  // namespace

bool MarkReservedProfileId(CString& id, noise::NpdFamily family) {
    return family == noise::NpdFamily::Military ? MarkReserved(id, kMilitaryReservedIds) : MarkReserved(id, kReservedIds);
}

bool MarkReservedHeloProfileId(CString& id) { return MarkReserved(id, kHeloReservedIds); }

// Unlike MarkReserved this is a case-sensitive substring test against the civil names only:
// "MYSTANDARD2" counts as containing one.
bool ContainsReservedProfileId(const CString& text) {
    for (const char* name : kReservedIds)
        if (text.Find(name) >= 0) return true;
    return false;
}

void SetStandardPairTest(StandardPairTest test) { PairTest() = std::move(test); }

bool IsStandardPair(const CString& aircraft, const CString& profile) {
    return PairTest() ? PairTest()(aircraft, profile) : false;
}

// ---- CTProfile

const CTProfile::Specs& CTProfile::Fields() {
    using F = Table;
    // The operation, identifier and stage are compared through the key; the identifier is
    // upper-cased and padded without trimming.
    static const Specs fields = [] {
        Specs f = {
            F::Key(kProfileAcftWidth, core::LengthCheck::None),
            F::Char(2, &CTProfile::opCode, true),
            F::Plain(3, &CTProfile::profileId, kProfileIdWidth),
            F::Char(4, &CTProfile::stage, true),
            F::Int(kWeightField, &CTProfile::weight, &CProfile::weight, ProfileWeightFormat(),
                   true),
        };
        // Fields 1 to 3 are the operation, the identifier and the stage.
        for (int i = 1; i <= 3; ++i) f[static_cast<std::size_t>(i)].compared = false;
        return f;
    }();
    return fields;
}

CTProfile::CTProfile(std::uint8_t flags, bool bDefaults, noise::NpdFamily family)
    : TFieldRecord(flags, bDefaults), m_family(family) {
    // A non-default record gets a blank airplane key of full width.
    m_key = bDefaults ? CString(platform::loadString(IDS_PLACEHOLDER_AIRCRAFT).c_str()) : CString(' ', kProfileAcftWidth);
    profileId = family == noise::NpdFamily::Military ? kDefaultMilitaryProfileId : kDefaultProfileId;
    stage = '1';
    opCode = ProfileOperationList().CodeAt(0);
    ProfileWeightFormat().Format(weight, ProfileWeightFormat().GetDefault(), (flags & core::kRecordMetric) != 0);
}

CTProfile::CTProfile(char fill) : TFieldRecord(fill) {
    m_key = CString(fill, kProfileAcftWidth);
    profileId = CString(fill, kProfileIdWidth);
    stage = opCode = fill;
}

// Only the airplane part is set; the operation, identifier and stage stay wildcards, so the
// pattern matches every profile of that airplane.
CTProfile CTProfile::AirplanePattern(const CString& aircraft) {
    CTProfile pattern(core::kKeyWildcard);
    pattern.m_key = aircraft;
    core::PadRight(pattern.m_key, kProfileAcftWidth, ' ');
    return pattern;
}

void CTProfile::GetKey(CString& out) const {
    // The key is airplane, operation code, identifier, stage, with no separators; its layout
    // depends on each part having its full width.
    out = m_key + CString(opCode, 1) + profileId + CString(stage, 1);
}

void CTProfile::SplitKey(const CString& key) {
    m_key = key.Left(kProfileAcftWidth);
    opCode = key.GetLength() > kProfileAcftWidth ? key.GetAt(kProfileAcftWidth) : ' ';
    // The identifier is everything between the operation code and the last character, so a shorter
    // identifier still splits; with a key two characters longer than the airplane part, it is
    // empty.
    const int rest = key.GetLength() - kProfileAcftWidth - 2;
    profileId = rest > 0 ? key.Mid(kProfileAcftWidth + 1, rest) : CString();
    stage = key.GetLength() > kProfileAcftWidth + 1 ? key.GetAt(key.GetLength() - 1) : ' ';
}

bool CTProfile::SetKey(const CString& text, bool bTrim) {
    SplitKey(text);
    if (bTrim) core::TrimBlanks(m_key);
    // The parts stay set even when the result is false.
    return m_key.GetLength() <= kProfileAcftWidth && profileId.GetLength() <= kProfileIdWidth && IsStageCode(stage) &&
           Operations().IndexOfCode(opCode) >= 0;
}

void CTProfile::GetIndexKey(CString& out) const {
    out = IndexPart(m_key, kProfileAcftWidth) + CString(opCode, 1);
    CString id = profileId;
    // An empty identifier becomes all wildcards, matching any; a given one is blank-padded and
    // must match exactly.
    const char filler = Trimmed(id).IsEmpty() ? core::kKeyWildcard : ' ';
    while (id.GetLength() < kProfileIdWidth) id += CString(filler, 1);
    out += id;
    // A stage that is not alphanumeric becomes a wildcard.
    out += CString(IsStageCode(stage) ? stage : core::kKeyWildcard, 1);
}

bool CTProfile::MarkReservedId() {
    return (m_flags & (core::kRecordUserData | core::kRecordNew)) && MarkReservedProfileId(profileId, m_family);
}

int CTProfile::Validate(bool bKey, int* pField) {
    m_renamed = false;
    if (bKey && ProfileOperationList().IndexOfCode(opCode) < 0)
        return Fail(pField, 2, IDS_VALUE_INVALID_TYPE);
    if (const int id = rows::KeyLengthFailure(bKey, m_key, profileId, pField); id != 0) return id;
    // Unlike a civil point, a renamed profile always reports field 3 when a field pointer is
    // given.
    if (MarkReservedId()) {
        m_renamed = true;
        if (pField != nullptr) *pField = 3;
    }
    // Runs after the rename, so a reserved identifier is compared in its marked form.
    if ((m_flags & (core::kRecordUserData | core::kRecordNew)) && m_family == noise::NpdFamily::Civil &&
        IsStandardPair(Trimmed(m_key), Trimmed(profileId)))
        return Fail(pField, 3, IDS_STANDARD_PROFILE_ID);
    if (!IsStageCode(stage)) return Fail(pField, 4, IDS_VALUE_INVALID);
    return ValidateValues(pField);
}

void CTProfile::Normalize(bool bNumbers) {
    // Upper-cased before padding, so the key and index compare identifiers without regard to case.
    profileId.MakeUpper();
    core::PadRight(profileId, kProfileIdWidth, ' ');
    TFieldRecord::Normalize(bNumbers);
}

bool CTProfile::ReadVersion(core::DbfStream* stream, int version) {
    // Only civil tables go through the previous-layout read, which maps the airplane key to its
    // current identifier.
    if (m_family == noise::NpdFamily::Military) return CTDbfObj::ReadVersion(stream, version);
    // Rows of the previous layout carry the airplanes' previous identifiers.
    return ReadPrevious(stream, version, aircraft::kCurrentLayoutVersion,
                        [this] { m_key = aircraft::CurrentAircraftId(m_key); });
}

void CTProfile::Write(core::DbfStream* stream) {
    // Written as it stands, not normalised.
    CTDbfObj::Write(stream);
    WriteFields(stream);
}

void CTProfile::GetComboText(CString& out, unsigned controlId) const {
    const int op = Operations().IndexOfCode(opCode);
    // The profile combo shows the operation's text, a dash, the identifier and the stage; the
    // full-key combo joins all four parts with dashes.
    if (controlId == kProfileCombo)
        out = Operations().GetTextAt(op) + "-" + profileId + CString(stage, 1);
    else if (controlId == kFullKeyCombo)
        out = m_key + "-" + CString(opCode, 1) + "-" + profileId + "-" + CString(stage, 1);
    else
        out = m_key;
}

void CTProfile::SetKeyFromComboText(const CString& text, unsigned controlId) {
    const int n = text.GetLength();
    // Texts too short for their combo leave the record unchanged.
    if (controlId == kProfileCombo && n >= kProfileIdWidth + 1) {
        opCode = '\0';
        const CString name = text.Left(3);
        // The operation is found by the text's first three characters; when none matches, the code
        // stays '\0'.
        for (int i = 0; i < Operations().GetCount(); ++i)
            if (Operations().GetTextAt(i) == name) opCode = Operations().CodeAt(i);
        // The identifier is read from the fixed width just before the stage.
        profileId = text.Mid(n - 1 - kProfileIdWidth, kProfileIdWidth);
        stage = text.GetAt(n - 1);
    } else if (controlId == kFullKeyCombo && n >= kProfileAcftWidth + 2 + kProfileIdWidth + 2) {
        m_key = text.Left(kProfileAcftWidth);
        opCode = text.GetAt(kProfileAcftWidth + 1);
        // Here the identifier ends two characters from the end, skipping the dash before the
        // stage.
        profileId = text.Mid(n - 2 - kProfileIdWidth, kProfileIdWidth);
        stage = text.GetAt(n - 1);
    }
}

// ---- CProfile

CProfile::CProfile(std::uint8_t flags)
    : TFieldValues(flags), weight(ProfileWeightFormat().GetDefault()) {}

}  // namespace apx::profiles
