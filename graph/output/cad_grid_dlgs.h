#pragma once
// The CAD Display Control (the drawing, its offsets and shown layers, the CAD colour
// table) and the Grid Display Control (the receiver grids shown and the grid item), with
// their runners.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "graph/tracks/bitmap_combo.h"
#include "platform/qt/dialog.h"

class CGraphView;
class StudyPaths;

class CCadDisplayDlg : public CDialog {
    DECLARE_DYNAMIC(CCadDisplayDlg)
public:
    CCadDisplayDlg(std::int16_t* colors, const CString& studyDir, const CString& drawing, BOOL enabled);
    BOOL OnInitDialog() override;
    void OnOK() override;

    // As the dialog leaves them: the drawing's path, the layer switch, and whether OK
    // rewrote the drawing's header.
    CString m_strPath;
    BOOL m_bEnable;
    bool m_bHeaderWritten = false;

protected:
    void OnBrowse();
    void OnAll();
    void OnNone();
    void OnColor();
    DECLARE_MESSAGE_MAP()

private:
    void LoadDrawing();
    float OffsetFromEdit(int id, const CString& shown, float value) const;
    bool WriteHeader();

    std::int16_t* m_pColors;
    CString m_strStudyDir;
    float m_fXOffset = 0, m_fYOffset = 0;
    CString m_strShownX, m_strShownY;
};

class CGridDisplayDlg : public CDialog {
    DECLARE_DYNAMIC(CGridDisplayDlg)
public:
    CGridDisplayDlg(const CString& outputDir, const std::vector<std::string>& chosen);
    BOOL OnInitDialog() override;
    void OnOK() override;

    std::vector<std::string> m_Chosen;
    std::int16_t m_nColor = 0;
    int m_bEnable = 0;
    int m_bLabel = 0;
    int m_nSymbol = 0;

protected:
    void OnAll();
    void OnNone();
    void OnColor();
    DECLARE_MESSAGE_MAP()

private:
    CString m_strOutputDir;
    graph::CBitmapComboBox m_cbSymbol;
    std::array<CBitmap, 5> m_SymbolBitmaps;
};

namespace graph {

// The 64 CAD colours, the drawing's path and the layer switch. The drawing's header is
// written only on OK; Cancel puts back the colours and leaves the drawing as it was.
BOOL RunCadDisplayDlg(std::int16_t* cadColors, const StudyPaths& paths, std::string& cadPath,
                      std::int32_t& cadSwitch, CGraphView* view);

// The chosen grids and the grid item's colour word, style (symbol kind), shown flag and
// width (labels). Cancel changes nothing.
BOOL RunGridDisplayDlg(const StudyPaths& paths, std::vector<std::string>& chosen, std::int16_t& color,
                       std::uint8_t& style, std::int32_t& enable, std::uint8_t& width, CGraphView* view);

// The grid identifiers a view offers: those of the output's grid table but the point sets'.
std::vector<std::string> ListedGridNames(const CString& outputDir);

}  // namespace graph
