#pragma once
// Add Track names a newly drawn track; Input Track Point takes a point's coordinates typed
// instead of clicked.
#include "apx/core/values/apx_map.h"
#include "graph/tracks/fpoint.h"
#include "graph/tracks/track_model.h"
#include "platform/qt/dialog.h"

namespace graph {

// The track's dispersion is reset first. 0 OK (the track has a key no other track of
// `tracks` has), 1 Continue, -1 Cancel.
int AddTrack(CInTrack* track, const TrackList* tracks);
// `unit` 0 latitude/longitude, 1 km, 2 nmi; the point is stored with y negated. 1 with the
// typed point in *point, 0 when cancelled (*point unchanged).
int InputTrackPoint(int unit, FPOINT* point, const apx::core::ApxMap* map);

}  // namespace graph

class CAddTrackDlg : public CDialog {
    DECLARE_DYNAMIC(CAddTrackDlg)
public:
    CAddTrackDlg(CInTrack* track, const TrackList* tracks);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;

    CString m_strRunway, m_strOperation, m_strTrackId;
    float m_fDelta = 0;

protected:
    void OnContinue();
    void OnDisperse();
    DECLARE_MESSAGE_MAP()

private:
    CInTrack* m_pTrack;
    const TrackList* m_pTracks;
};

class CInputTrackPointDlg : public CDialog {
    DECLARE_DYNAMIC(CInputTrackPointDlg)
public:
    explicit CInputTrackPointDlg(int unit);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;

    CString m_strX, m_strY;

private:
    int m_nUnit;
};
