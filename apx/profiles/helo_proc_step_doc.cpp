/*
 * Implements the helicopter procedure-step table document. It fills the helicopter combo from the
 * steps' keys, and checks steps against the helicopter and helicopter-profile documents while a
 * table is read or a record validated. It also follows profile changes by copying, deleting and
 * renaming steps. The flag m_fullCheck links ValidateRecord, ReadAllRecords and CheckKeyUnique: it
 * is raised only around the first two, so ordinary edits get the base key check alone. ChartKeyOf
 * turns a step into its profile's key record for the profile charts.
 */
#include "apx/profiles/helo_proc_step_doc.h"

#include <memory>

#include "apx/aircraft/helo_doc.h"
#include "apx/aircraft/helo_record.h"
#include "apx/app/doc_lists.h"
#include "apx/core/tables/dbf_stream.h"
#include "apx/profiles/helo_proc_step_record.h"
#include "apx/profiles/helo_profile_doc.h"
#include "apx/profiles/helo_profile_record.h"
#include "apx/res/ids.h"
#include "platform/qt/combobox.h"

using apx::profiles::CHProcStep;
using apx::profiles::CTHProcStep;
using apx::profiles::CTHProfile;

namespace {

// The blank padding makes each heading as wide as its column; for example, the helicopter heading
// has 12 characters.
const std::vector<const char*> kHeadings = {
    "HELO        ", "OP", "PROFILE ", "S", " #", "S", "DURAT  ", "DISTANCE ", "ALTIT  ", "SPEED"};

// The full checks apply only when the location flags include the study level.
bool StudyLevel(std::uint8_t locationFlags) {
    return (locationFlags & apx::app::kLocationStudy) != 0;
}

}  // namespace

IMPLEMENT_DYNCREATE(CHProcStepDoc, CProfileRowDoc)

CHProcStepDoc::CHProcStepDoc() {
    m_bChildCascade = TRUE;
    m_bClientCascade = TRUE;
}

// Only bit 0 of flags is read, and only the study list is searched.
CHProcStepDoc* CHProcStepDoc::GetHProcStepDoc(unsigned flags) {
    apx::app::DocumentLists* lists = apx::app::DocumentLists::Current();
    if (!(flags & 1) || lists == nullptr) return nullptr;
    return dynamic_cast<CHProcStepDoc*>(
        lists->FindOpenDocument(RUNTIME_CLASS(CHProcStepDoc), apx::app::kListStudy));
}

// Other controls go to the base. The helicopter combo is emptied, and stays empty while the
// study's helicopter document is closed. Otherwise it takes each id from GetKeyList(ids, 1) once,
// with FindStringExact skipping repeats, so a helicopter with many steps appears a single time.
int CHProcStepDoc::FillKeyCombo(CComboBox* combo, const char* filter, unsigned controlId) const {
    if (controlId != kHelicopterCombo) return CProfileRowDoc::FillKeyCombo(combo, filter);
    combo->ResetContent();
    if (CHeloDoc::GetHeloDoc(m_locationFlags & apx::app::kLocationStudy) == nullptr) return 0;
    std::vector<CString> ids;
    CProfileRowDoc::GetKeyList(ids, 1);
    for (const CString& id : ids)
        if (combo->FindStringExact(-1, id) < 0) combo->AddString(id);
    return combo->GetCount();
}

// ---- Table

const std::vector<const char*>& CHProcStepDoc::Headings() const { return kHeadings; }

// ---- Checks

unsigned CHProcStepDoc::CheckKeyUnique(const CTDbfObj* record) const {
    // Outside a full check, or below study level, only the base key check runs. Otherwise the
    // order is: the helicopter exists (tested only when its document is open), the base key check,
    // the profile exists (a closed profile document also fails), and the base check again as the
    // result.
    if (!m_fullCheck || !StudyLevel(m_locationFlags)) return CProfileRowDoc::CheckKeyUnique(record);
    const auto* step = static_cast<const CTHProcStep*>(record);
    if (const CHeloDoc* helicopters =
            CHeloDoc::GetHeloDoc(m_locationFlags & apx::app::kLocationStudy);
        helicopters != nullptr && !helicopters->HasKey(step->Helicopter()))
        return IDS_NO_HELICOPTER;
    if (const unsigned id = CProfileRowDoc::CheckKeyUnique(record); id != 0) return id;
    if (const CHProfDoc* profiles =
            CHProfDoc::GetHProfDoc(m_locationFlags & apx::app::kLocationStudy);
        profiles == nullptr || !profiles->HasKey(step->ProfileKey()))
        return IDS_NO_PROFILE;
    return CProfileRowDoc::CheckKeyUnique(record);
}

unsigned CHProcStepDoc::ValidateRecord(CTDbfObj* record) {
    // The flag is raised only for this call so CheckKeyUnique runs its full checks. A missing
    // parent, helicopter or profile is then reported as a record not needed rather than as that
    // error.
    m_fullCheck = true;
    const unsigned id = CheckKeyUnique(record);
    m_fullCheck = false;
    return id == IDS_NO_PARENT || id == IDS_NO_HELICOPTER || id == IDS_NO_PROFILE
               ? IDS_RECORD_NOT_NEEDED
               : id;
}

unsigned CHProcStepDoc::ReadAllRecords(apx::core::DbfStream& stream, std::uint8_t recordFlags) {
    // Every record read from the stream gets the full checks; the flag is cleared once reading
    // ends.
    m_fullCheck = true;
    const unsigned result = CProfileRowDoc::ReadAllRecords(stream, recordFlags);
    m_fullCheck = false;
    return result;
}

// ---- Changes told to the profile charts

std::unique_ptr<CStaticDoc::CTDbfObj> CHProcStepDoc::ChartKeyOf(const CTDbfObj* row) const {
    // Charts know profiles by CTHProfile, so the step's profile key goes into a new profile record
    // carrying the step's flags. A row of another type gives null.
    const auto* step = dynamic_cast<const CTHProcStep*>(row);
    if (step == nullptr) return nullptr;
    auto profile = std::make_unique<CTHProfile>(step->GetFlags(), false);
    profile->SetKey(step->ProfileKey(), false);
    return profile;
}

// ---- Cascades from the helicopter profiles

unsigned CHProcStepDoc::RelatedRecordAdded(CAPXDoc* sender, CTDbfObj* record,
                                           const CTDbfObj* source, BOOL notify) {
    // Views are told first. A nonzero result, a sender other than the profile document, or a
    // source of another operation ends the call with that result.
    const unsigned told = CProfileRowDoc::UpdateViewsWithHint(sender, record, notify);
    const auto* added = dynamic_cast<const CTHProfile*>(record);
    const auto* from = dynamic_cast<const CTHProfile*>(source);
    if (told != 0 || dynamic_cast<CHProfDoc*>(sender) == nullptr || added == nullptr ||
        from == nullptr || from->opCode != added->opCode)
        return told;
    CString pattern;
    // The source profile's index pattern gathers the steps to copy; if there are none, 0 is
    // returned.
    CTHProcStep::ProfilePattern(from->ProfileKey()).GetIndexKey(pattern);
    std::vector<std::unique_ptr<CTDbfObj>> originals;
    if (!GetCopySources(originals, pattern) || originals.empty()) return 0;
    std::vector<std::unique_ptr<CTHProcStep>> copies;
    Records records;
    // Each copy moves to the new profile's key, is normalised and flagged as user data and
    // modified. The vector copies keeps the new records alive until InsertRecords returns, while
    // records only lists their pointers.
    for (auto& original : originals) {
        auto copy = std::make_unique<CTHProcStep>(0, false);
        copy->Copy(*original);
        copy->SetProfileKey(added->ProfileKey());
        copy->Normalize(true);
        copy->SetFlags(static_cast<std::uint8_t>(copy->GetFlags() | apx::core::kRecordUserData |
                                                 apx::core::kRecordModified));
        records.push_back(copy.get());
        copies.push_back(std::move(copy));
    }
    return InsertRecords(nullptr, records, notify, nullptr);
}

unsigned CHProcStepDoc::DeleteRecordsWithKey(CAPXDoc* sender, const CTDbfObj* keyRecord,
                                             BOOL notify, std::vector<CDbfObj*>* removed) {
    // Only this document or the helicopter profile document may delete steps; any other sender
    // gets a document error and nothing is removed.
    if (sender != this && dynamic_cast<CHProfDoc*>(sender) == nullptr) {
        ShowDocError(IDS_DOCUMENT_ERROR, IDS_DOCUMENT_ERROR, nullptr);
        return IDS_DOCUMENT_ERROR;
    }
    return CProfileRowDoc::DeleteRecordsWithKey(sender, keyRecord, notify, removed);
}

unsigned CHProcStepDoc::RenameRecordKey(CAPXDoc* sender, const CTDbfObj* newKey,
                                        const CTDbfObj* oldKey, BOOL notify) {
    // A helicopter key from the helicopter document is ignored and returns 0; other key records
    // from that document go to the base.
    if (dynamic_cast<CHeloDoc*>(sender) != nullptr) {
        // The steps follow the helicopter through its profiles' own change.
        if (dynamic_cast<const apx::aircraft::CTHelo*>(newKey) != nullptr) return 0;
        return CProfileRowDoc::RenameRecordKey(sender, newKey, oldKey, notify);
    }
    // Senders other than this document or the profile document stop with an unrecoverable error.
    if (sender != this && dynamic_cast<CHProfDoc*>(sender) == nullptr) {
        ShowDocError(IDS_UNRECOVERABLE_ERROR, IDS_DOCUMENT_ERROR, nullptr);
        return IDS_UNRECOVERABLE_ERROR;
    }
    return CProfileRowDoc::RenameRecordKey(sender, newKey, oldKey, notify);
}

// Each taken step is put back into the index, and one the index refuses (null) is deleted. The
// list is cleared because the steps now belong to the index or are gone, and the views are updated
// once at the end.
void CHProcStepDoc::PutBack(std::vector<CDbfObj*>& taken) {
    for (CDbfObj* step : taken)
        if (m_index.Insert(step) == nullptr) delete step;
    taken.clear();
    UpdateAllViews(nullptr);
}
