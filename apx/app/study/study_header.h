#pragma once
// The study header: what the study document knows of the study as a whole (units, creation
// time, description, airport, origin, elevation) and its settings (terrain window,
// contouring parameters, file locations, radar import, the Aircraft menu type), with the
// binary header file study.apx. The settings live in study.csv (study_settings.h). Qt-free.
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/base/cstring.h"
#include "platform/base/object.h"

namespace apx::app {

inline constexpr std::uint16_t kStudyVersion = 700;          // what this program writes
inline constexpr std::uint16_t kPreviousStudyVersion = 600;  // must be converted first
// study.apx holds each text's length in one byte.
inline constexpr int kStudyTextLimit = 255;

// The Aircraft menu types.
inline constexpr const char* kMenuTypeCivil = "CIVIL";
inline constexpr const char* kMenuTypeMilitary = "MILITARY";
inline constexpr const char* kMenuTypeHelicopter = "HELICOPTER";

}  // namespace apx::app

class StudyHeader : public CObject {
public:
    // A position in radians.
    struct LatLong {
        double lat = 0.0;
        double lon = 0.0;
    };

    // The defaults of a new header: metric units when the profile says so, made now, the
    // terrain folder the open study's folder (empty without one).
    void SetDefaults(bool metric, const std::string& studyPath);
    // Takes the edits of the setup dialog: the needs-saving flag, units, creation time,
    // airport, origin, elevation, and the description with its lines' trailing blanks cut,
    // empty lines dropped and CR LF between lines. The settings stay.
    void CopyFromSetup(const StudyHeader& other);
    // Whether the fields the setup dialog edits are the same in both.
    bool SameSetup(const StudyHeader& other) const;

    std::uint16_t version = apx::app::kStudyVersion;
    std::int32_t units = 0;  // 0 English (feet), 1 metric (metres)
    std::int32_t created = 0;
    CString description;
    CString airport;
    LatLong origin;
    float elevation = 0.0f;  // in the study's units
    float terrainInterval = 100.0f;
    float terrainCornerX = -8.0f;
    float terrainCornerY = -8.0f;
    float terrainSizeX = 16.0f;
    float terrainSizeY = 16.0f;
    float terrainRotation = 0.0f;
    float contourTension = 2.0f;
    float contourDegrees = 5.0f;
    float contourMeters = 50.0f;
    CString terrainDir;
    CString ambientDir;
    CString groundFile;
    CString boundaryFile;
    CString dxfFile;
    CString polylineFile;
    CString censusDir;
    CString tigerDir;
    CString operationsFilter;
    std::int32_t radarMetric = 0;
    CString radarInput;
    CString radarOutput;
    std::int32_t radarStudyCenter = 0;
    std::int32_t radarUseLatLong = 0;
    LatLong radarCenter;
    CString acftMenuType = apx::app::kMenuTypeCivil;
    std::int32_t needsSaving = 1;  // the study files must be written once the setup dialog closes
};

// study.apx, little-endian, field by field: version, units (low half), creation time, the
// description and the airport each as a length byte and its text (texts longer than 255
// are cut), origin latitude and longitude, elevation. Both do nothing on a stream already
// in error and answer whether the stream is still good.
bool WriteStudyHeader(std::FILE* file, const StudyHeader& header);
// The description is emptied first; fields not in the file keep their values.
bool ReadStudyHeader(std::FILE* file, StudyHeader& header);
// The first two bytes of a header file: its version, or -1 when they cannot be read.
int ReadStudyVersion(const std::string& path);

// "6.0" for 600, "7.0" for 700 (0 counts as 700); other versions write nothing and give
// their difference from 700.
int GetStudyVersionText(CString& out, int version);
