/*
 * Sets up the processor and drives the whole terrain conversion. The constructor turns the
 * rectangle settings into nmi for the inside test and into output units for the grid, and keeps
 * the rotation and outline corners in nmi and degrees. Process3CD and ProcessDemOrGridFloat list
 * the terrain files and run the coverage check, which yields the order of the files to read.
 * SampleAndContour then writes the grid header, samples each file, adds the frame, closes the
 * grid, contours it and converts the contours. The open grid and the elevation range are state
 * shared by these steps, so they must run in that order.
 */
#include "apx/import/terrain/terrain_processor.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>

#include "apx/core/tables/sorted_key_array.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/text/path_name.h"
#include "apx/res/ids.h"
#include "elevscan/coverage_checks.h"
#include "elevscan/library_interface.h"
#include "elevscan/terrain_file_lists.h"
#include "platform/base/file_lookup.h"
#include "platform/base/message_sink.h"
#include "platform/base/string_source.h"

namespace apx::import {

namespace {

// International feet per nautical mile, 1852 / 0.3048, about 6076.1.
constexpr double kFeetPerNmi = 1852.0 / 0.3048;
constexpr double kMetresPerNmi = 1852.0;
constexpr double kNmiPerKm = 1.0 / 1.852;
// Added to size y when the rectangle's corner is exactly minus its size, unrotated.
constexpr double kSizeYNudgeNmi = 0.01;
constexpr const char* kNoCase = "NOCASE";
// Removed from the study folder once the coverage check accepts.
constexpr const char* kRefusalMap = "terrain_import_error.cad";

// Appends '/' unless the folder already ends in either slash; an empty folder stays empty.
std::string WithSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
    return folder;
}

// Lists the readable, writable files matching the pattern, sorted by byte value.
std::vector<std::string> NamesMatching(const std::string& folder, const char* pattern) {
    std::vector<std::string> names;
    core::CPathName(folder.c_str())
        .ListDirectoryNames(names, core::kEntryFile | core::kEntryReadable | core::kEntryWritable,
                            pattern);
    std::sort(names.begin(), names.end());
    return names;
}

// Compares names case-insensitively, byte by byte, using tolower.
bool SameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

// The unit letter is uppercased first so that 'f' also means feet, because every conversion below
// depends on Feet(). For example, in metres a cornerX of -5 km becomes about -2.70 nmi and -5000
// output metres.
TerrainProcessor::TerrainProcessor(const TerrainProcessorSettings& settings,
                                   TerrainSmoothing smoothing, TerrainContourLink* link)
    : settings_(settings),
      smoothing_(smoothing),
      link_(link != nullptr ? link : &LibraryContourLink()),
      files_(settings.terrainDir) {
    settings_.unit = static_cast<char>(std::toupper(static_cast<unsigned char>(settings_.unit)));
    settings_.terrainDir = WithSlash(settings_.terrainDir);
    const double toNmi = Feet() ? 1.0 : kNmiPerKm;
    const double toOutput = Feet() ? kFeetPerNmi : 1000.0;
    cornerXNmi_ = settings_.cornerX * toNmi;
    cornerYNmi_ = settings_.cornerY * toNmi;
    sizeXNmi_ = settings_.sizeX * toNmi;
    sizeYNmi_ = settings_.sizeY * toNmi;
    cornerXOut_ = settings_.cornerX * toOutput;
    cornerYOut_ = settings_.cornerY * toOutput;
    sizeXOut_ = settings_.sizeX * toOutput;
    sizeYOut_ = settings_.sizeY * toOutput;
    // An unrotated rectangle whose far corner is exactly the origin gets its height grown a little
    // in both unit sets. For example, corner (-10,-10) with size (10,10) nmi gives sizeY 10.01
    // nmi.
    if (settings_.cornerX == -settings_.sizeX && settings_.cornerY == -settings_.sizeY &&
        settings_.rotation == 0.0) {
        sizeYNmi_ += kSizeYNudgeNmi;
        sizeYOut_ += kSizeYNudgeNmi * OutputPerNmi();
    }
    // Degrees to radians. Sin and cos are kept for every rotation of rectangle coordinates.
    const double t = settings_.rotation * std::numbers::pi / 180.0;
    sinT_ = std::sin(t);
    cosT_ = std::cos(t);
    // The map origin must be set before the outline corners are converted to latitude and
    // longitude below.
    map_.SetOrigin(settings_.originLat, settings_.originLon, false);
    // The outline runs corner, end of x, far corner, end of y, then back to the corner, so five
    // points close the ring.
    const elevscan::OutlinePoint p0{cornerXNmi_, cornerYNmi_};
    const elevscan::OutlinePoint p1{p0.x + sizeXNmi_ * cosT_, p0.y + sizeXNmi_ * sinT_};
    const elevscan::OutlinePoint p2{p1.x - sizeYNmi_ * sinT_, p1.y + sizeYNmi_ * cosT_};
    const elevscan::OutlinePoint p3{p0.x - sizeYNmi_ * sinT_, p0.y + sizeYNmi_ * cosT_};
    outlineNmi_ = {p0, p1, p2, p3, p0};
    for (std::size_t k = 0; k < outlineNmi_.size(); ++k) {
        double lat = 0.0, lon = 0.0;
        map_.XYToLatLong(outlineNmi_[k].x, outlineNmi_[k].y, &lat, &lon, false);
        outlineDegrees_[k] = {lon, lat};
    }
}

// Destroying the processor abandons any grid still open, so the partial file is deleted.
TerrainProcessor::~TerrainProcessor() { AbandonGrid(); }

double TerrainProcessor::OutputPerNmi() const { return Feet() ? kFeetPerNmi : kMetresPerNmi; }

std::string TerrainProcessor::OutputPath(const char* name) const {
    // An earlier output in another letter case is the one replaced or removed.
    return platform::namedFilePath(settings_.studyDir, name).string();
}

// lowest_ starts at 1e300 and highest_ at -1e300, so lowest_ > highest_ means nothing has been
// noted yet.
void TerrainProcessor::NoteElevation(double z) {
    lowest_ = std::min(lowest_, z);
    highest_ = std::max(highest_, z);
}

int TerrainProcessor::Process3CD() {
    if (!IntervalUsable()) return IDS_TERRAIN_INTERVAL_ZERO;
    // 3TX tiles are converted before the 3CD listing is made.
    if (const int result = ConvertTextTiles()) return result;
    files_.listTerrainFiles(terrain::TerrainFileKind::Tile3cd);
    std::vector<std::size_t> ordered;
    // A refused check gives -1. An accepted check that yields no files gives the cannot-open
    // result.
    if (CheckCoverage("CD", ordered) != 0) return kTerrainRefused;
    if (ordered.empty()) return terrain::kCannotOpenTerrainFile;
    return SampleAndContour(ordered, 0);
}

int TerrainProcessor::ProcessDemOrGridFloat(const std::string& format) {
    if (!IntervalUsable()) return IDS_TERRAIN_INTERVAL_ZERO;
    std::string kind;
    int sourceKind = 0;
    // The format text must match exactly. sourceKind selects the grid's source text and the
    // sampler: 0 samples tiles, any other value samples layers.
    if (format == kDemFormat) {
        files_.listTerrainFiles(terrain::TerrainFileKind::Dem);
        kind = "DM";
        sourceKind = 2;
    } else if (format == kGridFloatFormat) {
        files_.listTerrainFiles(terrain::TerrainFileKind::GridFloat);
        gridFloatPrj_ = NamesMatching(settings_.terrainDir, "*.prj");
        gridFloatHdr_ = NamesMatching(settings_.terrainDir, "*.hdr");
        kind = "GF";
        sourceKind = 1;
    } else {
        return kTerrainRefused;
    }
    std::vector<std::size_t> ordered;
    if (CheckCoverage(kind, ordered) != 0) return kTerrainRefused;
    if (ordered.empty()) return terrain::kCannotOpenTerrainFile;
    return SampleAndContour(ordered, sourceKind);
}

// Stops at the first file that cannot be opened or converted and returns RefusedFile's result.
int TerrainProcessor::ConvertTextTiles() {
    files_.listTerrainFiles(terrain::TerrainFileKind::Text3tx);
    for (std::size_t i = 0; i < files_.names().size(); ++i) {
        if (const int result = files_.openTerrainFile(i)) return RefusedFile(result);
        if (files_.file() == nullptr) continue;  // too short to be a tile
        const int result = files_.convert3TXTo3CD();
        files_.close();
        if (result != 0) return RefusedFile(result);
    }
    return 0;
}

// Other results are shown in a message box with the file's path and become -1.
int TerrainProcessor::RefusedFile(int result) const {
    // Failures to write a tile are the folder's, not the file's; their texts stand alone.
    if (result == terrain::kCannotCreate3cd || result == terrain::kCannotWrite3cd) return result;
    core::ShowMessageBox(CString(platform::loadString(static_cast<unsigned>(result)) +
                                 "\nTerrain file: " + files_.currentPath().string()),
                         nullptr, nullptr, MB_OK | MB_ICONEXCLAMATION);
    return kTerrainRefused;
}

// If the library cannot be loaded, returns 0 with no files. Otherwise the record list must build
// with result 1, and the corner and inner-point checks must both return 0. The library is unloaded
// after the checks whatever their outcome.
int TerrainProcessor::CheckCoverage(const std::string& kind, std::vector<std::size_t>& ordered) {
    ordered.clear();
    int loaded = 0;
    if (elevscan::LoadDLL(&loaded) != 0) return 0;
    const std::vector<std::string>& names = files_.names();
    // GridFloat records are sized by the header files, other kinds by the listed names.
    std::vector<elevscan::TerrainFileRecord> records(kind == "GF" ? gridFloatHdr_.size()
                                                                  : names.size());
    core::SortedKeyArray used(10, true, 'S');
    int built = 0;
    if (kind == "CD")
        built = elevscan::Create3CDList(map_, nullptr, names, 0, records, settings_.terrainDir,
                                        kNoCase);
    else if (kind == "DM")
        built = elevscan::CreateDEMList(map_, nullptr, names, 0, records, settings_.terrainDir,
                                        kNoCase);
    else
        built = elevscan::CreateGFList(map_, nullptr, names, gridFloatPrj_, gridFloatHdr_, 0,
                                       records, settings_.terrainDir, kNoCase);
    std::string first;
    const bool accepted =
        built == 1 &&
        elevscan::CheckGridCorners(0, settings_.studyDir, 0, &first, 0, used, records, kNoCase,
                                   settings_.originLat, settings_.originLon,
                                   elevscan::CornersOf(outlineNmi_), kind,
                                   elevscan::CornersOf(outlineDegrees_)) == 0 &&
        elevscan::CheckInnerGridPts(map_, settings_.studyDir, 0, 0, used, records, kNoCase,
                                    settings_.originLat, settings_.originLon, kind, sizeXNmi_,
                                    sizeYNmi_, settings_.rotation * std::numbers::pi / 180.0,
                                    outlineDegrees_, outlineNmi_) == 0;
    if (accepted) {
        std::error_code error;
        std::filesystem::remove(OutputPath(kRefusalMap), error);
        // The tile under the corner first, then the others as the used list sorts them.
        std::vector<std::string> order{first};
        for (int i = 0; i < used.GetCount(); ++i)
            if (const auto* record = elevscan::TerrainRecordAt(used, i);
                record && record->fileName != first)
                order.push_back(record->fileName);
        // Names are mapped back to listed indices case-insensitively. An empty name, or one not in
        // the list, is skipped.
        for (const std::string& name : order)
            for (std::size_t k = 0; k < names.size(); ++k)
                if (!name.empty() && SameName(names[k], name)) {
                    ordered.push_back(k);
                    break;
                }
    }
    elevscan::UnloadDLL();
    return accepted ? 0 : kTerrainRefused;
}

// If sampling any file fails, or no elevation was sampled, the grid is abandoned and the error is
// returned. A grid that cannot be put in place returns the create-grid id.
int TerrainProcessor::SampleAndContour(const std::vector<std::size_t>& ordered, int sourceKind) {
    if (const int result = WriteTerrainGridHeader(sourceKind)) return result;
    for (const std::size_t index : ordered) {
        int result = files_.openTerrainFile(index);
        if (result != 0)
            result = RefusedFile(result);
        else
            result =
                sourceKind == 0 ? Sample3CDTile() : SampleLayerFile(files_.currentPath().string());
        files_.close();
        if (result != 0) {
            AbandonGrid();
            return result;
        }
    }
    // Levels and the frame are formed from the elevation range, which needs a sample.
    if (lowest_ > highest_) {
        AbandonGrid();
        return IDS_NO_ELEVATIONS_SAMPLED;
    }
    WriteBoundaryFrame();
    if (!CloseGrid()) return IDS_CANNOT_CREATE_GRID;
    if (const int result = ContourTerrainGrid()) return result;
    const int result = ConvertTerrainContours();
    if (result == 0) {
        std::error_code error;
        // contours.dat is removed only after a successful conversion, so it stays when conversion
        // fails.
        std::filesystem::remove(ContoursPath(), error);
    }
    return result;
}

}  // namespace apx::import
