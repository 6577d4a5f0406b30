/*
 * Two modal dialogs for track input. AddTrack clears a new track's dispersion and marks it
 * unwritten and edited, then runs Add Track. Add Track pads the typed id and checks it against the
 * other tracks; it can also disperse the track or end with a separate Continue result.
 * InputTrackPoint shows a point in the chosen unit with y negated, asks again until latitude and
 * longitude text parses, and converts the typed values back.
 */
#include "graph/tracks/add_track_dlg.h"

#include <cstdio>
#include <cstdlib>

#include "graph/res/graph_ids.h"
#include "graph/tracks/disperse_track_dlg.h"
#include "graph/tracks/track_view.h"
#include "graph/tracks/view_helpers.h"
#include "platform/base/message_sink.h"
#include "platform/qt/ddx.h"
#include "platform/qt/winapp.h"

namespace {
constexpr int kAddTrackIdChars = 8;
constexpr int kTrackDlgTextChars = 20;
constexpr int kAddTrackContinue = 2005;

// Pads with spaces up to kAddTrackIdChars; for example, "A12" gets five spaces. Longer ids are
// left unchanged.
CString AddTrackPaddedId(const CString& id) {
    CString padded = id;
    while (padded.GetLength() < kAddTrackIdChars) padded += " ";
    return padded;
}

void WarnTrackInput(const char* text) { apx::platform::showMessage(text, "Message", MB_OK | MB_ICONWARNING); }
}  // namespace

// ---- Add Track

IMPLEMENT_DYNAMIC(CAddTrackDlg, CDialog)

BEGIN_MESSAGE_MAP(CAddTrackDlg, CDialog)
ON_BN_CLICKED(IDC_ADD_CONTINUE, OnContinue)
ON_BN_CLICKED(IDC_ADD_DISPERSE, OnDisperse)
END_MESSAGE_MAP()

CAddTrackDlg::CAddTrackDlg(CInTrack* track, const TrackList* tracks)
    : CDialog(IDD_ADD_TRACK, nullptr), m_pTrack(track), m_pTracks(tracks) {}

// The members are set before the base call, so its data exchange puts them into the controls.
BOOL CAddTrackDlg::OnInitDialog() {
    m_strRunway = m_pTrack->m_strRunwayId;
    m_strTrackId = m_pTrack->m_strTrackId;
    m_fDelta = m_pTrack->m_fDelta;
    m_strOperation = graph::OperationName(m_pTrack->m_nItem);
    return CDialog::OnInitDialog();
}

void CAddTrackDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Text(dx, IDC_ADD_RUNWAY, m_strRunway);
    DDV_MaxChars(dx, m_strRunway, kTrackDlgTextChars);
    DDX_Text(dx, IDC_ADD_OPERATION, m_strOperation);
    DDV_MaxChars(dx, m_strOperation, kTrackDlgTextChars);
    DDX_Text(dx, IDC_ADD_TRACK_ID, m_strTrackId);
    DDV_MaxChars(dx, m_strTrackId, kAddTrackIdChars);
    DDX_Text(dx, IDC_ADD_DELTA, m_fDelta);
}

void CAddTrackDlg::OnOK() {
    if (!UpdateData(TRUE)) return;
    // An empty id keeps the dialog open and shows a warning.
    if (m_strTrackId.IsEmpty()) return WarnTrackInput("Please input track ID");
    m_strTrackId = AddTrackPaddedId(m_strTrackId);
    UpdateData(FALSE);
    m_pTrack->m_strTrackId = m_strTrackId;
    m_pTrack->m_fDelta = m_fDelta;
    // The key check runs on the track after the new id and delta are written into it; a clash
    // keeps the dialog open.
    if (graph::IsTrackKeyUsed(m_pTracks, m_pTrack)) return WarnTrackInput("Track ID is being used by another track");
    EndDialog(IDOK);
}

void CAddTrackDlg::OnContinue() {
    // Continue validates and then ends with kAddTrackContinue; AddTrack copies the id only on
    // IDOK.
    if (UpdateData(TRUE)) EndDialog(kAddTrackContinue);
}

void CAddTrackDlg::OnDisperse() {
    if (!UpdateData(TRUE)) return;
    m_pTrack->m_strTrackId = m_strTrackId;
    // Passes 0 when the track is already dispersed and -1 otherwise.
    graph::DisperseTrack(m_pTrack, m_pTrack->m_nDispersed ? 0 : -1);
}

int graph::AddTrack(CInTrack* track, const TrackList* tracks) {
    track->m_fDelta = 0;
    track->m_nPairs = 0;
    track->m_fPercent[0] = 100;
    // The first sub-track takes 100 and every other one takes 0.
    for (int i = 1; i < kSubTrackCount; ++i) track->m_fPercent[i] = 0;
    track->m_nDispersed = 0;
    track->m_nUnwritten = 1;
    track->m_nEdited = 1;
    CAddTrackDlg dlg(track, tracks);
    const intptr_t result = dlg.DoModal();
    if (result == IDOK) {
        track->m_strTrackId = dlg.m_strTrackId;
        return 0;
    }
    // IDOK gives 0, Continue gives 1, and anything else, such as Cancel, gives -1.
    return result == kAddTrackContinue ? 1 : -1;
}

// ---- Input Track Point

IMPLEMENT_DYNAMIC(CInputTrackPointDlg, CDialog)

CInputTrackPointDlg::CInputTrackPointDlg(int unit) : CDialog(IDD_INPUT_TRACK_POINT, nullptr), m_nUnit(unit) {}

BOOL CInputTrackPointDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Unit 2 keeps the labels and unit texts from the dialog resource.
    if (m_nUnit == 0) {
        SetDlgItemText(IDC_POINT_X_LABEL, "Lat:");
        SetDlgItemText(IDC_POINT_Y_LABEL, "Long:");
        SetDlgItemText(IDC_POINT_X_UNIT, "");
        SetDlgItemText(IDC_POINT_Y_UNIT, "");
    } else if (m_nUnit == 1) {
        SetDlgItemText(IDC_POINT_X_LABEL, "X:");
        SetDlgItemText(IDC_POINT_Y_LABEL, "Y:");
        SetDlgItemText(IDC_POINT_X_UNIT, "km");
        SetDlgItemText(IDC_POINT_Y_UNIT, "km");
    }
    return TRUE;
}

void CInputTrackPointDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Text(dx, IDC_POINT_X, m_strX);
    DDV_MaxChars(dx, m_strX, kTrackDlgTextChars);
    DDX_Text(dx, IDC_POINT_Y, m_strY);
    DDV_MaxChars(dx, m_strY, kTrackDlgTextChars);
}

namespace {

CString TrackPointText(float v) {
    CString text;
    text.Format("%9.4f", static_cast<double>(v));
    return text;
}

}  // namespace

int graph::InputTrackPoint(int unit, FPOINT* point, const apx::core::ApxMap* map) {
    CInputTrackPointDlg dlg(unit);
    // The dialog shows north as -y; for example, a stored (10, -5) in unit 2 shows as "  10.0000"
    // and "   5.0000".
    const float north = -point->y;
    if (unit == 0) {
        char lat[32] = {}, lon[32] = {};
        FormatLatLong(point->x, north, lat, lon, map);
        dlg.m_strX = lat;
        dlg.m_strY = lon;
    } else {
        const FPOINT shown = unit == 1 ? NmiToKm(point->x, north) : FPOINT{point->x, north};
        dlg.m_strX = TrackPointText(shown.x);
        dlg.m_strY = TrackPointText(shown.y);
    }
    // After a failed latitude or longitude parse, the dialog reopens with the text as typed; only
    // Cancel or a valid entry leaves the loop.
    for (;;) {
        if (dlg.DoModal() != IDOK) return 0;
        FPOINT typed;
        if (unit == 0) {
            if (!ParseLatLong(dlg.m_strX, dlg.m_strY, map, &typed)) {
                AfxMessageBox("Latitude or longitude input error", MB_OK);
                continue;
            }
        } else {
            // Non-numeric text reads as 0 through atof.
            typed = {static_cast<float>(std::atof(dlg.m_strX)), static_cast<float>(std::atof(dlg.m_strY))};
            if (unit == 1) typed = KmToNmi(typed.x, typed.y);
        }
        *point = {typed.x, -typed.y};
        return 1;
    }
}
