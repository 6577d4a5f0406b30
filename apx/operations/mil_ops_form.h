#pragma once
// The record form bases of the military operation tables. They work one military airplane
// (or group) at a time: CMilOpsForm lists its rows and offers only the military profiles
// it has for the chosen operation; CMilOpsRwyForm also works one runway end at a time,
// offers only the tracks of that runway and operation, and treats the overflight runway
// (always last in its list) as the one runway of overflights.
#include <vector>

#include "apx/operations/mil_ops_doc.h"
#include "apx/operations/ops_form_base.h"

class CComboBox;
namespace apx::operations {

// The military documents and rows of the operation forms.
struct MilOpsFormFamily : OpsFormFamilyDefaults {
    using Doc = CMilOpsDoc;
    using RwyRow = CTRwyMilOps;
    // The list holds bare identifiers.
    static CString AircraftOfText(const CString& text) {
        return MilAircraftFromComboText(text, IDC_OPS_ACFT_COMBO);
    }
    // The open track document's tracks of the runway for the operation.
    static void FillTracks(const CMilOpsDoc* doc, CComboBox* combo, const CString& runway,
                           char code, unsigned controlId);
};
extern template class TOpsForm<MilOpsFormFamily>;
}  // namespace apx::operations

class CMilOpsForm : public apx::operations::TOpsForm<apx::operations::MilOpsFormFamily> {
    DECLARE_DYNAMIC(CMilOpsForm)
public:
    explicit CMilOpsForm(UINT idTemplate) : TOpsForm(idTemplate) {}
};

namespace apx::operations {
extern template class TOpsRwyForm<MilOpsFormFamily, CMilOpsForm>;
}

class CMilOpsRwyForm
    : public apx::operations::TOpsRwyForm<apx::operations::MilOpsFormFamily, CMilOpsForm> {
    DECLARE_DYNAMIC(CMilOpsRwyForm)
public:
    explicit CMilOpsRwyForm(UINT idTemplate) : TOpsRwyForm(idTemplate) {}

    // Profile lists take only the military profiles of the current airplanes.
    BOOL IsLookupControl(int id, const CTDbfObj* record) override;
};
