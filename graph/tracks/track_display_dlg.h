#pragma once
// Track Display Control: shows and hides the points, vector and radar tracks by operation
// and the runway ends, and sets the line style and width of the track items, over a
// graphics view's item tables (display_items.h). OK and Apply edit the tables in place.
#include <array>
#include <cstdint>

#include "graph/tracks/bitmap_combo.h"
#include "graph/tracks/track_model.h"
#include "platform/qt/dialog.h"

class CGraphView;

namespace graph {

inline constexpr unsigned ID_GRAPH_UPDATEBACKGROUND = 1074;

}  // namespace graph

class CTrackDisplayDlg : public CDialog {
    DECLARE_DYNAMIC(CTrackDisplayDlg)
public:
    CTrackDisplayDlg(std::int32_t* enable, RunwayList* runways, std::int16_t* colors, CString* names,
                     std::uint8_t* widths, std::uint8_t* styles, CGraphView* view);
    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void OnItemChanged();
    void OnChanged();
    void OnColor();
    void OnApply();
    DECLARE_MESSAGE_MAP()

private:
    void FillTrackList(int listId, int firstItem, std::initializer_list<const char*> rows);
    void FillRunways();
    void ShowStyleWidth();
    void StoreStyleWidth();
    void Collect();
    void CollectTrackList(int listId, int firstItem);
    void CollectRunways();
    // The check boxes and the switch slots they stand for.
    struct Switch {
        int id;
        int value;
    };
    std::array<Switch, 7> Switches() const;
    void NotifyView();

    std::int32_t* m_pEnable;
    RunwayList* m_pRunways;
    std::int16_t* m_pColor;
    CString* m_pName;
    std::uint8_t* m_pWidth;
    std::uint8_t* m_pStyle;
    CGraphView* m_pView;
    int m_nCurrentRow = 0;
    BOOL m_bChanged = FALSE;
    graph::CBitmapComboBox m_cbStyle;
    std::array<CBitmap, 5> m_StyleBitmaps;
};

namespace graph {

// Runs the dialog over a view's tables; TRUE after OK. Cancel puts the four tables and the
// runway shown flags back as they were when it opened and, when anything was put back,
// asks `view` (may be null) to rebuild its background.
BOOL RunTrackDisplayDlg(std::int32_t* enable, RunwayList* runways, std::int16_t* colors, CString* names,
                        std::uint8_t* widths, std::uint8_t* styles, CGraphView* view);

}  // namespace graph
