#pragma once
// Noise at the cursor: the output's grid file "zontra.grd" held by the contouring link,
// which holds one grid at a time for the whole process, and the value under the cursor
// for the first status pane. The link is loaded at most once per process.

#include "graph/tracks/fpoint.h"
#include "platform/base/cstring.h"

namespace graph::output {

// The contouring link as the probe calls it; tests put a fake behind it.
class NoiseGridLink {
public:
    virtual ~NoiseGridLink() = default;
    // Loads and initialises the library: 0, or the loader's code after showing it.
    virtual int Load() = 0;
    virtual void LoadGrid(const char* path) = 0;
    virtual void DeleteGrid() = 0;
    // x and y in feet from the study origin.
    virtual void ComputeValue(float x, float y, float* value) = 0;
    virtual int HasError() = 0;
    virtual void ResetError() = 0;
    virtual void ErrorMessage(char* buffer, int size) = 0;
};

// The link the probes use from now on, with no library or grid loaded; null puts back
// the program's own.
void UseNoiseGridLink(NoiseGridLink* link);

// Forgets that the link holds some window's grid: the next window to ask loads its own.
void ReleaseNoiseGrid();

class GridProbe {
public:
    // A probe that does not apply: no path.
    GridProbe() = default;
    // Loads the link unless it is loaded, then the grid at `path`; ready when that worked.
    explicit GridProbe(const CString& path);
    // Lets go of the grid the link holds.
    ~GridProbe();
    GridProbe(const GridProbe&) = delete;
    GridProbe& operator=(const GridProbe&) = delete;

    // Takes another probe's path and ready flag.
    void TakeSettings(const GridProbe& other);
    // Makes the link hold this probe's grid behind the program's wait window: 1, or 0
    // when the probe is off or the grid does not load (the probe then stays off).
    int EnsureGridLoaded();

    // The noise pane's text for a cursor at `world` (nmi, x east, y north), the metric's
    // name first; blank where there is no value (no grid, the option off, far away).
    CString PaneText(bool noiseAtCursorOn, FPOINT world, const CString& metric);

    // Clears an error the link still reports (a failed value query leaves it).
    void ResetPendingError();

    const CString& GetPath() const { return m_strPath; }
    int IsReady() const { return m_bReady; }

private:
    CString m_strPath;
    int m_bReady = 0;
};

// Whether an output is probed: not when it is a one-scenario output whose scenario has a
// fixed contour grid ("B" or "C"), nor when its row or tables cannot be read.
bool NoiseProbeApplies(const CString& studyDir, const CString& outputName);

}  // namespace graph::output
