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
    combo->ResetContent();
    const CMilAcftDoc* airplanes = AircraftTable();
    if (airplanes == nullptr) {
        reporter.ShowDocError(IDS_FILE_DOES_NOT_EXIST, IDS_DOCUMENT_ERROR, "milacft.dbf");
        return 0;
    }
    std::vector<CString> ids;
    airplanes->CAPXDoc::GetKeyList(ids, 1);
    for (const CString& id : ids) combo->AddString(id);
    return combo->GetCount();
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
