// The study's aircraft lists kept in step with the list boxes of the aircraft setup dialogs.
#include <algorithm>

#include "apx/app/doc_lists.h"
#include "apx/app/doc_templates.h"
#include "apx/app/documents/static_doc.h"
#include "apx/app/study/study_doc.h"
#include "apx/app/study/study_services.h"
#include "platform/qt/listbox.h"

namespace {

bool IsListNumber(int list) { return list >= apx::app::kListCivil && list <= apx::app::kListMilitary; }

}  // namespace

int CStudyDoc::IsAircraftInStudy(const char* identifier, int list) const {
    if (!IsListNumber(list) || identifier == nullptr) return 0;
    const std::vector<std::string>& ids = GetAircraftList(list);
    return std::find(ids.begin(), ids.end(), identifier) != ids.end() ? list : 0;
}

void CStudyDoc::RemoveAircraft(const char* identifier, int list) {
    if (!IsListNumber(list) || identifier == nullptr) return;
    std::vector<std::string>& ids = m_lists[static_cast<size_t>(list - 1)];
    ids.erase(std::remove(ids.begin(), ids.end(), identifier), ids.end());
    SetModifiedFlag(TRUE);
}

int CStudyDoc::FillStudyAircraftList(CListBox* box, int list) const {
    box->ResetContent();
    if (!IsListNumber(list)) return 0;
    for (const std::string& id : GetAircraftList(list)) box->AddString(id.c_str());
    return static_cast<int>(GetAircraftList(list).size());
}

int CStudyDoc::FillAvailableAircraftList(CListBox* box, int list) const {
    box->ResetContent();
    const CStaticDoc* system = apx::app::FindSystemAircraftDoc(list);
    if (system == nullptr) return -1;
    std::vector<CString> keys;
    system->GetKeyList(keys, 1);
    int added = 0;
    for (const CString& key : keys) {
        if (IsAircraftInStudy(key, list) != 0) continue;
        box->AddString(key);
        ++added;
    }
    return added;
}

CStaticDoc* CStudyDoc::FindStudyAircraftDoc(int list) const {
    apx::app::DocumentLists* lists = apx::app::DocumentLists::Current();
    const std::string file = apx::app::TemplateStringPart(apx::app::AircraftListTemplate(list), 3);
    if (lists == nullptr || file.empty()) return nullptr;
    return dynamic_cast<CStaticDoc*>(lists->FindOpenDocByPath(GetStudyFolder() + file));
}
