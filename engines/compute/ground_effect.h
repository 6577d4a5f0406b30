#pragma once
// The research ground effect: the excess attenuation over soft, hard or mixed ground
// between a segment's closest point and a receiver, from per-class coefficient files of
// the system folder, a hydro grid of soft and hard cells and the engine-installation
// table of the research options.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "operation_types.h"
#include "research_options.h"

namespace apx::compute {

inline constexpr int kGroundClassSlots = 34;
inline constexpr int kGroundRecordsPerSlot = 18;  // record h + 3 g + 9 w
inline constexpr int kSoftSurface = 150;
inline constexpr int kHardSurface = 20000;

struct SoftGroundRecord {
    int32_t classId = 0;
    int32_t maxDistance = 0;  // m
    std::array<std::array<float, 10>, 11> rows{};
};

struct HardGroundRecord {
    int32_t classId = 0;
    std::array<float, 6> c{};
};

struct GroundCoefficientTable {
    std::array<std::array<SoftGroundRecord, kGroundRecordsPerSlot>, kGroundClassSlots> soft{};
    std::array<std::array<HardGroundRecord, kGroundRecordsPerSlot>, kGroundClassSlots> hard{};
};

// The ground file's raster: one byte per cell, 0 soft, 1 hard; lengths in feet.
struct HydroGrid {
    int32_t columns = 0, rows = 0;
    float west = 0, south = 0, firstCell = 0, secondCell = 0, angle = 0;
    float east = 0, north = 0;
    int32_t rowOrigin = 0, columnOrigin = 0;
    std::vector<uint8_t> cells;

    // Row and column of a point (ft), each limited to the last one.
    std::pair<uint32_t, uint32_t> cellOf(double x, double y) const;
    uint8_t valueAt(uint32_t row, uint32_t column) const;
};

// The spectral class numbers of an operation.
struct SpectralClassNumbers {
    int approach = 0;
    int departure = 0;
    int third = 0;
};

// Items of `bits` bits, least significant first, from a packed bit array.
std::vector<uint8_t> unpackBitArray(std::string_view bytes, std::size_t items, int bits);

// Rounded to three decimals, then to the integer away from zero when those read 500 or
// more.
double roundHalfAway(double value);

double fresnelZoneExtent(double r2, double hr, double hs, double psi, double lambda, double factor);

// The ground-file and coefficient-file readers; false when the file does not open.
bool readHydroGrid(const std::filesystem::path& path, HydroGrid& grid);
bool readGroundCoefficients(int kind, const std::filesystem::path& path,
                            GroundCoefficientTable& table);

class ResearchGroundEffect {
public:
    ResearchGroundEffect(const ResearchOptions& options, std::filesystem::path sysData);

    // The one-time loading of the first segment state: the hydro grid (ground type 'F',
    // exit 33 when the ground file does not open) and the two coefficient files (exit 34).
    void loadOnce();
    void release();

    // dB added to the level; writes the grazing angle in degrees into elevationAngle. The
    // heights of the source and the receiver are measured from `receiverGround`, the ground
    // elevation under the receiver when terrain puts the ground above the datum.
    double groundEffect(const SegmentState& segment, const Point3& receiver,
                        const SpectralClassNumbers& classes, std::string_view aircraftId,
                        char modeLetter, char weighting, double& elevationAngle,
                        double receiverGround = 0) const;
    // The segment adjustment's form: the classes, the aircraft identifier and the mode
    // letter (the operation's letter: A, D, T, V, R ...) come from the operation.
    double groundEffect(const SegmentState& segment, const ComputeOperation& operation,
                        double& elevationAngle, const Point3& receiver, double receiverGround,
                        char weighting) const;
    double groundEffectForSurface(double theta, double distanceM, int surface,
                                  const SpectralClassNumbers& classes, char modeLetter,
                                  char weighting, double hr) const;
    // The soft rule: 0 above 30 degrees, faded from the 20-degree value between 20 and 30.
    double softGround(double psi, double distanceM, const SpectralClassNumbers& classes,
                      char modeLetter, char weighting, double hr) const;
    double engineInstallationAt(double angle, std::string_view aircraftId) const;

    const HydroGrid* hydroGrid() const { return hydro_.get(); }
    bool coefficientsLoaded() const { return coefficients_ != nullptr; }

private:
    double surfaceValue(int h, double theta, double distanceM, int surface, int group, int w,
                        int classNumber, int& slot) const;
    double hydroGroundEffect(const Point3& s, const Point3& r, double hs, double hr, double d,
                             double r2, double psi, const SpectralClassNumbers& classes,
                             char modeLetter, char weighting) const;

    char groundType_;
    bool researchGround_;
    std::string groundFile_;
    float wavelength_;
    float floor_;
    std::vector<EngineInstallationEntry> installation_;
    std::filesystem::path sysData_;
    std::unique_ptr<HydroGrid> hydro_;
    std::unique_ptr<GroundCoefficientTable> coefficients_;
    bool coefficientsWanted_;
};

}  // namespace apx::compute
