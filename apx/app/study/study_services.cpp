#include "apx/app/study/study_services.h"

#include <cstdio>

#include "apx/app/doc_lists.h"
#include "apx/app/doc_templates.h"
#include "apx/app/documents/static_doc.h"
#include "apx/app/study/study_doc.h"
#include "apx/app/study/study_settings.h"
#include "apx/app/study_app.h"
#include "apx/core/tables/dbf_stream.h"
#include "apx/core/text/safe_file.h"
#include "apx/res/ids.h"

namespace apx::app {

const StudyHeader* OpenStudyHeader() {
    const auto* app = dynamic_cast<const CStudyApp*>(AfxGetApp());
    const CStudyDoc* study = app != nullptr ? app->GetOpenStudy() : nullptr;
    return study != nullptr ? &study->GetHeader() : nullptr;
}

unsigned AircraftListTemplate(int list) {
    switch (list) {
    case kListCivil: return 10012;
    case kListSubstitutions: return 10013;
    case kListHelicopters: return 10051;
    case kListMilitary: return 10057;
    default: return 0;
    }
}

CStaticDoc* OpenSystemAircraftDoc(int list, int& opened) {
    opened = 0;
    DocumentLists* lists = DocumentLists::Current();
    const std::string file = TemplateStringPart(AircraftListTemplate(list), 3);
    if (lists == nullptr || file.empty()) return nullptr;
    const std::string path = lists->Folders().sysData + file;
    if (CDocument* open = lists->FindOpenDocByPath(path)) return dynamic_cast<CStaticDoc*>(open);
    opened = 1;
    return dynamic_cast<CStaticDoc*>(lists->OpenStandardDataDocument(path));
}

bool TableHoldsFirstField(const std::string& path, const std::string& key) {
    std::FILE* file = std::fopen(core::ExistingFile(path).c_str(), "rb");
    if (file == nullptr) return false;
    core::FileByteStream bytes(file);
    core::DbfStream stream(&bytes, path.c_str());
    bool found = false;
    if (stream.ReadHeader() > 0) {
        for (int i = 0; i < stream.GetRecordCount() && !found; ++i) {
            if (stream.ReadRecord(-1) != core::kDbfRecordOk) break;
            CString first;
            stream.GetFieldString(1, first);
            first.TrimRight();
            found = first.str() == key;
        }
    }
    std::fclose(file);
    return found;
}

}  // namespace apx::app
