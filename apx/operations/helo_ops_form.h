#pragma once
// The record form bases of the helicopter operation tables. They work one helicopter (or
// group) at a time: CHOpsForm lists its rows and offers only the profiles it has for the
// chosen helicopter operation; COpsHelipadForm also works one helipad at a time, offers
// only the tracks of that helipad and operation, and treats the overflight helipad (always
// last in its list) as the one helipad of overflights.
#include <vector>

#include "apx/operations/helo_ops_doc.h"
#include "apx/operations/ops_form_base.h"

namespace apx::operations {

// The helicopter documents and rows (the helicopter combo 871, the helipad combo 884, tracks
// of a row's own operation), the helicopter operation list and combo texts that name a
// helicopter only at exactly 12 characters.
struct HeloOpsFormFamily : OpsFormFamilyDefaults {
    using Doc = CHOpsDoc;
    using RwyRow = CTRwyOps;
    static const core::CodeList& Operations() { return HeloOperationList(); }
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
