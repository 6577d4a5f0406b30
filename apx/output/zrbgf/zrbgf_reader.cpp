/*
 * Parses a grid file image into two things: a tree of chunk nodes for a text dump, and a GridSet
 * holding the values that contouring uses. Parser walks the chunks through Cursor objects. Each
 * cursor is bounded to one chunk's payload, so every read is checked against that chunk's end, and
 * a failed check throws FormatError. Payload decodes the known tags into text lines and GridSet
 * fields, while SORC and DESS also hold child chunks after their string. Whatever a chunk holds
 * beyond what was decoded is stepped over by its length. ReadZrbgf loads the file, runs the
 * Parser, and turns a FormatError or an allocation failure into an error message.
 */
#include "apx/output/zrbgf/zrbgf_reader.h"

#include <cstring>
#include <limits>
#include <sstream>

#include "apx/output/zrbgf/zrbgf_writer.h"
#include "platform/base/input_file.h"

namespace apx::zrbgf {

namespace {

// Thrown by every check in this file and caught only in ReadZrbgf, which puts `what` into the
// message it returns.
struct FormatError {
    std::string what;
};

// Reads words from [pos, end) of the file image, refusing anything that runs past `end`.
class Cursor {
public:
    // Chunk builds each inner cursor only after Need has checked its span, so pos never passes end
    // and Remaining cannot wrap.
    Cursor(const std::vector<unsigned char>& bytes, size_t pos, size_t end) : bytes_(bytes), pos_(pos), end_(end) {}

    size_t Remaining() const { return end_ - pos_; }
    size_t Pos() const { return pos_; }

    // The check comes before any byte is read, so a failing read leaves pos where it was.
    void Need(uint64_t count, const char* what) const {
        if (count > Remaining()) throw FormatError{std::string(what) + " runs past its chunk"};
    }
    int32_t Int(const char* what) {
        int32_t v;
        Copy(&v, what);
        return v;
    }
    float Float(const char* what) {
        float v;
        Copy(&v, what);
        return v;
    }
    // Tags are four raw bytes with no length word in front of them.
    std::string Tag() {
        Need(4, "a tag");
        std::string tag(reinterpret_cast<const char*>(&bytes_[pos_]), 4);
        pos_ += 4;
        return tag;
    }
    // A string is a length word followed by its bytes, padded to a multiple of 4. For length 5,
    // padded is 8: five bytes are returned and all eight are consumed.
    std::string String(const char* what) {
        const int32_t n = Int(what);
        if (n < 0) throw FormatError{std::string(what) + " has a negative length"};
        const uint64_t padded = (static_cast<uint64_t>(n) + 3) / 4 * 4;
        Need(padded, what);
        std::string text(reinterpret_cast<const char*>(&bytes_[pos_]), static_cast<size_t>(n));
        pos_ += static_cast<size_t>(padded);
        return text;
    }
    void Skip(uint64_t count, const char* what) {
        Need(count, what);
        pos_ += static_cast<size_t>(count);
    }
    // Any tag other than METR reads as feet, so an unknown unit tag is not an error.
    int Unit() {
        const std::string unit = Tag();
        return unit == "METR" ? kZrbgfMeters : kZrbgfFeet;
    }
    // `count` floats, checked against the chunk before anything is allocated.
    std::vector<float> Floats(uint64_t count, const char* what) {
        // Each float takes 4 bytes, so count 3 needs 12 bytes left in the chunk.
        Need(count * 4, what);
        std::vector<float> values(static_cast<size_t>(count));
        if (count != 0) std::memcpy(values.data(), &bytes_[pos_], static_cast<size_t>(count) * 4);
        pos_ += static_cast<size_t>(count) * 4;
        return values;
    }

private:
    // Copies exactly 4 bytes whatever T is; Int and Float call it with int32_t and float.
    template <class T>
    void Copy(T* v, const char* what) {
        Need(4, what);
        std::memcpy(v, &bytes_[pos_], 4);
        pos_ += 4;
    }
    const std::vector<unsigned char>& bytes_;
    size_t pos_;
    size_t end_;
};

// The text is wrapped as it stands; quotes inside it are not escaped.
std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// The fold streams each argument with a single space before every one but the first, so Join("a",
// 2, 3.5f) gives "a 2 3.5".
template <class... T>
std::string Join(const T&... parts) {
    std::ostringstream out;
    const char* sep = "";
    ((out << sep << parts, sep = " "), ...);
    return out.str();
}

std::string UnitName(int unit) { return unit == kZrbgfMeters ? "METR" : "FEET"; }

std::string FloatRow(const std::vector<float>& values, size_t from, size_t count) {
    std::ostringstream out;
    // max_digits10 prints enough digits for each printed value to read back as the same float.
    out.precision(std::numeric_limits<float>::max_digits10);
    for (size_t k = 0; k < count; ++k) out << (k ? " " : "") << values[from + k];
    return out.str();
}

class Parser {
public:
    explicit Parser(const std::vector<unsigned char>& bytes) : bytes_(bytes) {}

    // Top-level chunks are read until ENDF, and any bytes after it are never examined. Running out
    // of bytes before ENDF is a FormatError.
    Document Run() {
        Document doc;
        Cursor top(bytes_, 0, bytes_.size());
        bool ended = false;
        while (top.Remaining() > 0 && !ended) {
            Node node = Chunk(top, doc.grids, 0);
            ended = node.tag == "ENDF";
            doc.chunks.push_back(std::move(node));
        }
        if (!ended) throw FormatError{"the file ends without ENDF"};
        return doc;
    }

private:
    // Reads the tag and word count from the outer cursor and checks that the whole payload fits.
    // It then decodes the payload through a cursor limited to it. Skipping words * 4 on the outer
    // cursor afterwards steps over the payload however much Payload read, so unknown tags and
    // unread tails are passed over; words = 3 skips 12 bytes.
    Node Chunk(Cursor& outer, GridSet& grids, int depth) {
        Node node;
        node.tag = outer.Tag();
        const int32_t words = outer.Int("a chunk length");
        if (words < 0) throw FormatError{node.tag + " has a negative length"};
        node.words = static_cast<uint32_t>(words);
        outer.Need(static_cast<uint64_t>(node.words) * 4, node.tag.c_str());
        Cursor in(bytes_, outer.Pos(), outer.Pos() + static_cast<size_t>(node.words) * 4);
        Payload(node, in, grids);
        // In SORC and DESS, everything after the string is read as child chunks until the payload
        // is used up.
        if (node.tag == "SORC" || node.tag == "DESS") {
            // Deeper nesting than a file could sensibly hold is refused, not recursed into.
            if (depth > 64 && in.Remaining() > 0) throw FormatError{"chunks nest too deep"};
            while (in.Remaining() > 0) node.children.push_back(Chunk(in, grids, depth + 1));
        }
        outer.Skip(static_cast<uint64_t>(node.words) * 4, node.tag.c_str());
        return node;
    }

    // A tag not listed here gets no lines and changes nothing in GridSet; Chunk still skips its
    // payload.
    void Payload(Node& node, Cursor& in, GridSet& grids) {
        const std::string& tag = node.tag;
        if (tag == "TITL") {
            const std::string a = in.Tag(), b = in.Tag();
            const int32_t major = in.Int("TITL"), minor = in.Int("TITL");
            node.lines.push_back(Join(a, b, major, minor));
        } else if (tag == "CART") {
            Cart cart;
            cart.lon = in.Float("CART");
            cart.lat = in.Float("CART");
            const float a = in.Float("CART"), b = in.Float("CART");
            cart.unit = in.Unit();
            const float c = in.Float("CART");
            node.lines.push_back(Join(cart.lon, cart.lat, a, b, UnitName(cart.unit), c));
            // A later CART chunk replaces the one stored before it.
            grids.cart = cart;
        } else if (tag == "SORC" || tag == "DESS") {
            node.lines.push_back(Quoted(in.String(tag.c_str())));
        } else if (tag == "PROG") {
            const std::string model = in.String("PROG"), program = in.String("PROG");
            node.lines.push_back(Join(Quoted(model), Quoted(program), in.Float("PROG")));
        } else if (tag == "DATE" || tag == "TIME") {
            const int32_t a = in.Int(tag.c_str()), b = in.Int(tag.c_str()), c = in.Int(tag.c_str());
            node.lines.push_back(Join(a, b, c));
        } else if (tag == "MTRC") {
            grids.metric = in.String("MTRC");
            grids.unitText = in.String("MTRC");
            node.lines.push_back(Join(Quoted(grids.metric), Quoted(grids.unitText)));
        } else if (tag == "GRID") {
            ReadGrid(node, in, grids);
        } else if (tag == "SUBG") {
            ReadSubGrid(node, in, grids);
        } else if (tag == "DAPY") {
            ReadPolygons(node, in, grids);
        } else if (tag == "DPAL") {
            ReadPoints(node, in, grids);
        }
    }

    // The value count is formed in 64 bits, so a large nx * ny cannot overflow before Need checks
    // it against the chunk. The dump prints one line per i with ny values each, because values run
    // with j inner.
    static void ReadGrid(Node& node, Cursor& in, GridSet& grids) {
        Grid g;
        g.name = in.String("GRID name");
        g.nx = in.Int("GRID");
        g.ny = in.Int("GRID");
        g.dx = in.Float("GRID");
        g.dy = in.Float("GRID");
        g.unit = in.Unit();
        g.x0 = in.Float("GRID");
        g.y0 = in.Float("GRID");
        g.rotation = in.Float("GRID");
        if (g.nx < 2 || g.ny < 2) throw FormatError{"GRID has fewer than 2 x 2 points"};
        g.values = in.Floats(static_cast<uint64_t>(g.nx) * static_cast<uint64_t>(g.ny), "GRID values");
        node.lines.push_back(Join(Quoted(g.name), g.nx, g.ny, g.dx, g.dy, UnitName(g.unit), g.x0, g.y0, g.rotation));
        for (int32_t i = 0; i < g.nx; ++i)
            node.lines.push_back(FloatRow(g.values, static_cast<size_t>(i) * static_cast<size_t>(g.ny),
                                          static_cast<size_t>(g.ny)));
        // This check runs after decoding, so a second GRID is reported only once its own payload
        // has read correctly.
        if (grids.grid) throw FormatError{"the file holds a second GRID"};
        grids.grid = std::move(g);
    }

    static void ReadSubGrid(Node& node, Cursor& in, GridSet& grids) {
        SubGrid s;
        s.name = in.String("SUBG name");
        s.parent = in.String("SUBG parent");
        s.i = in.Int("SUBG");
        s.j = in.Int("SUBG");
        s.nx = in.Int("SUBG");
        s.ny = in.Int("SUBG");
        // Only 5 x 5 is accepted, which stores SubGridValueCount(5, 5) = 25 - 9 = 16 values.
        if (s.nx != 5 || s.ny != 5) throw FormatError{"SUBG is not 5 x 5"};
        s.values = in.Floats(static_cast<uint64_t>(SubGridValueCount(s.nx, s.ny)), "SUBG values");
        node.lines.push_back(Join(Quoted(s.name), Quoted(s.parent), s.i, s.j, s.nx, s.ny));
        node.lines.push_back(FloatRow(s.values, 0, s.values.size()));
        grids.subgrids.push_back(std::move(s));
    }

    static void ReadPolygons(Node& node, Cursor& in, GridSet& grids) {
        const int32_t count = in.Int("DAPY");
        if (count < 0) throw FormatError{"DAPY has a negative polygon count"};
        // Each polygon needs at least its point-count word, so a count the chunk cannot hold is
        // refused before the loop runs.
        in.Need(static_cast<uint64_t>(count) * 4, "DAPY polygons");
        node.lines.push_back(Join(count));
        for (int32_t p = 0; p < count; ++p) {
            const int32_t n = in.Int("DAPY");
            if (n < 0) throw FormatError{"DAPY has a negative point count"};
            // Points are stored as n interleaved x, y pairs, so n = 4 reads 8 floats.
            const std::vector<float> xy = in.Floats(static_cast<uint64_t>(n) * 2, "DAPY points");
            std::vector<Pair> polygon(static_cast<size_t>(n));
            for (size_t k = 0; k < polygon.size(); ++k) polygon[k] = {xy[2 * k], xy[2 * k + 1]};
            node.lines.push_back(Join(n) + ": " + FloatRow(xy, 0, xy.size()));
            grids.polygons.push_back(std::move(polygon));
        }
    }

    // Points from every DPAL chunk are appended to the same list, three floats each: x, y, value.
    static void ReadPoints(Node& node, Cursor& in, GridSet& grids) {
        const int32_t n = in.Int("DPAL");
        if (n < 0) throw FormatError{"DPAL has a negative point count"};
        const std::vector<float> xyz = in.Floats(static_cast<uint64_t>(n) * 3, "DPAL points");
        node.lines.push_back(Join(n));
        for (size_t k = 0; k < static_cast<size_t>(n); ++k) {
            grids.points.push_back({xyz[3 * k], xyz[3 * k + 1], xyz[3 * k + 2]});
            node.lines.push_back(FloatRow(xyz, 3 * k, 3));
        }
    }

    const std::vector<unsigned char>& bytes_;
};

}  // namespace

// Every point is stored except those at even column and even row, which are parent points; 5 x 5
// gives 25 - 3 * 3 = 16.
int64_t SubGridValueCount(int32_t nx, int32_t ny) {
    return static_cast<int64_t>(nx) * ny - static_cast<int64_t>((nx + 1) / 2) * ((ny + 1) / 2);
}

// With ny = 5, even columns store rows 1 and 3 and odd columns store all five. For (c, r) = (2,
// 1): evenBefore = 1, oddBefore = 1, so index = 1 * 2 + 1 * 5 + 1 / 2 = 7. That is the slot right
// after column 0's 2 values and column 1's 5.
int SubGridValueIndex(int32_t ny, int32_t c, int32_t r) {
    if (c % 2 == 0 && r % 2 == 0) return -1;
    // Columns before c: even ones store ny / 2 values, odd ones all ny.
    const int32_t evenBefore = (c + 1) / 2, oddBefore = c / 2;
    int32_t index = evenBefore * (ny / 2) + oddBefore * ny;
    index += c % 2 == 0 ? r / 2 : r;
    return index;
}

std::optional<Document> ReadZrbgf(const std::string& path, std::string& error) {
    // Only a regular file, and no larger than any grid the link keeps in memory.
    constexpr std::uint64_t kMaxFileBytes = std::uint64_t{1} << 30;
    const platform::InputBytes input = platform::readInputFile(path, kMaxFileBytes);
    // A missing or unopenable file gets one message; every other read failure is worded by the
    // platform, using the same size limit.
    if (input.status == platform::InputStatus::Missing || input.status == platform::InputStatus::CannotOpen) {
        error = "Cannot open ZRBGF file '" + path + "'";
        return std::nullopt;
    }
    if (!input.ok()) {
        error = "ZRBGF file '" + path + "' " + platform::inputStatusText(input.status, kMaxFileBytes);
        return std::nullopt;
    }
    // Copied into a vector because Cursor and Parser read from std::vector<unsigned char>.
    const std::vector<unsigned char> bytes(input.bytes.begin(), input.bytes.end());
    try {
        return Parser(bytes).Run();
    } catch (const FormatError& e) {
        error = "Bad ZRBGF file '" + path + "': " + e.what;
    } catch (const std::bad_alloc&) {
        error = "ZRBGF file '" + path + "' is too large";
    }
    return std::nullopt;
}

}  // namespace apx::zrbgf
