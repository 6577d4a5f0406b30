/*
 * Edits a track's dispersal in place: its sub-track pair count and percents, and its points'
 * half-widths. The constructor copies the percents and pair count into the dialog and writes the
 * half-widths straight onto the track. The combo handlers and the Set All field then change those
 * widths. OK checks that the percents in use total 100 and only then copies them back. Because the
 * widths are already on the track, DisperseTrack keeps a full copy and restores it on Cancel.
 */
#include "graph/tracks/disperse_track_dlg.h"

#include <cmath>
#include <string>

#include "graph/res/graph_ids.h"
#include "graph/tracks/track_view.h"
#include "platform/base/message_sink.h"
#include "platform/qt/combobox.h"
#include "platform/qt/ddx.h"

namespace {

// Control ids of the nine percent fields, indexed by sub-track.
constexpr int kPercentIds[kSubTrackCount] = {IDC_DT_PERCENT0, IDC_DT_PERCENT1, IDC_DT_PERCENT2,
                                             IDC_DT_PERCENT3, IDC_DT_PERCENT4, IDC_DT_PERCENT5,
                                             IDC_DT_PERCENT6, IDC_DT_PERCENT7, IDC_DT_PERCENT8};
// Row n is the default for n pairs: its first 2n+1 entries are set and the rest are zero. Each row
// totals 100; for example, row 1 is 68.26 + 15.87 + 15.87.
constexpr float kDefaultPercents[kMaxSubTrackPairs + 1][kSubTrackCount] = {
    {100},
    {68.26F, 15.87F, 15.87F},
    {38.6F, 24.4F, 24.4F, 6.3F, 6.3F},
    {28.2F, 22.2F, 22.2F, 10.6F, 10.6F, 3.1F, 3.1F},
    {22.2F, 19.1F, 19.1F, 12.1F, 12.1F, 5.7F, 5.7F, 2.0F, 2.0F},
};
// OnOK accepts a total within this distance of 100.
constexpr float kPercentTolerance = 0.001F;
// The half-width every point gets when a track is dispersed for the first time (point -1).
constexpr float kFirstHalfWidth = 0.5F;

// Skips an index with no point.
void SetEndHalfWidth(CInTrack& track, int i) {
    if (CSegment* s = track.GetPoint(i)) s->m_fHalfWidth = graph::kRunwayEndHalfWidth;
}

}  // namespace

const float* graph::DefaultSubTrackPercents(int pairs) {
    // Clamps the row: -1 reads row 0, and any count above the maximum reads the last row.
    return kDefaultPercents[pairs < 0 ? 0 : pairs > kMaxSubTrackPairs ? kMaxSubTrackPairs : pairs];
}

void graph::SetRunwayEndHalfWidths(CInTrack& track) {
    // An empty track gives -1 and changes nothing.
    const int last = track.GetLegCount() - 1;
    if (last < 0) return;
    switch (track.m_nItem) {
        case kItemDepPointsTrack:
            SetEndHalfWidth(track, 0);
            // On a one-point track only point 0 exists, so the second point is skipped.
            if (last >= 1) SetEndHalfWidth(track, 1);
            break;
        case kItemAppPointsTrack:
            SetEndHalfWidth(track, last);
            if (last >= 1) SetEndHalfWidth(track, last - 1);
            break;
        case kItemTgoPointsTrack:
        case kItemTaxPointsTrack:
            // On a one-point track, first and last are the same point.
            SetEndHalfWidth(track, 0);
            SetEndHalfWidth(track, last);
            break;
        default:
            break;
    }
}

IMPLEMENT_DYNAMIC(CDisperseTrackDlg, CDialog)

BEGIN_MESSAGE_MAP(CDisperseTrackDlg, CDialog)
ON_CBN_SELCHANGE(IDC_DT_COUNT, OnCountChanged)
ON_CBN_SELCHANGE(IDC_DT_POINT, OnPointChanged)
ON_EN_KILLFOCUS(IDC_DT_SET_ALL, OnSetAllLeft)
END_MESSAGE_MAP()

CDisperseTrackDlg::CDisperseTrackDlg(CInTrack* track, int point)
    : CDialog(IDD_DISPERSE_TRACK, nullptr), m_pTrack(track) {
    // The percents are copied so that edits reach the track only through OnOK.
    for (int i = 0; i < kSubTrackCount; ++i) m_fPercent[i] = track->m_fPercent[i];
    // Clamped so the pair count stays a valid index of the count combo.
    m_nPairs = track->m_nPairs > kMaxSubTrackPairs ? kMaxSubTrackPairs : track->m_nPairs;
    m_strRunway = track->m_strRunwayId;
    m_strTrack = track->m_strTrackId;
    if (point < 0) {
        m_nPoint = 0;
        for (int i = 0; i < track->GetLegCount(); ++i)
            if (CSegment* s = track->GetPoint(i)) s->m_fHalfWidth = kFirstHalfWidth;
    } else {
        m_nPoint = point;
        // Opened on a single point, the dialog disables Set All.
        m_bSetAllDisabled = true;
    }
    m_strOperation = graph::OperationName(track->m_nItem);
    // Runs after the 0.5 reset, so the runway-end points keep their narrow width.
    graph::SetRunwayEndHalfWidths(*track);
}

// The chosen point's half-width. When that point is missing, this returns a static dummy, so
// writes through it go nowhere.
float& CDisperseTrackDlg::ChosenHalfWidth() {
    static float none = 0;
    CSegment* s = m_pTrack->GetPoint(m_nPoint);
    return s != nullptr ? s->m_fHalfWidth : none;
}

BOOL CDisperseTrackDlg::OnInitDialog() {
    auto& count = GetDlgItemAs<CComboBox>(IDC_DT_COUNT);
    // The entry index is the pair count; the text is the number of sub-tracks, 2n+1.
    for (const char* text : {"1", "3", "5", "7", "9"}) count.AddString(text);
    count.SetCurSel(m_nPairs);
    EnablePercentFields();
    auto& points = GetDlgItemAs<CComboBox>(IDC_DT_POINT);
    // The list is 1-based for the user; entry i is point i.
    for (int i = 1; i <= m_pTrack->GetLegCount(); ++i) points.AddString(std::to_string(i).c_str());
    GetDlgItem(IDC_DT_SET_ALL)->EnableWindow(!m_bSetAllDisabled);
    // Set before CDialog::OnInitDialog, which fills the controls from the members.
    m_fPointWidth = ChosenHalfWidth();
    points.SetCurSel(m_nPoint);
    return CDialog::OnInitDialog();
}

void CDisperseTrackDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Text(dx, IDC_DT_OPERATION, m_strOperation);
    DDX_Text(dx, IDC_DT_RUNWAY, m_strRunway);
    DDX_Text(dx, IDC_DT_TRACK, m_strTrack);
    for (int i = 0; i < kSubTrackCount; ++i) {
        DDX_Text(dx, kPercentIds[i], m_fPercent[i]);
        DDV_MinMaxFloat(dx, m_fPercent[i], 0, 100);
    }
    DDX_Text(dx, IDC_DT_SET_ALL, m_fSetAll);
    DDV_MinMaxFloat(dx, m_fSetAll, 0, 100);
    DDX_Text(dx, IDC_DT_POINT_WIDTH, m_fPointWidth);
    DDV_MinMaxFloat(dx, m_fPointWidth, 0, 100);
}

void CDisperseTrackDlg::EnablePercentFields() {
    // Enables sub-tracks 0 to 2n; for example, 2 pairs enable five fields.
    for (int i = 0; i < kSubTrackCount; ++i) GetDlgItem(kPercentIds[i])->EnableWindow(i <= 2 * m_nPairs);
}

void CDisperseTrackDlg::OnCountChanged() {
    m_nPairs = GetDlgItemAs<CComboBox>(IDC_DT_COUNT).GetCurSel();
    if (m_nPairs < 0) m_nPairs = 0;
    const float* defaults = graph::DefaultSubTrackPercents(m_nPairs);
    // A new count replaces any typed percents with that row's defaults.
    for (int i = 0; i < kSubTrackCount; ++i) m_fPercent[i] = defaults[i];
    EnablePercentFields();
    UpdateData(FALSE);
}

void CDisperseTrackDlg::OnPointChanged() {
    if (!UpdateData(TRUE)) return;
    // Stores the width typed for the old point before switching, then loads the new point's width.
    ChosenHalfWidth() = m_fPointWidth;
    const int chosen = GetDlgItemAs<CComboBox>(IDC_DT_POINT).GetCurSel();
    if (chosen >= 0) m_nPoint = chosen;
    m_fPointWidth = ChosenHalfWidth();
    UpdateData(FALSE);
}

void CDisperseTrackDlg::OnSetAllLeft() {
    if (!UpdateData(TRUE)) return;
    // Overrides the runway-end widths too; OnOK applies them again.
    for (int i = 0; i < m_pTrack->GetLegCount(); ++i)
        if (CSegment* s = m_pTrack->GetPoint(i)) s->m_fHalfWidth = m_fSetAll;
    m_fPointWidth = ChosenHalfWidth();
    UpdateData(FALSE);
}

void CDisperseTrackDlg::OnOK() {
    if (!UpdateData(TRUE)) return;
    // Stored on the track even if the total check below fails; Cancel still restores it.
    ChosenHalfWidth() = m_fPointWidth;
    double total = 0;
    // Only the enabled 2n+1 fields are summed, but all nine are copied back below.
    for (int i = 0; i <= 2 * m_nPairs; ++i) total += m_fPercent[i];
    if (std::fabs(total - 100.0) > kPercentTolerance) {
        apx::platform::showMessage("Total percent must equal 100%", "Message", MB_OK | MB_ICONWARNING);
        return;
    }
    for (int i = 0; i < kSubTrackCount; ++i) m_pTrack->m_fPercent[i] = m_fPercent[i];
    m_pTrack->m_nPairs = static_cast<BYTE>(m_nPairs);
    // Applied again so that per-point or Set All edits cannot widen the runway ends.
    graph::SetRunwayEndHalfWidths(*m_pTrack);
    EndDialog(IDOK);
}

int graph::DisperseTrack(CInTrack* track, int point) {
    if (track == nullptr) return 0;
    // A full copy, because the half-widths were changed on the track itself.
    CInTrack saved;
    saved = *track;
    CDisperseTrackDlg dlg(track, point);
    if (dlg.DoModal() == IDOK) {
        // The track counts as dispersed only when it has at least one pair.
        track->m_nDispersed = track->m_nPairs > 0 ? 1 : 0;
        return 1;
    }
    *track = saved;
    return 0;
}
