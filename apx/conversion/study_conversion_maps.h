#pragma once
// The study record of a conversion: the previous study's header file (version 600, with its
// civil aircraft and substitution lists) read into it, the converted study's header file and
// settings file written from it.
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>

#include "apx/core/tables/csv_text_file.h"
#include "apx/core/tables/sorted_key_array.h"

namespace apx::conversion {

class StudyConversionMaps {
public:
    StudyConversionMaps();

    // Reads the previous header layout from an open file. False, with the record holding
    // what was read so far, when the version word is not 600 (after two bytes), when the
    // file ends early, or when a length passes the file's end or a text's room: a
    // description of more than 254 characters, an airport of more than 4 before its first
    // blank, an identifier of more than 15 before its first blank; false too for an origin
    // that cannot be a study centre (not a number, or beyond 73 degrees of latitude or 180 of
    // longitude), which no converted study could open on. A units word other than feet (0)
    // or metres (1), or an elevation that is no number or beyond what the study setup takes,
    // is no value to convert either: false, with `fault` naming it.
    bool ReadVersion600(std::FILE* file, std::string* fault = nullptr);
    // The header values of the old record (not the version, not the aircraft lists); its
    // description lines only when it is a version-600 record.
    void CopyFrom(const StudyConversionMaps& old);
    // The converted study: the header file in the current layout, made now, and the 28
    // settings lines (the four aircraft lists, fixed defaults for every other key), CR LF
    // ended. False when a write failed.
    bool WriteVersion700(core::CsvTextFile& settings, std::FILE* header) const;

    std::int16_t version = 0;
    std::uint16_t units = 0;
    std::tm created{};
    std::string description;
    core::SortedKeyArray DescriptionLines{1, false};
    std::string airport;
    double originLat = 0.0;  // radians
    double originLon = 0.0;
    double originLatDeg = 0.0;
    double originLonDeg = 0.0;
    float elevation = 0.0f;
    core::SortedKeyArray CivilAircraftIds;
    core::SortedKeyArray SubstitutionIds;
    core::SortedKeyArray HelicopterIds;
    core::SortedKeyArray MilitaryAircraftIds;
    core::SortedKeyArray DriverList;
};

// Reads the previous study's header file (study.apx, found in any case) in `oldFolder`.
// False when it is missing or cannot be read whole: a previous study is never read from its
// settings file alone. `fault`, when given, takes what names a value no study holds (the
// file, the field and the value); it stays empty for other failures.
bool ReadPreviousStudyFiles(const std::filesystem::path& oldFolder, StudyConversionMaps& old,
                            std::string* fault = nullptr);

}  // namespace apx::conversion
