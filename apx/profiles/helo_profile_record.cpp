/*
 * Defines the text and typed records of helicopter profiles. Their shared field table extends the
 * civil profile fields with two yes/no switches and four heading fields, and each table entry ties
 * a text member to its typed counterpart. The text constructor sets the first code of each list
 * and a justified default heading. Validate checks the fields in order and stops at the first one
 * that fails, reporting its field number through pField.
 */
#include "apx/profiles/helo_profile_record.h"

#include <cctype>
#include <cstdlib>

#include "apx/core/tables/dbf_stream.h"
#include "apx/core/tables/record_keys.h"
#include "apx/core/tables/record_messages.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/values/format_table.h"
#include "apx/profiles/profile_row_record.h"
#include "apx/res/ids.h"

namespace apx::profiles {
namespace {

// Default text of each heading; the constructor right-justifies it to the heading format's width.
constexpr const char* kDefaultHeading = "0.0";

using rows::Fail;
using rows::Justified;
using rows::Upper;

}  // namespace

const core::CodeList& HeloOperationList() { return core::StandardCodeList(core::CodeListId::HeloOperationTypes); }
const core::CodeList& NoYesList() { return core::StandardCodeList(core::CodeListId::YesNo); }
const core::RealFieldFormat& HeloHeadingFormat() { return core::RealFormat66; }

// ---- CTHProfile

const CTHProfile::Specs& CTHProfile::Fields() {
    using F = Table;
    // The switches are upper-cased only with the numbers; the headings are degrees in
    // either unit system.
    static const Specs fields = [] {
        // The civil fields come first so that the switches take fields 6 and 7 and the headings
        // take fields 8 to 11, which ends at kHeloProfileFieldCount.
        Specs f = CTProfile::Fields();
        f.push_back(F::Code(6, &CTHProfile::useDirectivity, &CHProfile::useDirectivity, NoYesList(),
                            false));
        f.push_back(F::Code(7, &CTHProfile::useTrack, &CHProfile::useTrack, NoYesList(), false));
        // Each heading gets its own accessor pair with i captured by value, so field 8+i maps text
        // headings[i] to typed headings[i]; the static_casts hold only when the table is used with
        // CTHProfile and CHProfile rows.
        for (std::size_t i = 0; i < kHeloHeadingCount; ++i)
            f.push_back(F::RealBy(
                kFirstHeadingField + static_cast<int>(i),
                [i](CTProfile& r) -> CString& { return static_cast<CTHProfile&>(r).headings[i]; },
                [i](CProfile& t) -> float& { return static_cast<CHProfile&>(t).headings[i]; },
                HeloHeadingFormat(), false));
        return f;
    }();
    return fields;
}

// Even when built with defaults, the record starts with an empty profile identifier and the first
// code of the operation and yes/no lists.
CTHProfile::CTHProfile(std::uint8_t flags, bool bDefaults) : CTProfile(flags, bDefaults) {
    profileId.Empty();
    opCode = HeloOperationList().CodeAt(0);
    useDirectivity = useTrack = NoYesList().CodeAt(0);
    for (CString& heading : headings) heading = Justified(kDefaultHeading, HeloHeadingFormat().GetWidth());
}

// The fill constructor leaves the switches and headings at their member initializers and gives the
// base its fill character.
CTHProfile::CTHProfile(char fill) : CTProfile(fill) {}

CTHProfile CTHProfile::HelicopterPattern(const CString& helicopter) {
    // The pattern starts from a wildcard-filled record, so only the helicopter part of the key is
    // fixed; blank padding to kProfileAcftWidth lines it up with stored keys.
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

bool CTHProfile::MarkReservedId() {
    // Only user-data or new records are checked against the reserved identifiers; for other
    // records the call is skipped by the short-circuit.
    return (m_flags & (core::kRecordUserData | core::kRecordNew)) && MarkReservedHeloProfileId(profileId);
}

int CTHProfile::Validate(bool bFromFile, int* pField) {
    // Cleared first, so a record validated again reports a rename only if this pass finds one.
    m_renamed = false;
    // The operation code is checked only for rows read from file.
    if (bFromFile && HeloOperationList().IndexOfCode(opCode) < 0)
        return Fail(pField, 2, IDS_VALUE_INVALID_TYPE);
    if (const int id = rows::KeyLengthFailure(bFromFile, m_key, profileId, pField); id != 0)
        return id;
    // A reserved identifier does not fail validation: the record is marked renamed, field 3 is
    // reported, and checking goes on.
    if (MarkReservedId()) {
        m_renamed = true;
        if (pField != nullptr) *pField = 3;
    }
    // The stage must be a single digit character.
    if (!std::isdigit(static_cast<unsigned char>(stage))) return Fail(pField, 4, IDS_VALUE_INVALID);
    // The weight is checked in the record's own unit system.
    const bool metric = (m_flags & core::kRecordMetric) != 0;
    if (const int id = ProfileWeightFormat().Validate(weight, metric); id != 0) return Fail(pField, kWeightField, id);
    if (NoYesList().IndexOfCode(useDirectivity) < 0) return Fail(pField, 6, IDS_VALUE_INVALID_TYPE);
    if (NoYesList().IndexOfCode(useTrack) < 0) return Fail(pField, 7, IDS_VALUE_INVALID_TYPE);
    // Each heading must parse in the heading format; the first one that fails reports field 8 plus
    // its index.
    for (int i = 0; i < kHeloHeadingCount; ++i)
        if (const int id = HeloHeadingFormat().Parse(headings[static_cast<std::size_t>(i)], false); id != 0)
            return Fail(pField, kFirstHeadingField + i, id);
    return 0;
}

void CTHProfile::Normalize(bool bAll) {
    CTProfile::Normalize(bAll);
    // The yes/no switches are upper-cased only in a full normalization.
    if (!bAll) return;
    useDirectivity = Upper(useDirectivity);
    useTrack = Upper(useTrack);
}

// ---- CHProfile

CHProfile::CHProfile(std::uint8_t flags) : CProfile(flags) {
    // Typed headings start at the heading format's default value.
    headings.fill(static_cast<float>(HeloHeadingFormat().GetDefault()));
}

}  // namespace apx::profiles
