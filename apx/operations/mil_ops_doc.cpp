#include "apx/operations/mil_ops_doc.h"

#include "apx/aircraft/mil_acft_doc.h"
#include "apx/operations/ops_family_doc_impl.h"
#include "apx/profiles/profile_doc.h"
#include "apx/profiles/profile_record.h"
#include "apx/res/ids.h"
#include "platform/qt/combobox.h"

namespace apx::operations {

const CMilAcftDoc* MilOpsDocFamily::AircraftTable() { return CMilAcftDoc::GetMilAcftDoc(1); }
const CProfDoc* MilOpsDocFamily::Profiles() { return CMilProfDoc::GetMilProfDoc(1); }

int MilOpsDocFamily::FillAircraftCombo(const CStaticDoc& reporter, CComboBox* combo, const char*,
                                       unsigned) {
    // Emptied even when the table is not open; every airplane is listed.
    combo->ResetContent();
    return FillAircraftIds(reporter, combo, AircraftTable(), "milacft.dbf", nullptr);
}

template class TOpsFamilyDoc<MilOpsDocFamily>;
template class TOpsRwyDocBase<CMilOpsDoc, CTRwyMilOps>;

}  // namespace apx::operations

IMPLEMENT_DYNAMIC(CMilOpsDoc, CAPXDoc)
IMPLEMENT_DYNAMIC(CMilOpsRwyDoc, CMilOpsDoc)

int CMilOpsDoc::FindRowsLosingProfile(std::vector<CString>& out, const CTDbfObj&, BOOL) {
    out.clear();
    if (Family::Profiles() == nullptr)
        ShowDocError(IDS_SERVER_FILE_MISSING, IDS_DOCUMENT_ERROR, Family::kProfileTable);
    return 0;
}
