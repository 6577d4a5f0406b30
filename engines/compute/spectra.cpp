/*
 * Loads the spectral class table and computes band-by-band absorption and propagation. readSpectra
 * clears the table, reads the binary system classes (a little-endian count, then fixed-size
 * records), appends the user file's classes, and then grows the vector by the spare places so that
 * spare() can reach them while count_ leaves them out. The absorption functions give per-band
 * coefficients in dB per 1000 ft, taken from either the reference table or the ARP 866A formula.
 * The propagation functions subtract coefficient times distance from each band and sum the band
 * energies into one overall level.
 */
#include "spectra.h"

#include <bit>
#include <cmath>

#include "input_bounds.h"
#include "platform/base/file_lookup.h"
#include "platform/base/input_file.h"
#include "token_table.h"

namespace apx::compute {

const std::array<double, kBandCount> kBandFrequencies = {
    50,   63,   80,   100,  125,  160,  200,  250,  315,  400,  500,  630,
    800,  1000, 1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000};

const BandLevels kAWeighting = {-30.2, -26.2, -22.5, -19.1, -16.1, -13.4, -10.9, -8.6,
                                -6.6,  -4.8,  -3.2,  -1.9,  -0.8,  0.0,   0.6,   1.0,
                                1.2,   1.3,   1.2,   1.0,   0.5,   -0.1,  -1.1,  -2.5};

const BandLevels kCWeighting = {-1.3, -0.8, -0.5, -0.3, -0.2, -0.1, 0.0,  0.0,
                                0.0,  0.0,  0.0,  0.0,  0.0,  0.0,  0.0,  -0.1,
                                -0.2, -0.3, -0.5, -0.8, -1.3, -2.0, -3.0, -4.4};

const BandLevels kReferenceAbsorption = {0.1, 0.1, 0.1, 0.2, 0.2, 0.3,  0.4,  0.4,
                                         0.6, 0.7, 0.9, 1.1, 1.4, 1.8,  2.3,  3.0,
                                         4.0, 5.2, 7.0, 9.5, 11.0, 16.0, 22.0, 30.0};

const std::array<double, kPropagationDistanceCount> kPropagationDistances = {
    200,  250,  315,  400,  500,   630,   800,   1000,  1250,  1600,  2000,
    2500, 3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000, 25000};

// These are indices into kPropagationDistances: entries 0, 3, 5, 7, 10, 13, 15, 17, 19, 21 pick
// 200, 400, 630, 1000, 2000, 4000, 6300, 10000, 16000 and 25000 ft.
const std::array<int, 10> kNpdDistanceEntries = {0, 3, 5, 7, 10, 13, 15, 17, 19, 21};

// ---- Spectral class table ------------------------------------------------------------

namespace {

// Assembles four bytes little-endian, so the byte at at+3 is the most significant; bytes 01 00 00
// 00 give 1. Callers must keep at+3 inside the string, because nothing checks it here.
uint32_t u32At(const std::string& bytes, std::size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return v;
}

// Record layout: the class number in bytes 0-3, 24 band levels as 32-bit floats in bytes 4-99, and
// the installation letter at byte 100, 101 bytes in all.
SpectralClass classAt(const std::string& bytes, std::size_t at) {
    SpectralClass c;
    c.number = static_cast<int32_t>(u32At(bytes, at));
    for (int b = 0; b < kBandCount; ++b)
        c.levels[static_cast<std::size_t>(b)] =
            std::bit_cast<float>(u32At(bytes, at + 4 + 4 * static_cast<std::size_t>(b)));
    c.installation = bytes[at + 100];
    return c;
}

// A stored path may use '\' and a spelling of the file name that differs in case.
std::filesystem::path locateStoredFile(const std::filesystem::path& stored) {
    // Separators are normalized before splitting, so that parent_path and filename also see the
    // parts of a '\'-separated path; a bare file name is looked up in ".".
    const std::filesystem::path path(platform::normalizeSeparators(stored.string()));
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    return platform::namedFilePath(folder, path.filename().string());
}

}  // namespace

bool SpectralClassTable::readSystemClasses(const std::filesystem::path& file) {
    const platform::InputBytes in = platform::readInputFile(file, input_bound::kSystemSpectra);
    const std::string& bytes = in.bytes;
    // Fewer than four bytes cannot hold the count.
    if (!in.ok() || bytes.size() < 4) return false;
    const int32_t n = static_cast<int32_t>(u32At(bytes, 0));
    // The count is trusted only as far as the file holds that many records.
    if (n < 0 || static_cast<std::size_t>(n) > (bytes.size() - 4) / kSpectralClassRecordSize)
        return false;
    // Records are only appended after the count has passed the size check, so a rejected file adds
    // nothing.
    for (int32_t i = 0; i < n; ++i)
        records_.push_back(
            classAt(bytes, 4 + static_cast<std::size_t>(i) * kSpectralClassRecordSize));
    count_ = n;
    return true;
}

// One class per line: token 0 unused, the class number, the installation letter, then the
// 24 band levels. A token missing from a short line reads as 0.
void SpectralClassTable::readUserClasses(const std::filesystem::path& path, const Log& log) {
    if (path.empty()) return;
    TokenTable table;
    const std::filesystem::path file = locateStoredFile(path);
    // Both a space and '/' separate the tokens of a line.
    if (const int status = table.open(file, " /", input_bound::kUserSpectra);
        status != token_status::kSuccess) {
        const std::string why =
            status == token_status::kLineTooLong
                ? "has a line too long"
                : platform::inputStatusText(table.inputStatus(), input_bound::kUserSpectra);
        if (log)
            log("User spectra file '" + file.string() + "' " + why +
                ": the run goes on with the system spectral classes\n");
        return;
    }
    // The user classes go after the system classes and raise count_, so a search by number reaches
    // them as well.
    for (int row = 0; row < table.rowCount(); ++row) {
        SpectralClass c;
        c.number = table.intAt(row, 1);
        c.installation = table.letterAt(row, 2);
        for (int b = 0; b < kBandCount; ++b)
            c.levels[static_cast<std::size_t>(b)] = static_cast<float>(table.realAt(row, 3 + b));
        records_.push_back(c);
        ++count_;
    }
}

int SpectralClassTable::readSpectra(const std::filesystem::path& programFolder,
                                    const std::filesystem::path& userSpectraPath, int failureCode,
                                    const Log& log) {
    // Clearing first keeps a second call from appending to the classes of an earlier one.
    releaseSpectra();
    const auto file = platform::findNamedFile(programFolder / "sys_data", "spectra.bin");
    if (!file || !readSystemClasses(*file)) {
        // Leaves the table empty, with a count of 0, when spectra.bin is missing or rejected.
        releaseSpectra();
        return failureCode;
    }
    readUserClasses(userSpectraPath, log);
    // Adds kSpareClasses default records after the read ones; with 100 classes read, the vector
    // holds 106 and spare(k) is record 100+k.
    records_.resize(static_cast<std::size_t>(count_ + kSpareClasses));
    return 0;
}

void SpectralClassTable::releaseSpectra() {
    records_.clear();
    count_ = 0;
    forcedInUse_ = false;
}

// ---- Absorption and propagation ------------------------------------------------------

namespace {

// The sentinel is a double, so it is matched within 0.1 instead of exactly.
bool isNotGiven(double value) { return std::fabs(value - kNotGiven) < 0.1; }

// SAE ARP 866A takes these frequencies for the four highest bands.
double arpFrequency(int band) {
    switch (band) {
        case 20: return 4500;
        case 21: return 5600;
        case 22: return 7100;
        case 23: return 9000;
        default: return kBandFrequencies[static_cast<std::size_t>(band)];
    }
}

constexpr std::array<double, 29> kDelta = {0,   0.25, 0.5, 0.6, 0.7,  0.8,  0.9, 1.0,  1.1, 1.2,
                                           1.3, 1.5,  1.7, 2.0, 2.3,  2.5,  2.8, 3.0,  3.3, 3.6,
                                           4.15, 4.45, 4.8, 5.25, 5.7, 6.05, 6.5, 7.0, 10.0};
constexpr std::array<double, 29> kEta = {
    0,    0.315, 0.7,  0.84, 0.93, 0.975, 0.996, 1.0,  0.97,  0.9,  0.84, 0.75, 0.67, 0.57, 0.495,
    0.45, 0.4,   0.37, 0.33, 0.3,  0.26,  0.245, 0.23, 0.22, 0.21, 0.205, 0.2, 0.2,  0.2};

double eta(double delta) {
    // At or beyond 6.5 the table is flat at 0.2.
    if (delta >= 6.5) return 0.2;
    // The first interval that holds delta; a delta below 0 extends the first one.
    for (std::size_t i = 0; i + 1 < kDelta.size(); ++i) {
        // Linear interpolation inside the interval: a delta of 0.55 lies between 0.5 and 0.6,
        // giving 0.7 + 0.5 × (0.84 − 0.7) = 0.77.
        if (delta <= kDelta[i + 1])
            return kEta[i] + (delta - kDelta[i]) / (kDelta[i + 1] - kDelta[i]) *
                                 (kEta[i + 1] - kEta[i]);
    }
    // Only a NaN delta, which fails every comparison, ends here.
    return 0.2;
}

}  // namespace

void absorptionArp866A(double t, double humidity, BandLevels& out) {
    // A humidity of 0 makes log10 minus infinity, so h is 0, delta is 0 and eta(0) is 0, leaving
    // only the first term of each band.
    const double h = std::pow(10.0, std::log10(humidity) - 1.97274664 + 0.02288074 * t -
                                        0.00009589 * t * t + 0.0000003 * t * t * t);
    for (int i = 0; i < kBandCount; ++i) {
        const double f = arpFrequency(i);
        // Delta shrinks with the square root of frequency, so higher bands read further down the
        // eta table.
        const double delta = h / std::sqrt(f / 1010.0);
        out[static_cast<std::size_t>(i)] =
            std::pow(10.0, 2.05 * std::log10(f / 1000.0) + 0.000633 * t - 1.45325) +
            eta(delta) * std::pow(10.0, std::log10(f) + 0.0046833 * t - 2.4215);
    }
}

// The reference table is used only when both values are unset; if either one is given, the formula
// receives both as they stand.
void absorptionCoefficients(double temperatureF, double humidityPercent, BandLevels& out) {
    if (isNotGiven(temperatureF) && isNotGiven(humidityPercent))
        out = kReferenceAbsorption;
    else
        absorptionArp866A(temperatureF, humidityPercent, out);
}

// This adds back the reference absorption of distanceFt: at 1000 ft, band 0 gains 0.1 dB and the
// top band gains 30 dB.
void sourceSpectrum(double distanceFt, const BandLevels& levels, BandLevels& out) {
    for (std::size_t i = 0; i < kBandCount; ++i)
        out[i] = levels[i] + distanceFt * 0.001 * kReferenceAbsorption[i];
}

double propagateSpectrum(const BandLevels& levels, const BandLevels& coefficients,
                         double distanceFt, BandLevels* bandOut) {
    double energy = 0;
    for (std::size_t i = 0; i < kBandCount; ++i) {
        // Each band loses its coefficient times the distance in thousands of feet.
        const double level = levels[i] - coefficients[i] * distanceFt * 0.001;
        if (bandOut) (*bandOut)[i] = level;
        energy += std::pow(10.0, level / 10.0);
    }
    // The overall level is the energy sum: two bands at 60 dB each give 63.0 dB.
    return 10.0 * std::log10(energy);
}

void propagateSpectrum(const BandLevels& levels, const BandLevels& coefficients,
                       std::array<double, kPropagationDistanceCount>& out) {
    // Only the ten NPD entries of out are written; the other twelve keep whatever they held.
    for (int entry : kNpdDistanceEntries) {
        const auto e = static_cast<std::size_t>(entry);
        out[e] = propagateSpectrum(levels, coefficients, kPropagationDistances[e]);
    }
}

double weightedLevelAtDistance(const SpectralClass& spectralClass, const BandLevels& weighting,
                               const BandLevels& coefficients, double distanceFt) {
    BandLevels weighted{}, source{};
    for (std::size_t i = 0; i < kBandCount; ++i)
        weighted[i] = spectralClass.levels[i] + weighting[i];
    // Class levels are given at 1000 ft and contain the reference absorption, so 1000 ft of it is
    // added back before the given coefficients are applied over distanceFt. With the reference
    // coefficients and 1000 ft, the result is the weighted overall level unchanged.
    sourceSpectrum(1000.0, weighted, source);
    return propagateSpectrum(source, coefficients, distanceFt);
}

}  // namespace apx::compute
