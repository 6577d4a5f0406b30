// The readable dump of a flight-path file: header lines, a line of each record kind as the
// formats print it, and the cases in which no dump is written.
#include "engines/common/flight_pth_report.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "engines/common/tests/pth_folder_test.h"
#include "engines/common/tests/pth_test_util.h"
#include "platform/base/testing/temp_dir.h"

namespace fs = std::filesystem;
using namespace apx::engines;
using pthtest::PthFile;

namespace {

// Fixture that writes a PthFile to pth_ and asks writeFlightPthReport for the text dump. It
// returns the dump's lines so tests can compare lines by index.
class FlightPthReport : public pthtest::PthFolderTest {
protected:
    FlightPthReport() : PthFolderTest("flight_pth_report") {}
    // The dump is read from flight.txt in the same folder after each report.
    void SetUp() override {
        PthFolderTest::SetUp();
        txt_ = (dir_ / "flight.txt").string();
    }
    std::vector<std::string> dump(const PthFile& f, bool detail) {
        EXPECT_TRUE(pthtest::writePthFile(f, pth_));
        // writeFlightPthReport returns 1 when it wrote a dump and 0 when it did not.
        EXPECT_EQ(writeFlightPthReport(pth_, detail), 1);
        std::istringstream in(pthtest::readBytes(txt_));
        std::vector<std::string> lines;
        // getline drops each '\n', so no line ends in a break, and a final newline adds no empty
        // line.
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // Each line at its distance after `at`.
    static void expectLinesAfter(const std::vector<std::string>& lines, size_t at,
                                 std::initializer_list<std::pair<size_t, std::string>> expected) {
        // Only the listed offsets are checked. The bound check stops the test on a short dump
        // before indexing past its end.
        for (const auto& [offset, line] : expected) {
            ASSERT_LT(at + offset, lines.size());
            EXPECT_EQ(lines[at + offset], line) << "line " << at + offset;
        }
    }
    // Returns the index of the first exact match. A missing line fails the test and returns
    // lines.size(), so a later ASSERT_LT ends the test instead of indexing out of range.
    static size_t find(const std::vector<std::string>& lines, const std::string& line) {
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i] == line) return i;
        }
        ADD_FAILURE() << "missing line \"" << line << "\"";
        return lines.size();
    }
    std::string txt_;
};

// Without detail the dump is the header alone: 43 lines, ending with the last header count.
TEST_F(FlightPthReport, HeaderLevel) {
    PthFile f = pthtest::samplePthFile();
    f.header.boundary_file = "/b.txt";
    f.header.spectra_file = "/s.txt";
    const auto lines = dump(f, false);
    ASSERT_EQ(lines.size(), 43u);
    expectLinesAfter(lines, 0,
                     {{0, "APX 7.0"},
                      {1, "HEADER DATA"},
                      {2, "  case_id           = /studies/demo/SCEN1/CASE1"},
                      {3, "  aprt_lat          = 38.123456 deg"},
                      {5, "  aprt_elev         = 313.50 feet MSL"},
                      {8, "  aprt_humidity     = 70.0 %"},
                      {13, "  run_type          = S (Single,AmbientScreening,Audibility)"},
                      {17, "  metric_weight     = 1.00, 1.00, 10.00 (flight multipliers)"},
                      {19, "  modify_npd        = 0 (0=no,1=yes)"},
                      {21, "  nodata_terrain_elev = -9999   "},
                      {26, "  spectra_file      = /s.txt"},  // spectra before boundary
                      {27, "  boundary_file     = /b.txt"},
                      {29, "  do_standard_grids = 1 (0=no,1=yes)"},
                      {33, "  do_metrics        = 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0"},
                      {34, "  numb_ngroup       = 1   "},
                      {36, "  numb_apln_ops     = 2   "},
                      {42, "  numb_scr_pts      = 1   "}});
}

// The value stored in metres is printed in feet, rounded to whole feet: 100 gives 328 and -100
// gives -328. The no-data value -9999 is printed unchanged. 2000000000 shows a result too large
// for a 32-bit integer printed in full.
TEST_F(FlightPthReport, NoDataElevationIsShownInFeet) {
    PthFile f;
    for (auto [metres, shown] :
         {std::pair{100, "328"}, {-100, "-328"}, {-9999, "-9999"}, {2000000000, "6561679800"}}) {
        f.header.nodata_terrain_elev = metres;
        EXPECT_EQ(dump(f, false)[21], std::string("  nodata_terrain_elev = ") + shown + "   ");
    }
}

// The detailed dump adds every record after the header. Each find locates a section's heading, and
// expectLinesAfter checks lines at fixed distances below it.
TEST_F(FlightPthReport, DetailedLevelPrintsEveryRecord) {
    PthFile f = pthtest::samplePthFile();
    f.operations[0].path.rwy_id = "RW09  ";  // trailing blanks are not shown
    // A segment with zero thrust and zero length is still printed, then flagged by Error lines
    // after the segment table.
    f.operations[0].segments[2].thrust = 0;
    f.operations[0].segments[2].length = 0;
    const auto lines = dump(f, true);

    size_t at = find(lines,
                     "AIRPLANE NOISE (index, id, fq_type, thrust, op_type, "
                     "10 SEL/EPNL @ 160 kt, 10 LAMAX/PNLTM)");
    // Noise values wrap: ten SEL/EPNL values on the first line, then ten LAMAX/PNLTM values on a
    // line indented by 30 blanks.
    ASSERT_LT(at + 2, lines.size());
    expectLinesAfter(lines, at,
                     {{1,
                       "  0  CFM563       A  4000.0 A  92.0  88.5  85.0  81.5  78.0  74.5 "
                       " 71.0  67.5  64.0  60.5 "},
                      {2, std::string(30, ' ') + " 85.0  81.5  78.0  74.5  71.0  67.5  64.0 "
                                                 " 60.5  57.0  53.5 "}});

    at = find(lines, "AIRPLANE OPERATIONS");
    // Offsets 18 and 20 are segments 0 and 2. The last one shows its zeroed length and thrust, and
    // the two Error lines follow it.
    ASSERT_LT(at + 21, lines.size());
    expectLinesAfter(lines, at,
                     {{1, "0"},
                      {3, "  eng_type    = J (Jet,Turboprop,Piston)"},
                      {4, "  stat_thrust = 22000 (Pounds)"},
                      {8, "  numb_ops    = 1.5000, 0.2500, 0.1250 (day,eve,ngt)"},
                      {14, "  spect_nums  = 201, 101, 101 (approach,depart,afterburner)"},
                      {15, "  flt_path    = D-RW09-D1-0-STANDARD-1"},
                      {16, "  numb_segs   = 3 "},
                      {18,
                       "   0       0.0    -250.5      0.0   0.9950  0.0000  0.0998   "
                       "6000.0    10.0   10.0  20000.0   -500.0   D T-15     0.0     12.5"},
                      {20,
                       "   2   30000.0    -250.5   3000.0   0.9950  0.0000  0.0998      "
                       "0.0   200.0    0.0      0.0      0.0   D T-15     0.0      0.0"},
                      {21, "Error[length=0]"},
                      {22, "Error[thrust=0]"}});

    // A runup operation prints its own fields in place of a path and segments.
    at = find(lines, "  runup_id       = RU1 ");
    expectLinesAfter(lines, at,
                     {{1, "  point          = 1200.5, -300.2 "}, {5, "  emissionsMode  = RUN "}});

    // Helicopter curves print type, index and side, then ten values, with the second ten on a line
    // indented by 13 blanks.
    at = find(lines, "  numb_npd_a  = 2  (fq_type=A, npd_index, side_type, 10 SEL, 10 LAMAX)");
    expectLinesAfter(lines, at,
                     {{3,
                       "     A  2 C   88.0  84.5  81.0  77.5  74.0  70.5  67.0  63.5  60.0 "
                       " 56.5 "},
                      {4, std::string(13, ' ') + " 80.0  76.5  73.0  69.5  66.0  62.5  59.0 "
                                                 " 55.5  52.0  48.5 "}});
    at = find(lines,
              "  numb_direc  = 1 (ground_type, op_mode, dB @ -180 to +180 deg in "
              "15-deg increments)");
    // Directivity runs from -180 to +180 degrees in 15-degree steps, 25 values: 13 on the first
    // line and 12 on the next.
    expectLinesAfter(lines, at,
                     {{1,
                       "     S      G  -6.0  -5.5  -5.0  -4.5  -4.0  -3.5  -3.0  -2.5  -2.0 "
                       " -1.5  -1.0  -0.5   0.0 "},
                      {2,
                       "         0.5   1.0   1.5   2.0   2.5   3.0   3.5   4.0   4.5   5.0 "
                       "  5.5   6.0 "}});

    at = find(lines, "HELICOPTER OPERATIONS ");
    expectLinesAfter(lines, at,
                     {{5, "  weight      = 9000 pounds"},
                      {7, "  flt_path    = A-H1PAD-HA1-0-HAPP-1"},
                      {8, "  use_direc   = 1 (0=no,1=yes)"},
                      {11,
                       "   0   -5000.0       0.0    500.0   1.0000  0.0000 -0.1000   "
                       "5025.0    80.0  -20.0  60.0  090   0"}});

    at = find(lines, "  grid_id    = C1 ");  // a fixed grid shows its four corners
    ASSERT_LT(at + 16, lines.size());
    // A fixed grid ('F') lists only the points with i and j each 0 or 1, and the population
    // heading follows right after them.
    expectLinesAfter(lines, at,
                     {{1, "  grid_type  = F (Contour,Standard,Detailed,Population,Location)"},
                      {5, "  numb_i,j   = 3, 4 "},
                      {11, "   i   j     x (ft)     y (ft)"},
                      {12, "   0   0    -1000.0    -2000.0 "},
                      {13, "   0   1    -1375.0    -1350.5 "},
                      {14, "   1   0     -134.0    -1500.0 "},
                      {15, "   1   1     -509.0     -850.5 "},
                      {16, "POPULATION POINTS "}});
    at = find(lines, "  grid_id    = G1 ");  // a standard grid shows every point
    // A 5 by 5 standard grid lists all 25 points, from offset 12 to offset 36.
    expectLinesAfter(lines, at,
                     {{12, "   0   0   -12152.2   -12152.2 "},
                      {36, "   4   4    12152.2    12152.2 "},
                      {37, "1 "}});

    at = find(lines, "POPULATION POINTS ");
    expectLinesAfter(lines, at,
                     {{1, "  0    TRACT 0001.02     1500.0     2500.0 "},
                      {4, "  0  SCHOOL     4000.0      100.0    25.0 "},
                      {6, "  0  SCR1        -3000.0     7000.0 "}});
    // The screening point is the dump's last line, six lines after the population heading.
    EXPECT_EQ(lines.size(), at + 7);
}

// CrLf output must differ from the default only by a carriage return before each line feed. rfind
// at position 0 checks that the text begins with the first two lines.
TEST_F(FlightPthReport, CrLfLineEndsChangeNothingButTheLineEnds) {
    ASSERT_TRUE(pthtest::writePthFile(pthtest::samplePthFile(), pth_));
    ASSERT_EQ(writeFlightPthReport(pth_, true), 1);
    const std::string lf = pthtest::readBytes(txt_);
    ASSERT_EQ(writeFlightPthReport(pth_, true, PthReportLineEnd::CrLf), 1);
    const std::string crlf = pthtest::readBytes(txt_);
    std::string expected;
    // The expected text turns each '\n' of the default dump into a carriage return and line feed.
    for (char c : lf) expected += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(crlf.rfind("APX 7.0\r\nHEADER DATA\r\n", 0), 0u);
    EXPECT_EQ(crlf, expected);
}

// No dump is left when the flight file is missing or damaged, and the result is 0 when the text
// file cannot be created.
TEST_F(FlightPthReport, NoDumpWhenTheFileCannotBeReadOrTheTextWritten) {
    EXPECT_EQ(writeFlightPthReport(pth_, false), 0);  // no flight.pth
    EXPECT_FALSE(fs::exists(txt_));

    PthFile f = pthtest::samplePthFile();
    ASSERT_TRUE(pthtest::writePthFile(f, pth_));
    std::string bytes = pthtest::readBytes(pth_);
    // Cutting five bytes leaves counts that need more than the file holds, so the reader refuses
    // it.
    pthtest::writeBytes(pth_, bytes.substr(0, bytes.size() - 5));
    EXPECT_EQ(writeFlightPthReport(pth_, true), 0);  // damaged
    EXPECT_FALSE(fs::exists(txt_));

    ASSERT_TRUE(pthtest::writePthFile(f, pth_));
    // A folder with the text file's name makes creating that file fail.
    fs::create_directory(txt_);  // the text file cannot be created
    EXPECT_EQ(writeFlightPthReport(pth_, false), 0);
}

}  // namespace
