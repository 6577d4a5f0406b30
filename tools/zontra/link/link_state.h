#pragma once
// What the contouring link holds between calls: one grid, its levels, where and how the
// contours go, and a sticky error. Qt-free.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "apx/output/zrbgf/zrbgf_reader.h"
#include "tools/zontra/contour/mesh.h"

namespace apx::contour {

class ContourLink {
public:
    void Load(const std::string& path);
    void Store(const std::string& path);
    void Delete();
    float ValueAt(float xFeet, float yFeet);
    void Combine(const std::string& path, int mode);
    void Merge(const std::string& path);
    void AddLevel(float level);
    void ClearLevels() { levels_.clear(); }
    void SetFormat(int format);
    void SetSmoothing(float tension, float maxAngle, float minLength);
    void SetOutput(const std::string& path) { output_ = path; }
    void ComputeContours();

    bool HasError() const { return hasError_; }
    const std::string& Error() const { return error_; }
    void ResetError() { hasError_ = false, error_.clear(); }

private:
    void Fail(const std::string& text);
    // The surface of the grid held, built when first needed after a change.
    const Surface* HeldSurface();
    // The second grid's value at each of the held grid's points, where it has one.
    bool SecondValues(const std::string& path, std::vector<std::optional<double>>& values);

    std::optional<zrbgf::GridSet> grids_;
    std::unique_ptr<Surface> surface_;
    std::vector<float> levels_;
    std::string output_;
    int format_ = 1;
    float smoothing_[3] = {2.0f, 5.0f, 50.0f};
    bool hasError_ = false;
    std::string error_;
};

// Contours for the levels in order, as contour file format 1 records.
bool WriteContourFile(const std::string& path, const Mesh& mesh, const std::vector<float>& levels, std::string& error);

}  // namespace apx::contour
