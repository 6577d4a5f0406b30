// The background layers' study files.
#include "graph/output/layer_files.h"

#include <cstring>

#include "apx/core/tables/dbf_file.h"
#include "platform/base/file_lookup.h"
#include "platform/base/input_file.h"

namespace graph::output {

namespace {

template <class T>
T ValueAt(const char* bytes, std::size_t offset) {
    T value;
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}

std::int64_t FileSize(std::ifstream& in) {
    in.seekg(0, std::ios::end);
    const std::int64_t size = in.tellg();
    in.seekg(0);
    return size;
}

bool ReadAt(std::ifstream& in, std::int64_t offset, char* out, std::size_t bytes) {
    in.clear();
    in.seekg(offset);
    return static_cast<bool>(in.read(out, static_cast<std::streamsize>(bytes)));
}

}  // namespace

// ---- Census population points

bool PopulationReader::Open(const std::filesystem::path& studyDir) {
    m_in = apx::platform::openRegularStream(apx::platform::namedFilePath(studyDir, "_cp.bin"));
    return m_in && m_in.seekg(static_cast<std::streamoff>(kPopulationHeaderBytes));
}

bool PopulationReader::Next(PopulationPoint& point) {
    char record[kPopulationRecordBytes];
    if (!m_in.read(record, sizeof record)) return false;
    point.longitude = ValueAt<double>(record, 16);
    point.latitude = ValueAt<double>(record, 24);
    point.population = ValueAt<std::int32_t>(record, 36);
    return true;
}

// ---- TIGER/Line features

bool TigerReader::Open(const std::filesystem::path& studyDir) {
    m_idx = apx::platform::openRegularStream(apx::platform::namedFilePath(studyDir, "_tiger.idx"));
    m_bin = apx::platform::openRegularStream(apx::platform::namedFilePath(studyDir, "_tiger.bin"));
    if (!m_idx || !m_bin) return false;
    m_idxBytes = FileSize(m_idx);
    m_binBytes = FileSize(m_bin);
    char header[kTigerIndexHeaderBytes];
    char first = 1;
    if (!ReadAt(m_idx, 0, header, sizeof header) || !ReadAt(m_bin, 0, &first, 1)) return false;
    m_index.originLongitude = ValueAt<float>(header, 3);
    m_index.originLatitude = ValueAt<float>(header, 7);
    m_index.eastWestExtent = ValueAt<float>(header, 11);
    m_index.northSouthExtent = ValueAt<float>(header, 15);
    for (std::size_t cell = 0; cell < m_index.cellOffsets.size(); ++cell)
        m_index.cellOffsets[cell] = ValueAt<std::int32_t>(header, 19 + 4 * cell);
    m_drawable = first == 0;
    m_cellsRead = 0;
    return true;
}

bool TigerReader::CellEntries(int cell, std::vector<std::int32_t>& offsets) {
    offsets.clear();
    if (cell < 0 || cell >= kTigerCells * kTigerCells) return false;
    ++m_cellsRead;
    std::int64_t at = m_index.cellOffsets[static_cast<std::size_t>(cell)];
    if (at < static_cast<std::int64_t>(kTigerIndexHeaderBytes) || at > m_idxBytes) return false;
    // The cell's entries are consecutive; the next cell's, or the end, closes the list.
    char entry[kTigerEntryBytes];
    for (; at + static_cast<std::int64_t>(kTigerEntryBytes) <= m_idxBytes; at += kTigerEntryBytes) {
        if (!ReadAt(m_idx, at, entry, sizeof entry)) return false;
        if (static_cast<std::uint8_t>(entry[0]) != cell) break;
        const auto offset = ValueAt<std::int32_t>(entry, 1);
        if (offset < static_cast<std::int32_t>(kTigerHeaderBytes) || offset >= m_binBytes) return false;
        offsets.push_back(offset);
    }
    return true;
}

bool TigerReader::ReadFeature(std::int32_t offset, TigerFeature& feature) {
    feature.points.clear();
    char head[4];
    if (offset < 0 || !ReadAt(m_bin, offset, head, sizeof head)) return false;
    feature.letter = head[0];
    feature.number = static_cast<std::uint8_t>(head[1]);
    const int count = ValueAt<std::int16_t>(head, 2);
    if (count < 0 || count > kMaxTigerPoints) return false;
    const auto bytes = static_cast<std::size_t>(count) * 8;
    if (offset + 4 + static_cast<std::int64_t>(bytes) > m_binBytes) return false;
    std::vector<char> data(bytes);
    if (!ReadAt(m_bin, offset + 4, data.data(), bytes)) return false;
    feature.points.resize(static_cast<std::size_t>(count));
    std::memcpy(feature.points.data(), data.data(), bytes);
    return true;
}

// ---- dBase layers

namespace {

// Calls `read` with the table at each live row of `name` in `dir`; false when it does not open.
template <class Read>
bool ForEachLiveRow(const std::filesystem::path& dir, const char* name, Read read) {
    apx::core::DbfFile table;
    if (!table.Open(apx::core::DbfFile::kRead, apx::platform::namedFilePath(dir, name).c_str())) return false;
    while (table.ReadNextLive()) read(table);
    return true;
}

std::string TextField(const apx::core::DbfFile& table, int field) {
    CString text;
    table.GetField(field, text);
    return text.str();
}

}  // namespace

bool ReadLocationPoints(const std::filesystem::path& studyDir, std::vector<LocationPoint>& points) {
    points.clear();
    return ForEachLiveRow(studyDir, "loc_pts.dbf", [&](const apx::core::DbfFile& table) {
        LocationPoint point;
        point.id = TextField(table, 1);
        table.GetFieldChar(2, &point.kind);
        table.GetFieldDouble(3, &point.latitude);
        table.GetFieldDouble(4, &point.longitude);
        points.push_back(std::move(point));
    });
}

bool ReadGridRecords(const std::filesystem::path& outputDir, std::vector<GridRecord>& grids) {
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
