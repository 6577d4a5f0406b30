#pragma once
// The document bases of the civil operation tables whose rows name an aircraft (or a
// substitution) and a profile: COpsDoc keeps the rows consistent with the civil aircraft,
// substitution and profile documents, COpsRwyDoc also with the runway ends and tracks. They
// refuse deleting a related record that rows still name, carry renames into the rows, fill
// the forms' pick lists and keep a count of rows per aircraft in the secondary key map.
// Changes from documents of other tables reach no row.
#include <memory>
#include <vector>

#include "apx/operations/ops_family_doc.h"
#include "apx/res/ids.h"

class CComboBox;
class CAcftDoc;

namespace apx::operations {
// Empties the combo box, then lists the study's civil aircraft and the substitutions (each
// with its first aircraft); a missing aircraft table is reported by `reporter`.
int FillAircraftCombo(const CStaticDoc& reporter, CComboBox* combo, unsigned controlId);
// The equivalents of a substitution; none when it is not one or the table cannot be had.
int SubstitutionAircraft(std::vector<CString>& out, const CString& id);
// Every substitution identifier; false when the table cannot be had.
bool SubstitutionIds(std::vector<CString>& out);

// Civil airplanes and substitutions (651, IDS_NO_CIVIL_AIRPLANE) with the civil profiles.
struct CivilOpsDocFamily : OpsDocFamilyOf<CivilOpsDocFamily, CAcftDoc, CProfDoc> {
    using Row = CTDbfOps;
    using ProfileRow = profiles::CTProfile;
    static constexpr unsigned kAircraftCombo = IDC_OPS_ACFT_COMBO;
    static constexpr unsigned kNoAircraft = IDS_NO_CIVIL_AIRPLANE;
    static constexpr const char* kProfileTable = "profile.dbf";
    // The substitutions stand for airplanes too.
    static bool IsAircraftDoc(const CAPXDoc* sender);
    static const CAcftDoc* AircraftTable();
    static const CProfDoc* Profiles();
    // A row names the airplane (or substitution) by its whole key.
    static bool HasAircraft(const CString& rowAircraft);
    static int FillAircraftCombo(const CStaticDoc& reporter, CComboBox* combo, const char* prefix,
                                 unsigned controlId);
};
extern template class TOpsFamilyDoc<CivilOpsDocFamily>;
}  // namespace apx::operations

class COpsDoc : public apx::operations::TOpsFamilyDoc<apx::operations::CivilOpsDocFamily> {
    DECLARE_DYNAMIC(COpsDoc)
public:
    using CTDbfOps = apx::operations::CTDbfOps;

    // ---- Related records
    virtual int GetSubstitutionAircraft(std::vector<CString>& out, const CString& id) const;
    virtual BOOL IsSubstitution(const CString& id) const;
    // Without all: the substitutions the rows name; with all: every substitution.
    virtual int GetUsedSubstitutions(std::vector<CString>& out, BOOL all) const;
    // The index keys of substitution rows that lose their last aircraft with the profile.
    int FindRowsLosingProfile(std::vector<CString>& out, const CTDbfObj& profile,
                              BOOL firstOnly) override;

protected:
    // A substitution's row needs a profile of one of its aircraft (from the last listed).
    unsigned CheckAircraftAndProfile(const CTDbfOps& row) const override;
    std::vector<CString> AircraftStandingFor(const CString& id) const override;
    // A substitution changed: rows keep a profile through its new aircraft (IDS_NO_PROFILE
    // refused), follow a new identifier, and the forms rebuild its profiles when its aircraft
    // changed.
    unsigned RenameAircraftRecord(CAPXDoc* sender, const CTDbfObj& now, const CTDbfObj& before,
                                  BOOL notify) override;
};

namespace apx::operations {
extern template class TOpsRwyDocBase<COpsDoc, CTRwyOps>;
}  // namespace apx::operations

// Controls 677 runway ends and 678-680 tracks (a circuit's are the touch-and-go ones).
class COpsRwyDoc : public apx::operations::TOpsRwyDocBase<COpsDoc, apx::operations::CTRwyOps> {
    DECLARE_DYNAMIC(COpsRwyDoc)
public:
    using CTRwyOps = apx::operations::CTRwyOps;
};
