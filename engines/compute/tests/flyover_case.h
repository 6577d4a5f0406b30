#pragma once
// The level-flyover case of the receiver tests: one departure flying level over a small
// standard grid, with a detailed and a fixed grid, run through the built program (or one
// with system files of its own), and the levels worked out by hand for it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engines/common/dbf_table.h"
#include "engines/common/pth_fields.h"
#include "engines/common/start_token.h"
#include "engines/common/tests/pth_test_util.h"
#include "engines/compute/tests/test_files.h"
#include "platform/base/process.h"

namespace apx::compute::testing {

namespace fs = std::filesystem;
using apx::engines::DbfTable;

inline const fs::path kBin = APX_BIN_DIR;

// The program as run control starts it, from `programFolder`; returns the exit status.
inline int runCompute(const fs::path& flightPath, const fs::path& programFolder = kBin) {
    const std::string token = apx::engines::buildStartToken(
        flightPath.string(), apx::engines::localNow(), apx::engines::tokenKey());
    apx::platform::ProcessOptions options;
    options.workingDirectory = programFolder;
    options.stdoutFile = flightPath.parent_path() / "console.txt";
    return apx::platform::runProgram(programFolder / "compute",
                                     {token, std::to_string(token.size())}, options);
}

// A program folder whose system data are the built ones plus `extra` files, which take the
// place of built ones of the same name (the built files are linked, never written).
inline fs::path programWith(const fs::path& folder,
                            const std::vector<std::pair<std::string, std::string>>& extra) {
    fs::create_directories(folder / "sys_data");
    for (const auto& e : fs::directory_iterator(kBin)) {
        const fs::path name = e.path().filename();
        if (name == "compute")
            fs::copy_file(e.path(), folder / name);
        else if (name != "sys_data")
            fs::create_symlink(e.path(), folder / name);
    }
    for (const auto& e : fs::directory_iterator(kBin / "sys_data"))
        fs::create_symlink(e.path(), folder / "sys_data" / e.path().filename());
    for (const auto& [name, bytes] : extra) {
        fs::remove(folder / "sys_data" / name);
        writeFile(folder / "sys_data" / name, bytes);
    }
    return folder;
}

using Row = std::vector<std::string>;
inline std::vector<Row> rowsOf(const fs::path& table) {
    DbfTable t(DbfTable::Form::Compute);
    EXPECT_TRUE(t.open(DbfTable::kRead, table.string()));
    std::vector<Row> rows;
    while (t.next_record()) {
        Row row;
        for (int n = 1; n <= t.field_count(); ++n) row.push_back(t.get_text(n));
        rows.push_back(row);
    }
    return rows;
}
inline double number(const Row& row, int field) { return std::stod(row.at(static_cast<size_t>(field - 1))); }
// Levels are stored with one decimal: a stored level lies within half a unit of that decimal
// of the value computed by hand (with a little room for the hand value's own rounding).
constexpr double kStoredLevel = 0.051;

// Standard-grid fields of the metrics the flyover case switches on.
constexpr int kRunMetricField = 9, kDnlField = 10, kSelField = 15, kLamaxField = 16,
              kCexpField = 23;

// Noise curves of one noise identifier: at 22000 lb, SEL 89 and LAMAX 80 dB at 1000 ft.
inline std::vector<apx::engines::PthNoiseCurve> flyoverCurves() {
    const apx::engines::NpdLevels sel{100, 95, 92, 89, 84, 78, 74, 69, 64, 58};
    const apx::engines::NpdLevels lamax{93, 87, 83, 80, 73, 66, 62, 56, 50, 43};
    auto less = [](apx::engines::NpdLevels l, float db) {
        for (float& v : l) v -= db;
        return l;
    };
    return {{"NOISE1", 'A', 5000, 'A', less(sel, 8), less(lamax, 8)},
            {"NOISE1", 'A', 12000, 'D', less(sel, 5), less(lamax, 5)},
            {"NOISE1", 'A', 22000, 'D', sel, lamax}};
}

inline apx::engines::PthSegment levelSegment(float x, float length) {
    apx::engines::PthSegment s;
    s.x = x;
    s.z = 1000;
    s.unit = {1, 0, 0};
    s.length = length;
    s.speed = 160;
    s.thrust = 22000;
    s.op = 'D';
    s.emissionsMode = 2;
    return s;
}

// One departure flying level at 1000 ft along the x axis from x = -100000 to 100000 ft at
// 160 kt and 22000 lb, flown 2 times by day and once by night; a standard grid of 3 x 2
// points whose point (2, 2) lies straight below the path at (0, 0); a detailed and a fixed
// grid of that one point.
inline pthtest::PthFile flyoverCase() {
    pthtest::PthFile f = pthtest::samplePthFile();
    auto& h = f.header;
    h.aprt_elev = 0;
    h.do_metrics = {};
    for (int s : {apx::engines::kSwitchDnl, apx::engines::kSwitchSel, apx::engines::kSwitchLamax})
        h.do_metrics[static_cast<size_t>(s)] = 1;
    f.curves = flyoverCurves();
    pthtest::PthOperationRecords dep;
    dep.op = {"ACFT1", 'J', 'C', 'D', {2, 0, 1}, 0, 3, 0, 0, 'I', {201, 101, 101}, 22000, 'L'};
    dep.path = {'D', "STANDARD", "1", "RW09", "D1", "0", 0};
    dep.segments = {levelSegment(-100000, 200000), levelSegment(100000, 1)};
    f.operations = {dep};
    f.helicopters.clear();
    f.heloOperations.clear();
    f.grids = {{"G1", 'S', -1000, -500, 0, 1000, 500, 3, 2, 65, 0, 0, 0, 24, 6},
               {"D1", 'D', 0, 0, 0, 1000, 1000, 1, 1, 65, 0, 0, 0, 24, 1},
               {"F1", 'F', 0, 0, 0, 1000, 1000, 1, 1, 65, 0, 0, 0, 24, 1}};
    h.do_detailed_grids = 1;
    f.popPoints = {{"TRACT 1", 0, 0}};
    f.locPoints = {{"SCHOOL", 0, 0, 0}};
    f.scrPoints = {{"NEAR", 0, 0}, {"FAR", 0, 3.0e6f}};
    return f;
}

// The flyover case with TALA, switched on, as its run metric of equal weights.
inline pthtest::PthFile timeAboveFlyoverCase() {
    pthtest::PthFile f = flyoverCase();
    auto& h = f.header;
    pthtest::setMetric(h, "TALA", 'T');
    h.do_metrics[apx::engines::kSwitchTala] = 1;
    return f;
}

inline fs::path writeCase(pthtest::PthFile f, const fs::path& dir,
                          const std::string& name = "flight.pth") {
    f.header.case_id = dir.string();
    f.setCounts();
    const fs::path file = dir / name;
    EXPECT_TRUE(pthtest::writePthFile(f, file.string()));
    return file;
}

// Worked by hand (python3) from the curves above and the published steps:
//   impedance adjustment at 0 ft, 29.92 inHg, 59 F:
//     b = (29.92 x 0.033417992)^0.19026309, delta = ((518.67 b) x 0.0019280083)^5.2558799,
//     theta = 518.67 x 0.0019280083, 10 log10(0.0024401553 x 416.86 x delta / sqrt(theta))
//     = 0.073498 dB, added to every NPD level;
//   overhead at 1000 ft (an NPD distance, on the 22000 lb curve): SEL 89, LAMAX 80;
//   duration correction 0 at 160 kt; lateral attenuation 0 straight below (lateral
//   distance 0, elevation 90 degrees), installation term 0 at a 90 degree depression;
//   AIR-1845 fraction: lambda = 171.92 x 10^((89 - 80) / 10) = 1365.609 ft,
//     F = [f(100000/lambda) - f(-100000/lambda)] / pi with f(a) = atan a + a/(1 + a^2)
//     = 0.99999892;
//   one event: SEL1 = 89 + 0.073498 + 10 log10 F = 89.073493;
//   SEL column (weights 1/1/1, 3 events) = SEL1 + 10 log10 3 = 93.844706;
//   DNL (weights 1/1/10: 2 + 10 = 12) = SEL1 + 10 log10 12 - 49.37 = 50.495305;
//   LAMAX = 80 + 0.073498 = 80.073498.
constexpr double kHandSel = 93.844706, kHandDnl = 50.495305, kHandLamax = 80.073498;


}  // namespace apx::compute::testing
