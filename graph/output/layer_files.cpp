// The background layers' study files.
#include "graph/output/layer_files.h"

#include <cstring>
#include <string>

#include "apx/core/tables/dbf_file.h"
#include "graph/tracks/layer_damage.h"
#include "platform/base/file_lookup.h"
#include "platform/base/input_file.h"

namespace graph::output {

namespace {

// Copies rather than casts because offsets such as 3 or 7 are not aligned for the type; the bytes
// are taken in the host's byte order.
template <class T>
T ValueAt(const char* bytes, std::size_t offset) {
    T value;
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}

// Leaves the stream back at its start, so the caller can read the header straight after.
std::int64_t FileSize(std::ifstream& in) {
    in.seekg(0, std::ios::end);
    const std::int64_t size = in.tellg();
    in.seekg(0);
    return size;
}

// Clears the stream's flags first: an earlier read that ran into the end sets eof and fail, and
// without clearing them this seek and every later read would fail.
bool ReadAt(std::ifstream& in, std::int64_t offset, char* out, std::size_t bytes) {
    in.clear();
    in.seekg(offset);
    return static_cast<bool>(in.read(out, static_cast<std::streamsize>(bytes)));
}

}  // namespace

// ---- Census population points

bool PopulationReader::Open(const std::filesystem::path& studyDir) {
    const std::filesystem::path path = apx::platform::namedFilePath(studyDir, "_cp.bin");
    m_in = apx::platform::openRegularStream(path);
    if (!m_in) return false;
    const std::int64_t size = FileSize(m_in);
    char count[4] = {};
    const auto header = static_cast<std::int64_t>(kPopulationHeaderBytes);
    const auto record = static_cast<std::int64_t>(kPopulationRecordBytes);
    // The header holds at least the 4-byte point count at its start; a file shorter than the
    // header is refused outright.
    if (size < header || !ReadAt(m_in, 0, count, sizeof count)) {
        ReportDamagedLayerFile(path, "it is shorter than its header");
        return false;
    }
    // Damage below is only reported and Open still succeeds. For example, a 946-byte file gives
    // (946 - 819) % 40 = 7, told as ending 7 bytes into a point, and Next still returns the 3
    // whole points.
    const std::int32_t counted = ValueAt<std::int32_t>(count, 0);
    // The points before a cut are still drawn.
    if ((size - header) % record != 0)
        ReportDamagedLayerFile(
            path, "it ends " + std::to_string((size - header) % record) + " bytes into a point");
    else if (counted != (size - header) / record)
        ReportDamagedLayerFile(path, "its header counts " + std::to_string(counted) +
                                         " points, the file holds " +
                                         std::to_string((size - header) / record));
    // Puts the stream on the first record so that Next reads the records in order from there.
    return static_cast<bool>(m_in.seekg(static_cast<std::streamoff>(kPopulationHeaderBytes)));
}

bool PopulationReader::Next(PopulationPoint& point) {
    char record[kPopulationRecordBytes];
    // A partial last record fails this read, so a cut-off tail is never returned as a point.
    if (!m_in.read(record, sizeof record)) return false;
    point.longitude = ValueAt<double>(record, 16);
    point.latitude = ValueAt<double>(record, 24);
    point.population = ValueAt<std::int32_t>(record, 36);
    return true;
}

// ---- TIGER/Line features

bool TigerReader::Open(const std::filesystem::path& studyDir) {
    m_idxPath = apx::platform::namedFilePath(studyDir, "_tiger.idx");
    m_binPath = apx::platform::namedFilePath(studyDir, "_tiger.bin");
    m_idx = apx::platform::openRegularStream(m_idxPath);
    m_bin = apx::platform::openRegularStream(m_binPath);
    if (!m_idx || !m_bin) return false;
    m_idxBytes = FileSize(m_idx);
    m_binBytes = FileSize(m_bin);
    char header[kTigerIndexHeaderBytes];
    char first = 1;
    if (!ReadAt(m_idx, 0, header, sizeof header)) {
        ReportDamagedLayerFile(m_idxPath, "it is shorter than its header");
        return false;
    }
    // The first byte of the feature file decides whether it may be drawn; its header size also
    // sets the lowest offset a feature can have.
    if (m_binBytes < static_cast<std::int64_t>(kTigerHeaderBytes) || !ReadAt(m_bin, 0, &first, 1)) {
        ReportDamagedLayerFile(m_binPath, "it is shorter than its header");
        return false;
    }
    // The cells before a cut are still drawn.
    if ((m_idxBytes - static_cast<std::int64_t>(kTigerIndexHeaderBytes)) % kTigerEntryBytes != 0)
        ReportDamagedLayerFile(m_idxPath, "it ends inside an entry");
    // Index header layout: four floats at bytes 3, 7, 11 and 15, then one 4-byte list offset per
    // cell from byte 19.
    m_index.originLongitude = ValueAt<float>(header, 3);
    m_index.originLatitude = ValueAt<float>(header, 7);
    m_index.eastWestExtent = ValueAt<float>(header, 11);
    m_index.northSouthExtent = ValueAt<float>(header, 15);
    // The 100 cell offsets take bytes 19 to 418, inside the 819-byte header that was read.
    for (std::size_t cell = 0; cell < m_index.cellOffsets.size(); ++cell)
        m_index.cellOffsets[cell] = ValueAt<std::int32_t>(header, 19 + 4 * cell);
    m_drawable = first == 0;
    m_cellsRead = 0;
    return true;
}

bool TigerReader::CellEntries(int cell, std::vector<std::int32_t>& offsets) {
    offsets.clear();
    // Cells run from 0 to 99. The count goes up before the list is checked, so a cell whose list
    // turns out to be bad still counts as read.
    if (cell < 0 || cell >= kTigerCells * kTigerCells) return false;
    ++m_cellsRead;
    std::int64_t at = m_index.cellOffsets[static_cast<std::size_t>(cell)];
    // An offset equal to the file size passes and gives an empty list, since no whole entry
    // follows it.
    if (at < static_cast<std::int64_t>(kTigerIndexHeaderBytes) || at > m_idxBytes) {
        ReportDamagedLayerFile(m_idxPath,
                               "the list of cell " + std::to_string(cell) + " lies outside it");
        return false;
    }
    // The cell's entries are consecutive; the next cell's, or the end, closes the list.
    char entry[kTigerEntryBytes];
    // Each 13-byte entry holds the cell number in byte 0 and the feature offset in bytes 1 to 4.
    // For example, a list at 819 with two entries of this cell reads bytes 819 and 832 and stops
    // at 845.
    for (; at + static_cast<std::int64_t>(kTigerEntryBytes) <= m_idxBytes; at += kTigerEntryBytes) {
        if (!ReadAt(m_idx, at, entry, sizeof entry)) return false;
        // The first entry that belongs to another cell closes this cell's list.
        if (static_cast<std::uint8_t>(entry[0]) != cell) break;
        const auto offset = ValueAt<std::int32_t>(entry, 1);
        // The feature's 4-byte head must start after the feature file's header and inside the
        // file; one bad entry ends the whole list with false.
        if (offset < static_cast<std::int32_t>(kTigerHeaderBytes) || offset >= m_binBytes) {
            ReportDamagedLayerFile(m_idxPath, "an entry of cell " + std::to_string(cell) +
                                                  " names a feature outside " +
                                                  m_binPath.filename().string());
            return false;
        }
        offsets.push_back(offset);
    }
    return true;
}

bool TigerReader::ReadFeature(std::int32_t offset, TigerFeature& feature) {
    feature.points.clear();
    char head[4];
    const auto damaged = [&](const std::string& why) {
        ReportDamagedLayerFile(m_binPath,
                               "the feature at byte " + std::to_string(offset) + " " + why);
        return false;
    };
    // Head layout: letter in byte 0, class number in byte 1, point count as a 16-bit value in
    // bytes 2 and 3.
    if (offset < 0 || !ReadAt(m_bin, offset, head, sizeof head)) return damaged("is cut off");
    feature.letter = head[0];
    feature.number = static_cast<std::uint8_t>(head[1]);
    const int count = ValueAt<std::int16_t>(head, 2);
    // The converter writes no line without a point: a record of none is damage.
    if (count <= 0 || count > kMaxTigerPoints)
        return damaged("counts " + std::to_string(count) + " points");
    // Each point is two 4-byte floats, so a count of 3 needs 24 bytes after the head; the whole
    // record must end within the file.
    const auto bytes = static_cast<std::size_t>(count) * 8;
    if (offset + 4 + static_cast<std::int64_t>(bytes) > m_binBytes) return damaged("is cut off");
    std::vector<char> data(bytes);
    if (!ReadAt(m_bin, offset + 4, data.data(), bytes)) return false;
    feature.points.resize(static_cast<std::size_t>(count));
    // Copies the raw floats straight into the pairs, longitude first.
    std::memcpy(feature.points.data(), data.data(), bytes);
    return true;
}

// ---- dBase layers

namespace {

// Calls `read` with the table at each live row of `name` in `dir`; false when it does not open.
template <class Read>
bool ForEachLiveRow(const std::filesystem::path& dir, const char* name, Read read) {
    // One table per call, opened only for reading; rows are handed to `read` in file order.
    apx::core::DbfFile table;
    if (!table.Open(apx::core::DbfFile::kRead, apx::platform::namedFilePath(dir, name).c_str()))
        return false;
    while (table.ReadNextLive()) read(table);
    return true;
}

// Returns the field's text as the table stores it.
std::string TextField(const apx::core::DbfFile& table, int field) {
    CString text;
    table.GetField(field, text);
    return text.str();
}

}  // namespace

bool ReadLocationPoints(const std::filesystem::path& studyDir, std::vector<LocationPoint>& points) {
    // Cleared first, so a table that does not open leaves the vector empty.
    points.clear();
    return ForEachLiveRow(studyDir, "loc_pts.dbf", [&](const apx::core::DbfFile& table) {
        LocationPoint point;
        // Fields are numbered from 1: identifier, kind, latitude, longitude.
        point.id = TextField(table, 1);
        table.GetFieldChar(2, &point.kind);
        table.GetFieldDouble(3, &point.latitude);
        table.GetFieldDouble(4, &point.longitude);
        points.push_back(std::move(point));
    });
}

bool ReadGridRecords(const std::filesystem::path& outputDir, std::vector<GridRecord>& grids) {
    // Cleared first, as for the location points; fields 1 to 9 fill the record in declaration
    // order.
    grids.clear();
    return ForEachLiveRow(outputDir, "grid.dbf", [&](const apx::core::DbfFile& table) {
        GridRecord grid;
        grid.id = TextField(table, 1);
        table.GetFieldChar(2, &grid.type);
        table.GetFieldDouble(3, &grid.x0);
        table.GetFieldDouble(4, &grid.y0);
        table.GetFieldDouble(5, &grid.angle);
        table.GetFieldDouble(6, &grid.spacingI);
        table.GetFieldDouble(7, &grid.spacingJ);
        table.GetFieldLong(8, &grid.ni);
        table.GetFieldLong(9, &grid.nj);
        grids.push_back(std::move(grid));
    });
}

}  // namespace graph::output
