/*
 * Turns a profile's point table into the procedure steps written for a helicopter. PointsOf reads
 * the table's text fields as numbers. ProfileWalk goes through an approach or departure one
 * segment, a pair of neighbouring points, at a time. It types each step by QrvStepType from the
 * start point's word or from a word FlownWord derives from the climb and speed change, and puts in
 * flight-idle or horizontal-acceleration steps. WalkTaxi handles taxi tables with its own type
 * mapping: a taxi pair is the departure's steps, then the approach's. Both walks carry state
 * between segments, so segments go in point order.
 */
#include "apx/import/qrv_steps.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace apx::import {

namespace {

// A profile's point table as numbers; a missing value counts as 0.
struct QrvPoints {
    // PointsOf fills d, h and v from the item's distances, altitudes and speeds and m from its
    // mode words, one entry per point; n is their shared length.
    std::vector<double> d, h, v;
    std::vector<CString> m;
    int n = 0;
};

QrvPoints PointsOf(const QrvProfileItem& item) {
    QrvPoints p;
    // The count is clamped to the held arrays, so a negative or overlarge pointCount never indexes
    // past them; fewer than two points give no segments to walk.
    p.n = std::max(0, std::min(item.pointCount, QrvProfileItem::kMaxHeldPoints));
    for (int i = 0; i < p.n; ++i) {
        const auto at = static_cast<std::size_t>(i);
        p.d.push_back(std::atof(item.distances[at]));
        p.h.push_back(std::atof(item.altitudes[at]));
        p.v.push_back(std::atof(item.speeds[at]));
        p.m.push_back(item.modes[at]);
    }
    return p;
}

// The end words of a flight segment: a moving segment whose end point has one takes the end
// point's speed and a word chosen from the speed change.
bool IsFlightWord(const CString& word) {
    for (const char* flight : {"APPR", "TO", "LFLO", "DCLH", "DCLD", "ACLH", "ACLC"})
        if (word == flight) return true;
    return false;
}

// Always type 'H' with 0.1 and zero speed; the walks insert it to split 0.1 off an idle.
QrvStep FlightIdleStep(double distance, double altitude) { return {'H', 0.1, distance, altitude, 0.0}; }

// The word a segment of an approach or departure flies, from its climb and speed change.
CString FlownWord(const CString& word, int climb, bool moving, bool endFlight, double v0, double v1) {
    // Example, for a moving segment into a flight word: level with speed 60 to 80 gives ACLH, 80
    // to 80 gives LFLO, descending with 80 to 60 gives DCLD, and climbing while slowing keeps the
    // start word.
    if (!moving) return climb > 0 ? CString("VASC") : climb < 0 ? CString("VDSC") : word;
    if (!endFlight) return word;
    if (v1 > v0) return climb > 0 ? CString("ACLC") : climb == 0 ? CString("ACLH") : word;
    if (v1 < v0) return climb < 0 ? CString("DCLD") : climb == 0 ? CString("DCLH") : word;
    return climb < 0 ? CString("APPR") : climb > 0 ? CString("TO") : CString("LFLO");
}

// 1 for a climb, 0 for level, -1 for a descent from point i to i + 1; callers keep i + 1 below n.
int ClimbOf(const QrvPoints& p, int i) {
    const double h0 = p.h[static_cast<std::size_t>(i)], h1 = p.h[static_cast<std::size_t>(i) + 1];
    return h1 > h0 ? 1 : h1 == h0 ? 0 : -1;
}

// The walk of an approach or a departure: the state one segment leaves for the next.
class ProfileWalk {
public:
    ProfileWalk(QrvPoints points, bool departure) : p(std::move(points)), dep(departure) {}

    std::vector<QrvStep> Run() {
        // Only an approach opens with a start step at the first point's altitude and speed; n
        // points then give n - 1 segments.
        if (!dep && p.n > 0) Push({'S', 1.0, 0.0, p.h[0], p.v[0]});
        for (int i = 0; i + 1 < p.n; ++i) Segment(static_cast<std::size_t>(i));
        return steps;
    }

private:
    void Segment(std::size_t i) {
        const int climb = ClimbOf(p, static_cast<int>(i));
        const bool moving = p.d[i + 1] != p.d[i];
        bool endFlight = IsFlightWord(p.m[i + 1]);
        // The word is written back because the next segment reads it as its start word; a
        // descending segment gets no word but still counts as ending in flight.
        if (dep && p.m[i + 1].IsEmpty()) {
            // A departure's missing end word follows from the segment.
            if (climb == 0 && p.v[i + 1] == p.v[i])
                p.m[i + 1] = "LFLO";
            else if (climb > 0)
                p.m[i + 1] = "ACLC";
            else if (climb == 0)
                p.m[i + 1] = "ACLH";
            endFlight = true;
        }
        const CString w = FlownWord(p.m[i], climb, moving, endFlight, p.v[i], p.v[i + 1]);
        QrvStep step;
        const char type = QrvStepType(w);
        // A word with no type, empty or unknown, repeats the previous step's type, which is 'S'
        // before any step.
        step.type = type != 0 ? type : lastType;
        step.altitude = p.h[i + 1];
        step.distance = Distance(i, moving);
        if (!moving) {
            // A vertical segment uses the start point's speed value as its duration, 0.1 less
            // right after an inserted flight-idle step: 30 becomes 29.9, so the two steps add up
            // to the point's value.
            step.duration = p.v[i] - (lowerNext ? 0.1 : 0.0);
            lowerNext = false;
            step.speed = 0.0;
        } else {
            // A moving segment repeats the previous step's duration and has a speed only when it
            // ends in a flight word.
            step.speed = endFlight ? p.v[i + 1] : 0.0;
            step.duration = lastDuration;
        }

        std::optional<QrvStep> inserted;
        const std::size_t n = static_cast<std::size_t>(p.n);
        // A departure starting at ground idle without flight idle after it splits its first step:
        // a value of 20 gives 19.9 at ground idle, then a 0.1 flight-idle step at the first point.
        if (dep && i == 0 && w == "GIDLE" && p.m[1] != "FIDLE") {
            step.duration = p.v[0] - 0.1;
            step.speed = 0.0;
            inserted = FlightIdleStep(p.d[0], 0.0);
        }
        // On the segment from the third-last point (i = 2 of 5 points), hover into ground idle
        // gets a flight-idle step after it and the next vertical step loses 0.1.
        if (i + 3 == n && w == "HIGE" && p.m[i + 1] == "GIDLE") {
            inserted = FlightIdleStep(p.d[i], 0.0);
            lowerNext = true;
        }
        // A departure's vertical climb is followed by a horizontal acceleration step ('E');
        // pushing that step moves afterAcceleration to 2.
        if (dep && w == "VASC") {
            step.speed = 0.0;
            inserted = QrvStep{'E', 1.0, 1.0, p.h[i + 1], p.v[i + 1]};
            afterAcceleration = 1;
        }
        if (!dep && w == "VDSC" && p.m[i + 1] == "GIDLE") {
            step.speed = 0.0;
            inserted = FlightIdleStep(p.d[i], 0.0);
            lowerNext = true;
        }
        Push(step);
        if (inserted) Push(*inserted);
    }

    // A departure measures a step from the point before it until a horizontal acceleration
    // has been put in, and along its own segment after it.
    double Distance(std::size_t i, bool moving) {
        // Trace of a departure with distances 0, 0, 300, 1000 that first climbs vertically:
        // segment 0 gives d[0] = 0 and puts in the acceleration, segment 1 gives 300 - 1.0 = 299,
        // segment 2 gives 1000 - 300 = 700.
        if (i == 0 && !moving) return p.d[0];
        // An approach measures each step as start distance minus end distance.
        if (!dep) return p.d[i] - p.d[i + 1];
        if (afterAcceleration == 2) {
            afterAcceleration = 3;
            return p.d[i + 1] - 1.0;
        }
        if (afterAcceleration == 3) return p.d[i + 1] - p.d[i];
        // A departure that moves from its first point has no point before it.
        if (i == 0) return p.d[1] - p.d[0];
        return p.d[i] - p.d[i - 1];
    }

    // Every pushed step, inserted ones too, sets the type and duration a later segment may repeat.
    void Push(const QrvStep& step) {
        steps.push_back(step);
        lastType = step.type;
        lastDuration = step.duration;
        if (afterAcceleration == 1 && step.type == 'E') afterAcceleration = 2;
    }

    QrvPoints p;
    bool dep;
    std::vector<QrvStep> steps;
    char lastType = 'S';
    double lastDuration = 1.0;
    bool lowerNext = false;
    // 1: a horizontal acceleration is being put in; 2: the next step is the first after it;
    // 3: later steps.
    int afterAcceleration = 0;
};

enum class TaxiPart { Departure, Approach, Variant };

// Unlike QrvStepType, every word not listed here, HIGE and HOGE among them, becomes 'I'.
char TaxiStepType(const CString& w) {
    if (w == "GIDLE") return 'G';
    if (w == "FIDLE") return 'H';
    if (w == "TAXI") return 'X';
    if (w == "VASC") return 'V';
    if (w == "VDSC") return 'Y';
    return 'I';
}

// The segments of one point table of a taxi into `steps`.
void WalkTaxi(QrvPoints p, TaxiPart part, std::vector<QrvStep>& steps) {
    const bool variant = part == TaxiPart::Variant;
    bool taxiWritten = false;
    bool idleAtStart = false;
    const std::size_t n = static_cast<std::size_t>(p.n);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const int climb = ClimbOf(p, static_cast<int>(i));
        const bool moving = p.d[i + 1] != p.d[i] || (variant && p.d[i] == 5280.0);
        CString w = p.m[i];
        // Climb and movement override the point's word: vertical segments become VASC or VDSC,
        // level moving ones TAXI, and a level segment in place keeps its word.
        if (climb > 0 && !moving) w = "VASC";
        if (climb < 0 && !moving) w = "VDSC";
        if (climb == 0 && moving) w = "TAXI";
        QrvStep step{TaxiStepType(w), p.v[i], p.d[i], p.h[i + 1], p.v[i]};
        // A departure keeps the start point's value as both duration and speed; an approach or
        // variant takes a VDSC duration from the end point and keeps a speed only for TAXI.
        if (part != TaxiPart::Departure) {
            step.duration = w == "VDSC" ? p.v[i + 1] : p.v[i];
            step.speed = w == "TAXI" ? p.v[i] : 0.0;
        }
        // Splits a ground-idle start as the departure walk does; a variant remembers it so a later
        // hover into idle takes no second 0.1 off.
        if (part != TaxiPart::Approach && i == 0 && w == "GIDLE" && p.m[1] != "FIDLE") {
            step.duration = p.v[0] - 0.1;
            step.speed = 0.0;
            steps.push_back(step);
            steps.push_back(FlightIdleStep(p.d[0], p.h[0]));
            idleAtStart = variant;
            continue;
        }
        if (w == "TAXI") {
            // An approach taxies on the departure's steps; a variant taxies once.
            if (part == TaxiPart::Approach || (variant && taxiWritten)) continue;
            taxiWritten = true;
        } else if (part != TaxiPart::Departure && w == "HIGE") {
            // Hover on the third-last segment into ground idle becomes a flight-idle step, and
            // unless the start was split the next point's value drops by 0.1, which the next
            // segment reads; hover on the last segment is dropped.
            if (i + 3 == n && p.m[i + 1] == "GIDLE") {
                step = FlightIdleStep(p.d[i], p.h[i]);
                if (!idleAtStart) p.v[i + 1] -= 0.1;
            } else if (i + 2 == n) {
                continue;
            }
        }
        steps.push_back(step);
    }
}

}  // namespace

// A linear lookup; any other word gives 0, which ProfileWalk answers by repeating the last type.
char QrvStepType(const CString& word) {
    static const struct {
        const char* word;
        char type;
    } kTypes[] = {{"APPR", 'A'}, {"TO", 'D'},   {"LFLO", 'L'},  {"DCLH", 'B'}, {"DCLD", 'C'},
                  {"ACLH", 'E'}, {"ACLC", 'F'}, {"HIGE", 'I'},  {"HOGE", 'I'}, {"VASC", 'V'},
                  {"VDSC", 'Y'}, {"GIDLE", 'G'}, {"FIDLE", 'H'}, {"TAXI", 'X'}};
    for (const auto& t : kTypes)
        if (word == t.word) return t.type;
    return 0;
}

std::vector<QrvStep> QrvProfileSteps(const QrvProfileItem& item, bool departure) {
    return ProfileWalk(PointsOf(item), departure).Run();
}

std::vector<QrvStep> QrvTaxiPairSteps(const QrvProfileItem& departure,
                                      const QrvProfileItem& approach) {
    std::vector<QrvStep> steps;
    // The approach's steps are appended after the departure's, in one vector.
    WalkTaxi(PointsOf(departure), TaxiPart::Departure, steps);
    WalkTaxi(PointsOf(approach), TaxiPart::Approach, steps);
    return steps;
}

std::vector<QrvStep> QrvTaxiVariantSteps(const QrvProfileItem& taxi) {
    std::vector<QrvStep> steps;
    WalkTaxi(PointsOf(taxi), TaxiPart::Variant, steps);
    return steps;
}

}  // namespace apx::import
