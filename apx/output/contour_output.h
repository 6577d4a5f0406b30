#pragma once
// ContourOutputBuilder: the contour output step of one prepared output. It picks the road by
// the contour option of the output's scenarios (the contouring link for recursive grids, the
// contouring program for fixed grids, the screening areas for "SCREEN") and copies the
// scenario's runway graphics and grid table into the output folder. Failures leave as
// CSoftwareException.
#include <string>
#include <vector>

#include "apx/output/contour_layer.h"
#include "apx/output/zrbgf/contour_link_abi.h"
#include "platform/base/afxtypes.h"
#include "platform/base/cstring.h"

namespace apx::output {

class Convertor;

// The contouring link's calls as the contour output step makes them.
struct ContourLinkCalls {
#define APX_OUTPUT_LINK_CALL(op, result, params) result(*op) params = nullptr;
    APX_CONTOUR_LINK_OPS(APX_OUTPUT_LINK_CALL)
#undef APX_OUTPUT_LINK_CALL
};

class ContourOutputBuilder {
public:
    explicit ContourOutputBuilder(Convertor* converter) : converter_(converter) {}

    // The whole step for the output; mode 1 also writes the area coverage table. When it
    // fails before this output's contours are made, none of the output's contour files is
    // left: the layer, the contour tables and the contouring's own results go together, so
    // no contour of an earlier run is shown or exported as this output's.
    void Process(int mode);
    // Throws kind IDS_FIXED_GRID_COMBINATION for a combination the fixed grids cannot give
    // (recursive and fixed scenarios together, or fixed ones combined), so it can be asked
    // before any file of the output changes.
    void CheckRoads() const;
    // The link road: 0, -1 when the screening file failed, 1 when a component grid is
    // missing, else the link's error value. The link holds no grid and no level afterwards.
    int ProcessRecursiveGrid(int mode);
    int ProcessFixedGrid(int mode);
    // The fixed-grid contour layer and tables through the contouring program.
    void WriteFixedGridContours(int mode);
    // The contour layer and tables from the link's contour file.
    void WriteContourTables(int mode);
    // The screening areas of the output's scenario written as screening.bin: FALSE after
    // its message.
    BOOL WriteScreeningBin();
    // screening.txt in the folder of the scenario (blank padded), then emptied vertex list.
    BOOL WriteScreeningText(const CString& scenario);
    // The first layer of a boundary file into the vertex list: FALSE after its message.
    BOOL ReadBoundary(const CString& path);
    const std::vector<run::PlanePoint>& Vertices() const { return vertices_; }
    // The index-th component output's grid file.
    CString ComponentGridPath(int index) const;

    // The link the step calls: the program's (null) or a stand-in.
    static void UseContourLink(const ContourLinkCalls* calls);

    // Copies the file of the id from the scenario folder into the output folder.
    void CopyToOutputFolder(unsigned id);
    // The output folder's (true) or the scenario folder's file of the id.
    CString NewFilePath(unsigned id, bool outputFolder) const;

private:
    static constexpr int kNoDataKind = 5;
    static constexpr int kFailedKind = 8;

    static const ContourLinkCalls& Link();
    static bool LinkInUse();
    // Shows the link's pending error text, if any, and clears its error flag.
    static void ShowLinkError();

    // What the output's scenarios ask for.
    struct Roads {
        bool recursive = false;
        bool fixed = false;
    };
    Roads FindRoads() const;
    // Steps of the link road up to the stored grid: 0 or as ProcessRecursiveGrid.
    int ComputeLinkContours();
    // The index-th component's grid path when the file exists; else false after its box.
    bool FindComponentGrid(int index, CString& path) const;
    int ProcessScreeningOutput();
    // The open study as the contour writers see it, and the output's contour tables.
    ContourStudy OutputContourStudy() const;
    ContourTablePaths OutputContourTables() const;
    // The population inside the contours of a OneScenario output; a failure is shown.
    // Contours that were not made get no row.
    void CountOutputPopulation(const std::string& contourAreas,
                               const std::string& contourAreasTemplate) const;
    // The step's roads, after the check.
    void ProcessRoads(int mode);
    // Deletes the output's contour layer, contour tables and contour files.
    void DiscardContours();

    Convertor* converter_;
    // This output's contour layer and tables were written by this step.
    bool contoursMade_ = false;
    // The boundary's vertices, nautical miles from the study origin, while the text is written.
    std::vector<run::PlanePoint> vertices_;
};

}  // namespace apx::output
