// The records an airplane flight or run-up writes into the flight-path file.
#include <cmath>
#include <vector>

#include "engines/flight/constants.h"
#include "engines/flight/flight_path_file.h"
#include "engines/flight/global.h"
#include "engines/flight/operations.h"
#include "engines/flight/study.h"

namespace apx::flight {

using apx::engines::PthOperation;
using apx::engines::PthPath;
using apx::engines::PthRunup;
using apx::engines::PthSegment;

namespace {

// The operation record of an airplane flight or run-up; the thrust type as the noise
// identifier has it.
PthOperation operationRecord(const Operation& op, const std::array<double, 3>& counts,
                             const PthWrite& out) {
    const Aircraft& aircraft = *op.aircraft;
    PthOperation r;
    r.acft_id = aircraft.key;
    r.eng_type = aircraft.engineType;
    r.owner_cat = aircraft.ownerCategory;
    r.op_type = op.operationType();
    for (size_t k = 0; k < 3; ++k) r.numb_ops[k] = static_cast<float>(counts[k]);
    r.stat_thrust = aircraft.staticThrust;
    // Without a noise group, the model type, spectral numbers, thrust type and NPD range fields
    // keep their PthOperation defaults.
    if (const NoiseGroup* group = aircraft.noiseGroup) {
        // The first index and count of the group's A-weighted and perceived curves come from
        // out.npdRanges. A group absent from that map leaves these four fields at their defaults.
        if (auto found = out.npdRanges.find(group); found != out.npdRanges.end()) {
            r.frst_a_nois = found->second.firstA;
            r.numb_a_nois = found->second.countA;
            r.frst_p_nois = found->second.firstP;
            r.numb_p_nois = found->second.countP;
        }
        r.model_type = group->modelType;
        // Each spectral class is written as its key read as a number, or 0 when there is no class.
        for (size_t k = 0; k < 3; ++k) r.spect_nums[k] = spectralClassNumber(group->spectralClasses[k]);
        r.thrust_type = group->thrustType;
    }
    return r;
}

// The path points as an operation writes them without banking: bank 0 everywhere.
std::vector<PathPoint> unbankedPoints(const FlightPath& path) {
    std::vector<PathPoint> points;
    for (const PathPoint& p : path.points) {
        points.push_back(p);
        // The copy is changed, not the path, so the path's own points keep their bank angles.
        points.back().bank = 0.0;
    }
    return points;
}

// The NPD letter written for a jet segment: reverse thrust on the runway of an approach,
// and the departure letter after a circuit's approach part, are written as approach.
class JetLetters {
public:
    explicit JetLetters(char operation) : operation_(operation) {}
    char next(char letter, float startZ) {
        // A circuit is marked once the previously written letter was 'A'; after that, every 'D' of
        // the operation is written as 'A'. For example, on operation 'F' the letters D, A, D are
        // written as D, A, A.
        if (operation_ == 'F' && previous_ == 'A') circuit_ = true;
        char written = letter;
        // On an approach, a departure letter whose start height is under 0.001 is written as
        // approach.
        if (operation_ == 'A' && std::fabs(startZ) < 0.001f && letter == 'D') written = 'A';
        if (operation_ == 'F' && letter == 'D' && circuit_) written = 'A';
        // The written letter, not the given one, is remembered, so a rewritten 'A' also counts
        // toward the circuit test.
        previous_ = written;
        return written;
    }

private:
    char operation_;
    char previous_ = '?';
    bool circuit_ = false;
};

PthSegment segmentRecord(const PathPoint& p, const PathPoint* n, double rise) {
    PthSegment s;
    placeSegment(s, p, rise);
    s.thrust = static_cast<float>(p.thrust);
    s.flaps = p.flaps;
    s.bank = static_cast<float>(p.bank);
    s.emissionsMode = p.emissionsMode;
    s.op = p.mode;
    // Length, speed and thrust changes and duration need the next point. The last point has none,
    // so it gets length 1 and leaves the other fields at their defaults.
    if (n) {
        s.length = feet(p.length);
        // The speed and thrust changes run from this point to the next.
        s.d_spd = static_cast<float>(n->speed - p.speed);
        s.d_thr = static_cast<float>(n->thrust - p.thrust);
        s.duration = static_cast<float>(p.duration);
    } else {
        s.length = 1.0f;
    }
    return s;
}

}  // namespace

int32_t spectralClassNumber(const SpectralClass* spectral) {
    // atoi gives 0 for a key that does not start with digits, the same number written when there
    // is no class.
    return spectral ? static_cast<int32_t>(std::atoi(spectral->key.c_str())) : 0;
}

double runwayEndRise(const Operation& op, const Study& study) {
    // The rise is the runway end's elevation above the airport's. For example, an end at 120 with
    // the airport at 100 gives 20. An unknown runway text gives 0.
    const RunwayEnd* end = study.runwayEnds.find(op.runwayText());
    return end ? end->elevation - study.airportElevation : 0.0;
}

void FlightOperation::write_operation(PthWrite& out) {
    const FlightPath& path = *flightPath;
    // The operation's aircraft is expected to be the one three owners up from its path. A mismatch
    // writes an error line, and writing carries on anyway.
    if (aircraft != path.owner->owner->owner)
        out.global.errorLine("INTERNAL ERROR in FlightOperation::write_operation()", aircraft->key);
    PthOperation record = operationRecord(*this, counts, out);
    // For airplane flights, thrust types other than 'P' and 'L' are written as 'X'. Run-ups keep
    // the group's letter, because they write operationRecord unchanged.
    if (record.thrust_type != 'P' && record.thrust_type != 'L') record.thrust_type = 'X';
    out.file.write(record);
    const std::vector<PathPoint> points =
        out.banking ? banked_points(out.global) : unbankedPoints(path);
    out.file.write(PthPath{operationType(), profileIdText(), stageText(), runwayText(),
                           trackText(), subTrackText(), static_cast<int16_t>(points.size())});
    const double rise = runwayEndRise(*this, out.study);
    const bool jet = aircraft->engineType == 'J';
    JetLetters letters(operationType());
    for (size_t k = 0; k < points.size(); ++k) {
        // Each point is paired with the next one; the last point is paired with none.
        PthSegment s = segmentRecord(points[k], k + 1 < points.size() ? &points[k + 1] : nullptr, rise);
        // Only jet engines have their letters rewritten. The JetLetters object lives for one
        // operation, so its circuit state starts fresh each time.
        if (jet) s.op = letters.next(s.op, s.z);
        out.file.write(s);
    }
}

void RunupOperation::write_operation(PthWrite& out) {
    out.file.write(operationRecord(*this, counts, out));
    // A run-up writes its operation record and a single run-up record, with no path or segments.
    // Its position is written in feet.
    out.file.write(PthRunup{key, feet(position.x), feet(position.y), static_cast<float>(heading),
                            static_cast<float>(thrust), static_cast<float>(duration),
                            apx::engines::kEmissionsRunup});
}

}  // namespace apx::flight
