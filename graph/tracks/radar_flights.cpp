/*
 * Reads the study's radar flights from two binary files: a flight file walked record by record
 * through Next, and a point file that ReadPoints seeks into at the offsets each record names. Open
 * must succeed first. It measures both files, rewinds the flight stream and reports any trailing
 * partial record. Damage found later goes to ReportDamagedLayerFile together with the other file,
 * and m_flightsRead numbers the flight in those messages.
 */
#include "graph/tracks/radar_flights.h"

#include <array>
#include <cstring>
#include <string>
#include <utility>

#include "graph/tracks/layer_damage.h"
#include "platform/base/file_lookup.h"
#include "platform/base/input_file.h"

namespace graph {

namespace {

// Record layout: the operation letter at byte 17, the runway text in 4 bytes from 28, and the
// first and last point offsets as 32-bit values at 32 and 36.
constexpr std::size_t kFlightBytes = 40;
constexpr std::size_t kFlightOperation = 17;
constexpr std::size_t kFlightRunway = 28;
constexpr std::size_t kFlightRunwayBytes = 4;
constexpr std::size_t kFlightFirstPoint = 32;
constexpr std::size_t kFlightLastPoint = 36;
// Point layout: 16 bytes, with x, y and altitude as floats at 4, 8 and 12; the first 4 bytes are
// not read.
constexpr std::int64_t kPointBytes = 16;
constexpr std::size_t kPointX = 4;
constexpr std::size_t kPointY = 8;
constexpr std::size_t kPointAltitude = 12;

// memcpy reads a field at any offset without alignment demands, in host byte order.
template <class T>
T FieldAt(const char* bytes, std::size_t offset) {
    T value;
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}

}  // namespace

int RadarItem(char operation) {
    constexpr int kDepartureItem = 9;
    switch (operation) {
        case 'A':
        case 'a':
            return kDepartureItem + 1;
        case 'D':
        case 'd':
            return kDepartureItem;
        case 'V':
        case 'v':
            return kDepartureItem + 2;
        default:
            return kDepartureItem + 3;
    }
}

bool RadarFlightReader::Open(const std::filesystem::path& studyDir) {
    m_flightPath = apx::platform::namedFilePath(studyDir, "_fp.bin");
    m_pointPath = apx::platform::namedFilePath(studyDir, "_tk.bin");
    m_flights = apx::platform::openRegularStream(m_flightPath);
    m_points = apx::platform::openRegularStream(m_pointPath);
    m_flightsRead = 0;
    if (!m_flights || !m_points) return false;
    m_points.seekg(0, std::ios::end);
    // The point file's size bounds every ReadPoints; tellg gives -1 on failure, which is caught
    // below.
    m_pointBytes = m_points.tellg();
    m_flights.seekg(0, std::ios::end);
    const std::int64_t flightBytes = m_flights.tellg();
    // Rewound after measuring so that Next starts at the first record.
    m_flights.seekg(0);
    if (m_pointBytes < 0 || flightBytes < 0) return false;
    // Both files are whole records; the flights before a cut are still drawn.
    const std::pair<const std::filesystem::path*, std::int64_t> files[] = {
        {&m_flightPath, flightBytes % static_cast<std::int64_t>(kFlightBytes)},
        {&m_pointPath, m_pointBytes % kPointBytes}};
    // A remainder is reported but not refused: a 100-byte flight file leaves 20 bytes over, and
    // Next then returns two records before its read fails.
    for (const auto& [path, rest] : files)
        if (rest != 0) Damaged(*path, "it ends " + std::to_string(rest) + " bytes into a record");
    // A cut point file silences the per-flight reports its missing points would otherwise cause.
    m_pointsCut = m_pointBytes % kPointBytes != 0;
    return true;
}

void RadarFlightReader::Damaged(const std::filesystem::path& path, const std::string& why) const {
    // Flights and points are read against each other, and either file may be the damaged
    // one: told again when either of them changes.
    ReportDamagedLayerFile(path, why, path == m_flightPath ? m_pointPath : m_flightPath);
}

bool RadarFlightReader::Next(RadarFlight& flight) {
    std::array<char, kFlightBytes> record{};
    // The read fails on a partial last record, so only whole records are returned.
    if (!m_flights.read(record.data(), kFlightBytes)) return false;
    ++m_flightsRead;
    const char* r = record.data();
    flight.operation = r[kFlightOperation];
    // Stops at the first NUL or after 4 bytes.
    flight.runway.assign(r + kFlightRunway, strnlen(r + kFlightRunway, kFlightRunwayBytes));
    flight.firstOffset = FieldAt<std::uint32_t>(r, kFlightFirstPoint);
    flight.lastOffset = FieldAt<std::uint32_t>(r, kFlightLastPoint);
    return true;
}

bool RadarFlightReader::ReadPoints(const RadarFlight& flight, std::vector<RadarPoint>& points) {
    points.clear();
    // Offsets outside the point file come only from a damaged file.
    if (flight.lastOffset < flight.firstOffset) {
        Damaged(m_flightPath, "flight " + std::to_string(m_flightsRead) + " ends before it starts");
        return false;
    }
    // Offsets mark point starts, and both the first and the last point are included. First 32 and
    // last 64 give (64 - 32) / 16 + 1 = 3 points in bytes 32-79, which fit a file of at least 80
    // bytes.
    const std::int64_t count = (flight.lastOffset - flight.firstOffset) / kPointBytes + 1;
    if (flight.firstOffset + count * kPointBytes > m_pointBytes) {
        // A point file told cut explains the flights it no longer holds.
        if (!m_pointsCut)
            Damaged(m_flightPath, "flight " + std::to_string(m_flightsRead) +
                                      " names points beyond the end of " +
                                      m_pointPath.filename().string());
        return false;
    }
    std::vector<char> bytes(static_cast<std::size_t>(count * kPointBytes));
    // Clears any eof or fail state an earlier read left, which would otherwise block the seek and
    // the read.
    m_points.clear();
    m_points.seekg(flight.firstOffset);
    // A failed read leaves points empty, as cleared above.
    if (!m_points.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return false;
    points.reserve(static_cast<std::size_t>(count));
    for (std::int64_t i = 0; i < count; ++i) {
        const char* p = bytes.data() + i * kPointBytes;
        points.push_back({FieldAt<float>(p, kPointX), FieldAt<float>(p, kPointY),
                          FieldAt<float>(p, kPointAltitude)});
    }
    return true;
}

}  // namespace graph
