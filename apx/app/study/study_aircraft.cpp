// The study's aircraft lists kept in step with the list boxes of the aircraft setup dialogs.
#include <algorithm>
#include <memory>

#include "apx/app/dialogs/aircraft_setup_dlg.h"
#include "apx/app/doc_lists.h"
#include "apx/app/doc_templates.h"
#include "apx/app/documents/apx_doc.h"
#include "apx/app/documents/stand_in_doc.h"
#include "apx/app/study/study_doc.h"
#include "apx/app/study/study_services.h"
#include "apx/app/study_app.h"
#include "apx/core/text/general_helpers.h"
#include "apx/res/ids.h"
#include "platform/qt/listbox.h"
#include "platform/qt/winapp.h"

namespace {

// Every list is stored at index list - 1 of m_lists, so this range check guards each index
// computed that way.
bool IsListNumber(int list) {
    return list >= apx::app::kListCivil && list <= apx::app::kListMilitary;
}

}  // namespace

// Returns the list number itself rather than true, so a caller learns which list holds the
// identifier. 0 covers an absent identifier, a list number out of range and a null identifier. The
// match is exact, trailing spaces included.
int CStudyDoc::IsAircraftInStudy(const char* identifier, int list) const {
    if (!IsListNumber(list) || identifier == nullptr) return 0;
    const std::vector<std::string>& ids = GetAircraftList(list);
    return std::find(ids.begin(), ids.end(), identifier) != ids.end() ? list : 0;
}

// Erases every copy of the identifier. The document is marked modified even when nothing matched.
void CStudyDoc::RemoveAircraft(const char* identifier, int list) {
    if (!IsListNumber(list) || identifier == nullptr) return;
    std::vector<std::string>& ids = m_lists[static_cast<size_t>(list - 1)];
    ids.erase(std::remove(ids.begin(), ids.end(), identifier), ids.end());
    SetModifiedFlag(TRUE);
}

// The box is cleared before the range check, so an invalid list leaves it empty and returns 0.
int CStudyDoc::FillStudyAircraftList(CListBox* box, int list) const {
    box->ResetContent();
    if (!IsListNumber(list)) return 0;
    for (const std::string& id : GetAircraftList(list)) box->AddString(id.c_str());
    return static_cast<int>(GetAircraftList(list).size());
}

// Offers only system keys that the study list does not hold yet, so the two boxes of a dialog
// never show the same key. Returns -1, not 0, when the system document cannot be found, which
// tells that case apart from a system table already wholly in the study.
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

// Joins the study folder with the third part of the list's template string and looks for that path
// among the open documents. Returns null when there are no document lists, when the template gives
// no file name, or when the open document is not a CStaticDoc.
CStaticDoc* CStudyDoc::FindStudyAircraftDoc(int list) const {
    apx::app::DocumentLists* lists = apx::app::DocumentLists::Current();
    const std::string file = apx::app::TemplateStringPart(apx::app::AircraftListTemplate(list), 3);
    if (lists == nullptr || file.empty()) return nullptr;
    return dynamic_cast<CStaticDoc*>(lists->FindOpenDocByPath(GetStudyFolder() + file));
}

// ---- Records copied into the study and removed from it

namespace {

using Records = CAPXDoc::Records;
using apx::core::CDbfObj;
using apx::core::CTDbfObj;

// Keys are fixed-width: the entry is cut to kAircraftIdWidth characters and padded with spaces. If
// the width were 6, "B7" would become "B7" plus four spaces, and "LONGNAME" would become "LONGNA".
CString Identifier(const CString& entry) {
    CString id = entry.Left(apx::app::kAircraftIdWidth);
    while (id.GetLength() < apx::app::kAircraftIdWidth) id += " ";
    return id;
}

// A new record of the list's type standing for `doc`'s stored record of the identifier: its
// key, and its values for the keys the document derives from them, linked to it.
CTDbfObj* KeyRecord(CAPXDoc& doc, const CString& id, int list) {
    // The new record belongs to the caller. When either record is missing it is deleted here, and
    // deleting a null record does nothing.
    CTDbfObj* record = apx::app::NewAircraftTextRecord(list);
    const CDbfObj* stored = doc.FindRecord(id);
    if (record == nullptr || stored == nullptr) {
        delete record;
        return nullptr;
    }
    record->SetFromRecord(stored);
    apx::app::SetSourceLink(record, stored);
    return record;
}

// The vector is cleared too, so it holds no pointers to freed records afterwards.
void DeleteAll(Records& records) {
    for (CTDbfObj* record : records) delete record;
    records.clear();
}

}  // namespace

// Builds a key record for each identifier found in the study's table and deletes them all in one
// call; identifiers without a stored record are skipped. Afterwards an identifier leaves the study
// list only when its key is really gone from the table, so a refused deletion keeps the list and
// the table in step. The built records are freed at the end in every case.
int CStudyDoc::RemoveAircraftRecords(const std::vector<CString>& ids, int list) {
    auto* doc = dynamic_cast<CAPXDoc*>(FindStudyAircraftDoc(list));
    if (doc == nullptr) return 0;
    Records records;
    std::vector<CString> held;
    for (const CString& entry : ids) {
        const CString id = Identifier(entry);
        CTDbfObj* record = KeyRecord(*doc, id, list);
        if (record == nullptr) continue;
        records.push_back(record);
        held.push_back(id);
    }
    int removed = 0;
    if (!records.empty()) {
        doc->DeleteRecords(nullptr, records, TRUE, TRUE);
        for (const CString& id : held) {
            if (doc->HasKey(id)) continue;
            RemoveAircraft(id, list);
            ++removed;
        }
    }
    DeleteAll(records);
    return removed;
}

namespace {

// Walks up the runtime class chain, so a class derived from the named one matches too.
bool IsOfClass(const CRuntimeClass* cls, const char* name) {
    for (; cls != nullptr; cls = cls->m_pBaseClass)
        if (std::string(cls->m_lpszClassName) == name) return true;
    return false;
}

// The open documents related to `doc` by `kind`, of the class `only` when given.
std::vector<CAPXDoc*> OpenRelated(const CStaticDoc& doc, int kind, const char* only = nullptr) {
    // The result is empty when no document lists exist. Only related documents that are CAPXDoc
    // objects are kept; when `only` is given, the entry's class must also match it.
    std::vector<CAPXDoc*> out;
    apx::app::DocumentLists* lists = apx::app::DocumentLists::Current();
    if (lists == nullptr) return out;
    std::vector<apx::app::DocListEntry*> entries;
    lists->GetRelatedDocEntries(&doc, kind, entries);
    for (apx::app::DocListEntry* entry : entries)
        if (auto* related = dynamic_cast<CAPXDoc*>(entry->document))
            if (only == nullptr || entry->docClass == only) out.push_back(related);
    return out;
}

// A hint that reloads only the record list control of each view.
apx::app::ChangeHint ReloadHint() {
    return {apx::app::ChangeHint::kReload, apx::app::ChangeHint::kOnly, nullptr, nullptr,
            IDC_RECORD_LIST};
}

// The standard rows of the new aircraft arrive in a table that depends on them.
void RestoreAndReload(CAPXDoc& doc) {
    // The standard records are restored before the views are told to reload, so the views show the
    // restored rows.
    doc.RestoreStandardRecords();
    apx::app::ChangeHint hint = ReloadHint();
    doc.UpdateViews(nullptr, &hint, FALSE);
}

// What depends on aircraft just copied into the study: the tables of their standard records
// are saved, completed and reloaded; for airplanes also the procedure steps and profile
// points, and the operations forms learn of the new profiles.
void RefreshAfterCopy(CAPXDoc& aircraft, int list) {
    using apx::app::kRelationChildren;
    using apx::app::kRelationClients;
    // A modified child is saved before its standard records are restored, so its pending edits are
    // written first.
    for (CAPXDoc* child : OpenRelated(aircraft, kRelationChildren)) {
        if (child->IsModified()) child->OnSaveDocument(nullptr);
        RestoreAndReload(*child);
    }
    // Only civil airplanes have procedure step and profile point tables to refresh.
    if (list == apx::app::kListCivil) {
        for (const char* cls : {"CProcStepDoc", "CProfilePtDoc"})
            for (CAPXDoc* doc : OpenRelated(aircraft, kRelationClients, cls))
                RestoreAndReload(*doc);
        // With no open profile document there is nothing to hand the operations forms, so the
        // refresh ends here.
        std::vector<CAPXDoc*> profiles = OpenRelated(aircraft, kRelationChildren, "CProfDoc");
        if (profiles.empty()) return;
        // Of the clients of the airplane table, only operations documents are visited. Each of
        // their views that is both a TableDocView and a COpsForm gets the first profile document
        // through its lookup hint handler.
        for (CAPXDoc* ops : OpenRelated(aircraft, kRelationClients)) {
            if (!IsOfClass(ops->GetRuntimeClass(), "COpsDoc")) continue;
            POSITION pos = ops->GetFirstViewPosition();
            while (pos != nullptr) {
                CView* view = ops->GetNextView(pos);
                auto* form = dynamic_cast<apx::app::TableDocView*>(view);
                apx::app::ChangeHint hint = ReloadHint();
                if (form != nullptr && IsOfClass(view->GetRuntimeClass(), "COpsForm"))
                    form->OnLookupHint(profiles.front(), &hint);
            }
        }
    } else if (list == apx::app::kListMilitary) {
        // Military aircraft only refresh their profile point tables; helicopters and substitutions
        // need no follow-up.
        for (CAPXDoc* doc : OpenRelated(aircraft, kRelationClients, "CMilProfilePtDoc"))
            RestoreAndReload(*doc);
    }
}

}  // namespace

// Copies each identifier's system record into the study table as user data, skipping identifiers
// the study already holds or the system table lacks. All records are inserted in one call. Only
// identifiers whose key then appears in the study table join the study list and the count, and the
// dependent tables are refreshed only when at least one arrived. The built records are freed at
// the end.
int CStudyDoc::CopySystemRecords(const std::vector<CString>& ids, int list) {
    CStaticDoc* system = apx::app::FindSystemAircraftDoc(list);
    auto* study = dynamic_cast<CAPXDoc*>(FindStudyAircraftDoc(list));
    if (system == nullptr || study == nullptr) return 0;
    Records records;
    std::vector<CString> copied;
    for (const CString& entry : ids) {
        const CString id = Identifier(entry);
        const CDbfObj* stored = system->FindRecord(id);
        if (study->HasKey(id) || stored == nullptr) continue;
        CTDbfObj* record = study->NewRecord(apx::core::kRecordUserData, FALSE);
        record->SetFromRecord(stored);
        record->SetFlags(apx::core::kRecordUserData);
        records.push_back(record);
        copied.push_back(id);
    }
    int inserted = 0;
    if (!records.empty()) {
        study->InsertRecords(nullptr, records, TRUE, nullptr);
        for (const CString& id : copied) {
            if (!study->HasKey(id)) continue;
            AddAircraft(id, list);
            ++inserted;
        }
        if (inserted > 0) RefreshAfterCopy(*study, list);
    }
    DeleteAll(records);
    return inserted;
}

// The civil, helicopter and military wrappers differ only in the list number they pass.
int CStudyDoc::CopySystemAircraftToStudy(const std::vector<CString>& ids) {
    return CopySystemRecords(ids, apx::app::kListCivil);
}
int CStudyDoc::AddHelicoptersToStudy(const std::vector<CString>& ids) {
    return CopySystemRecords(ids, apx::app::kListHelicopters);
}
int CStudyDoc::AddMilitaryAircraftToStudy(const std::vector<CString>& ids) {
    return CopySystemRecords(ids, apx::app::kListMilitary);
}

// A substitution is usable only when its member civil airplanes are in the study, so the members
// are copied first. Members are gathered once each, and only for candidates that are new to the
// study and present in the system table. Members already in the study's civil table are left out.
int CStudyDoc::AddSubstitutionsToStudy(const std::vector<CString>& ids) {
    using apx::app::kListCivil;
    using apx::app::kListSubstitutions;
    const CStaticDoc* system = apx::app::FindSystemAircraftDoc(kListSubstitutions);
    const CStaticDoc* study = FindStudyAircraftDoc(kListSubstitutions);
    const CStaticDoc* civil = FindStudyAircraftDoc(kListCivil);
    if (system == nullptr || study == nullptr || civil == nullptr ||
        apx::app::FindSystemAircraftDoc(kListCivil) == nullptr)
        return 0;
    std::vector<CString> candidates;
    std::vector<CString> members;
    for (const CString& entry : ids) {
        const CString id = Identifier(entry);
        if (study->HasKey(id) || !system->HasKey(id)) continue;
        candidates.push_back(id);
        for (const std::string& member : apx::app::SubstitutionMembers(system, id)) {
            const CString key = Identifier(member.c_str());
            if (!civil->HasKey(key) &&
                std::find(members.begin(), members.end(), key) == members.end())
                members.push_back(key);
        }
    }
    // When no member is needed, both sides are 0, so allArrived is true and every candidate is
    // accepted.
    const bool allArrived = CopySystemAircraftToStudy(members) == static_cast<int>(members.size());
    std::vector<CString> accepted;
    // A candidate is accepted when every member arrived, or when its own members are all in the
    // civil table now. For example, with members A and B where only A copies, a candidate needing
    // A alone is accepted and one needing B is dropped.
    for (const CString& id : candidates) {
        bool complete = true;
        for (const std::string& member : apx::app::SubstitutionMembers(system, id))
            complete = complete && civil->HasKey(Identifier(member.c_str()));
        if (allArrived || complete) accepted.push_back(id);
    }
    return CopySystemRecords(accepted, kListSubstitutions);
}

// ---- The Setup commands of the lists

namespace {

// The command that shows the data table of each list's type.
UINT DataTableCommand(int list) {
    // One command per list, indexed by list - 1, so only the four list numbers may be passed.
    constexpr UINT commands[] = {32940, 32941, 33058, 33067};
    return commands[list - 1];
}

// The military dialog also serves any list number not named above.
std::unique_ptr<CAircraftSetupDlg> MakeSetupDialog(CStudyDoc* study, int list) {
    switch (list) {
        case apx::app::kListCivil:
            return std::make_unique<CAcftSetupDlg>(study);
        case apx::app::kListSubstitutions:
            return std::make_unique<CAcftSubSetupDlg>(study);
        case apx::app::kListHelicopters:
            return std::make_unique<CHeloSetupDlg>(study);
        default:
            return std::make_unique<CMilSetupDlg>(study);
    }
}

// The system documents a command needs, closed again when it opened them.
class SystemDocs {
public:
    // Closes, when the object goes out of scope, only the documents it opened itself, so every
    // return from SetupAircraftList closes them.
    ~SystemDocs() {
        for (CStaticDoc* doc : m_opened)
            if (auto* app = dynamic_cast<CStudyApp*>(AfxGetApp())) app->CloseDocWithDependants(doc);
    }
    // A result of 1 in `opened` marks a document opened by this call; a document that was already
    // open is neither recorded nor closed.
    bool Need(int list) {
        int opened = 0;
        CStaticDoc* doc = apx::app::OpenSystemAircraftDoc(list, opened);
        if (opened == 1 && doc != nullptr) m_opened.push_back(doc);
        return doc != nullptr;
    }

private:
    std::vector<CStaticDoc*> m_opened;
};

}  // namespace

void CStudyDoc::SetupCivilAircraft() { SetupAircraftList(apx::app::kListCivil); }
void CStudyDoc::SetupSubstitutions() { SetupAircraftList(apx::app::kListSubstitutions); }
void CStudyDoc::SetupHelicopters() { SetupAircraftList(apx::app::kListHelicopters); }
void CStudyDoc::SetupMilitaryAircraft() { SetupAircraftList(apx::app::kListMilitary); }

// Opens the study's table of the list, makes sure the needed system tables are open, and shows the
// setup dialog. On OK, removals are applied before additions, and the list's data table command is
// then posted.
void CStudyDoc::SetupAircraftList(int list) {
    auto* app = dynamic_cast<CStudyApp*>(AfxGetApp());
    if (app == nullptr) return;
    const unsigned tpl = apx::app::AircraftListTemplate(list);
    const bool substitutions = list == apx::app::kListSubstitutions;
    apx::app::DocumentLists& lists = app->GetDocumentLists();
    // The count of opens the user stopped is taken before the attempt; if it is unchanged after a
    // failure, the table could not be opened rather than being declined.
    const unsigned long stops = lists.OpenStopsByUser();
    if (app->OpenDocumentById(apx::app::kListStudy, tpl) == nullptr) {
        // A table the user chose not to open is no file that could not be opened.
        if (substitutions && lists.OpenStopsByUser() == stops) {
            const std::string path = GetStudyFolder() + apx::app::TemplateStringPart(tpl, 3);
            apx::core::ShowErrorMessage(IDS_COULD_NOT_OPEN_FILE, IDS_DOCUMENT_ERROR, path.c_str(),
                                        nullptr);
        }
        return;
    }
    SystemDocs system;
    // Substitutions also need the civil system table, because their member airplanes are copied
    // from it.
    if (!system.Need(list) || (substitutions && !system.Need(apx::app::kListCivil))) {
        const std::string name =
            substitutions ? apx::app::TemplateStringPart(tpl, 3) : std::string(GetTitle());
        apx::core::ShowErrorMessage(IDS_SYSTEM_FILE_READ_ERROR, IDS_DOCUMENT_ERROR, nullptr,
                                    name.c_str());
        return;
    }
    std::unique_ptr<CAircraftSetupDlg> dlg = MakeSetupDialog(this, list);
    // Cancel changes nothing; the system documents are still closed on return.
    if (dlg->DoModal() != IDOK) return;
    CWaitCursor wait;
    std::vector<CString> removed;
    std::vector<CString> selected;
    for (int i = 0; i < dlg->GetRemovedCount(); ++i) removed.push_back(dlg->GetRemovedAt(i));
    for (int i = 0; i < dlg->GetSelectedCount(); ++i) selected.push_back(dlg->GetSelectedAt(i));
    if (!removed.empty()) RemoveAircraftRecords(removed, list);
    if (!selected.empty()) {
        if (substitutions)
            AddSubstitutionsToStudy(selected);
        else
            CopySystemRecords(selected, list);
    }
    // Posted rather than sent, so the command runs after this method has returned and the system
    // documents opened here are closed.
    if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_COMMAND, DataTableCommand(list));
}

// ---- Identifiers without a record

namespace {

// Maps the document's runtime class name to its list number by exact name, so a derived class
// gives 0, as does a null document.
int ListOfDocument(const CStaticDoc* doc) {
    static constexpr const char* classes[] = {"CAcftDoc", "CAcftSubDoc", "CHeloDoc", "CMilAcftDoc"};
    const std::string name = doc != nullptr ? doc->GetRuntimeClass()->m_lpszClassName : "";
    for (int list = apx::app::kListCivil; list <= apx::app::kListMilitary; ++list)
        if (name == classes[list - 1]) return list;
    return 0;
}

// The civil slot of the message table is 0 because civil identifiers never reach here;
// RemoveMissingAircraft moves them instead. The text is the list's message, "- ", the identifier
// and the continue prompt; only Yes returns true.
bool ConfirmRemoval(int list, const std::string& id) {
    constexpr unsigned messages[] = {0, IDS_NO_CIVIL_AIRPLANE_SUBSTITUTION, IDS_NO_HELICOPTER,
                                     IDS_NO_MIL_AIRPLANE};
    CString text = apx::core::CStringEx(messages[list - 1]).GetData();
    text += "- ";
    text += id.c_str();
    text += apx::core::CStringEx(IDS_CONTINUE_INPUT).GetData();
    const apx::core::CStringEx caption(IDS_DATA_ERROR);
    return apx::core::ShowMessageBox(text, caption.GetData(), nullptr,
                                     MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
}

}  // namespace

// For each identifier of the document's list that the document lacks, a civil one is moved to the
// military list. For other lists the user is asked, and a No returns FALSE at once. Confirmed
// removals wait until every identifier is answered, but civil moves made before a No stay done.
BOOL CStudyDoc::RemoveMissingAircraft(CStaticDoc* doc) {
    const int list = ListOfDocument(doc);
    if (list == 0) return FALSE;
    // A copy, because the civil branch changes the list while it is being walked.
    const std::vector<std::string> ids = GetAircraftList(list);
    std::vector<std::string> collected;
    for (const std::string& id : ids) {
        if (doc->HasKey(id.c_str())) continue;
        if (list == apx::app::kListCivil) {
            AddAircraft(id.c_str(), apx::app::kListMilitary);
            RemoveAircraft(id.c_str(), apx::app::kListCivil);
        } else if (ConfirmRemoval(list, id)) {
            collected.push_back(id);
        } else {
            return FALSE;
        }
    }
    for (const std::string& id : collected) RemoveAircraft(id.c_str(), list);
    return TRUE;
}
