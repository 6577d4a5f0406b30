#pragma once
// The research options of the noise engine: the optional options file of the system
// folder, which can replace the ground model and switch on research features fed by their
// own system files, and the log lines that say which options are in force.
#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ambient_state.h"
#include "spectra.h"

namespace apx::compute {

inline constexpr const char* kResearchOptionsFile = "APX_RESEARCH_KEY.BIN";
inline constexpr const char* kForcedSpectraFile = "forcedspectra.txt";
inline constexpr int kFirstForcedClass = 901;
inline constexpr int kResearchMissing = 401;
inline constexpr int kResearchGroundOn = 400;

// One engine of the engine-installation table: its 7-character identifier and 23 values at
// the angles of the ground effect's installation term.
struct EngineInstallationEntry {
    std::string id;
    std::array<float, 23> values{};
};

struct ResearchOptions {
    int status = kResearchMissing;  // 401 missing, 400 research ground switch on, else 0
    int groundModel = 6;
    char groundType = 0;        // the run's ground type after the options
    std::string groundFile;     // the run's ground file after the options
    float fresnelFrequency = 1;  // Hz; 0 in the file is taken as 1
    int engineInstallationSwitch = 0;
    std::vector<EngineInstallationEntry> engineInstallation;  // in force when not empty
    float softGroundFloor = 0;  // dB
    int pointEngineMethod = 0;
    int audibilitySwitch = 0;
    int researchGroundSwitch = 0;
    int helicopterDataSwitch = 3434;

    // The detectability set-up.
    std::string metricId;  // "DETECT" when the set-up turned the run's LAMAX into it
    int audibilityMode = kAudibilityNone;
    int ambientClassIndex = 0;
    float timeSpanSeconds = 0;
    std::vector<AmbientSpectrum> ambientSpectra;
    AmbientGrid weightGrid;  // aweight.bin
    std::vector<ForcedAmbientEntry> forcedAmbient;
    bool forcedAmbientInUse = false;
    // Mode BOTH: the fixed study polygons in the engine frame.
    std::vector<PolygonVertex> outerPolygon, innerPolygon;

    bool present() const { return status != kResearchMissing; }
    bool researchGround() const { return status == kResearchGroundOn; }
    float wavelength() const { return 1127.9391f / fresnelFrequency; }
};

// What the options start from: the flight-path header's values.
struct ResearchInputs {
    char groundType = 'S';
    std::string groundFile;
    std::string metricId;
    double airportLatitude = 0;   // degrees
    double airportLongitude = 0;  // degrees
};

ResearchOptions readResearchOptions(const std::filesystem::path& sysData,
                                    const ResearchInputs& inputs);

// Hands the detectability set-up's ambient grid (aweight.bin), ambient spectra and forced
// ambient list to the run-wide ambient data.
void adoptResearchAmbient(const ResearchOptions& options, AmbientState& state);

// Appends the six forced classes 901 to 906 in the spare places after the read classes,
// where searches by class number reach them; false without the file, when the first spare
// place is numbered 0.
bool appendForcedSpectra(const std::filesystem::path& sysData, SpectralClassTable& classes);

// One line per option in force, for the run's log; nothing when the file is absent.
void logResearchOptions(const ResearchOptions& options,
                        const std::function<void(const std::string&)>& log);

}  // namespace apx::compute
