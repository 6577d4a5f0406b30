/*
 * Turns the study's runway, runway-end, track and segment records into the track editor's runways
 * and tracks, and writes the points tracks the editor hands back into the track and segment
 * tables. TrackEditorBridge holds the track document and the sending view, and every read or write
 * goes through that document with the view as sender. Reading gathers, for each points backbone,
 * the records sharing its id, runway and operation to set pair count, percentages and half-widths.
 * Writing checks point count and table ranges first, then writes sub-track 0 and afterwards the
 * sub-tracks that SubTrackCopies computes from it. AirportTrackHost builds a fresh bridge for each
 * request from the view's document, so no state is kept between requests.
 */
#include "apx/airport/track_editor_bridge.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "apx/airport/layout_values.h"
#include "apx/airport/runway_record.h"
#include "apx/airport/rwy_end_record.h"
#include "apx/airport/track_record.h"
#include "apx/airport/track_seg_record.h"
#include "apx/app/doc_lists.h"
#include "apx/app/documents/static_doc.h"
#include "apx/app/run_control.h"
#include "apx/app/study_app.h"
#include "apx/cases/case_fields.h"
#include "apx/core/values/format_table.h"
#include "apx/res/ids.h"
#include "graph/tracks/subtrack_geometry.h"
#include "platform/base/message_sink.h"
#include "platform/qt/dialog.h"
#include "platform/qt/docview.h"
#include "platform/qt/winapp.h"

namespace apx::airport {
namespace {

// Kinds of CTrackDoc::GetGraphRecords.
constexpr int kGraphTrackRecords = 678;
constexpr int kGraphRunwayRecords = 695;

// The highest sub-track number: sub-track 0 is the backbone and sub-tracks 1 to 2 × pairs are its
// dispersed copies.
constexpr int kMaxSubTrack = 2 * kMaxSubTrackPairs;
// PARAM1 of trk_segs.dbf, the X of a point; PARAM2, the Y, follows it.
constexpr int kFirstParamField = 7;

// The operation letters the editor has items for, from their lists.
struct ItemRow {
    // The operation code the row is found by, in both directions (item to letter and letter to
    // item).
    char letter;
    // The display item of a points track of this operation.
    int points;
    int vectors;  // -1: not shown
};

// Rebuilt from the code lists on every call. The overflight row has no vector item, so
// GraphTrackItem gives -1 for it and MakeGraphTrack drops such tracks.
std::vector<ItemRow> ItemRows() {
    const core::CodeList& ops = OperationTypeList();
    return {{ops.CodeAt(0), kItemDepPointsTrack, kItemDepVectorTrack},
            {ops.CodeAt(1), kItemAppPointsTrack, kItemAppVectorTrack},
            {ops.CodeAt(3), kItemOvfPointsTrack, -1},
            {ops.CodeAt(2), kItemTgoPointsTrack, kItemTgoVectorTrack},
            {HeloOperationList().CodeAt(2), kItemTaxPointsTrack, kItemTaxVectorTrack}};
}

// The operation letter of a display item; '\0' for an item without one.
char OperationOfItem(int item) {
    // The first row whose points or vector item matches wins; -1 rows match only an item of -1.
    for (const ItemRow& row : ItemRows())
        if (row.points == item || row.vectors == item) return row.letter;
    return '\0';
}

// atof yields 0 for blank or non-numeric text, so an empty field reads as 0.
float Number(const CString& text) { return static_cast<float>(std::atof(text)); }

// An id as stored: blank-padded to its width.
CString Padded(const CString& id, int width) {
    // Ids longer than the width come back unchanged, not cut; for example "T1" at width 4 becomes
    // "T1  ", matching the stored blank-padded form.
    CString out = id;
    while (out.GetLength() < width) out += ' ';
    return out;
}

// A coordinate as the tables write it; -0 prints as 0.
CString Coordinate(float v) {
    CString out;
    // Adding +0.0f turns -0.0f into +0.0f under IEEE rounding, so a point on an axis prints as "
    // 0.0000" rather than "  -0.0000"; for example 12.5 prints as "  12.5000".
    out.Format("%9.4f", static_cast<double>(v + 0.0f));
    return out;
}

CString Percent(float v) {
    CString out;
    // Two decimals in a width of 5, so 50 prints as "50.00" and 7.5 as " 7.50".
    out.Format("%5.2f", static_cast<double>(v));
    return out;
}

// The cast is unchecked: only records fetched as track records may be passed.
const CTTrack& AsTrack(const std::unique_ptr<core::CTDbfObj>& record) { return static_cast<const CTTrack&>(*record); }

bool SameTrack(const CTTrack& record, const CInTrack& track) {
    // The sub-track number is not compared, so the backbone and all its sub-track records match
    // one editor track; the item is recomputed from the record so a points and a vector track with
    // equal ids stay apart.
    return record.TrackId() == Padded(track.m_strTrackId, kTrackIdWidth) &&
           record.runway == Padded(track.m_strRunwayId, kEndIdWidth) &&
           GraphTrackItem(record.operation, record.IsPointsTrack()) == track.m_nItem;
}

// The pointers do not own: the records must outlive the returned list.
CAPXDoc::Records Pointers(const CTrackDoc::TextRecords& records) {
    CAPXDoc::Records out;
    for (const auto& record : records) out.push_back(record.get());
    return out;
}

// Copies of a points track moved onto its sub-tracks 1 to 2k: at each point the offset
// runs along the leg's normal at the ends and the corner's direction inside.
std::vector<std::unique_ptr<CInTrack>> SubTrackCopies(const CInTrack& track, int k) {
    // Each copy starts as a full copy of the track, so everything but the point positions is
    // carried over; copy s becomes sub-track s + 1.
    std::vector<std::unique_ptr<CInTrack>> copies;
    for (int s = 0; s < 2 * k; ++s) copies.push_back(std::make_unique<CInTrack>(track));
    // Every point is dereferenced, so the track must be a whole points track of at least two
    // points; the writers check both before calling.
    const int n = track.GetLegCount();
    // Scratch space for the 2k positions computed at one point.
    std::vector<float> xs(static_cast<std::size_t>(2 * k)), ys(xs.size());
    for (int i = 0; i < n; ++i) {
        const CSegment& p = *track.GetPoint(i);
        float nx = 0, ny = 0;
        // The first and last points take their direction from their own leg alone, as they have
        // only one neighbour.
        if (i == 0 || i == n - 1) {
            const CSegment& a = *track.GetPoint(i == 0 ? 0 : n - 2);
            const CSegment& b = *track.GetPoint(i == 0 ? 1 : n - 1);
            GetSlopeFrom2Points(a.m_x, a.m_y, b.m_x, b.m_y, nx, ny);
        } else {
            const CSegment& a = *track.GetPoint(i - 1);
            const CSegment& b = *track.GetPoint(i + 1);
            // An inner point takes its direction from both neighbours, so the copies bend at the
            // corner rather than at one leg's normal.
            GetSlopeFrom3Points(a.m_x, a.m_y, p.m_x, p.m_y, b.m_x, b.m_y, nx, ny);
        }
        // Fills the 2k offset positions around the point from the direction, the point's
        // half-width and k.
        GetSubTrackPoints(nx, ny, p.m_fHalfWidth, k, p.m_x, p.m_y, xs.data(), ys.data());
        for (int s = 0; s < 2 * k; ++s) {
            CSegment& moved = *copies[static_cast<std::size_t>(s)]->GetPoint(i);
            moved.m_x = xs[static_cast<std::size_t>(s)];
            moved.m_y = ys[static_cast<std::size_t>(s)];
        }
    }
    return copies;
}

// False for a vector track and for any leg that gives no point, so callers can dereference every
// point afterwards.
bool IsWholePointsTrack(const CInTrack& track) {
    if (!track.IsPointsTrack()) return false;
    for (int i = 0; i < track.GetLegCount(); ++i)
        if (track.GetPoint(i) == nullptr) return false;
    return true;
}

// Null for a null view or one whose document is not a track document; every host request then does
// nothing or answers 0.
CTrackDoc* TrackDocOf(CView* view) { return view != nullptr ? dynamic_cast<CTrackDoc*>(view->GetDocument()) : nullptr; }

}  // namespace

// The first row with the letter decides; a vector track of a row without a vector item yields -1.
int GraphTrackItem(char operation, bool points) {
    for (const ItemRow& row : ItemRows())
        if (row.letter == operation) return points ? row.points : row.vectors;
    return kItemSelectedTrack;
}

// ---- Filling the editor's lists

void TrackEditorBridge::FillGraphRunwayList(RunwayList& list) {
    // Runways in the order the document returns them; each is placed from its ends, not from its
    // own record.
    TextRecords runways;
    m_doc.GetGraphRecords(m_view, runways, kGraphRunwayRecords, nullptr);
    for (const auto& record : runways) {
        TextRecords ends;
        // A runway without its ends comes only from damaged tables: it has no place.
        if (m_doc.GetRunwayEnds(m_view, ends, *record) == 0) continue;
        // With a single end, front and back are the same record, so both ends of the editor's
        // runway share one position.
        const auto& first = static_cast<const CTRwyEnd&>(*ends.front());
        const auto& second = static_cast<const CTRwyEnd&>(*ends.back());
        auto runway = std::make_unique<CInRunway>();
        runway->m_strEnd1 = first.Id();
        // A single end gets a second id derived from the first, so the editor always sees two ids.
        runway->m_strEnd2 = ends.size() >= 2 ? second.Id() : HelipadSecondId(first.Id());
        runway->m_x1 = Number(first.x);
        // The editor's y runs opposite to the table's, so every y read is negated and every y
        // written is negated back.
        runway->m_y1 = -Number(first.y);
        runway->m_x2 = Number(second.x);
        runway->m_y2 = -Number(second.y);
        runway->m_fWidth = Number(static_cast<const CTRunway&>(*record).width);
        runway->m_nApproach1 = std::atoi(first.approach);
        runway->m_nTakeoff1 = std::atoi(first.takeoff);
        runway->m_nApproach2 = std::atoi(second.approach);
        runway->m_nTakeoff2 = std::atoi(second.takeoff);
        // Every listed runway starts out shown.
        runway->m_bShown = 1;
        list.push_back(std::move(runway));
    }
}

// One pass over all track records; the inner scan makes it quadratic in the number of track
// records.
void TrackEditorBridge::FillGraphTrackList(TrackList& list) {
    TextRecords records;
    m_doc.GetGraphRecords(m_view, records, kGraphTrackRecords, nullptr);
    for (const auto& entry : records) {
        const CTTrack& record = AsTrack(entry);
        // The editor rebuilds a points track's sub-tracks from its backbone.
        if (record.subTrack != '0' && record.trackType != VectorsLetter()) continue;
        std::unique_ptr<CInTrack> track = MakeGraphTrack(record);
        // Null for a vector track of an operation without a vector item.
        if (!track) continue;
        if (track->IsPointsTrack()) {
            std::vector<const CTTrack*> family;
            int subTracks = 0;
            // The family includes the backbone record itself, which supplies percent slot 0 again.
            for (const auto& other : records) {
                const CTTrack& o = AsTrack(other);
                if (o.TrackId() != record.TrackId() || o.runway != record.runway || o.operation != record.operation)
                    continue;
                family.push_back(&o);
                if (o.subTrack != '0') ++subTracks;
            }
            // Pairs from the sub-track records, clamped to the most the editor holds; for example
            // 5 sub-track records give 2 pairs. Set before the loop because SetSubTrackHalfWidths
            // multiplies by it.
            track->m_nPairs = static_cast<BYTE>(std::min(subTracks / 2, kMaxSubTrackPairs));
            // A backbone with no sub-track records is shown as not dispersed.
            track->m_nDispersed = subTracks != 0 ? 1 : 0;
            for (const CTTrack* o : family) {
                // Each family record overwrites the delta, so the last record in document order
                // sets it.
                track->m_fDelta = Number(o->delta);
                const int s = o->subTrack - '0';
                // Sub-track digits outside 0 to kMaxSubTrack are skipped, keeping the percent
                // index in range.
                if (s < 0 || s > kMaxSubTrack) continue;
                // Half-widths come from sub-track 1 only; a mismatch there leaves them as they
                // were.
                if (s == 1) SetSubTrackHalfWidths(*o, *track);
                track->m_fPercent[s] = Number(o->percent);
            }
        }
        list.push_back(std::move(track));
    }
}

// The record's percent fills slot 0; the segments become legs in the order the document returns
// them.
std::unique_ptr<CInTrack> TrackEditorBridge::MakeGraphTrack(const CTTrack& record) {
    const bool points = record.IsPointsTrack();
    const int item = GraphTrackItem(record.operation, points);
    // Only the -1 item is refused; an unknown letter still builds a track on the selected-track
    // item.
    if (item < 0) return nullptr;
    auto track = std::make_unique<CInTrack>();
    track->m_nUnwritten = 0;
    track->m_nItem = item;
    // 1 marks a points track, 0 a vector track.
    track->m_nKind = points ? 1 : 0;
    track->m_strTrackId = record.TrackId();
    track->m_strRunwayId = record.runway;
    track->m_fPercent[0] = Number(record.percent);
    track->m_fDelta = Number(record.delta);
    TextRecords segments;
    m_doc.GetTrackSegments(m_view, segments, record);
    for (const auto& entry : segments) {
        const auto& seg = static_cast<const CTTrackSeg&>(*entry);
        if (points) {
            // A points leg keeps only its X and negated Y; the segment type is not read.
            auto* p = new CSegment;
            p->m_x = Number(seg.param1);
            p->m_y = -Number(seg.param2);
            track->AddLeg(p);
            continue;
        }
        auto* leg = new CSegVector;
        // Letters 1 and 2 make left and right turns; any other letter leaves the leg straight.
        if (seg.segType == SegmentLetter(1)) leg->m_nKind = CSegVector::kLeftTurn;
        if (seg.segType == SegmentLetter(2)) leg->m_nKind = CSegVector::kRightTurn;
        if (leg->m_nKind == CSegVector::kStraight) {
            leg->m_fLength = Number(seg.param1);
        } else {
            // Degrees to radians: an angle of 90 becomes about 1.5708.
            leg->m_fAngle = Number(seg.param1) * std::numbers::pi_v<float> / 180.0f;
            leg->m_fRadius = Number(seg.param2);
        }
        track->AddLeg(leg);
    }
    return track;
}

// Reads sub-track 1 as its own editor track and compares it point by point with the backbone.
int TrackEditorBridge::SetSubTrackHalfWidths(const CTTrack& subTrack1, CInTrack& track) {
    const std::unique_ptr<CInTrack> sub = MakeGraphTrack(subTrack1);
    if (!sub || sub->GetLegCount() != track.GetLegCount() || !IsWholePointsTrack(*sub) || !IsWholePointsTrack(track))
        return 0;
    for (int i = 0; i < track.GetLegCount(); ++i) {
        CSegment& p = *track.GetPoint(i);
        const CSegment& q = *sub->GetPoint(i);
        // Distance to sub-track 1 times the pair count: with 2 pairs and sub-track 1 lying 50 from
        // the backbone point, the half-width is 100.
        p.m_fHalfWidth = std::hypot(q.m_x - p.m_x, q.m_y - p.m_y) * static_cast<float>(track.m_nPairs);
    }
    return 1;
}

// ---- Writing tracks back

void TrackEditorBridge::ShowFailure(const char* text) const {
    CWinApp* app = AfxGetApp();
    // The box is titled with the application name, or left untitled without an application object.
    platform::showMessage(text, app != nullptr ? app->m_pszAppName.str() : std::string(), MB_OK);
}

bool TrackEditorBridge::HasPointCountForWriting(const CInTrack& track) const {
    const int n = track.GetLegCount();
    // Accepts 2 to kMaxGraphTrackPoints points; two points are needed for a direction at each end.
    if (n >= 2 && n <= kMaxGraphTrackPoints) return true;
    platform::showMessage("Invalide number of track segments", "Message", MB_OK | MB_ICONWARNING);
    return false;
}

int TrackEditorBridge::WriteGraphTrack(CInTrack* track, bool isNew) {
    if (track == nullptr || !IsWholePointsTrack(*track)) return 0;
    if (!HasPointCountForWriting(*track)) return 0;
    // A track not dispersed or with no pairs is treated as having neither, so no sub-track is
    // checked or written.
    if (!track->m_nDispersed || track->m_nPairs == 0) {
        track->m_nDispersed = 0;
        track->m_nPairs = 0;
    }
    // A point the table cannot hold refuses the track before anything is written.
    if (!PointsFitTable(*track)) return 0;
    // A new track is appended as sub-track 0; an existing one has the segments of its stored
    // sub-track 0 replaced.
    const int written =
        isNew ? AppendGraphTrackRecords(*track, 0, nullptr) : ReplaceGraphTrackSegments(*track, 0);
    // A failed backbone write leaves the track's unwritten and edited flags as they were.
    if (!written) return 0;
    // A sub-track that fails leaves the backbone written.
    WriteSubTracks(*track, isNew, nullptr);
    // Flags are cleared once the backbone is written, even when a sub-track failed.
    track->m_nUnwritten = 0;
    track->m_nEdited = 0;
    return 1;
}

int TrackEditorBridge::WriteSubTracks(const CInTrack& track, bool isNew, const TextRecords* old) {
    int ok = 1;
    // No copies when m_nPairs is 0, so the loop does nothing.
    const auto copies = SubTrackCopies(track, track.m_nPairs);
    for (int s = 1; s <= static_cast<int>(copies.size()); ++s) {
        const CInTrack& copy = *copies[static_cast<std::size_t>(s - 1)];
        const CTTrack* previous = nullptr;
        if (old != nullptr)
            for (const auto& record : *old)
                if (AsTrack(record).subTrack == '0' + s) previous = &AsTrack(record);
        const int written = isNew ? AppendGraphTrackRecords(copy, s, previous) : ReplaceGraphTrackSegments(copy, s);
        // A failure does not stop the remaining sub-tracks; the result is 0 if any failed.
        if (!written) ok = 0;
    }
    return ok;
}

std::unique_ptr<CTTrackSeg> TrackEditorBridge::SegmentRecord(const CInTrack& track, int i,
                                                             const CTTrack& owner) {
    // The point is dereferenced unchecked; callers pass only whole points tracks.
    const CSegment& p = *track.GetPoint(i);
    // Study rows: records without the user-data flag would count as standard data.
    auto seg = std::make_unique<CTTrackSeg>(core::kRecordUserData | core::kRecordNew, false);
    seg->runway = owner.runway;
    seg->SetTrackParts(owner);
    CString number;
    // Numbers from 1 in a width of 2: point 0 becomes " 1", point 11 becomes "12".
    number.Format("%2d", i + 1);
    seg->SetNumber(number);
    seg->segType = SegmentLetter(3);
    seg->param1 = Coordinate(p.m_x);
    // The y negated back to table orientation; Coordinate prints a zero result as 0.
    seg->param2 = Coordinate(0.0f - p.m_y);
    seg->Normalize(true);
    return seg;
}

CAPXDoc::Records TrackEditorBridge::SegmentRecords(
    const CInTrack& track, const CTTrack& owner,
    std::vector<std::unique_ptr<core::CTDbfObj>>& made) const {
    // Records are appended to `made`, which owns them; the returned pointers are valid only while
    // `made` lives.
    for (int i = 0; i < track.GetLegCount(); ++i) made.push_back(SegmentRecord(track, i, owner));
    return Pointers(made);
}

CTTrack TrackEditorBridge::NewTrackRecord(const CInTrack& track, int s) {
    // Normalize runs before the operation is set; an item without a letter leaves the operation as
    // normalized.
    CTTrack record(core::kRecordNew, false);
    record.SetTrackId(track.m_strTrackId);
    record.runway = track.m_strRunwayId;
    record.Normalize(false);
    if (const char op = OperationOfItem(track.m_nItem)) record.operation = op;
    // Sub-track 3 is stored as the digit '3'.
    record.subTrack = static_cast<char>('0' + s);
    record.trackType = PointsLetter();
    return record;
}

bool TrackEditorBridge::ReportPointOutOfRange(const CInTrack& track, int s) const {
    // X and table y of each point are checked against the coordinate field's range.
    const core::RealFieldFormat& format = CoordinateFormat();
    for (int i = 0; i < track.GetLegCount(); ++i) {
        const CSegment& p = *track.GetPoint(i);
        const double values[] = {p.m_x, 0.0 - p.m_y};
        for (int k = 0; k < 2; ++k) {
            const bool below = format.IsBelowMin(values[k]);
            if (!below && !format.IsAboveMax(values[k])) continue;
            // The first out-of-range value is reported on field 7 for X or 8 for Y; without an
            // open segment document nothing is shown, yet the track is still refused.
            CTrackSegDoc* segments = m_doc.GetTrackSegDoc();
            if (segments != nullptr) {
                const auto seg = SegmentRecord(track, i, NewTrackRecord(track, s));
                segments->ShowRecordError(below ? IDS_VALUE_BELOW_MINIMUM : IDS_VALUE_ABOVE_MAXIMUM,
                                          seg.get(), IDS_INPUT_ERROR, kFirstParamField + k, 0, 0);
            }
            return true;
        }
    }
    return false;
}

bool TrackEditorBridge::PointsFitTable(const CInTrack& track) const {
    // The backbone is checked as sub-track 0 before any sub-track copy is computed.
    if (ReportPointOutOfRange(track, 0)) return false;
    if (!track.m_nDispersed || track.m_nPairs == 0) return true;
    const auto copies = SubTrackCopies(track, track.m_nPairs);
    // Copy s is checked as sub-track s + 1, matching the numbering used when writing.
    for (std::size_t s = 0; s < copies.size(); ++s)
        if (ReportPointOutOfRange(*copies[s], static_cast<int>(s) + 1)) return false;
    return true;
}

int TrackEditorBridge::AppendGraphTrackRecords(const CInTrack& track, int s, const CTTrack* old) {
    if (!IsWholePointsTrack(track) || track.GetLegCount() > kMaxGraphTrackPoints || s < 0 ||
        s > kMaxSubTrack)
        return 0;
    CTTrack record = NewTrackRecord(track, s);
    CTTrack stored(core::kRecordNew, false);
    // Delta source, in order: the old sub-track record, then a stored record matching the new one
    // (copied whole but flagged new), then the track's own delta formatted.
    if (old != nullptr) {
        record.delta = old->delta;
    } else if (m_doc.GetStoredRecord(&stored, &record)) {
        record.Copy(stored);
        record.SetFlags(core::kRecordNew);
    } else {
        record.delta = cases::FormatReal(core::RealFormat13, track.m_fDelta, false);
    }
    // Set after any Copy so the editor's percentage overrides the stored one.
    record.percent = Percent(track.m_fPercent[s]);
    // A non-zero answer means failure; nothing has been written yet.
    if (m_doc.AddRecord(m_view, &record, TRUE, FALSE) != 0) {
        ShowFailure("Write failure");
        return 0;
    }
    TextRecords made;
    CAPXDoc::Records segments = SegmentRecords(track, record, made);
    // A failed segment insert returns 0 while the track record added above stays.
    return m_doc.InsertTrackSegments(m_view, segments) == 0 ? 1 : 0;
}

CTrackDoc::TextRecords TrackEditorBridge::RecordsOfTrack(const CInTrack& track) {
    TextRecords records, matching;
    m_doc.GetGraphRecords(m_view, records, kGraphTrackRecords, nullptr);
    for (auto& record : records)
        if (SameTrack(AsTrack(record), track)) matching.push_back(std::move(record));
    return matching;
}

int TrackEditorBridge::ReplaceGraphTrackSegments(const CInTrack& track, int s) {
    if (!IsWholePointsTrack(track) || track.GetLegCount() > kMaxGraphTrackPoints || s < 0 || s > kMaxSubTrack)
        return 0;
    TextRecords records = RecordsOfTrack(track);
    CTTrack* record = nullptr;
    for (const auto& entry : records)
        if (AsTrack(entry).subTrack == '0' + s) record = static_cast<CTTrack*>(entry.get());
    if (record == nullptr) {
        ShowFailure("Track does not exsit");
        return 0;
    }
    record->percent = Percent(track.m_fPercent[s]);
    // The percentage is written before the segments; a later failure keeps the new percentage.
    if (m_doc.UpdateRecord(m_view, record, TRUE, FALSE) != 0) {
        ShowFailure("Track editing failure");
        return 0;
    }
    TextRecords old;
    // A track record with no segments gives 0 here, with the percent already updated.
    if (m_doc.GetTrackSegments(m_view, old, *record) == 0) return 0;
    CAPXDoc::Records oldSegments = Pointers(old);
    // Old segments go before the new ones are inserted, so numbers never clash.
    if (m_doc.DeleteTrackSegments(m_view, oldSegments) != 0) return 0;
    TextRecords made;
    CAPXDoc::Records segments = SegmentRecords(track, *record, made);
    return m_doc.InsertTrackSegments(m_view, segments) == 0 ? 1 : 0;
}

int TrackEditorBridge::DeleteGraphTrack(CInTrack* track, bool subTracksOnly, TextRecords* deleted) {
    if (track == nullptr) return 0;
    TextRecords selected = RecordsOfTrack(*track);
    if (subTracksOnly)
        std::erase_if(selected, [](const auto& record) { return AsTrack(record).subTrack == '0'; });
    // An empty selection deletes nothing and still succeeds.
    if (!selected.empty()) {
        CAPXDoc::Records records = Pointers(selected);
        if (m_doc.DeleteRecords(m_view, records, TRUE, FALSE) != 0) {
            ShowFailure("Delete failure");
            return 0;
        }
    }
    // The deleted records are handed back only after the delete succeeded.
    if (deleted != nullptr)
        for (auto& record : selected) deleted->push_back(std::move(record));
    // The editor's track is marked unwritten so a later write appends it anew.
    track->m_nUnwritten = 1;
    return 1;
}

int TrackEditorBridge::ModifyGraphTrack(CInTrack* track) {
    if (track == nullptr || !IsWholePointsTrack(*track)) return 0;
    // A track of fewer than two points has no normal at its first point.
    if (!HasPointCountForWriting(*track)) return 0;
    // The range check runs before anything is deleted, so a refused track loses nothing.
    if (!PointsFitTable(*track)) return 0;
    TextRecords deleted;
    // The removed sub-track records are kept so their deltas carry over to the rewritten
    // sub-tracks.
    if (!DeleteGraphTrack(track, true, &deleted)) return 0;
    if (!ReplaceGraphTrackSegments(*track, 0)) return 0;
    // Sub-tracks are appended as new, with the old record of the same number supplying the delta;
    // numbers beyond the old ones fall back to a stored record or the track's delta.
    const int ok = WriteSubTracks(*track, true, &deleted);
    // Flags are cleared once the backbone is rewritten; the result still reports a sub-track
    // failure.
    track->m_nUnwritten = 0;
    track->m_nEdited = 0;
    return ok;
}

// ---- The host

void AirportTrackHost::FillLists(CView* view, RunwayList& runways, TrackList& tracks) {
    CTrackDoc* doc = TrackDocOf(view);
    if (doc == nullptr) return;
    // Runways are filled before tracks; the bridge lives only for this request.
    TrackEditorBridge bridge(*doc, view);
    bridge.FillGraphRunwayList(runways);
    bridge.FillGraphTrackList(tracks);
}

int AirportTrackHost::WriteNewTrack(CView* view, CInTrack& track) {
    CTrackDoc* doc = TrackDocOf(view);
    return doc != nullptr ? TrackEditorBridge(*doc, view).WriteGraphTrack(&track, true) : 0;
}

int AirportTrackHost::RewriteTrack(CView* view, CInTrack& track) {
    CTrackDoc* doc = TrackDocOf(view);
    return doc != nullptr ? TrackEditorBridge(*doc, view).WriteGraphTrack(&track, false) : 0;
}

int AirportTrackHost::ModifyTrack(CView* view, CInTrack& track) {
    CTrackDoc* doc = TrackDocOf(view);
    return doc != nullptr ? TrackEditorBridge(*doc, view).ModifyGraphTrack(&track) : 0;
}

int AirportTrackHost::DeleteTrack(CView* view, CInTrack& track) {
    CTrackDoc* doc = TrackDocOf(view);
    return doc != nullptr ? TrackEditorBridge(*doc, view).DeleteGraphTrack(&track, false, nullptr) : 0;
}

void AirportTrackHost::InitPaths(graph::GraphPaths& paths) {
    // Paths are set only when the application is the study application.
    if (auto* app = dynamic_cast<CStudyApp*>(AfxGetApp())) app->OnGraphInitPath(paths);
}

std::unique_ptr<CDialog> AirportTrackHost::ShowWaitWindow(const char* text) {
    auto* app = dynamic_cast<CStudyApp*>(AfxGetApp());
    // Null when there is no study application, no run manager, or no window is made.
    RunControl* runs = app != nullptr ? app->GetRunManager() : nullptr;
    return runs != nullptr ? runs->ShowMessageWindow(text, AfxGetMainWnd()) : nullptr;
}

bool AirportTrackHost::IsNoiseAtCursorOn() {
    auto* app = dynamic_cast<CStudyApp*>(AfxGetApp());
    // False without a study application.
    return app != nullptr && app->IsNoiseAtCursorOn();
}

std::optional<std::vector<std::string>> AirportTrackHost::HeldTableRow(const char* tableFile,
                                                                       const std::string& first) {
    app::DocumentLists* lists = app::DocumentLists::Current();
    // No row without document lists or an open study.
    if (lists == nullptr || !lists->IsStudyOpen()) return std::nullopt;
    auto* doc =
        dynamic_cast<CStaticDoc*>(lists->FindOpenDocByPath(lists->GetStudyPath() + tableFile));
    if (doc == nullptr) return std::nullopt;
    return doc->StoredRowFields(first);
}

}  // namespace apx::airport
