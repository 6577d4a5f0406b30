// The runway and track graphics file: the byte layout of every record, the counts and
// section offsets taken from the lists, texts or counts that do not fit, and files that do
// not read back whole.
#include "engines/common/rwy_trk_file.h"

#include <gtest/gtest.h>

#include <numbers>

#include "engines/common/tests/record_bytes.h"

using namespace apx::engines;
using namespace recordbytes;

namespace {

// Returns true when every byte in [from, to) is zero; b.at throws std::out_of_range if to runs
// past the end.
bool zeroBytes(const std::string& b, size_t from, size_t to) {
    for (size_t i = from; i < to; ++i)
        if (b.at(i) != '\0') return false;
    return true;
}

// Two runway ends of one runway, a track built from a straight leg and a left turn, and a
// dispersed track given by three points.
RwyTrkFile smallFile() {
    RwyTrkFile f;
    f.header.scenario = "SCEN1";
    f.header.airport = "KTST";
    f.header.metric = "DNL";
    // Each runway end is a 9-byte identifier and seven floats, 9 + 28 = 37 bytes.
    f.runwayEnds = {{"09", -1.0f, 0.5f, 1.0f, 0.5f, 0.0f, 12152.2f, 150.0f},
                    {"27", 1.0f, 0.5f, -1.0f, 0.5f, 3.14159f, 12152.2f, 150.0f}};
    RwyTrkTrack curved;
    // The count given as 0 is not kept: the encoder writes the number of legs, 2, and the decoder
    // reads it back as head.count.
    curved.head = {1, kRwyTrkDeparture, "DC", "09", 0, -1.0f, 0.5f, 0.25f, 'V'};
    // Each leg takes 14 bytes: a code letter, the operation letter, two floats and a 32-bit value;
    // each point below takes 8.
    curved.legs = {{kRwyTrkStraightLeg, 'D', 4.0f, 0.0f, 0}, {kRwyTrkLeftLeg, 'D', 2.0f, 1.5f, 0}};
    RwyTrkTrack points;
    points.head = {1, kRwyTrkApproach, "S", "27", 0, 3.0f, 4.0f, -1.0f, 'P'};
    points.points = {{3.0f, 4.0f}, {2.0f, 1.0f}, {1.0f, 0.5f}};
    f.tracks = {curved, points};
    return f;
}

std::string encoded(const RwyTrkFile& f) {
    std::string bytes, error;
    EXPECT_TRUE(encodeRwyTrkFile(f, bytes, error)) << error;
    return bytes;
}

TEST(RwyTrkFile, LayoutOfEveryField) {
    const std::string b = encoded(smallFile());
    // The 185-byte header and two runway ends put the first track at 185 + 74 = 259. Its 35-byte
    // head and two 14-byte legs put the second track at 322, and that track's head and three
    // points end the file at 381.
    const size_t tracks = 185 + 2 * 37;
    const size_t second = tracks + 35 + 2 * 14;
    ASSERT_EQ(b.size(), second + 35 + 3 * 8);

    // Header: the filled fields, every other byte zero.
    EXPECT_EQ(i32(b, 5), 185);
    // The 32-bit values at 5 and 13 are the offsets of the runway-end and track sections, and the
    // 16-bit values at 179 and 183 are their counts.
    EXPECT_EQ(i32(b, 13), static_cast<int32_t>(tracks));
    EXPECT_EQ(text(b, 49, 81), "SCEN1");
    EXPECT_EQ(text(b, 130, 40), "KTST");
    EXPECT_EQ(text(b, 170, 7), "DNL");
    EXPECT_EQ(i16(b, 179), 2);
    EXPECT_EQ(i16(b, 183), 2);
    EXPECT_TRUE(zeroBytes(b, 0, 5));
    EXPECT_TRUE(zeroBytes(b, 9, 13));
    EXPECT_TRUE(zeroBytes(b, 17, 49));
    // "SCEN1" and its terminator take bytes 49 to 54, so the rest of the 81-byte field must be
    // zero.
    EXPECT_TRUE(zeroBytes(b, 49 + 6, 130));
    EXPECT_TRUE(zeroBytes(b, 177, 179));
    EXPECT_TRUE(zeroBytes(b, 181, 183));

    // Runway ends.
    EXPECT_EQ(text(b, 185, 9), "09");
    expectAt<float>(b, {{185 + 9, -1.0f},
                        {185 + 13, 0.5f},
                        {185 + 17, 1.0f},
                        {185 + 21, 0.5f},
                        {185 + 25, 0.0f},
                        {185 + 29, 12152.2f},
                        {185 + 33, 150.0f}});
    EXPECT_EQ(text(b, 185 + 37, 9), "27");
    EXPECT_EQ(f32(b, 185 + 37 + 25), 3.14159f);

    // A track built from segments, then its legs.
    EXPECT_EQ(b[tracks], 1);
    EXPECT_EQ(b[tracks + 1], 0);
    EXPECT_EQ(text(b, tracks + 2, 9), "DC");
    EXPECT_EQ(text(b, tracks + 11, 9), "09");
    EXPECT_EQ(i16(b, tracks + 20), 2);
    expectAt<float>(b, {{tracks + 22, -1.0f}, {tracks + 26, 0.5f}, {tracks + 30, 0.25f}});
    EXPECT_EQ(b[tracks + 34], 'V');
    const size_t leg = tracks + 35;
    // The leg kind is stored as a lowercase letter, 'd' and 'f', the letters rwyTrkLegCode gives
    // for 'S' and 'L'.
    EXPECT_EQ(b[leg], 'd');
    EXPECT_EQ(b[leg + 1], 'D');
    EXPECT_EQ(f32(b, leg + 2), 4.0f);
    EXPECT_EQ(f32(b, leg + 6), 0.0f);
    EXPECT_EQ(i32(b, leg + 10), 0);
    EXPECT_EQ(b[leg + 14], 'f');
    EXPECT_EQ(f32(b, leg + 16), 2.0f);
    EXPECT_EQ(f32(b, leg + 20), 1.5f);

    // A track given by points, then its points.
    EXPECT_EQ(b[second + 1], 1);
    // The approach's operation byte is 1, the code rwyTrkOperationCode gives 'A'; the third point
    // starts at second + 35 + 16.
    EXPECT_EQ(text(b, second + 2, 9), "S");
    EXPECT_EQ(i16(b, second + 20), 3);
    EXPECT_EQ(b[second + 34], 'P');
    expectAt<float>(b, {{second + 35, 3.0f},
                        {second + 39, 4.0f},
                        {second + 35 + 16, 1.0f},
                        {second + 35 + 20, 0.5f}});
}

TEST(RwyTrkFile, ReadsBackWhatItWrote) {
    RwyTrkFile read, again;
    std::string error;
    const std::string bytes = encoded(smallFile());
    ASSERT_TRUE(decodeRwyTrkFile(bytes, read, error)) << error;
    // The decoder fills in the fields smallFile leaves unset: the runway-end count, the track
    // offset and each head's count.
    EXPECT_EQ(read.header.runwayEndCount, 2);
    EXPECT_EQ(read.header.trackOffset, 185 + 2 * 37);
    ASSERT_EQ(read.tracks.size(), 2u);
    EXPECT_EQ(read.tracks[0].head.count, 2);
    EXPECT_EQ(read.tracks[1].points.size(), 3u);
    EXPECT_EQ(read.runwayEnds, smallFile().runwayEnds);
    EXPECT_EQ(read.tracks[0].legs, smallFile().tracks[0].legs);
    // What was read writes the same bytes again.
    EXPECT_EQ(encoded(read), bytes);
}

TEST(RwyTrkFile, WithoutRunwayEndsTheTracksFollowTheHeader) {
    RwyTrkFile f = smallFile();
    f.runwayEnds.clear();
    const std::string b = encoded(f);
    EXPECT_EQ(i32(b, 5), 185);
    // With no runway ends, both section offsets are 185, straight after the header, where the
    // first track's leading 1 now sits.
    EXPECT_EQ(i32(b, 13), 185);
    EXPECT_EQ(i16(b, 179), 0);
    EXPECT_EQ(b[185], 1);
    RwyTrkFile read;
    std::string error;
    EXPECT_TRUE(decodeRwyTrkFile(b, read, error)) << error;
    EXPECT_EQ(read.tracks.size(), 2u);
}

TEST(RwyTrkFile, TextsThatDoNotFitAreRefused) {
    struct {
        const char* what;
        void (*change)(RwyTrkFile&);
    } rows[] = {
        {"scenario", [](RwyTrkFile& f) { f.header.scenario = std::string(81, 'S'); }},
        {"airport", [](RwyTrkFile& f) { f.header.airport = std::string(40, 'A'); }},
        {"metric", [](RwyTrkFile& f) { f.header.metric = "METRIC7"; }},
        {"runway end", [](RwyTrkFile& f) { f.runwayEnds[0].id = "RUNWAY_09"; }},
        {"track", [](RwyTrkFile& f) { f.tracks[0].head.trackId = "TRACK_789"; }},
        {"track's runway end", [](RwyTrkFile& f) { f.tracks[1].head.runwayEnd = "RUNWAY_27"; }},
    };
    // Each row fills a field to its full width, leaving no byte for the terminator: 81 for the
    // scenario, 40 for the airport, 7 for the metric and 9 for each identifier.
    for (auto& r : rows) {
        RwyTrkFile f = smallFile();
        r.change(f);
        std::string bytes, error;
        EXPECT_FALSE(encodeRwyTrkFile(f, bytes, error)) << r.what;
        EXPECT_NE(error.find("too long"), std::string::npos) << r.what << ": " << error;
    }
    // The longest texts that leave room for the terminator fit.
    RwyTrkFile f = smallFile();
    // These use 80 of 81, 6 of 7 and 8 of 9 bytes.
    f.header.scenario = std::string(80, 'S');
    f.header.metric = "WECPNL";
    f.runwayEnds[0].id = "RUNWAY09";
    std::string bytes, error;
    EXPECT_TRUE(encodeRwyTrkFile(f, bytes, error)) << error;
    EXPECT_EQ(text(bytes, 49, 81), std::string(80, 'S'));
}

TEST(RwyTrkFile, CountsBeyondSixteenBitsAreRefused) {
    RwyTrkFile f = smallFile();
    // A point count is a signed 16-bit value, so 32768 is one past the largest, 32767.
    f.tracks[1].points.resize(32768);
    std::string bytes, error;
    EXPECT_FALSE(encodeRwyTrkFile(f, bytes, error));
    f.tracks[1].points.resize(32767);
    EXPECT_TRUE(encodeRwyTrkFile(f, bytes, error)) << error;
}

TEST(RwyTrkFile, DamagedFilesAreRefused) {
    const std::string good = encoded(smallFile());
    const size_t tracks = 185 + 2 * 37;
    // Each helper patches a copy of the good file with a little-endian value at one offset.
    auto withI16 = [&](size_t offset, int16_t v) {
        std::string b = good;
        b[offset] = static_cast<char>(v & 0xff);
        b[offset + 1] = static_cast<char>((v >> 8) & 0xff);
        return b;
    };
    auto withI32 = [&](size_t offset, int32_t v) {
        std::string b = good;
        for (size_t i = 0; i < 4; ++i) b[offset + i] = static_cast<char>((v >> (8 * i)) & 0xff);
        return b;
    };
    struct {
        const char* what;
        std::string bytes;
    } rows[] = {
        {"empty", ""},
        {"short header", good.substr(0, 184)},
        {"cut in a point", good.substr(0, good.size() - 1)},
        {"cut in a leg", good.substr(0, tracks + 35 + 20)},
        {"more runway ends than bytes", withI16(179, 40)},
        {"negative track count", withI16(183, -1)},
        {"more tracks than written", withI16(183, 3)},
        {"negative point count", withI16(tracks + 35 + 28 + 20, -2)},
        {"track section past the end", withI32(13, static_cast<int32_t>(good.size()) + 1)},
        {"negative runway-end offset", withI32(5, -37)},
        {"track record without its mark", withI32(13, 185)},
    };
    // Worked rows: 184 bytes is one short of the header; tracks + 55 ends inside the second leg,
    // which spans tracks + 49 to 62; 40 runway ends need 1480 bytes; tracks + 35 + 28 + 20 is the
    // second track's point count; offset 185 points at the runway end "09" rather than a track
    // head.
    for (auto& r : rows) {
        RwyTrkFile read;
        std::string error;
        EXPECT_FALSE(decodeRwyTrkFile(r.bytes, read, error)) << r.what;
        // A refusal must also come with an error message.
        EXPECT_FALSE(error.empty()) << r.what;
    }
    RwyTrkFile read;
    std::string error;
    // The file reader refuses a path that does not exist.
    EXPECT_FALSE(readRwyTrkFile("/nonexistent/_rwy_trk.bin", read, error));
}

TEST(RwyTrkFile, OperationAndLegCodes) {
    struct {
        char letter;
        int code;
    } operations[] = {{'D', 0},  {'A', 1},  {'T', 2},  {'X', 3}, {'V', 4},
                      {'F', 99}, {'R', 99}, {'?', 99}, {'a', 99}};
    // Only the upper-case letters D, A, T, X and V have codes 0 to 4; every other letter tested,
    // lowercase 'a' included, gives 99.
    for (auto& r : operations) EXPECT_EQ(rwyTrkOperationCode(r.letter), r.code) << r.letter;
    struct {
        char segment;
        char leg;
    } legs[] = {{'S', 'd'}, {'L', 'f'}, {'R', 'g'}, {'P', 'c'}, {'s', 'c'}};
    // 'P' and lowercase 's' both map to 'c'.
    for (auto& r : legs) EXPECT_EQ(rwyTrkLegCode(r.segment), r.leg) << r.segment;
}

}  // namespace
