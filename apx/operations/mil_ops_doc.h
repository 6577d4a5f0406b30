#pragma once
// The document bases of the military operation tables: CMilOpsDoc keeps the rows consistent
// with the military airplane and military profile documents, CMilOpsRwyDoc also with the
// runway ends and tracks. They refuse deleting a related record that rows still name,
// carry renames into the rows, fill the forms' pick lists and count the rows per aircraft
// (or group) in the secondary key map. Changes made here reach no other document.
#include <memory>
#include <vector>

#include "apx/operations/mil_ops_rows.h"
#include "apx/operations/ops_family_doc.h"
#include "apx/res/ids.h"

class CComboBox;
class CMilAcftDoc;
class CMilProfDoc;

namespace apx::operations {
// Military airplanes (651, IDS_NO_MIL_AIRPLANE) and military profiles. The forms fill their track
// lists themselves; rows keep the operation their profile flies, so a retyped track in use is
// refused, and rows that follow a profile to another operation are not checked for tracks.
struct MilOpsDocFamily : OpsDocFamilyOf<MilOpsDocFamily, CMilAcftDoc, CMilProfDoc> {
    using Row = CTDbfMilOps;
    using ProfileRow = profiles::CTMilProfile;
    static constexpr unsigned kAircraftCombo = IDC_OPS_ACFT_COMBO;
    static constexpr unsigned kNoAircraft = IDS_NO_MIL_AIRPLANE;
    static constexpr const char* kProfileTable = "milprofile.dbf";
    static constexpr const char* kAircraftTable = "milacft.dbf";
    // The airplane list is emptied first, even when the table is not open, and lists every
    // airplane whatever the prefix.
    static constexpr bool kListsEveryAircraft = true;
    // Asked for rows losing a profile (never any), a closed military profile table is told.
    static constexpr bool kReportsClosedProfileTable = true;
    static constexpr bool kFollowsTracks = false;
    static constexpr bool kChecksTracksOnProfileRetype = false;
    static const CMilAcftDoc* AircraftTable();
    static const CProfDoc* Profiles();
};
extern template class TOpsFamilyDoc<MilOpsDocFamily>;
}  // namespace apx::operations

class CMilOpsDoc : public apx::operations::TOpsFamilyDoc<apx::operations::MilOpsDocFamily> {
    DECLARE_DYNAMIC(CMilOpsDoc)
public:
    using CTDbfMilOps = apx::operations::CTDbfMilOps;
};

namespace apx::operations {
extern template class TOpsRwyDocBase<CMilOpsDoc, CTRwyMilOps>;
}  // namespace apx::operations

class CMilOpsRwyDoc
    : public apx::operations::TOpsRwyDocBase<CMilOpsDoc, apx::operations::CTRwyMilOps> {
    DECLARE_DYNAMIC(CMilOpsRwyDoc)
public:
    using CTRwyMilOps = apx::operations::CTRwyMilOps;
};
