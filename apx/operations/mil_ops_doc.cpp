#include "apx/operations/mil_ops_doc.h"

#include "apx/aircraft/mil_acft_doc.h"
#include "apx/operations/ops_family_doc_impl.h"
#include "apx/profiles/profile_doc.h"
#include "apx/profiles/profile_record.h"
#include "apx/res/ids.h"
#include "platform/qt/combobox.h"

namespace apx::operations {

bool MilOpsDocFamily::IsAircraftDoc(const CAPXDoc* sender) {
    return dynamic_cast<const CMilAcftDoc*>(sender) != nullptr;
}
bool MilOpsDocFamily::IsProfileDoc(const CAPXDoc* sender) {
    return dynamic_cast<const CMilProfDoc*>(sender) != nullptr;
}
const CProfDoc* MilOpsDocFamily::Profiles() { return CMilProfDoc::GetMilProfDoc(1); }

bool MilOpsDocFamily::HasAircraft(const CString& rowAircraft) {
    const CMilAcftDoc* airplanes = CMilAcftDoc::GetMilAcftDoc(1);
    return airplanes != nullptr && airplanes->HasKey(AircraftId(rowAircraft));
}

int MilOpsDocFamily::FillAircraftCombo(const CStaticDoc& reporter, CComboBox* combo, const char*,
                                       unsigned) {
    combo->ResetContent();
    const CMilAcftDoc* airplanes = CMilAcftDoc::GetMilAcftDoc(1);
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
        ShowDocError(IDS_SERVER_FILE_MISSING, IDS_DOCUMENT_ERROR,
                     Family::kProfileTable);
    return 0;
}
