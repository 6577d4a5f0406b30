/*
 * Converts between a military aircraft identifier and its pick-list text; the identifier's text
 * comes from a user-data military aircraft record given that identifier.
 */
#include "apx/operations/mil_ops_rows.h"

#include "apx/aircraft/mil_acft_record.h"
#include "apx/res/ids.h"

namespace apx::operations {
CString MilAircraftFromComboText(const CString& text, unsigned controlId) {
    if (text.GetLength() == kAircraftWidth) return text;
    // Only the aircraft list control may carry text past the identifier, so its longer texts are
    // cut to the identifier width.
    if (controlId == IDC_OPS_ACFT_COMBO && text.GetLength() > kAircraftWidth) return text.Left(kAircraftWidth);
    return CString();
}

void MilOpsRows::AircraftComboText(CString& out, const CString& id, unsigned controlId) {
    aircraft::CTMilAcft acft(core::kRecordUserData, false);
    acft.SetId(id);
    acft.GetComboText(out, controlId);
}

}  // namespace apx::operations
