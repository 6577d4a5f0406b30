/*
 * Implements the documents of the four coefficient tables. CAirplaneCoefficientDoc turns each
 * cascade whose sender is the civil airplane document into an action on one airplane's rows. An
 * added airplane becomes an update hint carrying a search record, and a deleted one removes every
 * row matching its identifier. A renamed one has its rows re-keyed, or dropped or gained when its
 * thrust kind changes, and a pasted one gets copies of its source's rows. m_bParentCheck is set
 * around reading a study table and around ValidateRecord; while it is set, CheckKeyUnique also
 * requires the row's airplane to be stored with a kind the table takes.
 */
#include "apx/aircraft/coefficient_docs.h"

#include "apx/aircraft/acft_doc.h"
#include "apx/aircraft/acft_record.h"
#include "apx/aircraft/flap_record.h"
#include "apx/aircraft/thrust_records.h"
#include "apx/app/documents/row_doc.h"
#include "apx/app/documents/stand_in_doc.h"
#include "apx/res/ids.h"
#include "platform/qt/combobox.h"

using apx::aircraft::CTAcft;
using apx::aircraft::CTFlap;
using apx::aircraft::CTJetThrust;
using apx::aircraft::CTJetThrustGeneral;
using apx::aircraft::CTPropThrust;
using apx::core::DbfFieldCheck;

namespace {

// Fixed-layout headings for fields 1 onward; the same vectors are handed to FixedColumnWidth.
const std::vector<const char*> kJetHeadings = {
    "ACFT        ", "T", " COEFF_E", "   COEFF_F", "    COEFF_GA", "    COEFF_GB", "   COEFF_H"};
const std::vector<const char*> kPropHeadings = {"ACFT        ", "T", " EFF", " POWER"};
const std::vector<const char*> kFlapHeadings = {"ACFT        ", "OP",       "FLAP  ",
                                                " COEFF_R",     "COEFF_CD", " COEFF_B"};

// 0 jet, 1 propeller, -1 for another record.
int KindOf(const CStaticDoc::CTDbfObj* record) {
    // A record that is not a civil airplane gives -1, which TakesKind accepts only in a table that
    // takes any airplane.
    const auto* airplane = dynamic_cast<const CTAcft*>(record);
    return airplane != nullptr
               ? apx::aircraft::AcftFieldList(13).IndexOfCode(airplane->coefficientType)
               : -1;
}

CString IdOf(const CStaticDoc::CTDbfObj* airplane) {
    CString key;
    airplane->GetKey(key);
    // The airplane identifier is taken as the first kAcftIdWidth characters of the key, whatever
    // the record's type.
    return key.Left(apx::aircraft::kAcftIdWidth);
}

}  // namespace

// ---- CAirplaneCoefficientDoc

IMPLEMENT_DYNAMIC(CAirplaneCoefficientDoc, CAPXDoc)

CAirplaneCoefficientDoc::CAirplaneCoefficientDoc() {
    m_bAutoDelete = FALSE;
    m_bChildCascade = FALSE;
    m_bClientCascade = TRUE;
}

unsigned CAirplaneCoefficientDoc::ReadAllRecords(apx::core::DbfStream& stream,
                                                 std::uint8_t recordFlags) {
    // The parent check is on only while a study table is read, and it is reset afterwards so later
    // duplicate checks do not also test the airplane.
    m_bParentCheck = (m_locationFlags & apx::app::kLocationStudy) != 0;
    const unsigned result = CAPXDoc::ReadAllRecords(stream, recordFlags);
    m_bParentCheck = false;
    return result;
}

unsigned CAirplaneCoefficientDoc::CheckAirplane(const CTDbfObj* record) const {
    // Airplane document 1 gives the thrust type index of the row's airplane; without that document
    // the kind is -1 and the row fails.
    const CAcftDoc* airplanes = CAcftDoc::GetAcftDoc(1);
    const int kind = airplanes != nullptr ? airplanes->GetThrustTypeIndex(AirplaneOf(record)) : -1;
    // Example: a row of a propeller airplane (kind 1) in the jet table fails TakesKind and gives
    // IDS_NO_CIVIL_AIRPLANE.
    return kind >= 0 && TakesKind(kind) ? 0 : IDS_NO_CIVIL_AIRPLANE;
}

unsigned CAirplaneCoefficientDoc::CheckKeyUnique(const CTDbfObj* record) const {
    // A missing or wrong-kind airplane is reported before any duplicate key.
    if (m_bParentCheck)
        if (const unsigned id = CheckAirplane(record); id != 0) return id;
    return CAPXDoc::CheckKeyUnique(record);
}

unsigned CAirplaneCoefficientDoc::ValidateRecord(CTDbfObj* record) {
    // Forces the parent check for this call, even outside a study read.
    m_bParentCheck = true;
    const unsigned id = CheckKeyUnique(record);
    m_bParentCheck = false;
    // Both kinds of missing parent are mapped to IDS_RECORD_NOT_NEEDED; any other result, 0
    // included, passes through.
    return id == IDS_NO_PARENT || id == IDS_NO_CIVIL_AIRPLANE ? IDS_RECORD_NOT_NEEDED : id;
}

BOOL CAirplaneCoefficientDoc::GetColumnHeading(CString& out, int field, int layout) const {
    // The vector is 0-based, so field 1 reads Headings()[0]. Example: the jet table has 7
    // headings, so field 8 or a non-fixed layout falls through to the base document.
    if (layout == apx::app::kLayoutFixed && field >= 1 &&
        field <= static_cast<int>(Headings().size())) {
        out = Headings()[static_cast<std::size_t>(field - 1)];
        return TRUE;
    }
    return CAPXDoc::GetColumnHeading(out, field, layout);
}

int CAirplaneCoefficientDoc::GetColumnWidth(int field, int layout, BOOL withHeading) const {
    return FixedColumnWidth(field, layout, withHeading, Headings());
}

unsigned CAirplaneCoefficientDoc::AddAirplane(CAPXDoc* sender, const CTDbfObj* airplane,
                                              BOOL notify) {
    // An airplane of a kind this table does not take is ignored and 0 returned; otherwise a
    // wildcard search record for its identifier goes out as an update hint.
    if (!TakesKind(KindOf(airplane))) return 0;
    const auto search = NewSearchRecord(IdOf(airplane));
    return search != nullptr ? CAPXDoc::UpdateViewsWithHint(sender, search.get(), notify)
                             : IDS_UNRECOVERABLE_ERROR;
}

unsigned CAirplaneCoefficientDoc::DeleteAirplane(CAPXDoc* sender, const CString& id, BOOL notify) {
    // Every row whose key matches the airplane's search record is removed.
    const auto search = NewSearchRecord(id);
    return search != nullptr ? CAPXDoc::DeleteRecordsWithKey(sender, search.get(), notify, nullptr)
                             : IDS_UNRECOVERABLE_ERROR;
}

unsigned CAirplaneCoefficientDoc::UpdateViewsWithHint(CAPXDoc* sender, CTDbfObj* record,
                                                      BOOL notify) {
    // Only the civil airplane document's hints become airplane additions; any other sender takes
    // the ordinary path.
    if (dynamic_cast<CAcftDoc*>(sender) == nullptr)
        return CAPXDoc::UpdateViewsWithHint(sender, record, notify);
    return AddAirplane(sender, record, notify);
}

unsigned CAirplaneCoefficientDoc::RelatedRecordAdded(CAPXDoc* sender, CTDbfObj* record,
                                                     const CTDbfObj* source, BOOL notify) {
    // The base handling runs first, and the copy is skipped if it returns nonzero, there is no
    // source, another document sent it or the table does not take the new airplane's kind.
    const unsigned told = CAPXDoc::RelatedRecordAdded(sender, record, source, notify);
    if (told != 0 || source == nullptr || dynamic_cast<CAcftDoc*>(sender) == nullptr ||
        !TakesKind(KindOf(record)))
        return told;
    // A thrust table copies only between airplanes of its own kind; flaps follow any airplane.
    if (AirplaneKind() != kAnyAirplane && KindOf(source) != KindOf(record)) return told;
    // Example: pasting jet B from jet A copies A's rows under B in the jet table. Pasting it from
    // a propeller airplane copies nothing there, while the flap table still copies.
    return CopyRowsOf(IdOf(source), IdOf(record), notify);
}

unsigned CAirplaneCoefficientDoc::CopyRowsOf(const CString& from, const CString& to, BOOL notify) {
    CString pattern;
    // The search record's index key is the pattern that selects all rows of `from`.
    NewSearchRecord(from)->GetIndexKey(pattern);
    // Each copy is re-keyed to `to` through SetAirplaneOf, which normalises the identifier, before
    // InsertCopiesOf inserts it.
    return InsertCopiesOf(
        *this, pattern, [&](CTDbfObj& copy) { SetAirplaneOf(&copy, to); }, notify, false);
}

BOOL CAirplaneCoefficientDoc::AcceptsCascade(const char* docClass, int changeType,
                                             const CTDbfObj* record, const CTDbfObj* second) {
    if (apx::app::IsStandInFamily(CRuntimeClass::FromName(docClass))) return FALSE;
    return CAPXDoc::AcceptsCascade(docClass, changeType, record, second);
}

unsigned CAirplaneCoefficientDoc::DeleteRecordsWithKey(CAPXDoc* sender, const CTDbfObj* keyRecord,
                                                       BOOL notify,
                                                       std::vector<CDbfObj*>* removed) {
    // A key record from the civil airplane document removes all of that airplane's rows here,
    // found by identifier alone.
    if (dynamic_cast<CAcftDoc*>(sender) == nullptr)
        return CAPXDoc::DeleteRecordsWithKey(sender, keyRecord, notify, removed);
    return DeleteAirplane(sender, IdOf(keyRecord), notify);
}

unsigned CAirplaneCoefficientDoc::RenameRecordKey(CAPXDoc* sender, const CTDbfObj* newKey,
                                                  const CTDbfObj* oldKey, BOOL notify) {
    if (dynamic_cast<CAcftDoc*>(sender) == nullptr)
        return CAPXDoc::RenameRecordKey(sender, newKey, oldKey, notify);
    // Kinds are read from the airplane records before and after the change.
    const int newKind = KindOf(newKey), oldKind = KindOf(oldKey);
    // The flap table, or an airplane whose kind stayed the same, keeps its rows.
    if (AirplaneKind() == kAnyAirplane || newKind == oldKind) {
        // Any other change of the airplane leaves its rows as they are.
        if (IdOf(newKey).CompareNoCase(IdOf(oldKey)) == 0) return 0;
        // Both identifiers become wildcard search records, so every row of the old airplane is
        // re-keyed to the new one.
        const auto renamed = NewSearchRecord(IdOf(newKey)),
                   previous = NewSearchRecord(IdOf(oldKey));
        return CAPXDoc::RenameRecordKey(sender, renamed.get(), previous.get(), notify);
    }
    // The kind changed: a table that took the old kind loses the rows. Otherwise AddAirplane adds
    // the airplane only if its new kind is taken. Example: jet to propeller deletes from the jet
    // table and adds to the propeller table.
    if (TakesKind(oldKind)) return DeleteAirplane(sender, IdOf(oldKey), notify);
    return AddAirplane(sender, newKey, notify);
}

// ---- CJetThrustDoc

IMPLEMENT_DYNCREATE(CJetThrustDoc, CAirplaneCoefficientDoc)

int CJetThrustDoc::GetFieldCount(int layout) const {
    // LayoutFieldCount is 7 here and 9 in the general jet table, which overrides it.
    return layout == apx::app::kLayoutDbf ? CAirplaneCoefficientDoc::GetFieldCount(layout)
                                          : LayoutFieldCount();
}

const std::vector<const char*>& CJetThrustDoc::Headings() const { return kJetHeadings; }

int CJetThrustDoc::GetKeyList(std::vector<CString>& out, unsigned controlId,
                              const CString& key) const {
    // Other controls get the ordinary key list, with 1 as its second argument.
    if (controlId != 613) return CAPXDoc::GetKeyList(out, 1);
    out.clear();
    CString pattern;
    // A longer key is cut to the identifier plus one setting character, and one of exactly the
    // identifier width gets the wildcard appended. Example: "ABC" padded to 12 becomes "ABC"
    // padded plus the wildcard and matches every setting of that airplane.
    if (key.GetLength() >= apx::aircraft::kAcftIdWidth + 1)
        pattern = key.Left(apx::aircraft::kAcftIdWidth + 1);
    else if (key.GetLength() == apx::aircraft::kAcftIdWidth)
        pattern = key + CString(apx::core::kKeyWildcard, 1);
    else
        return 0;
    // The keys of the matching stored rows come back in FindRecords' order, and their count is
    // returned.
    std::vector<CDbfObj*> matches;
    FindRecords(pattern, matches);
    for (const CDbfObj* match : matches) out.push_back(match->GetKey());
    return static_cast<int>(out.size());
}

// ---- CJetThrustGeneralDoc

IMPLEMENT_DYNCREATE(CJetThrustGeneralDoc, CJetThrustDoc)

CJetThrustGeneralDoc::CJetThrustGeneralDoc() {
    m_bAutoDelete = TRUE;
    m_bClientCascade = FALSE;
}

// Fields 8 and 9 show the names the file gives them.
BOOL CJetThrustGeneralDoc::GetColumnHeading(CString& out, int field, int layout) const {
    // Field 8 and above bypasses CJetThrustDoc, whose heading list stops at field 7.
    if (field >= 8) return CAPXDoc::GetColumnHeading(out, field, layout);
    return CJetThrustDoc::GetColumnHeading(out, field, layout);
}

int CJetThrustGeneralDoc::GetColumnWidth(int field, int layout, BOOL withHeading) const {
    // Widths follow the same split as the headings.
    if (field >= 8) return CAPXDoc::GetColumnWidth(field, layout, withHeading);
    return CJetThrustDoc::GetColumnWidth(field, layout, withHeading);
}

unsigned CJetThrustGeneralDoc::CheckKeyUnique(const CTDbfObj* record) const {
    // Ordinary uniqueness and the parent check run first.
    if (const unsigned id = CJetThrustDoc::CheckKeyUnique(record); id != 0) return id;
    const auto* general = static_cast<const CTJetThrustGeneral*>(record);
    // Only settings E and N are valid; any other one is an unrecoverable error rather than a
    // duplicate.
    if (general->setting != 'E' && general->setting != 'N') return IDS_UNRECOVERABLE_ERROR;
    // Example: for setting 'E' the key looked up is the airplane identifier followed by 'N'.
    const CString other = general->Id() + CString(general->setting == 'E' ? 'N' : 'E', 1);
    const CDbfObj* stored = FindRecord(other);
    if (stored == nullptr) return 0;
    // During a parent check any such row is a duplicate. Otherwise it is not a duplicate only when
    // it is the stored row this record was taken from, so an edit that switches E to N passes.
    return ChecksParents() || stored != record->GetSource() ? IDS_DUPLICATE_KEY : 0;
}

int CJetThrustGeneralDoc::FillKeyCombo(CComboBox* combo, unsigned controlId) const {
    // Other controls are filled by the base with no filter.
    if (controlId != IDC_JET_ACFT) return CAPXDoc::FillKeyCombo(combo, nullptr);
    combo->ResetContent();
    std::vector<CDbfObj*> all;
    // All stored rows in index order; each adds only the airplane part of its key.
    m_index.GetAll(all);
    for (const CDbfObj* record : all)
        combo->AddString(record->GetKey().Left(apx::aircraft::kAcftIdWidth));
    return combo->GetCount();
}

BOOL CJetThrustGeneralDoc::SendLookupHintToView(CView* view, CAPXDoc* sender, ChangeHint* hint) {
    // The calculator's class is looked up by name once, on first call; if it is not registered the
    // pointer stays null and no hint is withheld.
    static const CRuntimeClass* const calculator = CRuntimeClass::FromName("CThrustCalculator");
    if (hint->kind == ChangeHint::kAdded && dynamic_cast<CAcftDoc*>(sender) != nullptr &&
        calculator != nullptr && view->GetRuntimeClass() == calculator)
        return FALSE;
    return CJetThrustDoc::SendLookupHintToView(view, sender, hint);
}

// ---- CPropThrustDoc

IMPLEMENT_DYNCREATE(CPropThrustDoc, CAirplaneCoefficientDoc)

const std::vector<const char*>& CPropThrustDoc::Headings() const { return kPropHeadings; }

// ---- CFlapDoc

IMPLEMENT_DYNCREATE(CFlapDoc, CAirplaneCoefficientDoc)

const std::vector<const char*>& CFlapDoc::Headings() const { return kFlapHeadings; }
