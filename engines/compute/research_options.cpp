/*
 * Reads the optional binary research options record from the system folder into a ResearchOptions
 * value, starting from the flight-path header's ground type, ground file and metric. The record's
 * switches decide which further system files are read: the engine-installation table, and for a
 * LAMAX run with the audibility switch set, the ambient spectra, weighting grid, study polygons
 * and forced ambient list. adoptResearchAmbient then hands the detectability data to the run's
 * ambient state, appendForcedSpectra fills the spare spectral classes, and logResearchOptions
 * reports what is in force. A missing system file switches its feature off; nothing here ends the
 * run.
 */
#include "research_options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ambient_grid.h"
#include "audibility_polygons.h"
#include "binary_input.h"
#include "input_bounds.h"
#include "platform/base/file_lookup.h"
#include "text_helpers.h"

namespace apx::compute {

namespace fs = std::filesystem;

namespace {

// atof yields 0 for text with no leading number, so a non-numeric token reads as 0.
float tokenFloat(TokenTable& table, int row, int token) {
    return static_cast<float>(std::atof(tokenText(table, row, token).c_str()));
}

std::optional<fs::path> systemFile(const fs::path& sysData, std::string_view name) {
    return platform::findNamedFile(sysData, name);
}

// Opens a system text file as a table; false when it is missing or unreadable.
bool openSystemTable(const fs::path& sysData, std::string_view name, std::string_view separators,
                     TokenTable& table) {
    const auto path = systemFile(sysData, name);
    return path &&
           table.open(*path, separators, input_bound::kControlFile) == token_status::kSuccess;
}

// Models 0 to 3 pick ground types S, H, F and N. Only model 2 carries a ground file, read as up to
// 255 characters right after the model number, which shifts every later field of the record. Any
// other model, including the default 6, keeps the header's ground type but still clears the ground
// file.
void applyGroundModel(BinaryInput& in, ResearchOptions& o) {
    o.groundFile.clear();
    switch (o.groundModel) {
        case 0: o.groundType = 'S'; break;
        case 1: o.groundType = 'H'; break;
        case 2:
            o.groundType = 'F';
            in.text(o.groundFile, 255);
            o.groundFile = platform::normalizeSeparators(o.groundFile);
            break;
        case 3: o.groundType = 'N'; break;
        default: break;
    }
}

// Row 0 holds the entry count in its first 9 characters, and each entry takes two rows: the id at
// row 1+2k and its 23 values at row 2+2k. With a count of 2, the entries come from rows 1–2 and
// 3–4. The loop also stops when a values row is past the end of the table. Each id is cut or
// padded with spaces to 7 characters.
std::vector<EngineInstallationEntry> readEngineInstallation(const fs::path& sysData) {
    std::vector<EngineInstallationEntry> entries;
    TokenTable table;
    if (!openSystemTable(sysData, "enginst.dat", ",", table)) return entries;
    const int count = std::atoi(tokenText(table, 0, 0).substr(0, 9).c_str());
    for (int k = 0; k < count && 2 + 2 * k < table.rowCount(); ++k) {
        EngineInstallationEntry e;
        e.id = tokenText(table, 1 + 2 * k, 0).substr(0, 7);
        e.id.resize(7, ' ');
        for (int v = 0; v < 23; ++v) e.values[static_cast<std::size_t>(v)] = tokenFloat(table, 2 + 2 * k, v);
        entries.push_back(std::move(e));
    }
    return entries;
}

// Only a prefix is compared, so "BOTH_X" gives 2. Text that matches none of the three keeps the
// current mode.
int audibilityModeOf(const std::string& mode, int current) {
    if (mode.compare(0, 13, "DETECTABILITY") == 0) return 0;
    if (mode.compare(0, 13, "NOTICEABILITY") == 0) return 1;
    if (mode.compare(0, 4, "BOTH") == 0) return 2;
    return current;
}

// Row 0 is the mode line read by setUpDetectability, and row 1 holds the count. Rows from 2 on
// each give a number, a name of up to 252 characters, an overall level, and then kBandCount band
// levels from token 3. Entries are appended to any that are already held.
void readAmbientSpectra(TokenTable& table, ResearchOptions& o) {
    const int count = std::atoi(tokenText(table, 1, 0).c_str());
    for (int k = 0; k < count && 2 + k < table.rowCount(); ++k) {
        AmbientSpectrum s;
        s.number = std::atoi(tokenText(table, 2 + k, 0).c_str());
        s.name = tokenText(table, 2 + k, 1).substr(0, 252);
        s.level = tokenFloat(table, 2 + k, 2);
        for (int b = 0; b < kBandCount; ++b)
            s.bands[static_cast<std::size_t>(b)] = tokenFloat(table, 2 + k, 3 + b);
        o.ambientSpectra.push_back(std::move(s));
    }
}

// At most 40 rows are read. Each gives an id of up to 8 characters and the integer in the first 3
// characters of its second token.
std::vector<ForcedAmbientEntry> readForcedAmbient(TokenTable& table) {
    std::vector<ForcedAmbientEntry> entries;
    for (int k = 0; k < 40 && k < table.rowCount(); ++k)
        entries.push_back({tokenText(table, k, 0).substr(0, 8),
                           std::atoi(tokenText(table, k, 1).substr(0, 3).c_str())});
    return entries;
}

// The grid is projected about the airport so that it lies in the same frame as the receivers. The
// result is false when aweight.bin is missing or its grid cannot be read.
bool readWeightGrid(const fs::path& sysData, const ResearchInputs& inputs, ResearchOptions& o) {
    const auto path = systemFile(sysData, "aweight.bin");
    const auto bytes = path ? readBinaryFile(*path, input_bound::kGridBinary) : std::nullopt;
    if (!bytes) return false;
    BinaryInput in(*bytes);
    if (!readAmbientGridBinary(in, o.weightGrid)) return false;
    o.weightGrid.project(inputs.airportLatitude, inputs.airportLongitude);
    return true;
}

// The detectability set-up of a LAMAX run; any failed condition leaves it off.
void setUpDetectability(const fs::path& sysData, const ResearchInputs& inputs,
                        ResearchOptions& o) {
    TokenTable spc;
    if (o.audibilitySwitch != 1 || !inputs.metricId.starts_with("LAMAX") ||
        !openSystemTable(sysData, "ambient.spc", ",", spc))
        return;
    o.metricId = "DETECT";
    o.audibilityMode = audibilityModeOf(tokenText(spc, 0, 0), o.audibilityMode);
    // The class index is 1-based in the file and stored 0-based here. The time span is given in
    // hours, so 0.5 becomes 1800 seconds.
    o.ambientClassIndex = std::atoi(tokenText(spc, 0, 1).c_str()) - 1;
    o.timeSpanSeconds = tokenFloat(spc, 0, 2) * 3600.0f;
    readAmbientSpectra(spc, o);
    // By this point metricId is already "DETECT" and the spectra are read. A failed grid read
    // resets only the mode, and that is enough for adoptResearchAmbient to copy nothing.
    if (!readWeightGrid(sysData, inputs, o)) {
        o.audibilityMode = kAudibilityNone;
        return;
    }
    // The polygons are projected with the weight grid's projection, so the grid must be read
    // first.
    if (o.audibilityMode == kAudibilityBoth) {
        o.outerPolygon = projectAudibilityPolygon(outerAudibilityPolygon(), o.weightGrid.projection);
        o.innerPolygon = projectAudibilityPolygon(innerAudibilityPolygon(), o.weightGrid.projection);
    }
    TokenTable forced;
    o.forcedAmbientInUse = openSystemTable(sysData, "forcedambient.txt", " ", forced);
    if (o.forcedAmbientInUse) o.forcedAmbient = readForcedAmbient(forced);
}

}  // namespace

// The fields are read in the record's fixed order: 8 skipped bytes, the ground model (and the
// ground file for model 2), the Fresnel frequency, the installation switch, the soft-ground floor,
// the point-engine method, and the audibility, research-ground and helicopter switches. Without
// the file, status stays kResearchMissing and the header's values stand.
ResearchOptions readResearchOptions(const fs::path& sysData, const ResearchInputs& inputs) {
    ResearchOptions o;
    o.groundType = inputs.groundType;
    o.groundFile = inputs.groundFile;
    o.metricId = inputs.metricId;
    const auto path = systemFile(sysData, kResearchOptionsFile);
    const auto bytes = path ? readBinaryFile(*path, input_bound::kControlFile) : std::nullopt;
    if (!bytes) return o;
    BinaryInput in(*bytes);
    in.skip(8);
    in.i32(o.groundModel);
    applyGroundModel(in, o);
    float frequency = 0;
    in.f32(frequency);
    // Replacing 0 with 1 keeps wavelength() from dividing by zero.
    o.fresnelFrequency = frequency == 0 ? 1 : frequency;
    in.i32(o.engineInstallationSwitch);
    if (o.engineInstallationSwitch == 1) o.engineInstallation = readEngineInstallation(sysData);
    in.f32(o.softGroundFloor);
    // A stored -21119 is taken as a floor of -20.
    if (o.softGroundFloor == -21119.0f) o.softGroundFloor = -20;
    in.i32(o.pointEngineMethod);
    in.i32(o.audibilitySwitch);
    in.i32(o.researchGroundSwitch);
    in.i32(o.helicopterDataSwitch);
    // This runs after every field is read because it depends on the audibility switch. The mode it
    // sets is used by run settings only when status ends as kResearchGroundOn.
    setUpDetectability(sysData, inputs, o);
    o.status = o.researchGroundSwitch == 1 ? kResearchGroundOn : 0;
    return o;
}

void adoptResearchAmbient(const ResearchOptions& options, AmbientState& state) {
    if (options.audibilityMode == kAudibilityNone) return;
    state.grid = options.weightGrid;
    state.gridLoaded = true;
    state.spectra = options.ambientSpectra;
    state.forcedAmbient = options.forcedAmbient;
    state.forcedAmbientInUse = options.forcedAmbientInUse;
    state.outerPolygon = options.outerPolygon;
    state.innerPolygon = options.innerPolygon;
}

// File row k becomes class kFirstForcedClass+k (row 2 becomes 903), and its token b gives band b.
// All kSpareClasses rows are read.
bool appendForcedSpectra(const fs::path& sysData, SpectralClassTable& classes) {
    TokenTable table;
    if (!openSystemTable(sysData, kForcedSpectraFile, " ", table)) {
        classes.spare(0).number = 0;
        classes.setForcedInUse(false);
        return false;
    }
    for (int k = 0; k < kSpareClasses; ++k) {
        SpectralClass& c = classes.spare(k);
        c.number = kFirstForcedClass + k;
        for (int b = 0; b < kBandCount; ++b)
            c.levels[static_cast<std::size_t>(b)] = tokenFloat(table, k, b);
    }
    classes.setForcedInUse(true);
    return true;
}

void logResearchOptions(const ResearchOptions& o,
                        const std::function<void(const std::string&)>& log) {
    if (!o.present()) return;
    auto say = [&](const char* pattern, auto... values) { log(formatText(pattern, values...)); };
    say("Research options in force from sys_data/%s", kResearchOptionsFile);
    // A ground type of 0 is shown as '-'. The ground file and its label are added only when the
    // file name is not empty.
    say("  ground type %c (ground model %d)%s%s", o.groundType ? o.groundType : '-', o.groundModel,
        o.groundFile.empty() ? "" : ", ground file ", o.groundFile.c_str());
    say("  Fresnel frequency %g Hz, soft-ground floor %g dB", o.fresnelFrequency,
        o.softGroundFloor);
    if (!o.engineInstallation.empty())
        say("  engine installation table: %d entries", static_cast<int>(o.engineInstallation.size()));
    if (o.pointEngineMethod != 0) say("  point-engine method on");
    if (o.researchGround()) say("  research ground effect on");
    if (o.helicopterDataSwitch == 1) say("  helicopter data file on");
    if (o.audibilityMode != kAudibilityNone)
        say("  audibility mode %d, run metric %s", o.audibilityMode, o.metricId.c_str());
}

}  // namespace apx::compute
