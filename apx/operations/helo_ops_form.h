#pragma once
// The record form bases of the helicopter operation tables. They work one helicopter (or
// group) at a time: CHOpsForm lists its rows and offers only the profiles it has for the
// chosen helicopter operation; COpsHelipadForm also works one helipad at a time, offers
// only the tracks of that helipad and operation, and treats the overflight helipad (always
// last in its list) as the one helipad of overflights.
#include <vector>

#include "apx/operations/ops_form_base.h"
#include "apx/res/ids.h"

class CHOpsDoc;

namespace apx::operations {

// The helicopter documents and rows: the helicopter combo 871, the helipad combo 884, the
// helicopter operation list, tracks of a row's own operation and combo texts that name a
// helicopter only at exactly 12 characters.
struct HeloOpsFormFamily : OpsFormFamilyDefaults {
    using Doc = CHOpsDoc;
    using Row = CTDbfOps;
    using RwyRow = CTRwyOps;
    static constexpr int kAircraftCombo = IDC_HELO_COMBO;
    static constexpr int kRunwayCombo = IDC_HELIPAD_COMBO;
    static const core::CodeList& Operations() { return HeloOperationList(); }
    static char TrackCode(char code) { return code; }
    static CString AircraftOfText(const CString& text) {
        return text.GetLength() == kAircraftWidth ? text : CString();
    }
    // A helipad's track list holds all its tracks: their operation is not compared.
    static constexpr bool kTracksOfOperation = false;
};
extern template class TOpsForm<HeloOpsFormFamily>;

}  // namespace apx::operations

class CHOpsForm : public apx::operations::TOpsForm<apx::operations::HeloOpsFormFamily> {
    DECLARE_DYNAMIC(CHOpsForm)
public:
    static constexpr int kHelicopterCombo = kAircraftCombo;

    explicit CHOpsForm(UINT idTemplate) : TOpsForm(idTemplate) {}

    // The current helicopter when the form's operation is `code`.
    virtual BOOL GetAircraftForOpType(CString& out, char code, BOOL* pIsSub) const;
    // The helicopter combo's selected text; never a substitution.
    virtual BOOL GetCurrentAircraft(CString& out, BOOL* pIsSub) const;
    // A helicopter combo text of exactly 12 characters; any other gives no identifier.
    static CString StripToIdentifier(const CString& text) { return Traits::AircraftOfText(text); }

protected:
    CHOpsDoc* OpsDoc() const { return FamilyDoc(); }
    // The helicopters the form's current key stands for: the selected one, or a group's.
    virtual std::vector<CString> CurrentHelicopters() const {
        return TOpsForm::CurrentAircraftIds();
    }
    bool CurrentAircraftId(CString& out) const override;
    std::vector<CString> CurrentAircraftIds() const override { return CurrentHelicopters(); }
};

namespace apx::operations {
extern template class TOpsRwyForm<HeloOpsFormFamily, CHOpsForm>;
}

class COpsHelipadForm
    : public apx::operations::TOpsRwyForm<apx::operations::HeloOpsFormFamily, CHOpsForm> {
    DECLARE_DYNAMIC(COpsHelipadForm)
public:
    static constexpr int kHelipadCombo = kRunwayCombo;

    explicit COpsHelipadForm(UINT idTemplate) : TOpsRwyForm(idTemplate) {}

    const CString& OverflightHelipad() const { return OverflightRunway(); }
};
