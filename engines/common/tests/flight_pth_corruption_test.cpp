// Damaged flight-path files: mutated and truncated copies of valid files must end in a
// clean refusal with a reason, or in a file that reads to its end, never in a crash, a
// read past the end or an allocation the file size does not justify (run under the
// sanitizers). The dump runs on every copy as well.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engines/common/flight_pth_report.h"
#include "engines/common/tests/mutation_util.h"
#include "engines/common/tests/pth_test_util.h"
#include "platform/base/testing/temp_dir.h"

namespace fs = std::filesystem;
using namespace apx::engines;

namespace {

// Where the counts and indexes of the sample file lie, so that mutations hit them often.
std::vector<size_t> countOffsets() {
    const size_t ops = PthHeader::kSize + 2 * PthNoiseCurve::kSize;
    const size_t path = ops + PthOperation::kSize;
    const size_t helo =
        path + PthPath::kSize + 3 * PthSegment::kSize + PthOperation::kSize + PthRunup::kSize;
    const size_t heloOp =
        helo + PthHeloNoise::kSize + 3 * PthHeloCurve::kSize + PthDirectivity::kSize;
    const size_t grid = heloOp + PthHeloOperation::kSize + 2 * PthHeloSegment::kSize;
    std::vector<size_t> offsets;
    for (size_t o = 1630; o < PthHeader::kSize; ++o) offsets.push_back(o);  // header counts
    for (size_t o : {287, 288, 1609}) offsets.push_back(o);  // rs_refine, do_contours
    for (size_t o :
         {ops + 28,    ops + 30,    ops + 32,  ops + 34,  path + 32, path + 33,   helo + 88,
          helo + 89,   helo + 90,   helo + 91, helo + 92, helo + 93, heloOp + 13, heloOp + 14,
          heloOp + 64, heloOp + 65, grid + 30, grid + 31, grid + 32, grid + 33}) {
        offsets.push_back(o);
    }
    return offsets;
}

TEST(FlightPthCorruption, MutatedAndTruncatedFilesAreReadOrRefused) {
    const fs::path dir = apx::testing::freshTestDir("flight_pth_corruption", "");
    const std::string path = (dir / "flight.pth").string();
    ASSERT_TRUE(pthtest::writePthFile(pthtest::samplePthFile(), path));
    const std::string valid = pthtest::readBytes(path);
    const std::vector<size_t> counts = countOffsets();

    mutation::Mutator damage(20240611);
    int refused = 0, read = 0;
    for (int i = 0; i < 3000; ++i) {
        const std::string bytes = damage.mutate(valid, counts);
        pthtest::writeBytes(path, bytes);

        FlightPthReader reader;
        pthtest::PthFile f;  // what was read, up to a refusal
        const bool ok = reader.open(path) && pthtest::readPthFile(reader, f);
        if (ok) {
            ++read;
            EXPECT_LE(reader.position(), bytes.size());
        } else {
            ++refused;
            ASSERT_FALSE(reader.error().empty()) << "copy " << i;
        }

        // The dump prints every grid point, so a count mutated into the millions is only
        // read, not printed.
        const bool smallGrids = std::all_of(f.grids.begin(), f.grids.end(), [](const PthGrid& g) {
            return g.numb_i * g.numb_j <= 10000;
        });
        FlightPthReader again;
        std::string text;
        if (smallGrids && again.open(path)) {
            const bool dumped = dumpFlightPth(again, true, text);
            EXPECT_EQ(dumped, ok) << "copy " << i << ": " << again.error();
        }
    }
    // Both outcomes must occur, or the mutations test nothing.
    EXPECT_GT(refused, 1000);
    EXPECT_GT(read, 100);
}

// Refinement levels beyond what a contour grid can have are refused before anything is
// sized by them; without contours the level is never used.
TEST(FlightPthCorruption, RefinementLevelBeyondTheDeepestIsRefused) {
    const fs::path dir = apx::testing::freshTestDir("flight_pth_refine", "");
    const std::string path = (dir / "flight.pth").string();
    const struct {
        int16_t level;
        char contours;
        bool refused;
    } cases[] = {
        {-32768, 'Y', false}, {2, 'Y', false},  {4, 'Y', false},     {14, 'Y', false},
        {15, 'Y', true},      {20, 'Y', true},  {30, 'Y', true},     {64, 'Y', true},
        {32767, 'Y', true},   {64, 'N', false}, {32767, 'N', false},
    };
    for (const auto& c : cases) {
        pthtest::PthFile f = pthtest::samplePthFile();
        f.header.rs_refine = c.level;
        f.header.do_contours = c.contours;
        ASSERT_TRUE(pthtest::writePthFile(f, path));
        FlightPthReader reader;
        EXPECT_EQ(reader.open(path), !c.refused) << c.level << c.contours;
        const std::string reason = "rs_refine " + std::to_string(c.level) +
                                   " is more than the 14 refinement levels a contour grid can "
                                   "have";
        EXPECT_EQ(reader.error(), c.refused ? reason : "") << c.level << c.contours;
    }
}

}  // namespace
