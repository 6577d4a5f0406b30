/*
 * Implements the fixed-point profile records: the formats of a point's number, distance, altitude,
 * speed and thrust, the thrust normalisation the form and the record share, and the text record
 * CTProfilePt with its typed record CProfilePt. A text point gets its defaults on construction,
 * and Validate then checks it in a fixed order: operation and mode (table only), key lengths,
 * reserved identifier, stage, number, distance, shared values, thrust. Each step returns the first
 * failing message id and sets the field number. The family given at construction picks the field
 * table, the reserved names and the read path.
 */
#include "apx/profiles/profile_point_record.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "apx/core/tables/dbf_stream.h"
#include "apx/core/tables/record_keys.h"
#include "apx/core/tables/record_messages.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/values/format_table.h"
#include "apx/noise/npd_codes.h"
#include "apx/profiles/profile_record.h"
#include "apx/res/ids.h"
#include "platform/base/string_source.h"

namespace apx::profiles {
namespace {

using rows::Fail;
using rows::Justified;
using rows::Trimmed;

// Indices into ProfileOperationList, not codes; CheckDistance treats these two operations as the
// ones whose first point must lie before zero.
constexpr int kOperationApp = 1, kOperationTgo = 2;  // in "DATVF"

// Lets the constructor assign a formatted default in one expression.
CString Formatted(const core::RealFieldFormat& format, double value, bool metric) {
    CString out;
    format.Format(out, value, metric);
    return out;
}

}  // namespace

const core::IntFieldFormat& PointNumberFormat() { return core::IntFormat2; }
const core::RealFieldFormat& PointDistanceFormat() { return core::RealFormat15; }
const core::RealFieldFormat& PointAltitudeFormat() { return core::RealFormat16; }
const core::RealFieldFormat& PointSpeedFormat() { return core::RealFormat18; }

// Any index other than pounds and percent falls to the "other" format, so an unknown type still
// gets a usable format.
const core::RealFieldFormat& PointThrustFormat(int thrustType) {
    switch (thrustType) {
        case noise::kThrustPounds:
            return core::RealFormat21;
        case noise::kThrustPercent:
            return core::RealFormat5;
        default:
            return noise::NpdOtherThrustFormat();
    }
}

int NormalizePointThrust(CString& text, int thrustType) {
    core::TrimBlanks(text);
    const core::RealFieldFormat& format = PointThrustFormat(thrustType);
    // Zeros are cut only while more decimals than the format's remain: with one decimal, "85.500"
    // becomes "85.50", then "85.5", and stops; "85.0" is kept.
    if (const int point = text.Find('.'); point >= 0)
        while (text.GetLength() - point - 1 > format.GetDecimals() &&
               text.GetAt(text.GetLength() - 1) == '0')
            text = text.Left(text.GetLength() - 1);
    // Thrust has no metric form, so it is always parsed as English; 0 means the text is valid.
    const int result = format.Parse(text, false);
    // Rounding happens only after a valid parse, so an invalid text is left for the caller to
    // report; "12000.6" becomes "12001", justified to the format's width.
    if (result == 0 && thrustType == noise::kThrustPounds) {
        // Pounds are shown as whole numbers.
        CString whole;
        whole.Format("%ld", std::lround(std::atof(text)));
        text = Justified(whole, format.GetWidth());
    }
    return result;
}

const core::CodeList& PointOpModeList() {
    return core::StandardCodeList(core::CodeListId::MilitaryOperationKinds);
}

// ---- CTProfilePt

const CTProfilePt::Specs& CTProfilePt::Fields(noise::NpdFamily family) {
    // The thrust type is not stored: a point read from a table, or one outside the
    // family's list, takes its thrust as it stands ("other"). The military thrust, of one
    // format, gives its range text.
    auto make = [](noise::NpdFamily f) {
        using F = Table;
        // The shared value fields start at 6, so distance is field 6, the thrust (fields[3]) field
        // 9 and the mode field 10; the thrust type follows as field 11.
        Specs fields = PointValueFields<CTProfilePt, CProfilePt>(6);
        fields[3].ranged = f == noise::NpdFamily::Military;
        fields.push_back(F::Code(11, &CTProfilePt::thrustType, &CProfilePt::thrustType,
                                 noise::ThrustTypeList(f), false));
        fields.back().missing = noise::ThrustTypeCode(f, noise::OtherThrustType(f));
        fields.back().stored = false;
        return fields;
    };
    // Each family's table is built once, on the first call, and the same reference is returned
    // afterwards.
    static const Specs civil = make(noise::NpdFamily::Civil);
    static const Specs military = make(noise::NpdFamily::Military);
    return family == noise::NpdFamily::Military ? military : civil;
}

CTProfilePt::CTProfilePt(std::uint8_t flags, bool bDefaults, noise::NpdFamily family)
    : TProfileRow(flags, bDefaults, kPointNumberWidth), m_family(family) {
    const bool metric = (flags & core::kRecordMetric) != 0;
    // Only a default record gets a placeholder key, profile and number; the values below are set
    // either way.
    if (bDefaults) {
        m_key = platform::loadString(IDS_PLACEHOLDER_AIRCRAFT).c_str();
        profileId = family == noise::NpdFamily::Military ? "NOISEMAP" : "STANDARD";
        pointNumber = "1";
    }
    stage = '1';
    opCode = ProfileOperationList().CodeAt(0);
    distance = Formatted(PointDistanceFormat(), 0.0, metric);
    altitude = Formatted(PointAltitudeFormat(), 0.0, metric);
    speed = Formatted(PointSpeedFormat(), 0.0, metric);
    // The thrust starts at the "other" format's default and the type at the family's "other" code,
    // which is also the thrust-type field's missing value.
    thrust =
        Formatted(noise::NpdOtherThrustFormat(), noise::NpdOtherThrustFormat().GetDefault(), false);
    thrustType = noise::ThrustTypeCode(family, noise::OtherThrustType(family));
    opMode = noise::GetNpdOpModeCode(1);
    // Normalises the key and rewrites the default thrust in the "other" format.
    Normalize(false);
}

// A pattern record: every key character and the whole point number are the fill character, and the
// flags hold only the user-data bit.
CTProfilePt::CTProfilePt(char fill) : TProfileRow(fill, kPointNumberWidth) {
    pointNumber = CString(fill, kPointNumberWidth);
    m_flags = core::kRecordUserData;
}

CTProfilePt CTProfilePt::ProfilePattern(const CString& profileKey) {
    return PatternOfProfile<CTProfilePt>(profileKey);
}

CTProfilePt CTProfilePt::AirplanePattern(const CString& aircraft) {
    return PatternOfAirplane<CTProfilePt>(aircraft);
}

const core::CodeList& CTProfilePt::OperationList() const { return ProfileOperationList(); }

int CTProfilePt::GetOpModeIndex() const { return noise::GetNpdOpModeIndex(opMode); }
int CTProfilePt::GetThrustTypeIndex() const { return noise::ThrustTypeIndex(m_family, thrustType); }

int CTProfilePt::CheckDistance(int* pField) {
    const bool metric = (m_flags & core::kRecordMetric) != 0;
    // Field 6 is the distance; it is parsed in the record's units before its sign is judged.
    if (const int id = PointDistanceFormat().Parse(distance, metric); id != 0)
        return Fail(pField, 6, id);
    const int op = ProfileOperationList().IndexOfCode(opCode);
    // An operation outside indices 0 to 4 cannot be judged and is reported as unrecoverable.
    if (op < 0 || op > 4) return Fail(pField, 6, static_cast<int>(IDS_UNRECOVERABLE_ERROR));
    const double value = std::atof(distance);
    if (op == kOperationApp || op == kOperationTgo) {
        // The first point of these operations (number equal to the format's minimum) must be
        // negative: an approach point "1" at 0.0 fails, point "2" at 0.0 passes; atoi skips the
        // number's leading blanks.
        if (std::atoi(pointNumber) == PointNumberFormat().GetMin() && value >= 0.0)
            return Fail(pField, 6, static_cast<int>(IDS_FIRST_APPROACH_POINT));
    } else if (value < 0.0) {
        return Fail(pField, 6, static_cast<int>(IDS_NEGATIVE_DEPARTURE));
    }
    return 0;
}

int CTProfilePt::CheckThrust(bool bFromFile, int* pField) {
    // Every military thrust type takes the one military format.
    if (!bFromFile && m_family == noise::NpdFamily::Civil) {
        const int type = GetThrustTypeIndex();
        // The check runs on a copy, so the stored thrust is rewritten only by the "other" format
        // below.
        CString typed = thrust;
        if (const int id = NormalizePointThrust(typed, type); id != 0) return Fail(pField, 9, id);
        // The airplane's own unit holds its lower limit exactly: 0.05 percent is below 0.1.
        if (std::atof(thrust) < PointThrustFormat(type).GetMin())
            return Fail(pField, 9, static_cast<int>(IDS_VALUE_BELOW_MINIMUM));
    }
    // Every thrust, from the form or a table, ends stored in the "other" format.
    if (const int id = NormalizePointThrust(thrust, noise::kThrustOther); id != 0)
        return Fail(pField, 9, id);
    return 0;
}

int CTProfilePt::Validate(bool bFromFile, int* pField) {
    // Reset on each call so a rename from an earlier check does not linger.
    m_renamed = false;
    if (bFromFile) {
        if (ProfileOperationList().IndexOfCode(opCode) < 0)
            return Fail(pField, 2, static_cast<int>(IDS_BAD_OPERATION));
        if (GetOpModeIndex() < 0) return Fail(pField, 10, static_cast<int>(IDS_VALUE_INVALID_TYPE));
    }
    if (const int id = rows::KeyLengthFailure(bFromFile, m_key, profileId, pField); id != 0)
        return id;
    // Only user or new records are renamed; the rename does not stop validation, which goes on
    // with the renamed identifier.
    if ((m_flags & (core::kRecordUserData | core::kRecordNew)) &&
        MarkReservedProfileId(profileId, m_family)) {
        m_renamed = true;
        // A military point says which field it renamed; a civil one does not.
        if (m_family == noise::NpdFamily::Military && pField != nullptr) *pField = 3;
    }
    if (!IsStageCode(stage)) return Fail(pField, 4, static_cast<int>(IDS_VALUE_INVALID));
    if (const int id = PointNumberFormat().Validate(pointNumber, false); id != 0)
        return Fail(pField, 5, id);
    if (const int id = CheckDistance(pField); id != 0) return id;
    if (const int id = ValidateValues(pField); id != 0) return id;
    return CheckThrust(bFromFile, pField);
}

void CTProfilePt::Normalize(bool bNumbers) {
    NormalizeKey();
    CString normal = thrust;
    // The thrust is replaced only when it is valid, so an invalid text stays as typed for Validate
    // to report.
    if (NormalizePointThrust(normal, noise::kThrustOther) == 0) thrust = normal;
    TProfileRow::Normalize(bNumbers);
}

bool CTProfilePt::ReadVersion(core::DbfStream* stream, int version) {
    // Military tables had no identifiers of the previous layout.
    if (m_family == noise::NpdFamily::Military) return Read(stream, -1);
    return ReadRenamingPreviousIds(stream, version);
}

// ---- CProfilePt

CProfilePt::CProfilePt(std::uint8_t flags, noise::NpdFamily family)
    : TFieldValues(flags), m_family(family) {
    // The typed record holds the thrust-type index, not the code the text record holds.
    thrust = static_cast<float>(noise::NpdOtherThrustFormat().GetDefault());
    thrustType = noise::OtherThrustType(family);
}

}  // namespace apx::profiles
