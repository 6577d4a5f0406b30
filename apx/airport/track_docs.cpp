/*
 * Implements the two documents that keep the track and segment tables in step with the runway ends
 * and with each other. A runway-end change reaches CTrackDoc first, which passes it to the segment
 * document (opening it with its owners when closed) before applying it to its own tracks through a
 * wildcard key bound, with the segment cascade switched off meanwhile. CTrackSegDoc turns track
 * and runway-end records into segment search bounds in the same way. During deletes and updates
 * the track document keeps the affected keys in m_pending, so HasKeyMatch and AcceptsCascade look
 * past them when deciding whether the operations should hear of a track. Opening or closing the
 * track editor's view flips a static flag and sets the layout forms read-only or editable.
 */
#include "apx/airport/track_docs.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "apx/airport/layout_values.h"
#include "apx/airport/runway_docs.h"
#include "apx/airport/runway_forms.h"
#include "apx/airport/runway_record.h"
#include "apx/airport/rwy_end_record.h"
#include "apx/airport/track_forms.h"
#include "apx/airport/track_record.h"
#include "apx/airport/track_seg_record.h"
#include "apx/app/doc_templates.h"
#include "apx/app/documents/stored_text.h"
#include "apx/core/tables/record_key_tree.h"
#include "apx/core/values/format_table.h"
#include "apx/res/ids.h"
#include "platform/qt/combobox.h"

using apx::airport::CTrack;
using apx::airport::CTTrack;
using apx::airport::CTTrackSeg;

namespace {

// Kinds of GetGraphRecords.
constexpr int kGraphTracks = 678;
constexpr int kGraphRunways = 695;
constexpr int kGraphSegments = 696;

// Column headings of a track listing, indexed by field number through HeadingAt in ListingHeading.
constexpr const char* kTrackHeadings[] = {"RWY     ", " ", "TRACK   ", "S",
                                          "PERCNT",   "T", " DELTA"};
// Segment headings; ListingHeading drops fields 7 and 8 (PARAM1, PARAM2) when the table stores
// them wider than the coordinate format.
constexpr const char* kSegmentHeadings[] = {"RWY     ", " ", "TRACK   ",  "S",
                                            "  #",      "T", "   PARAM1", "   PARAM2"};

// Senders are told apart by dynamic type; a null sender fails both tests.
bool FromRunwayEnds(const CAPXDoc* sender) {
    return dynamic_cast<const CRwyEndDoc*>(sender) != nullptr;
}
bool FromTracks(const CAPXDoc* sender) { return dynamic_cast<const CTrackDoc*>(sender) != nullptr; }

// The id of a runway-end record (a key record of a cascade).
CString EndId(const CStaticDoc::CTDbfObj* record) {
    CString key;
    record->GetKey(key);
    // Normalized to kEndIdWidth so the id compares with the runway part of the bounds built by
    // RunwayTrackBound and CTrackSegDoc::RunwayBound.
    return apx::airport::NormalizedId(key, apx::airport::kEndIdWidth);
}

// A track search bound carrying only a runway id.
CTTrack RunwayTrackBound(const CString& id) {
    // Every key field starts as the wildcard, so only the runway part restricts a match: the bound
    // stands for all tracks from that end.
    CTTrack bound(apx::core::kKeyWildcard);
    bound.runway = apx::airport::NormalizedId(id, apx::airport::kEndIdWidth);
    return bound;
}

CString IndexKeyOf(const CStaticDoc::CTDbfObj* record) {
    CString key;
    record->GetIndexKey(key);
    return key;
}

// Every sub-track of the record's track.
CString AnySubTrack(const CStaticDoc::CTDbfObj* record) {
    CString pattern = IndexKeyOf(record);
    // Replacing the last key character with the wildcard lets the pattern match that key with any
    // last character; an empty key stays empty rather than calling SetAt at -1.
    if (!pattern.IsEmpty()) pattern.SetAt(pattern.GetLength() - 1, apx::core::kKeyWildcard);
    return pattern;
}

// The view other tables are asked for: none for the track editor, which takes every value as
// stored (nautical miles and feet) whatever the study's units; those tables would answer a
// metric study's editor in kilometres and metres.
CView* AskedView(CView* view) { return CTrackDoc::IsTrackEditorView(view) ? nullptr : view; }

// Returns the first view of the document that is a Form; null for a closed document or when no
// view is one.
template <class Form>
Form* FormOf(const CDocument* doc) {
    if (doc == nullptr) return nullptr;
    for (POSITION pos = doc->GetFirstViewPosition(); pos != nullptr;)
        if (auto* form = dynamic_cast<Form*>(doc->GetNextView(pos))) return form;
    return nullptr;
}

}  // namespace

// ---- CTrackDoc

IMPLEMENT_DYNCREATE(CTrackDoc, CLayoutDoc)

CTrackDoc::CTrackDoc() {
    // Track changes cascade to the segments and to client tables; WithoutSegmentCascade clears
    // m_bChildCascade for the length of one call.
    m_bChildCascade = TRUE;
    m_bClientCascade = TRUE;
    // The form and the track editor come and go; the document stays.
    m_bAutoDelete = FALSE;
    // No secondary key map: nothing reads one here (the track lists and combo boxes are
    // filled per control from the key index, and HasKey looks only there), and a map would go
    // stale when the runway ends' deletes and renames change tracks by key pattern, after
    // which deleting a renamed track would fail.
}

CTrackDoc* CTrackDoc::GetOpen() {
    return apx::airport::OpenStudyDoc<CTrackDoc>(RUNTIME_CLASS(CTrackDoc));
}

BOOL CTrackDoc::IsTrackEditorView(const CView* view) {
    // Null is no editor view; walking the base classes also accepts any subclass of the named
    // class.
    if (view == nullptr) return FALSE;
    // The graphics library's view class, known by its name.
    for (const CRuntimeClass* c = view->GetRuntimeClass(); c != nullptr; c = c->m_pBaseClass)
        if (std::strcmp(c->m_lpszClassName, "CTrackView") == 0) return TRUE;
    return FALSE;
}

BOOL CTrackDoc::HasTrackEditorView() const {
    return std::any_of(m_viewList.begin(), m_viewList.end(),
                       [](const CView* v) { return IsTrackEditorView(v); });
}

void CTrackDoc::OnChangedViewList() {
    // Recomputed on each view-list change, but the forms are told only when the state flips, so
    // adding or closing a second ordinary view sends nothing.
    const BOOL open = HasTrackEditorView();
    if (open != s_bInputGraphics) {
        s_bInputGraphics = open;
        SendInputGraphicsState(open);
    }
    CLayoutDoc::OnChangedViewList();
}

// Each of the four layout documents is looked up separately; a closed document, or one without its
// form, is skipped.
void CTrackDoc::SendInputGraphicsState(BOOL open) {
    if (auto* form = FormOf<CRwyForm>(CRwyDoc::GetOpen())) form->SetReadOnly(open);
    if (auto* form = FormOf<CRwyEndForm>(CRwyEndDoc::GetOpen())) form->SetReadOnly(open);
    if (auto* form = FormOf<CTrackForm>(GetOpen())) form->SetReadOnly(open);
    if (auto* form = FormOf<CTrackSegForm>(CTrackSegDoc::GetOpen())) form->SetReadOnly(open);
}

// Only a frame holding a CTrackForm goes through the base close checks; any other frame of this
// document, such as the track editor's, closes at once.
BOOL CTrackDoc::CanCloseFrame(CFrameWnd* frame) {
    for (CView* view : m_viewList)
        if (view->GetParentFrame() == frame && dynamic_cast<CTrackForm*>(view) != nullptr)
            return CLayoutDoc::CanCloseFrame(frame);
    return TRUE;
}

BOOL CTrackDoc::IsViewMetric(CView* view) const {
    // The editor view is never metric, so it gets stored units even in a metric study; other views
    // follow the base rule.
    return IsTrackEditorView(view) ? FALSE : CLayoutDoc::IsViewMetric(view);
}

unsigned CTrackDoc::CheckKeyUnique(const CTDbfObj* record) const {
    // The runway-end test runs only while rows are read from the table; an edited record goes
    // straight to the duplicate test. A pseudo-runway track needs no end, and while the runway-end
    // document is closed every other track is refused.
    if (IsReadingRows()) {
        const auto* track = static_cast<const CTTrack*>(record);
        const CRwyEndDoc* ends = CRwyEndDoc::GetOpen();
        if (!track->IsOnPseudoRunway() && (ends == nullptr || !ends->HasKey(track->runway)))
            return IDS_NO_RUNWAY_END;
    }
    return CLayoutDoc::CheckKeyUnique(record);
}

const char* CTrackDoc::ListingHeading(int field) const {
    return apx::airport::HeadingAt(kTrackHeadings, field);
}

unsigned CTrackDoc::UpdateViewsWithHint(CAPXDoc* sender, CTDbfObj* record, BOOL notify) {
    // Only a runway end added is handled: a sender other than CRwyEndDoc, or a null record,
    // returns 0 untouched.
    if (!FromRunwayEnds(sender) || record == nullptr) return 0;
    CTrackSegDoc* segments = GetTrackSegDoc();
    if (segments == nullptr) return IDS_RELATED_CHILD_NOT_OPENED;
    // The segments are told first; their error stops the chain before any combo changes.
    const unsigned id = segments->UpdateViewsWithHint(sender, record, notify);
    if (id != 0) return id;
    const CString endId = EndId(record);
    // The new end id goes into the views' runway combo; a failure there is shown to the user and
    // returned as IDS_DEPENDENT_FAILED.
    if (!ReplaceComboStringInViews(static_cast<int>(IDC_RUNWAY_COMBO), nullptr, endId)) {
        ShowDocError(IDS_TRACKS_USE_RECORD, IDS_DOCUMENT_ERROR, nullptr);
        return IDS_DEPENDENT_FAILED;
    }
    return 0;
}

template <class F>
unsigned CTrackDoc::WithPending(const Records& pending, F&& f) {
    // Keys, not the records: a form frees its records while the deletion tells the views.
    std::vector<CString> keys;
    for (const CTDbfObj* record : pending) {
        CString key;
        record->GetKey(key);
        keys.push_back(key);
    }
    // The first swap installs the keys for the length of f and the second restores whatever list
    // was there, so a nested call leaves the outer list intact.
    std::swap(m_pending, keys);
    const unsigned id = f();
    std::swap(m_pending, keys);
    return id;
}

template <class F>
unsigned CTrackDoc::WithoutSegmentCascade(F&& f) {
    // The flag is saved and restored around f so the base operation does not cascade to the
    // segments, which the caller has already handled.
    const BOOL cascade = m_bChildCascade;
    m_bChildCascade = FALSE;
    const unsigned id = f();
    m_bChildCascade = cascade;
    return id;
}

unsigned CTrackDoc::DeleteRecords(CView* sender, Records& records, BOOL notify, BOOL senderLast) {
    // An empty deletion from the track editor returns 0 at once; an empty one from any other view
    // still goes to the base.
    if (records.empty() && IsTrackEditorView(sender)) return 0;
    return WithPending(
        records, [&] { return CLayoutDoc::DeleteRecords(sender, records, notify, senderLast); });
}

unsigned CTrackDoc::DeleteRecordsWithKey(CAPXDoc* sender, const CTDbfObj* keyRecord, BOOL notify,
                                         std::vector<CDbfObj*>* removed) {
    // The document's own deletions go straight to the base; of other senders only runway ends are
    // followed, and the rest return 0.
    if (sender == this) return CLayoutDoc::DeleteRecordsWithKey(sender, keyRecord, notify, removed);
    if (!FromRunwayEnds(sender)) return 0;
    // A segment document that cannot be opened is skipped here, whereas UpdateViewsWithHint
    // reports it as IDS_RELATED_CHILD_NOT_OPENED.
    if (CTrackSegDoc* segments = GetTrackSegDoc()) {
        const unsigned id = segments->DeleteRecordsWithKey(sender, keyRecord, notify, nullptr);
        if (id != 0) return id;
    }
    // The segments are gone already; the operations hear of the runway end from its document.
    const CTTrack bound = RunwayTrackBound(EndId(keyRecord));
    return WithoutSegmentCascade(
        [&] { return CLayoutDoc::DeleteRecordsWithKey(sender, &bound, notify, removed); });
}

unsigned CTrackDoc::UpdateRecord(CView* view, CTDbfObj* edited, BOOL notify, BOOL senderLast,
                                 const CTDbfObj* old) {
    const CDbfObj* stored = edited->GetSource();
    // Only an edit of a stored record is handled here: no source record, or the new-record flag,
    // returns 1 at once.
    if (stored == nullptr || (edited->GetFlags() & apx::core::kRecordNew)) return 1;
    // The stored version is read back as text, metric when the edited copy is, so its key can be
    // marked pending; AcceptsCascade then looks past the old version while the update runs.
    CTTrack previous(apx::core::kRecordUserData, false);
    apx::app::StoredToText(*this, stored, &previous,
                           (edited->GetFlags() & apx::core::kRecordMetric) != 0);
    const Records pending{&previous};
    return WithPending(
        pending, [&] { return CLayoutDoc::UpdateRecord(view, edited, notify, senderLast, old); });
}

unsigned CTrackDoc::RenameRecordKey(CAPXDoc* sender, const CTDbfObj* newKey, const CTDbfObj* oldKey,
                                    BOOL notify) {
    // Only runway-end renames are followed; any other sender, this document included, returns 0.
    if (!FromRunwayEnds(sender)) return 0;
    if (CTrackSegDoc* segments = GetTrackSegDoc()) {
        const unsigned id = segments->RenameRecordKey(sender, newKey, oldKey, notify);
        if (id != 0) return id;
    }
    // Both bounds carry only normalized runway ids with wildcards elsewhere, so the base rename
    // works on every track of the old end.
    const CTTrack renamed = RunwayTrackBound(EndId(newKey)),
                  previous = RunwayTrackBound(EndId(oldKey));
    return WithoutSegmentCascade(
        [&] { return CLayoutDoc::RenameRecordKey(sender, &renamed, &previous, notify); });
}

BOOL CTrackDoc::AcceptsCascade(const char* docClass, int changeType, const CTDbfObj* record,
                               const CTDbfObj* second) {
    // A pasted pair is accepted exactly when child cascading is on, so it is refused inside
    // WithoutSegmentCascade.
    if (changeType == apx::app::kChangePastedPair) return m_bChildCascade;
    const std::string cls = docClass != nullptr ? docClass : "";
    // Only the two operations documents get the sub-track test; any other class, or a null class
    // name, is accepted.
    if (cls != "COpsFltDoc" && cls != "CGroupPctDoc") return TRUE;
    // A deletion reaches the operations only when no stored, non-pending track matches the deleted
    // key with any last character; for example, deleting one of two such sibling tracks leaves the
    // other, so the cascade is refused.
    if (changeType == apx::app::kChangeDeleted) return !HasKeyMatch(AnySubTrack(record));
    if (changeType != apx::app::kChangeRenamed) return TRUE;
    const auto* renamed = static_cast<const CTTrack*>(record);
    const auto* previous = static_cast<const CTTrack*>(second);
    // A rename keeping both the operation and the track id is refused outright.
    if (previous != nullptr && renamed->operation == previous->operation &&
        renamed->TrackId() == previous->TrackId())
        return FALSE;
    // Any other rename is accepted only when no stored, non-pending track matches the renamed
    // record's key with any last character.
    return !HasKeyMatch(AnySubTrack(record));
}

// TRUE on the first match whose key is not pending; no matches, or only pending ones, give FALSE.
// Pending keys are compared exactly, case included.
BOOL CTrackDoc::HasKeyMatch(const CString& pattern) const {
    std::vector<CDbfObj*> matches;
    m_index.FindMatches(pattern, matches);
    for (const CDbfObj* match : matches) {
        const bool pending =
            std::find(m_pending.begin(), m_pending.end(), match->GetKey()) != m_pending.end();
        if (!pending) return TRUE;
    }
    return FALSE;
}

int CTrackDoc::FillKeyCombo(CComboBox* combo, const CString& partialKey, unsigned controlId) const {
    using namespace apx::airport;
    // Any other control falls back to the generic fill.
    if (controlId != IDC_TRACK_COMBO && controlId != kSubTrackCombo && controlId != IDC_SEG_TRACK)
        return CAPXDoc::FillKeyCombo(combo, partialKey);
    CString pattern = partialKey;
    // Padding with wildcards to kTrackKeyWidth turns the partial key into a prefix pattern; a bare
    // runway id, for example, matches every track from that end.
    apx::core::PadRight(pattern, kTrackKeyWidth, apx::core::kKeyWildcard);
    std::vector<CDbfObj*> matches;
    m_index.FindMatches(pattern, matches);
    for (CDbfObj* match : matches) {
        CTTrack text(apx::core::kRecordUserData, false);
        match->CopyToText(&text, false);
        CString entry;
        text.GetComboText(entry, controlId);
        // Different keys can give the same entry for a control; an entry already in the combo is
        // skipped.
        if (combo->FindStringExact(-1, entry) >= 0) continue;
        const int at = combo->AddString(entry);
        // For the segment-track combo each new entry carries the matched track's type as item
        // data.
        if (controlId == IDC_SEG_TRACK)
            combo->SetItemData(at, static_cast<DWORD_PTR>(static_cast<const CTrack*>(match)->type));
    }
    // The count includes entries the combo held before the call, since it is not cleared here.
    return combo->GetCount();
}

int CTrackDoc::GetTrackKeyList(std::vector<CString>& out, const CString& partialKey) const {
    out.clear();
    CString pattern = partialKey;
    apx::core::PadRight(pattern, apx::airport::kTrackKeyWidth, apx::core::kKeyWildcard);
    std::vector<CDbfObj*> matches;
    m_index.FindMatches(pattern, matches);
    for (const CDbfObj* match : matches) {
        // The key without its last character is kept; only consecutive repeats are dropped, so all
        // repeats go only when FindMatches returns keys in order.
        const CString head = match->GetKey().Left(apx::airport::kTrackKeyWidth - 1);
        if (out.empty() || out.back() != head) out.push_back(head);
    }
    return static_cast<int>(out.size());
}

CTrackSegDoc* CTrackDoc::GetTrackSegDoc() const {
    // An open segment document is used as is; otherwise its table name is part 3 of the
    // IDR_TRACK_SEGMENTS template string, opened with its parent documents from this document's
    // folder.
    if (CTrackSegDoc* open = CTrackSegDoc::GetOpen()) return open;
    const std::string table = apx::app::TemplateStringPart(IDR_TRACK_SEGMENTS, 3);
    apx::app::DocumentLists* lists = apx::app::DocumentLists::Current();
    // Without a table name or the document lists the result is null, which callers report as
    // IDS_RELATED_CHILD_NOT_OPENED or skip.
    if (table.empty() || lists == nullptr) return nullptr;
    return dynamic_cast<CTrackSegDoc*>(
        lists->OpenDocWithParents(apx::app::FolderOf(m_strPathName.str()) + table));
}

int CTrackDoc::GetTrackSegments(CView* view, TextRecords& out, const CTTrack& track) const {
    out.clear();
    CTrackSegDoc* segments = GetTrackSegDoc();
    if (segments == nullptr) return 0;
    // The index key of a segment bound built from the track selects every segment of that track.
    const CString pattern =
        IndexKeyOf(&static_cast<const CTTrackSeg&>(CTrackSegDoc::TrackBound(track)));
    segments->GetRecords(AskedView(view), out, pattern);
    return static_cast<int>(out.size());
}

unsigned CTrackDoc::InsertTrackSegments(CView* view, Records& records) {
    // An empty list returns 0 without opening the segment document.
    if (records.empty()) return 0;
    CTrackSegDoc* segments = GetTrackSegDoc();
    if (segments == nullptr) return IDS_RELATED_CHILD_NOT_OPENED;
    // A refused segment refuses them all: a track must not lose a point in between. The
    // segment table names the field and its range.
    for (CTDbfObj* record : records) {
        int field = 0;
        // Validate names the offending field in `field`, which the error message uses.
        const int id = record->Validate(false, &field);
        if (id == 0) continue;
        segments->ShowRecordError(static_cast<unsigned>(id), record, IDS_INPUT_ERROR, field, 0, 0);
        return IDS_NOT_ALL_PROCESSED;
    }
    return segments->InsertRecords(view, records, TRUE, nullptr);
}

unsigned CTrackDoc::DeleteTrackSegments(CView* view, Records& records) {
    if (records.empty()) return 0;
    CTrackSegDoc* segments = GetTrackSegDoc();
    if (segments == nullptr) return IDS_RELATED_CHILD_NOT_OPENED;
    return segments->DeleteRecords(view, records, TRUE, FALSE);
}

int CTrackDoc::GetGraphRecords(CView* view, TextRecords& out, int kind, const char* partialKey) {
    out.clear();
    CStaticDoc* doc = this;
    // Only the editor view picks a table by kind, and an unknown kind from it returns nothing; any
    // other view reads this track document whatever the kind.
    if (IsTrackEditorView(view)) {
        switch (kind) {
            case IDC_RUNWAY_COMBO:
                doc = CRwyEndDoc::GetOpen();
                break;
            case kGraphTracks:
                break;
            case kGraphRunways:
                doc = CRwyDoc::GetOpen();
                break;
            case kGraphSegments:
                doc = GetTrackSegDoc();
                break;
            default:
                doc = nullptr;
                break;
        }
    }
    // A closed runway, runway-end or segment document gives an empty list.
    if (doc == nullptr) return 0;
    doc->GetRecords(AskedView(view), out, partialKey);
    return static_cast<int>(out.size());
}

int CTrackDoc::GetRunwayEnds(CView* view, TextRecords& out, const CTDbfObj& runway) const {
    out.clear();
    CRwyEndDoc* ends = CRwyEndDoc::GetOpen();
    if (ends == nullptr) return 0;
    CView* asked = AskedView(view);
    const auto& pair = static_cast<const apx::airport::CTRunway&>(runway);
    // A helipad has one end; a runway adds secondEnd, and each end's records are appended in that
    // order, looked up by normalized id.
    std::vector<CString> ids{pair.FirstEnd()};
    if (!pair.IsHelipad()) ids.push_back(pair.secondEnd);
    for (const CString& id : ids) {
        TextRecords one;
        ends->GetRecords(asked, one, apx::airport::NormalizedId(id, apx::airport::kEndIdWidth));
        for (auto& record : one) out.push_back(std::move(record));
    }
    return static_cast<int>(out.size());
}

// ---- CTrackSegDoc

IMPLEMENT_DYNCREATE(CTrackSegDoc, CLayoutDoc)

CTrackSegDoc::CTrackSegDoc() {
    // Segments cascade to nothing.
    m_bChildCascade = FALSE;
    m_bClientCascade = FALSE;
}

CTrackSegDoc* CTrackSegDoc::GetOpen() {
    return apx::airport::OpenStudyDoc<CTrackSegDoc>(RUNTIME_CLASS(CTrackSegDoc));
}

CTTrackSeg CTrackSegDoc::TrackBound(const CTTrack& track) {
    // Every key field starts as the wildcard; only the runway and the track parts are copied from
    // the track.
    CTTrackSeg bound(apx::core::kKeyWildcard);
    bound.runway = track.runway;
    bound.SetTrackParts(track);
    return bound;
}

CTTrackSeg CTrackSegDoc::RunwayBound(const CString& runwayId) {
    CTTrackSeg bound(apx::core::kKeyWildcard);
    bound.runway = apx::airport::NormalizedId(runwayId, apx::airport::kEndIdWidth);
    return bound;
}

BOOL CTrackSegDoc::ExportToFile(const char* path, int format, BOOL append,
                                const std::vector<CTDbfObj*>* records) {
    constexpr int kLatLongs = 0x80;
    if (!(format & kLatLongs)) return CLayoutDoc::ExportToFile(path, format, append, records);
    apx::core::DbfFieldDescriptor savedFirst, savedSecond, ignored;
    CString first, second;
    // The names are read first so the fields can be reformatted under the same names.
    m_pTableStream->GetFieldName(first, 7);
    m_pTableStream->GetFieldName(second, 8);
    // Longitude is changed only if latitude was; the export runs only when both changed, otherwise
    // the result is FALSE, and each changed field is restored from its saved descriptor in reverse
    // order.
    const bool latitude =
        m_pTableStream->SetNumericField(7, apx::core::LatitudeFormat, first, savedFirst);
    const bool longitude = latitude && m_pTableStream->SetNumericField(
                                           8, apx::core::LongitudeFormat, second, savedSecond);
    BOOL result = FALSE;
    // The base export gets the format without the latitude/longitude flag.
    if (longitude) result = CLayoutDoc::ExportToFile(path, format & ~kLatLongs, append, records);
    if (longitude) m_pTableStream->ReplaceField(8, savedSecond, ignored);
    if (latitude) m_pTableStream->ReplaceField(7, savedFirst, ignored);
    return result;
}

int CTrackSegDoc::FillKeyCombo(CComboBox* combo, const CString& partialKey,
                               unsigned controlId) const {
    // The combo is cleared before either branch fills it, unlike CTrackDoc::FillKeyCombo.
    combo->ResetContent();
    if (controlId != IDC_SEG_TRACK) return CAPXDoc::FillKeyCombo(combo, partialKey);
    const CTrackDoc* tracks = CTrackDoc::GetOpen();
    if (tracks == nullptr) return 0;
    CString pattern = partialKey;
    // Only a bare runway id of kEndIdWidth characters is widened to a full wildcard pattern here;
    // a longer partial key passes as given and CTrackDoc pads it.
    if (pattern.GetLength() == apx::airport::kEndIdWidth)
        apx::core::PadRight(pattern, apx::airport::kTrackKeyWidth, apx::core::kKeyWildcard);
    return tracks->FillKeyCombo(combo, pattern, controlId);
}

unsigned CTrackSegDoc::CheckKeyUnique(const CTDbfObj* record) const {
    if (IsReadingRows()) {
        const auto* segment = static_cast<const CTTrackSeg*>(record);
        const CTrackDoc* tracks = CTrackDoc::GetOpen();
        // A closed track document counts as a missing track.
        const CDbfObj* track =
            tracks != nullptr ? tracks->FindRecord(segment->TrackKey()) : nullptr;
        if (track == nullptr) return IDS_NO_TRACK;
        // The lookup ignores case; the operation letters must be the same.
        if (track->GetKey().GetAt(apx::airport::kEndIdWidth) != segment->operation)
            return IDS_TRACK_OPERATION_MISMATCH;
    }
    return CLayoutDoc::CheckKeyUnique(record);
}

const char* CTrackSegDoc::ListingHeading(int field) const {
    // Null rather than a heading for fields 7 and 8 when they are wider than the coordinate
    // format.
    if ((field == 7 || field == 8) &&
        m_pTableStream->GetFieldWidth(field) > apx::airport::CoordinateFormat().GetWidth())
        return nullptr;
    return apx::airport::HeadingAt(kSegmentHeadings, field);
}

unsigned CTrackSegDoc::UpdateViewsWithHint(CAPXDoc* sender, CTDbfObj* record, BOOL notify) {
    // A track change is turned into a bound over its segments, with segType from SegmentLetter(3)
    // for a points track and SegmentLetter(0) otherwise.
    if (FromTracks(sender)) {
        const auto* track = static_cast<const CTTrack*>(record);
        CTTrackSeg bound = TrackBound(*track);
        bound.segType = apx::airport::SegmentLetter(track->IsPointsTrack() ? 3 : 0);
        return CLayoutDoc::UpdateViewsWithHint(sender, &bound, notify);
    }
    if (FromRunwayEnds(sender)) {
        CTTrackSeg bound = RunwayBound(EndId(record));
        return CLayoutDoc::UpdateViewsWithHint(sender, &bound, notify);
    }
    // Any other sender: nothing to tell.
    return 0;
}

unsigned CTrackSegDoc::RelatedRecordAdded(CAPXDoc* sender, CTDbfObj* record, const CTDbfObj* source,
                                          BOOL notify) {
    // The views are told first; an error, a sender other than the tracks, or records that are not
    // tracks end the call with that result and no copies.
    const unsigned told = UpdateViewsWithHint(sender, record, notify);
    const auto* track = dynamic_cast<const CTTrack*>(record);
    const auto* from = dynamic_cast<const CTTrack*>(source);
    if (told != 0 || !FromTracks(sender) || track == nullptr || from == nullptr) return told;
    // The source track's segments are found by its bound; moveTo gives each copy the new track's
    // runway and track parts before it is inserted.
    const CTTrackSeg bound = TrackBound(*from);
    const auto moveTo = [track](CTDbfObj& copy) {
        auto& segment = static_cast<CTTrackSeg&>(copy);
        segment.runway = track->runway;
        segment.SetTrackParts(*track);
    };
    return InsertCopiesOf(*this, IndexKeyOf(&bound), moveTo, notify, false);
}

unsigned CTrackSegDoc::DeleteRecordsWithKey(CAPXDoc* sender, const CTDbfObj* keyRecord, BOOL notify,
                                            std::vector<CDbfObj*>* removed) {
    if (FromTracks(sender)) {
        const CTTrackSeg bound = TrackBound(*static_cast<const CTTrack*>(keyRecord));
        return CLayoutDoc::DeleteRecordsWithKey(sender, &bound, notify, removed);
    }
    if (FromRunwayEnds(sender)) {
        const CTTrackSeg bound = RunwayBound(EndId(keyRecord));
        return CLayoutDoc::DeleteRecordsWithKey(sender, &bound, notify, removed);
    }
    // Any other sender's key record is used unchanged.
    return CLayoutDoc::DeleteRecordsWithKey(sender, keyRecord, notify, removed);
}

unsigned CTrackSegDoc::RenameRecordKey(CAPXDoc* sender, const CTDbfObj* newKey,
                                       const CTDbfObj* oldKey, BOOL notify) {
    if (FromTracks(sender)) {
        const CTTrackSeg renamed = TrackBound(*static_cast<const CTTrack*>(newKey));
        const CTTrackSeg previous = TrackBound(*static_cast<const CTTrack*>(oldKey));
        return CLayoutDoc::RenameRecordKey(sender, &renamed, &previous, notify);
    }
    // Any sender other than the tracks is taken to be a runway end, its records read through
    // EndId.
    const CTTrackSeg renamed = RunwayBound(EndId(newKey)), previous = RunwayBound(EndId(oldKey));
    return CLayoutDoc::RenameRecordKey(sender, &renamed, &previous, notify);
}
