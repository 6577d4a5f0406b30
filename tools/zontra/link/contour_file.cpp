// Contour file format 1: 16-byte records (float level, int16 piece, char ring code, float x,
// float y, char point code), level after level in the order given, one piece per ring.
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/base/output_file.h"
#include "tools/zontra/contour/contour_rings.h"
#include "tools/zontra/link/link_state.h"

namespace apx::contour {

namespace {

constexpr char kOuterRing = 'Y';
constexpr char kHole = 'N';

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};

// Lays fields at fixed offsets in native byte order: level at 0, piece at 4, ring code at 6, x at
// 7, y at 11 and point code at 15. Coordinates are narrowed to float. The point code is 0 on the
// surface edge and 1 elsewhere.
bool WriteRecord(FILE* f, float level, int16_t piece, char ring, const RingPoint& p) {
    unsigned char record[16];
    const float x = static_cast<float>(p.x), y = static_cast<float>(p.y);
    std::memcpy(record, &level, 4);
    std::memcpy(record + 4, &piece, 2);
    record[6] = static_cast<unsigned char>(ring);
    std::memcpy(record + 7, &x, 4);
    std::memcpy(record + 11, &y, 4);
    record[15] = p.onEdge ? 0 : 1;
    return std::fwrite(record, 1, sizeof record, f) == sizeof record;
}

}  // namespace

// Pieces are numbered from 1 afresh at each level. After the first failed write no further record
// is written, and the final close also counts towards success.
bool WriteContourFile(const std::string& path, const Mesh& mesh, const std::vector<float>& levels, std::string& error) {
    std::unique_ptr<FILE, FileCloser> file(apx::platform::openOutputFile(path));
    if (!file) {
        error = "Cannot create contour file '" + path + "'";
        return false;
    }
    bool ok = true;
    for (const float level : levels) {
        int16_t piece = 0;
        for (const Ring& ring : ContourRings(mesh, level)) {
            if (piece == INT16_MAX) {
                error = "More than 32767 contour lines at one level";
                // The unique_ptr closes the file on this return.
                return false;
            }
            ++piece;
            for (const RingPoint& p : ring.points) ok = ok && WriteRecord(file.get(), level, piece, ring.hole ? kHole : kOuterRing, p);
        }
    }
    // release() hands the file to fclose so the deleter does not close it a second time.
    ok = std::fclose(file.release()) == 0 && ok;
    if (!ok) error = "Cannot write contour file '" + path + "'";
    return ok;
}

}  // namespace apx::contour
