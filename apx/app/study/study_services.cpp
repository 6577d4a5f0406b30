/*
 * Finds the aircraft-list tables of the system data, builds list-box entries from their records
 * and scans table files for first-field keys. AircraftListTemplate maps a list number to a
 * template id, and part 3 of that template's string names the table file. OpenSystemAircraftDoc
 * and FindSystemAircraftDoc join that name to the system-data folder of the current DocumentLists.
 * Text records come from one stored maker, which SetAircraftTextRecordMaker must install before
 * NewAircraftTextRecord yields any. File scans share VisitFirstFields, which reads a dbf stream
 * record by record and always closes the file it is given.
 */
#include "apx/app/study/study_services.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

#include "apx/app/doc_lists.h"
#include "apx/app/doc_templates.h"
#include "apx/app/documents/static_doc.h"
#include "apx/app/study/study_doc.h"
#include "apx/app/study/study_settings.h"
#include "apx/app/study_app.h"
#include "apx/core/tables/dbf_stream.h"
#include "apx/core/text/safe_file.h"
#include "apx/res/ids.h"
#include "platform/base/folder_handle.h"

namespace apx::app {

const StudyHeader* OpenStudyHeader() {
    const auto* app = dynamic_cast<const CStudyApp*>(AfxGetApp());
    // Null when the application object is not a CStudyApp or no study is open.
    const CStudyDoc* study = app != nullptr ? app->GetOpenStudy() : nullptr;
    return study != nullptr ? &study->GetHeader() : nullptr;
}

unsigned AircraftListTemplate(int list) {
    switch (list) {
        case kListCivil:
            return IDR_AIRPLANE_TEMPLATE;
        case kListSubstitutions:
            return IDR_CIVIL_AIRPLANE_SUBSTITUTIONS;
        case kListHelicopters:
            return IDR_HELO_TEMPLATE;
        case kListMilitary:
            return IDR_MILITARY_AIRPLANE_DATA;
        default:
            return 0;
    }
}

namespace {

AircraftTextRecordMaker& RecordMaker() {
    // The function-local static is built on first use, so setting or reading the maker does not
    // depend on the order in which files are initialized.
    static AircraftTextRecordMaker maker;
    return maker;
}

}  // namespace

core::CTDbfObj* NewAircraftTextRecord(int list) {
    // Null unless the list maps to a template and a maker has been set; an empty std::function
    // tests false.
    return AircraftListTemplate(list) != 0 && RecordMaker() ? RecordMaker()(list) : nullptr;
}

void SetAircraftTextRecordMaker(AircraftTextRecordMaker maker) { RecordMaker() = std::move(maker); }

CStaticDoc* OpenSystemAircraftDoc(int list, int& opened) {
    opened = 0;
    DocumentLists* lists = DocumentLists::Current();
    const std::string file = TemplateStringPart(AircraftListTemplate(list), 3);
    // An empty file name returns null with opened still 0.
    if (lists == nullptr || file.empty()) return nullptr;
    const std::string path = lists->Folders().sysData + file;
    // An already open document is returned with opened left 0, so the caller does not close a
    // document it did not open.
    if (CStaticDoc* open = FindSystemAircraftDoc(list)) return open;
    // Set before the attempt, so opened stays 1 even when opening fails or the result is not a
    // CStaticDoc.
    opened = 1;
    return dynamic_cast<CStaticDoc*>(lists->OpenStandardDataDocument(path));
}

namespace {

// Field `field` (from 1) of the stored record of `identifier` as the table holds it, trimmed;
// none without such a record.
std::optional<CString> FieldOf(const CStaticDoc* doc, const CString& identifier, int field) {
    const core::CDbfObj* stored = doc != nullptr ? doc->FindRecord(identifier) : nullptr;
    if (stored == nullptr) return std::nullopt;
    // Writing a text record into the document's record buffer leaves the table as it is.
    auto* table = const_cast<CStaticDoc*>(doc);
    // The stored record is copied into a fresh text record with the same flags so FormatRecordLine
    // can render one field in the dbf layout. The unique_ptr frees it on return.
    std::unique_ptr<core::CTDbfObj> text(table->NewRecord(stored->GetFlags(), FALSE));
    text->SetFromRecord(stored);
    CString out;
    table->FormatRecordLine(out, text.get(), field, kLayoutDbf);
    // Trimming both sides turns a field of blanks into an empty string, which SubstitutionMembers
    // skips.
    out.TrimRight();
    out.TrimLeft();
    return out;
}

// Description, then ACFT1, PCT1, ACFT2, ... after the identifier.
constexpr int kDescriptionField = 2;
// Fields count from 1, so the members sit at 3, 5, 7, 9 and 11 with their percentages between;
// hence the step of 2.
constexpr int kFirstMemberField = 3;
constexpr int kMemberCount = 5;
constexpr const char* kNoMember = "-NONE-";

}  // namespace

CString AircraftEntryText(const CStaticDoc* doc, const CString& identifier, int list) {
    CString entry = identifier + "\t";
    // Without a record the entry is just "id\t\t". For a substitution whose first member is B737,
    // the description is followed by "  ( B737 )".
    if (const std::optional<CString> description = FieldOf(doc, identifier, kDescriptionField)) {
        entry += *description;
        if (list == kListSubstitutions) {
            const std::vector<std::string> members = SubstitutionMembers(doc, identifier);
            entry += "  ( ";
            entry += members.empty() ? "" : members.front().c_str();
            entry += " )";
        }
    }
    entry += "\t";
    return entry;
}

std::vector<std::string> SubstitutionMembers(const CStaticDoc* doc, const CString& identifier) {
    std::vector<std::string> members;
    for (int i = 0; i < kMemberCount; ++i) {
        const std::optional<CString> member = FieldOf(doc, identifier, kFirstMemberField + 2 * i);
        // FieldOf gives none only when the record is missing, so this break can only fire on the
        // first pass, giving an empty list.
        if (!member) break;
        if (!member->IsEmpty() && *member != kNoMember) members.push_back(member->str());
    }
    return members;
}

CStaticDoc* FindSystemAircraftDoc(int list) {
    DocumentLists* lists = DocumentLists::Current();
    const std::string file = TemplateStringPart(AircraftListTemplate(list), 3);
    if (lists == nullptr || file.empty()) return nullptr;
    // Only a document open under the full system-data path matches.
    return dynamic_cast<CStaticDoc*>(lists->FindOpenDocByPath(lists->Folders().sysData + file));
}

namespace {

// Hands `visit` the first field of each record of the open table `file` (named `path` in
// messages), without its trailing blanks, until it answers false; closes the file.
void VisitFirstFields(std::FILE* file, const std::string& path,
                      const std::function<bool(const std::string&)>& visit) {
    // A null file visits nothing and needs no fclose.
    if (file == nullptr) return;
    core::FileByteStream bytes(file);
    core::DbfStream stream(&bytes, path.c_str());
    // When the header read returns 0 or less, no record is visited, but the file is still closed
    // below.
    if (stream.ReadHeader() > 0) {
        for (int i = 0; i < stream.GetRecordCount(); ++i) {
            // A failed record read ends the scan; later records are not visited.
            if (stream.ReadRecord(-1) != core::kDbfRecordOk) break;
            CString first;
            stream.GetFieldString(1, first);
            first.TrimRight();
            if (!visit(first.str())) break;
        }
    }
    std::fclose(file);
}

void VisitFirstFields(const std::string& path,
                      const std::function<bool(const std::string&)>& visit) {
    // The resolved path is opened, while the path as given is kept for messages.
    VisitFirstFields(std::fopen(core::ExistingFile(path).c_str(), "rb"), path, visit);
}

std::set<std::string> CollectFirstFields(std::FILE* file, const std::string& path) {
    std::set<std::string> fields;
    VisitFirstFields(file, path, [&](const std::string& first) {
        fields.insert(first);
        return true;
    });
    return fields;
}

}  // namespace

bool TableHoldsFirstField(const std::string& path, const std::string& key) {
    bool found = false;
    VisitFirstFields(path, [&](const std::string& first) {
        // The visitor stops at the first match, so found ends true exactly when some record's
        // first field equals key.
        found = first == key;
        return !found;
    });
    return found;
}

std::set<std::string> TableFirstFields(const std::string& path) {
    return CollectFirstFields(std::fopen(core::ExistingFile(path).c_str(), "rb"), path);
}

std::set<std::string> TableFirstFields(const platform::FolderHandle& folder,
                                       const std::string& name) {
    // When no name matches in any letter case, the name as given is used.
    const std::string found = folder.FindName(name).value_or(name);
    platform::InputStatus status{};
    // A failed open yields a null file and so an empty set.
    return CollectFirstFields(folder.OpenFile(found, status), folder.PathOf(found).string());
}

}  // namespace apx::app
