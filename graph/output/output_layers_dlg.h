#pragma once
// Output Layers Display Control: every layer of the output view on or off, and the way to
// each layer's own dialog (run without a view; this dialog's runner redraws once at its
// end).
#include <cstdint>
#include <string>
#include <vector>

#include "graph/output/display_dlg_base.h"
#include "graph/tracks/track_model.h"

class StudyPaths;

namespace graph {

// What the dialog and the layer dialogs it opens edit.
struct OutputLayerSettings {
    ItemTables tables;
    std::int16_t* cadColors;
    std::int32_t* cadSwitch;
    RunwayList* runways;
    const StudyPaths* paths;
    std::string* cadPath;
    std::vector<std::string>* gridNames;
    std::string* overlayText;
};

// TRUE after OK, which redraws `view` once when anything changed; Cancel puts back the
// tables, the CAD colours and switch, the chosen grids and the runways' shown flags.
BOOL RunOutputLayersDlg(const OutputLayerSettings& settings, CGraphView* view);

}  // namespace graph

class COutputLayersDlg : public CDialog {
    DECLARE_DYNAMIC(COutputLayersDlg)
public:
    explicit COutputLayersDlg(const graph::OutputLayerSettings& settings);
    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void OnTracks();
    void OnContours();
    void OnGrids();
    void OnLocations();
    void OnCensus();
    void OnTerrain();
    void OnCad();
    DECLARE_MESSAGE_MAP()

private:
    // A check box and the setting it shows.
    struct Switch {
        int id;
        std::int32_t* enable = nullptr;
        std::int16_t* color = nullptr;
        std::uint8_t* width = nullptr;
    };
    std::vector<Switch> Switches() const;
    void ShowChecks();
    void StoreChecks();
    // Stores the checks, runs `open` and shows the settings it left.
    template <class Open>
    void RunLayerDialog(Open&& open);
    bool OutputFileExists(const char* name) const;
    bool StudyFileExists(const char* name) const;

    graph::OutputLayerSettings m_s;
};
