#include "apx/cases/record_files.h"

#include <memory>

#include "apx/app/doc_lists.h"
#include "apx/app/doc_templates.h"
#include "apx/cases/case_fields.h"
#include "apx/cases/case_records.h"
#include "apx/cases/scenario_records.h"
#include "apx/core/text/general_helpers.h"
#include "platform/base/message_sink.h"
#include "platform/base/string_source.h"
#include "platform/qt/winapp.h"

namespace apx::cases {

namespace {

bool AddString(std::vector<std::string>& out, unsigned id) {
    std::string name = platform::loadString(id);
    if (name.empty()) return false;
    out.push_back(std::move(name));
    return true;
}

// The documents open on the file of `path` made by template `id`.
std::vector<CDocument*> DocumentsOn(unsigned id, const std::string& path) {
    std::vector<CDocument*> out;
    CWinApp* app = AfxGetApp();
    if (app == nullptr) return out;
    POSITION pos = app->GetFirstDocTemplatePosition();
    while (pos != nullptr) {
        CDocTemplate* tpl = app->GetNextDocTemplate(pos);
        if (tpl->GetResourceId() != id) continue;
        POSITION doc = tpl->GetFirstDocPosition();
        while (doc != nullptr) {
            CDocument* d = tpl->GetNextDoc(doc);
            if (app::SamePath(d->GetPathName().str(), path)) out.push_back(d);
        }
    }
    return out;
}

}  // namespace

bool AddTemplateFile(std::vector<std::string>& out, unsigned id) {
    std::string name = app::TemplateStringPart(id, 3);
    if (name.empty()) return false;
    out.push_back(std::move(name));
    return true;
}

bool AddRunFiles(std::vector<std::string>& others) {
    bool ok = AddString(others, 10285) && AddString(others, 10273) && AddString(others, 10637);
    std::vector<std::string> calc;
    ok = ok && AddTemplateFile(calc, 10036);
    if (ok) others.push_back(calc[0].substr(0, calc[0].rfind('.') + 1) + "txt");
    for (unsigned id : {10282u, 10280u}) {
        ok = ok && AddString(others, id);
        if (!ok) break;
        const std::string base = others.back();
        for (const char* extension : {".mn", ".mx", ".ta"}) others.push_back(base + extension);
    }
    return ok && AddString(others, 10279) && AddTemplateFile(others, kCaseReportTemplate);
}

unsigned DeleteRecordWithFiles(core::CTDbfObj* record, const std::vector<std::string>& /*tables*/,
                               const std::vector<std::string>& /*others*/) {
    app::DocumentLists* lists = app::DocumentLists::Current();
    const char* docClass = dynamic_cast<CTCase*>(record) != nullptr       ? "CCaseDoc"
                           : dynamic_cast<CTScenario*>(record) != nullptr ? "CScenarioDoc"
                                                                          : nullptr;
    auto* doc = lists != nullptr && docClass != nullptr
                    ? dynamic_cast<CAPXDoc*>(lists->FindOpenDocument(std::string(docClass), app::kListStudy))
                    : nullptr;
    if (doc == nullptr) {
        core::ShowErrorMessage(kMsgUnrecoverable, kMsgDocumentError, nullptr, nullptr);
        return kMsgDocumentError;
    }
    // The framework's deletion asks the dependent documents before it removes the record.
    CAPXDoc::Records one{record};
    return doc->CAPXDoc::DeleteRecords(nullptr, one, TRUE, TRUE);
}

bool CloseReportsIn(const std::string& folder) {
    std::vector<std::string> report;
    if (!AddTemplateFile(report, kCaseReportTemplate)) return true;
    const std::string path = folder + "/" + report[0];
    for (CDocument* doc : DocumentsOn(kCaseReportTemplate, path)) doc->OnCloseDocument();
    return DocumentsOn(kCaseReportTemplate, path).empty();
}

unsigned UpdateStoredRecord(CAPXDoc& doc, core::CTDbfObj* edited, BOOL notify) {
    CString key;
    edited->GetIndexKey(key);
    core::CDbfObj* stored = doc.FindRecord(key);
    if (stored == nullptr) return kMsgUnrecoverable;
    if (const int id = edited->Validate(false, nullptr)) return static_cast<unsigned>(id);
    std::unique_ptr<core::CTDbfObj> old(doc.NewRecord(1, FALSE));
    stored->CopyToText(old.get(), stored->IsMetric());
    if (edited->IsEqual(old.get())) return 0;
    const std::uint8_t flags = stored->GetFlags();
    stored->SetFromText(edited);
    stored->SetFlags(static_cast<std::uint8_t>(flags | core::kRecordModified));
    doc.SetModifiedTime(TRUE);
    if (notify) {
        app::ChangeHint hint{app::ChangeHint::kReplaced, app::ChangeHint::kOnly, old.get(), edited,
                             app::kRecordListId};
        doc.UpdateViews(nullptr, &hint, FALSE);
    }
    return 0;
}

unsigned DeleteFolderRecords(CAPXDoc& doc, CAPXDoc::Records& records, const RecordRemover& remove) {
    unsigned result = 0;
    bool reportsClosed = true;
    const std::size_t n = records.size();
    for (std::size_t i = 0; i < n; ++i) {
        core::CTDbfObj* record = records[i];
        if (record == nullptr) continue;
        CString key;
        record->GetKey(key);
        key.TrimRight(' ');
        const auto folder = StudyChildFolder(key);
        if (reportsClosed && folder && !CloseReportsIn(folder->string())) {
            doc.ShowDocError(kMsgDocumentInUse, kMsgDocumentError, nullptr);
            result = kMsgDocumentInUse;
            reportsClosed = false;
        }
        if (!reportsClosed) continue;
        if (remove(record) == 0) continue;
        result = kMsgNotAllProcessed;
        if (i + 1 < n &&
            core::ShowMessageBox(CString(platform::loadString(kMsgFailedToDelete)),
                                 platform::loadString(kMsgDocumentError).c_str(), key.GetString(),
                                 MB_YESNO | MB_ICONQUESTION) == IDNO)
            break;
    }
    return result;
}

}  // namespace apx::cases
