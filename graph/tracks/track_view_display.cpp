// CTrackView: the View menu's display commands over the shared display-control dialogs.
#include "graph/output/cad_grid_dlgs.h"
#include "graph/output/layer_display_dlgs.h"
#include "graph/tracks/track_display_dlg.h"
#include "graph/tracks/track_view.h"
#include "platform/base/message_sink.h"
#include "platform/qt/fontdlg.h"

using namespace graph;

// Census data is present when both _tiger.bin and _tiger.idx exist in the study, or else when
// _cp.bin exists. When neither is found, both messages are shown one after the other and the
// dialog never opens. Otherwise the dialog's own result is returned.
BOOL graph::RunCensusCommand(const StudyPaths& paths, const ItemTables& tables, CGraphView* view) {
    const bool tiger = FileExists(paths.MakeFilePath(1, "_tiger.bin")) &&
                       FileExists(paths.MakeFilePath(1, "_tiger.idx"));
    if (!tiger && !FileExists(paths.MakeFilePath(1, "_cp.bin"))) {
        apx::platform::showMessage("Cannot open the study/_tiger.bin and _tiger.idx files",
                                   "Messge", MB_OK);
        apx::platform::showMessage("Cannot open the study/_cp.bin file", "Messge", MB_OK);
        return FALSE;
    }
    return RunCensusDisplayDlg(tables, view);
}

// The table holds pointers into m_opts' own arrays, so the dialogs that receive it edit the view's
// settings in place rather than a copy.
ItemTables CTrackView::Tables() {
    return {m_opts.m_ItemColor.data(), m_opts.m_ItemWidth.data(), m_opts.m_ItemStyle.data(),
            m_opts.m_ItemName.data(), m_opts.m_ItemEnable.data()};
}

void CTrackView::OnViewTracks() {
    RunTrackDisplayDlg(m_opts.m_ItemEnable.data(), &m_runways, m_opts.m_ItemColor.data(),
                       m_opts.m_ItemName.data(), m_opts.m_ItemWidth.data(),
                       m_opts.m_ItemStyle.data(), this);
}

void CTrackView::OnViewCensus() { RunCensusCommand(m_Paths, Tables(), this); }

void CTrackView::OnViewLocations() {
    // The switch is read before the dialog so that only an off-to-on change resets the warning
    // flag. A switch that stays on keeps an earlier warning from repeating.
    const bool wasOn = m_opts.m_ItemEnable[ITEM_LOCATION_SWITCH] != 0;
    RunLocationPointDlg(Tables(), this);
    // Turned on again: a missing file is told once more.
    if (!wasOn && m_opts.m_ItemEnable[ITEM_LOCATION_SWITCH] != 0) m_bLocationsWarned = false;
}

void CTrackView::OnViewTerrain() {
    const CString terrain = m_Paths.MakeFilePath(1, "_terrain70.bin");
    if (!FileExists(terrain)) {
        apx::platform::showMessage("Cannot open the study/_terrain.bin file", "Message", MB_OK);
        return;
    }
    // The terrain status is set only once the file has been found, and before the dialog opens.
    SetTerrainStatus(terrain);
    RunTerrainDisplayDlg(Tables(), this);
}

void CTrackView::OnViewCad() {
    // A missing CAD file only warns. The dialog still opens, so its Browse button can pick a file.
    if (!FileExists(m_opts.m_strCadFile))
        apx::platform::showMessage(
            "Use the CAD Display Control Browse button to select a *.cad file", "Message", MB_OK);
    // The dialog takes the path as a std::string that it may change. The result is copied back, so
    // a newly browsed file is kept in the options.
    std::string path = m_opts.m_strCadFile.str();
    RunCadDisplayDlg(m_opts.m_CadLayerColor.data(), m_Paths, path, m_opts.m_bShowCad, this);
    m_opts.m_strCadFile = CString(path.c_str());
}

void CTrackView::OnViewAxis() {
    // The axis dialog is told whether the cursor works in kilometres. The background is redrawn
    // only when the dialog returns nonzero.
    if (RunAxisSetup(m_opts.m_nCursorUnit == kUnitKm)) OnUpdateBackground();
}

void CTrackView::OnViewFonts() {
    // The dialog starts from the current label font. Cancelling keeps that font and skips the
    // redraw.
    CFontDialog dialog(&m_opts.m_lfLabel, CF_SCREENFONTS | CF_EFFECTS, this);
    if (dialog.DoModal() != IDOK) return;
    m_opts.m_lfLabel = dialog.m_lf;
    OnUpdateBackground();
}
