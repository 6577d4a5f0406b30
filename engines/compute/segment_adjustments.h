#pragma once
// Level adjustments of a segment at a receiver: duration correction, lateral attenuation
// (SAE AIR-5662 with its engine-installation term, or the NOISEMAP form) and the
// start-of-roll directivity models.
#include "operation_types.h"

namespace apx::compute {

// Engine-installation codes of the lateral attenuation.
inline constexpr int kInstallationWing = 0;
inline constexpr int kInstallationFuselage = 3;
inline constexpr int kInstallationNone = 5;

// 'T' fuselage-mounted, 'W' wing-mounted, any other letter none.
int installationCode(char letter);

// -10 log10(mean speed / reference speed); a mean speed not above 0 counts as 1 kt.
double durationCorrection(double meanSpeed, double referenceSpeed);

// dB to subtract (positive for attenuation), with the segment's lateral distance, ground
// flag and bank angle and the side code of the receiver.
double lateralAttenuation(const SegmentState& segment, int installation, double elevationDeg,
                          int side);
double noisemapLateralAttenuation(const SegmentState& segment, double elevationDeg);

// The attenuation and terrain terms after combination: when the terrain term is set, only
// the more negative of the two remains.
struct AttenuationTerms {
    double attenuation = 0;
    double terrain = 0;
};
AttenuationTerms combineAttenuation(double attenuation, double terrain);

// The excess-attenuation models that the adjustment draws on when they are in use: the
// research ground effect (which may rewrite the elevation angle and measures its heights
// from the ground under the receiver) and terrain shielding.
class ExcessAttenuation {
public:
    virtual ~ExcessAttenuation() = default;
    virtual double groundEffect(SegmentState& segment, const ComputeOperation& operation,
                                double& elevationAngle, const Point3& receiver,
                                double receiverGround, char weighting) = 0;
    virtual double terrainShielding(const SegmentState& segment, const ComputeOperation& operation,
                                    const Point3& receiver, char weighting) = 0;
};

// Run settings of the adjustment.
struct AdjustmentSettings {
    double referenceSpeed = 160;     // kt, set by the NPD lookup
    int side = 0;                    // side code of the current segment and receiver
    bool researchGround = false;     // research ground switch
    char groundType = 'S';           // the run's ground type letter
    bool installationTable = false;  // research engine-installation table in force
    bool noGround = false;           // the case header's ground type is 'N'
    bool usesTerrain = false;
    bool terrainLineOfSight = false;
    double receiverGround = 0;  // ft: the ground elevation under the receiver, with terrain
};

// Writes the segment's total adjustment (duration correction and the combined attenuation
// and terrain terms) and returns the duration correction. `models` may be null when
// neither research ground nor terrain is in use.
double segmentAdjustments(SegmentState& segment, const ComputeOperation& operation,
                          double& elevationAngle, const Point3& receiver, char weighting,
                          const AdjustmentSettings& settings, ExcessAttenuation* models);

// Start-of-roll directivity in dB for a receiver behind the start; c is the cosine of the
// angle between the direction of motion and the line from the start to the receiver.
double sorDirectivityPolynomial(double c, double distanceFt);
double sorDirectivityByEngine(double c, const ComputeOperation& operation);
double sorDirectivityByClass(double c, const ComputeOperation& operation);
// The run's model: 'N' by class, 'S' polynomial, 'V' by engine type, any other 0.
double sorDirectivity(char model, double c, double distanceFt, const ComputeOperation& operation);

}  // namespace apx::compute
