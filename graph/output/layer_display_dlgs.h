#pragma once
// The display-control dialogs of the contour, census, terrain and location layers, over a
// view's item tables, with their runners. Each runner keeps the entries it may change,
// runs the dialog and, after Cancel, puts back what changed and asks `view` (may be null)
// to redraw; TRUE after OK.
#include <array>
#include <string>

#include "graph/output/display_dlg_base.h"
#include "graph/tracks/bitmap_combo.h"

class CContourDisplayDlg : public CDisplayControlDlg {
    DECLARE_DYNAMIC(CContourDisplayDlg)
public:
    CContourDisplayDlg(const graph::ItemTables& tables, const CString& outputDir, const CString& overlayText,
                       CGraphView* view);
    BOOL OnInitDialog() override;
    // The overlay source text as the dialog left it.
    CString m_strOverlayText;

protected:
    void OnNoiseAll() { SetAllFlags(IDC_NOISE_LIST, m_t.enable + kFirstNoise, true, kLevelItems); }
    void OnNoiseNone() { SetAllFlags(IDC_NOISE_LIST, m_t.enable + kFirstNoise, false, kLevelItems); }
    void OnOverlayAll() { SetAllFlags(IDC_OVERLAY_LIST, m_t.enable + kFirstOverlay, true, kLevelItems); }
    void OnOverlayNone() { SetAllFlags(IDC_OVERLAY_LIST, m_t.enable + kFirstOverlay, false, kLevelItems); }
    void OnNoiseColor() { RunColors(IDC_NOISE_LIST, kFirstNoise - 1); }
    void OnOverlayColor() { RunColors(IDC_OVERLAY_LIST, kFirstOverlay - 1); }
    void OnNoiseStyle() { RunWidths(kFirstNoise, "_apx.bin"); }
    void OnOverlayStyle() { RunWidths(kFirstOverlay, "_overlay.bin"); }
    void OnCopyOverlay();
    void Collect() override;
    DECLARE_MESSAGE_MAP()

private:
    static constexpr int IDC_NOISE_LIST = 2111;
    static constexpr int IDC_OVERLAY_LIST = 2113;
    static constexpr int kFirstNoise = 25;
    static constexpr int kFirstOverlay = 77;
    static constexpr int kLevelItems = 50;
    void FillLevels(int listId, const char* fileName, int firstItem);
    void RunColors(int listId, int labelItem);
    void RunWidths(int firstItem, const char* fileName);

    graph::ItemTables m_t;
    CString m_strOutputDir;
};

class CCensusDisplayDlg : public CDisplayControlDlg {
    DECLARE_DYNAMIC(CCensusDisplayDlg)
public:
    CCensusDisplayDlg(const graph::ItemTables& tables, CGraphView* view);
    BOOL OnInitDialog() override;

protected:
    void OnStreetsAll();
    void OnStreetsNone();
    void OnPopulationAll();
    void OnPopulationNone();
    void OnSelectWidthClass();
    void OnStreetsColor();
    void OnPopulationColor();
    void OnSymbols();
    void Collect() override;
    DECLARE_MESSAGE_MAP()

private:
    void StoreWidth();
    void ShowWidth();
    graph::ItemTables m_t;
    int m_nWidthClass = 0;
};

class CTerrainDisplayDlg : public CDisplayControlDlg {
    DECLARE_DYNAMIC(CTerrainDisplayDlg)
public:
    CTerrainDisplayDlg(const graph::ItemTables& tables, CGraphView* view);
    BOOL OnInitDialog() override;

protected:
    void OnAll();
    void OnNone();
    void OnSelectStyleLevel();
    void OnColor();
    void Collect() override;
    DECLARE_MESSAGE_MAP()

private:
    void StoreStyle();
    void ShowStyle();
    graph::ItemTables m_t;
    int m_nLevels = 0;
    int m_nStyleLevel = 0;
    graph::CBitmapComboBox m_cbStyle;
    std::array<CBitmap, 5> m_StyleBitmaps;
};

class CLocationPointDlg : public CDisplayControlDlg {
    DECLARE_DYNAMIC(CLocationPointDlg)
public:
    CLocationPointDlg(const graph::ItemTables& tables, CGraphView* view);
    BOOL OnInitDialog() override;

protected:
    void OnAll();
    void OnNone();
    void OnSelectSizeKind();
    void OnColor();
    void Collect() override;
    DECLARE_MESSAGE_MAP()

private:
    void StoreSize();
    void ShowSize();
    void ShowPreview();
    graph::ItemTables m_t;
    int m_nSizeKind = 0;
};

namespace graph {

// Items 24 to 127; on OK `overlayText` takes the dialog's overlay source (at most 300
// characters).
BOOL RunContourDisplayDlg(const ItemTables& tables, const CString& outputDir, std::string& overlayText,
                          CGraphView* view);
// Items 128 to 147.
BOOL RunCensusDisplayDlg(const ItemTables& tables, CGraphView* view);
// Items 148 to 248.
BOOL RunTerrainDisplayDlg(const ItemTables& tables, CGraphView* view);
// Items 249 to 262.
BOOL RunLocationPointDlg(const ItemTables& tables, CGraphView* view);

}  // namespace graph
