/*
 * Holds helpers that work on flight-path records. Grid geometry turns a grid's origin, row and
 * column spacing and angle in degrees into map points. Header counts feed a size check that
 * decides whether bytes can be a flight-path file. A file name yields its two-letter part suffix,
 * and emissions mode codes map to short names. The functions share no state.
 */
#include "pth_records.h"

#include <algorithm>
#include <cmath>
#include <cctype>
#include <filesystem>
#include <numbers>

#include "platform/base/file_lookup.h"

namespace apx::engines {

// Rotates the grid-local offset, rows along i and columns along j, by the angle. Example: angle 0,
// origin (5,5), delta_i 10, first_row 0, i 1, j 0 gives (15,5).
PthGridPoint gridPoint(const PthGrid& grid, int i, int j) {
    const float a = grid.angle * static_cast<float>(std::numbers::pi / 180.0);
    const float c = std::cos(a);
    const float s = std::sin(a);
    const float di = static_cast<float>(grid.first_row + i) * grid.delta_i;
    const float dj = static_cast<float>(j) * grid.delta_j;
    return {grid.origin_x + di * c - dj * s, grid.origin_y + di * s + dj * c};
}

FixedGridSteps fixedGridSteps(const PthGrid& grid) {
    constexpr float kDegreesPerRadian = 57.29578f;
    const float angle = grid.angle / kDegreesPerRadian;
    // An angle of exactly 0 gets an exact cosine of 1 and sine of 0, so unrotated steps carry no
    // rounding.
    const float cosA = grid.angle == 0 ? 1.0f : std::cos(angle);
    const float sinA = grid.angle == 0 ? 0.0f : std::sin(angle);
    return {grid.delta_i * cosA, grid.delta_i * sinA, -grid.delta_j * sinA, grid.delta_j * cosA};
}

PthGridPoint fixedGridRowStart(const PthGrid& grid, int row) {
    const FixedGridSteps steps = fixedGridSteps(grid);
    PthGridPoint start{grid.origin_x, grid.origin_y};
    // Adds the row step `row` times instead of multiplying, so the rounding is that of repeated
    // float addition; a row of 0 or less gives the origin.
    for (int i = 0; i < row; ++i) {
        start.x += steps.ix;
        start.y += steps.iy;
    }
    return start;
}

std::array<PthHeaderCount, 9> pthHeaderCounts(const PthHeader& h) {
    // Each count is paired with the fewest bytes one item takes in the file; groups take 0 and so
    // never raise the minimum.
    return {{
        {"numb_ngroup", h.numb_ngroup, 0},
        {"numb_noise", h.numb_noise, PthNoiseCurve::kSize},
        {"numb_apln_ops", h.numb_apln_ops, kPthMinOperation},
        {"numb_helo", h.numb_helo, PthHeloNoise::kSize},
        {"numb_helo_ops", h.numb_helo_ops, PthHeloOperation::kSize},
        {"numb_grid", h.numb_grid, PthGrid::kSize},
        {"numb_pop_pts", h.numb_pop_pts, PthPopPoint::kSize},
        {"numb_loc_pts", h.numb_loc_pts, PthLocPoint::kSize},
        {"numb_scr_pts", h.numb_scr_pts, PthScrPoint::kSize},
    }};
}

bool isFlightPathHeader(const PthHeader& h, uint64_t fileSize) {
    if (fileSize < PthHeader::kSize) return false;
    uint64_t minimum = 0;
    for (const PthHeaderCount& c : pthHeaderCounts(h)) {
        // A negative count is refused before it is widened, so it cannot turn into a huge size.
        if (c.count < 0) return false;
        minimum += static_cast<uint64_t>(c.count) * c.minimumSize;
    }
    // The records must fit in the bytes after the header; the earlier size check keeps the
    // subtraction from wrapping.
    if (minimum > fileSize - PthHeader::kSize) return false;
    // Flags must be 'Y'/'N' characters or 0/1 bytes; any other value rejects the file.
    const auto yesNo = [](char c) { return c == 'Y' || c == 'N'; };
    const auto oneZero = [](char c) { return c == 0 || c == 1; };
    return yesNo(h.do_contours) && yesNo(h.use_boundary_file) && oneZero(h.modify_npd) &&
           oneZero(h.do_standard_grids) && oneZero(h.do_detailed_grids) &&
           oneZero(h.do_100_percent) && std::ranges::all_of(h.do_metrics, oneZero);
}

std::optional<std::string> partSuffixOf(std::string_view flightPathFile) {
    const std::string name =
        std::filesystem::path(platform::normalizeSeparators(flightPathFile)).filename().string();
    // The extension in any letter case (FLIGHT.PTH of a study from a system that ignores it).
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const size_t dot = lower.find(".pth");
    if (dot == std::string::npos) return std::nullopt;
    // The suffix keeps the original letter case. Example: "Flight_AB.pth" finds ".pth" at 9 and
    // '_' at 6, so the result is "AB". A name without ".pth" gives nullopt, and one without a
    // suffix gives an empty string.
    if (dot >= 3 && name[dot - 3] == '_') return name.substr(dot - 2, 2);
    return std::string();
}

const char* emissionsModeName(int32_t code) {
    static const char* const kNames[] = {"TGR", "TA", "TC", "EC", "C", "ED", "A", "LGR", "RT"};
    // Codes 1 to 9 index the table; the run-up code gives "RUN".
    if (code >= 1 && code <= 9) return kNames[code - 1];
    if (code == kEmissionsRunup) return "RUN";
    return "UNKNOWN";
}

}  // namespace apx::engines
