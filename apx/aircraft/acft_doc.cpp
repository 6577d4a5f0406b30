/*
 * Runs the airplane table for one family of settings: the default constructor fills a Family for
 * the civil list, and the checks, combo fills and cascades read that Family instead of fixed
 * names. Lookups go through the key index and through the noise identifier document, which is
 * found by path in the folder that OnOpenDocument records. An update checks the noise document and
 * the static thrust first, opens the row-holding dependants when the key changes, and then has
 * PassUpdate rename the record in each dependant in the order UpdateDependants gives. When a
 * dependant refuses, PassUpdate undoes those already changed. The base update runs last, and if it
 * fails the dependants get the reverse change.
 */
#include "apx/aircraft/acft_doc.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "apx/aircraft/acft_record.h"
#include "apx/app/doc_lists.h"
#include "apx/app/doc_templates.h"
#include "apx/app/documents/stand_in_doc.h"
#include "apx/app/documents/stored_text.h"
#include "apx/app/study/study_doc.h"
#include "apx/app/study/study_services.h"
#include "apx/app/study/study_settings.h"
#include "apx/app/study_app.h"
#include "apx/app/views/apx_form_view.h"
#include "apx/core/tables/dbf_stream.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/text/safe_file.h"
#include "apx/noise/noise_group_doc.h"
#include "apx/noise/noise_group_record.h"
#include "apx/res/ids.h"
#include "platform/qt/combobox.h"

using apx::aircraft::CAcft;
using apx::aircraft::CTAcft;
using apx::app::DocListEntry;
using apx::app::DocumentLists;

namespace {

// The column headings after the identifier's.
const std::vector<const char*> kFieldHeadings = {"DESCRIPTION", "W", "O",     "E",       "S",
                                                 "NOISE",       "#", "A",     "  MGTW ", "  MGLW ",
                                                 " STOP",       "C", "THRUST"};

// Null when the record is not a CAcft, and also for a null record, so callers test the result
// before they read any field.
const CAcft* Airplane(const CStaticDoc::CDbfObj* record) {
    return dynamic_cast<const CAcft*>(record);
}

// The dependants an update reaches, in order, by their document classes.
constexpr const char* kFixedPoints = "CProfilePtDoc";
constexpr const char* kProcedureSteps = "CProcStepDoc";
constexpr const char* kProfiles = "CProfDoc";
constexpr const char* kRunups = "CRunupDoc";
// Kept as one block because a change of coefficient type reaches all three thrust tables, and
// UpdateDependants appends them together in this order.
constexpr const char* kThrustDocs[] = {"CPropThrustDoc", "CJetThrustDoc", "CJetThrustGeneralDoc"};
constexpr const char* kFlaps = "CFlapDoc";

// Compares string contents, not pointers, so a class name held in a std::string matches the
// literals in the family lists.
bool Holds(const std::vector<const char*>& classes, const std::string& docClass) {
    return std::any_of(classes.begin(), classes.end(),
                       [&](const char* cls) { return docClass == cls; });
}

}  // namespace

IMPLEMENT_DYNCREATE(CAcftDoc, CStudyAircraftDoc)

CAcftDoc::CAcftDoc()
    : CAcftDoc(Family{IDR_NOISE_TEMPLATE,
                      apx::app::kListCivil,
                      "ACFT",
                      kProfiles,
                      {"CFlapDoc", "CJetThrustDoc", "CPropThrustDoc", "CJetThrustGeneralDoc",
                       kProfiles, kProcedureSteps, kFixedPoints},
                      false,
                      {kFixedPoints, kProcedureSteps},
                      {kProfiles, kFixedPoints, kProcedureSteps, "CJetThrustDoc", "CPropThrustDoc",
                       "CJetThrustGeneralDoc", kFlaps, kRunups, "COpsAprtDoc", "COpsFltDoc"},
                      true,
                      false}) {}

// The key heading comes first and the shared field headings follow it. The civil family gets 14
// headings, with "ACFT" first and the 13 field headings after it.
CAcftDoc::CAcftDoc(Family family) : m_family(std::move(family)) {
    m_headings = {m_family.keyHeading};
    m_headings.insert(m_headings.end(), kFieldHeadings.begin(), kFieldHeadings.end());
}

int CAcftDoc::StudyList() const { return m_family.studyList; }

bool CAcftDoc::HoldsAircraftRows(const std::string& docClass) const {
    return Holds(m_family.rowHolders, docClass);
}

// Only a sender that is a noise group document maps to the noise combo; any other sender gets 0.
unsigned CAcftDoc::IdentifierCombo(const CAPXDoc* sender) const {
    return dynamic_cast<const CNoiseGroupDoc*>(sender) != nullptr ? CNoiseGroupDoc::kNoiseCombo : 0;
}

// Points into the stored airplane so the caller can rewrite its noise identifier in place. A
// record that is not a CAcft gives null. The combo id is not read.
CString* CAcftDoc::IdentifierField(CDbfObj* record, unsigned) const {
    auto* acft = dynamic_cast<CAcft*>(record);
    return acft != nullptr ? &acft->noiseId : nullptr;
}

// Searches only documents already open in the study list and never opens one. Without bit 0, or
// with no current lists, it returns null at once.
CAcftDoc* CAcftDoc::GetAcftDoc(unsigned flags) {
    DocumentLists* lists = DocumentLists::Current();
    if (!(flags & 1) || lists == nullptr) return nullptr;
    return dynamic_cast<CAcftDoc*>(
        lists->FindOpenDocument(RUNTIME_CLASS(CAcftDoc), apx::app::kListStudy));
}

// Uses the folder recorded at open, or the folder of the path name before any open. The file name
// is part 3 of the family's noise template string.
std::string CAcftDoc::NoiseDocPath() const {
    const std::string folder =
        m_levelFolder.empty() ? apx::app::FolderOf(m_strPathName.str()) : m_levelFolder;
    return folder + apx::app::TemplateStringPart(m_family.noiseTemplate, 3);
}

// Looks only among open documents at that path; a document there that is not a CNoiseGroupDoc also
// gives null.
CStaticDoc* CAcftDoc::NoiseDoc() const {
    DocumentLists* lists = DocumentLists::Current();
    if (lists == nullptr) return nullptr;
    return dynamic_cast<CNoiseGroupDoc*>(lists->FindOpenDocByPath(NoiseDocPath()));
}

// The noise identifiers are the table's parent; a family that opens them first does so here.
CStaticDoc* CAcftDoc::RequiredNoiseDoc() const {
    CStaticDoc* noise = NoiseDoc();
    // An open document, a family that doesn't open it, or no lists: each returns what was found,
    // which may be null.
    if (noise != nullptr || !m_family.opensNoiseDoc || DocumentLists::Current() == nullptr)
        return noise;
    // Searching again by path after the open means that an open which fails still ends in null.
    DocumentLists::Current()->OpenDocWithParents(NoiseDocPath());
    return NoiseDoc();
}

int CAcftDoc::GetThrustTypeIndex(const CString& id) const {
    const CAcft* acft = Airplane(FindRecord(id));
    // The stored coefficient type code; -1 when no airplane has the identifier.
    return acft != nullptr ? acft->coefficientType : -1;
}

int CAcftDoc::GetNoiseGroupTypes(const CString& id, CString* noiseId) const {
    const CAcft* acft = Airplane(FindRecord(id));
    if (acft == nullptr) return -1;
    const CStaticDoc* noise = NoiseDoc();
    // The identifier is handed out only while the noise document is open, so a caller never gets
    // one it cannot look up; otherwise it is emptied.
    if (noiseId != nullptr) *noiseId = noise != nullptr ? acft->noiseId : CString();
    return noise != nullptr ? CNoiseGroupDoc::GetNoiseGroupTypes(noise, acft->noiseId) : -1;
}

int CAcftDoc::GetKeyList(std::vector<CString>& out, unsigned controlId,
                         const CString& noiseId) const {
    // Only the noise combo is listed by noise identifier; every other control gets the base key
    // list for mode 1.
    if (controlId != CNoiseGroupDoc::kNoiseCombo) return CAPXDoc::GetKeyList(out, 1);
    out.clear();
    // A noise identifier must be exactly kAcftIdWidth characters long. Any other length, an empty
    // one included, returns -1 with the list cleared.
    if (noiseId.GetLength() != apx::aircraft::kAcftIdWidth) return -1;
    std::vector<CDbfObj*> all;
    m_index.GetAll(all);
    // Keys come in m_index order. For example, three airplanes that share one noise identifier
    // give three keys and a result of 3.
    for (const CDbfObj* record : all)
        if (const CAcft* acft = Airplane(record); acft != nullptr && acft->noiseId == noiseId)
            out.push_back(acft->GetKey());
    return static_cast<int>(out.size());
}

int CAcftDoc::FillKeyCombo(CComboBox* combo, unsigned controlId) const {
    // Only the jet and propeller airplane combos are filtered here; other controls fall back to
    // the base fill.
    if (controlId != IDC_JET_ACFT && controlId != IDC_PROP_ACFT)
        return CAPXDoc::FillKeyCombo(combo, nullptr);
    std::vector<CDbfObj*> all;
    m_index.GetAll(all);
    // Compares "is type 0" with "is the jet combo". Type 0 goes to IDC_JET_ACFT and every other
    // type to IDC_PROP_ACFT, so an airplane of type 1 lands in the propeller combo.
    for (const CDbfObj* record : all)
        if (const CAcft* acft = Airplane(record);
            acft != nullptr && (acft->coefficientType == 0) == (controlId == IDC_JET_ACFT))
            combo->AddString(acft->GetKey());
    // The combo is not cleared here, so the count includes any entries it already held.
    return combo->GetCount();
}

const std::vector<const char*>& CAcftDoc::Headings() const { return m_headings; }

// ---- Open

BOOL CAcftDoc::OnOpenDocument(const char* path) {
    // Recorded before the base open, so NoiseDocPath uses the opened file's folder from then on.
    m_levelFolder = apx::app::FolderOf(path);
    return CStudyAircraftDoc::OnOpenDocument(path);
}

CString CAcftDoc::MissingAircraftQuestion(const CStudyDoc& study, const CString& id) const {
    const CString trimmed = TrimmedId(id);
    // An identifier already used as a substitution gets the question about using it anyway; any
    // other identifier gets the offer to add it.
    if (study.IsAircraftInStudy(id, apx::app::kListSubstitutions) != 0)
        return " APX Aircraft " + trimmed + " is already used as a non-APX substitution.\n" +
               "Do you want to use this APX aircraft anyway?";
    return "Aircraft " + trimmed + " is not part of your study." + " Do you want to add it now?";
}

void CAcftDoc::KeepMissingAircraft(CStudyDoc& study, const CString& id) {
    // Matches the question: a substitution entry is removed first, so the identifier ends up only
    // in the civil list.
    if (study.IsAircraftInStudy(id, apx::app::kListSubstitutions) != 0)
        study.RemoveAircraft(id, apx::app::kListSubstitutions);
    study.AddAircraft(id, apx::app::kListCivil);
}

// ---- Record checks

unsigned CAcftDoc::CheckKeyUnique(const CTDbfObj* record) const {
    // The base check runs first and its refusal wins. Then come the substitution list, the noise
    // document, the noise identifier and the static thrust, so the first rule that fails names the
    // error.
    if (const unsigned id = CAPXDoc::CheckKeyUnique(record); id != 0) return id;
    const auto* acft = static_cast<const CTAcft*>(record);
    // The substitution test applies only at study level with an open study.
    if (const CStudyDoc* study = Study();
        study != nullptr && IsStudyLevel() && UsedByOtherList(*study, acft->Id()))
        return IDS_DUPLICATE_KEY;
    const CStaticDoc* noise = RequiredNoiseDoc();
    if (noise == nullptr) return IDS_DOCUMENT_ERROR;
    const int thrustType = CNoiseGroupDoc::GetThrustTypeIndex(noise, acft->noiseId);
    // A negative type means the noise document does not store the airplane's noise identifier.
    if (thrustType < 0) return IDS_NO_NOISE_GROUP;
    // std::atoi gives 0 for blank or non-numeric text as well as for "0", so each of these is
    // refused when the noise identifier uses percent thrust.
    if (m_family.staticPowerCheck && thrustType == apx::noise::kThrustPercent &&
        std::atoi(acft->staticThrust) == 0)
        return IDS_STATIC_POWER_REQUIRED;
    return 0;
}

// Virtual, so a family can count another list as a duplicate. Here only the substitution list
// counts.
bool CAcftDoc::UsedByOtherList(const CStudyDoc& study, const CString& id) const {
    return study.IsAircraftInStudy(id, apx::app::kListSubstitutions) != 0;
}

// ---- Editing

std::vector<std::string> CAcftDoc::RowDependants() const {
    // Copies the family's class names into strings in their listed order, which is the order in
    // which they are opened.
    return {m_family.pasteDependants.begin(), m_family.pasteDependants.end()};
}

std::vector<std::string> CAcftDoc::PasteDependants() const {
    // Empty while m_bPasteDependants is off, so a paste then opens no dependants.
    return m_bPasteDependants ? RowDependants() : std::vector<std::string>{};
}

unsigned CAcftDoc::UpdateRecord(CView* view, CTDbfObj* edited, BOOL notify, BOOL senderLast,
                                const CTDbfObj* old) {
    const CDbfObj* stored = edited->GetSource();
    // An edit must come from a stored record. A new record has no stored row to compare with, so
    // it is refused as unrecoverable.
    if (stored == nullptr || (edited->GetFlags() & apx::core::kRecordNew)) {
        ShowDocError(IDS_UNRECOVERABLE_ERROR, IDS_DOCUMENT_ERROR, nullptr);
        return IDS_UNRECOVERABLE_ERROR;
    }
    // Without the noise document the thrust types cannot be compared or passed on, so the update
    // stops before anything changes.
    const CStaticDoc* noise = RequiredNoiseDoc();
    if (noise == nullptr) {
        apx::core::ShowErrorMessage(IDS_SERVER_FILE_MISSING, IDS_DOCUMENT_ERROR,
                                    apx::app::TemplateStringPart(m_family.noiseTemplate, 3).c_str(),
                                    GetTitle());
        return IDS_SERVER_FILE_MISSING;
    }
    // The record as it was before the edit: the caller's old copy when one is given, else the
    // stored row turned into text in the edit's units, so both sides compare in the same units.
    CTAcft previous(stored->GetFlags(), false);
    if (old != nullptr)
        previous.Copy(*old);
    else
        apx::app::StoredToText(*this, stored, &previous,
                               (edited->GetFlags() & apx::core::kRecordMetric) != 0);
    auto* airplane = static_cast<CTAcft*>(edited);
    // Case-insensitive, so a change only in letter case is not a rename and opens no dependants.
    const bool keyChanged = previous.Id().CompareNoCase(airplane->Id()) != 0;
    // Tested only when the key stays the same and the noise identifier moves from a non-percent to
    // a percent thrust type. A static thrust of "0", "-5" or blank is then refused.
    if (m_family.staticPowerCheck && !keyChanged && previous.noiseId != airplane->noiseId &&
        CNoiseGroupDoc::GetThrustTypeIndex(noise, airplane->noiseId) ==
            apx::noise::kThrustPercent &&
        CNoiseGroupDoc::GetThrustTypeIndex(noise, previous.noiseId) != apx::noise::kThrustPercent &&
        std::atoi(airplane->staticThrust) <= 0) {
        ShowRecordError(IDS_STATIC_POWER_REQUIRED, edited, IDS_INPUT_ERROR, 0, 0, 0);
        return IDS_STATIC_POWER_REQUIRED;
    }
    // A rename is refused outright when a dependant holding the old identifier is not built; that
    // refusal code is returned unchanged.
    if (keyChanged)
        if (const unsigned refused = RefuseUnbuiltDependants({previous.Id()}); refused != 0)
            return refused;
    // The rows of the old identifier, standard ones included, are all in their documents before
    // any of them takes the new one: a table opened halfway would check its rows against
    // tables that already moved on, and one never opened would keep them under the old name.
    OpenedDependants opened;
    // A listed table whose file is gone is not made again: the cascade refuses the change for it.
    if (keyChanged &&
        !OpenDependants(RowDependants(), true, KeepsPasteDependantsOpen() ? nullptr : &opened))
        return IDS_RELATED_CHILD_NOT_OPENED;
    // The dependants change first, and the base update runs only if every one of them took the
    // change.
    unsigned id = PassUpdate(edited, &previous, notify, keyChanged);
    if (id == 0) {
        id = CAPXDoc::UpdateRecord(view, edited, notify, senderLast, &previous);
        // The swapped pair takes the dependants back to the old values. Its result is not checked,
        // and the base error is what the caller gets.
        if (id != 0)
            PassUpdate(&previous, edited, FALSE, keyChanged);  // the reverse change
        else if (keyChanged)
            FollowKeyChange(previous.Id(), airplane->Id());
    }
    // opened is filled only when the key changed and the family does not keep its dependants open.
    CloseDependants(opened);
    return id;
}

std::vector<std::string> CAcftDoc::UpdateDependants(const CTAcft& now, const CTAcft& before,
                                                    bool keyChanged) const {
    const CStaticDoc* noise = NoiseDoc();
    // Fixed points, run-ups and flaps are always reached. Procedure steps are added when the noise
    // thrust type changes, and the thrust tables when the coefficient type changes without a
    // rename. A rename with unchanged types gives fixed points, run-ups, flaps.
    std::vector<std::string> order = {kFixedPoints};
    if (CNoiseGroupDoc::GetThrustTypeIndex(noise, now.noiseId) !=
        CNoiseGroupDoc::GetThrustTypeIndex(noise, before.noiseId))
        order.push_back(kProcedureSteps);
    order.push_back(kRunups);
    if (!keyChanged && now.coefficientType != before.coefficientType)
        order.insert(order.end(), std::begin(kThrustDocs), std::end(kThrustDocs));
    order.push_back(kFlaps);
    return order;
}

unsigned CAcftDoc::PassUpdate(CTDbfObj* edited, CTDbfObj* old, BOOL notify, bool keyChanged) {
    const std::vector<std::string> order = UpdateDependants(
        *static_cast<const CTAcft*>(edited), *static_cast<const CTAcft*>(old), keyChanged);

    DocumentLists* lists = DocumentLists::Current();
    // The dependants that accepted this update, in order, so that a later refusal reverses exactly
    // those.
    std::vector<CAPXDoc*> taken;
    const auto undo = [&] {
        // The reversal swaps edited and old and never notifies; its results are ignored.
        for (CAPXDoc* doc : taken) doc->RenameRecordKey(this, old, edited, FALSE);
    };
    const auto pass = [&](CAPXDoc* doc, bool opened) {
        const unsigned id = doc->RenameRecordKey(this, edited, old, notify);
        if (id == 0) {
            taken.push_back(doc);
        } else {
            // A document that this pass had to open is closed again, with its dependants, when it
            // refuses.
            if (opened) lists->CloseDocWithDependants(doc);
            undo();
        }
        return id;
    };
    const auto passClass = [&](const std::string& docClass) -> unsigned {
        if (IsStandIn(docClass) || lists == nullptr)
            return 0;  // not built yet: nothing of theirs to change
        // Set by the open to say whether the document had to be opened for this pass.
        int opened = 0;
        auto* doc = dynamic_cast<CAPXDoc*>(lists->OpenDocumentByClass(
            LevelFlags(), CRuntimeClass::FromName(docClass.c_str()), nullptr, &opened));
        if (doc == nullptr) {
            std::string file;
            // The relation map gives the file name shown in the error message for the class that
            // could not be opened.
            lists->Relations().FindByClass(docClass, &file);
            apx::core::ShowErrorMessage(IDS_COULD_NOT_OPEN_FILE, IDS_DOCUMENT_ERROR, file.c_str(),
                                        GetTitle());
            undo();
            return IDS_DOCUMENT_ERROR;
        }
        return pass(doc, opened != 0);
    };
    // The run-up tables of the cases, through the relation map.
    const auto passRunups = [&]() -> unsigned {
        std::vector<DocListEntry*> entries;
        // Run-ups are reached one case at a time through the client relations for a rename, so
        // every related run-up document gets the change, not just one opened by class.
        CAPXDoc::GetRelatedDocEntries(entries, apx::app::kChangeRenamed,
                                      apx::app::kRelationClients);
        for (DocListEntry* entry : entries) {
            if (entry->docClass != kRunups || IsStandIn(entry->docClass)) continue;
            bool opened = false;
            CAPXDoc* doc = DependantDocument(*entry, true, opened);
            // A run-up document that cannot be had is skipped; an unopenable document of any other
            // class stops the update.
            if (doc == nullptr) continue;
            if (const unsigned id = pass(doc, opened); id != 0) return id;
        }
        return 0;
    };
    // The first refusal ends the loop. By then the dependants passed before it have already been
    // undone.
    for (const std::string& step : order)
        if (const unsigned id = step == kRunups ? passRunups() : passClass(step); id != 0)
            return id;
    return 0;
}

// ---- Cascades sent

int CAcftDoc::GetRelatedDocEntries(std::vector<DocListEntry*>& out, int changeType, int kind) {
    CAPXDoc::GetRelatedDocEntries(out, changeType, kind);
    // For the children of a pasted pair, the other entries move ahead of the profile document's
    // entries, keeping their relative order, so the profiles get the paste last.
    if (changeType == apx::app::kChangePastedPair && kind == apx::app::kRelationChildren)
        std::stable_partition(out.begin(), out.end(), [this](const DocListEntry* e) {
            return e->docClass != m_family.profiles;
        });
    return static_cast<int>(out.size());
}

BOOL CAcftDoc::AcceptsCascade(const char* docClass, int changeType, const CTDbfObj* record,
                              const CTDbfObj* second) {
    // The base may refuse first. After that, a pasted pair passes only while m_bPasteDependants is
    // on.
    if (!CStudyAircraftDoc::AcceptsCascade(docClass, changeType, record, second)) return FALSE;
    if (changeType == apx::app::kChangePastedPair) return m_bPasteDependants;
    // Classes in noiseChangeOnly, fixed points and procedure steps for the civil family, take only
    // a rename whose two records differ in noise identifier. Records that are not CTAcft give
    // FALSE.
    if (Holds(m_family.noiseChangeOnly, docClass)) {
        const auto* now = dynamic_cast<const CTAcft*>(record);
        const auto* before = dynamic_cast<const CTAcft*>(second);
        return changeType == apx::app::kChangeRenamed && now != nullptr && before != nullptr &&
               now->noiseId != before->noiseId;
    }
    return TRUE;
}
