// Walking drawings the converter does not write (shapes, texts, bulges, reserved records,
// hidden layers, header offsets) and damaged ones, whose counts and offsets point past the end.
#include <array>

#include "apx/import/cad/cad_file.h"
#include "apx/import/cad/cad_reader.h"
#include "apx/import/cad/tests/cad_test_support.h"

namespace apx::cad {
namespace {

// Builds a drawing record by record.
class DrawingBytes {
public:
    // Starts from the converter's empty drawing. Every layer offset stays -1 until StartLayer sets
    // it, and records appended after the header belong to no layer.
    DrawingBytes() {
        std::vector<CadLayer> none;
        bytes_.clear();
        // The converter's empty drawing is the header every test starts from.
        std::FILE* f = std::tmpfile();
        WriteCadFile(f, none, CadPolylineLayout::kEveryLayer);
        std::rewind(f);
        bytes_.resize(kCadHeaderSize);
        EXPECT_EQ(std::fread(bytes_.data(), 1, kCadHeaderSize, f), kCadHeaderSize);
        std::fclose(f);
    }
    // Stores the current end of the bytes as the layer's offset, so call it before appending that
    // layer's records; each offset takes four bytes from kHeaderOffsets.
    DrawingBytes& StartLayer(int number) {
        set<std::int32_t>(kHeaderOffsets + 4 * static_cast<std::size_t>(number),
                          static_cast<std::int32_t>(bytes_.size()));
        return *this;
    }
    DrawingBytes& Code(std::uint8_t code) {
        bytes_.push_back(code);
        return *this;
    }
    // Repeats one byte count times, for the padding between a record's code and its numbers.
    DrawingBytes& Byte(std::uint8_t b, int count = 1) {
        bytes_.insert(bytes_.end(), static_cast<std::size_t>(count), b);
        return *this;
    }
    // Appends each float's four bytes as they lie in memory.
    DrawingBytes& Floats(std::initializer_list<float> values) {
        for (float v : values) {
            std::array<std::uint8_t, 4> raw{};
            std::memcpy(raw.data(), &v, 4);
            bytes_.insert(bytes_.end(), raw.begin(), raw.end());
        }
        return *this;
    }
    // Appends no terminator; a text record needs a following Byte(0).
    DrawingBytes& Text(const std::string& text) {
        bytes_.insert(bytes_.end(), text.begin(), text.end());
        return *this;
    }
    template <typename T>
    void set(std::size_t at, T value) {
        std::memcpy(bytes_.data() + at, &value, sizeof value);
    }
    std::vector<std::uint8_t>& bytes() { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

// Writes each callback as a short tag, so one string comparison checks kind, layer, order and
// numbers. fmt uses %g, so 11.0f prints as 11 and 0.5f as 0.5.
struct Log : CadVisitor {
    void Polyline(std::uint8_t layer, const std::vector<CadVertex>& v,
                  const std::vector<float>& b) override {
        out += "P" + std::to_string(layer) + ":" + std::to_string(v.size());
        for (std::size_t i = 0; i < v.size(); ++i)
            out += " " + fmt(v[i].x) + "," + fmt(v[i].y) + (b[i] != 0 ? "~" + fmt(b[i]) : "");
        out += ";";
    }
    void Circle(std::uint8_t layer, float x, float y, float r) override {
        out += "C" + std::to_string(layer) + " " + fmt(x) + "," + fmt(y) + " r" + fmt(r) + ";";
    }
    void Line(std::uint8_t layer, CadVertex a, CadVertex b) override {
        out += "L" + std::to_string(layer) + " " + fmt(a.x) + "," + fmt(a.y) + " " + fmt(b.x) +
               "," + fmt(b.y) + ";";
    }
    void Arc(std::uint8_t layer, float x, float y, float r, float s, float e) override {
        out += "A" + std::to_string(layer) + " " + fmt(x) + "," + fmt(y) + " r" + fmt(r) + " " +
               fmt(s) + "-" + fmt(e) + ";";
    }
    void Point(std::uint8_t layer, float x, float y) override {
        out += "O" + std::to_string(layer) + " " + fmt(x) + "," + fmt(y) + ";";
    }
    void Text(std::uint8_t layer, float x, float y, const std::string& t) override {
        out += "T" + std::to_string(layer) + " " + fmt(x) + "," + fmt(y) + " " + t + ";";
    }
    static std::string fmt(float v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
        return buf;
    }
    std::string out;
};

std::string walk(std::vector<std::uint8_t> bytes) {
    CadReader reader;
    EXPECT_TRUE(reader.LoadBytes(std::move(bytes)));
    Log log;
    reader.Walk(log);
    return log.out;
}

// The header asks for offsets (10, -1), rotation 90 and scale 2. Traced: the circle's centre (1,2)
// becomes 11,1 and its radius 3 stays unscaled. The arc's radius 0.5 becomes 1, and its angles 0
// and 45 become 90 and 135. The bulge, read between the polyline's two vertices, is reported on
// the second.
TEST(CadReaderTest, WalksEveryRecordKindWithTheHeadersOffsetsScaleAndRotation) {
    DrawingBytes d;
    d.set<float>(kHeaderXOffset, 10.0f);
    d.set<float>(kHeaderYOffset, -1.0f);
    d.set<float>(kHeaderRotation, 90.0f);
    d.set<float>(kHeaderScale, 2.0f);
    d.StartLayer(4);
    d.Code(CIRCLE_ID).Byte(4).Byte(0, 2).Floats({1, 2, 3});
    d.Code(9);  // an unknown code outside a polyline: the next byte is read as a code
    // The padding's value has no effect on what is reported.
    d.Code(LINE_ID).Byte(4).Byte(7, 2).Floats({0, 0, 1, 1});
    d.Code(ARC_ID).Byte(4).Byte(0, 4).Floats({1, 1, 0.5f, 0, 45});
    d.Code(POINT_ID).Byte(4).Byte(0, 2).Floats({3, 4});
    d.Code(TEXT_ID).Byte(4).Byte(0, 4).Floats({5, 6}).Byte(0, 16).Text("Gate 12").Byte(0);
    // This reserved record, its layer byte and 34 more bytes, gives no callback, and the walk goes
    // on to the polyline after it.
    d.Code(5).Byte(4).Byte(0xEE, 34);
    d.Code(POLYLINE_ID).Byte(4).Byte(0, 8);
    d.Code(VERTEX_ID).Floats({0, 0}).Code(BULGE_ID).Floats({0.5f}).Code(VERTEX_ID).Floats({1, 0});
    d.Code(SEQEND_ID);
    // Layer 5 has no offset, so this polyline is never walked and 9,9 does not appear.
    d.Code(POLYLINE_ID).Byte(5).Byte(0, 8);  // the next layer's record ends layer 4
    d.Code(VERTEX_ID).Floats({9, 9}).Code(SEQEND_ID);
    EXPECT_EQ(walk(d.bytes()),
              "C4 11,1 r3;L4 10,-1 11,0;A4 11,0 r1 90-135;O4 13,3;T4 15,5 Gate 12;"
              "P4:2 10,-1 11,-1~0.5;");
}

// Returning false ends the whole walk, so the second line of layer 1 and all of layer 2 go
// unreported.
TEST(CadReaderTest, AVisitorMayEndTheWalkAtAnUnknownCode) {
    struct Stopping : Log {
        bool UnknownCode(std::uint8_t layer, std::uint8_t code) override {
            out += "?" + std::to_string(layer) + ":" + std::to_string(code) + ";";
            return false;
        }
    };
    DrawingBytes d;
    d.StartLayer(1);
    d.Code(LINE_ID).Byte(1).Byte(0, 2).Floats({0, 0, 1, 1});
    d.Code(99);
    d.Code(LINE_ID).Byte(1).Byte(0, 2).Floats({2, 2, 3, 3});
    d.StartLayer(2);
    d.Code(LINE_ID).Byte(2).Byte(0, 2).Floats({4, 4, 5, 5});
    CadReader reader;
    ASSERT_TRUE(reader.LoadBytes(d.bytes()));
    Stopping stopping;
    reader.Walk(stopping);
    EXPECT_EQ(stopping.out, "L1 0,0 1,1;?1:99;");
    EXPECT_EQ(walk(d.bytes()), "L1 0,0 1,1;L1 2,2 3,3;L2 4,4 5,5;");  // the default reads on
}

TEST(CadReaderTest, HiddenLayersAndLayersWithoutOffsetAreSkipped) {
    DrawingBytes d;
    d.StartLayer(0);
    d.Code(POLYLINE_ID).Byte(0).Byte(0, 8).Code(VERTEX_ID).Floats({1, 1}).Code(SEQEND_ID);
    d.StartLayer(1);
    d.Code(POLYLINE_ID).Byte(1).Byte(0, 8).Code(VERTEX_ID).Floats({2, 2}).Code(SEQEND_ID);
    // An empty polyline is still reported, with no vertices.
    d.Code(POLYLINE_ID).Byte(1).Byte(0, 8).Code(SEQEND_ID);
    EXPECT_EQ(walk(d.bytes()), "P0:1 1,1;P1:1 2,2;P1:0;");
    // Zeroing this header byte hides layer 0 while layer 1 stays shown.
    d.bytes()[kHeaderShown] = 0;
    EXPECT_EQ(walk(d.bytes()), "P1:1 2,2;P1:0;");
}

TEST(CadReaderTest, DamagedFilesGiveWhatIsWholeAndNeverReadPastTheEnd) {
    CadReader reader;
    EXPECT_FALSE(reader.LoadBytes(std::vector<std::uint8_t>(kCadHeaderSize - 1, 0)));

    DrawingBytes d;
    // A count far above 200 with no layer records: FirstPlainLayer gives 0, not a negative number.
    d.set<std::uint16_t>(kHeaderLayerCount, 60000);
    d.set<std::int32_t>(kHeaderOffsets + 4 * 7, 1 << 30);  // past the end
    d.set<std::int32_t>(kHeaderOffsets + 4 * 8, 5);        // inside the header
    d.StartLayer(2);
    // The second vertex has 3 of its 8 bytes and no end record follows; the polyline is reported
    // with its one whole vertex.
    d.Code(POLYLINE_ID).Byte(2).Byte(0, 8).Code(VERTEX_ID).Floats({1, 2}).Code(VERTEX_ID).Byte(0, 3);
    EXPECT_EQ(walk(d.bytes()), "P2:1 1,2;");
    ASSERT_TRUE(reader.LoadBytes(d.bytes()));
    EXPECT_EQ(reader.FirstPlainLayer(), 0);
    EXPECT_EQ(reader.LayerOffset(7), -1);
    EXPECT_EQ(reader.LayerOffset(8), -1);

    DrawingBytes text;
    text.StartLayer(0);
    // Without its terminating zero the text is not reported.
    text.Code(TEXT_ID).Byte(0).Byte(0, 28).Text("no end");
    EXPECT_EQ(walk(text.bytes()), "");
    DrawingBytes cut;
    cut.StartLayer(0);
    // The circle stops 3 bytes into its floats, so it is not reported.
    cut.Code(CIRCLE_ID).Byte(0).Byte(0, 5);
    EXPECT_EQ(walk(cut.bytes()), "");
    DrawingBytes names;
    // Layer records sit right after the header: an 80-byte name field ("Roads" and 75 zeros), the
    // number byte and 4 more bytes, 86 in all. The second record ends after "Cut" and is not
    // listed.
    names.Code(LAYER_ID).Text("Roads").Byte(0, 75).Byte(3).Byte(0, 4).Code(LAYER_ID).Text("Cut");
    ASSERT_TRUE(reader.LoadBytes(names.bytes()));
    ASSERT_EQ(reader.LayerNames().size(), 1u);
    EXPECT_EQ(reader.LayerNames()[0].name, "Roads");
    EXPECT_EQ(reader.LayerNames()[0].number, 3);
}

}  // namespace
}  // namespace apx::cad
