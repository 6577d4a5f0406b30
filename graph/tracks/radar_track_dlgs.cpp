/*
 * Holds two modal dialogs and the functions that run them. The Radar Window keeps a copy of a
 * RadarGate. On Calculate it averages the radar crossings within its altitude window and shows the
 * mean point and spread as lat/long (unit 0), kilometres (unit 1) or nautical miles;
 * RunRadarWindow seeds it and parses the texts back. Add Radar Track edits a CInTrack in place: OK
 * adds runway-end points for the chosen operation, pads the identifier and sets the sub-track
 * choice. It takes the added points off again when the identifier is empty or already used.
 * AddRadarTrack then scales every point's half-width by the sub-track factor.
 */
#include "graph/tracks/radar_track_dlgs.h"

#include <cstdlib>
#include <string>
#include <utility>

#include "graph/res/graph_ids.h"
#include "graph/tracks/disperse_track_dlg.h"
#include "graph/tracks/view_helpers.h"
#include "platform/base/message_sink.h"
#include "platform/qt/combobox.h"
#include "platform/qt/ddx.h"
#include "platform/qt/listbox.h"

namespace {

// Dialog results of the two Continue buttons, which the wrappers map to 1.
constexpr int kRadarContinue = 2083;
constexpr int kRadarTrackContinue = 2036;
constexpr float kKmPerNmi = 1.852F;
constexpr int kRadarIdChars = 8;
// The operation combo's lines and their items.
constexpr const char* kRadarOperations[] = {"DEP", "APP", "TGO", "TAX", "OVF"};
// Parallel to kRadarOperations: combo line i stands for item i here.
constexpr int kRadarOperationItems[] = {kItemDepPointsTrack, kItemAppPointsTrack, kItemTgoPointsTrack,
                                        kItemTaxPointsTrack, kItemOvfPointsTrack};
constexpr float kHalfWidthFactors[kMaxSubTrackPairs + 1] = {0, 1.41F, 2.0F, 2.14F, 2.22F};

// The value is passed as a double, which is what the %f formats read.
CString Formatted(const char* format, float v) {
    CString text;
    text.Format(format, static_cast<double>(v));
    return text;
}

void RadarMessage(const char* text) { apx::platform::showMessage(text, "Message", MB_OK | MB_ICONQUESTION); }

void SetDefaultPercents(CInTrack& track, int pairs) {
    const float* percents = graph::DefaultSubTrackPercents(pairs);
    for (int i = 0; i < kSubTrackCount; ++i) track.m_fPercent[i] = percents[i];
}

// Only the coordinates are set; the segment is made with new and handed to the track's InsertLeg
// or AddLeg.
CSegment* RunwayEndPoint(const CInRunway& runway, bool endOne) {
    auto* s = new CSegment;
    s->m_x = endOne ? runway.m_x1 : runway.m_x2;
    s->m_y = endOne ? runway.m_y1 : runway.m_y2;
    return s;
}

}  // namespace

float graph::RadarHalfWidthFactor(int pairs) {
    // Pair counts outside 0 to kMaxSubTrackPairs are clamped to the table's ends.
    return kHalfWidthFactors[pairs < 0 ? 0 : pairs > kMaxSubTrackPairs ? kMaxSubTrackPairs : pairs];
}

// ---- Radar Window

IMPLEMENT_DYNAMIC(CRadarWindowDlg, CDialog)

BEGIN_MESSAGE_MAP(CRadarWindowDlg, CDialog)
ON_BN_CLICKED(IDC_RW_CALCULATE, OnCalculate)
ON_BN_CLICKED(IDC_RW_CONTINUE, OnContinue)
END_MESSAGE_MAP()

CRadarWindowDlg::CRadarWindowDlg(const graph::RadarGate& gate, int unit, const apx::core::ApxMap* map)
    : CDialog(IDD_RADAR_WINDOW, nullptr), m_gate(gate), m_nUnit(unit), m_pMap(map) {
    // The altitude window starts as the whole range of the data.
    m_fMin = gate.altMin;
    m_fMax = gate.altMax;
    m_nWindowCount = gate.count;
}

void CRadarWindowDlg::ShowValues(FPOINT point, float spread) {
    // m_fSpread keeps the nmi value before any conversion; in km a 2 nmi spread shows as 3.70.
    m_fSpread = spread;
    // Lat/long shows the point through the map, while the spread stays in nmi.
    if (m_nUnit == 0) {
        char lat[32] = {}, lon[32] = {};
        graph::FormatLatLong(point.x, point.y, lat, lon, m_pMap);
        m_strX = lat;
        m_strY = lon;
        m_strSpread = Formatted("%5.2f", spread);
        return;
    }
    if (m_nUnit == 1) {
        point = graph::NmiToKm(point.x, point.y);
        spread *= kKmPerNmi;
    }
    m_strX = Formatted("%9.4f", point.x);
    m_strY = Formatted("%9.4f", point.y);
    m_strSpread = Formatted("%5.2f", spread);
}

BOOL CRadarWindowDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    const bool latLong = m_nUnit == 0;
    const char* unit = m_nUnit == 1 ? "km" : "nmi";
    SetDlgItemText(IDC_RW_X_LABEL, latLong ? "Lat:" : "X:");
    SetDlgItemText(IDC_RW_Y_LABEL, latLong ? "Lng:" : "Y:");
    SetDlgItemText(IDC_RW_X_UNIT, latLong ? "" : unit);
    SetDlgItemText(IDC_RW_Y_UNIT, latLong ? "" : unit);
    SetDlgItemText(IDC_RW_SPREAD_UNIT, unit);
    return TRUE;
}

void CRadarWindowDlg::DoDataExchange(CDataExchange* dx) {
    // The data range and count always come from the gate; anything read back from those controls
    // goes into locals and is dropped.
    float dataMin = m_gate.altMin, dataMax = m_gate.altMax;
    int dataCount = m_gate.count;
    DDX_Text(dx, IDC_RW_DATA_MIN, dataMin);
    DDX_Text(dx, IDC_RW_DATA_MAX, dataMax);
    DDX_Text(dx, IDC_RW_DATA_NUM, dataCount);
    DDX_Text(dx, IDC_RW_MIN, m_fMin);
    DDX_Text(dx, IDC_RW_MAX, m_fMax);
    DDX_Text(dx, IDC_RW_NUM, m_nWindowCount);
    DDX_Text(dx, IDC_RW_X, m_strX);
    DDX_Text(dx, IDC_RW_Y, m_strY);
    DDX_Text(dx, IDC_RW_SPREAD, m_strSpread);
}

void CRadarWindowDlg::ResetWindow(const char* message) {
    m_fMin = m_gate.altMin;
    m_fMax = m_gate.altMax;
    RadarMessage(message);
}

void CRadarWindowDlg::OnCalculate() {
    if (!UpdateData(TRUE)) return;
    FPOINT mean;
    float spread = 0;
    int count = 0;
    const auto average = [&] {
        return graph::AverageRadarCrossings(m_gate.x1, m_gate.y1, m_gate.x2, m_gate.y2, &m_fMax, &m_fMin, 1, &mean,
                                            &spread, &count, m_gate.enable, m_gate.runways, &m_gate.studyDir);
    };
    // Refused when the window is inverted or lies wholly outside the data. With data at 0-5000 and
    // a window of 6000-7000, the check fails because the minimum is above the data's maximum.
    // ResetWindow then restores the data's range.
    if (m_fMin > m_fMax || m_fMin > m_gate.altMax || m_fMax < m_gate.altMin)
        ResetWindow("Invalid altitude range values");
    else if (!average())
        ResetWindow("Cannot average crossing points");
    // On success the count and the mean replace the values shown.
    if (average()) {
        m_nWindowCount = count;
        ShowValues(mean, spread);
    }
    // Pushes the results, or the reset range, back into the controls.
    UpdateData(FALSE);
}

void CRadarWindowDlg::OnContinue() { EndDialog(kRadarContinue); }

int graph::RunRadarWindow(const RadarGate& gate, FPOINT* point, float* spread, int unit,
                          const apx::core::ApxMap* map) {
    CRadarWindowDlg dlg(gate, unit, map);
    // Set before DoModal so the dialog opens showing the caller's values.
    dlg.ShowValues(*point, *spread);
    const intptr_t result = dlg.DoModal();
    if (unit == 0) {
        FPOINT parsed;
        // A lat/long text that does not parse leaves *point as it came in.
        if (ParseLatLong(dlg.m_strX, dlg.m_strY, map, &parsed)) *point = parsed;
    } else {
        *point = {static_cast<float>(std::atof(dlg.m_strX)), static_cast<float>(std::atof(dlg.m_strY))};
        if (unit == 1) *point = KmToNmi(point->x, point->y);
    }
    // The spread as computed, in nautical miles: its text is rounded to two decimals.
    *spread = dlg.m_fSpread;
    // IDOK maps to 0, the Continue result to 1 and anything else to -1.
    return result == IDOK ? 0 : result == kRadarContinue ? 1 : -1;
}

// ---- Add Radar Track

IMPLEMENT_DYNAMIC(CAddRadarTrackDlg, CDialog)

BEGIN_MESSAGE_MAP(CAddRadarTrackDlg, CDialog)
ON_LBN_SELCHANGE(IDC_ART_POINTS, OnSelectionChanged)
ON_CBN_SELCHANGE(IDC_ART_COUNT, OnSelectionChanged)
ON_CBN_SELCHANGE(IDC_ART_OPERATION, OnOperationChanged)
ON_BN_CLICKED(IDC_ART_CONTINUE, OnContinue)
END_MESSAGE_MAP()

CAddRadarTrackDlg::CAddRadarTrackDlg(CInTrack* track, const TrackList* tracks, const RunwayList* runways)
    : CDialog(IDD_ADD_RADAR_TRACK, nullptr), m_pTrack(track), m_pTracks(tracks), m_pRunways(runways) {
    m_strTrackId = track->m_strTrackId;
}

BOOL CAddRadarTrackDlg::OnInitDialog() {
    auto& count = GetDlgItemAs<CComboBox>(IDC_ART_COUNT);
    for (const char* text : {"1", "3", "5", "7", "9"}) count.AddString(text);
    auto& operation = GetDlgItemAs<CComboBox>(IDC_ART_OPERATION);
    for (const char* text : kRadarOperations) operation.AddString(text);
    // Selects the line whose item matches the track. With no match no line is selected, and OK
    // then does nothing.
    for (int i = 0; i < 5; ++i)
        if (kRadarOperationItems[i] == m_pTrack->m_nItem) operation.SetCurSel(i);
    FillRunways();
    auto& points = GetDlgItemAs<CListBox>(IDC_ART_POINTS);
    // One numbered line per leg of the track.
    for (int i = 0; i < m_pTrack->GetLegCount(); ++i) points.AddString(std::to_string(i).c_str());
    points.SetCurSel(m_nPoint);
    count.SetCurSel(m_nPairs);
    ShowPoint();
    // A track of one leg cannot be added.
    if (m_pTrack->GetLegCount() == 1) GetDlgItem(IDOK)->EnableWindow(FALSE);
    return CDialog::OnInitDialog();
}

void CAddRadarTrackDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Text(dx, IDC_ART_TRACK_ID, m_strTrackId);
    DDV_MaxChars(dx, m_strTrackId, kRadarIdChars);
    DDX_Text(dx, IDC_ART_SPREAD, m_fSpread);
    DDX_Text(dx, IDC_ART_HALF_WIDTH, m_fHalfWidth);
}

int CAddRadarTrackDlg::OperationItem() const {
    const int sel = GetDlgItemAs<CComboBox>(IDC_ART_OPERATION).GetCurSel();
    // No selection (-1) or a line past the table gives 0, which OnOK treats as no operation.
    return sel >= 0 && sel < 5 ? kRadarOperationItems[sel] : 0;
}

// Overflights get only the OVF line. Otherwise each runway gives two lines, end 1 then end 2,
// which AddRunwayEndPoints reads back as r / 2 and r % 2.
void CAddRadarTrackDlg::FillRunways() {
    auto& combo = GetDlgItemAs<CComboBox>(IDC_ART_RUNWAY);
    combo.ResetContent();
    if (OperationItem() == kItemOvfPointsTrack) {
        combo.AddString("OVF");
    } else if (m_pRunways != nullptr) {
        for (const auto& runway : *m_pRunways) {
            combo.AddString(runway->m_strEnd1);
            combo.AddString(runway->m_strEnd2);
        }
    }
    combo.SetCurSel(0);
}

void CAddRadarTrackDlg::ShowPoint() {
    const CSegment* point = m_pTrack->GetPoint(m_nPoint);
    // The spread is the selected point's half-width; with no point selected both fields show 0.
    m_fSpread = point != nullptr ? point->m_fHalfWidth : 0.0F;
    m_fHalfWidth = m_fSpread * graph::RadarHalfWidthFactor(m_nPairs);
    UpdateData(FALSE);
}

void CAddRadarTrackDlg::OnSelectionChanged() {
    if (!UpdateData(TRUE)) return;
    m_nPoint = GetDlgItemAs<CListBox>(IDC_ART_POINTS).GetCurSel();
    m_nPairs = GetDlgItemAs<CComboBox>(IDC_ART_COUNT).GetCurSel();
    // No count selected counts as no pairs.
    if (m_nPairs < 0) m_nPairs = 0;
    ShowPoint();
}

// Refilled because an overflight has its own runway list.
void CAddRadarTrackDlg::OnOperationChanged() { FillRunways(); }

std::pair<int, int> CAddRadarTrackDlg::AddRunwayEndPoints(int item) {
    if (item == kItemOvfPointsTrack) {
        m_pTrack->m_strRunwayId = "OVF";
        return {0, 0};
    }
    const int r = GetDlgItemAs<CComboBox>(IDC_ART_RUNWAY).GetCurSel();
    if (r < 0 || m_pRunways == nullptr || static_cast<size_t>(r / 2) >= m_pRunways->size()) return {0, 0};
    const CInRunway& runway = *(*m_pRunways)[static_cast<size_t>(r / 2)];
    const bool endOne = r % 2 == 0;
    m_pTrack->m_strRunwayId = endOne ? runway.m_strEnd1 : runway.m_strEnd2;
    const bool head = item != kItemAppPointsTrack;
    const bool tail = item != kItemDepPointsTrack;
    if (head) m_pTrack->InsertLeg(0, RunwayEndPoint(runway, endOne));
    if (tail) m_pTrack->AddLeg(RunwayEndPoint(runway, endOne));
    return {head ? 1 : 0, tail ? 1 : 0};
}

// Removes exactly the points AddRunwayEndPoints reports, restoring the legs the dialog opened
// with.
void CAddRadarTrackDlg::TakeOffPoints(std::pair<int, int> added) {
    if (added.second > 0) m_pTrack->RemoveLeg(m_pTrack->GetLegCount() - 1);
    if (added.first > 0) m_pTrack->RemoveLeg(0);
}

// A Disperse Track dialog opened next starts from the choice's percents, so that it can
// be confirmed as it opens.
void CAddRadarTrackDlg::TakeChoice() {
    SetDefaultPercents(*m_pTrack, m_nPairs);
    m_pTrack->m_nPairs = static_cast<BYTE>(m_nPairs);
}

void CAddRadarTrackDlg::OnOK() {
    if (!UpdateData(TRUE)) return;
    const int item = OperationItem();
    // With no operation chosen the dialog stays open without a message.
    if (item == 0) return;
    m_pTrack->m_nItem = item;
    const std::pair<int, int> added = AddRunwayEndPoints(item);
    if (m_strTrackId.IsEmpty()) {
        TakeOffPoints(added);
        apx::platform::showMessage("Please input track ID", "Message", MB_OK | MB_ICONWARNING);
        return;
    }
    while (m_strTrackId.GetLength() < kRadarIdChars) m_strTrackId += " ";
    m_pTrack->m_strTrackId = m_strTrackId;
    TakeChoice();
    if (m_nPairs > 0) graph::DisperseTrack(m_pTrack, 0);
    // Shows the padded identifier.
    UpdateData(FALSE);
    // Checked after the identifier and runway end are set on the track, so the key compared is the
    // one that would be stored.
    if (graph::IsTrackKeyUsed(m_pTracks, m_pTrack)) {
        TakeOffPoints(added);
        apx::platform::showMessage("Track ID is being used by another track", "Message", MB_OK | MB_ICONWARNING);
        return;
    }
    EndDialog(IDOK);
}

void CAddRadarTrackDlg::OnContinue() {
    // Continue closes the dialog only when the fields pass their checks.
    if (UpdateData(TRUE)) EndDialog(kRadarTrackContinue);
}

int graph::AddRadarTrack(CInTrack* track, const TrackList* tracks, const RunwayList* runways) {
    if (track == nullptr) return 0;
    CAddRadarTrackDlg dlg(track, tracks, runways);
    const intptr_t result = dlg.DoModal();
    // Continue returns before any of the changes below are made.
    if (result == kRadarTrackContinue) return 1;
    if (result != IDOK) return -1;
    // The identifier as OnOK padded it.
    track->m_strTrackId = dlg.m_strTrackId;
    // Every point's spread, as a Disperse Track dialog left it, becomes its half-width; the
    // percents are those of the choice whatever that dialog set.
    const float factor = RadarHalfWidthFactor(dlg.m_nPairs);
    // A spread of 0.5 with one pair becomes 0.5 * 1.41 = 0.705.
    for (int i = 0; i < track->GetLegCount(); ++i)
        if (CSegment* s = track->GetPoint(i)) s->m_fHalfWidth *= factor;
    SetDefaultPercents(*track, dlg.m_nPairs);
    track->m_nPairs = static_cast<BYTE>(dlg.m_nPairs);
    track->m_nDispersed = 1;
    track->m_fDelta = 0;
    return 0;
}
