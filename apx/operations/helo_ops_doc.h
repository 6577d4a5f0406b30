#pragma once
// The document bases of the helicopter operation tables: CHOpsDoc keeps the rows consistent
// with the helicopter and helicopter profile documents, COpsHelipadDoc also with the
// helipads (runway ends) and tracks. They refuse deleting a related record that rows still
// name, carry renames into the rows, fill the forms' pick lists and count the rows per
// helicopter (or group) in the secondary key map. Helicopters have no substitutions, a
// row's operation code is its track's as it stands, and the changes of a document of
// another table go to the framework. Changes made here reach no other document.
#include <memory>
#include <vector>

#include "apx/operations/ops_family_doc.h"
#include "apx/res/ids.h"

class CComboBox;
class CHeloDoc;
class CHProfDoc;
namespace apx::profiles {
class CTHProfile;
}  // namespace apx::profiles

namespace apx::operations {
inline constexpr unsigned kHelicopterCombo = IDC_HELO_COMBO;
inline constexpr unsigned kHelipadCombo = IDC_HELIPAD_COMBO;

// Helicopters (871, IDS_NO_HELICOPTER), helicopter profiles and helipads (884); tracks are looked
// up with the row's own operation code.
struct HeloOpsDocFamily : OpsDocFamilyOf<HeloOpsDocFamily, CHeloDoc, CHProfDoc> {
    using Row = CTDbfOps;
    using ProfileRow = profiles::CTHProfile;
    static constexpr unsigned kAircraftCombo = kHelicopterCombo;
    static constexpr unsigned kRunwayCombo = kHelipadCombo;
    static constexpr unsigned kNoAircraft = IDS_NO_HELICOPTER;
    static constexpr const char* kProfileTable = "prof_helo.dbf";
    static constexpr const char* kAircraftTable = "helicopter.dbf";
    static constexpr bool kPassesOtherSenders = true;
    static constexpr bool kHintsRenamedProfile = true;
    static char TrackCode(char code) { return code; }
    static const CHeloDoc* AircraftTable();
    static const CProfDoc* Profiles();
};
extern template class TOpsFamilyDoc<HeloOpsDocFamily>;
}  // namespace apx::operations

class CHOpsDoc : public apx::operations::TOpsFamilyDoc<apx::operations::HeloOpsDocFamily> {
    DECLARE_DYNAMIC(CHOpsDoc)
public:
    using CTDbfOps = apx::operations::CTDbfOps;
};

namespace apx::operations {
extern template class TOpsRwyDocBase<CHOpsDoc, CTRwyOps>;
}  // namespace apx::operations

class COpsHelipadDoc : public apx::operations::TOpsRwyDocBase<CHOpsDoc, apx::operations::CTRwyOps> {
    DECLARE_DYNAMIC(COpsHelipadDoc)
public:
    using CTRwyOps = apx::operations::CTRwyOps;
};
