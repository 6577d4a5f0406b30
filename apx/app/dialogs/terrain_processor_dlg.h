#pragma once
// The Terrain Processor (template 173): where the terrain files are, their format, and the
// rectangle and contour interval of the terrain contours to make. OK checks the fields,
// runs the terrain processor under a wait window, keeps the settings in the open study
// whatever the outcome, and reports it: success only when _terrain70.bin and terrain.grd
// are in the study folder, and a failed run leaves no _terrain70.bin there. The profile's
// TERRAIN section gets its defaults on the first use and gives the preselected format.
#include <functional>
#include <string>

#include "platform/base/cstring.h"
#include "platform/qt/dialog.h"

namespace apx::app {

// What the dialog hands the terrain processor.
struct TerrainRequest {
    std::string studyDir;
    std::string terrainDir;
    char unit = 'F';  // 'F': elevations in feet, lengths in nmi; 'M': metres and km
    double originLat = 0.0;
    double originLon = 0.0;
    double interval = 0.0;
    double cornerX = 0.0;
    double cornerY = 0.0;
    double sizeX = 0.0;
    double sizeY = 0.0;
    double rotation = 0.0;  // degrees counter-clockwise about the corner
    std::string format;     // a text of the format list
    // The study's contour smoothing, as the settings hold it.
    float tension = 0.0f, maxAngle = 0.0f, minLength = 0.0f;
};

// A run of the terrain processor: 0, kTerrainAlreadyReported, IDS_ERROR_WHILE_RUNNING_ZONTRA
// (the contouring link holds the error) or the id of a message for the dialog to show.
using TerrainRunner = std::function<int(const TerrainRequest&)>;
inline constexpr int kTerrainAlreadyReported = -1;

// The importers install the terrain processor when they register; without one the command
// is greyed.
void SetTerrainRunner(TerrainRunner runner);
const TerrainRunner* FindTerrainRunner();

}  // namespace apx::app

class CTerrainProcDlg : public CDialog {
    DECLARE_DYNAMIC(CTerrainProcDlg)
public:
    explicit CTerrainProcDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;

    // The exchanged values, in the order they are checked.
    int m_unitIndex = 0;  // of elevations and the interval: 0 feet, 1 meters (a metric study)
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
    apx::app::TerrainRequest Request() const;
    // The run under the wait window, with the runner's results.
    int RunProcessor(const apx::app::TerrainRunner& runner);
    void StoreStudySettings() const;
    void ReportOutcome(int result) const;

    std::string m_studyDir;
};
