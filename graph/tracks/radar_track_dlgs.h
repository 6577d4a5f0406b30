#pragma once
// The Radar Window (the mean crossing of the radar flights with a gate, in an altitude
// window) and Add Radar Track (the operation, runway end, identifier and sub-tracks of a
// track built from radar data).
#include <cstdint>

#include "apx/core/values/apx_map.h"
#include "graph/tracks/fpoint.h"
#include "graph/tracks/track_model.h"
#include "platform/qt/dialog.h"

namespace graph {

// What the Radar Window averages over: the gate (north up), the data's altitude range, the
// display switches, the runways and the study folder of the radar files.
struct RadarGate {
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    float altMin = 0, altMax = 0;
    int count = 0;
    const std::int32_t* enable = nullptr;
    const RunwayList* runways = nullptr;
    CString studyDir;
};

// *point (north up) and *spread carry the values shown at the start and receive those shown
// at the end, whatever the button. 0 "Add Track", 1 "Continue", -1 Cancel.
int RunRadarWindow(const RadarGate& gate, FPOINT* point, float* spread, int unit, const apx::core::ApxMap* map);
// The half-width of a spread for n sub-track pairs.
float RadarHalfWidthFactor(int pairs);
// 0 OK, 1 "Continue", -1 Cancel; 0 at once without a track.
int AddRadarTrack(CInTrack* track, const TrackList* tracks, const RunwayList* runways);

}  // namespace graph

class CRadarWindowDlg : public CDialog {
    DECLARE_DYNAMIC(CRadarWindowDlg)
public:
    CRadarWindowDlg(const graph::RadarGate& gate, int unit, const apx::core::ApxMap* map);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    // The point (north up) and spread as texts of the unit.
    void ShowValues(FPOINT point, float spread);

    CString m_strX, m_strY, m_strSpread;
    // The spread shown, in nautical miles, as computed.
    float m_fSpread = 0;

protected:
    void OnCalculate();
    void OnContinue();
    DECLARE_MESSAGE_MAP()

private:
    void ResetWindow(const char* message);

    graph::RadarGate m_gate;
    int m_nUnit;
    const apx::core::ApxMap* m_pMap;
    float m_fMin = 0, m_fMax = 0;
    int m_nWindowCount = 0;
};

class CAddRadarTrackDlg : public CDialog {
    DECLARE_DYNAMIC(CAddRadarTrackDlg)
public:
    CAddRadarTrackDlg(CInTrack* track, const TrackList* tracks, const RunwayList* runways);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;

    CString m_strTrackId;
    int m_nPairs = 0;

protected:
    void OnSelectionChanged();
    void OnOperationChanged();
    void OnContinue();
    DECLARE_MESSAGE_MAP()

private:
    int OperationItem() const;
    void FillRunways();
    void ShowPoint();
    // Adds the runway-end points of the operation; how many at the head and at the tail.
    std::pair<int, int> AddRunwayEndPoints(int item);
    void TakeOffPoints(std::pair<int, int> added);
    void TakeChoice();

    CInTrack* m_pTrack;
    const TrackList* m_pTracks;
    const RunwayList* m_pRunways;
    int m_nPoint = 0;
    float m_fSpread = 0, m_fHalfWidth = 0;
};
