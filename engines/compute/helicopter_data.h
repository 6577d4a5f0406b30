#pragma once
// The helicopter data file of the system folder: per helicopter type its reference speeds
// and a directivity table by operation mode, distance and angle, completed with the rotor
// data of the built-in rotor types. The tip-Mach adjustment rebuilds levels from it.
#include <array>
#include <filesystem>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

namespace apx::compute {

inline constexpr const char* kHeliDataFile = "helidata.dat";
inline constexpr int kHeliDataRecords = 22;
inline constexpr int kHeliDataRows = 11;   // distance rows per mode; the file fills 0 to 7
inline constexpr int kHeliDataAngles = 5;  // 157.5, 135, 90, 45 and 22.5 degrees
inline constexpr int kHeliDataModes = 3;   // 0 departure, 1 approach, 2 level flight

struct HeliDataRecord {
    // The first 13 characters of the record's first line, without line end and trailing
    // blanks.
    std::string identifier;
    std::array<float, kHeliDataModes> referenceSpeeds{};  // kt
    std::array<std::array<std::array<float, kHeliDataAngles>, kHeliDataRows>, kHeliDataModes>
        levels{};                                   // dB, [mode][distance row][angle]
    float rotorDiameter = 0;                        // ft
    float rotorSpeed = 0;                           // revolutions per minute
    std::array<std::array<float, 3>, 3> tipMach{};  // c0, c1, c2 by direction 0, 1, 2
};

using HeliDataTable = std::array<HeliDataRecord, kHeliDataRecords>;

// The table from the file's text; records the text does not reach stay empty. Every
// record then gets the rotor data of its type.
HeliDataTable readHeliData(std::istream& in);
// The file `helidata.dat` of the system folder; none when it cannot be opened.
std::optional<HeliDataTable> readHeliData(const std::filesystem::path& sysData);

// The built-in rotor type whose name begins the identifier sets the rotor data; any other
// identifier gets those of the default type.
void setRotorData(HeliDataRecord& record);

// The record whose identifier equals the aircraft identifier (13 characters, trailing
// blanks ignored); none for an empty identifier.
const HeliDataRecord* findHeliDataRecord(const HeliDataTable& table, std::string_view aircraftId);

}  // namespace apx::compute
