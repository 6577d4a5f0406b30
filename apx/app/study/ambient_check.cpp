// Whether the study's ambient noise grid lies near enough to the study to be used.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>

#include "apx/app/study/study_doc.h"
#include "apx/app/study_app.h"
#include "apx/core/values/apx_map.h"
#include "platform/base/file_lookup.h"

namespace {

constexpr const char* kAmbientFileName = "ambient.bin";
constexpr double kNearDistanceNmi = 100.0;

struct AmbientGridHeader {
    double lat = 0.0;  // the first corner, degrees
    double lon = 0.0;
    double cellSize = 0.0;  // degrees
    std::int32_t lonCells = 0;
    std::int32_t latCells = 0;
};

bool ReadAmbientHeader(const std::string& path, AmbientGridHeader& out) {
    std::ifstream in(path, std::ios::binary);
    char bytes[32];
    if (!in || !in.read(bytes, sizeof bytes)) return false;
    std::memcpy(&out.lat, bytes, 8);
    std::memcpy(&out.lon, bytes + 8, 8);
    std::memcpy(&out.cellSize, bytes + 16, 8);
    std::memcpy(&out.lonCells, bytes + 24, 4);
    std::memcpy(&out.latCells, bytes + 28, 4);
    return true;
}

bool EndsWithNoCase(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           apx::platform::equalsIgnoreCase(std::string_view(text).substr(text.size() - tail.size()), tail);
}

// Whether [a, b] (in either order) overlaps the open interval around the origin.
bool OverlapsNearRange(double a, double b) {
    return std::min(a, b) < kNearDistanceNmi && std::max(a, b) > -kNearDistanceNmi;
}

}  // namespace

// A grid counts as near when its rectangle overlaps the square of 100 nmi about the origin:
// a grid around the study with every corner far away is near as well.
int CStudyApp::CheckAmbientFileNearStudy() {
    if (m_pOpenStudy == nullptr) return -1;
    const std::string path = m_pOpenStudy->GetHeader().ambientDir.str();
    if (!EndsWithNoCase(path, kAmbientFileName)) return -1;
    AmbientGridHeader grid;
    if (!ReadAmbientHeader(path, grid)) return -1;
    const double farLat = grid.lat + grid.cellSize * grid.latCells;
    const double farLon = grid.lon + grid.cellSize * grid.lonCells;
    const apx::core::ApxMap map = apx::core::StudyMap();
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
    if (!map.LatLongToXY(grid.lat, grid.lon, &x0, &y0, false) || !map.LatLongToXY(farLat, farLon, &x1, &y1, false))
        return -1;
    return OverlapsNearRange(x0, x1) && OverlapsNearRange(y0, y1) ? 0 : 1;
}
