/*
 * Builds the population layer and the TIGER line layer with its cell index as byte vectors in
 * memory. PopulationLayer appends 40-byte records after a zeroed header and sets the record count
 * only when Bytes is called. TigerLayer appends line records to its bin and records which of the
 * rectangle's 10 x 10 cells each record touches. Index turns those cell and offset pairs into the
 * index file, so it should be called after the last AddLine.
 */
#include "tools/census_mill/census_layers.h"

#include <algorithm>
#include <limits>
#include <numbers>

namespace censusmill {

namespace {

constexpr std::size_t kPopulationHeaderSize = 819;
constexpr std::size_t kPopulationRecordSize = 40;
constexpr std::size_t kIdxHeaderSize = 819;
constexpr std::size_t kEntrySize = 13;
constexpr int kCells = 10;
constexpr std::size_t kMaxRecordPoints = 5000;

double Radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

}  // namespace

bool PopulationLayer::Add(std::int32_t stateCode, double latDegrees, double lonDegrees,
                          std::int32_t population) {
    // m_total is 64-bit, so this sum cannot overflow itself. A population that would take the
    // total past 2147483647 is refused before any byte is written.
    if (population < 0 || m_total + population > std::numeric_limits<std::int32_t>::max())
        return false;
    m_total += population;
    const std::size_t at = m_bytes.size();
    // The record starts zeroed, so bytes 4 to 15 and 32 to 35 stay 0.
    m_bytes.resize(at + kPopulationRecordSize, 0);
    PutAt(m_bytes, at, stateCode);
    PutAt(m_bytes, at + 16, Radians(lonDegrees));
    PutAt(m_bytes, at + 24, Radians(latDegrees));
    PutAt(m_bytes, at + 36, population);
    return true;
}

std::vector<std::uint8_t> PopulationLayer::Bytes() const {
    std::vector<std::uint8_t> bytes = m_bytes;
    // The count comes from the buffer's size: with three records, (939 - 819) / 40 = 3.
    PutAt(
        bytes, 0,
        static_cast<std::int32_t>((bytes.size() - kPopulationHeaderSize) / kPopulationRecordSize));
    return bytes;
}

void TigerLayer::AddLine(LineClass lineClass,
                         const std::vector<std::pair<double, double>>& lonLat) {
    std::vector<std::pair<float, float>> points;
    std::set<int> cells;
    for (const auto& [lon, lat] : lonLat) {
        points.emplace_back(static_cast<float>(Radians(lon)), static_cast<float>(Radians(lat)));
        double x = 0, y = 0;
        if (m_rect.Contains(lat, lon, x, y)) cells.insert(Cell(x, y));
    }
    // A line with no point inside the rectangle adds no record and no index entry.
    if (cells.empty()) return;
    // Longer lines go in pieces that share their end points.
    for (std::size_t first = 0; first + 1 < points.size(); first += kMaxRecordPoints - 1) {
        const std::size_t count = std::min(kMaxRecordPoints, points.size() - first);
        // A record's offset is its byte position in the bin, counted from the start of the header.
        const auto offset = static_cast<std::int32_t>(m_bin.size());
        m_bin.push_back(static_cast<std::uint8_t>(lineClass.letter));
        m_bin.push_back(lineClass.number);
        PutAt(m_bin, m_bin.size(), static_cast<std::int16_t>(count));
        for (std::size_t i = first; i < first + count; ++i) {
            PutAt(m_bin, m_bin.size(), points[i].first);
            PutAt(m_bin, m_bin.size(), points[i].second);
        }
        // Every piece is listed under every cell the whole line touches, not only under the cells
        // of its own points.
        for (const int cell : cells) m_entries.insert({cell, offset});
    }
}

std::vector<std::uint8_t> TigerLayer::Index() const {
    std::vector<std::uint8_t> idx(kIdxHeaderSize, 0);
    double cornerLat = 0, cornerLon = 0;
    m_rect.map.XYToLatLong(m_rect.x, m_rect.y, &cornerLat, &cornerLon, true);
    PutAt(idx, 3, static_cast<float>(cornerLon));
    PutAt(idx, 7, static_cast<float>(cornerLat));
    PutAt(idx, 11, static_cast<float>(m_rect.width));
    PutAt(idx, 15, static_cast<float>(m_rect.height));
    // Each entry takes 13 bytes, so end is the index file's final size.
    const std::size_t end = kIdxHeaderSize + m_entries.size() * kEntrySize;
    // A cell without entries points at the end, where nothing more is read.
    for (int cell = 0; cell < kCells * kCells; ++cell) PutAt(idx, 19 + 4 * cell, std::int32_t(end));
    int previous = -1;
    std::vector<std::int32_t> counts(kCells * kCells, 0);
    // The set orders entries by cell and then by offset. A cell's entries are therefore
    // contiguous, and its list offset is set at its first entry.
    for (const auto& [cell, offset] : m_entries) {
        if (cell != previous) PutAt(idx, 19 + 4 * cell, static_cast<std::int32_t>(idx.size()));
        previous = cell;
        ++counts[static_cast<std::size_t>(cell)];
        idx.push_back(static_cast<std::uint8_t>(cell));
        PutAt(idx, idx.size(), offset);
        idx.insert(idx.end(), 8, 0);
    }
    // The counts follow the 100 offsets: 19 + 4 * 100 = 419.
    for (int cell = 0; cell < kCells * kCells; ++cell)
        PutAt(idx, 419 + 4 * cell, counts[static_cast<std::size_t>(cell)]);
    return idx;
}

int TigerLayer::Cell(double x, double y) const {
    // A point on the right or top edge gives 10 and is clamped into 9. With a width of 20, an x 7
    // past the left edge gives 7 / 2 = 3.5, which falls in column 3.
    const int column =
        std::clamp(static_cast<int>((x - m_rect.x) / (m_rect.width / kCells)), 0, kCells - 1);
    const int row =
        std::clamp(static_cast<int>((y - m_rect.y) / (m_rect.height / kCells)), 0, kCells - 1);
    // Cells run row by row from 0 to 99, so each fits the index's one-byte cell field.
    return column + kCells * row;
}

}  // namespace censusmill
