/*
 * Makes a fixed-grid contour layer through the external console program zontra.
 * ConvertContoursViaProgram runs the steps in order: it opens the result files and reads the
 * boundary, then writes the program's settings from the template in the program folder with six
 * values put in. It then runs the program on the output folder's grid, reads back the shapefile of
 * level lines with their dBASE levels, turns the shapes into a ContourLayer and passes it to the
 * result files' Finish. Any failing step ends the chain, and program-side failures return -1.
 */
#include "apx/output/contour_program.h"

#include <stdlib.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "apx/core/tables/dbf_file.h"
#include "apx/core/text/safe_file.h"
#include "apx/output/zrbgf/contour_link.h"
#include "apx/res/ids.h"
#include "platform/base/file_lookup.h"
#include "platform/base/input_file.h"
#include "platform/base/message_sink.h"
#include "platform/base/process.h"
#include "platform/base/string_source.h"

namespace apx::output {

namespace fs = std::filesystem;

namespace {

// The six settings the program is given, in the order their values come.
constexpr const char* kSettingKeys[6] = {
    "ContourLevels_Manual_HighestPrimaryLevel", "ContourLevels_Manual_LowestPrimaryLevel",
    "ContourLevels_Manual_PrimaryLevelSpacing", "ContourSmoothing_MaximumAngle",
    "ContourSmoothing_MinimumSegmentLength",    "ContourSmoothing_Tension"};
constexpr const char* kProgramName = "zontra";
constexpr const char* kSettingsName = "zontra.zst";
// The program's results for the shapefile argument "zontra.shp".
constexpr const char* kShapefileArgument = "zontra.shp";
// ReadContourShapefile adds .shp, .shx and .dbf to this base name in the output folder.
constexpr const char* kResultBaseName = "zontra_ContourLine_Lines";
// The .shp main header is skipped unread, and the records start right after it.
constexpr size_t kShapefileHeaderSize = 100;
// Each record starts with a big-endian record number and a content length counted in 16-bit words.
constexpr size_t kShapeRecordHeaderSize = 8;
constexpr size_t kPolyLineFixedSize = 44;  // type, box, part and point counts
constexpr int32_t kNullShape = 0;
constexpr int32_t kPolyLineShape = 3;
constexpr int32_t kPolygonShape = 5;
// How often RunContourProgram checks whether the program has ended.
constexpr auto kPollInterval = std::chrono::milliseconds(300);

uint32_t BigEndian32(const unsigned char* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

template <class T>
T LittleEndian(const unsigned char* p) {
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

// One shape record's parts, every count checked against the record's length.
bool DecodeShape(const std::vector<unsigned char>& content, ShapeLevel& shape) {
    // A null shape is a valid record with no parts, so its level gets no pieces.
    if (content.size() < 4) return false;
    const int32_t type = LittleEndian<int32_t>(content.data());
    if (type == kNullShape) return true;
    if ((type != kPolyLineShape && type != kPolygonShape) || content.size() < kPolyLineFixedSize)
        return false;
    // Bytes 4 to 35 hold the bounding box and are passed over; the part and point counts sit at 36
    // and 40.
    const int32_t partCount = LittleEndian<int32_t>(content.data() + 36);
    const int32_t pointCount = LittleEndian<int32_t>(content.data() + 40);
    // Sizes are summed in 64 bits so huge counts cannot wrap round and pass the check: 2 parts and
    // 5 points need 44 + 8 + 80 = 132 bytes.
    if (partCount < 0 || pointCount < 0 ||
        kPolyLineFixedSize + 4 * uint64_t(partCount) + 16 * uint64_t(pointCount) > content.size())
        return false;
    const unsigned char* points = content.data() + kPolyLineFixedSize + 4 * size_t(partCount);
    // Part k runs from its start index to the next part's start, and the last part runs to
    // pointCount: starts 0 and 3 with 5 points give parts of 3 and 2 points.
    for (int32_t k = 0; k < partCount; ++k) {
        const int32_t from =
            LittleEndian<int32_t>(content.data() + kPolyLineFixedSize + 4 * size_t(k));
        const int32_t to =
            k + 1 < partCount
                ? LittleEndian<int32_t>(content.data() + kPolyLineFixedSize + 4 * size_t(k + 1))
                : pointCount;
        if (from < 0 || to < from || to > pointCount) return false;
        auto& part = shape.parts.emplace_back();
        for (int32_t i = from; i < to; ++i)
            part.push_back({LittleEndian<double>(points + 16 * size_t(i)),
                            LittleEndian<double>(points + 16 * size_t(i) + 8)});
    }
    return true;
}

bool ReadShapeRecord(std::istream& in, uint64_t& remaining, ShapeLevel& shape) {
    unsigned char head[kShapeRecordHeaderSize];
    // remaining counts the .shp bytes left after the main header, so a corrupt length fails here
    // instead of causing a huge allocation or a read past the file.
    if (remaining < sizeof head || !in.read(reinterpret_cast<char*>(head), sizeof head))
        return false;
    remaining -= sizeof head;
    // The length is given in 16-bit words, so 66 words mean 132 bytes of content.
    const uint64_t length = 2 * uint64_t{BigEndian32(head + 4)};
    if (length > remaining) return false;
    std::vector<unsigned char> content(length);
    if (!in.read(reinterpret_cast<char*>(content.data()), static_cast<std::streamsize>(length)))
        return false;
    remaining -= length;
    return DecodeShape(content, shape);
}

// Reads the current dBASE row's level from its first field with blanks cut; a blank or non-numeric
// field gives no level, and that fails the whole read.
std::optional<double> LevelText(const core::DbfFile& table) {
    CString text;
    table.GetField(1, text);
    std::string s = text.str();
    const size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos) return std::nullopt;
    s = s.substr(first, s.find_last_not_of(' ') - first + 1);
    double value = 0.0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), value);
    if (r.ec != std::errc()) return std::nullopt;
    return value;
}

void ShowProgramMessage(const std::string& text) {
    platform::showMessage(text, platform::loadString(kProgramTitleId), MB_OK | MB_ICONINFORMATION);
}

// A private file for what the program says on its error stream, removed with this object.
class ProgramErrors {
public:
    // mkstemp replaces the X's with a unique name and creates the file, and only the path is kept.
    // When the temp folder or the file cannot be made, the path stays empty and Reason returns
    // nothing.
    ProgramErrors() {
        std::error_code ec;
        std::string pattern = (fs::temp_directory_path(ec) / "zontra-XXXXXX").string();
        const int fd = ec ? -1 : ::mkstemp(pattern.data());
        if (fd < 0) return;
        ::close(fd);
        path_ = pattern;
    }
    ~ProgramErrors() {
        std::error_code ec;
        if (!path_.empty()) fs::remove(path_, ec);
    }
    ProgramErrors(const ProgramErrors&) = delete;
    ProgramErrors& operator=(const ProgramErrors&) = delete;

    const fs::path& Path() const { return path_; }
    // The program's own lines, which name why it failed.
    std::string Reason() const {
        // Reading stops at 64 KiB, and of that only lines starting with "zontra:" are kept.
        constexpr std::uint64_t kMostBytes = 64 * 1024;
        const platform::InputBytes said =
            path_.empty() ? platform::InputBytes{} : platform::readInputFile(path_, kMostBytes);
        std::string reason;
        std::istringstream lines(said.bytes);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind(std::string(kProgramName) + ":", 0) == 0) reason += line + "\n";
        return reason;
    }

private:
    fs::path path_;
};

// Starts the program on the output folder's grid and settings and waits for it, at most the
// study's time limit: true when it ended with 0. A failure shows the program's reason.
bool RunContourProgram(const ContourStudy& study, const fs::path& folder,
                       const fs::path& settings) {
    platform::ChildProcess child;
    platform::ProcessOptions options;
    // The program runs at idle priority and its error stream goes to the private file.
    options.idlePriority = true;
    const ProgramErrors errors;
    options.stderrFile = errors.Path();
    // Argument order: -se, the grid file named by IDS_ZONTRA_GRD in whatever letter case it
    // exists, default, the settings file, and then the shapefile argument in the output folder.
    const std::vector<std::string> args = {
        "-se", platform::namedFilePath(folder, platform::loadString(IDS_ZONTRA_GRD)).string(),
        "default", settings.string(), (folder / kShapefileArgument).string()};
    if (!child.start(study.programFolder / kProgramName, args, options)) {
        ShowProgramMessage(std::string("Cannot run console program ") + kProgramName +
                           "\nIs it in the APX system directory?");
        return false;
    }
    // The limit counts from the start; with 300 ms polling, the program can run up to one interval
    // past it before it is terminated.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(study.programTimeLimitSeconds);
    while (!child.poll()) {
        // A program that hangs must not hold the whole program for ever.
        if (std::chrono::steady_clock::now() >= deadline) {
            child.terminate();
            break;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
    // Polled once more to get a status after the loop; no status or a nonzero exit byte counts as
    // failure and shows the program's own lines.
    const std::optional<int> status = child.poll();
    if (status && platform::ChildProcess::exitByte(*status) == 0) return true;
    ShowProgramMessage("Unable to create shapefiles.\n" + errors.Reason());
    return false;
}

// A part is a hole when its first point lies inside an odd number of the level's other parts.
void MarkInnerRings(ContourLevel& level) {
    // With fewer than two parts there is nothing to nest in, and the inner flags stay as they are.
    if (level.pieces.size() < 2) return;
    for (size_t i = 0; i < level.pieces.size(); ++i) {
        if (level.pieces[i].points.empty()) continue;
        const ContourPoint& first = level.pieces[i].points.front();
        // Even-odd nesting: a part inside one other part is a hole, and a part inside two is an
        // island within that hole. Only the first point is tested, so a part that crosses another
        // is judged by that point alone.
        int around = 0;
        for (size_t j = 0; j < level.pieces.size(); ++j) {
            const auto& other = level.pieces[j].points;
            if (j != i && run::IsInsideCrossing(
                              static_cast<int>(other.size()),
                              [&](int k) {
                                  return run::PlanePoint{other[size_t(k)].x, other[size_t(k)].y};
                              },
                              first.x, first.y))
                ++around;
        }
        level.pieces[i].inner = around % 2 != 0;
    }
}

// A point is OK inside the contour grid and off the lines through its corners.
bool PointOk(const std::array<run::PlanePoint, 5>& grid, float x, float y) {
    // Exact equality with any corner's x or y puts the point on a line through a grid corner, and
    // such a point is not OK even when inside. The corners are the first four entries of grid.
    for (size_t k = 0; k < 4; ++k)
        if (x == grid[k].x || y == grid[k].y) return false;
    return InsideRectangle(grid, x, y);
}

bool MakeLayer(const std::vector<ShapeLevel>& shapes, const std::array<run::PlanePoint, 5>& grid,
               ContourLayer& layer) {
    // More than 32767 levels, or more than 32767 parts in one level, reject the whole layer, and
    // the caller then returns -1.
    constexpr size_t kMostInLayer = INT16_MAX;
    if (shapes.size() > kMostInLayer) return false;
    for (const ShapeLevel& shape : shapes) {
        if (shape.parts.size() > kMostInLayer) return false;
        ContourLevel& level = layer.levels.emplace_back();
        level.level = static_cast<float>(shape.level);
        for (const auto& part : shape.parts) {
            ContourPiece& piece = level.pieces.emplace_back();
            for (const auto& p : part) {
                // Shapefile coordinates are scaled by kNmiPerFoot into floats before the OK test,
                // so the test sees the values that are stored.
                const auto x = static_cast<float>(p[0] * kNmiPerFoot),
                           y = static_cast<float>(p[1] * kNmiPerFoot);
                piece.points.push_back({x, y, PointOk(grid, x, y)});
            }
        }
        // Holes are marked per level, after all of the level's parts are in.
        MarkInnerRings(level);
    }
    return true;
}

}  // namespace

// Replaces everything from the last '=' with ='value'/>, the value in fixed notation with one
// decimal: "<a Tension='0.5'/>" with 2.34 becomes "<a Tension='2.3'/>".
std::string SettingLine(const std::string& line, double value) {
    char number[64];
    const auto r =
        std::to_chars(number, number + sizeof number, value, std::chars_format::fixed, 1);
    const size_t eq = line.rfind('=');
    std::string text = eq == std::string::npos ? line : line.substr(0, eq);
    // Without '=' the whole line is kept, minus a trailing carriage return left by getline; with
    // '=' that return was already cut away with the old value.
    if (eq == std::string::npos && !text.empty() && text.back() == '\r') text.pop_back();
    return text + "='" + std::string(number, r.ptr) + "'/>";
}

bool WriteProgramSettings(const fs::path& settingsTemplate, const fs::path& target,
                          const std::array<double, 6>& values) {
    std::ifstream in(settingsTemplate);
    core::SafeFileWriter out(target);
    if (!in || !out.Open()) return false;
    std::string text;
    // Each template line is checked against the keys in order, and the first key it contains picks
    // the value. Lines with no key are copied as read, and every line ends with a newline.
    for (std::string line; std::getline(in, line);) {
        size_t key = 0;
        while (key < std::size(kSettingKeys) && line.find(kSettingKeys[key]) == std::string::npos)
            ++key;
        text += (key < std::size(kSettingKeys) ? SettingLine(line, values[key]) : line) + "\n";
    }
    // The text is built whole and written once; a template read error or a short write returns
    // false before Commit.
    if (in.bad() || std::fwrite(text.data(), 1, text.size(), out.File()) != text.size())
        return false;
    return out.Commit();
}

bool ReadContourShapefile(const fs::path& base, std::vector<ShapeLevel>& levels) {
    // Each file in any letter case.
    const auto named = [&base](const char* extension) {
        return platform::namedFilePath(base.parent_path(), base.filename().string() + extension);
    };
    // The .shx index is opened with the other two files, so a missing index also fails the read.
    const fs::path shp = named(".shp"), shx = named(".shx"), dbf = named(".dbf");
    std::error_code ec;
    const uint64_t size = fs::file_size(shp, ec);
    std::ifstream shapes(shp, std::ios::binary), index(shx, std::ios::binary);
    core::DbfFile attributes;
    if (ec || !shapes || !index || !attributes.Open(core::DbfFile::kRead, dbf.c_str()))
        return false;
    char header[kShapefileHeaderSize];
    if (size < sizeof header || !shapes.read(header, sizeof header)) return false;
    uint64_t remaining = size - sizeof header;
    // The dBASE rows drive the loop: row n's level goes with the n-th shape record in file order,
    // and shape records beyond the last row are not read.
    for (int row = 0; row < attributes.GetRecordCount(); ++row) {
        ShapeLevel shape;
        const std::optional<double> level =
            attributes.ReadRecord(row) ? LevelText(attributes) : std::nullopt;
        // Any bad row or record fails the whole read, and the shapes already added stay in levels.
        if (!level || !ReadShapeRecord(shapes, remaining, shape)) return false;
        shape.level = *level;
        levels.push_back(std::move(shape));
    }
    return true;
}

int ConvertContoursViaProgram(const ProgramConversion& conversion, const ContourStudy& study) {
    ContourResultFiles files(study, conversion.layerFile,
                             {"NOISE", "dB", study.airportName, conversion.metric},
                             conversion.tables, conversion.coverage);
    // Errors from opening the result files and reading the boundary are returned unchanged, before
    // any settings file is written.
    if (const int error = files.Open()) return error;
    if (const int error = files.ReadBoundary()) return error;
    const fs::path folder = files.OutputFolder();
    const zrbgf::ContourSmoothing smoothing =
        zrbgf::GetContourSmoothing(study.tension, study.maxAngle, study.minLength);
    const OutputContourLevels& l = conversion.levels;
    // An earlier settings file is replaced in the letter case it has, and the program reads it.
    const fs::path settings = platform::namedFilePath(folder, kSettingsName);
    // The values follow kSettingKeys order: highest, lowest and spacing, then the three smoothing
    // values from GetContourSmoothing.
    if (!WriteProgramSettings(study.programFolder / kSettingsName, settings,
                              {l.highest, l.lowest, l.spacing, smoothing.maxAngle,
                               smoothing.minLength, smoothing.tension}))
        return -1;
    if (!RunContourProgram(study, folder, settings)) return -1;
    std::vector<ShapeLevel> shapes;
    if (!ReadContourShapefile(folder / kResultBaseName, shapes)) return -1;
    const auto grid = ReadContourGridRectangle(folder);
    // The grid rectangle is read from the output folder after the program has run; without it the
    // result is IDS_GRID_OPEN_ERROR.
    if (!grid) return IDS_GRID_OPEN_ERROR;
    ContourLayer layer;
    if (!MakeLayer(shapes, *grid, layer)) return -1;
    // Finish also gets the grid rectangle, and its result is what this function returns.
    return files.Finish(layer, grid);
}

}  // namespace apx::output
