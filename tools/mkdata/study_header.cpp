/*
 * Reads the key = value text of a study header and turns it into the study.apx bytes.
 * parseStudyHeader first gathers every line into a map from key to value and line number, refusing
 * unknown and repeated keys. It then takes the keys in a fixed order, checks each value's range
 * and fills a StudyHeaderText. The list keys come last because whether they are allowed depends on
 * the version just read. studyHeaderBytes lays the fields out little-endian through put,
 * converting degrees to radians, and writeStudyHeader writes those bytes to the given path.
 */
#include "tools/mkdata/study_header.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>

#include "tools/mkdata/text_table.h"

namespace apx::mkdata {
namespace {

// Strips blanks and tabs at the front and blanks, tabs and carriage returns at the back, so "  a =
// b\r" becomes "a = b"; an all-blank string gives an empty one.
std::string trimmed(const std::string& s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

double number(const std::string& text, const std::string& where) {
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    // Refuses an empty text, any trailing characters, overflow, and infinities or NaN, so every
    // stored coordinate is finite.
    if (text.empty() || end != text.c_str() + text.size() || errno == ERANGE || !std::isfinite(v))
        throw DataError(where + ": '" + text + "' is not a number");
    return v;
}

long wholeNumber(const std::string& text, const std::string& where, long low, long high) {
    double v = number(text, where);
    // strtod also reads exponents, so "7e2" is taken as 700, while "70.5" fails the floor test;
    // the range test runs before the cast, so the conversion to long stays in range.
    if (v != std::floor(v) || v < static_cast<double>(low) || v > static_cast<double>(high))
        throw DataError(where + ": '" + text + "' is not a whole number from " + std::to_string(low) +
                        " to " + std::to_string(high));
    return static_cast<long>(v);
}

template <typename T>
void put(std::vector<uint8_t>& out, T value) {
    using U = std::conditional_t<sizeof(T) == 8, uint64_t, std::conditional_t<sizeof(T) == 4, uint32_t, uint16_t>>;
    // Copies the value's bits into an unsigned type of the same size and emits them lowest byte
    // first, giving little-endian output whatever the host order; for doubles and floats the bit
    // pattern is kept as it is.
    U bits = std::bit_cast<U>(value);
    for (size_t i = 0; i < sizeof(T); ++i) out.push_back(static_cast<uint8_t>(bits >> (8 * i)));
}

using KeyValues = std::map<std::string, std::pair<std::string, int>>;

// The identifiers of a list key: only a version-600 header has the lists.
void readHeaderList(const KeyValues& values, const char* key, const StudyHeaderText& h,
                    std::vector<std::string>& out, const std::string& source) {
    auto it = values.find(key);
    // An absent key leaves the list empty, which studyHeaderBytes writes as a count of 0.
    if (it == values.end()) return;
    const std::string where = source + ":" + std::to_string(it->second.second);
    // Only a version-600 header may carry the key at all; the error points at the line that gave
    // it.
    if (h.version != kPreviousHeaderVersion)
        throw DataError(where + ": '" + key + "' is only kept in a version-600 header");
    std::istringstream items(it->second.first);
    // Items are split on commas and trimmed, so "727Q, DC9" gives two identifiers; an empty value
    // yields no items, but an empty item between two commas is refused.
    for (std::string item; std::getline(items, item, ',');) {
        item = trimmed(item);
        if (item.empty()) throw DataError(where + ": an empty identifier in '" + key + "'");
        // Each identifier is written behind a one-byte length, hence the 255-byte limit.
        if (item.size() > 255) throw DataError(where + ": an identifier of more than 255 bytes");
        out.push_back(item);
    }
    // The count is written as an int16, so at most 32767 identifiers fit.
    if (out.size() > INT16_MAX) throw DataError(where + ": more than 32767 identifiers");
}

void putList(std::vector<uint8_t>& out, const std::vector<std::string>& ids) {
    // An int16 count, then each identifier as one length byte and its characters, so "DC9" takes 4
    // bytes.
    put(out, static_cast<int16_t>(ids.size()));
    for (const std::string& id : ids) {
        out.push_back(static_cast<uint8_t>(id.size()));
        out.insert(out.end(), id.begin(), id.end());
    }
}

}  // namespace

StudyHeaderText parseStudyHeader(const std::string& text, const std::string& source) {
    KeyValues values;
    std::istringstream in(text);
    int line_number = 0;
    for (std::string line; std::getline(in, line);) {
        ++line_number;
        std::string t = trimmed(line);
        // Comment and blank lines still advance line_number, so error locations match the file's
        // own lines.
        if (t.empty() || t[0] == '#') continue;
        const std::string where = source + ":" + std::to_string(line_number);
        // The key is split off at the first '=', so a value may itself contain '='.
        size_t eq = t.find('=');
        if (eq == std::string::npos) throw DataError(where + ": expected key = value");
        std::string key = trimmed(t.substr(0, eq));
        static const char* const kKeys[] = {"version",  "units",     "created",   "description",    "airport",
                                            "latitude", "longitude", "elevation", "civil_aircraft", "substitutions"};
        if (std::find(std::begin(kKeys), std::end(kKeys), key) == std::end(kKeys))
            throw DataError(where + ": unknown key '" + key + "'");
        // A key given twice is refused rather than overwritten.
        if (values.count(key)) throw DataError(where + ": '" + key + "' given twice");
        values[key] = {trimmed(t.substr(eq + 1)), line_number};
    }
    // Fetches a required key, throws naming only the source when it is absent, and points where at
    // that key's line for the checks that follow.
    auto get = [&](const char* key, std::string& where) -> const std::string& {
        auto it = values.find(key);
        if (it == values.end()) throw DataError(source + ": '" + key + "' is missing");
        where = source + ":" + std::to_string(it->second.second);
        return it->second.first;
    };
    StudyHeaderText h;
    std::string where;
    // Keys are checked in this fixed order, so the first error reported follows this order and not
    // the order of the lines in the file.
    const std::string& version = get("version", where);
    h.version = static_cast<uint16_t>(wholeNumber(version, where, 0, 65535));
    const std::string& units = get("units", where);
    // Only 0 and 1 are accepted for units.
    h.units = static_cast<uint16_t>(wholeNumber(units, where, 0, 1));
    const std::string& created = get("created", where);
    h.created = static_cast<int32_t>(wholeNumber(created, where, INT32_MIN, INT32_MAX));
    h.description = get("description", where);
    // Description and airport each go out behind one length byte, so 255 bytes is the most either
    // can hold.
    if (h.description.size() > 255) throw DataError(where + ": the description has more than 255 bytes");
    h.airport = get("airport", where);
    if (h.airport.size() > 255) throw DataError(where + ": the airport has more than 255 bytes");
    const std::string& lat = get("latitude", where);
    h.latitude_deg = number(lat, where);
    if (std::fabs(h.latitude_deg) > 90.0) throw DataError(where + ": latitude beyond 90 degrees");
    const std::string& lon = get("longitude", where);
    h.longitude_deg = number(lon, where);
    if (std::fabs(h.longitude_deg) > 180.0) throw DataError(where + ": longitude beyond 180 degrees");
    const std::string& elev = get("elevation", where);
    // Narrowed to float, the width the file stores elevation in.
    h.elevation = static_cast<float>(number(elev, where));
    // Read after h.version is set, since readHeaderList checks it to decide whether the lists are
    // allowed.
    readHeaderList(values, "civil_aircraft", h, h.civilAircraft, source);
    readHeaderList(values, "substitutions", h, h.substitutions, source);
    return h;
}

std::vector<uint8_t> studyHeaderBytes(const StudyHeaderText& h) {
    // Latitude and longitude stay in degrees in the struct and are converted only here: 39.75
    // degrees is written as about 0.6938 radians.
    constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;
    std::vector<uint8_t> out;
    put(out, h.version);
    put(out, h.units);
    put(out, h.created);
    // The length byte is the size cast to uint8_t; parseStudyHeader keeps both strings to 255
    // bytes, so the cast never cuts a length.
    out.push_back(static_cast<uint8_t>(h.description.size()));
    out.insert(out.end(), h.description.begin(), h.description.end());
    out.push_back(static_cast<uint8_t>(h.airport.size()));
    out.insert(out.end(), h.airport.begin(), h.airport.end());
    put(out, h.latitude_deg * kRadiansPerDegree);
    put(out, h.longitude_deg * kRadiansPerDegree);
    put(out, h.elevation);
    // Version 600 always gets both lists, even empty ones, so its file is at least 4 bytes longer
    // than the 30 fixed bytes plus the two strings.
    if (h.version == kPreviousHeaderVersion) {
        putList(out, h.civilAircraft);
        putList(out, h.substitutions);
    }
    return out;
}

void writeStudyHeader(const StudyHeaderText& header, const std::string& path) {
    std::vector<uint8_t> bytes = studyHeaderBytes(header);
    // Writes straight to path, truncating any existing file there.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // The stream is tested after close, so a failure while flushing on close is reported as well.
    if (!out) throw DataError(path + ": cannot write");
}

}  // namespace apx::mkdata
