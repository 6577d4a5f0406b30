/*
 * Computes a segment's level adjustments at a receiver and the start-of-roll directivity.
 * segmentAdjustments takes the duration correction, which is cached on the segment, and adds
 * either the research ground and terrain models or the lateral attenuation chosen by the
 * operation's lateral model. It then keeps only the stronger of the attenuation and terrain terms
 * through combineAttenuation. The start-of-roll functions turn the cosine of the angle behind the
 * start into a level in dB by one of three models chosen by letter.
 */
#include "segment_adjustments.h"

#include <cmath>

#include "constants.h"

namespace apx::compute {

int installationCode(char letter) {
    if (letter == 'T') return kInstallationFuselage;
    if (letter == 'W') return kInstallationWing;
    return kInstallationNone;
}

double durationCorrection(double meanSpeed, double referenceSpeed) {
    // The log needs a positive speed, so zero or a negative speed counts as 1 kt. Example: a mean
    // speed of 80 kt against a reference of 160 gives -10 log10(0.5) ≈ +3.01 dB.
    if (meanSpeed <= 0) meanSpeed = 1;
    return -10.0 * std::log10(meanSpeed / referenceSpeed);
}

namespace {

double distanceFactor(double lateralFt) {
    // Beyond 3000 ft the factor is held at 10.86; 0.3048 turns feet into metres for the decay
    // constant. At 1000 ft: 11.83 (1 - e^-0.835) ≈ 6.70 dB.
    if (lateralFt > 3000) return 10.86;
    return 11.83 * (1.0 - std::exp(-0.00274 * 0.3048 * lateralFt));
}

double elevationFactor(bool onGround, double beta) {
    // Ground segments and angles outside (0, 90] keep 10.86, so lambda·g/10.86 reduces to g; above
    // 50 degrees lambda is 0 and only the installation term remains.
    if (onGround || beta <= 0 || beta > 90) return 10.86;
    if (beta <= 50) return 1.137 - 0.0229 * beta + 9.72 * std::exp(-0.142 * beta);
    return 0;
}

// 10 log10(x^b) is taken as 10 b log10(x), and the double angle from sin and cos of the
// angle: both agree with the forms of the formula to rounding.
double installationTerm(int installation, double phi) {
    // Any code other than wing or fuselage contributes nothing, including kInstallationNone.
    if (installation != kInstallationWing && installation != kInstallationFuselage) return 0;
    const double sine = std::sin(phi), cosine = std::cos(phi);
    const double c2 = cosine * cosine, s2 = sine * sine;
    if (installation == kInstallationWing) {
        const double s2phi = 2 * sine * cosine, c2phi = c2 - s2;
        return 10.0 * (0.062 * std::log10(0.0039 * c2 + s2) -
                       std::log10(0.8786 * s2phi * s2phi + c2phi * c2phi));
    }
    return 3.29 * std::log10(0.1225 * c2 + s2);
}

}  // namespace

double lateralAttenuation(const SegmentState& segment, int installation, double elevationDeg,
                          int side) {
    const double g = distanceFactor(segment.lateralDistance);
    const double lambda = elevationFactor(segment.onGround, elevationDeg);
    // The bank angle adds to the elevation angle on side 2 and subtracts from it for any other
    // side code.
    const double eps = side == 2 ? segment.bankAngle : -segment.bankAngle;
    const double phi = (elevationDeg + eps) / kDegreesPerRadian;
    return lambda * g / 10.86 - installationTerm(installation, phi);
}

double noisemapLateralAttenuation(const SegmentState& segment, double elevationDeg) {
    const double l = segment.lateralDistance;
    // The NOISEMAP distance part saturates at 10.06 dB beyond 1316 ft. On the ground or below 2
    // degrees it applies alone; above 45 degrees lambda is 0. At 10 degrees lambda = 2.1056 -
    // 0.468 = 1.6376.
    const double g = l <= 1316 ? 15.09 * (1.0 - std::exp(-0.00274 * 0.3048 * l)) : 10.06;
    if (segment.onGround || elevationDeg < 2) return g;
    const double lambda = elevationDeg <= 45 ? 21.056 / elevationDeg - 0.468 : 0.0;
    return g * lambda / 10.06;
}

AttenuationTerms combineAttenuation(double attenuation, double terrain) {
    // With no terrain term the attenuation passes unchanged. Otherwise the larger value is zeroed:
    // attenuation -3 and terrain -5 give {0, -5}. On a tie both stay.
    if (terrain != 0) {
        if (terrain < attenuation) attenuation = 0;
        if (attenuation < terrain) terrain = 0;
    }
    return {attenuation, terrain};
}

namespace {
double lateralTerm(const SegmentState& segment, const ComputeOperation& operation,
                   double elevationAngle, const AdjustmentSettings& settings) {
    const int code = installationCode(operation.installation);
    double l = 0;
    // Lateral models other than 0 and 1 leave the term at 0.
    if (operation.lateralModel == 0)
        l = lateralAttenuation(segment, code, elevationAngle, settings.side);
    else if (operation.lateralModel == 1)
        l = noisemapLateralAttenuation(segment, elevationAngle);
    // With no ground and no engine installation, no lateral attenuation applies at all.
    if (settings.noGround && code == kInstallationNone) l = 0;
    return l;
}
}  // namespace

namespace {
// The duration correction of the segment's mean speed, found again only when the speed or
// the reference speed changes.
double segmentDurationCorrection(SegmentState& segment, double referenceSpeed) {
    if (!(segment.durationSpeed == segment.meanSpeed &&
          segment.durationReference == referenceSpeed)) {
        segment.durationCorrection = durationCorrection(segment.meanSpeed, referenceSpeed);
        segment.durationSpeed = segment.meanSpeed;
        segment.durationReference = referenceSpeed;
    }
    return segment.durationCorrection;
}
}  // namespace

double segmentAdjustments(SegmentState& segment, const ComputeOperation& operation,
                          double& elevationAngle, const Point3& receiver, char weighting,
                          const AdjustmentSettings& settings, ExcessAttenuation* models) {
    // A hovering or idling helicopter's level already holds its time in place: a speed
    // correction would count that time again.
    const bool inPlace = segment.heloStatic && !segment.heloStaticMoving;
    const double dd = inPlace ? 0.0 : segmentDurationCorrection(segment, settings.referenceSpeed);
    double attenuation = 0, terrain = 0;
    if (settings.researchGround) {
        // A ground type of 'N' without the installation table skips the ground effect. A null
        // models pointer leaves both terms at 0.
        const bool groundless = settings.groundType == 'N' && !settings.installationTable;
        if (!groundless && models)
            attenuation = models->groundEffect(segment, operation, elevationAngle, receiver,
                                               settings.receiverGround, weighting);
        if (settings.usesTerrain && models)
            terrain = models->terrainShielding(segment, operation, receiver, weighting);
    } else {
        attenuation = -lateralTerm(segment, operation, elevationAngle, settings);
        if (settings.terrainLineOfSight && models)
            terrain = models->terrainShielding(segment, operation, receiver, weighting);
    }
    const AttenuationTerms combined = combineAttenuation(attenuation, terrain);
    // The segment stores the full total while only dd is returned, so callers can separate the
    // duration correction from the rest.
    segment.adjustment = combined.attenuation + combined.terrain + dd;
    return dd;
}

double sorDirectivityPolynomial(double c, double distanceFt) {
    // The angle is in degrees; the cubic changes branch at 148.4 degrees. Beyond 2500 ft the
    // result shrinks in proportion, so at 5000 ft it is halved.
    const double x = std::acos(c) * 180.0 / kPi;
    double ds = x <= 148.4 ? 51.44 - 1.553 * x + 0.015147 * x * x - 0.000047173 * x * x * x
                           : 339.18 - 2.5802 * x - 0.0045545 * x * x + 0.000044193 * x * x * x;
    if (distanceFt > 2500) ds *= 2500.0 / distanceFt;
    return ds;
}

double sorDirectivityByEngine(double c, const ComputeOperation& operation) {
    const double p = std::acos(c);
    if (operation.engineType == 'J')
        return 11.51 * std::exp(p) + 2329.44 - 461.65 * p - 198.25 * p / std::log(p) -
               5301.36 * std::log(p) / (p * p);
    if (operation.engineType == 'T') {
        // Horner form of the polynomial in 1/psi.
        static constexpr double k[] = {-34643.898,  536202.88,  -3500533.6,  12490158.0,
                                       -26314303.0, 32758314.0, -22332520.0, 6438355.5};
        const double r = 1.0 / p;
        double sum = 0;
        // The loop runs from k[7] down, giving k0 + k1/psi + ... + k7/psi^7.
        for (int i = 7; i >= 0; --i) sum = sum * r + k[i];
        return sum;
    }
    // Engine types other than 'J' and 'T' give 0 dB.
    return 0;
}

double sorDirectivityByClass(double c, const ComputeOperation& operation) {
    struct Coefficients {
        double a, b, c, d, e;
    };
    Coefficients k{};
    // Classes other than 'A', 'I' and 'P' give 0 dB.
    switch (operation.sorClass) {
        case 'A':
            k = {8.35, -3491.1, -134.44, 319.79, 1568.48};
            break;
        case 'I':
            k = {11.59, -5108.9, -191.71, 450.52, 2253.54};
            break;
        case 'P':
            k = {11.1, -5239.1, -195.49, 452.67, 2296.3};
            break;
        default:
            return 0;
    }
    const double p = std::acos(c);
    return k.a * std::exp(p) + k.b * std::log(p) / (p * p) + k.c * p / std::log(p) - k.d * p + k.e;
}

double sorDirectivity(char model, double c, double distanceFt, const ComputeOperation& operation) {
    switch (model) {
        case 'N':
            return sorDirectivityByClass(c, operation);
        case 'S':
            return sorDirectivityPolynomial(c, distanceFt);
        case 'V':
            return sorDirectivityByEngine(c, operation);
        default:
            return 0;
    }
}

}  // namespace apx::compute
