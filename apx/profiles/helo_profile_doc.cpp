/*
 * Builds the helicopter profile document on the civil one, using the study's helicopter document
 * wherever the parent aircraft matters. Key checks look the helicopter up there. An added
 * helicopter with a source gets copies of the source's profiles under its new id. A deleted
 * helicopter first loses its rows in the procedure-step document, then its profiles, and the steps
 * are put back if the profiles cannot go.
 */
#include "apx/profiles/helo_profile_doc.h"

#include <string>

#include "apx/aircraft/helo_doc.h"
#include "apx/aircraft/helo_record.h"
#include "apx/app/doc_lists.h"
#include "apx/core/tables/dbf_stream.h"
#include "apx/profiles/helo_proc_step_doc.h"
#include "apx/profiles/helo_profile_record.h"
#include "apx/res/ids.h"
#include "platform/qt/combobox.h"

using apx::profiles::CHProfile;
using apx::profiles::CTHProfile;

namespace {

const std::vector<const char*> kHeadings = {"  ACFT      ", "OP", "PROFILE ", "S",      "WEIGHT ", "D ",
                                            "T ",           "TK_GND", "TK_HOV", "LD_GND", "LD_HOV"};

}  // namespace

IMPLEMENT_DYNCREATE(CHProfDoc, CProfDoc)

CHProfDoc* CHProfDoc::GetHProfDoc(unsigned flags) {
    apx::app::DocumentLists* lists = apx::app::DocumentLists::Current();
    // Null unless bit 0 of flags is set and document lists exist; only a document already open in
    // the study is found.
    if (!(flags & 1) || lists == nullptr) return nullptr;
    return dynamic_cast<CHProfDoc*>(lists->FindOpenDocument(RUNTIME_CLASS(CHProfDoc), apx::app::kListStudy));
}

int CHProfDoc::FillKeyCombo(CComboBox* combo, const char* filter, unsigned controlId) const {
    // Both the helicopter combo and the generic aircraft combo list only helicopters that have
    // profiles.
    if (controlId == kHelicopterCombo || controlId == IDC_ACFT_COMBO)
        return FillAircraftWithProfiles(combo, CHeloDoc::GetHeloDoc(m_locationFlags & apx::app::kLocationStudy));
    return CProfDoc::FillKeyCombo(combo, filter, controlId);
}

// ---- Table

const std::vector<const char*>& CHProfDoc::Headings() const { return kHeadings; }

// ---- Checks

unsigned CHProfDoc::CheckKeyUnique(const CTDbfObj* record) const {
    // When the helicopter document is not open, the helicopter check is skipped and only
    // uniqueness is tested.
    if (const CHeloDoc* helicopters = CHeloDoc::GetHeloDoc(m_locationFlags & apx::app::kLocationStudy);
        helicopters != nullptr && !helicopters->HasKey(static_cast<const CTHProfile*>(record)->Helicopter()))
        return IDS_NO_HELICOPTER;
    return CAPXDoc::CheckKeyUnique(record);
}

unsigned CHProfDoc::ValidateRecord(CTDbfObj* record) {
    const unsigned id = CheckKeyUnique(record);
    // A missing parent or helicopter is not reported as an error; the record is reported as not
    // needed instead.
    return id == IDS_NO_PARENT || id == IDS_NO_HELICOPTER ? IDS_RECORD_NOT_NEEDED : id;
}

// ---- Changes

unsigned CHProfDoc::RelatedRecordAdded(CAPXDoc* sender, CTDbfObj* record, const CTDbfObj* source, BOOL notify) {
    const unsigned told = CAPXDoc::UpdateViewsWithHint(sender, record, notify);
    const auto* added = dynamic_cast<const apx::aircraft::CTHelo*>(record);
    const auto* from = dynamic_cast<const apx::aircraft::CTHelo*>(source);
    // Views are told first, and a non-zero result stops here. Profiles are copied only when the
    // sender is the helicopter document and both records are helicopter records, so a helicopter
    // added without a source gets none.
    if (told != 0 || dynamic_cast<CHeloDoc*>(sender) == nullptr || added == nullptr || from == nullptr) return told;
    return CopyProfilesOf(from->Id(), added->Id(), notify);
}

unsigned CHProfDoc::DeleteRecordsWithKey(CAPXDoc* sender, const CTDbfObj* keyRecord, BOOL notify,
                                         std::vector<CDbfObj*>* removed) {
    if (dynamic_cast<CHeloDoc*>(sender) == nullptr) return CAPXDoc::DeleteRecordsWithKey(sender, keyRecord, notify, removed);
    std::vector<apx::app::DocListEntry*> entries;
    GetRelatedDocEntries(entries, apx::app::kChangeDeleted, apx::app::kRelationChildren);
    for (apx::app::DocListEntry* entry : entries) {
        // Only the first procedure-step entry is handled, because the loop returns on it.
        if (entry->docClass != "CHProcStepDoc") continue;
        bool opened = false;
        auto* steps = dynamic_cast<CHProcStepDoc*>(DependantDocument(*entry, true, opened));
        if (steps == nullptr) return IDS_RELATED_CHILD_NOT_OPENED;
        std::vector<CDbfObj*> taken;
        // The removed steps are kept in taken rather than freed, so they can be put back if the
        // profile deletion fails.
        unsigned id = steps->DeleteRecordsWithKey(this, keyRecord, notify, &taken);
        if (id == 0)
            id = WithoutChildCascade(
                [&] { return CAPXDoc::DeleteRecordsWithKey(sender, keyRecord, notify, removed); });
        // On success the taken steps belong here and are freed; on any failure they go back to the
        // step document.
        if (id == 0)
            for (CDbfObj* step : taken) delete step;
        else
            steps->PutBack(taken);
        // A step document opened just for this deletion is closed again, whatever the result.
        if (opened) apx::app::DocumentLists::Current()->CloseDocWithDependants(steps);
        return id;
    }
    return CAPXDoc::DeleteRecordsWithKey(sender, keyRecord, notify, removed);
}

BOOL CHProfDoc::AcceptsCascade(const char* docClass, int changeType, const CTDbfObj* record, const CTDbfObj* second) {
    // The helicopter operations tables follow the same rule as their civil twins.
    const std::string cls = docClass;
    const char* twin = cls == "CHGroupPctDoc" ? "CGroupPctDoc" : cls == "CHOpsFltDoc" ? "COpsFltDoc" : docClass;
    return CProfDoc::AcceptsCascade(twin, changeType, record, second);
}
