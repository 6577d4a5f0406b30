#pragma once
// The output-graphics window: COutDoc (no data of its own, never saved), COutChildWnd (the
// frame with its tool bar) and COutputVw, the view of one output folder's results over the
// study's plane. The view keeps its display settings in the output folder's output.opt and
// draws the noise, overlay and terrain contours over the base view's grid.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "apx/core/values/apx_map.h"
#include "graph/output/contour_layers.h"
#include "graph/output/display_dlg_base.h"
#include "graph/output/grid_probe.h"
#include "graph/output/layer_export.h"
#include "graph/output/output_options.h"
#include "graph/output/track_layers.h"
#include "graph/tracks/graph_view.h"
#include "graph/tracks/page_print.h"
#include "graph/tracks/track_frame.h"
#include "graph/tracks/track_model.h"
#include "graph/tracks/track_view.h"
#include "platform/qt/docview.h"
#include "platform/qt/frame.h"

namespace graph::output {

// Commands of the output-graphics window besides the ones the input graphics share.
enum OutputViewCommand : unsigned {
    ID_OUTPUT_LAYERS = 32779,
    ID_OUTPUT_CONTOURS = 32912,
    ID_OUTPUT_GRIDS = 33032,
    ID_OUTPUT_EXPORT_DXF = 33036,
    ID_OUTPUT_EXPORT_SHAPEFILE = 33065,
    ID_OUTPUT_EXPORT_MIF = 33085,
};

inline constexpr unsigned kOutputToolBarBitmapId = 212;

// The legend of the noise contours last drawn, which printing reads.
ContourLegend& LegendTable();

void RegisterOutputClasses();

}  // namespace graph::output

class COutDoc : public CDocument {
    DECLARE_DYNCREATE(COutDoc)
public:
    BOOL OnSaveDocument(const char* path) override;
    BOOL IsModified() override { return FALSE; }
};

class COutChildWnd : public CGraphChildWnd {
    DECLARE_DYNCREATE(COutChildWnd)
public:
    COutChildWnd();

protected:
    void OnMDIActivate(BOOL activate, CWnd* activated, CWnd* deactivated);
    DECLARE_MESSAGE_MAP()
};

class COutputVw : public CGraphView {
    DECLARE_DYNCREATE(COutputVw)
public:
    COutputVw();
    ~COutputVw() override;

    void OnInitialUpdate() override;
    void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;
    void OnDraw(CDC* pDC) override;
    BOOL OnPreparePrinting(CPrintInfo* info) override;
    void OnBeginPrinting(CDC* dc, CPrintInfo* info) override;
    void OnPrint(CDC* dc, CPrintInfo* info) override;
    void OnEndPrinting(CDC* dc, CPrintInfo* info) override;
    // A PDF of the window goes to the output's folder.
    std::string GetPrintFolder() const override;

    void InitPath();
    short GetColorIndex(int item) const { return static_cast<short>(m_opts.itemColor[item]); }
    int GetItemWidth(int item) const { return m_opts.itemWidth[item]; }
    int GetItemStyle(int item) const { return m_opts.itemStyle[item]; }
    void ReadOptions();
    void WriteOptions();

    // ---- Layers.
    void DrawAPX(CDC* dc);
    void DrawContours(CDC* dc, graph::output::ContourFileReader& file, int overlay);
    void DrawTerrain(CDC* dc);
    void SetTerrainStatus(const CString& path);
    // The output folder's runways and tracks (_rwy_trk.bin), read once.
    void ReadData();
    void DrawRunway(RunwayList* runways, short colorWord, int width, CDC* dc);
    void DrawTracks(CDC* dc);

    // ---- State the window's commands and its tests read.
    graph::output::OutputOptions& GetOptions() { return m_opts; }
    const StudyPaths& GetPaths() const { return m_Paths; }
    const CString& GetMetricLabel() const { return m_strMetricLabel; }
    const RunwayList& GetRunways() const { return m_runways; }
    const TrackList& GetTracks() const { return m_tracks; }
    graph::WorldWindow GetWorldWindow() const { return {m_fYMin, m_fYMax, m_fXMin, m_fXMax}; }
    // The texts of the status panes 33018 to 33021.
    CString PaneText(unsigned pane) const;
    // The noise under the cursor for pane 33018: "Zooming" while a zoom is pending.
    CString NoisePaneText();
    const graph::output::GridProbe& GetProbe() const { return m_probe; }
    // Redraws the background bitmap in the background item's colour (command 1074).
    void OnUpdateBackground();
    // The TIGER/Line index cells whose entry lists the last background drawing read.
    int TigerCellsRead() const { return m_nTigerCellsRead; }
    // How often the background was redrawn on request (command 1074).
    int BackgroundUpdates() const { return m_nBackgroundUpdates; }
    // Turns a contour shapefile into the output's contour or overlay file (no menu command).
    void OnImportContours();

protected:
    void OnDestroy();
    void OnViewCursortracking(UINT id);
    void OnUpdateViewCursortracking(CCmdUI* ui);
    void OnViewGridsetup();
    void OnViewLabelFont();
    void OnViewTrackdisplay();
    void OnViewApx();
    void OnViewCensus();
    void OnViewCad();
    void OnViewLoc();
    void OnViewTerrain();
    void OnViewGrids();
    void OnViewLayers();
    void OnScaledPrinting();
    void OnFilePrint();
    void OnFilePrintPreview();
    void OnUpdatePane(CCmdUI* ui);
    void OnExportDXF();
    void OnExportShapeFile();
    void OnExportMIF_MID();
    DECLARE_MESSAGE_MAP()

    void DrawBackground(CDC* pDC) override;

private:
    // What one print job finds out about its page and saves of the view.
    struct PrintJob {
        graph::PageJob job;
        graph::output::OutputOptions options;
    };
    void DrawTitleBlock(CDC* dc, int w, int h, float f);

    CString OutputDir() const { return m_Paths.GetOutputPath(); }
    // The item tables as the display dialogs edit them.
    graph::ItemTables Tables();
    // The layer exports' settings from the view's tables, the destination noted.
    graph::output::LayerExportJob MakeLayerExportJob(const CString& folder, const CString& prefix,
                                                     int units);
    CString OutputName() const;
    // The output's row in output.dbf as the program holds it (ExportSettings::outputRow).
    std::optional<std::vector<std::string>> HeldOutputRow() const;
    graph::output::TrackLayerCanvas LayerCanvas(CDC* dc) const;
    SavedViewFields SavedFields();
    void StoreSavedSettings();
    // Decides whether the output is probed and, when it is, loads its grid once.
    void SetUpProbe();
    void ApplySavedSettings();

    RunwayList m_runways;
    TrackList m_tracks;
    std::array<CString, graph::output::kOutputItemCount> m_itemNames;
    graph::output::OutputOptions m_opts;
    StudyPaths m_Paths;
    CString m_strScreeningPath;
    graph::WorldWindow m_printWindow;
    PrintJob m_print;
    float m_deviceScale = 1.0F;
    CString m_strTitle;
    apx::core::ApxMap m_Map;
    int m_nTigerCellsRead = 0;
    int m_nBackgroundUpdates = 0;
    CString m_strMetricLabel;
    graph::output::GridProbe m_probe;
    bool m_bNoiseAtCursor = false;
};
