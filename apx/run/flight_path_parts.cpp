#include "apx/run/flight_path_parts.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "apx/app/program_folders.h"
#include "apx/core/tables/dbf_file.h"
#include "apx/core/text/safe_file.h"
#include "apx/run/result_merge.h"
#include "apx/run/run_manager.h"
#include "engines/common/flight_pth_reader.h"
#include "engines/common/replaced_file.h"
#include "platform/base/file_lookup.h"
#include "platform/base/message_sink.h"
#include "platform/qt/winapp.h"

namespace fs = std::filesystem;

namespace apx::run {

using engines::FlightPthReader;
using engines::PthGrid;
using engines::PthHeader;

PartShare SharePart(int n, int parts, int part) {
    const int share = n / parts;
    const int remainder = n - parts * share;
    if (part == 0) return {0, share + remainder};
    return {remainder + part * share, share};
}

std::string PartTerrainFolder(int part) {
    return app::DataFolder() + "TerrainDir" + std::to_string(part) + "/";
}

namespace {

std::string Numbered(const char* format, int part) {
    char text[32];
    std::snprintf(text, sizeof text, format, part);
    return text;
}

// A point count of the part: 0 and 1 stay with part 0.
PartShare PointShare(int count, int parts, int part) {
    if (count >= 2) return SharePart(count, parts, part);
    return part == 0 ? PartShare{0, count} : PartShare{0, 0};
}

// The body of a part file, after its header, and what the rewrite needs to know of it.
struct PartBody {
    std::string bytes;
    int grids = 0;
    bool standard = false;
    bool detailed = false;
};

template <class R>
void Append(PartBody& body, const R& record) {
    engines::writeRecord(record, body.bytes);
}

bool CopyOperations(FlightPthReader& in, PartBody& body) {
    if (!in.readNoiseCurves()) return false;
    for (const auto& curve : in.noiseCurves()) Append(body, curve);
    for (int k = 0; k < in.header().numb_apln_ops; ++k) {
        if (!in.readOperation()) return false;
        Append(body, in.operation());
        if (in.operationIsRunup()) {
            Append(body, in.runup());
            continue;
        }
        Append(body, in.path());
        for (const auto& s : in.segments()) Append(body, s);
    }
    if (!in.readHelicopters()) return false;
    for (const auto& h : in.helicopters()) {
        Append(body, h.noise);
        for (const auto& c : h.curves_a) Append(body, c);
        for (const auto& c : h.curves_p) Append(body, c);
        for (const auto& d : h.directivity) Append(body, d);
    }
    for (int k = 0; k < in.header().numb_helo_ops; ++k) {
        if (!in.readHeloOperation()) return false;
        Append(body, in.heloOperation());
        for (const auto& s : in.heloSegments()) Append(body, s);
    }
    return true;
}

// The part's band of the grid's rows.
PthGrid Rows(PthGrid grid, PartShare rows) {
    grid.numb_i = static_cast<std::int16_t>(rows.count);
    grid.numb_points = rows.count * grid.numb_j;
    return grid;
}

// A standard or detailed grid's band keeps the grid's origin and names its first row: the
// engine places a point from its whole-grid row, so the joined parts hold the very points of
// the whole grid (an origin moved in single precision would shift them by its rounding).
PthGrid Band(const PthGrid& grid, PartShare rows) {
    PthGrid band = Rows(grid, rows);
    band.first_row = rows.first;
    return band;
}

// A fixed grid's band starts where the engine's stepping reaches its first row, for the
// same reason.
PthGrid FixedBand(const PthGrid& grid, PartShare rows) {
    PthGrid band = Rows(grid, rows);
    const engines::PthGridPoint start = engines::fixedGridRowStart(grid, rows.first);
    band.origin_x = start.x;
    band.origin_y = start.y;
    return band;
}

void AppendGrid(PartBody& body, const PthGrid& grid) {
    Append(body, grid);
    ++body.grids;
    body.standard = body.standard || grid.grid_type == 'S';
    body.detailed = body.detailed || grid.grid_type == 'D';
}

bool CopyGrids(FlightPthReader& in, PartBody& body, const PthHeader& part, int parts, int k,
               std::vector<std::string>& offsets) {
    for (int g = 0; g < in.header().numb_grid; ++g) {
        if (!in.readGrid()) return false;
        const PthGrid& grid = in.grid();
        switch (grid.grid_type) {
            case 'D':
            case 'S': {
                if (grid.numb_i <= parts) {
                    // Too few rows to share: the first part computes the whole grid.
                    if (k == 0) AppendGrid(body, grid);
                    break;
                }
                const PartShare rows = SharePart(grid.numb_i, parts, k);
                AppendGrid(body, Band(grid, rows));
                if (k > 0) {
                    char line[64];
                    std::snprintf(line, sizeof line, "%.2d %-8s %.4d", k, grid.grid_id.c_str(),
                                  rows.first);
                    offsets.emplace_back(line);
                }
                break;
            }
            case 'F':
                AppendGrid(body, FixedBand(grid, SharePart(grid.numb_i, parts, k)));
                break;
            case 'P':
                if (part.numb_pop_pts > 0) AppendGrid(body, grid);
                break;
            case 'L':
                if (part.numb_loc_pts > 0) AppendGrid(body, grid);
                break;
            default:
                AppendGrid(body, grid);
        }
    }
    return true;
}

template <class Read, class Record>
bool CopyPoints(FlightPthReader& in, PartBody& body, int count, PartShare share, Read read,
                Record record) {
    for (int p = 0; p < count; ++p) {
        if (!(in.*read)()) return false;
        if (p >= share.first && p < share.first + share.count) Append(body, (in.*record)());
    }
    return true;
}

// The part's file `name` of the case folder; its path, or empty when it could not be written.
std::string WritePart(const platform::FolderHandle& folder, const std::string& name,
                      const PthHeader& header, const std::string& body) {
    std::string bytes;
    engines::writeRecord(header, bytes);
    engines::ReplacedFile out;
    if (!(out.open(folder, name, platform::NameCase::Any) && out.write(bytes) && out.write(body) &&
          out.commit()))
        return {};
    return out.path();  // in the letter case of the file it replaced
}

// The folder of the case's flight-path file, opened below the study without following a link:
// the parts' files are read and written through it only.
platform::FolderHandle CaseFolderOf(const std::string& flightPath) {
    return OpenStudyFolder(fs::path(flightPath).parent_path());
}

}  // namespace

std::string SplitFlightPathFile(const std::string& flightPath, int parts, int k,
                                std::vector<std::string>& offsets) {
    if (parts <= 1) return flightPath;
    const platform::FolderHandle folder = CaseFolderOf(flightPath);
    FlightPthReader in;
    if (!in.open(folder, fs::path(flightPath).filename().string())) return {};
    PthHeader header = in.header();
    if (k >= 1) header.terrain_dir = PartTerrainFolder(k);
    const PartShare pop = PointShare(in.header().numb_pop_pts, parts, k);
    const PartShare loc = PointShare(in.header().numb_loc_pts, parts, k);
    header.numb_pop_pts = pop.count;
    header.numb_loc_pts = loc.count;

    PartBody body;
    if (!CopyOperations(in, body) || !CopyGrids(in, body, header, parts, k, offsets) ||
        !CopyPoints(in, body, in.header().numb_pop_pts, pop, &FlightPthReader::readPopPoint,
                    &FlightPthReader::popPoint) ||
        !CopyPoints(in, body, in.header().numb_loc_pts, loc, &FlightPthReader::readLocPoint,
                    &FlightPthReader::locPoint))
        return {};
    // Screening points stay out of every part.
    const std::string partPath =
        WritePart(folder, Numbered("flight_%.2d.pth", k), header, body.bytes);
    if (partPath.empty() || body.grids == header.numb_grid) return partPath;

    // Grids left out: a file whose header counts what it holds.
    header.numb_grid = body.grids;
    if (!body.standard) header.do_standard_grids = 0;
    if (!body.detailed) header.do_detailed_grids = 0;
    // The part's own file counts grids it does not hold: without the rewrite it cannot run.
    return WritePart(folder, Numbered("newflight_%.2d.pth", k), header, body.bytes);
}

std::vector<std::string> SplitFlightPathParts(const std::string& flightPath, int parts,
                                              std::vector<std::string>& offsets) {
    const auto count = static_cast<size_t>(std::max(parts, 1));
    std::vector<std::string> files(count);
    std::vector<std::vector<std::string>> lines(count);
    {
        std::vector<std::jthread> workers;
        for (size_t k = 0; k < count; ++k)
            workers.emplace_back([&, k] {
                files[k] = SplitFlightPathFile(flightPath, parts, static_cast<int>(k), lines[k]);
            });
    }
    for (const auto& part : lines) offsets.insert(offsets.end(), part.begin(), part.end());
    return files;
}

void RemovePartScratchFiles(const std::string& flightPath, int parts) {
    const platform::FolderHandle folder = CaseFolderOf(flightPath);
    for (int k = 0; k < parts; ++k)
        for (const char* format : {"newflight_%.2d.pth", "update_status_%.2d.txt"}) {
            const std::string name = Numbered(format, k);
            folder.Remove(folder.FindName(name).value_or(name));
        }
}

namespace {

// GridFloat, with LOS blockage and with water coverage: every file of theirs has its
// companions.
bool IsGridFloat(int terrain) { return terrain >= 4 && terrain <= 6; }
// Those and GridFloat with fill-in terrain, whose fill-in tiles only are GridFloat tiles
// with companions: no 3CD twin is wanted.
bool HasGridFloatTiles(int terrain) { return IsGridFloat(terrain) || terrain == 10; }

// The copy replaces what is at `to` whole: a link there is replaced, never written through. The
// part folders are the run's own: a file of the name in another letter case is replaced.
bool CopyInto(const fs::path& from, const fs::path& to) {
    if (core::CopyFileWhole(from, to, platform::Links::Follow, platform::NameCase::Any))
        return true;
    AfxMessageBox(("Could not copy to " + to.string()).c_str());
    return false;
}

bool EmptyPartFolder(const fs::path& folder) {
    std::error_code ec;
    if (fs::is_directory(folder, ec)) {
        for (const auto& entry : fs::directory_iterator(folder, ec))
            if (!entry.is_directory()) fs::remove(entry.path(), ec);
        return true;
    }
    if (fs::create_directories(folder, ec)) return true;
    AfxMessageBox("Could not create additional terrain directory.");
    return false;
}

}  // namespace

int PrepareTerrainCopies(const std::string& terrainFolder, int terrain, int parts) {
    for (int i = 1; i < parts; ++i)
        if (!EmptyPartFolder(PartTerrainFolder(i))) return 0;
    const fs::path from(terrainFolder);
    const fs::path list = platform::namedFilePath(from, "terrainfiles.txt");
    std::ifstream in(list);
    for (std::string line; in && std::getline(in, line);) {
        line.erase(line.find_last_not_of(" \r\n\t") + 1);
        std::vector<fs::path> names;
        static const std::string kFilledIn = " FilledInFile";
        bool companions = IsGridFloat(terrain);
        if (line.size() >= kFilledIn.size() &&
            line.compare(line.size() - kFilledIn.size(), kFilledIn.size(), kFilledIn) == 0) {
            line.erase(line.size() - kFilledIn.size());
            if (!HasGridFloatTiles(terrain))
                names.push_back(fs::path(line).filename().replace_extension(".3cd"));
            companions = HasGridFloatTiles(terrain);
        }
        // The list names files of the terrain folder itself, never a path elsewhere.
        const fs::path name = fs::path(line).filename();
        if (name.empty() || name == "." || name == ".." || name != fs::path(line)) continue;
        names.push_back(name);
        if (companions) {
            names.push_back(fs::path(name).replace_extension(".hdr"));
            names.push_back(fs::path(name).replace_extension(".prj"));
        }
        // Tiles written on systems that ignore case keep their own spelling: a twin may be
        // the tile itself.
        std::vector<fs::path> sources;
        for (const fs::path& n : names) {
            const auto found = platform::findNamedFile(from, n.string());
            const fs::path source = found ? *found : from / n;
            if (std::find(sources.begin(), sources.end(), source) == sources.end())
                sources.push_back(source);
        }
        for (int i = 1; i < parts; ++i)
            for (const fs::path& source : sources)
                if (!CopyInto(source, fs::path(PartTerrainFolder(i)) / source.filename())) return 0;
    }
    for (int i = 1; i < parts; ++i)
        if (!CopyInto(list, fs::path(PartTerrainFolder(i)) / "terrainfiles.txt")) return 0;
    return 1;
}

namespace {

// The band start of the part's grid from its row-offset line; 0 without one.
int BandStart(const std::vector<std::string>& offsets, int part, const std::string& gridId) {
    char padded[16];
    std::snprintf(padded, sizeof padded, "%-8s", gridId.c_str());
    for (const std::string& line : offsets) {
        if (line.size() < 13 || std::atoi(line.substr(0, 2).c_str()) != part) continue;
        if (line.compare(3, 8, padded) == 0) return std::atoi(line.c_str() + 12);
    }
    return 0;
}

// A grid table of the parts: where its grid identifier and row number are, and whether the
// identifier is written back.
struct GridTable {
    const char* format;
    int idField;
    int rowField;
    bool writeId;
};
constexpr GridTable kGridTables[] = {{"grid_std_%.2d.dbf", 1, 2, true},
                                     {"grid_dtl_%.2d.dbf", 2, 3, false}};

// The renumbering of one part's grid tables. The tables are opened on the calling thread,
// which shows what is damaged; the rows then stream from each table into its replacement
// on any thread, and what failed is left as a text for the calling thread to show.
class PartRenumbering {
public:
    // False after a message when a table that is there does not open, or the case folder
    // does not.
    bool Open(int part, const std::string& flightPath) {
        m_part = part;
        m_folder = CaseFolderOf(flightPath);
        for (size_t t = 0; t < std::size(kGridTables); ++t) {
            const std::string name = Numbered(kGridTables[t].format, part);
            m_names[t] = m_folder.FindName(name).value_or(name);
        }
        if (!m_folder.IsOpen()) {
            ShowFailure(FailureText(Path(0)));
            return false;
        }
        for (size_t t = 0; t < std::size(kGridTables); ++t) {
            // A part that computed no grid of this kind has no table.
            struct stat st {};
            if (!m_folder.Stat(m_names[t], st)) continue;
            m_tables[t] = std::make_unique<core::DbfFile>();
            if (m_tables[t]->OpenCopy(Table(m_names[t]), Path(t))) continue;
            if (!m_tables[t]->IsDamaged()) ShowFailure(FailureText(Path(t)));
            return false;
        }
        return true;
    }
    bool Run(const std::vector<std::string>& offsets) {
        for (size_t t = 0; t < std::size(kGridTables); ++t)
            if (m_tables[t] != nullptr && !Renumber(t, offsets)) return false;
        return true;
    }
    const std::string& Failure() const { return m_failure; }

    static void ShowFailure(const std::string& text) {
        platform::showMessage(text, "ERROR", MB_ICONWARNING);
    }

private:
    static std::string FailureText(const std::string& table) {
        return "Unable to number the rows of '" + table + "' as rows of the whole grid.";
    }
    std::string Path(size_t t) const { return m_folder.PathOf(m_names[t]).string(); }
    // The part's table for reading, a link in its place refused.
    std::FILE* Table(const std::string& name) const {
        platform::InputStatus status{};
        return m_folder.OpenFile(name, status);
    }
    bool Renumber(size_t t, const std::vector<std::string>& offsets) {
        core::DbfFile& in = *m_tables[t];
        const GridTable& table = kGridTables[t];
        const std::string path = Path(t);
        // The renumbered table takes the part's own layout and replaces it only when whole.
        core::DbfFile out;
        bool ok = out.Create(Table(m_names[t]), m_folder, m_names[t]);
        int copied = 0;
        for (; ok && in.ReadNext(); ++copied) {
            CString id;
            std::int32_t row = 0;
            in.GetField(table.idField, id);
            in.GetFieldLong(table.rowField, &row);
            row += BandStart(offsets, m_part, Trimmed(id));
            if (table.writeId) in.SetField(table.idField, id.GetString());
            in.SetFieldInt(table.rowField, row);
            ok = out.AppendRecordOf(in);
        }
        ok = ok && copied == in.GetRecordCount();
        in.Close();
        if (!ok) out.Discard();
        if (ok && out.Close()) return true;
        m_failure = FailureText(path);
        return false;
    }

    int m_part = 0;
    platform::FolderHandle m_folder;
    std::array<std::string, std::size(kGridTables)> m_names;
    std::array<std::unique_ptr<core::DbfFile>, std::size(kGridTables)> m_tables;
    std::string m_failure;
};

}  // namespace

int OffsetPartGridRows(int part, const std::vector<std::string>& offsets,
                       const std::string& flightPath) {
    if (part == 0) return 1;
    PartRenumbering renumbering;
    if (!renumbering.Open(part, flightPath)) return 0;
    if (renumbering.Run(offsets)) return 1;
    PartRenumbering::ShowFailure(renumbering.Failure());
    return 0;
}

int OffsetAllPartGridRows(int parts, const std::vector<std::string>& offsets,
                          const std::string& flightPath) {
    // Part 0's bands start at row 0; each later part's tables are its own, so they are
    // renumbered side by side. Rows left numbered from the band's start would merge over
    // the first band's.
    std::vector<PartRenumbering> renumberings(static_cast<size_t>(std::max(parts - 1, 0)));
    for (size_t k = 0; k < renumberings.size(); ++k)
        if (!renumberings[k].Open(static_cast<int>(k) + 1, flightPath)) return 0;
    std::vector<char> done(renumberings.size(), 0);
    {
        std::vector<std::jthread> workers;
        for (size_t k = 0; k < renumberings.size(); ++k)
            workers.emplace_back([&, k] { done[k] = renumberings[k].Run(offsets) ? 1 : 0; });
    }
    for (size_t k = 0; k < renumberings.size(); ++k)
        if (!done[k]) {
            PartRenumbering::ShowFailure(renumberings[k].Failure());
            return 0;
        }
    return 1;
}

}  // namespace apx::run
