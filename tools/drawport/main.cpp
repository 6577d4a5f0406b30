// drawport: converts a DXF drawing into the program's .cad drawing file, placed in study
// coordinates by one runway whose two ends are given in drawing and in study coordinates.
//   drawport CONFIG
// CONFIG (lines starting with '#' and empty lines are skipped): the DXF path; the drawing
// coordinates "x1 y1 x2 y2" of the runway ends; their study coordinates (nautical miles).
// Every line, polyline, arc and circle of the drawing (as OGR reads them) becomes a
// polyline of its DXF layer, however many a block holds; the .cad is written next to the
// DXF, replacing an older one only when whole. A text drawing is checked before OGR reads it
// (dxf_text.h): OGR takes a value that is no number for 0, never ends on some damaged files,
// leaves out what it cannot draw, and draws every copy of a block array however many it
// asks. Exit 0 on success, 1 bad usage or configuration, 2 the DXF cannot be read (OGR fails
// on any entity of it, whatever it says afterwards), is a binary drawing, is cut, holds a
// NUL byte, is too large (block copies that would draw more than drawport converts, or that
// OGR would keep more of reading its blocks, drawn or not), has a block that draws itself or
// blocks nested deeper than OGR draws, has a block OGR would read only in part, an LWPOLYLINE
// of more vertices than its count, or has entities OGR never reads (past an ENDBLK among the
// entities, or in the blocks section outside its blocks), or there is not memory enough to
// convert it, 3 the runway ends coincide, 4 more than 200 layers, 5 the .cad cannot be
// written, 6 a value of the drawing is not a number, an ARC's, ELLIPSE's or HATCH arc edge's
// angles draw no arc, a bulge is no finite number, or a coordinate is not a finite one or
// lies beyond what the .cad holds.
// Every failure is told on stderr, naming the file (and the layer and line of an entity, or
// the block); the older .cad then stays as it was.
#include <cpl_conv.h>
#include <cpl_error.h>
#include <ogrsf_frmts.h>

#include <array>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "apx/core/text/safe_file.h"
#include "apx/import/cad/cad_file.h"
#include "platform/base/input_file.h"
#include "tools/drawport/dxf_text.h"

namespace {

using Point = std::complex<double>;

struct Config {
    std::string dxf;
    std::array<double, 4> drawing{};
    std::array<double, 4> study{};
};

bool ReadNumbers(const std::string& line, std::array<double, 4>& out) {
    std::istringstream in(line);
    for (double& v : out)
        if (!(in >> v)) return false;
    return true;
}

bool ReadConfig(const char* path, Config& config) {
    std::ifstream in(path);
    if (!in) return false;
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] != '#') lines.push_back(line);
    }
    if (lines.size() < 3) return false;
    config.dxf = lines[0];
    return ReadNumbers(lines[1], config.drawing) && ReadNumbers(lines[2], config.study);
}

// The similarity (scale, rotation, shift) that takes the drawing's runway onto the study's.
struct Placement {
    Point scale, shift;
    Point operator()(double x, double y) const { return scale * Point(x, y) + shift; }
};

bool MakePlacement(const Config& c, Placement& out) {
    const Point from1(c.drawing[0], c.drawing[1]), from2(c.drawing[2], c.drawing[3]);
    const Point to1(c.study[0], c.study[1]), to2(c.study[2], c.study[3]);
    if (from1 == from2) return false;
    out.scale = (to2 - to1) / (from2 - from1);
    out.shift = to1 - out.scale * from1;
    return true;
}

// A placed coordinate the .cad can hold: finite, and within a 32-bit float.
bool Holdable(double value) {
    return std::isfinite(value) && std::fabs(value) <= std::numeric_limits<float>::max();
}

class Drawing {
public:
    enum Added { kAdded, kTooManyLayers, kNotFinite };

    explicit Drawing(const Placement& placement) : m_place(placement) {}

    Added Add(const std::string& layerName, const OGRGeometry* geometry) {
        if (geometry == nullptr) return kAdded;
        switch (wkbFlatten(geometry->getGeometryType())) {
            case wkbLineString:
                return AddLine(layerName, *geometry->toLineString());
            case wkbPolygon:
                for (const OGRLinearRing* ring : *geometry->toPolygon())
                    if (const Added added = AddLine(layerName, *ring); added != kAdded)
                        return added;
                return kAdded;
            case wkbMultiLineString:
            case wkbMultiPolygon:
            case wkbGeometryCollection:
                for (const OGRGeometry* part : *geometry->toGeometryCollection())
                    if (const Added added = Add(layerName, part); added != kAdded) return added;
                return kAdded;
            default:
                return kAdded;  // points and texts have no polyline
        }
    }
    const std::vector<apx::cad::CadDrawingLayer>& Layers() const { return m_layers; }

private:
    Added AddLine(const std::string& layerName, const OGRSimpleCurve& line) {
        if (line.getNumPoints() < 2) return kAdded;
        std::vector<apx::cad::CadVertex> polyline;
        for (int i = 0; i < line.getNumPoints(); ++i) {
            const Point p = m_place(line.getX(i), line.getY(i));
            if (!Holdable(p.real()) || !Holdable(p.imag())) return kNotFinite;
            polyline.push_back({static_cast<float>(p.real()), static_cast<float>(p.imag())});
        }
        apx::cad::CadDrawingLayer* layer = Layer(layerName);
        if (layer == nullptr) return kTooManyLayers;
        layer->polylines.push_back(std::move(polyline));
        return kAdded;
    }
    apx::cad::CadDrawingLayer* Layer(const std::string& name) {
        const auto found = m_numbers.find(name);
        if (found != m_numbers.end()) return &m_layers[found->second];
        if (m_layers.size() >= static_cast<size_t>(apx::cad::kMaxCadLayers)) return nullptr;
        m_numbers[name] = m_layers.size();
        auto& layer = m_layers.emplace_back();
        layer.name = name.substr(0, apx::cad::kMaxLayerName);
        layer.number = static_cast<std::uint8_t>(m_layers.size() - 1);
        return &layer;
    }

    Placement m_place;
    std::vector<apx::cad::CadDrawingLayer> m_layers;
    std::map<std::string, size_t> m_numbers;
};

// A drawing no larger than this is read whole for its check.
constexpr std::uint64_t kMaxDxfBytes = std::uint64_t{1} << 30;

// 0 when the drawing's text may go to OGR; else the exit code, the failure told.
int CheckText(const std::string& dxf) {
    const apx::platform::InputBytes input = apx::platform::readInputFile(dxf, kMaxDxfBytes);
    if (!input.ok()) {
        std::fprintf(stderr, "drawport: cannot read %s: it %s\n", dxf.c_str(),
                     apx::platform::inputStatusText(input.status, kMaxDxfBytes).c_str());
        return 2;
    }
    if (drawport::IsBinaryDxf(input.bytes)) {
        std::fprintf(stderr,
                     "drawport: cannot read %s: it is a binary DXF drawing; binary drawings are "
                     "not read, only drawings saved as text (ASCII) DXF\n",
                     dxf.c_str());
        return 2;
    }
    const drawport::DxfTextDamage damage = drawport::FindDxfTextDamage(input.bytes);
    if (!damage) return 0;
    std::fprintf(stderr, "drawport: %s is %s: %s\n", dxf.c_str(),
                 damage.TooLarge() ? "too large" : "damaged", damage.Why().c_str());
    const bool noNumber = damage.kind == drawport::DxfTextDamage::kNoNumber ||
                          damage.kind == drawport::DxfTextDamage::kNoArc ||
                          damage.kind == drawport::DxfTextDamage::kBulge;
    return noNumber ? 6 : 2;
}

// By default OGR reads no more than 10,000 entities of a block, only warning when it leaves
// the rest out, and merges a block's entities into one feature on the layer of the INSERT,
// losing their own layers. drawport lifts the limit (the text check bounds what block copies
// draw) and keeps each entity on its layer, unless the environment sets these options.
constexpr const char* kBlockLimitOption = "DXF_FEATURE_LIMIT_PER_BLOCK";
constexpr const char* kMergeBlocksOption = "DXF_MERGE_BLOCK_GEOMETRIES";

void SetUnlessSet(const char* option, const char* value) {
    if (CPLGetConfigOption(option, nullptr) == nullptr) CPLSetConfigOption(option, value);
}

// What OGR said it could not do while reading: the first block it read only in part, and
// its first failure (or its warning that it left out blocks nested too deep); empty while
// none. Each ends the run, whatever OGR says after it.
std::string g_blockReadInPart;
std::string g_failure;

void WatchLibrary(CPLErr type, CPLErrorNum number, const char* message) {
    const std::string_view text(message);
    constexpr std::string_view kLimit = "Limit of ", kBlock = " features for block ",
                               kReached = " reached.", kRecursion = "Dangerous block recursion";
    const std::size_t block = text.find(kBlock), reached = text.rfind(kReached);
    if (type == CE_Warning && text.starts_with(kLimit) && block != std::string_view::npos &&
        reached != std::string_view::npos && reached > block) {
        if (g_blockReadInPart.empty())
            g_blockReadInPart = text.substr(block + kBlock.size(), reached - block - kBlock.size());
        return;  // told as the failure it is
    }
    if (type >= CE_Failure || text.starts_with(kRecursion)) {
        if (g_failure.empty()) g_failure = text;
        return;  // told by the drawing's entity, not OGR's source line
    }
    CPLDefaultErrorHandler(type, number, message);
}

// The line of the drawing an OGR message names ("..., 2151: error at line 86 of f.dxf",
// "Line 86 is too long"); 0 for none.
int LibraryLine(std::string_view message) {
    for (const std::string_view before :
         {std::string_view("error at line "), std::string_view("Line ")}) {
        const std::size_t at = message.find(before);
        if (at == std::string_view::npos) continue;
        const std::string number(message.substr(at + before.size(), 10));
        const long line = std::strtol(number.c_str(), nullptr, 10);
        if (line > 0 && line <= std::numeric_limits<int>::max()) return static_cast<int>(line);
    }
    return 0;
}

// 0 while OGR has read the drawing without a failure; else the exit code, the failure told
// naming the entity it could not read.
int LibraryFailed(const std::string& dxf) {
    if (!g_blockReadInPart.empty()) {
        std::fprintf(stderr,
                     "drawport: cannot read %s: block '%s' holds more entities than the drawing "
                     "library reads of a block (%s %s)\n",
                     dxf.c_str(), g_blockReadInPart.c_str(), kBlockLimitOption,
                     CPLGetConfigOption(kBlockLimitOption, ""));
        return 2;
    }
    if (g_failure.empty()) return 0;
    const int line = LibraryLine(g_failure);
    const apx::platform::InputBytes input =
        line > 0 ? apx::platform::readInputFile(dxf, kMaxDxfBytes) : apx::platform::InputBytes{};
    if (line > 0 && input.ok()) {
        std::fprintf(stderr, "drawport: cannot read %s: the drawing library cannot read %s\n",
                     dxf.c_str(), drawport::EntityAt(input.bytes, line).c_str());
    } else {
        std::fprintf(stderr, "drawport: cannot read %s: the drawing library failed: %s\n",
                     dxf.c_str(), g_failure.c_str());
    }
    return 2;
}

int ReadDrawing(const std::string& dxf, Drawing& drawing) {
    if (const int failed = CheckText(dxf)) return failed;
    GDALAllRegister();
    SetUnlessSet(kBlockLimitOption, "-1");
    SetUnlessSet(kMergeBlocksOption, "FALSE");
    CPLPushErrorHandler(WatchLibrary);
    CPLErrorReset();
    const char* const drivers[] = {"DXF", nullptr};
    std::unique_ptr<GDALDataset> data(GDALDataset::Open(
        dxf.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, drivers, nullptr, nullptr));
    if (const int failed = LibraryFailed(dxf)) return failed;
    if (!data) {
        std::fprintf(stderr, "drawport: cannot read %s\n", dxf.c_str());
        return 2;
    }
    for (OGRLayer* layer : data->GetLayers()) {
        const int layerField = layer->GetLayerDefn()->GetFieldIndex("Layer");
        for (const auto& feature : *layer) {
            const std::string name = layerField >= 0 ? feature->GetFieldAsString(layerField) : "0";
            switch (drawing.Add(name, feature->GetGeometryRef())) {
                case Drawing::kAdded:
                    break;
                case Drawing::kTooManyLayers:
                    std::fprintf(stderr, "drawport: %s has more than %d layers\n", dxf.c_str(),
                                 apx::cad::kMaxCadLayers);
                    return 4;
                case Drawing::kNotFinite:
                    std::fprintf(
                        stderr,
                        "drawport: %s is damaged: a line of layer %s has a coordinate that "
                        "is not a finite number\n",
                        dxf.c_str(), name.c_str());
                    return 6;
            }
        }
    }
    // A read that failed part way ends the features early: a part of a drawing is no drawing.
    return LibraryFailed(dxf);
}

int Convert(const Config& config, const Placement& placement) {
    Drawing drawing(placement);
    if (const int failed = ReadDrawing(config.dxf, drawing)) return failed;
    std::filesystem::path cad(config.dxf);
    cad.replace_extension(".cad");
    apx::core::SafeFileWriter out(cad);
    if (!out.Open() || !apx::cad::WriteCadDrawing(out.File(), drawing.Layers()) || !out.Commit()) {
        std::fprintf(stderr, "drawport: cannot write %s\n", cad.c_str());
        return 5;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Config config;
    if (argc != 2 || !ReadConfig(argv[1], config)) {
        std::fprintf(stderr, "usage: drawport CONFIG (a readable configuration)\n");
        return 1;
    }
    Placement placement;
    if (!MakePlacement(config, placement)) {
        std::fprintf(stderr, "drawport: the runway's ends coincide in the drawing\n");
        return 3;
    }
    // The drawing library throws when memory runs out; no run ends without saying why, and the
    // older drawing stays as it was.
    try {
        return Convert(config, placement);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "drawport: cannot convert %s: not enough memory\n",
                     config.dxf.c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "drawport: cannot convert %s: %s\n", config.dxf.c_str(), e.what());
    }
    return 2;
}
