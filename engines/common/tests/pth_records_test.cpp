// Byte layout of every flight-path record: sizes, the offset of every field, pointer
// slots, texts that do not fit, and records that survive a write and a read unchanged.
#include <gtest/gtest.h>

#include "engines/common/tests/pth_test_util.h"
#include "engines/common/tests/record_bytes.h"

using namespace apx::engines;
using namespace recordbytes;

namespace {

// Writes one record with writeRecord and checks that the write succeeded and produced exactly
// R::kSize bytes. The bytes are returned even when an expectation fails, so the caller's offset
// checks still run and report each wrong field.
template <class R>
std::string bytesOf(const R& r) {
    std::string out;
    EXPECT_TRUE(writeRecord(r, out));
    EXPECT_EQ(out.size(), R::kSize);
    return out;
}

// Each size is the packed record with no padding between fields. For example, PthScrPoint is a
// 9-byte identifier and two 4-byte floats, 9 + 4 + 4 = 17, and PthLocPoint is a 7-byte identifier
// and three floats, 7 + 12 = 19.
TEST(PthRecords, SizesOfEveryRecord) {
    EXPECT_EQ(bytesOf(PthHeader{}).size(), 1662u);
    EXPECT_EQ(bytesOf(PthNoiseCurve{}).size(), 99u);
    EXPECT_EQ(bytesOf(PthOperation{}).size(), 58u);
    EXPECT_EQ(bytesOf(PthRunup{}).size(), 33u);
    EXPECT_EQ(bytesOf(PthPath{}).size(), 34u);
    EXPECT_EQ(bytesOf(PthSegment{}).size(), 64u);
    EXPECT_EQ(bytesOf(PthHeloNoise{}).size(), 106u);
    EXPECT_EQ(bytesOf(PthHeloCurve{}).size(), 84u);
    EXPECT_EQ(bytesOf(PthDirectivity{}).size(), 102u);
    EXPECT_EQ(bytesOf(PthHeloOperation{}).size(), 74u);
    EXPECT_EQ(bytesOf(PthHeloSegment{}).size(), 46u);
    EXPECT_EQ(bytesOf(PthGrid{}).size(), 56u);
    EXPECT_EQ(bytesOf(PthPopPoint{}).size(), 24u);
    EXPECT_EQ(bytesOf(PthLocPoint{}).size(), 19u);
    EXPECT_EQ(bytesOf(PthScrPoint{}).size(), 17u);
}

// Each numeric field holds a value built from the offset it must land at, such as aprt_elev =
// 271.5 at byte 271 or numb_helo = 1638 at byte 1638, so a field written in the wrong place shows
// where it belongs.
TEST(PthRecords, HeaderFieldOffsets) {
    PthHeader h;
    // The field is 255 bytes wide, so 254 characters leave exactly one byte for the zero
    // terminator.
    h.case_id = std::string(254, 'c');  // the longest that fits
    h.aprt_lat = 38.5;
    h.aprt_long = -77.25;
    h.aprt_elev = 271.5f;
    h.aprt_temp = 275.5f;
    h.aprt_press = 279.5f;
    h.aprt_humidity = 283.5f;
    h.rs_refine = 287;
    h.rs_toler = 289.5f;
    h.min_level = 293.5f;
    h.max_level = 297.5f;
    h.run_type = 'S';
    h.metric_id = "TAPNL";
    h.fq_type = 'P';
    h.metric_type = 'T';
    h.metric_weight = {311.5f, 315.5f, 319.5f};
    h.metric_time = 323.5f;
    h.modify_npd = 1;
    h.do_terrain = 'B';
    h.ground_type = 'H';
    h.terrain_dir = "/terrain";
    h.nodata_terrain_elev = -585585;
    h.ground_file = "/ground.dat";
    h.ambient_file = "/ambient";
    h.boundary_file = "/boundary.txt";
    h.spectra_file = "/study/userspectra.txt";
    h.do_contours = 'Y';
    h.do_standard_grids = 1;
    h.do_detailed_grids = 0;
    h.do_100_percent = 1;
    h.use_boundary_file = 'N';
    // Bytes alternate 1 and 0 from index 0, and the last is then set to 7, so a flag array written
    // out of order or shifted by one byte no longer matches the 16 bytes expected at 1614.
    for (int i = 0; i < 16; ++i) h.do_metrics[i] = static_cast<char>(i % 2 ? 0 : 1);
    h.do_metrics[15] = 7;
    // The two counts at 1630 and 1632 are 16-bit and the seven after them 32-bit; the last, at
    // 1658, ends at 1662, the header's full size.
    h.numb_ngroup = 1630;
    h.numb_noise = 1632;
    h.numb_apln_ops = 1634;
    h.numb_helo = 1638;
    h.numb_helo_ops = 1642;
    h.numb_grid = 1646;
    h.numb_pop_pts = 1650;
    h.numb_loc_pts = 1654;
    h.numb_scr_pts = 1658;

    const std::string b = bytesOf(h);
    EXPECT_EQ(text(b, 0, 255), h.case_id);
    EXPECT_EQ(f64(b, 255), 38.5);
    EXPECT_EQ(f64(b, 263), -77.25);
    expectAt<float>(b, {{271, 271.5f}, {275, 275.5f}, {279, 279.5f}, {283, 283.5f}});
    EXPECT_EQ(i16(b, 287), 287);
    expectAt<float>(b, {{289, 289.5f}, {293, 293.5f}, {297, 297.5f}});
    EXPECT_EQ(ch(b, 301), 'S');
    EXPECT_EQ(text(b, 302, 7), "TAPNL");
    EXPECT_EQ(ch(b, 309), 'P');
    EXPECT_EQ(ch(b, 310), 'T');
    expectAt<float>(b, {{311, 311.5f}, {315, 315.5f}, {319, 319.5f}, {323, 323.5f}});
    expectAt<char>(b, {{327, 1}, {328, 'B'}, {329, 'H'}});
    EXPECT_EQ(text(b, 330, 255), "/terrain");
    EXPECT_EQ(i32(b, 585), -585585);
    EXPECT_EQ(text(b, 589, 255), "/ground.dat");
    EXPECT_EQ(text(b, 844, 255), "/ambient");
    EXPECT_EQ(text(b, 1099, 255), "/boundary.txt");
    EXPECT_EQ(text(b, 1354, 255), "/study/userspectra.txt");
    expectAt<char>(b, {{1609, 'Y'}, {1610, 1}, {1611, 0}, {1612, 1}, {1613, 'N'}});
    // The length argument is needed because the literal holds zero bytes, where a plain const
    // char* constructor would stop.
    EXPECT_EQ(b.substr(1614, 16), std::string("\1\0\1\0\1\0\1\0\1\0\1\0\1\0\1\7", 16));
    EXPECT_EQ(i16(b, 1630), 1630);
    EXPECT_EQ(i16(b, 1632), 1632);
    expectAt<int32_t>(b, {{1634, 1634},
                          {1638, 1638},
                          {1642, 1642},
                          {1646, 1646},
                          {1650, 1650},
                          {1654, 1654},
                          {1658, 1658}});
    // Reading the same bytes must give back an equal header, so the reader and the writer agree on
    // every offset checked above.
    EXPECT_EQ(readRecord<PthHeader>(reinterpret_cast<const uint8_t*>(b.data())), h);
}

TEST(PthRecords, AirplaneRecordOffsets) {
    const pthtest::PthFile f = pthtest::samplePthFile();

    // The second curve is built from npdLevels(101) and npdLevels(94), and each level array holds
    // ten floats. Index 9 of the first, 101 - 9 * 3.5 = 69.5, sits at 19 + 9 * 4 = 55; the second
    // array starts at 59 and ends the record at 99.
    std::string b = bytesOf(f.curves[1]);
    EXPECT_EQ(text(b, 0, 13), "CFM563");
    EXPECT_EQ(ch(b, 13), 'A');
    EXPECT_EQ(f32(b, 14), 22000.0f);
    EXPECT_EQ(ch(b, 18), 'D');
    expectAt<float>(b,
                    {{19, 101.0f}, {55, 101.0f - 9 * 3.5f}, {59, 94.0f}, {95, 94.0f - 9 * 3.5f}});

    const PthOperation& op = f.operations[0].op;
    // The record is a 13-byte identifier, three letters, three floats, four 16-bit values, a
    // letter, three 32-bit values, an 8-byte double at 49 and a closing letter at 57, for 58
    // bytes.
    b = bytesOf(op);
    EXPECT_EQ(text(b, 0, 13), "737JT1");
    expectAt<char>(b, {{13, 'J'}, {14, 'C'}, {15, 'D'}});
    expectAt<float>(b, {{16, 1.5f}, {20, 0.25f}, {24, 0.125f}});
    expectAt<int16_t>(b, {{28, 0}, {30, 2}, {32, 0}, {34, 0}});
    EXPECT_EQ(ch(b, 36), 'I');
    expectAt<int32_t>(b, {{37, 201}, {41, 101}, {45, 101}});
    EXPECT_EQ(f64(b, 49), 22000.0);
    EXPECT_EQ(ch(b, 57), 'L');

    b = bytesOf(f.operations[1].runup);
    EXPECT_EQ(text(b, 0, 9), "RU1");
    expectAt<float>(b, {{9, 1200.5f}, {13, -300.25f}, {17, 270.0f}, {21, 85.0f}, {25, 120.0f}});
    // 11 comes from kEmissionsRunup in the sample run-up, the code emissionsModeName maps to
    // "RUN".
    EXPECT_EQ(i32(b, 29), 11);

    PthPath path = f.operations[0].path;
    b = bytesOf(path);
    EXPECT_EQ(ch(b, 0), 'D');
    EXPECT_EQ(text(b, 1, 9), "STANDARD");
    EXPECT_EQ(text(b, 10, 2), "1");
    EXPECT_EQ(text(b, 12, 9), "RW09");
    EXPECT_EQ(text(b, 21, 9), "D1");
    EXPECT_EQ(text(b, 30, 2), "0");
    // The sample path was built with 0 segments; the 3 comes from setCounts, which counts the
    // departure's three segments.
    EXPECT_EQ(i16(b, 32), 3);

    PthSegment s = f.operations[0].segments[1];
    // bank and flaps are changed from the segment() defaults so that a nonzero bank shows at 52
    // and a six-letter flap name fills the 7-byte field up to its terminator.
    s.bank = 15.5f;
    s.flaps = "ZERO-A";
    b = bytesOf(s);
    expectAt<float>(b, {{0, 6000.0f},
                        {4, -250.5f},
                        {8, 0.0f},
                        {12, 0.9950f},
                        {16, 0.0f},
                        {20, 0.0998f},
                        {24, 24186.0f},
                        {28, 160.0f},
                        {32, 10.0f},
                        {36, 20000.0f},
                        {40, -500.0f}});
    EXPECT_EQ(ch(b, 44), 'D');
    EXPECT_EQ(text(b, 45, 7), "ZERO-A");
    EXPECT_EQ(f32(b, 52), 15.5f);
    EXPECT_EQ(f32(b, 56), 12.5f);
    EXPECT_EQ(i32(b, 60), 2);
}

TEST(PthRecords, HelicopterRecordOffsets) {
    const pthtest::PthFile f = pthtest::samplePthFile();
    const PthHelicopter& helo = f.helicopters[0];

    // Fifteen floats run from 15 to 74, including the sample's three 3-value arrays. The 16-bit
    // values at 88 to 92 read 2, 1 and 1, the sizes setCounts took from curves_a, curves_p and
    // directivity.
    std::string b = bytesOf(helo.noise);
    EXPECT_EQ(text(b, 0, 13), "H1");
    EXPECT_EQ(i16(b, 13), 0);
    expectAt<float>(b, {{15, 35.5f},
                        {19, 395.0f},
                        {23, 9000.0f},
                        {27, 60.0f},
                        {35, 100.0f},
                        {39, 1.0f},
                        {51, 4.0f},
                        {63, 7.0f},
                        {71, 9.0f}});
    EXPECT_EQ(ch(b, 75), 'I');
    EXPECT_EQ(i32(b, 76), 301);
    EXPECT_EQ(i32(b, 84), 303);
    expectAt<int16_t>(b, {{88, 2}, {90, 1}, {92, 1}});
    EXPECT_EQ(b.substr(94, 12), std::string(12, '\0'));  // three pointer slots

    // Helicopter level arrays are also ten floats: 88 opens the first at 4, the second starts with
    // 80 at 4 + 40 = 44, and its index 9 lies at 44 + 36 = 80.
    b = bytesOf(helo.curves_a[1]);
    EXPECT_EQ(ch(b, 0), 'A');
    EXPECT_EQ(i16(b, 1), 2);
    EXPECT_EQ(ch(b, 3), 'C');
    expectAt<float>(b, {{4, 88.0f}, {44, 80.0f}, {80, 80.0f - 9 * 3.5f}});

    b = bytesOf(helo.directivity[0]);
    EXPECT_EQ(ch(b, 0), 'S');
    EXPECT_EQ(ch(b, 1), 'G');
    EXPECT_EQ(f32(b, 2), -6.0f);
    // The 25 levels rise by 0.5 from -6 at byte 2, so the last, -6 + 24 * 0.5 = 6, sits at 2 + 24
    // * 4 = 98.
    EXPECT_EQ(f32(b, 98), 6.0f);

    const PthHeloOperation& op = f.heloOperations[0].op;
    b = bytesOf(op);
    EXPECT_EQ(text(b, 0, 13), "H1");
    EXPECT_EQ(i16(b, 13), 0);
    EXPECT_EQ(ch(b, 15), 'A');
    EXPECT_EQ(text(b, 16, 9), "HAPP");
    EXPECT_EQ(text(b, 25, 2), "1");
    EXPECT_EQ(text(b, 27, 9), "H1PAD");
    EXPECT_EQ(text(b, 36, 9), "HA1");
    EXPECT_EQ(text(b, 45, 2), "0");
    expectAt<float>(b, {{47, 9000.0f}, {51, 3.0f}, {55, 1.0f}});
    EXPECT_EQ(ch(b, 63), 1);
    // setCounts wrote 2 here from the approach's two segments.
    EXPECT_EQ(i16(b, 64), 2);
    EXPECT_EQ(f32(b, 66), 12.5f);
    EXPECT_EQ(i32(b, 70), 0);  // pointer slot

    b = bytesOf(f.heloOperations[0].segments[0]);
    // Eleven floats fill bytes 0 to 43 and a 16-bit value closes the 46-byte record; the
    // zero-valued floats are not listed.
    expectAt<float>(b, {{0, -5000.0f},
                        {8, 500.0f},
                        {20, -0.1f},
                        {24, 5025.0f},
                        {28, 80.0f},
                        {32, -20.0f},
                        {36, 60.0f},
                        {40, 90.0f}});
    EXPECT_EQ(i16(b, 44), 0);
}

TEST(PthRecords, GridAndPointOffsets) {
    const pthtest::PthFile f = pthtest::samplePthFile();
    // The fixed grid C1 is used because its flags at 38 and 43 are set and its angle, 30, is
    // nonzero, unlike the standard grid G1.
    std::string b = bytesOf(f.grids[1]);
    EXPECT_EQ(text(b, 0, 9), "C1");
    EXPECT_EQ(ch(b, 9), 'F');
    expectAt<float>(b, {{10, -1000.0f}, {14, -2000.0f}, {18, 30.0f}, {22, 500.0f}, {26, 250.0f}});
    EXPECT_EQ(i16(b, 30), 3);
    EXPECT_EQ(i16(b, 32), 4);
    EXPECT_EQ(f32(b, 34), 65.0f);
    EXPECT_EQ(ch(b, 38), 1);
    EXPECT_EQ(f32(b, 39), 10.0f);
    EXPECT_EQ(ch(b, 43), 1);
    EXPECT_EQ(f32(b, 44), 24.0f);
    EXPECT_EQ(i32(b, 48), 0);   // pointer slot
    EXPECT_EQ(i32(b, 52), 99);  // the writer's point count

    b = bytesOf(f.popPoints[0]);
    EXPECT_EQ(text(b, 0, 16), "TRACT 0001.02");
    EXPECT_EQ(f32(b, 16), 1500.0f);
    EXPECT_EQ(f32(b, 20), 2500.0f);
    b = bytesOf(f.locPoints[0]);
    EXPECT_EQ(text(b, 0, 7), "SCHOOL");
    expectAt<float>(b, {{7, 4000.0f}, {11, 100.0f}, {15, 25.0f}});
    b = bytesOf(f.scrPoints[0]);
    EXPECT_EQ(text(b, 0, 9), "SCR1");
    EXPECT_EQ(f32(b, 9), -3000.0f);
    EXPECT_EQ(f32(b, 13), 7000.0f);
}

TEST(PthRecords, PointerSlotsAndBytesAfterTextsAreIgnoredWhenRead) {
    const pthtest::PthFile f = pthtest::samplePthFile();
    std::string b = bytesOf(f.helicopters[0].noise);
    // The three pointer slots and a byte after the terminator of "H1" are overwritten. The read
    // must still equal the sample, so neither the slots nor anything past a text's first zero
    // reaches the parsed record.
    b.replace(94, 12, "\x11\x22\x33\x44\x55\x66\x77\x88\x99\xaa\xbb\xcc");
    b[5] = 'Z';  // after the identifier's terminator
    EXPECT_EQ(readRecord<PthHeloNoise>(reinterpret_cast<const uint8_t*>(b.data())),
              f.helicopters[0].noise);

    b = bytesOf(f.heloOperations[0].op);
    b.replace(70, 4, "\xde\xad\xbe\xef");
    EXPECT_EQ(readRecord<PthHeloOperation>(reinterpret_cast<const uint8_t*>(b.data())),
              f.heloOperations[0].op);
}

TEST(PthRecords, TextWithoutTerminatorIsTakenWhole) {
    // All nine identifier bytes become letters with no zero, so the reader must stop at the
    // field's width and keep all nine. The text() helper would flag the missing terminator, which
    // is why the field is taken from readRecord.
    std::string b = bytesOf(PthScrPoint{"X", 1, 2});
    b.replace(0, 9, "ABCDEFGHI");
    EXPECT_EQ(readRecord<PthScrPoint>(reinterpret_cast<const uint8_t*>(b.data())).scr_id,
              "ABCDEFGHI");
}

TEST(PthRecords, TextTooLongForItsFieldIsRefused) {
    std::string out, overflow;
    PthPath p;
    p.profile_id = "STANDARD1";  // 9 characters leave no room for the terminator in char[9]
    // A refused write still appends a full kSize record and, when a string pointer is passed,
    // reports the offending text through it.
    EXPECT_FALSE(writeRecord(p, out, &overflow));
    EXPECT_EQ(overflow, "STANDARD1");
    EXPECT_EQ(out.size(), PthPath::kSize);

    PthHeader h;
    // 255 characters fill the 255-byte field, and the refusal also happens without the overflow
    // argument.
    h.case_id = std::string(255, 'x');
    out.clear();
    EXPECT_FALSE(writeRecord(h, out));
}

TEST(PthRecords, GridPointsFollowTheRotation) {
    PthGrid g;
    g.origin_x = 100;
    g.origin_y = 200;
    g.delta_i = 10;
    g.delta_j = 20;
    g.angle = 90;
    // gridPoint places (i, j) at the origin plus i * delta_i along the angle and j * delta_j at
    // right angles to it. At 90 degrees, i = 2 moves 20 along +y and j = 1 moves 20 along -x,
    // giving (80, 220).
    PthGridPoint p = gridPoint(g, 2, 1);  // i along +y, j along -x
    EXPECT_NEAR(p.x, 100 - 20, 1e-3);
    EXPECT_NEAR(p.y, 200 + 20, 1e-3);
    g.angle = 30;
    // At 30 degrees, with cos = 0.8660254 and sin = 0.5, x = 100 + 8.660 - 10 = 98.660 and y = 200
    // + 5 + 17.321 = 222.321, checked to 1e-3 for float rounding.
    p = gridPoint(g, 1, 1);
    EXPECT_NEAR(p.x, 100 + 10 * 0.8660254 - 20 * 0.5, 1e-3);
    EXPECT_NEAR(p.y, 200 + 10 * 0.5 + 20 * 0.8660254, 1e-3);
}

TEST(PthRecords, EmissionsModeNames) {
    const std::pair<int, const char*> cases[] = {
        {1, "TGR"},      {2, "TA"},      {3, "TC"},      {4, "EC"}, {5, "C"},
        {6, "ED"},       {7, "A"},       {8, "LGR"},     {9, "RT"}, {11, "RUN"},
        {10, "UNKNOWN"}, {0, "UNKNOWN"}, {-1, "UNKNOWN"}};
    // Codes 1 to 9 and 11 have names, while 10, 0 and -1 give "UNKNOWN"; streaming the code labels
    // each failure with its input.
    for (auto [code, name] : cases) EXPECT_STREQ(emissionsModeName(code), name) << code;
}

}  // namespace
