// The helicopter part of a case's flight-path file: every study helicopter with its NPD
// curves and directivity, then each helicopter operation with its segments.
#include <array>
#include <string>

#include "engines/flight/aircraft.h"
#include "engines/flight/enums.h"
#include "engines/flight/flight_path_file.h"
#include "engines/flight/global.h"
#include "engines/flight/helicopter_input.h"
#include "engines/flight/noise_records.h"
#include "engines/flight/operations.h"
#include "engines/flight/profiles.h"
#include "engines/flight/study.h"
#include "engines/flight/table_input.h"

namespace apx::flight {

using apx::engines::PthDirectivity;
using apx::engines::PthHeloCurve;
using apx::engines::PthHeloNoise;
using apx::engines::PthHeloOperation;
using apx::engines::PthHeloSegment;

namespace {

constexpr int kFamilies = 2;  // A-weighted and perceived; the file has no C-weighted curves
// Written as every helicopter's model_type.
constexpr char kNativeModel = 'I';

// Position in the helicopter NPD mode list ADLGHIJVWYZBCEFX; -1 for any other letter.
int npdModeIndex(char mode) {
    // This index is what segment records carry as npd_index.
    const size_t at = heloNpdOperationModes.codes().find(mode);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

template <class Visit>
void forEachCurve(const HeloNoiseGroup* group, int family, Visit visit) {
    // Visits curves mode by mode. A null group visits nothing, and so does a mode without a list.
    // curveCount and writeHelicopter share this walk, so the counts in the helicopter record match
    // the curve records written after it.
    if (!group) return;
    for (int mode = 0; mode < HeloNoiseGroup::kModes; ++mode)
        if (const auto* curves = group->npdCurvesIfAny(family, mode))
            for (const HeloNpdCurve& curve : *curves) visit(curve, mode);
}

int16_t curveCount(const HeloNoiseGroup* group, int family) {
    int16_t n = 0;
    forEachCurve(group, family, [&](const HeloNpdCurve&, int) { ++n; });
    return n;
}

PthHeloCurve curveRecord(const HeloNpdCurve& curve, int mode) {
    PthHeloCurve r;
    r.fq_type = curve.weighting;
    r.npd_index = static_cast<int16_t>(mode);
    r.side_type = curve.side;
    // Record slot k takes the curve's level k + 1, so the curve's first level is never written.
    for (size_t k = 0; k < r.exposure.size(); ++k) {
        r.exposure[k] = static_cast<float>(curve.exposure[k + 1]);  // the file has no 20 ft level
        r.maximum[k] = static_cast<float>(curve.maximum[k + 1]);
    }
    return r;
}

const DirectivityGroup* directivityOf(const Aircraft& h, const Study& study) {
    // A group that is unknown or was never read counts as none, which gives zero directivity
    // records.
    const DirectivityGroup* group = study.directivityGroups.find(h.directivityId);
    return group && group->read ? group : nullptr;
}

std::array<float, 3> singles(const std::array<double, 3>& values) {
    return {static_cast<float>(values[0]), static_cast<float>(values[1]),
            static_cast<float>(values[2])};
}

PthHeloNoise heloNoiseRecord(const Aircraft& h, int16_t index, const DirectivityGroup* direc) {
    PthHeloNoise r;
    r.helo_id = h.key;
    // The index is the helicopter's position in write order, which writeIndex later looks up for
    // its operations.
    r.helo_index = index;
    r.rotor_diam = static_cast<float>(h.rotorDiameter);
    r.rotor_rpm = static_cast<float>(h.rotorSpeed);
    r.ref_weight = static_cast<float>(h.maxWeight);
    r.ref_speeds = singles(h.referenceSpeeds);
    r.b_left = singles(h.bLeft);
    r.b_center = singles(h.bCenter);
    r.b_right = singles(h.bRight);
    r.model_type = kNativeModel;
    for (size_t k = 0; k < 3; ++k) r.spect_nums[k] = spectralClassNumber(h.heloSpectralClasses[k]);
    r.numb_npd_a = curveCount(h.heloNoise, 0);
    r.numb_npd_p = curveCount(h.heloNoise, 1);
    r.numb_direc = direc ? static_cast<int16_t>(direc->records.size()) : 0;
    return r;
}

void writeHelicopter(PthWrite& out, const Aircraft& h) {
    const DirectivityGroup* direc = directivityOf(h, out.study);
    // The index is taken before the push, so the first helicopter written is 0. A-weighted curves
    // follow the record, then perceived curves, then directivity records.
    out.file.write(heloNoiseRecord(h, static_cast<int16_t>(out.helicopterOrder.size()), direc));
    out.helicopterOrder.push_back(&h);
    for (int family = 0; family < kFamilies; ++family)
        forEachCurve(h.heloNoise, family, [&](const HeloNpdCurve& curve, int mode) {
            out.file.write(curveRecord(curve, mode));
        });
    if (!direc) return;
    for (const Directivity& d : direc->records) {
        PthDirectivity r;
        r.ground_type = d.groundType;
        r.op_mode = d.mode;
        for (size_t k = 0; k < r.levels.size(); ++k) r.levels[k] = static_cast<float>(d.levels[k]);
        out.file.write(r);
    }
}

bool hasCurves(const HeloNoiseGroup* group, int family, int mode) {
    // An empty list counts as absent.
    const auto* curves = group ? group->npdCurvesIfAny(family, mode) : nullptr;
    return curves && !curves->empty();
}

// The helicopter's own noise identifier must hold curves of the segment's own mode in every
// family the run needs; a letter outside the mode list never passes.
bool curvesPresent(const HeloOperation& op, char letter, const std::array<bool, 3>& needed,
                   Global& global) {
    // A family the run does not need passes only for a known mode. An unknown letter fails on the
    // first family regardless. The error names the operation key, the family and the mode, and
    // checking stops at the first gap.
    const int mode = npdModeIndex(letter);
    for (int family = 0; family < kFamilies; ++family) {
        if (mode >= 0 && (!needed[static_cast<size_t>(family)] ||
                          hasCurves(op.aircraft->heloNoise, family, mode)))
            continue;
        global.errorLine("Missing helo NPD curves for",
                         formatted("%s-%s-%s", op.key.c_str(), weightings.name(family).c_str(),
                                   heloNpdOperationModes.name_of(letter).c_str()));
        return false;
    }
    return true;
}

// The length and speed change are measured to the next point. The last point keeps the default
// speed change.
PthHeloSegment segmentRecord(const PathPoint& p, const PathPoint* n, double rise, char operation) {
    PthHeloSegment s;
    placeSegment(s, p, rise);
    s.time = static_cast<float>(p.duration);
    s.heading = static_cast<float>(p.heading);
    s.npd_index = static_cast<int16_t>(npdModeIndex(p.mode));
    if (n) {
        s.length = feet(p.length);
        s.d_spd = static_cast<float>(n->speed - p.speed);
    } else {
        // A departure or overflight flies on past its last point; an approach or taxi ends
        // where it stands.
        s.length = operation == 'D' || operation == 'V' ? 1.0f : 0.0f;
    }
    return s;
}

int16_t writeIndex(const PthWrite& out, const Aircraft* h) {
    // Matches by pointer, so only the very aircraft written earlier is found. Any other gives -1.
    for (size_t k = 0; k < out.helicopterOrder.size(); ++k)
        if (out.helicopterOrder[k] == h) return static_cast<int16_t>(k);
    return -1;
}

}  // namespace

int32_t countHelicopters(const Study& study) {
    int32_t n = 0;
    // Each helicopter adds 1 through the bool's conversion.
    for (const Aircraft& a : study.aircraft) n += a.isHelicopter();
    return n;
}

int32_t countHelicopterOperations(const Case& c) {
    int32_t n = 0;
    for (const Operation& op : c.operations) n += op.aircraft->isHelicopter();
    return n;
}

void writeHelicopters(PthWrite& out, Case& c) {
    // The write order is valid only within this call. Helicopters are written first so that their
    // operations can find their indices, and the order is cleared afterwards.
    out.helicopterOrder.clear();
    for (const Aircraft& a : out.study.aircraft)
        if (a.isHelicopter()) writeHelicopter(out, a);
    for (Operation& op : c.operations)
        if (op.aircraft->isHelicopter()) op.write_operation(out);
    out.helicopterOrder.clear();
}

void HeloOperation::write_operation(PthWrite& out) {
    const FlightPath& path = *flightPath;
    const Profile& profile = *path.owner->owner;
    // Reports a mismatch between the operation's aircraft and the profile's owner, then carries on
    // writing.
    if (aircraft != profile.owner)
        out.global.errorLine("INTERNAL ERROR in HeloOperation::write_operation()", aircraft->key);
    const auto* heloProfile = dynamic_cast<const HelicopterProfile*>(&profile);
    const double rise = runwayEndRise(*this, out.study);
    PthHeloOperation r;
    r.helo_id = aircraft->key;
    r.helo_index = writeIndex(out, aircraft);
    r.op_type = operationType();
    r.profile_id = profileIdText();
    r.stage = stageText();
    r.rwy_id = runwayText();
    r.trk_id = trackText();
    r.sub_trk = subTrackText();
    r.weight = static_cast<float>(profile.weight);
    r.numb_ops = singles(counts);
    // A profile that is not a helicopter profile writes no directivity use.
    r.use_direc = heloProfile && heloProfile->useDirectivity ? 1 : 0;
    r.numb_segs = static_cast<int16_t>(path.points.size());
    r.rwy_elev = static_cast<float>(rise);
    out.file.write(r);
    const std::array<bool, 3> needed = neededWeightings(out.study);
    const int count = static_cast<int>(path.points.size());
    // Segments are written in point order. At the first point whose curves are missing, the error
    // is reported and the remaining segments are not written.
    for (int k = 0; k < count; ++k) {
        const PathPoint& p = *path.points.item(k);
        if (!curvesPresent(*this, p.mode, needed, out.global)) return;
        out.file.write(
            segmentRecord(p, k + 1 < count ? path.points.item(k + 1) : nullptr, rise, r.op_type));
    }
}

}  // namespace apx::flight
