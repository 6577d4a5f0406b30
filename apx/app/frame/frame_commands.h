#pragma once
// The main frame's commands of the Aircraft, Setup, Tracks, Operations, Run and Output
// menus, Delete Non-essential Files and the copy dialogs. Most open a study table in its
// window, some first ask for the cases, scenarios or outputs to open, some refuse while
// another window is open, and a few start a report. The frame routes to this target after
// its own handlers.
#include <vector>

#include "apx/app/frame/import_runner.h"
#include "platform/qt/cmdtarget.h"
#include "platform/base/cstring.h"

class CMainFrame;
class CDocument;
class CStaticDoc;
class CCaseCopyDlg;
class CScenarioCopyDlg;
class CLatLongCalcDlg;

class CMainFrameCommands : public CCmdTarget {
public:
    explicit CMainFrameCommands(CMainFrame& frame) : m_frame(frame) {}

    // The table-opening commands that only show a table, then the message map.
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override;

    // What a selection kind asks for: the cases (0x05), scenarios (0x0b) or outputs (0x0d).
    static constexpr int kCaseTables = 0x05;
    static constexpr int kScenarioTables = 0x0b;
    static constexpr int kOutputTables = 0x0d;
    // The table of `templateId` in the folder of each chosen case, scenario or output; with
    // `checkData` a table without data shows so and is closed. The number opened.
    int OpenTablesForSelection(UINT templateId, int kind, BOOL withView, BOOL checkData);
    // The table in the folder of each chosen scenario, annualized from its cases first when
    // asked. The number opened.
    int OpenScenarioOutputs(UINT templateId, BOOL withView, BOOL annualize);
    // The calculator View > Lat/Long Calculator made last, while its window lives.
    static CLatLongCalcDlg* LastLatLongCalculator();
    // Whether a track document opened for the input graphics can give its track-segment
    // document; the family of the track tables sets it. Without one the window closes again.
    using TrackSegmentsCheck = bool (*)(CDocument& tracks);
    static void SetTrackSegmentsCheck(TrackSegmentsCheck check);

protected:
    void OnNoiseGraph(UINT id);
    void OnProfileGraphs(UINT id);
    void OnGroupPercents(UINT id);
    void OnSetupScenarios();
    void OnSetupCases();
    void OnRunOptions();
    void OnGridSetup();
    void OnInputGraphics();
    void OnViewCalculatedFlights();
    void OnOutputGraphics();
    void OnAnnualizeScenario();
    void OnContours(UINT id);
    void OnAreaCoverage();
    void OnRunInputReport();
    void OnFlightPathReport();
    void OnDeleteNonessentialFiles();
    void OnCaseCopy();
    void OnScenarioCopy();
    void OnLatLongCalculator();
    void OnImportTerrain();
    void OnUpdateImportTerrain(CCmdUI* ui);
    void OnImportRadarTracks();
    void OnConvertTextData();
    void OnUpdateImportRadarTracks(CCmdUI* ui);
    DECLARE_MESSAGE_MAP()

private:
    BOOL RouteImport(const apx::app::ImportRunner& runner, int code, void* extra,
                     AFX_CMDHANDLERINFO* info);
    // A table that has neither records nor an open table file shows that there is nothing
    // to see and is closed; else it is opened again with its window. Whether it opened.
    BOOL ShowIfData(CStaticDoc* doc, UINT templateId, const char* folder);
    // The study table of `templateId` without a window, opened through the application.
    CStaticDoc* StudyTable(UINT templateId);
    // Whether the table has a window of the form class named.
    static bool HasViewOf(const CStaticDoc* doc, const char* viewClass);
    // The outputs chosen and prepared for graphics, then each one's table; the grid probe
    // is let go when none opened.
    void OpenContourOutputs(UINT templateId, int mode, BOOL checkData);

    CMainFrame& m_frame;
};
