#pragma once
// ContourOutputBuilder: the contour output step of one prepared output. It picks the road by
// the contour option of the output's scenarios (the contouring link for recursive grids, the
// contouring program for fixed grids, the screening areas for "SCREEN") and copies the
// scenario's runway graphics and grid table into the output folder. Failures leave as
// CSoftwareException.
#include "platform/base/cstring.h"

namespace apx::output {

class Convertor;

class ContourOutputBuilder {
public:
    explicit ContourOutputBuilder(Convertor* converter) : converter_(converter) {}

    // The whole step for the output; mode 1 also writes the area coverage table.
    void Process(int mode);
    // Throws kind 13724 for a combination the fixed grids cannot give (recursive and fixed
    // scenarios together, or fixed ones combined), so it can be asked before any file of the
    // output changes.
    void CheckRoads() const;
    int ProcessRecursiveGrid(int mode);
    int ProcessFixedGrid(int mode);
    // The fixed-grid contour layer and tables through the contouring program.
    void WriteFixedGridContours(int mode);

    // Copies the file of the id from the scenario folder into the output folder.
    void CopyToOutputFolder(unsigned id);
    // The output folder's (true) or the scenario folder's file of the id.
    CString NewFilePath(unsigned id, bool outputFolder) const;

private:
    // What the output's scenarios ask for.
    struct Roads {
        bool recursive = false;
        bool fixed = false;
    };
    Roads FindRoads() const;

    Convertor* converter_;
};

}  // namespace apx::output
