#pragma once
// One-third-octave band spectra: the spectral class table (system classes of spectra.bin
// and the study's user classes), weighting and absorption tables, SAE ARP 866A atmospheric
// absorption and the propagation of a spectrum over a distance.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace apx::compute {

inline constexpr int kBandCount = 24;
using BandLevels = std::array<double, kBandCount>;

// Nominal centre frequencies, 50 Hz to 10 kHz.
extern const std::array<double, kBandCount> kBandFrequencies;
// IEC 61672 weightings at the band centres, rounded to 0.1 dB.
extern const BandLevels kAWeighting;
extern const BandLevels kCWeighting;
// dB per 1000 ft; the NPD data are taken to contain this absorption.
extern const BandLevels kReferenceAbsorption;

// Distances (ft) of spectrum propagation; the ten NPD distances are the entries below.
inline constexpr int kPropagationDistanceCount = 22;
extern const std::array<double, kPropagationDistanceCount> kPropagationDistances;
extern const std::array<int, 10> kNpdDistanceEntries;

// Temperature or humidity that is not given.
inline constexpr double kNotGiven = -949509.2349;

struct SpectralClass {
    int32_t number = 0;
    std::array<float, kBandCount> levels{};  // dB at 1000 ft, unweighted
    char installation = 0;  // 'W' wing-mounted, 'T' fuselage-mounted, other: neither
};

// Size of one record in spectra.bin.
inline constexpr int kSpectralClassRecordSize = 101;
// Places after the read classes for the forced classes of the research options.
inline constexpr int kSpareClasses = 6;

class SpectralClassTable {
public:
    // Reads sys_data/spectra.bin of the program folder and then the user spectra file
    // (may be empty or missing). Returns 0, or failureCode when spectra.bin cannot be
    // opened, is larger than 1000 classes or holds fewer records than its count says. A
    // named user spectra file that cannot be read (missing, not a regular file, larger
    // than 1000 lines of 256 bytes) leaves the system classes alone, and `log` says so.
    using Log = std::function<void(const std::string&)>;
    int readSpectra(const std::filesystem::path& programFolder,
                    const std::filesystem::path& userSpectraPath, int failureCode,
                    const Log& log = {});
    void releaseSpectra();

    // Classes read, without the spare places.
    int count() const { return count_; }
    // The classes a search by number reaches: the read ones, and the forced ones once they
    // fill the spare places.
    int searchCount() const { return count_ + (forcedInUse_ ? kSpareClasses : 0); }
    const SpectralClass& record(int i) const { return records_.at(static_cast<std::size_t>(i)); }
    // Spare place k (0-5) after the read classes.
    SpectralClass& spare(int k) {
        return records_.at(static_cast<std::size_t>(count_ + k));
    }
    void setForcedInUse(bool inUse) { forcedInUse_ = inUse; }

private:
    bool readSystemClasses(const std::filesystem::path& file);
    void readUserClasses(const std::filesystem::path& path, const Log& log);

    std::vector<SpectralClass> records_;
    int count_ = 0;
    bool forcedInUse_ = false;
};

// The reference table when both values are not given, else SAE ARP 866A.
void absorptionCoefficients(double temperatureF, double humidityPercent, BandLevels& out);
void absorptionArp866A(double temperatureF, double humidityPercent, BandLevels& out);

// out[i] = levels[i] + x * 0.001 * reference absorption[i].
void sourceSpectrum(double distanceFt, const BandLevels& levels, BandLevels& out);

// Overall level of the band levels after absorption over distanceFt; the absorbed band
// levels go to bandOut when given.
double propagateSpectrum(const BandLevels& levels, const BandLevels& coefficients,
                         double distanceFt, BandLevels* bandOut = nullptr);
// The overall level at each of the ten NPD distances, stored at that distance's entry.
void propagateSpectrum(const BandLevels& levels, const BandLevels& coefficients,
                       std::array<double, kPropagationDistanceCount>& out);

// A class spectrum under a weighting, with the reference absorption of 1000 ft taken back
// out, propagated over distanceFt with the given coefficients.
double weightedLevelAtDistance(const SpectralClass& spectralClass, const BandLevels& weighting,
                               const BandLevels& coefficients, double distanceFt);

}  // namespace apx::compute
