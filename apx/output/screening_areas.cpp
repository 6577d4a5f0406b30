// The screening areas of an ambient screening output: the scenario's boundary and a 0.5 nmi
// square around each positive screening point, squares along a row merged into rectangles,
// written as a polyline text and converted into screening.bin.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "apx/cases/case_fields.h"
#include "apx/core/tables/dbf_file.h"
#include "apx/core/text/error_report.h"
#include "apx/core/text/safe_file.h"
#include "apx/core/values/apx_map.h"
#include "apx/import/cad/polyline_text.h"
#include "apx/output/contour_output.h"
#include "apx/output/convertor.h"
#include "apx/res/ids.h"
#include "platform/base/file_lookup.h"
#include "platform/base/message_sink.h"
#include "platform/base/safe_path.h"
#include "platform/base/string_source.h"

namespace apx::output {

namespace {

namespace fs = std::filesystem;

constexpr double kHalfSquare = 0.25;  // nautical miles
constexpr double kSquareSide = 0.5;
constexpr double kSameEdge = 0.001;
constexpr const char* kScreeningText = "screening.txt";

void ShowScreeningError(const std::string& text) {
    platform::showMessage(text, "ERROR", MB_ICONEXCLAMATION);
}

std::string FieldText(const core::DbfFile& table, int n) {
    CString text;
    table.GetField(n, text);
    text.TrimLeft();
    text.TrimRight();
    return text.str();
}

// Corners: lower left, lower right, upper right, upper left, lower left again.
struct Box {
    std::array<run::PlanePoint, 5> c{};
    bool merged = false;

    float Left() const { return c[0].x; }
    float Right() const { return c[1].x; }
    float Bottom() const { return c[0].y; }
    float Top() const { return c[3].y; }
    // Whether `other` lies on this box's row and touches its left or right side.
    bool Touches(const Box& other) const {
        return std::fabs(Bottom() - other.c[0].y) < kSameEdge &&
               (std::fabs(Left() - other.c[1].x) < kSameEdge ||
                std::fabs(Right() - other.c[0].x) < kSameEdge);
    }
    void Widen(const Box& other) {
        c[0].x = std::min(c[0].x, other.c[0].x);
        c[0].y = std::min(c[0].y, other.c[0].y);
        c[1].y = std::min(c[1].y, other.c[1].y);
        c[3].x = std::min(c[3].x, other.c[3].x);
        c[1].x = std::max(c[1].x, other.c[1].x);
        c[2].x = std::max(c[2].x, other.c[2].x);
        c[2].y = std::max(c[2].y, other.c[2].y);
        c[3].y = std::max(c[3].y, other.c[3].y);
    }
    Box Closed() const {
        Box box = *this;
        box.c[4] = box.c[0];
        return box;
    }
};

Box SquareAround(run::PlanePoint p) {
    const auto x = static_cast<double>(p.x), y = static_cast<double>(p.y);
    const auto at = [](double px, double py) {
        return run::PlanePoint{static_cast<float>(px), static_cast<float>(py)};
    };
    return {{at(x - kHalfSquare, y - kHalfSquare), at(x + kHalfSquare, y - kHalfSquare),
             at(x + kHalfSquare, y + kHalfSquare), at(x - kHalfSquare, y + kHalfSquare),
             at(x - kHalfSquare, y - kHalfSquare)}};
}

// A single square next to a rectangle's row, up to a quarter mile above or below it, widens
// the rectangle by up to half a mile: whether `rectangle` took `single`.
bool TakeSingle(Box& rectangle, const Box& single) {
    const float right = single.Right(), left = single.Left();
    const auto widenRight = [&] {
        rectangle.c[1].x = std::max(rectangle.c[1].x + static_cast<float>(kSquareSide), right);
        rectangle.c[2].x = std::max(rectangle.c[2].x + static_cast<float>(kSquareSide), right);
        return true;
    };
    const auto widenLeft = [&] {
        for (int k : {0, 3, 4})
            rectangle.c[k].x = std::min(rectangle.c[k].x - static_cast<float>(kSquareSide), left);
        return true;
    };
    // Tops within the row tolerance are level: projected points carry rounding noise.
    const float above = rectangle.Top() - single.Top();
    if (above >= kSameEdge && above <= kHalfSquare) {
        if (right > rectangle.c[1].x && right - rectangle.c[1].x < kSquareSide) return widenRight();
        if (right < rectangle.c[1].x && std::fabs(right - rectangle.c[0].x) <= kSquareSide)
            return widenLeft();
        return false;
    }
    const float below = single.Top() - rectangle.Top();
    if (below >= kSameEdge && below <= kHalfSquare) {
        if (left > rectangle.c[0].x && std::fabs(left - rectangle.c[1].x) <= kSquareSide)
            return widenRight();
        if (left < rectangle.c[0].x && rectangle.c[0].x - left < kSquareSide) return widenLeft();
    }
    return false;
}

// The polyline text, gathered whole before it is written.
class PolylineText {
public:
    void Layer(const char* name) { text_ += std::string("LAYER ") + name + "\n"; }
    void Point(run::PlanePoint p) {
        char line[64];
        std::snprintf(line, sizeof line, "%11.6f  %11.6f\n", static_cast<double>(p.y),
                      static_cast<double>(p.x));
        text_ += line;
    }
    void Polyline(const char* name, const Box& box) {
        Layer(name);
        for (const run::PlanePoint& p : box.c) Point(p);
    }
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

// Squares of a row merged in identifier order; what merged with nothing stays single.
void MergeRows(std::vector<Box>& squares, std::vector<Box>& rectangles, std::vector<Box>& singles) {
    for (Box& s : squares) {
        if (s.merged) continue;
        Box box = s;
        bool merged = false;
        for (Box& t : squares) {
            if (t.merged || !box.Touches(t)) continue;
            box.Widen(t);
            s.merged = t.merged = true;
            merged = true;
        }
        if (merged)
            rectangles.push_back(box.Closed());
        else
            singles.push_back(s);
    }
}

// The squares of the positive screening points of the scenario's first case, in identifier
// order: false when a table cannot be opened.
bool PositiveSquares(const Convertor& converter, const fs::path& scenarioFolder,
                     std::vector<Box>& squares) {
    // Locations by identifier; equal identifiers keep their reading order.
    std::multimap<std::string, run::PlanePoint> locations;
    const fs::path pointsPath = cases::StudyFolder() / platform::loadString(IDS_SCR_PTS_DBF);
    core::DbfFile points;
    if (!points.Open(core::DbfFile::kRead, pointsPath.c_str())) {
        ShowScreeningError("Could not open " + pointsPath.string() + ".");
        return false;
    }
    const core::ApxMap map = core::StudyMap();
    while (points.ReadNextLive()) {
        double lat = std::atof(FieldText(points, 2).c_str()),
               lon = std::atof(FieldText(points, 3).c_str());
        double x = 0, y = 0;
        map.LatLongToXY(lat, lon, &x, &y, false);
        locations.emplace(FieldText(points, 1),
                          run::PlanePoint{static_cast<float>(x), static_cast<float>(y)});
    }

    const std::vector<CString> cases = converter.CaseKeys();
    std::string firstCase = cases.empty() ? std::string() : cases.front().str();
    firstCase.erase(firstCase.find_last_not_of(' ') + 1);
    core::DbfFile results;
    const fs::path resultsPath =
        scenarioFolder / firstCase / platform::loadString(IDS_SCR_NOIS_DBF);
    if (!results.Open(core::DbfFile::kRead, resultsPath.c_str())) return false;
    std::multiset<std::string> positive;
    while (results.ReadNextLive())
        if (FieldText(results, 2) == "Y") positive.insert(FieldText(results, 1));

    for (const std::string& id : positive) {
        const auto location = locations.find(id);
        if (location == locations.end()) {
            core::WriteErrorLogLine(id.c_str(),
                                    "Positive screening point has no location in scr_pts.dbf ");
            continue;
        }
        squares.push_back(SquareAround(location->second));
    }
    return true;
}

// The scenario's folder in the study; none for a name that is no single folder name.
std::optional<fs::path> ScenarioFolderOf(const CString& scenario) {
    CString name = scenario;
    name.TrimRight();
    return platform::childPath(cases::StudyFolder(), name.str());
}

}  // namespace

BOOL ContourOutputBuilder::WriteScreeningBin() {
    const CString scenario(
        GetOutputScenarioName(*converter_->GetOutputRecord(), converter_->scenarioIndex)
            .value_or("")
            .c_str());
    const BOOL written = WriteScreeningText(scenario);
    int converted = -1;
    const std::optional<fs::path> folder = ScenarioFolderOf(scenario);
    if (!written || !folder) {
        ShowScreeningError("Could not create screening.bin file.");
    } else {
        const core::ApxMap& map = core::StudyMap();
        converted = cad::PolylineTextToCad(
            platform::namedFilePath(*folder, kScreeningText).string(), converter_->OutputFolder(),
            map.OriginLatDegrees() * M_PI / 180.0, map.OriginLonDegrees() * M_PI / 180.0);
    }
    // Also a text written only in part.
    std::error_code ec;
    if (folder) fs::remove(platform::namedFilePath(*folder, kScreeningText), ec);
    return written && converted == 0 ? TRUE : FALSE;
}

BOOL ContourOutputBuilder::WriteScreeningText(const CString& scenario) {
    const std::optional<fs::path> base = ScenarioFolderOf(scenario);
    // A scratch file left in another letter case is the one replaced.
    const fs::path textPath =
        base ? platform::namedFilePath(*base, kScreeningText) : fs::path(kScreeningText);
    const auto cannotCreate = [&textPath] {
        ShowScreeningError("Could not create " + textPath.string() + ".");
        return FALSE;
    };
    if (!base) return cannotCreate();
    const bool read =
        ReadBoundary(CString(platform::namedFilePath(*base, "boundary.txt").string().c_str())) !=
        FALSE;
    const std::vector<run::PlanePoint> boundary = std::move(vertices_);
    vertices_.clear();
    if (!read) return FALSE;
    PolylineText polylines;
    for (const char* layer : {"Boundary", "Boundary_Area", "Positive_Area"}) {
        polylines.Layer(layer);
        for (const run::PlanePoint& v : boundary) polylines.Point(v);
    }

    std::vector<Box> squares;
    if (!PositiveSquares(*converter_, *base, squares)) return FALSE;
    std::vector<Box> rectangles, singles;
    MergeRows(squares, rectangles, singles);
    for (const Box& single : singles) {
        const auto taker = std::find_if(rectangles.begin(), rectangles.end(),
                                        [&single](Box& r) { return TakeSingle(r, single); });
        if (taker == rectangles.end()) polylines.Polyline("Positive_Area", single);
    }
    polylines.Layer("Positive_Area");
    for (const Box& r : rectangles) {
        Box box = r;
        for (const Box& q : rectangles)
            if (box.Touches(q)) box.Widen(q);
        polylines.Polyline("Positive_Area", box.Closed());
    }
    // A scratch file of the study is written as its results are: never through a link.
    return core::WriteFileWhole(textPath, polylines.Text()) ? TRUE : cannotCreate();
}

BOOL ContourOutputBuilder::ReadBoundary(const CString& path) {
    vertices_.clear();
    std::ifstream in(path.str());
    if (!in) {
        ShowScreeningError("Could not open boundary.txt file.");
        return FALSE;
    }
    run::BoundaryVertices read = run::ReadBoundaryVertices(in, core::StudyMap());
    if (!read.near) {
        ShowScreeningError(
            "The boundary is greater than 200 nautical miles from the study center.");
        return FALSE;
    }
    vertices_ = std::move(read.vertices);
    return TRUE;
}

}  // namespace apx::output
