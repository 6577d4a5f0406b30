/*
 * Builds the contour layer file and the contour tables from a ContourLayer and, when asked, the
 * share of a study boundary that each level covers. ContourResultFiles is used in order. Open
 * creates the layer writer and the point and area tables, and ReadBoundary loads the boundary as
 * plane points. Finish completes areas and extents, computes coverage by horizontal scan lines,
 * writes the layer and rows, closes the tables and commits the layer last. Areas come from the
 * shoelace formula in square nautical miles, converted per table field.
 */
#include "apx/output/contour_layer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string_view>

#include "apx/app/study/study_header.h"
#include "apx/core/tables/contour_layer_file.h"
#include "apx/core/values/number_text.h"
#include "apx/res/ids.h"
#include "platform/base/cstring.h"

namespace apx::output {

namespace {

constexpr int kHeaderSize = 185;
constexpr int kLevelRecordSize = 10;

// The spacing of the coverage scan lines; kScanStepMiles is the same step in statute miles.
constexpr double kScanStepNmi = 0.0016457883369330453;  // 10 ft
constexpr double kMilesPerNmi = 1.1507794480235425;
constexpr double kScanStepMiles = 0.001893939393939394;  // 10 ft
// kMilesPerNmi squared; the next factors likewise convert square nautical miles to each table's
// unit.
constexpr double kSqMiPerSqNmi = 1.324293337993369;
constexpr double kSqKmPerSqNmi = 3.429904;
constexpr double kMSqFtPerSqNmi = 36.91917939391434;
constexpr double kAcresPerSqNmi = 847.5477363157562;

// Fields of the contour tables, by ordinal.
enum PointField {
    kPointLevel = 1,
    kPointPiece,
    kPointRing,
    kPointX,
    kPointY,
    kPointOk,
    kPointLat,
    kPointLon
};
enum AreaField {
    kAreaLevel = 1,
    kAreaOk,
    kAreaPopulation,
    kAreaSqKm,
    kAreaSqMi,
    kAreaMSqFt,
    kAreaAcres
};
enum CoverageField { kCoverLevel = 1, kCoverContourOk, kCoverBoundaryOk, kCoverPercent };

constexpr std::size_t kBoundaryLineChars = 126;
// The third coordinate pair the map cannot place ends the read with an error; earlier ones are
// skipped.
constexpr int kBoundaryRefusals = 3;

// A boundary line's values, separated by blanks, commas or tabs.
std::vector<std::string_view> BoundaryValues(std::string_view line) {
    constexpr std::string_view kSeparators = " ,\t\r";
    std::vector<std::string_view> values;
    for (std::size_t at = 0; (at = line.find_first_not_of(kSeparators, at)) != line.npos;) {
        const std::size_t end = std::min(line.find_first_of(kSeparators, at), line.size());
        values.push_back(line.substr(at, end - at));
        at = end;
    }
    return values;
}

template <class T>
void PutLayerValue(std::vector<unsigned char>& bytes, size_t at, T value) {
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

// Text into a fixed field: at most size - 1 characters, NUL after.
void PutLayerText(std::vector<unsigned char>& bytes, size_t at, size_t size,
                  const std::string& text) {
    // The buffer is zero-filled beforehand, which supplies the NUL; a longer text is cut to size -
    // 1.
    std::memcpy(bytes.data() + at, text.data(), std::min(text.size(), size - 1));
}

char YesNoCode(bool yes) { return yes ? 'Y' : 'N'; }

template <class Point>
double ShoelaceArea(const std::vector<Point>& points) {
    if (points.size() < 3) return 0.0;
    double sum = 0.0;
    for (size_t i = 0; i < points.size(); ++i) {
        const Point& a = points[i];
        const Point& b = points[(i + 1) % points.size()];
        sum += (static_cast<double>(b.y) - a.y) * (static_cast<double>(a.x) + b.x);
    }
    return std::fabs(sum / 2.0);
}

// Where the segments between consecutive points cross the line at y, sorted; false when a
// crossing is not a number.
template <class Point>
bool LineCrossings(const std::vector<Point>& points, double y, std::vector<double>& out) {
    out.clear();
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const double x1 = points[i].x, y1 = points[i].y, x2 = points[i + 1].x, y2 = points[i + 1].y;
        if ((y1 <= y && y < y2) || (y2 < y && y <= y1))
            out.push_back(x1 + (x2 - x1) * (y - y1) / (y2 - y1));
    }
    if (std::any_of(out.begin(), out.end(), [](double x) { return std::isnan(x); })) return false;
    std::sort(out.begin(), out.end());
    return true;
}

// The length of the line inside both interval lists (pairs of crossings).
double Overlap(const std::vector<double>& a, const std::vector<double>& b) {
    // Example: a = {0, 4}, b = {1, 2, 3, 6} overlaps by 1 and 1, total 2; an odd last crossing is
    // ignored.
    double sum = 0.0;
    for (size_t i = 0; i + 1 < a.size(); i += 2)
        for (size_t j = 0; j + 1 < b.size(); j += 2) {
            const double from = std::max(a[i], b[j]), to = std::min(a[i + 1], b[j + 1]);
            if (to > from) sum += to - from;
        }
    return sum;
}

// 0 only when the crossings form whole intervals; an empty list also fails.
int CheckedCrossings(bool numbers, const std::vector<double>& crossings) {
    if (!numbers) return IDS_COVERAGE_ERROR;
    if (crossings.size() < 2 || crossings.size() % 2 != 0) return IDS_ODD_CROSSINGS_ERROR;
    return 0;
}

std::string TrimmedGridId(const CString& text) {
    std::string s = text.str();
    const size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

}  // namespace

double RingArea(const std::vector<ContourPoint>& points) { return ShoelaceArea(points); }

double BoundaryAreaSqMi(const std::vector<run::PlanePoint>& boundary) {
    return ShoelaceArea(boundary) * kSqMiPerSqNmi;
}

// A level's area is its outer pieces minus its inner ones, and ok turns false on any point whose
// code was 0. minY and maxY let ComputeCoverage skip pieces a scan line cannot cross; an empty
// piece gets 0 for both.
void ContourLayer::Complete() {
    for (ContourLevel& level : levels) {
        level.area = 0.0;
        level.ok = true;
        for (ContourPiece& piece : level.pieces) {
            const double area = RingArea(piece.points);
            level.area += piece.inner ? -area : area;
            piece.minY = piece.points.empty() ? 0.0f : piece.points.front().y;
            piece.maxY = piece.minY;
            for (const ContourPoint& p : piece.points) {
                level.ok = level.ok && p.ok;
                piece.minY = std::min(piece.minY, p.y);
                piece.maxY = std::max(piece.maxY, p.y);
            }
        }
    }
}

ContourStudy ContourStudyOf(const StudyHeader& header, const std::filesystem::path& studyFolder,
                            const std::filesystem::path& programFolder) {
    ContourStudy study;
    study.studyFolder = studyFolder;
    study.programFolder = programFolder;
    study.boundaryFile = header.boundaryFile.str();
    study.map.SetOrigin(header.origin.lat, header.origin.lon, true);  // the header keeps radians
    study.airportName = header.airport.str();
    study.tension = header.contourTension;
    study.maxAngle = header.contourDegrees;
    study.minLength = header.contourMeters;
    return study;
}

std::filesystem::path OutputFolderOf(const ContourStudy& study,
                                     const std::string& contourAreasPath) {
    // Example: a path ending in run1/areas.dbf gives studyFolder/run1, whatever folders come
    // before run1.
    return study.studyFolder / std::filesystem::path(contourAreasPath).parent_path().filename();
}

std::optional<std::array<run::PlanePoint, 5>> ReadContourGridRectangle(
    const std::filesystem::path& folder) {
    core::DbfFile grid;
    if (!grid.Open(core::DbfFile::kRead, (folder / "grid.dbf").c_str())) return std::nullopt;
    std::array<run::PlanePoint, 5> ring{};
    // Uses the first live record whose trimmed id is CONTOUR: origin in fields 3 and 4, angle in
    // degrees in 5, lengths in 6 and 7. The corners run origin, along x, far corner, along y and
    // back to origin. When no record matches, the ring returned is five zero points; nothing is
    // returned only for a table that cannot be opened.
    while (grid.ReadNextLive()) {
        CString id;
        grid.GetField(1, id);
        if (TrimmedGridId(id) != "CONTOUR") continue;
        double x = 0, y = 0, angle = 0, lengthX = 0, lengthY = 0;
        grid.GetFieldDouble(3, &x);
        grid.GetFieldDouble(4, &y);
        grid.GetFieldDouble(5, &angle);
        grid.GetFieldDouble(6, &lengthX);
        grid.GetFieldDouble(7, &lengthY);
        const double a = angle * std::acos(-1.0) / 180.0, c = std::cos(a), s = std::sin(a);
        const auto at = [&](double along, double across) {
            return run::PlanePoint{static_cast<float>(x + along * c - across * s),
                                   static_cast<float>(y + along * s + across * c)};
        };
        ring = {at(0, 0), at(lengthX, 0), at(lengthX, lengthY), at(0, lengthY), at(0, 0)};
        break;
    }
    return ring;
}

bool InsideRectangle(const std::array<run::PlanePoint, 5>& rectangle, float x, float y) {
    return run::IsInsideCrossing(
        5, [&](int i) -> const run::PlanePoint& { return rectangle[static_cast<size_t>(i)]; }, x,
        y);
}

// Each line gives latitude then longitude, and a missing longitude reads as 0. A line starting
// with L opens the polygon and a second L ends the read, so only the first polygon counts, though
// lines before the first L are still points. The ring is closed unless its last point already
// equals its first.
int ReadCoverageBoundary(std::istream& in, const core::ApxMap& map,
                         std::vector<run::PlanePoint>& boundary) {
    boundary.clear();
    int refused = 0;
    bool opened = false;
    for (std::string line; std::getline(in, line);) {
        line.resize(std::min(line.size(), kBoundaryLineChars));
        if (line.empty() || line[0] == '#' || line[0] == '\r') continue;
        if (line[0] == 'L') {
            if (opened) break;
            opened = true;
            continue;
        }
        const std::vector<std::string_view> values = BoundaryValues(line);
        if (values.empty()) continue;
        const double lat = core::LeadingDouble(values[0]);
        const double lon = values.size() > 1 ? core::LeadingDouble(values[1]) : 0.0;
        double x = 0.0, y = 0.0;
        if (!map.LatLongToXY(lat, lon, &x, &y, false)) {
            if (++refused == kBoundaryRefusals) return IDS_BOUNDARY_PLACE_ERROR;
            continue;
        }
        boundary.push_back({static_cast<float>(x), static_cast<float>(y)});
    }
    if (boundary.empty()) return IDS_BOUNDARY_READ_ERROR;
    if (boundary.back().x != boundary.front().x || boundary.back().y != boundary.front().y)
        boundary.push_back(boundary.front());
    return 0;
}

int ComputeCoverage(ContourLayer& layer, const std::vector<run::PlanePoint>& boundary) {
    for (ContourLevel& level : layer.levels) level.coveredSqMi = 0.0;
    if (boundary.empty()) return 0;
    float minY = boundary.front().y, maxY = minY;
    for (const run::PlanePoint& p : boundary)
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    std::vector<double> across, pieceAcross;
    for (long line = 0;; ++line) {
        const double y = minY + (static_cast<double>(line) + 0.5) * kScanStepNmi;
        if (!(y < maxY)) break;
        if (const int error = CheckedCrossings(LineCrossings(boundary, y, across), across))
            return error;
        for (ContourLevel& level : layer.levels)
            for (const ContourPiece& piece : level.pieces) {
                if (!(piece.minY < y && y < piece.maxY)) continue;
                if (const int error =
                        CheckedCrossings(LineCrossings(piece.points, y, pieceAcross), pieceAcross))
                    return error;
                const double covered = Overlap(across, pieceAcross) * kMilesPerNmi * kScanStepMiles;
                level.coveredSqMi += piece.inner ? -covered : covered;
            }
    }
    return 0;
}

ContourResultFiles::ContourResultFiles(const ContourStudy& study, std::string layerPath,
                                       LayerHeader header, ContourTablePaths tables, bool coverage)
    : study_(study),
      layerPath_(std::move(layerPath)),
      header_(std::move(header)),
      tables_(std::move(tables)),
      coverage_(coverage) {}

ContourResultFiles::~ContourResultFiles() {
    // Tables not put in place by Finish are dropped; the layer's writer drops its copy itself.
    points_.Discard();
    areas_.Discard();
    coverageTable_.Discard();
}

std::filesystem::path ContourResultFiles::OutputFolder() const {
    return tables_.contourAreas.empty() ? study_.studyFolder
                                        : OutputFolderOf(study_, tables_.contourAreas);
}

// With coverage, the boundary file must open before anything is created.
int ContourResultFiles::Open() {
    if (coverage_) {
        std::ifstream boundary(study_.boundaryFile);
        if (study_.boundaryFile.empty() || !boundary) return IDS_BOUNDARY_OPEN_ERROR;
    }
    layer_ = std::make_unique<core::SafeFileWriter>(layerPath_);
    if (!layer_->Open()) return IDS_LAYER_OPEN_ERROR;
    // The point and area tables are created from their templates only when tables_.write.
    if (tables_.write) {
        if (!points_.Open(core::DbfFile::kCreate, tables_.contourPointsTemplate.c_str(),
                          tables_.contourPoints.c_str()))
            return IDS_CONTOUR_POINTS_OPEN_ERROR;
        if (!areas_.Open(core::DbfFile::kCreate, tables_.contourAreasTemplate.c_str(),
                         tables_.contourAreas.c_str()))
            return IDS_CONTOUR_AREAS_OPEN_ERROR;
    }
    return 0;
}

int ContourResultFiles::ReadBoundary() {
    if (!coverage_) return 0;
    std::ifstream in(study_.boundaryFile);
    if (!in) return IDS_BOUNDARY_OPEN_ERROR;
    return ReadCoverageBoundary(in, study_.map, boundary_);
}

// With coverage and no rectangle given, the rectangle comes from grid.dbf in the output folder;
// boundaryOk means every boundary point lies inside it. The layer's Commit is the last step, after
// every table has closed, so each earlier error returns before it.
int ContourResultFiles::Finish(ContourLayer& layer,
                               std::optional<std::array<run::PlanePoint, 5>> rectangle) {
    layer.Complete();
    bool boundaryOk = false;
    double boundarySqMi = 0.0;
    if (coverage_) {
        if (!rectangle) rectangle = ReadContourGridRectangle(OutputFolder());
        if (!rectangle) return IDS_GRID_OPEN_ERROR;
        boundaryOk = std::all_of(boundary_.begin(), boundary_.end(), [&](const run::PlanePoint& p) {
            return InsideRectangle(*rectangle, p.x, p.y);
        });
        boundarySqMi = BoundaryAreaSqMi(boundary_);
        if (const int error = ComputeCoverage(layer, boundary_)) return error;
        const auto templatePath = study_.programFolder / "sys_dbf" / "pct_area.dbf";
        const auto tablePath = OutputFolder() / "pct_area.dbf";
        if (!coverageTable_.Open(core::DbfFile::kCreate, templatePath.c_str(), tablePath.c_str()))
            return IDS_COVERAGE_TABLE_OPEN_ERROR;
    }
    if (!WriteLayer(layer)) return IDS_LAYER_OPEN_ERROR;
    // A failed append is reported against the point table when tables are written, else against
    // the coverage table, the only table left.
    if (!WriteTableRows(layer, boundaryOk, boundarySqMi))
        return tables_.write ? IDS_CONTOUR_POINTS_OPEN_ERROR : IDS_COVERAGE_TABLE_OPEN_ERROR;
    if (tables_.write && !points_.Close()) return IDS_CONTOUR_POINTS_OPEN_ERROR;
    if (tables_.write && !areas_.Close()) return IDS_CONTOUR_AREAS_OPEN_ERROR;
    if (coverage_ && !coverageTable_.Close()) return IDS_COVERAGE_TABLE_OPEN_ERROR;
    return layer_->Commit() ? 0 : IDS_LAYER_OPEN_ERROR;
}

// The 185-byte zeroed header holds its own size as int32 at offset 1, the texts cut to their
// fields, and the level count as int16 at 177. Each level's 10-byte record (level, area, piece
// count) comes before its pieces. Each piece is a record sized by the layer path, followed by its
// x, y float pairs. Once a write fails, ok stays false and later fwrites are skipped.
bool ContourResultFiles::WriteLayer(const ContourLayer& layer) {
    std::FILE* f = layer_->File();
    std::vector<unsigned char> header(kHeaderSize, 0);
    PutLayerValue<int32_t>(header, 1, kHeaderSize);
    PutLayerText(header, 33, 8, header_.kind);
    PutLayerText(header, 41, 8, header_.quantity);
    PutLayerText(header, 49, 81, layerPath_);
    PutLayerText(header, 130, 40, header_.title);
    PutLayerText(header, 170, 7, header_.metric);
    PutLayerValue<int16_t>(header, 177, static_cast<int16_t>(layer.levels.size()));
    bool ok = std::fwrite(header.data(), 1, header.size(), f) == header.size();
    const std::size_t pieceBytes = core::ContourPieceBytes(layerPath_);
    std::vector<unsigned char> record;
    for (const ContourLevel& level : layer.levels) {
        record.assign(kLevelRecordSize, 0);
        PutLayerValue<float>(record, 0, level.level);
        PutLayerValue<float>(record, 4, static_cast<float>(level.area));
        PutLayerValue<int16_t>(record, 8, static_cast<int16_t>(level.pieces.size()));
        ok = ok && std::fwrite(record.data(), 1, record.size(), f) == record.size();
        for (size_t k = 0; k < level.pieces.size(); ++k) {
            const ContourPiece& piece = level.pieces[k];
            record.assign(pieceBytes, 0);
            // Piece numbers are 1-based and stop at 255, the most a byte holds.
            record[0] = static_cast<unsigned char>(std::min<size_t>(k + 1, UINT8_MAX));
            record[1] = piece.inner ? 1 : 0;
            PutLayerValue<float>(record, 2, level.level);
            PutLayerValue<int32_t>(record, 6, static_cast<int32_t>(piece.points.size()));
            PutLayerValue<float>(record, 22, static_cast<float>(RingArea(piece.points)));
            ok = ok && std::fwrite(record.data(), 1, record.size(), f) == record.size();
            for (const ContourPoint& p : piece.points) {
                const float xy[2] = {p.x, p.y};
                ok = ok && std::fwrite(xy, sizeof xy, 1, f) == 1;
            }
        }
    }
    return ok;
}

bool ContourResultFiles::WriteTableRows(const ContourLayer& layer, bool boundaryOk,
                                        double boundarySqMi) {
    for (const ContourLevel& level : layer.levels) {
        if (!WriteLevelRows(level, boundaryOk, boundarySqMi)) return false;
        if (!tables_.write) continue;
        for (size_t k = 0; k < level.pieces.size(); ++k)
            for (const ContourPoint& p : level.pieces[k].points)
                if (!WritePointRow(level, k, p)) return false;
    }
    return true;
}

bool ContourResultFiles::WriteLevelRows(const ContourLevel& level, bool boundaryOk,
                                        double boundarySqMi) {
    if (tables_.write) {
        areas_.BlankRecord();
        areas_.SetFieldDouble(kAreaLevel, level.level);
        areas_.SetFieldChar(kAreaOk, YesNoCode(level.ok));
        areas_.SetFieldInt(kAreaPopulation, 0);
        areas_.SetFieldDouble(kAreaSqKm, level.area * kSqKmPerSqNmi);
        areas_.SetFieldDouble(kAreaSqMi, level.area * kSqMiPerSqNmi);
        areas_.SetFieldDouble(kAreaMSqFt, level.area * kMSqFtPerSqNmi);
        areas_.SetFieldDouble(kAreaAcres, level.area * kAcresPerSqNmi);
        if (!areas_.AppendRecord()) return false;
    }
    if (coverage_) {
        // Example: 0.3 sq mi covered of a 1.2 sq mi boundary gives 25; the value is capped at 100
        // and is 0 for a boundary without area.
        const double percent =
            boundarySqMi > 0.0 ? std::min(level.coveredSqMi / boundarySqMi * 100.0, 100.0) : 0.0;
        coverageTable_.BlankRecord();
        coverageTable_.SetFieldDouble(kCoverLevel, level.level);
        coverageTable_.SetFieldChar(kCoverContourOk, YesNoCode(level.ok));
        coverageTable_.SetFieldChar(kCoverBoundaryOk, YesNoCode(boundaryOk));
        coverageTable_.SetFieldDouble(kCoverPercent, percent);
        if (!coverageTable_.AppendRecord()) return false;
    }
    return true;
}

bool ContourResultFiles::WritePointRow(const ContourLevel& level, size_t piece,
                                       const ContourPoint& point) {
    // A piece number beyond what the field holds is written as the field's largest.
    const int width = std::max(1, points_.GetFieldLength(kPointPiece));
    // Example: a field 3 wide gives 999, so a piece index of 1500 writes 999; widths over 9 count
    // as 9, so the value fits an int.
    const int largest = static_cast<int>(std::pow(10, std::min(width, 9))) - 1;
    points_.BlankRecord();
    points_.SetFieldDouble(kPointLevel, level.level);
    points_.SetFieldInt(
        kPointPiece, static_cast<int>(std::min<size_t>(piece + 1, static_cast<size_t>(largest))));
    points_.SetFieldChar(kPointRing, level.pieces[piece].inner ? 'N' : 'P');
    points_.SetFieldDouble(kPointX, point.x);
    points_.SetFieldDouble(kPointY, point.y);
    points_.SetFieldChar(kPointOk, YesNoCode(point.ok));
    double lat = 0.0, lon = 0.0;
    // Points go back to latitude and longitude through the study map that placed the boundary.
    study_.map.XYToLatLong(point.x, point.y, &lat, &lon, false);
    char text[32];
    core::FormatLatLongValue(0, lat, text, sizeof text);
    points_.SetField(kPointLat, text);
    core::FormatLatLongValue(1, lon, text, sizeof text);
    points_.SetField(kPointLon, text);
    return points_.AppendRecord();
}

}  // namespace apx::output
