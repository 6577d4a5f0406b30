#include "graph/tracks/radar_flights.h"

#include <array>
#include <cstring>

#include "platform/base/file_lookup.h"
#include "platform/base/input_file.h"

namespace graph {

namespace {

constexpr std::size_t kFlightBytes = 40;
constexpr std::size_t kFlightOperation = 17;
constexpr std::size_t kFlightRunway = 28;
constexpr std::size_t kFlightRunwayBytes = 4;
constexpr std::size_t kFlightFirstPoint = 32;
constexpr std::size_t kFlightLastPoint = 36;
constexpr std::int64_t kPointBytes = 16;
constexpr std::size_t kPointX = 4;
constexpr std::size_t kPointY = 8;
constexpr std::size_t kPointAltitude = 12;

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
        case 'A': case 'a': return kDepartureItem + 1;
        case 'D': case 'd': return kDepartureItem;
        case 'V': case 'v': return kDepartureItem + 2;
        default: return kDepartureItem + 3;
    }
}

bool RadarFlightReader::Open(const std::filesystem::path& studyDir) {
    m_flights = apx::platform::openRegularStream(apx::platform::namedFilePath(studyDir, "_fp.bin"));
    m_points = apx::platform::openRegularStream(apx::platform::namedFilePath(studyDir, "_tk.bin"));
    if (!m_flights || !m_points) return false;
    m_points.seekg(0, std::ios::end);
    m_pointBytes = m_points.tellg();
    return m_pointBytes >= 0;
}

bool RadarFlightReader::Next(RadarFlight& flight) {
    std::array<char, kFlightBytes> record{};
    if (!m_flights.read(record.data(), kFlightBytes)) return false;
    const char* r = record.data();
    flight.operation = r[kFlightOperation];
    flight.runway.assign(r + kFlightRunway, strnlen(r + kFlightRunway, kFlightRunwayBytes));
    flight.firstOffset = FieldAt<std::uint32_t>(r, kFlightFirstPoint);
    flight.lastOffset = FieldAt<std::uint32_t>(r, kFlightLastPoint);
    return true;
}

bool RadarFlightReader::ReadPoints(const RadarFlight& flight, std::vector<RadarPoint>& points) {
    points.clear();
    // Offsets outside the point file come only from a damaged file.
    if (flight.lastOffset < flight.firstOffset) return false;
    const std::int64_t count = (flight.lastOffset - flight.firstOffset) / kPointBytes + 1;
    if (flight.firstOffset + count * kPointBytes > m_pointBytes) return false;
    std::vector<char> bytes(static_cast<std::size_t>(count * kPointBytes));
    m_points.clear();
    m_points.seekg(flight.firstOffset);
    if (!m_points.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return false;
    points.reserve(static_cast<std::size_t>(count));
    for (std::int64_t i = 0; i < count; ++i) {
        const char* p = bytes.data() + i * kPointBytes;
        points.push_back({FieldAt<float>(p, kPointX), FieldAt<float>(p, kPointY), FieldAt<float>(p, kPointAltitude)});
    }
    return true;
}

}  // namespace graph
