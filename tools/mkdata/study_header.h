#pragma once
// The study header file study.apx and its readable text form (key = value lines, '#'
// comments): version, units, created, description, airport, latitude and longitude in
// degrees, elevation in the study's units. A header of the previous version (600) also
// holds the civil aircraft and substitution lists (civil_aircraft, substitutions: the
// identifiers separated by commas; a missing key is an empty list).
#include <cstdint>
#include <string>
#include <vector>

namespace apx::mkdata {

struct StudyHeaderText {
    uint16_t version = 700;
    uint16_t units = 0;
    int32_t created = 0;
    std::string description;
    std::string airport;
    double latitude_deg = 0.0;
    double longitude_deg = 0.0;
    float elevation = 0.0f;
    // Only in a version-600 header.
    std::vector<std::string> civilAircraft;
    std::vector<std::string> substitutions;
};

inline constexpr uint16_t kPreviousHeaderVersion = 600;

// Every key must be given once; unknown keys and values out of range are errors.
StudyHeaderText parseStudyHeader(const std::string& text, const std::string& source);

// The file's bytes: u16 version, u16 units, i32 created, u8 length + description,
// u8 length + airport, f64 latitude and f64 longitude in radians, f32 elevation;
// little-endian, packed. Version 600 goes on with each list: i16 count, then per
// identifier u8 length + its characters.
std::vector<uint8_t> studyHeaderBytes(const StudyHeaderText& header);

void writeStudyHeader(const StudyHeaderText& header, const std::string& path);

}  // namespace apx::mkdata
