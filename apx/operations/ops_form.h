#pragma once
// The record form bases of the civil operation tables. They work one aircraft (or
// substitution) at a time: COpsForm lists the rows of the chosen aircraft and offers only
// the profiles that aircraft has for the chosen operation; COpsRwyForm also works one
// runway end at a time, offers only the tracks of that runway and operation, and treats the
// overflight runway (always last in its list) as the one runway of overflights.
#include <vector>

#include "apx/operations/ops_doc.h"
#include "apx/operations/ops_form_base.h"

class CComboBox;
namespace apx::operations {

// The civil documents and rows of the operation forms.
struct CivilOpsFormFamily : OpsFormFamilyDefaults {
    using Doc = COpsDoc;
    using RwyRow = CTRwyOps;
};
extern template class TOpsForm<CivilOpsFormFamily>;
}  // namespace apx::operations

class COpsForm : public apx::operations::TOpsForm<apx::operations::CivilOpsFormFamily> {
    DECLARE_DYNAMIC(COpsForm)
public:
    explicit COpsForm(UINT idTemplate) : TOpsForm(idTemplate) {}

    // The aircraft combo's selected text; pIsSub when it names a substitution.
    BOOL GetCurrentAircraft(CString& out, BOOL* pIsSub) const override;
    virtual void FillSubstitutionProfileList(int control);

    BOOL OnLookupHint(CDocument* sender, ChangeHint* hint) override;
    // A substitution renamed (its entry replaced) or given other aircraft (its profiles).
    BOOL OnSubstitutionHint(CDocument* sender, ChangeHint* hint);
    void GetRecordText(CString& out, const CTDbfObj* record, int controlId) override;

protected:
    COpsDoc* OpsDoc() const;
    std::vector<CString> CurrentAircraftIds() const override;
};

namespace apx::operations {
extern template class TOpsRwyForm<CivilOpsFormFamily, COpsForm>;
}

class COpsRwyForm
    : public apx::operations::TOpsRwyForm<apx::operations::CivilOpsFormFamily, COpsForm> {
    DECLARE_DYNAMIC(COpsRwyForm)
public:
    explicit COpsRwyForm(UINT idTemplate) : TOpsRwyForm(idTemplate) {}
};
