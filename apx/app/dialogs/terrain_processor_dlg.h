#pragma once
// The Terrain Processor (template 173): where the terrain files are, their format, and the
// rectangle and contour interval of the terrain contours to make. OK checks the fields,
// runs the terrain processor under a wait window, keeps the settings in the open study
// whatever the outcome, and reports it: success only when _terrain70.bin and terrain.grd
// are in the study folder, and a failed run leaves no _terrain70.bin there. The profile's TERRAIN section gets its defaults on the first use and
// gives the preselected format.
#include <string>

#include "platform/base/cstring.h"
#include "platform/qt/dialog.h"
#include "tools/terrain_stand_in/terrain_processor.h"

class CTerrainProcDlg : public CDialog {
    DECLARE_DYNAMIC(CTerrainProcDlg)
public:
    explicit CTerrainProcDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;

    // The exchanged values, in the order they are checked.
    int m_unitIndex = 0;  // of the contour interval: 0 feet, 1 meters
    CString m_terrainDir;
    CString m_format;
    double m_originLat = 0.0;
    double m_originLon = 0.0;
    float m_interval = 0.0f;
    float m_cornerX = 0.0f;
    float m_cornerY = 0.0f;
    float m_sizeX = 0.0f;
    float m_sizeY = 0.0f;
    float m_rotation = 0.0f;

protected:
    void OnBrowse();
    DECLARE_MESSAGE_MAP()

private:
    // Writes the TERRAIN defaults when the section has no interval; the format it names.
    CString PrepareProfile() const;
    void TakeStudySettings();
    void FillLists();
    apx::terrain::TerrainSettings Settings() const;
    // The run under the wait window: 0, -1 (already reported), IDS_ERROR_WHILE_RUNNING_ZONTRA (contouring link) or
    // a message id.
    int RunProcessor(TerrainProcessor& processor);
    void StoreStudySettings() const;
    void ReportOutcome(int result) const;

    std::string m_studyDir;
};
