/*
 * Loads a study's settings before the flight engine runs: which optional data are present, the
 * binary header in study.apx and the aircraft and substitution lists in study.csv. read_study
 * checks the terrain, ground, ambient and boundary paths, then reads the header and, only when
 * that succeeds, the lists. The header is read field by field with a little-endian reader and
 * refused when it is short, longer than its fields, of another version, of unknown units or with a
 * centre no study can hold; only then are the study's units, airport, origin, map and elevation
 * set. A failure is printed and added as an error line, and the reader returns false.
 */
#include "study.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "engines/common/study_csv.h"
#include "engines/common/study_limits.h"
#include "engines/flight/constants.h"
#include "engines/flight/folders.h"
#include "engines/flight/global.h"
#include "platform/base/file_lookup.h"
#include "platform/base/input_file.h"

namespace apx::flight {

namespace {
// Little-endian fields of a binary file, read one by one.
class ByteReader {
public:
    explicit ByteReader(std::FILE* file) : file_(file) {}
    bool bytes(void* out, size_t n) { return std::fread(out, 1, n, file_) == n; }
    bool skip(size_t n) {
        unsigned char scratch[256];
        // Skips at most 256 bytes, enough for any length byte; a longer request fails without
        // reading.
        return n <= sizeof scratch && bytes(scratch, n);
    }
    bool u8(uint8_t& v) { return bytes(&v, 1); }
    // True only when the next read meets end of file without a read error; when a byte is there it
    // is consumed, so this is the last call made on the file.
    bool atEnd() { return std::fgetc(file_) == EOF && !std::ferror(file_); }
    bool i16(int16_t& v) {
        uint8_t b[2];
        if (!bytes(b, 2)) return false;
        // Low byte first; the 16-bit pattern is taken as signed, so bytes 0xFF 0xFF give -1.
        v = static_cast<int16_t>(b[0] | (b[1] << 8));
        return true;
    }
    bool f64(double& v) {
        uint64_t u = 0;
        if (!little(u, 8)) return false;
        // The eight bytes are the double's bit pattern, taken as is without any conversion.
        v = std::bit_cast<double>(u);
        return true;
    }
    bool f32(float& v) {
        uint64_t u = 0;
        if (!little(u, 4)) return false;
        v = std::bit_cast<float>(static_cast<uint32_t>(u));
        return true;
    }

private:
    bool little(uint64_t& v, size_t n) {
        uint8_t b[8];
        if (!bytes(b, n)) return false;
        v = 0;
        // Builds the value from the last byte down, so b[0] ends in the lowest eight bits: bytes
        // 01 02 give 0x0201.
        for (size_t i = n; i-- > 0;) v = (v << 8) | b[i];
        return true;
    }
    std::FILE* file_;
};

struct FileCloser {
    // The unique_ptr calls this only for a file that was opened, never for null.
    void operator()(std::FILE* f) const { std::fclose(f); }
};

std::string studyFilePath(const Global& global, const char* name) {
    const std::string& study = global.word(Global::kStudyWord);
    // The study folder is searched for the file by name; failing that, the name is appended to the
    // study word as it stands.
    if (auto found = apx::platform::findNamedFile(study, name)) return found->generic_string();
    return study + name;
}

void reportCannotOpen(Global& global, const std::string& path) {
    // The message goes both to standard output and to the run's error lines.
    std::printf("Cannot open file:\n  %s\n", path.c_str());
    global.errorLine("Cannot open file", path);
}
}  // namespace

void Study::addCase(Case c) { cases.emplace(std::move(c)); }

// Empties every list the study holds; the header values and presence flags stay as they are.
void Study::clear() {
    cases.clear();
    metrics.clear();
    aircraft.clear();
    spectralClasses.clear();
    noiseGroups.clear();
    runwayEnds.clear();
    vectorTracks.clear();
    populationPoints.clear();
    locationPoints.clear();
    screeningPoints.clear();
    acftIdList.clear();
    substitutions.clear();
    groups.clear();
    trackSplits.clear();
    heloNoiseGroups.clear();
    directivityGroups.clear();
}

bool Study::read_study(Global& global) {
    // The presence flags are set first, whether or not the files below can be read.
    terrainPresent = isAccessiblePath(global.terrainDir());
    groundPresent = isAccessiblePath(global.groundFile());
    ambientPresent = isAccessiblePath(global.ambientDir());
    boundaryPresent = isAccessiblePath(global.boundaryFile());
    // The lists are read only when the header read succeeds, since && stops at the first false.
    return readHeader(global) && readAircraftLists(global);
}

bool Study::readHeader(Global& global) {
    const std::string path = studyFilePath(global, "study.apx");
    apx::platform::InputStatus status{};
    std::unique_ptr<std::FILE, FileCloser> file(apx::platform::openRegularFile(path, "rb", status));
    if (!file) {
        reportCannotOpen(global, path);
        return false;
    }
    ByteReader in(file.get());
    int16_t version = 0, unitsWord = 0;
    uint8_t descriptionLength = 0, idLength = 0;
    // Room for any length byte, 0 to 255, so the read into it cannot overrun.
    char id[256] = {};
    double latRad = 0.0, lonRad = 0.0;
    float elevation = 0.0f;
    // A short file is refused rather than read as whatever memory held, a longer one
    // because a length byte that lies puts the centre and elevation in the wrong place.
    if (!in.i16(version) || !in.i16(unitsWord) || !in.skip(4) || !in.u8(descriptionLength) ||
        !in.skip(descriptionLength) || !in.u8(idLength) || !in.bytes(id, idLength) ||
        !in.f64(latRad) || !in.f64(lonRad) || !in.f32(elevation) || !in.atEnd()) {
        reportCannotOpen(global, path);
        return false;
    }
    // A header the program refuses to open is no study to run.
    if (static_cast<uint16_t>(version) != apx::engines::kReadStudyVersion) {
        global.errorLine("Invalid study version in " + path + ":",
                         std::to_string(static_cast<uint16_t>(version)) + " (this program reads " +
                             std::to_string(apx::engines::kReadStudyVersion) + ")");
        return false;
    }
    // Feet (0) or metres (1): any other word would run the study in units it was not made in.
    if (unitsWord != 0 && unitsWord != 1) {
        global.errorLine(
            "Invalid study units in " + path + ":",
            std::to_string(static_cast<uint16_t>(unitsWord)) + " (0 for feet, 1 for metres)");
        return false;
    }
    // Radians to degrees, used both for the centre check and for the origin.
    const double latitude = latRad * (180.0 / kPi), longitude = lonRad * (180.0 / kPi);
    // A metric study stores its elevation in metres; converting it here means the centre check and
    // airportElevation always see feet.
    const double elevationFeet = unitsWord == 1 ? elevation * kFeetPerMetre : elevation;
    if (const auto why = apx::engines::centreOutsideStudy(latitude, longitude, elevationFeet)) {
        global.errorLine("Value no study can hold in " + path + ":", *why);
        return false;
    }
    // Nothing of the study changes until every check above has passed.
    units = unitsWord;
    global.setMetricStudy(units == 1);
    // The airport identifier keeps at most four characters and ends early at the first NUL among
    // them.
    airportId.assign(id, std::min<size_t>(idLength, 4));
    airportId.resize(airportId.find('\0') == std::string::npos ? airportId.size()
                                                               : airportId.find('\0'));
    // The origin has zero in its first two fields and the header's latitude and longitude, and the
    // map is centred on it.
    origin = GeoPoint{0.0, 0.0, latitude, longitude};
    map.SetOrigin(origin.lat, origin.lon, false);
    airportElevation = elevationFeet;
    return true;
}

bool Study::readAircraftLists(Global& global) {
    const std::string path = studyFilePath(global, "study.csv");
    apx::engines::StudyCsvFile settings;
    switch (apx::engines::readStudyCsv(path, settings)) {
        case apx::engines::StudyCsvStatus::Read:
            break;
        case apx::engines::StudyCsvStatus::LoneCarriageReturns:
            // The program refuses such a file: its lines would run together into one.
            std::printf("Cannot read file:\n  %s\n", path.c_str());
            global.errorLine("Lines ended by a carriage return alone in", path);
            return false;
        default:
            reportCannotOpen(global, path);
            return false;
    }
    // As the program reads the lists: the last line of each key, every identifier on it.
    static constexpr std::pair<const char*, char> kLists[] = {{"CIVIL_AIRCRAFT", 'C'},
                                                              {"MILITARY_AIRCRAFT", 'M'},
                                                              {"HELICOPTERS", 'H'},
                                                              {"SUBSTITUTIONS", 'S'}};
    // C, M and H identifiers go to acftIdList with their kind letter, S identifiers to
    // substitutions.
    for (const auto& [key, kind] : kLists) {
        const apx::engines::StudyCsvLine* line = settings.lastLine(key);
        // A key with no line leaves its list as it was; a missing key is not an error.
        if (line == nullptr) continue;
        for (std::string id : apx::engines::listIdentifiers(*line)) {
            // Each identifier is cut at its first space: "B737 X" keeps "B737", and one without a
            // space stays whole.
            id.resize(std::min(id.find(' '), id.size()));
            if (kind == 'S')
                substitutions.emplace(id);
            else
                acftIdList.emplace(id, kind);
        }
    }
    return true;
}

}  // namespace apx::flight
