#pragma once
// Disperse Track: a track's sub-tracks, their percents and its points' half-widths, edited
// on the track in place; Cancel restores it exactly.
#include "graph/tracks/track_model.h"
#include "platform/qt/dialog.h"

namespace graph {

// The half-width of the points nearest the runway, where the sub-tracks meet.
inline constexpr float kRunwayEndHalfWidth = 0.0002F;

// The default percents of sub-tracks 0 to 8 for n pairs (0 to 4).
const float* DefaultSubTrackPercents(int pairs);
// Gives the runway-end points of the track's operation the runway-end half-width: a DEP
// track's first two points, an APP track's last two, a TGO or TAX track's first and last;
// only the points that exist.
void SetRunwayEndHalfWidths(CInTrack& track);
// `point` -1 asks for a first dispersal (every half-width 0.5); else the index of the point
// chosen at the start. 1 when confirmed, 0 when cancelled (the track restored).
int DisperseTrack(CInTrack* track, int point);

}  // namespace graph

class CDisperseTrackDlg : public CDialog {
    DECLARE_DYNAMIC(CDisperseTrackDlg)
public:
    CDisperseTrackDlg(CInTrack* track, int point);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;

protected:
    void OnCountChanged();
    void OnPointChanged();
    void OnSetAllLeft();
    DECLARE_MESSAGE_MAP()

private:
    void EnablePercentFields();
    float& ChosenHalfWidth();

    CInTrack* m_pTrack;
    CString m_strOperation, m_strRunway, m_strTrack;
    float m_fPercent[kSubTrackCount] = {};
    float m_fSetAll = 0.5F;
    float m_fPointWidth = 0;
    bool m_bSetAllDisabled = false;
    int m_nPairs = 0;
    int m_nPoint = 0;
};
