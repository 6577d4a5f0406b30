#pragma once
// The track editor's exchange with the study: the runway, runway-end, track and segment
// records turned into the editor's runways and tracks (y negated), and the points tracks it
// hands back written to track.dbf and trk_segs.dbf, a dispersed track with the sub-tracks
// computed from its backbone. Vector tracks are shown, never written back; overflight
// vector tracks are not shown. Every answer is 1 for success and 0 for failure; failures
// are shown in message boxes. The editor's view is the sender of every change.
#include <memory>

#include "apx/airport/track_docs.h"
#include "graph/tracks/track_data_host.h"

namespace apx::airport {

class CTTrack;
class CTTrackSeg;

// The most points a track written back may have.
inline constexpr int kMaxGraphTrackPoints = 999;

class TrackEditorBridge {
public:
    using TextRecords = CTrackDoc::TextRecords;

    TrackEditorBridge(CTrackDoc& doc, CView* view) : m_doc(doc), m_view(view) {}

    void FillGraphRunwayList(RunwayList& list);
    // One track per backbone and per vector sub-track record.
    void FillGraphTrackList(TrackList& list);
    // The editor's track of a record; none for an overflight vector track.
    std::unique_ptr<CInTrack> MakeGraphTrack(const CTTrack& record);
    // The backbone's half-widths from the points of sub-track 1; 0 when sub-track 1 has
    // another number of points.
    int SetSubTrackHalfWidths(const CTTrack& subTrack1, CInTrack& track);

    int WriteGraphTrack(CInTrack* track, bool isNew);
    // Sub-track `s` of the track as new records; `old` gives the delta when there is one.
    int AppendGraphTrackRecords(const CInTrack& track, int s, const CTTrack* old);
    int ReplaceGraphTrackSegments(const CInTrack& track, int s);
    // Every record of the track (with `subTracksOnly` its sub-tracks only) deleted with
    // its segments; the deleted records go to `deleted` when given.
    int DeleteGraphTrack(CInTrack* track, bool subTracksOnly, TextRecords* deleted);
    // The backbone's segments replaced and the sub-tracks made anew.
    int ModifyGraphTrack(CInTrack* track);

private:
    // Sub-tracks 1 to 2k of a written track, written as new or over the stored ones.
    int WriteSubTracks(const CInTrack& track, bool isNew, const TextRecords* old);
    // The stored records of the track: its id, runway and operation.
    TextRecords RecordsOfTrack(const CInTrack& track);
    CAPXDoc::Records SegmentRecords(const CInTrack& track, const CTTrack& owner,
                                    std::vector<std::unique_ptr<core::CTDbfObj>>& made) const;
    // The points segment of point `i`, numbered from 1.
    static std::unique_ptr<CTTrackSeg> SegmentRecord(const CInTrack& track, int i,
                                                     const CTTrack& owner);
    // The record of sub-track `s` of the track as a new one (its delta and percent unset).
    static CTTrack NewTrackRecord(const CInTrack& track, int s);
    // Whether every point of the track and of its sub-tracks fits the segment table; the
    // first that does not is reported with its field and the field's range.
    bool PointsFitTable(const CInTrack& track) const;
    bool ReportPointOutOfRange(const CInTrack& track, int s) const;
    bool HasPointCountForWriting(const CInTrack& track) const;
    void ShowFailure(const char* text) const;

    CTrackDoc& m_doc;
    CView* m_view;
};

// The display item of an operation letter and track kind: -1 for an overflight vector
// track, 3 for a letter the editor has no item for.
int GraphTrackItem(char operation, bool points);

// The program's side of the graphics library's requests; RegisterAirportClasses registers it.
class AirportTrackHost : public graph::TrackDataHost {
public:
    void FillLists(CView* view, RunwayList& runways, TrackList& tracks) override;
    int WriteNewTrack(CView* view, CInTrack& track) override;
    int RewriteTrack(CView* view, CInTrack& track) override;
    int ModifyTrack(CView* view, CInTrack& track) override;
    int DeleteTrack(CView* view, CInTrack& track) override;
    void InitPaths(graph::GraphPaths& paths) override;
    // Run control's wait window, as the terrain processor shows it.
    std::unique_ptr<CDialog> ShowWaitWindow(const char* text) override;
    bool IsNoiseAtCursorOn() override;
    // From the open document of the study's table.
    std::optional<std::vector<std::string>> HeldTableRow(const char* tableFile,
                                                         const std::string& first) override;
};

}  // namespace apx::airport
