#include "apx/operations/helo_ops_doc.h"

#include "apx/aircraft/helo_doc.h"
#include "apx/operations/ops_family_doc_impl.h"
#include "apx/profiles/helo_profile_doc.h"
#include "apx/profiles/helo_profile_record.h"
#include "apx/res/ids.h"
#include "platform/qt/combobox.h"

namespace apx::operations {

const CHeloDoc* HeloOpsDocFamily::AircraftTable() { return CHeloDoc::GetHeloDoc(1); }
const CProfDoc* HeloOpsDocFamily::Profiles() { return CHProfDoc::GetHProfDoc(1); }

int HeloOpsDocFamily::FillAircraftCombo(const CStaticDoc& reporter, CComboBox* combo,
                                        const char* prefix, unsigned) {
    const CHeloDoc* helicopters = AircraftTable();
    if (helicopters == nullptr) {
        reporter.ShowDocError(IDS_FILE_DOES_NOT_EXIST, IDS_DOCUMENT_ERROR, "helicopter.dbf");
        return 0;
    }
    combo->ResetContent();
    std::vector<CString> ids;
    helicopters->CAPXDoc::GetKeyList(ids, 1);
    for (const CString& id : ids)
        if (prefix == nullptr || id.Find(prefix) == 0) combo->AddString(id);
    return combo->GetCount();
}

template class TOpsFamilyDoc<HeloOpsDocFamily>;
template class TOpsRwyDocBase<CHOpsDoc, CTRwyOps>;

}  // namespace apx::operations

IMPLEMENT_DYNAMIC(CHOpsDoc, CAPXDoc)
IMPLEMENT_DYNAMIC(COpsHelipadDoc, CHOpsDoc)

int CHOpsDoc::FindRowsLosingProfile(std::vector<CString>& out, const CTDbfObj&, BOOL) {
    out.clear();
    return 0;
}
