// The display items' defaults and their file track.opt in both formats.
#include "graph/tracks/display_items.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/base/message_sink.h"
#include "platform/base/testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace graph;
using Bytes = std::vector<unsigned char>;

// An independent little-endian image builder for fixtures.
struct Image {
    // File image being built, appended to by put and text in call order.
    Bytes bytes;
    template <class T>
    Image& put(T v, int count = 1) {
        for (int n = 0; n < count; ++n) {
            unsigned char b[sizeof(T)];
            std::memcpy(b, &v, sizeof(T));  // the test host is little-endian
            bytes.insert(bytes.end(), b, b + sizeof(T));
        }
        return *this;
    }
    // Writes s into a zero-filled field of exactly `field` bytes, so a shorter string is
    // NUL-padded and a longer one is cut off.
    Image& text(const std::string& s, std::size_t field) {
        Bytes b(field, 0);
        std::memcpy(b.data(), s.data(), std::min(s.size(), field));
        bytes.insert(bytes.end(), b.begin(), b.end());
        return *this;
    }
};

// Reads a T at any byte offset through memcpy, so unaligned offsets such as 2157 can be read.
template <class T>
T At(const Bytes& b, std::size_t offset) {
    T v;
    std::memcpy(&v, b.data() + offset, sizeof(T));
    return v;
}

class TrackOptions : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test gets a fresh directory, so a track.opt from an earlier test can never be read.
        dir = apx::testing::freshTestDir("graph_track_opt", "");
        previous = &apx::platform::messageSink();
        // Messages go to the scripted sink so tests can check that nothing was reported; TearDown
        // puts the previous sink back.
        apx::platform::setMessageSink(&sink);
    }
    void TearDown() override { apx::platform::setMessageSink(previous); }
    Bytes FileBytes(const char* name = "track.opt") const {
        std::ifstream in(dir / name, std::ios::binary);
        // A missing file reads as an empty vector.
        return {std::istreambuf_iterator<char>(in), {}};
    }
    void WriteFile(const Bytes& bytes) const {
        std::ofstream out(dir / "track.opt", std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    fs::path dir;
    apx::platform::ScriptedMessageSink sink;
    apx::platform::MessageSink* previous = nullptr;
};

TEST_F(TrackOptions, DefaultsOfANewStudy) {
    const CTrackOptions o;
    struct Row {
        int item;
        const char* name;
        short color;
        int width;
        int enable;
    };
    const Row rows[] = {
        {0, "Background", 15, 255, 1},  {1, "Runway", 7, 1, 1},          {2, "Rwy Label", 0, 0, 0},
        {3, "Selected Track", 0, 1, 1}, {4, "DEP P-track", 3, 2, 1},     {8, "TAX P-track", 6, 2, 1},
        {9, "DEP Radar", 5, 1, 1},      {12, "TGO Radar", 4, 1, 1},      {15, "TGO V-track", 12, 1, 1},
        {21, "TAX P-sub-track", 6, 1, 1}, {22, "", 1, 1, 1},             {23, "", 1, 1, 0},
        {24, "Label", 0, 1, 0},         {25, "Level 1", 5, 1, 1},        {32, "Level 8", 10, 1, 1},
        {33, "Level 9", 5, 1, 1},       {74, "Level 50", 3, 1, 1},       {75, "", 0, 1, 1},
        {76, "Label", 0, 1, 1},         {77, "Level 1", 0, 1, 1},        {126, "Level 50", 0, 1, 1},
        {127, "", 1, 1, 0},             {128, "100", 6, 1, 1},           {137, "10000", 1, 1, 1},
        {138, "", 0, 0, 0},             {139, "Highways", 10, 2, 1},     {142, "Airports", 0, 3, 1},
        {146, "Census Blocks", 5, 1, 1}, {147, "", 0, 0, 0},             {148, "", 7, 1, 1},
        {247, "", 7, 1, 1},             {248, "", 0, 0, 0},              {249, "VOR", 0, 1, 1},
        {260, "Other", 0, 1, 1},        {262, "Label", 0, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.item);
        EXPECT_EQ(o.m_ItemName[r.item], r.name);
        EXPECT_EQ(o.GetColorIndex(r.item), r.color);
        EXPECT_EQ(o.GetItemWidth(r.item), r.width);
        EXPECT_EQ(o.m_ItemEnable[r.item], r.enable);
    }
    EXPECT_EQ(o.m_ItemName[261], "Text");
    // Every one of kItemCount items starts with style 1, so the table above leaves styles out.
    for (int i = 0; i < kItemCount; ++i) EXPECT_EQ(o.GetItemStyle(i), 1) << i;
    EXPECT_EQ(o.m_lfLabel.lfHeight, -12);
    EXPECT_EQ(o.m_lfLabel.lfPitchAndFamily, 0x31);
    EXPECT_STREQ(o.m_lfLabel.lfFaceName, "Terminal");
    EXPECT_EQ(o.m_CadLayerColor[63], 12);
    EXPECT_FLOAT_EQ(o.m_fScale, 2.0F);
}

TEST_F(TrackOptions, ANewStudyWritesTheCurrentFormatAndReadsItBack) {
    CTrackOptions o;
    // A folder without track.opt leaves the defaults untouched.
    o.ReadOptions(dir);  // no file: defaults stay
    EXPECT_TRUE(o.SameSavedValues(CTrackOptions()));
    o.WriteOptions(dir);
    const Bytes b = FileBytes();
    // Current layout, 2647 bytes: mark at 0; 264 int16 colours from 4; 264 byte widths from 532;
    // 264 byte styles from 796; 264 int32 enables from 1060; then from 2116 the packed settings,
    // the label LOGFONT at 2174, 64 int16 CAD layer colours at 2247, the 260-byte CAD path at 2379
    // and two paper floats ending at 2647.
    ASSERT_EQ(b.size(), 2647u);
    EXPECT_EQ(At<std::int32_t>(b, 0), 100900);
    EXPECT_EQ(At<std::int16_t>(b, 4), 15);            // background colour
    EXPECT_EQ(b[532], 255);                           // background width
    EXPECT_EQ(b[796 + 263], 1);                       // styles
    // Item 23's enable starts at 0 in the defaults table, so its slot in the enable table is 0.
    EXPECT_EQ(At<std::int32_t>(b, 1060 + 4 * 23), 0);  // radar switch
    EXPECT_EQ(At<std::int32_t>(b, 2174), -12);         // font height
    // The LOGFONT face name starts 28 bytes into the structure, after five LONGs and eight BYTEs.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[2174 + 28])), "Terminal");
    EXPECT_FLOAT_EQ(At<float>(b, 2237), 2.0F);
    EXPECT_EQ(At<std::int16_t>(b, 2247 + 2 * 63), 12);
    // The default CAD path is written as a single space followed by a NUL.
    EXPECT_EQ(b[2379], ' ');
    EXPECT_EQ(b[2380], 0);

    CTrackOptions back;
    // Colours and the CAD path are spoiled first, so matching the defaults proves the read
    // overwrote them.
    back.m_ItemColor.fill(0);
    back.m_strCadFile = "other";
    back.ReadOptions(dir);
    EXPECT_TRUE(back.SameSavedValues(CTrackOptions()));
    EXPECT_TRUE(sink.messages().empty());
}

TEST_F(TrackOptions, EverySettingHasItsOffset) {
    CTrackOptions o;
    // Each setting gets a value unlike its default, so every offset checked below proves where
    // that field is written.
    o.m_ItemColor[263] = 0x1234;
    o.m_ItemWidth[5] = 9;
    o.m_ItemStyle[6] = 4;
    o.m_ItemEnable[7] = 0;
    o.m_Window = {1, 2, 3, 4};
    o.m_rcPrintSize = {5, 6, 7, 8};
    o.m_ptSavedScroll = CPoint(11, 12);
    o.m_nDotSubdiv = 3;
    o.m_fDotInterval = 0.5F;
    o.m_fRingInterval = 1.5F;
    o.m_nRingCount = 7;
    o.m_bRings = 1;
    o.m_bFullGrid = 1;
    o.m_lfLabel.lfWeight = 700;
    o.m_lfLabel.lfItalic = 1;
    o.m_nCursorUnit = 2;
    o.m_bScaleMetric = 1;
    o.m_fScale = 3.5F;
    o.m_nScaleUnit = 4;
    o.m_bScaledPrint = 1;
    o.m_CadLayerColor[1] = 33;
    o.m_bShowCad = 1;
    o.m_strCadFile = "/data/site.cad";
    o.m_fPaperHeight = 11;
    o.m_fPaperWidth = 8.5F;
    o.WriteOptions(dir);
    const Bytes b = FileBytes();
    ASSERT_EQ(b.size(), 2647u);
    // 4 + 2 × 263 = 530 is the last colour slot, just before the width table at 532.
    EXPECT_EQ(At<std::int16_t>(b, 4 + 2 * 263), 0x1234);
    EXPECT_EQ(b[532 + 5], 9);
    EXPECT_EQ(b[796 + 6], 4);
    EXPECT_EQ(At<std::int32_t>(b, 1060 + 4 * 7), 0);
    // The four window floats sit at 2116 to 2128 and the four print-size floats at 2132 to 2144,
    // so only the first and last of each are sampled.
    EXPECT_FLOAT_EQ(At<float>(b, 2116), 1);
    EXPECT_FLOAT_EQ(At<float>(b, 2128), 4);
    EXPECT_FLOAT_EQ(At<float>(b, 2144), 8);
    EXPECT_EQ(At<std::int32_t>(b, 2148), 11);
    EXPECT_EQ(At<std::int32_t>(b, 2152), 12);
    // From 2156 the fields are packed with no padding: a byte, two floats at 2157 and 2161, and a
    // byte at 2165.
    EXPECT_EQ(b[2156], 3);
    EXPECT_FLOAT_EQ(At<float>(b, 2157), 0.5F);
    EXPECT_FLOAT_EQ(At<float>(b, 2161), 1.5F);
    EXPECT_EQ(b[2165], 7);
    EXPECT_EQ(At<std::int32_t>(b, 2166), 1);
    EXPECT_EQ(At<std::int32_t>(b, 2170), 1);
    EXPECT_EQ(At<std::int32_t>(b, 2174 + 16), 700);
    EXPECT_EQ(b[2174 + 20], 1);
    EXPECT_EQ(b[2234], 2);
    EXPECT_EQ(At<std::int16_t>(b, 2235), 1);
    EXPECT_FLOAT_EQ(At<float>(b, 2237), 3.5F);
    EXPECT_EQ(At<std::int16_t>(b, 2241), 4);
    EXPECT_EQ(At<std::int32_t>(b, 2243), 1);
    EXPECT_EQ(At<std::int16_t>(b, 2247 + 2), 33);
    EXPECT_EQ(At<std::int32_t>(b, 2375), 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[2379])), "/data/site.cad");
    EXPECT_FLOAT_EQ(At<float>(b, 2639), 11);
    EXPECT_FLOAT_EQ(At<float>(b, 2643), 8.5F);

    CTrackOptions back;
    back.ReadOptions(dir);
    EXPECT_TRUE(back.SameSavedValues(o));
}

TEST_F(TrackOptions, CadPathEndsAtItsFirstNulOrTheFieldEnd) {
    CTrackOptions o;
    o.m_fPaperHeight = 6;
    o.WriteOptions(dir);
    Bytes b = FileBytes();
    // The 10 bytes put "a.cad" then a NUL before the junk, so the read path must stop at that NUL.
    std::memcpy(&b[2379], "a.cad\0junk", 10);
    WriteFile(b);
    CTrackOptions back;
    back.ReadOptions(dir);
    EXPECT_EQ(back.m_strCadFile, "a.cad");

    // All 260 bytes of the field are non-NUL; the path takes the whole field and must not run into
    // the paper height that follows.
    std::memset(&b[2379], 'x', 260);
    WriteFile(b);
    back.ReadOptions(dir);
    EXPECT_EQ(back.m_strCadFile.GetLength(), 260);
    EXPECT_FLOAT_EQ(back.m_fPaperHeight, 6);
}

// The older file, mark 970628, holds 189 entries in each of three tables (int16 colour, byte
// width, int32 enable) with no style table, and a 40-byte CAD path.
TEST_F(TrackOptions, TheOlderFormatLoadsItsItemsAndIsSavedInTheCurrentOne) {
    Image old;
    old.put<std::int32_t>(970628);
    for (int e = 0; e < 189; ++e) old.put<std::int16_t>(static_cast<std::int16_t>(1000 + e));
    for (int e = 0; e < 189; ++e) old.put<std::uint8_t>(static_cast<std::uint8_t>(e));
    for (int e = 0; e < 189; ++e) old.put<std::int32_t>(2000 + e);
    old.put<float>(-10, 1).put<float>(10).put<float>(-20).put<float>(20);  // world window
    old.put<float>(0, 4).put<std::int32_t>(0, 2);
    old.put<std::uint8_t>(2).put<float>(1).put<float>(3).put<std::uint8_t>(5).put<std::int32_t>(1).put<std::int32_t>(0);
    old.put<std::int32_t>(-16).put<std::int32_t>(0, 3).put<std::int32_t>(400).put<std::uint8_t>(0, 8).text("Courier", 32);
    old.put<std::uint8_t>(1).put<std::int16_t>(0).put<float>(4).put<std::int16_t>(3).put<std::int32_t>(0);
    old.put<std::int16_t>(9, 64).put<std::int32_t>(1).text("c:/old.cad", 40).put<float>(10).put<float>(7.5F);
    // 4 + 189 × (2 + 1 + 4) = 1327 bytes of header and tables, plus 311 bytes of settings, make
    // 1638.
    ASSERT_EQ(old.bytes.size(), 1638u);
    WriteFile(old.bytes);

    CTrackOptions o;
    o.ReadOptions(dir);
    const CTrackOptions defaults;
    struct Map {
        int firstEntry, firstItem, count;
    };
    // The entries map onto items in three runs: entries 0–38 onto items 0–38, 39–54 onto 75–90,
    // and 55–188 onto 127–260.
    for (const Map& m : {Map{0, 0, 39}, Map{39, 75, 16}, Map{55, 127, 134}}) {
        for (int i = 0; i < m.count; ++i) {
            const int e = m.firstEntry + i, item = m.firstItem + i;
            EXPECT_EQ(o.m_ItemColor[item], 1000 + e) << item;
            EXPECT_EQ(o.m_ItemWidth[item], e) << item;
            EXPECT_EQ(o.m_ItemEnable[item], 2000 + e) << item;
        }
    }
    // These items lie just outside the three runs, so they keep their default colours and enables.
    for (int item : {39, 74, 91, 126, 261, 262, 263}) {
        EXPECT_EQ(o.m_ItemColor[item], defaults.m_ItemColor[item]) << item;
        EXPECT_EQ(o.m_ItemEnable[item], defaults.m_ItemEnable[item]) << item;
    }
    // The older format has no styles, so every style stays 1.
    for (int i = 0; i < kItemCount; ++i) EXPECT_EQ(o.m_ItemStyle[i], 1) << i;
    EXPECT_FLOAT_EQ(o.m_Window.xMax, 20);
    EXPECT_EQ(o.m_nRingCount, 5);
    EXPECT_STREQ(o.m_lfLabel.lfFaceName, "Courier");
    EXPECT_EQ(o.m_nScaleUnit, 3);
    EXPECT_EQ(o.m_CadLayerColor[0], 9);
    EXPECT_EQ(o.m_strCadFile, "c:/old.cad");
    EXPECT_FLOAT_EQ(o.m_fPaperWidth, 7.5F);

    // Saving after loading the older file always writes the current format.
    o.WriteOptions(dir);
    const Bytes b = FileBytes();
    ASSERT_EQ(b.size(), 2647u);
    EXPECT_EQ(At<std::int32_t>(b, 0), 100900);
    CTrackOptions back;
    back.ReadOptions(dir);
    EXPECT_TRUE(back.SameSavedValues(o));
}

TEST_F(TrackOptions, BadFilesOpenWithTheDefaultsAndNoMessage) {
    CTrackOptions written;
    written.m_ItemColor[4] = 9;
    written.WriteOptions(dir);
    Bytes good = FileBytes();

    // An unknown mark: set aside with its bytes unchanged.
    Bytes unknown = good;
    // Mark 123 is neither known format: the file is renamed to track.opt.bad with its bytes
    // unchanged, and the options keep their defaults.
    std::memcpy(unknown.data(), "\x7b\0\0\0", 4);  // 123
    WriteFile(unknown);
    CTrackOptions o;
    o.ReadOptions(dir);
    EXPECT_TRUE(o.SameSavedValues(CTrackOptions()));
    EXPECT_FALSE(fs::exists(dir / "track.opt"));
    EXPECT_EQ(FileBytes("track.opt.bad"), unknown);

    // Cut short in the tables, and in the settings: read as missing, left as it is.
    for (std::size_t size : {std::size_t{100}, std::size_t{2646}}) {
        const Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size));
        WriteFile(cut);
        CTrackOptions c;
        c.ReadOptions(dir);
        EXPECT_TRUE(c.SameSavedValues(CTrackOptions())) << size;
        EXPECT_EQ(FileBytes(), cut);
    }
    EXPECT_TRUE(sink.messages().empty());
}

TEST_F(TrackOptions, SavingTheSameValuesWritesNothing) {
    CTrackOptions o;
    o.WriteOptions(dir);
    // The file is dated an hour back, so any rewrite would be seen as a new modification time.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
    fs::last_write_time(dir / "track.opt", old);
    CTrackOptions read;
    read.ReadOptions(dir);
    // Writing values equal to those just read leaves the file alone.
    read.WriteOptions(dir);
    EXPECT_EQ(fs::last_write_time(dir / "track.opt"), old);

    read.m_ItemWidth[4] = 5;
    read.WriteOptions(dir);
    EXPECT_NE(fs::last_write_time(dir / "track.opt"), old);
    // A changed width causes a rewrite, and the new width lands at 532 + 4.
    EXPECT_EQ(FileBytes()[532 + 4], 5);
}

TEST_F(TrackOptions, ASaveThatCannotBeMadeSaysNothing) {
    CTrackOptions o;
    // A folder that does not exist is not created, and the failed save posts no message.
    o.WriteOptions(dir / "missing-folder");
    EXPECT_FALSE(fs::exists(dir / "missing-folder"));
    EXPECT_TRUE(sink.messages().empty());
}

}  // namespace
