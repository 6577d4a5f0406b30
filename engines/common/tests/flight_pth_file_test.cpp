// Whole flight-path files: written through the writer, read back through the reader, and
// damaged files that the reader must refuse with a text that says what is wrong.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "engines/common/tests/pth_folder_test.h"
#include "engines/common/tests/pth_test_util.h"
#include "platform/base/testing/temp_dir.h"

namespace fs = std::filesystem;
using namespace apx::engines;
using pthtest::PthFile;

namespace {

// Fixture whose walk reads pth_ from start to end. Each test writes the file first and then judges
// it by the single error text walk returns.
class FlightPthFile : public pthtest::PthFolderTest {
protected:
    FlightPthFile() : PthFolderTest("flight_pth") {}
    // Reads the whole file; the reader's error when any step fails, else empty.
    std::string walk(PthFile* into = nullptr) {
        FlightPthReader reader;
        PthFile read;
        // readPthFile reads each section in turn; the && skips it when open has already failed.
        if (reader.open(pth_) && pthtest::readPthFile(reader, read)) {
            // A full read must stop exactly at the file's end. Bytes left over mean the reader and
            // writer disagree on a count or a record size.
            EXPECT_EQ(reader.position(), reader.fileSize());
            // The result is copied out only on success, so the caller's PthFile is untouched after
            // a refusal.
            if (into) *into = read;
            return {};
        }
        // Every failure must carry a reason, since walk returns an empty text to mean success.
        EXPECT_FALSE(reader.error().empty());
        return reader.error();
    }
};

// Size the writer must produce: the header, the noise curves, and each airplane operation with
// either a runup record (op_type 'R') or a path record and its segments. Each helicopter adds its
// curves and directivity, each helicopter operation its segments, then come the grids and points.
// The sum only matches if records follow one another with no gaps.
uint64_t expectedSize(const PthFile& f) {
    uint64_t size = PthHeader::kSize + f.curves.size() * PthNoiseCurve::kSize;
    for (const auto& o : f.operations) {
        size += PthOperation::kSize +
                (o.op.op_type == 'R' ? PthRunup::kSize
                                     : PthPath::kSize + o.segments.size() * PthSegment::kSize);
    }
    for (const auto& h : f.helicopters) {
        size += PthHeloNoise::kSize +
                (h.curves_a.size() + h.curves_p.size()) * PthHeloCurve::kSize +
                h.directivity.size() * PthDirectivity::kSize;
    }
    for (const auto& o : f.heloOperations) {
        size += PthHeloOperation::kSize + o.segments.size() * PthHeloSegment::kSize;
    }
    return size + f.grids.size() * PthGrid::kSize + f.popPoints.size() * PthPopPoint::kSize +
           f.locPoints.size() * PthLocPoint::kSize + f.scrPoints.size() * PthScrPoint::kSize;
}

// The reader puts the grid's own point count in place of the one the writer stored.
PthFile asRead(PthFile f) {
    // For example, a 3 by 4 grid is read back with numb_points 12, whatever count was written.
    for (auto& g : f.grids) g.numb_points = g.numb_i * g.numb_j;
    return f;
}

TEST_F(FlightPthFile, RoundTripOfEverySection) {
    PthFile empty;  // the header alone: every section may be empty
    empty.header.case_id = "/s/SC/CASE";

    // Each changed sample calls setCounts after its clears, before it is written, so the header
    // counts match what is left.
    PthFile noHelicopters = pthtest::samplePthFile();
    noHelicopters.helicopters.clear();
    noHelicopters.heloOperations.clear();
    noHelicopters.setCounts();

    PthFile bareHelicopter = pthtest::samplePthFile();  // no curves or directivity
    bareHelicopter.helicopters[0].curves_a.clear();
    bareHelicopter.helicopters[0].curves_p.clear();
    bareHelicopter.helicopters[0].directivity.clear();
    bareHelicopter.setCounts();

    for (const PthFile& f : {pthtest::samplePthFile(), empty, noHelicopters, bareHelicopter}) {
        std::string error;
        ASSERT_TRUE(pthtest::writePthFile(f, pth_, &error)) << error;
        // The size is checked before reading, so a writer that adds or drops bytes fails here even
        // if the reader accepts the file.
        EXPECT_EQ(fs::file_size(pth_), expectedSize(f));
        PthFile read;
        EXPECT_EQ(walk(&read), "");
        // The reader recomputes point counts, so the comparison is made against asRead(f), not f
        // itself.
        EXPECT_TRUE(read == asRead(f));
    }
    // After the loop pth_ holds the last file written, bareHelicopter. Its helicopter therefore
    // adds only its 106-byte record, with no curves or directivity.
    EXPECT_EQ(fs::file_size(pth_), PthHeader::kSize + 2 * 99 + (58 + 34 + 3 * 64) + (58 + 33) +
                                       106 + 74 + 2 * 46 + 2 * 56 + 2 * 24 + 19 + 17);
}

// The writer builds the file under temporaryPath, and pth_ keeps its old bytes until the write
// completes. Dropping an unfinished writer must delete the temporary file.
TEST_F(FlightPthFile, WriterPutsTheFileInPlaceOnlyOnCommit) {
    pthtest::writeBytes(pth_, "old file");
    {
        FlightPthWriter w;
        ASSERT_TRUE(w.open(pth_));
        ASSERT_TRUE(w.write(pthtest::samplePthFile().header));
        EXPECT_TRUE(fs::exists(w.temporaryPath()));
        EXPECT_EQ(pthtest::readBytes(pth_), "old file");
    }  // abandoned: a failed run
    EXPECT_EQ(pthtest::readBytes(pth_), "old file");
    // A single entry means the temporary file is gone and only pth_ remains.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);

    ASSERT_TRUE(pthtest::writePthFile(pthtest::samplePthFile(), pth_));
    EXPECT_EQ(walk(), "");
    // A completed write also leaves no temporary file beside pth_.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

// Both a file that cannot be created and a field too long for its fixed-size slot must fail
// without leaving anything behind.
TEST_F(FlightPthFile, WriterFailuresLeaveNoFile) {
    FlightPthWriter w;
    EXPECT_FALSE(w.open((dir_ / "missing" / "flight.pth").string()));
    EXPECT_NE(w.error().find("cannot create"), std::string::npos) << w.error();

    PthFile f = pthtest::samplePthFile();
    f.operations[0].path.rwy_id = "RUNWAY-09L";  // 10 characters in char[9]
    std::string error;
    EXPECT_FALSE(pthtest::writePthFile(f, pth_, &error));
    EXPECT_NE(error.find("\"RUNWAY-09L\" is too long"), std::string::npos) << error;
    // is_empty shows the refused write also removed its temporary file.
    EXPECT_TRUE(fs::is_empty(dir_));
}

// A failed open leaves the reader closed and with no header read, and the error names the cause.
TEST_F(FlightPthFile, MissingFileIsReported) {
    FlightPthReader reader;
    EXPECT_FALSE(reader.open(pth_));
    EXPECT_FALSE(reader.isOpen());
    EXPECT_FALSE(reader.headerRead());
    EXPECT_NE(reader.error().find("cannot open"), std::string::npos) << reader.error();
}

// Sections must be read in file order, and each one only as many times as the header counts.
TEST_F(FlightPthFile, SectionsAreReadInFileOrderAndAsOftenAsCounted) {
    ASSERT_TRUE(pthtest::writePthFile(pthtest::samplePthFile(), pth_));
    {
        FlightPthReader reader;
        ASSERT_TRUE(reader.open(pth_));
        // Operations lie after the noise curves, so asking for one first is refused.
        EXPECT_FALSE(reader.readOperation());
        EXPECT_NE(reader.error().find("cannot read airplane operations before"), std::string::npos)
            << reader.error();
        EXPECT_FALSE(reader.readNoiseCurves());  // a failed reader stays failed
    }
    {
        FlightPthReader reader;
        ASSERT_TRUE(reader.open(pth_));
        ASSERT_TRUE(reader.readNoiseCurves());
        ASSERT_TRUE(reader.readOperation());
        // The sample's first operation is a flight with three segments and the second is a runup.
        // Reading the runup empties the segment list, so no segments carry over from the flight.
        EXPECT_FALSE(reader.operationIsRunup());
        EXPECT_EQ(reader.segments().size(), 3u);
        ASSERT_TRUE(reader.readOperation());
        EXPECT_TRUE(reader.operationIsRunup());
        EXPECT_TRUE(reader.segments().empty());
        EXPECT_EQ(reader.runup().runup_id, "RU1");
        // The header counts two operations, so a third read is refused instead of reading the next
        // section's bytes.
        EXPECT_FALSE(reader.readOperation());
        EXPECT_NE(reader.error().find("no more airplane operations"), std::string::npos)
            << reader.error();
    }
    {
        // Empty sections are passed over: a file with grids only reads its grids at once.
        PthFile f;
        f.grids = pthtest::samplePthFile().grids;
        f.setCounts();
        ASSERT_TRUE(pthtest::writePthFile(f, pth_));
        FlightPthReader reader;
        ASSERT_TRUE(reader.open(pth_));
        // With no curves, operations or helicopters counted, readGrid goes straight to the grids.
        // The counts 25 and 12 are numb_i * numb_j of the sample's 5 by 5 and 3 by 4 grids.
        ASSERT_TRUE(reader.readGrid());
        EXPECT_EQ(reader.grid().numb_points, 25);
        ASSERT_TRUE(reader.readGrid());
        EXPECT_EQ(reader.grid().numb_points, 12);
        // Helicopters lie before the grids, so once the grids are read they can no longer be asked
        // for.
        EXPECT_FALSE(reader.readHelicopters());
    }
}

// One way to damage a valid sample: a change made to the PthFile before writing, then bytes cut
// from the written file, and a piece of the error text the reader must give.
struct Damage {
    const char* name;
    std::function<void(PthFile&)> change;  // applied after the counts are set
    size_t cutBytes;                       // taken off the end of the written file
    const char* expected;                  // part of the error text
};

// Each case breaks one thing so that the error names it. The expected texts carry offsets and
// sizes the reader computes for this sample file.
TEST_F(FlightPthFile, DamagedFilesAreRefusedWithAReason) {
    const Damage cases[] = {
        {"negative count", [](PthFile& f) { f.header.numb_apln_ops = -2; }, 0,
         "numb_apln_ops is negative (-2)"},
        {"negative group count", [](PthFile& f) { f.header.numb_ngroup = -1; }, 0,
         "numb_ngroup is negative"},
        {"counts beyond the file", [](PthFile& f) { f.header.numb_grid = 1000000000; }, 0,
         "header's counts need at least"},
        {"cut inside the header", [](PthFile&) {}, 3000, "fewer than the 1662 of its header"},
        {"cut inside the points", [](PthFile&) {}, 10,
         "the file is too short: helicopter operation 0's segments needs 92 bytes at offset "
         "2769 and the records after it at least 196 more, but the file has 3047 bytes"},
        {"segment count negative", [](PthFile& f) { f.operations[0].path.numb_segs = -1; }, 0,
         "airplane operation 0's segments: the count is negative (-1)"},
        {"segment count too large", [](PthFile& f) { f.operations[0].path.numb_segs = 32767; }, 0,
         "airplane operation 0's segments needs 2097088 bytes"},
        {"noise range outside the curves", [](PthFile& f) { f.operations[0].op.frst_a_nois = 1; },
         0, "frst_a_nois 1 and numb_a_nois 2 lie outside the 2 noise curves"},
        {"negative noise count", [](PthFile& f) { f.operations[1].op.numb_p_nois = -1; }, 0,
         "airplane operation 1: frst_p_nois 0 and numb_p_nois -1"},
        {"more noise identifiers than groups", [](PthFile& f) { f.curves[1].noise_id = "OTHER"; },
         0, "name 2 noise identifiers, more than numb_ngroup (1)"},
        {"helicopter curve count negative",
         [](PthFile& f) { f.helicopters[0].noise.numb_npd_p = -3; }, 0,
         "helicopter 0's perceived-noise curves: the count is negative"},
        {"too many directivity records",
         [](PthFile& f) {
             // The vector and the count both grow to 9, so the only rule broken is the limit of 8.
             f.helicopters[0].directivity.resize(9);
             f.helicopters[0].noise.numb_direc = 9;
         },
         0, "numb_direc 9 is more than 8"},
        {"curve mode index out of range",
         [](PthFile& f) { f.helicopters[0].curves_a[1].npd_index = 16; }, 0,
         "npd_index 16 is outside 0 to 15"},
        {"helicopter index out of range", [](PthFile& f) { f.heloOperations[0].op.helo_index = 1; },
         0, "helo_index 1 names none of the 1 helicopters"},
        {"segment mode index out of range",
         [](PthFile& f) { f.heloOperations[0].segments[1].npd_index = -1; }, 0,
         "NPD mode index -1 is outside 0 to 15"},
        {"grid count negative", [](PthFile& f) { f.grids[1].numb_j = -4; }, 0,
         "grid 1: numb_i 3 or numb_j -4 is negative"},
        {"band's first row negative", [](PthFile& f) { f.grids[1].first_row = -1; }, 0,
         "grid 1: first row -1 is outside 0 to 32764"},
        {"band past the last row", [](PthFile& f) { f.grids[1].first_row = 32765; }, 0,
         "grid 1: first row 32765 is outside 0 to 32764"},
        {"screening points cut off a part", [](PthFile& f) { f.scrPoints.clear(); }, 0,
         "the file is too short"},
    };
    // Each case starts again from a fresh sample, so changes never add up.
    for (const Damage& d : cases) {
        PthFile f = pthtest::samplePthFile();
        d.change(f);
        ASSERT_TRUE(pthtest::writePthFile(f, pth_)) << d.name;
        std::string bytes = pthtest::readBytes(pth_);
        // The cut is made on the bytes on disk after writing, so the writer's own checks never see
        // a short file.
        pthtest::writeBytes(pth_, bytes.substr(0, bytes.size() - d.cutBytes));
        const std::string error = walk();
        EXPECT_NE(error.find(d.expected), std::string::npos) << d.name << ": " << error;
    }
}

// When a file is long enough for its header but not for the records its counts name, open fails.
// Even so, header() returns what was read.
TEST_F(FlightPthFile, HeaderStaysReadableWhenTheCountsDoNotFit) {
    ASSERT_TRUE(pthtest::writePthFile(pthtest::samplePthFile(), pth_));
    std::string bytes = pthtest::readBytes(pth_);
    pthtest::writeBytes(pth_, bytes.substr(0, 1700));
    FlightPthReader reader;
    EXPECT_FALSE(reader.open(pth_));
    EXPECT_TRUE(reader.headerRead());
    EXPECT_EQ(reader.header().numb_apln_ops, 2);
    // The minimum adds the header to the smallest possible size of each counted record. Each
    // operation counts at 91 bytes, its size as a runup (58 + 33), and the helicopter counts at
    // 106 bytes with no curves.
    EXPECT_EQ(reader.error(), "the file has 1700 bytes, but the header's counts need at least " +
                                  std::to_string(PthHeader::kSize + 2 * 99 + 2 * 91 + 106 + 74 +
                                                 2 * 56 + 2 * 24 + 19 + 17));
}

}  // namespace
