/*
 * Implements the two records of the calculated profile-point table. CTCalcProfilePt holds every
 * column as text, builds and splits the 73-character key (40+12+1+8+8+1+3), and checks and
 * normalises the parts. CCalcProfilePt holds the numeric values and the six-character text.
 * Fields() builds the column table once and shares it between all records. The text record is
 * normalised and validated before its values reach the typed record. SetFromText and Copy move the
 * text column alongside the generic value transfer.
 */
#include "apx/profiles/calc_profile_pt_record.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "apx/core/tables/dbf_stream.h"
#include "apx/core/tables/record_keys.h"
#include "apx/core/tables/record_messages.h"
#include "apx/core/text/general_helpers.h"
#include "apx/noise/npd_codes.h"
#include "apx/profiles/profile_point_record.h"
#include "apx/res/ids.h"

namespace apx::profiles {
namespace {

// The modes the typed record stores as an index. Index 1, 'D', is the fallback for a missing or
// unknown mode, both in Fields() and in the typed record.
constexpr const char* kNpdModes = "ADX";

using rows::Fail;
using rows::Justified;
using rows::Padded;
using rows::Trimmed;
using rows::Upper;

// Upper-cases and pads a key text to its column width so the same key always yields the same
// stored text; for example "rw12" at width 8 becomes "RW12" followed by four blanks.
CString Upper(CString text, int width) {
    text.MakeUpper();
    return Padded(text, width);
}

// The index key part of a text: blank-padded, or wildcards when `open`.
CString KeyPart(const CString& text, int width, bool open) {
    // GetIndexKey uses this so that a blank airplane or profile becomes a pattern part matching
    // every value.
    return open ? CString(core::kKeyWildcard, width) : Padded(text, width);
}

}  // namespace

// The zero code is excluded first because strchr also finds the terminating NUL, so '\0' would
// otherwise count as an operation.
bool IsAirplaneOrHeloOperation(char code) {
    return code != '\0' && (std::strchr(kAirplaneOperations, code) != nullptr || std::strchr(kHeloOperations, code) != nullptr);
}

// ---- CTCalcProfilePt

const CTCalcProfilePt::Specs& CTCalcProfilePt::Fields() {
    using F = Table;
    // The key parts are shaped by the key's own rules and compared through the key; the
    // computed values give no ranges, and a mode outside "ADX" shows as a departure's.
    static const Specs fields = [] {
        // Columns 1 to 7 are the key, in the same order and widths that GetKey and SetKey use.
        Specs f = {
            F::Plain(1, &CTCalcProfilePt::caseName, kCalcCaseWidth),
            F::Plain(2, &CTCalcProfilePt::m_key, kCalcAcftWidth),
            F::Char(3, &CTCalcProfilePt::opCode, false),
            F::Plain(4, &CTCalcProfilePt::runway, kCalcRunwayWidth),
            F::Plain(5, &CTCalcProfilePt::profileId, kCalcProfileWidth),
            F::Char(6, &CTCalcProfilePt::stage, false),
            F::Plain(7, &CTCalcProfilePt::pointNumber, kPointNumberWidth),
        };
        // Only the seven key columns lose the field-by-field comparison, because this runs before
        // the value columns are appended.
        for (auto& key : f) key.compared = false;
        // f.back() is still the point-number column here; the value columns are appended after it.
        f.back().intFormat = &PointNumberFormat();  // a number column
        // The point value columns start at column 8.
        for (auto& value : PointValueFields<CTCalcProfilePt, CCalcProfilePt>(8)) f.push_back(value);
        // f.back() is now the last value column, which reads as 'D' when missing.
        f.back().missing = kNpdModes[1];
        f.push_back(F::Plain(13, &CTCalcProfilePt::text, kCalcTextWidth));
        // The text column must always have exactly kCalcTextWidth (6) characters.
        f.back().length = core::LengthCheck::AlwaysExact;
        // Range checks are switched off for every column only after all columns are added, so the
        // appended value columns are covered too.
        for (auto& field : f) field.ranged = false;
        return f;
    }();
    return fields;
}

// Defaults are zero distance, altitude and speed in the record's units (metric when kRecordMetric
// is in flags), the other-thrust default and mode 'D'. Normalize(false) then pads and upper-cases
// the key parts but leaves text alone.
CTCalcProfilePt::CTCalcProfilePt(std::uint8_t flags, bool bDefaults)
    : TFieldRecord(flags, bDefaults) {
    const bool metric = (flags & core::kRecordMetric) != 0;
    PointDistanceFormat().Format(distance, 0.0, metric);
    PointAltitudeFormat().Format(altitude, 0.0, metric);
    PointSpeedFormat().Format(speed, 0.0, metric);
    noise::NpdOtherThrustFormat().Format(thrust, noise::NpdOtherThrustFormat().GetDefault(), false);
    opMode = kNpdModes[1];
    Normalize(false);
}

// Every key part is set to its full width of the fill character; for example, fill '*' gives a
// 40-character case of '*'.
CTCalcProfilePt::CTCalcProfilePt(char fill) : TFieldRecord(fill) {
    caseName = CString(fill, kCalcCaseWidth);
    m_key = CString(fill, kCalcAcftWidth);
    runway = CString(fill, kCalcRunwayWidth);
    profileId = CString(fill, kCalcProfileWidth);
    pointNumber = CString(fill, kPointNumberWidth);
    opCode = stage = fill;
}

// A search pattern for one profile: every key part is padded, and the point number is left empty
// so GetIndexKey fills the rest of the key with wildcards, matching every point of the profile.
CTCalcProfilePt CTCalcProfilePt::ProfilePattern(const CString& caseName, const CString& airplane, char op,
                                                const CString& runway, const CString& profile, char stage) {
    CTCalcProfilePt pattern(0, false);
    pattern.caseName = Padded(caseName, kCalcCaseWidth);
    pattern.m_key = Padded(airplane, kCalcAcftWidth);
    pattern.opCode = op;
    pattern.runway = Padded(runway, kCalcRunwayWidth);
    pattern.profileId = Padded(profile, kCalcProfileWidth);
    pattern.stage = stage;
    pattern.pointNumber.Empty();
    return pattern;
}

// The text comes straight from the typed record's character array; the other columns come from the
// base conversion.
void CTCalcProfilePt::SetFromRecord(const core::CDbfObj* record) {
    text = static_cast<const CCalcProfilePt*>(record)->text;
    TFieldRecord::SetFromRecord(record);
}

// The seven parts joined in column order give 73 characters when every part has its full width.
void CTCalcProfilePt::GetKey(CString& out) const {
    out = caseName + m_key + CString(opCode, 1) + runway + profileId + CString(stage, 1) + pointNumber;
}

// Splits the key at fixed offsets: operation at 52, runway 53–60, profile 61–68, stage at 69,
// point number from 70. A part beyond a short key is empty, or a blank for the chars. Case and
// runway widths are not checked. The trimming comes after the check, so it does not change the
// result.
bool CTCalcProfilePt::SetKey(const CString& key, bool bTrim) {
    caseName = key.Left(kCalcCaseWidth);
    m_key = key.Mid(kCalcCaseWidth, kCalcAcftWidth);
    constexpr int opAt = kCalcCaseWidth + kCalcAcftWidth;
    opCode = key.GetLength() > opAt ? key.GetAt(opAt) : ' ';
    runway = key.Mid(opAt + 1, kCalcRunwayWidth);
    profileId = key.Mid(opAt + 1 + kCalcRunwayWidth, kCalcProfileWidth);
    constexpr int stageAt = opAt + 1 + kCalcRunwayWidth + kCalcProfileWidth;
    stage = key.GetLength() > stageAt ? key.GetAt(stageAt) : ' ';
    pointNumber = key.Mid(stageAt + 1);
    // The test opCode != '\0' matters because strchr matches the terminator; only the codes
    // "DATVF" make a key complete.
    const bool complete = m_key.GetLength() == kCalcAcftWidth &&
                          std::strchr(kAirplaneOperations, opCode) != nullptr && opCode != '\0' &&
                          profileId.GetLength() == kCalcProfileWidth &&
                          std::isprint(static_cast<unsigned char>(stage)) &&
                          pointNumber.GetLength() == kPointNumberWidth;
    if (bTrim) {
        core::TrimBlanks(m_key);
        core::TrimBlanks(pointNumber);
    }
    return complete;
}

// A blank airplane turns case, airplane and runway into wildcards, and a blank profile turns the
// profile into wildcards; operation and stage stay literal. A blank point number pads the key to
// 73 with wildcards, otherwise the number is justified to 3.
void CTCalcProfilePt::GetIndexKey(CString& out) const {
    const bool noAirplane = Trimmed(m_key).IsEmpty();
    const bool noProfile = Trimmed(profileId).IsEmpty();
    out = KeyPart(caseName, kCalcCaseWidth, noAirplane) + KeyPart(m_key, kCalcAcftWidth, noAirplane) +
          CString(opCode, 1) + KeyPart(runway, kCalcRunwayWidth, noAirplane) +
          KeyPart(profileId, kCalcProfileWidth, noProfile) + CString(stage, 1);
    if (Trimmed(pointNumber).IsEmpty())
        core::PadRight(out, kCalcKeyWidth, core::kKeyWildcard);
    else
        out += Justified(pointNumber, kPointNumberWidth);
}

// Key checks all run, and the last failing one wins: with a bad case width and a bad runway width,
// field 4 is reported. The profile width is checked only when nothing failed before it and the
// airplane width is right. Stage, point number and values return at their first failure, and only
// after the key passes.
int CTCalcProfilePt::Validate(bool, int* pField) {
    // The key checks all run; the last failing one is reported.
    int result = 0;
    int field = 0;
    if (caseName.GetLength() != kCalcCaseWidth) result = Fail(&field, 1, IDS_LENGTH_INCORRECT);
    if (!IsAirplaneOrHeloOperation(opCode)) result = Fail(&field, 3, IDS_BAD_OPERATION);
    if (m_key.GetLength() != kCalcAcftWidth)
        result = Fail(&field, 2, IDS_LENGTH_INCORRECT);
    else if (result == 0 && profileId.GetLength() != kCalcProfileWidth)
        result = Fail(&field, 5, IDS_LENGTH_INCORRECT);
    if (runway.GetLength() != kCalcRunwayWidth) result = Fail(&field, 4, IDS_LENGTH_INCORRECT);
    if (result != 0) return Fail(pField, field, result);
    // The stage must be a letter or a digit; a blank stage fails here.
    if (!std::isalnum(static_cast<unsigned char>(stage))) return Fail(pField, 6, IDS_VALUE_INVALID);
    if (const int id = PointNumberFormat().Validate(pointNumber, false); id != 0)
        return Fail(pField, 7, id);
    return ValidateValues(pField);
}

// Every key part is upper-cased and padded, and the point number is justified to 3, so GetKey
// gives one comparable text whatever was typed.
void CTCalcProfilePt::Normalize(bool bNumbers) {
    caseName = Upper(caseName, kCalcCaseWidth);
    m_key = Upper(m_key, kCalcAcftWidth);
    runway = Upper(runway, kCalcRunwayWidth);
    opCode = Upper(opCode);
    stage = Upper(stage);
    profileId = Upper(profileId, kCalcProfileWidth);
    pointNumber = Justified(pointNumber, kPointNumberWidth);
    // Thrust is normalised on a copy and kept only when normalisation returns 0; otherwise the
    // entered text stays.
    CString normal = thrust;
    if (NormalizePointThrust(normal, noise::kThrustOther) == 0) thrust = normal;
    TFieldRecord::Normalize(bNumbers);
    // The text column is trimmed, upper-cased and padded only when numbers are normalised as well.
    if (bNumbers) text = Upper(Trimmed(text), kCalcTextWidth);
}

void CTCalcProfilePt::Write(core::DbfStream* stream) {
    // Written as it stands, not normalised.
    CTDbfObj::Write(stream);
    WriteFields(stream);
}

// ---- CCalcProfilePt

void CCalcProfilePt::SetFromText(const core::CTDbfObj* record) {
    // The base converts the numeric columns first; the mode and the text are fixed up after it.
    TFieldValues::SetFromText(record);
    const auto* point = static_cast<const CTCalcProfilePt*>(record);
    if (opMode < 0) opMode = 1;  // other modes count as departures
    // The array is zeroed first because strncpy adds no terminator when the source has six or more
    // characters; the seventh byte stays 0.
    std::memset(text, 0, sizeof text);
    std::strncpy(text, point->text.GetString(), kCalcTextWidth);
}

void CCalcProfilePt::Copy(const core::CDbfObj& other) {
    TFieldValues::Copy(other);
    // The whole array, terminator included, is copied, so the copy is terminated whenever the
    // source is.
    std::memcpy(text, static_cast<const CCalcProfilePt&>(other).text, sizeof text);
}

}  // namespace apx::profiles
