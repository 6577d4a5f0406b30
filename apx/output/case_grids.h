#pragma once
// One case's contour-grid results, as the noise engine leaves them in the case's folder,
// converted into a contouring grid file: the recursive grid ("grid" with its refinements
// in "contour") or the fixed grid ("grid", else "fixedgrid"). Qt-free: the program's
// output conversion and the converter the engine starts both use it.
#include <filesystem>
#include <string>

#include "apx/output/grid_header.h"

struct ZrbgfFile;

namespace apx::output {

// Results of a conversion.
inline constexpr int kConvertDone = 0;
inline constexpr int kConvertCannotCreate = -2;  // the grid file cannot be written
inline constexpr int kConvertBadGrid = -3;       // "grid" (or "fixedgrid") missing, short or out of range
inline constexpr int kConvertNoContour = -4;     // "contour" missing, empty or cut

// The geometry of a fixed contour grid: points along x and y, spacings (feet), rotation
// (degrees).
struct FixedGridGeometry {
    int nx = 0;
    int ny = 0;
    float dx = 0.0f;
    float dy = 0.0f;
    float rotation = 0.0f;
};

// The fixed grid laid over a contour grid of di x dj nautical miles: the spacing from the
// refinement level when byRefinement, else `spacingNmi`.
FixedGridGeometry FixedGridOf(double di, double dj, float rotation, bool byRefinement, int refinement,
                              double spacingNmi);

// Converts the recursive grid of `caseFolder` into `target`, which is replaced only when
// the conversion succeeds. CART takes the airport position of the first cell.
int ConvertRecursiveCaseGrid(const std::filesystem::path& caseFolder, const std::filesystem::path& target,
                             const GridHeader& header);
// Converts the fixed grid of `caseFolder`; CART takes the origin given (degrees).
int ConvertFixedCaseGrid(const std::filesystem::path& caseFolder, const std::filesystem::path& target,
                         const GridHeader& header, const FixedGridGeometry& geometry, float originLon,
                         float originLat);

// A grid file written beside its target and renamed over it when whole; abandoned (the
// target untouched) unless committed. A file of the target's name in another letter case is
// the one replaced.
class ReplacingGridFile {
public:
    explicit ReplacingGridFile(std::filesystem::path target);
    ~ReplacingGridFile();
    ReplacingGridFile(const ReplacingGridFile&) = delete;
    ReplacingGridFile& operator=(const ReplacingGridFile&) = delete;

    // False when the temporary file cannot be created.
    bool Open();
    ZrbgfFile* Writer() const { return writer_; }
    // Ends the file and renames it over the target; false, with the target untouched,
    // when a write or the rename failed.
    bool Commit();

private:
    std::filesystem::path target_;
    std::filesystem::path temp_;
    ZrbgfFile* writer_ = nullptr;
};

}  // namespace apx::output
