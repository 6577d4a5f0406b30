/*
 * Runs the airport operations table: fixed-width headings, a six-field layout check, and, before a
 * table outside a case is read, copying from the system aircraft data those aircraft the rows name
 * that the civil airplane list lacks. Changes sent by civil aircraft, profile and substitution
 * documents are turned into an operations row built from the sender record's key and passed on to
 * the base update. Aircraft and substitution deletions are refused while a row matches the
 * aircraft. Profile deletions are refused while a row matches aircraft, operation and stage.
 * Otherwise they only send a hint to the operations forms.
 */
#include "apx/operations/airport_ops_doc.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "apx/aircraft/acft_doc.h"
#include "apx/aircraft/helo_doc.h"
#include "apx/aircraft/mil_acft_doc.h"
#include "apx/aircraft/study_aircraft_doc.h"
#include "apx/app/doc_templates.h"
#include "apx/app/study/study_doc.h"
#include "apx/app/study/study_services.h"
#include "apx/app/study_app.h"
#include "apx/core/tables/dbf_stream.h"
#include "apx/core/tables/table_byte_stream.h"
#include "apx/core/text/safe_file.h"
#include "apx/core/text/general_helpers.h"
#include "apx/operations/airport_ops_form.h"
#include "apx/operations/airport_ops_record.h"
#include "apx/operations/ops_doc.h"
#include "apx/operations/ops_rows.h"
#include "apx/profiles/profile_doc.h"
#include "apx/profiles/profile_record.h"
#include "apx/res/ids.h"
#include "platform/qt/winapp.h"

using apx::operations::CAprtOp;
using apx::operations::CTAprtOp;

namespace {

// Matched by exact runtime class name through IsClass, not by a dynamic_cast.
constexpr const char* kSubstitutionDoc = "CAcftSubDoc";
// Shown as they stand in the fixed-width listing.
const std::vector<const char*> kHeadings = {"    ACFT    ", "OP", "S", "      DAY", "  EVENING", "    NIGHT"};

// A null document is never a match. The name must be equal, so a class derived from the named one
// does not match.
bool IsClass(const CAPXDoc* doc, const char* name) {
    return doc != nullptr && std::string(doc->GetRuntimeClass()->m_lpszClassName) == name;
}

// Any study aircraft document, derived types included, counts as a sender, as does the
// substitution document when matched by its exact class name.
bool FromAircraft(const CAPXDoc* sender) {
    return dynamic_cast<const CStudyAircraftDoc*>(sender) != nullptr || IsClass(sender, kSubstitutionDoc);
}

// Only the first kAircraftWidth characters of the key name the aircraft, and they pass through
// AircraftId before use.
CString AircraftOf(const apx::core::CTDbfObj& record) {
    CString key;
    record.GetKey(key);
    return apx::operations::AircraftId(key.Left(apx::operations::kAircraftWidth));
}

// The rows' aircraft identifiers, each once, normalised. The table is read on a stream of
// its own, so the reading proper starts where it would have.
bool ReadAircraftIds(const std::string& path, std::vector<CString>& out) {
    // If the file cannot be opened, the result is false and nothing is added.
    std::FILE* file = std::fopen(apx::core::ExistingFile(path).c_str(), "rb");
    if (file == nullptr) return false;
    apx::core::FileByteStream bytes(file);
    apx::core::DbfStream stream(&bytes, path.c_str());
    // A header with no records counts as failure. The loop stops after the first bad record, and
    // that record's identifier is not added because ok is tested first.
    bool ok = stream.ReadHeader() > 0;
    for (int i = 0; ok && i < stream.GetRecordCount(); ++i) {
        ok = stream.ReadRecord(-1) == apx::core::kDbfRecordOk;
        CString id;
        // Field 1 is the aircraft column. The std::find keeps each identifier once, in first-seen
        // order.
        stream.GetFieldString(1, id);
        id = apx::operations::NormalizedId(id, apx::operations::kAircraftWidth);
        if (ok && std::find(out.begin(), out.end(), id) == out.end()) out.push_back(id);
    }
    std::fclose(file);
    return ok;
}

}  // namespace

IMPLEMENT_DYNCREATE(COpsAprtDoc, CAPXDoc)

void COpsAprtDoc::GetProfileKey(CString& out, const CTAprtOp& row) const {
    // Wildcards fill the whole profile identifier, so the one key covers every profile with the
    // row's aircraft, operation letter and stage letter.
    out = row.Aircraft() + CString(row.opCode, 1) + CString(apx::core::kKeyWildcard, apx::profiles::kProfileIdWidth) +
          CString(row.stage, 1);
}

void COpsAprtDoc::GetProfileKeyOfProfile(CString& out, const CTDbfObj& profile) const {
    const auto& prof = static_cast<const apx::profiles::CTProfile&>(profile);
    // If out already holds a key, its first kProfileAcftWidth characters are kept as the aircraft
    // and only the operation and stage come from this profile. An empty out takes the profile's
    // own aircraft.
    const CString aircraft = out.IsEmpty() ? prof.Aircraft() : out.Left(apx::profiles::kProfileAcftWidth);
    out = aircraft + CString(prof.opCode, 1) + CString(apx::core::kKeyWildcard, apx::profiles::kProfileIdWidth) +
          CString(prof.stage, 1);
}

int COpsAprtDoc::GetSubstitutionAircraft(std::vector<CString>& out, const CString& id) const {
    return apx::operations::SubstitutionAircraft(out, id);
}

CTAprtOp* COpsAprtDoc::NewPatternRow(std::uint8_t flags) const {
    // The caller owns the new row; DeleteRecordsWithKey holds each one in a unique_ptr.
    auto* row = new CTAprtOp(apx::core::kKeyWildcard);
    row->SetFlags(flags);
    return row;
}

int COpsAprtDoc::FillKeyCombo(CComboBox* combo, const char* prefix, unsigned controlId) const {
    // Only the aircraft combo gets the civil aircraft and substitution fill. Any other control
    // goes to the base fill with the prefix alone.
    if (controlId == IDC_OPS_ACFT_COMBO) return apx::operations::FillAircraftCombo(*this, combo, controlId);
    return CAPXDoc::FillKeyCombo(combo, prefix);
}

CStaticDoc::CTDbfObj* COpsAprtDoc::NewRecord(std::uint8_t flags, BOOL defaults) {
    return new CTAprtOp(flags, defaults != FALSE);
}

CStaticDoc::CDbfObj* COpsAprtDoc::NewStoredRecord() { return new CAprtOp(apx::core::kRecordUserData); }

// Fields are 1-based, so field 1 reads kHeadings[0]. Other layouts and fields outside 1 to 6 go to
// the base class.
BOOL COpsAprtDoc::GetColumnHeading(CString& out, int field, int layout) const {
    if (layout != apx::app::kLayoutFixed || field < 1 || field > static_cast<int>(kHeadings.size()))
        return CAPXDoc::GetColumnHeading(out, field, layout);
    out = kHeadings[static_cast<std::size_t>(field - 1)];
    return TRUE;
}

int COpsAprtDoc::GetColumnWidth(int field, int layout, BOOL withHeading) const {
    return FixedColumnWidth(field, layout, withHeading, kHeadings);
}

BOOL COpsAprtDoc::ReadTableHeader(apx::core::DbfStream& stream) {
    using apx::core::DbfFieldCheck;
    // The layout is the aircraft as a character field of kAircraftWidth, then one-character
    // operation and stage fields, then three numbers in the operations count format, headed DAY,
    // EVENING and NIGHT.
    const auto& count = apx::operations::OpsCountFormat();
    return CheckTableLayout(stream, {DbfFieldCheck::Plain('C', apx::operations::kAircraftWidth),
                                     DbfFieldCheck::Plain('C', 1), DbfFieldCheck::Plain('C', 1),
                                     DbfFieldCheck::Real(count), DbfFieldCheck::Real(count), DbfFieldCheck::Real(count)});
}

// Returns false, so that no records are read, when airplane document 1 or the open study is
// missing, or when the identifiers cannot be read. If every identifier is already known, it
// returns true without opening the system data.
bool COpsAprtDoc::CopyMissingAircraft() {
    const CAcftDoc* airplanes = CAcftDoc::GetAcftDoc(1);
    auto* app = dynamic_cast<CStudyApp*>(AfxGetApp());
    CStudyDoc* study = app != nullptr ? app->GetOpenStudy() : nullptr;
    if (airplanes == nullptr || study == nullptr) return false;
    std::vector<CString> ids;
    if (!ReadAircraftIds(GetPathName().str(), ids)) return false;
    std::vector<CString> missing;
    for (const CString& id : ids)
        if (!airplanes->HasKey(id)) missing.push_back(id);
    if (missing.empty()) return true;
    int opened = 0;
    CStaticDoc* system = apx::app::OpenSystemAircraftDoc(apx::app::kListCivil, opened);
    if (system == nullptr) {
        // Without the system data nothing can be copied; the rows are read as they stand.
        const std::string file = apx::app::TemplateStringPart(apx::app::AircraftListTemplate(apx::app::kListCivil), 3);
        apx::core::ShowErrorMessage(IDS_SERVER_FILE_MISSING, IDS_DOCUMENT_ERROR, file.c_str(), GetTitle());
        return true;
    }
    // The copy counts as complete only when the number copied equals the number missing.
    const bool allCopied = study->CopySystemAircraftToStudy(missing) == static_cast<int>(missing.size());
    // opened is 1 only when this call opened the system document, so a document that was already
    // open stays open.
    if (opened == 1) app->CloseDocWithDependants(system);
    if (!allCopied) ShowDocError(IDS_NO_CIVIL_AIRPLANE, IDS_DOCUMENT_ERROR, nullptr);
    return allCopied;
}

// Every record offered for merging is refused with IDS_UNRECOVERABLE_ERROR.
unsigned COpsAprtDoc::ValidateRecord(CTDbfObj*) { return IDS_UNRECOVERABLE_ERROR; }

unsigned COpsAprtDoc::ReadAllRecords(apx::core::DbfStream& stream, std::uint8_t recordFlags) {
    // A case's own table is read as it stands.
    if (!IsCaseFile() && !CopyMissingAircraft()) return 0;
    return CAPXDoc::ReadAllRecords(stream, recordFlags);
}

unsigned COpsAprtDoc::UpdateViewsWithHint(CAPXDoc* sender, CTDbfObj* record, BOOL notify) {
    // Military aircraft documents derive from CAcftDoc but are excluded here. Senders other than
    // civil aircraft, profile or substitution documents get 0 and no update.
    const bool civil = dynamic_cast<CAcftDoc*>(sender) != nullptr && dynamic_cast<CMilAcftDoc*>(sender) == nullptr;
    const bool profile = IsClass(sender, "CProfDoc");
    if (!civil && !profile && !IsClass(sender, kSubstitutionDoc)) return 0;
    // The views receive an operations row keyed from the sender's record, not the sender's own
    // record type. The row is freed when this returns.
    std::unique_ptr<CTDbfObj> row(NewRecord(apx::core::kRecordUserData, FALSE));
    CString key;
    record->GetKey(key);
    row->SetKey(key, false);
    return CAPXDoc::UpdateViewsWithHint(sender, row.get(), notify);
}

unsigned COpsAprtDoc::RefuseInUse() const {
    // Shows the error and returns IDS_DEPENDENT_FAILED, which the deletion paths return as their
    // refusal.
    ShowDocError(IDS_OPERATION_CANNOT_COMPLETED_BECAUSE, IDS_INPUT_ERROR, nullptr);
    return IDS_DEPENDENT_FAILED;
}

bool COpsAprtDoc::MatchesAny(const CTDbfObj& pattern) const {
    CString key;
    // The pattern's index key is looked up in m_index, and any match means a row still uses the
    // key.
    pattern.GetIndexKey(key);
    return m_index.HasMatch(key);
}

unsigned COpsAprtDoc::DeleteRecordsWithKey(CAPXDoc* sender, const CTDbfObj* keyRecord, BOOL notify,
                                           std::vector<CDbfObj*>* removed) {
    // With no key record nothing is deleted and the result is 0.
    if (keyRecord == nullptr) return 0;
    std::unique_ptr<CTAprtOp> pattern(NewPatternRow(apx::core::kRecordUserData));
    // For aircraft and substitution senders, the base deletion runs with a pattern of the aircraft
    // in place of the sender's record.
    if (FromAircraft(sender)) {
        pattern->SetAircraft(AircraftOf(*keyRecord));
        if (MatchesAny(*pattern)) return RefuseInUse();
        return CAPXDoc::DeleteRecordsWithKey(sender, pattern.get(), notify, removed);
    }
    // A profile is handled here only when the record is a CTProfile and the sender is a profile
    // document. The pattern then also takes the profile's operation and stage.
    if (const auto* profile = dynamic_cast<const apx::profiles::CTProfile*>(keyRecord);
        profile != nullptr && dynamic_cast<CProfDoc*>(sender) != nullptr) {
        pattern->SetAircraft(profile->Aircraft());
        pattern->SetFromProfile(*profile);
        if (MatchesAny(*pattern)) return RefuseInUse();
        // No rows are deleted for a profile. With notify set, each CAprtOpsForm view gets a
        // kDeleted, kOnly hint for IDC_RECORD_LIST that carries a fresh pattern row, and other
        // views get nothing.
        if (notify) {
            std::unique_ptr<CTAprtOp> any(NewPatternRow(apx::core::kRecordUserData));
            ChangeHint hint{ChangeHint::kDeleted, ChangeHint::kOnly, any.get(), nullptr, IDC_RECORD_LIST};
            POSITION pos = GetFirstViewPosition();
            while (pos != nullptr)
                if (auto* form = dynamic_cast<CAprtOpsForm*>(GetNextView(pos))) SendLookupHintToView(form, sender, &hint);
        }
        return 0;
    }
    // Deletions from every other sender go to the base class unchanged.
    return CAPXDoc::DeleteRecordsWithKey(sender, keyRecord, notify, removed);
}
