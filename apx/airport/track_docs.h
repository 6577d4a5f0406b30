#pragma once
// The documents of track.dbf (CTrackDoc) and trk_segs.dbf (CTrackSegDoc). Tracks start at
// runway ends, helipads or the overflight pseudo-runway; segments belong to their track.
// Both follow the runway ends' deletions and renames, the segments follow their tracks, and
// the flight operations hear of tracks that are gone or renamed. While the track editor
// (the input graphics) shows the track document, the layout forms are read-only.
#include <memory>
#include <string>
#include <vector>

#include "apx/airport/layout_doc.h"
#include "apx/airport/track_seg_record.h"
#include "apx/app/documents/row_doc.h"

class CComboBox;
class CTrackForm;
class CTrackSegDoc;

class CTrackDoc : public TRowDoc<CLayoutDoc, apx::airport::CTTrack, apx::airport::CTrack> {
    DECLARE_DYNCREATE(CTrackDoc)
public:
    using TextRecords = std::vector<std::unique_ptr<CTDbfObj>>;

    CTrackDoc();
    static CTrackDoc* GetOpen();
    // Whether some track document is shown in the track editor.
    static BOOL IsInputGraphicsOpen() { return s_bInputGraphics; }
    // Whether `view` is the track editor's view.
    static BOOL IsTrackEditorView(const CView* view);
    BOOL HasTrackEditorView() const;

    void OnChangedViewList() override;
    // The track editor's window closes without questions.
    BOOL CanCloseFrame(CFrameWnd* frame) override;
    BOOL IsViewMetric(CView* view) const override;
    // While the table is read each row needs its runway end (IDS_NO_RUNWAY_END); then the duplicate
    // test.
    unsigned CheckKeyUnique(const CTDbfObj* record) const override;
    // A runway end added: the segment document and the track forms' runway combo.
    unsigned UpdateViewsWithHint(CAPXDoc* sender, CTDbfObj* record, BOOL notify) override;
    unsigned DeleteRecords(CView* sender, Records& records, BOOL notify, BOOL senderLast) override;
    // A runway end deleted: its segments, then its tracks.
    unsigned DeleteRecordsWithKey(CAPXDoc* sender, const CTDbfObj* keyRecord, BOOL notify,
                                  std::vector<CDbfObj*>* removed) override;
    unsigned UpdateRecord(CView* view, CTDbfObj* edited, BOOL notify, BOOL senderLast,
                          const CTDbfObj* old = nullptr) override;
    // A runway end renamed: its segments, then its tracks.
    unsigned RenameRecordKey(CAPXDoc* sender, const CTDbfObj* newKey, const CTDbfObj* oldKey,
                             BOOL notify) override;
    // The civil operations hear of a deleted or renamed track only when no other sub-track
    // of it is left.
    BOOL AcceptsCascade(const char* docClass, int changeType, const CTDbfObj* record,
                        const CTDbfObj* second) override;

    // Controls 679, 680 and 700: the texts of the tracks matching the partial key.
    int FillKeyCombo(CComboBox* combo, const CString& partialKey, unsigned controlId) const;
    using CAPXDoc::FillKeyCombo;
    // Control 679: the first 17 characters of the matching tracks' keys, without repeats.
    int GetTrackKeyList(std::vector<CString>& out, const CString& partialKey) const;

    // ---- What the track editor uses
    // A stored track matches the pattern and is not being replaced or deleted.
    BOOL HasKeyMatch(const CString& pattern) const;
    // The open segment document, opened with its owners when closed; null when it cannot be.
    CTrackSegDoc* GetTrackSegDoc() const;
    int GetTrackSegments(CView* view, TextRecords& out, const apx::airport::CTTrack& track) const;
    // Every record valid, or none inserted: the first refused one is shown and the result is
    // IDS_NOT_ALL_PROCESSED.
    unsigned InsertTrackSegments(CView* view, Records& records);
    unsigned DeleteTrackSegments(CView* view, Records& records);
    // Kinds 677 runway ends, 678 tracks, 695 runways, 696 segments (the editor's view);
    // other views get the tracks matching the key.
    int GetGraphRecords(CView* view, TextRecords& out, int kind, const char* partialKey);
    int GetRunwayEnds(CView* view, TextRecords& out, const CTDbfObj& runway) const;

protected:
    const char* ListingHeading(int field) const override;
    // A pasted track takes its segments along.
    std::vector<std::string> PasteDependants() const override { return RelationDescendants(); }

private:
    // Tells the layout forms that the input graphics opened or closed.
    static void SendInputGraphicsState(BOOL open);
    template <class F>
    unsigned WithPending(const Records& pending, F&& f);
    template <class F>
    unsigned WithoutSegmentCascade(F&& f);

    // The keys of the tracks a deletion is taking, while it runs.
    std::vector<CString> m_pending;
    static inline BOOL s_bInputGraphics = FALSE;
};

class CTrackSegDoc : public TRowDoc<CLayoutDoc, apx::airport::CTTrackSeg, apx::airport::CTrackSeg> {
    DECLARE_DYNCREATE(CTrackSegDoc)
public:
    CTrackSegDoc();
    static CTrackSegDoc* GetOpen();

    // Format flag 0x80: points written as latitude and longitude.
    BOOL ExportToFile(const char* path, int format, BOOL append,
                      const std::vector<CTDbfObj*>* records) override;
    // Control 700: the tracks of a runway id (8 characters) as the track document gives them.
    int FillKeyCombo(CComboBox* combo, const CString& partialKey, unsigned controlId) const;
    using CAPXDoc::FillKeyCombo;
    // While the table is read a segment needs its track (IDS_NO_TRACK) with the same operation
    // letter (IDS_TRACK_OPERATION_MISMATCH); then the duplicate test.
    unsigned CheckKeyUnique(const CTDbfObj* record) const override;
    unsigned UpdateViewsWithHint(CAPXDoc* sender, CTDbfObj* record, BOOL notify) override;
    // A track pasted as a copy of `source`: the copy takes the segments of its source.
    unsigned RelatedRecordAdded(CAPXDoc* sender, CTDbfObj* record, const CTDbfObj* source,
                                BOOL notify) override;
    unsigned DeleteRecordsWithKey(CAPXDoc* sender, const CTDbfObj* keyRecord, BOOL notify,
                                  std::vector<CDbfObj*>* removed) override;
    unsigned RenameRecordKey(CAPXDoc* sender, const CTDbfObj* newKey, const CTDbfObj* oldKey,
                             BOOL notify) override;

    // A search bound for every segment of a track, or of every track from a runway end.
    static apx::airport::CTTrackSeg TrackBound(const apx::airport::CTTrack& track);
    static apx::airport::CTTrackSeg RunwayBound(const CString& runwayId);

protected:
    // Fields 7 and 8 keep their names in the wider latitude/longitude layout.
    const char* ListingHeading(int field) const override;
};
