// Helicopter profiles: their records and procedure steps, and the points each step kind
// makes from where the profile stands so far.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <string>

#include "engines/flight/aircraft.h"
#include "engines/flight/enums.h"
#include "engines/flight/global.h"
#include "engines/flight/helicopter_input.h"
#include "engines/flight/profiles.h"
#include "engines/flight/study.h"
#include "engines/flight/table_input.h"

namespace apx::flight {

namespace {
// Table names handed to readHelicopterTable, which reads the study's copy of each table before the
// system's.
const char* const kProfileTable = "prof_helo.dbf";
const char* const kStepTable = "proc_helo.dbf";

// Finds the helicopter profile that a row describes. Column 1 is the aircraft key and column 2 the
// operation code. The lookup key is the operation's name, the upper-cased column 3 and the
// upper-cased column 4, joined by dashes. The result is null when the aircraft is unknown or not a
// helicopter, when the code is not in heloOperationTypes, or when the helicopter holds no
// HelicopterProfile under that key. Rows for profiles the study never created are therefore
// skipped without an error.
HelicopterProfile* usedProfile(Study& study, const InputTable& table) {
    Aircraft* h = study.aircraft.find(table.text(1));
    if (!h || !h->isHelicopter()) return nullptr;
    const char operation = table.code(2);
    if (heloOperationTypes.codes().find(operation) == std::string::npos) return nullptr;
    const std::string key =
        heloOperationTypes.name_of(operation) + "-" + table.upperText(3) + "-" + table.upperText(4);
    return dynamic_cast<HelicopterProfile*>(h->profiles.find(key));
}

// The first record for a profile wins. Once found is set, a later row for the same profile is
// ignored, such as the system table's row after the study's. Only the code 'Y' turns on
// directivity or track use; any other code leaves them off.
void readProfileRecord(Study& study, const InputTable& table) {
    HelicopterProfile* profile = usedProfile(study, table);
    if (!profile || profile->found) return;
    profile->weight = table.real(5);
    profile->useDirectivity = table.code(6) == 'Y';
    profile->useTrack = table.code(7) == 'Y';
    profile->takeoffGroundHeading = table.real(8);
    profile->takeoffHoverHeading = table.real(9);
    profile->landGroundHeading = table.real(10);
    profile->landHoverHeading = table.real(11);
    profile->found = true;
}

// Takes steps only for profiles whose record was found, so the profile table must be read before
// the step table. The step number is padded to two digits, so 3 becomes "03". A repeated step
// number keeps its first row, and a row whose column 6 fails table.check adds nothing.
void readStepRecord(Study& study, const InputTable& table) {
    HelicopterProfile* profile = usedProfile(study, table);
    if (!profile || !profile->found) return;
    const std::string key = formatted("%02d", table.integer(5));
    if (profile->heloSteps.find(key)) return;
    if (!table.check(heloStepTypes, 6)) return;
    addHelicopterStep(*profile, key, table.code(6), table.real(7), table.real(8), table.real(9),
                      table.real(10));
}

// Operation codes of the owning profile: 'A' approach, 'D' departure, 'X' taxi, 'V' overflight,
// named APP, DEP, TAX and OVF in the messages. For vertical steps, V and W ascend and Y and Z
// descend.
bool isApp(const ComputedProfile& c) { return c.owner->operation == 'A'; }
bool isDep(const ComputedProfile& c) { return c.owner->operation == 'D'; }
bool isTax(const ComputedProfile& c) { return c.owner->operation == 'X'; }
bool isOvf(const ComputedProfile& c) { return c.owner->operation == 'V'; }
bool isAscent(char letter) { return letter == 'V' || letter == 'W'; }

// Position of the step in its profile's list, from 1.
int positionOf(const HelicopterStep& step) {
    // Counts in the iteration order of heloSteps, which is the order the error messages number
    // steps by.
    int position = 1;
    for (const HelicopterStep& s : step.owner->heloSteps) {
        if (&s == &step) return position;
        ++position;
    }
    return position;
}

double groundEffectHeight(const HelicopterStep& step) {
    // The height that decides in-ground-effect modes: 1.5 times the helicopter's rotor diameter.
    // For example, a 40 diameter gives 60.
    return 1.5 * step.owner->owner->rotorDiameter;
}

ProfilePoint& addPoint(ComputedProfile& c, const char* label, double distance, double altitude,
                       double speed, char mode, char stepType, double duration = 0.0) {
    // Builds a new shared point, inserts it into the computed profile, and returns the list's last
    // point after the insert. The duration defaults to 0.
    auto point = std::make_shared<ProfilePoint>(label);
    point->distance = distance;
    point->altitude = altitude;
    point->speed = speed;
    point->mode = mode;
    point->stepType = stepType;
    point->duration = duration;
    c.points.insert(point);
    return *c.points.last();
}

ProfilePoint& addPointAt(ComputedProfile& c, const char* label, const ProfilePoint& n, char mode,
                         char stepType, double duration = 0.0) {
    // Records the running point's distance, altitude and speed under the given mode. The running
    // point n itself is left unchanged, so a step records where it starts and then advances n.
    return addPoint(c, label, n.distance, n.altitude, n.speed, mode, stepType, duration);
}
}  // namespace

void heloStepError(const HelicopterStep& step, const ComputedProfile& computed,
                   const std::string& message, Global& global) {
    // For example, message "Duration must be greater than zero on step" for the third step gives
    // "Duration must be greater than zero on step 3 on profile". The profile's identity is
    // reported alongside it.
    global.errorLine(formatted("%s %d on profile", message.c_str(), positionOf(step)),
                     computed.owner->identity());
}

namespace {
// Every kind but the start-altitude step: an approach or overflight starts aloft.
bool firstStepAllowed(const HelicopterStep& step, ComputedProfile& c, const ProfilePoint& n,
                      Global& global) {
    // StartAltitude adds no point; it only marks n with 'S'. The step after it still sees an empty
    // list, and this test on n.stepType lets that step through. Departures and taxis may start on
    // the ground with any kind.
    if (n.stepType == 'S' || !c.points.empty()) return true;
    if (isApp(c)) {
        heloStepError(step, c, "First step of APP operation must be StartAltitude on step", global);
        return false;
    }
    if (isOvf(c)) {
        heloStepError(step, c, "First step of OVF operation must be StartAltitude on step", global);
        return false;
    }
    return true;
}

ProfilePoint* requiredLast(const HelicopterStep& step, ComputedProfile& c, Global& global) {
    // Without a recorded point, the message is the step kind's name followed by "cannot be step"
    // and the step's position.
    if (ProfilePoint* last = c.points.last()) return last;
    heloStepError(step, c, heloStepTypes.name_of(step.letter) + " cannot be step", global);
    return nullptr;
}

bool fail(const HelicopterStep& step, ComputedProfile& c, const char* message, Global& global) {
    // Reports the error and returns false, so each rule can end in a single "return fail(...)".
    heloStepError(step, c, message, global);
    return false;
}

// A step of one direction (up: climbing or accelerating) that an approach, a departure or a
// taxi may not fly; a null message lets that operation through.
bool directionAllowed(const HelicopterStep& step, ComputedProfile& c, Global& g, bool up,
                      const char* approach, const char* departure, const char* taxi) {
    // An overflight is never rejected here. The approach message is used whenever an approach
    // meets an up step, so it may not be null.
    if (isApp(c) && up) return fail(step, c, approach, g);
    if (isDep(c) && !up) return fail(step, c, departure, g);
    if (taxi && isTax(c)) return fail(step, c, taxi, g);
    return true;
}

// The step's speed or altitude must rise above (up) or fall below the previous point's.
bool movesOn(const HelicopterStep& step, ComputedProfile& c, Global& g, bool up, double value,
             double previous, const char* quantity, const char* name) {
    // The comparison is strict, so an equal value fails. For example, an accelerating step with
    // speed 60 after a point at speed 60 gives "Speed must be greater than previous speed on
    // step".
    if (up ? value > previous : value < previous) return true;
    const std::string message = std::string(quantity) + " must be " + (up ? "greater" : "less") +
                                " than previous " + name + " on step";
    return fail(step, c, message.c_str(), g);
}

// A step kind's own rule, after the first-step rule that every kind but StartAltitude follows.
using FlyStep = bool (*)(HelicopterStep& s, ComputedProfile& c, ProfilePoint& n, Global& g);

// Binds a step kind's rule function at compile time. compute is what HelicopterProfile::compute
// calls for each step in order, and it stops the profile at the first false. Only StartAltitude
// sets kFirstStepRule to false.
template <FlyStep Fly, bool kFirstStepRule = true>
class HeloStepKind : public HelicopterStep {
public:
    using HelicopterStep::HelicopterStep;
    bool compute(ComputedProfile& c, ProfilePoint& n, Global& g) override {
        if (kFirstStepRule && !firstStepAllowed(*this, c, n, g)) return false;
        return Fly(*this, c, n, g);
    }
};

// Only an approach or an overflight may use this step, and only with no recorded points and with
// positive altitude and speed. It sets the running point's starting altitude and speed and adds no
// point of its own.
bool flyStartAltitude(HelicopterStep& s, ComputedProfile& c, ProfilePoint& n, Global& g) {
    if (isDep(c) || isTax(c))
        return fail(s, c, "DEP or TAX operation cannot use StartAltitude on step", g);
    if (!c.points.empty()) return fail(s, c, "Must be step 1 for step", g);
    if (s.altitude <= 0.0) return fail(s, c, "Altitude must greater than zero for step", g);
    if (s.speed <= 0.0) return fail(s, c, "Speed must greater than zero for step", g);
    n.altitude = s.altitude;
    n.speed = s.speed;
    n.stepType = 'S';
    return true;
}

// Records the level stretch's start at n, then moves n on by the step's distance. Altitude and
// speed carry over unchanged. finishProfile adds the end point when a level step closes the
// profile.
bool flyLevel(HelicopterStep& s, ComputedProfile& c, ProfilePoint& n, Global& g) {
    if (isTax(c)) return fail(s, c, "TAX operation cannot use LevelFly on step", g);
    addPointAt(c, "StepFlyLevel", n, s.letter, s.letter);
    n.distance += s.distance;
    return true;
}

// The steps that change altitude, speed or both one way (up: climbing or accelerating, by
// the kind's up letter), each with the messages for the operations that may not fly it.
struct DirectedStep {
    const char* label;
    // The letter of the kind's pair that climbs or accelerates. The other letter of its group in
    // kStepKinds ("AD", "BE", "CF") descends or decelerates.
    char upLetter;
    // This field and the next choose which values must move past the last recorded point's and are
    // then carried into the running point.
    bool altitude;
    bool speed;
    // Rejection messages for each operation, passed to directionAllowed.
    const char* approach;
    const char* departure;
    const char* taxi;
};
// Changes altitude only.
constexpr DirectedStep kConstClimb{"StepConstClimb",
                                   'D',
                                   true,
                                   false,
                                   "APP operation cannot climb on step",
                                   "DEP operation cannot descend on step",
                                   "TAX operation cannot use Climb or Descent on step"};
// Changes speed only.
constexpr DirectedStep kHorizAccel{"StepHorizAccel",
                                   'E',
                                   false,
                                   true,
                                   "APP operation cannot use horizontal acceleration on step",
                                   "DEP operation cannot use horizontal deceleration on step",
                                   "TAX operation cannot use Accel or Decel on step"};
// Changes both altitude and speed.
constexpr DirectedStep kClimbAccel{"StepClimbAccel",
                                   'F',
                                   true,
                                   true,
                                   "APP operation cannot use AccelClimb on step",
                                   "DEP operation cannot use DecelDescent on step",
                                   "TAX operation cannot use Accel or Decel on step"};

template <const DirectedStep& Kind>
bool flyDirected(HelicopterStep& s, ComputedProfile& c, ProfilePoint& n, Global& g) {
    // The rules run in this order: direction by operation, then a recorded point must exist, then
    // speed, then altitude. Only after all pass is the start point recorded at n and n advanced.
    // For example, a climb 'D' to 1000 whose last recorded point is at altitude 500 passes,
    // records n, and leaves n at altitude 1000, further on by the step's distance.
    const bool up = s.letter == Kind.upLetter;
    if (!directionAllowed(s, c, g, up, Kind.approach, Kind.departure, Kind.taxi)) return false;
    const ProfilePoint* pp0 = requiredLast(s, c, g);
    if (!pp0) return false;
    if (Kind.speed && !movesOn(s, c, g, up, s.speed, pp0->speed, "Speed", "speed")) return false;
    if (Kind.altitude && !movesOn(s, c, g, up, s.altitude, pp0->altitude, "Altitude", "altitude"))
        return false;
    addPointAt(c, Kind.label, n, s.letter, s.letter);
    n.distance += s.distance;
    if (Kind.altitude) n.altitude = s.altitude;
    if (Kind.speed) n.speed = s.speed;
    return true;
}

bool flyStatic(HelicopterStep& s, ComputedProfile& c, ProfilePoint& n, Global& g) {
    const bool hover = s.letter == 'I' || s.letter == 'J';
    if (isTax(c) && hover) return fail(s, c, "TAX operation cannot use hover mode on step", g);
    if (!(s.duration > 0.0)) return fail(s, c, "Duration must be greater than zero on step", g);
    // A departure or taxi with nothing recorded yet starts this static point at the origin with
    // zero speed.
    if ((isDep(c) || isTax(c)) && c.points.empty()) {
        addPoint(c, "StepStatic", 0.0, 0.0, 0.0, s.letter, s.letter, s.duration);
        return true;
    }
    const ProfilePoint* pp0 = requiredLast(s, c, g);
    if (!pp0) return false;
    if (hover) s.letter = groundEffectHeight(s) > pp0->altitude ? 'I' : 'J';
    addPointAt(c, "StepStatic", n, s.letter, s.letter, s.duration);
    return true;
}

// Checks direction (an approach may not ascend, a departure may not descend; taxis are not
// limited). An ascent needs a positive target, a descent must end at exactly 0, and the duration
// must be positive. The climb or drop is then split into points at the ground-effect height. n's
// altitude becomes the target, while its distance and speed stay unchanged.
bool flyVertical(HelicopterStep& s, ComputedProfile& c, ProfilePoint& n, Global& g) {
    const char letter = s.letter;
    const bool ascent = isAscent(letter);
    if (!directionAllowed(s, c, g, ascent, "APP operation cannot use VertAscent on step",
                          "DEP operation cannot use VertDescent on step", nullptr))
        return false;
    const double h = s.altitude;
    const double t = s.duration;
    if (ascent && !(h > 0.0))
        return fail(s, c, "Ascend-to altitude must be greater than zero on step", g);
    if (!ascent && h != 0.0) return fail(s, c, "Descend-to altitude must be zero on step", g);
    if (ascent && !(t > 0.0))
        return fail(s, c, "Ascent duration must be greater than zero on step", g);
    if (!ascent && !(t > 0.0))
        return fail(s, c, "Descent duration must be greater than zero on step", g);
    const double ge = groundEffectHeight(s);
    ProfilePoint* first = nullptr;
    double d0 = 0.0;
    double h0 = 0.0;
    // A departure or taxi that starts with an ascent begins at the origin. Its first point takes
    // the step letter as its mode, and d0 and h0 stay 0.
    if ((isDep(c) || isTax(c)) && c.points.empty() && ascent) {
        first = &addPoint(c, "StepVertical", 0.0, 0.0, 0.0, letter, letter);
    } else {
        const ProfilePoint* last = c.points.last();
        // A descent that does not follow a hover or taxi point first records a static point at n.
        if (!ascent && last && last->stepType != 'I' && last->stepType != 'J' &&
            last->stepType != 'X')
            addPointAt(c, "StepStatic", n, letter, letter);
        const ProfilePoint* pp0 = requiredLast(s, c, g);
        if (!pp0) return false;
        // The previous point must be stationary unless its mode is C or B. An ascent must also
        // start from altitude 0.
        if (pp0->speed != 0.0 && pp0->mode != 'C' && pp0->mode != 'B')
            return fail(s, c, "Previous speed must be zero on step", g);
        if (ascent && pp0->altitude != 0.0)
            return fail(s, c, "Previous altitude must be zero on step", g);
        const bool inGroundEffect = pp0->altitude <= ge;
        // The first point's mode depends on where the move starts. At or below the ground-effect
        // height, an ascent is V and a descent Y; above it, W or Z.
        const char mode = ascent ? (inGroundEffect ? 'V' : 'W') : (inGroundEffect ? 'Y' : 'Z');
        d0 = pp0->distance;
        h0 = pp0->altitude;
        first = &addPoint(c, "StepVertical1", d0, h0, 0.0, mode, letter);
    }
    // When the whole ascent stays within ground effect, the duration is split equally between its
    // two points.
    if (ascent && h <= ge) {
        first->duration = t / 2;
        addPoint(c, "StepVertical2", d0, h, 0.0, 'V', letter, t / 2);
    } else if (ascent) {
        const double f = ge / h;
        first->duration = f * t / 2;
        addPoint(c, "StepVertical2", d0, ge, 0.0, 'V', letter, f * t / 2);
        addPoint(c, "StepVertical3", d0, ge, 0.0, 'W', letter, (1 - f) * t / 2);
        addPoint(c, "StepVertical4", d0, h, 0.0, 'W', letter, (1 - f) * t / 2);
    } else if (h0 <= ge) {
        first->duration = t / 2;
        addPoint(c, "StepVertical2", d0, h, 0.0, 'Y', letter, t / 2);
    } else {
        // For example, from 240 to 0 with ge 60 and duration 20, f is 0.25. The durations are 7.5
        // and 7.5 in mode Z down to 60, then 2.5 and 2.5 in mode Y down to 0.
        const double f = ge / (h0 - h);
        first->duration = (1 - f) * t / 2;
        addPoint(c, "StepVertical2", d0, ge, 0.0, 'Z', letter, (1 - f) * t / 2);
        addPoint(c, "StepVertical3", d0, ge, 0.0, 'Y', letter, f * t / 2);
        addPoint(c, "StepVertical4", d0, h, 0.0, 'Y', letter, f * t / 2);
    }
    n.altitude = h;
    return true;
}

bool flyTaxi(HelicopterStep& s, ComputedProfile& c, ProfilePoint& n, Global& g) {
    // Only taxi operations may use this step. The previous point must be stationary. A helicopter
    // without wheels must start aloft, because a zero altitude fails.
    if (!isTax(c)) return fail(s, c, "DEP APP OVF operation cannot use TaxiStep on step", g);
    const ProfilePoint* pp0 = requiredLast(s, c, g);
    if (!pp0) return false;
    if (pp0->speed != 0.0) return fail(s, c, "Previous speed must be zero on step", g);
    if (!s.owner->owner->hasWheels && pp0->altitude == 0.0)
        return fail(s, c, "Previous altitude must be greater than zero for TAXI step", g);
    // The charts show a taxi stretch long enough to see.
    const bool chart = g.writeProfilePoints();
    const double h = pp0->altitude;
    // Four points at the previous altitude, always starting from distance 0 whatever distance came
    // before. Without charts the distances are 0, 10, 11 and 21: speed up over 10, hold over 1,
    // and stop over 10. With charts, the hold stretches to 2000. n ends at the last distance,
    // stopped, in mode X.
    addPoint(c, "StepTaxi1", 0.0, h, 0.0, 'X', s.letter);
    addPoint(c, "StepTaxi2", 10.0, h, s.speed, 'X', s.letter);
    addPoint(c, "StepTaxi3", chart ? 2000.0 : 11.0, h, s.speed, 'X', s.letter);
    addPoint(c, "StepTaxi4", chart ? 2010.0 : 21.0, h, 0.0, 'X', s.letter);
    n.distance = chart ? 2010.0 : 21.0;
    n.altitude = h;
    n.speed = 0.0;
    n.mode = 'X';
    return true;
}

using StepStartAltitude = HeloStepKind<flyStartAltitude, false>;
using StepFlyLevel = HeloStepKind<flyLevel>;
using StepConstClimb = HeloStepKind<flyDirected<kConstClimb>>;
using StepHorizAccel = HeloStepKind<flyDirected<kHorizAccel>>;
using StepClimbAccel = HeloStepKind<flyDirected<kClimbAccel>>;
using StepStatic = HeloStepKind<flyStatic>;
using StepVertical = HeloStepKind<flyVertical>;
using StepTaxi = HeloStepKind<flyTaxi>;

template <class Step>
HelicopterStep& makeStep(HelicopterProfile& profile, std::string_view key, char letter) {
    // Constructs the step in the profile's heloSteps under the given key, passing the profile and
    // letter to the HelicopterStep constructor.
    return profile.heloSteps.emplace<Step>(key, profile, letter);
}

// The step kind of each group of letters.
struct StepLetters {
    std::string_view letters;
    HelicopterStep& (*make)(HelicopterProfile& profile, std::string_view key, char letter);
};
// Searched in order by addHelicopterStep. No letter appears in two groups, so the first match is
// the only one. A letter outside every group yields no step.
constexpr StepLetters kStepKinds[] = {
    {"S", makeStep<StepStartAltitude>}, {"L", makeStep<StepFlyLevel>},
    {"AD", makeStep<StepConstClimb>},   {"BE", makeStep<StepHorizAccel>},
    {"CF", makeStep<StepClimbAccel>},   {"GHIJ", makeStep<StepStatic>},
    {"VWYZ", makeStep<StepVertical>},   {"X", makeStep<StepTaxi>}};

// After all steps: the end of a closing level flight, touchdown at distance 0 for an
// approach, and a departure that ends in level flight.
void finishProfile(ComputedProfile& c, const ProfilePoint& n, Global& global) {
    // A profile that closes in level flight gets its end point here, since flyLevel records only
    // where each stretch starts.
    if (const ProfilePoint* last = c.points.last(); last && last->mode == 'L')
        addPointAt(c, "StepFlyLevel", n, 'L', 'L');
    // An approach is shifted so that its first point at exactly altitude 0 lies at distance 0. For
    // example, touchdown at 5000 moves a point at 6000 to 1000 and the start at 0 to -5000.
    // Without such a point, distances are left as they are.
    if (isApp(c)) {
        ProfilePoint* touchdown = nullptr;
        for (ProfilePoint& p : c.points)
            if (p.altitude == 0.0) {
                touchdown = &p;
                break;
            }
        if (!touchdown) {
            global.errorLine("Must have 0 altitude in profile", c.identity());
        } else {
            const double shift = touchdown->distance;
            for (ProfilePoint& p : c.points) p.distance -= shift;
        }
    }
    // This check runs after the closing level point is added, so it sees the profile's true last
    // mode.
    if (isDep(c)) {
        const ProfilePoint* last = c.points.last();
        if (!last || last->mode != 'L')
            global.errorLine("Helicopter departure profiles must end with a Level.Fly step",
                             c.identity());
    }
}
}  // namespace

// A step of the base type stops its profile's computation without an error line.
bool HelicopterStep::compute(ComputedProfile&, ProfilePoint&, Global&) { return false; }

HelicopterStep* addHelicopterStep(HelicopterProfile& profile, std::string_view key, char letter,
                                  double duration, double distance, double altitude, double speed) {
    // Nothing is added when the letter belongs to no group.
    const auto kind = std::find_if(
        std::begin(kStepKinds), std::end(kStepKinds),
        [&](const StepLetters& k) { return k.letters.find(letter) != std::string_view::npos; });
    if (kind == std::end(kStepKinds)) return nullptr;
    HelicopterStep* step = &kind->make(profile, key, letter);
    step->duration = duration;
    step->distance = distance;
    step->altitude = altitude;
    step->speed = speed;
    // The chain follows step-number order whatever order the records came in.
    HelicopterStep* previous = nullptr;
    // The whole chain is relinked on each add, so a step inserted before others still ends up
    // between the right neighbours.
    for (HelicopterStep& s : profile.heloSteps) {
        s.previous = previous;
        s.next = nullptr;
        if (previous) previous->next = &s;
        previous = &s;
    }
    return step;
}

namespace {

// Reads one of the helicopter tables, the study's then the system's, and reports each
// helicopter profile the reading left `incomplete`: such a profile is not flown.
bool readHelicopterTable(Global& global, Study& study, const char* table,
                         void (*read)(Study&, const InputTable&),
                         bool (*incomplete)(const HelicopterProfile*), const char* message) {
    // When the table cannot be read, the result is false and no profile is checked. Each profile
    // of every helicopter is passed to incomplete, including ones that are not HelicopterProfile
    // (null here). Clearing found keeps HelicopterProfile::compute from flying the profile.
    if (!readRequiredStudyThenSystem(global, table, [&](InputTable& row) { read(study, row); }))
        return false;
    bool ok = true;
    for (Aircraft& h : study.aircraft) {
        if (!h.isHelicopter()) continue;
        for (Profile& p : h.profiles) {
            auto* profile = dynamic_cast<HelicopterProfile*>(&p);
            if (!incomplete(profile)) continue;
            global.errorLine(message, p.identity());
            if (profile) profile->found = false;
            ok = false;
        }
    }
    return ok;
}

}  // namespace

bool readHelicopterProfiles(Global& global, Study& study) {
    // A profile is incomplete when neither table had its record, or when it is not a helicopter
    // profile at all.
    return readHelicopterTable(
        global, study, kProfileTable, readProfileRecord,
        [](const HelicopterProfile* p) { return !p || !p->found; }, "Cannot find profile");
}

bool readHelicopterSteps(Global& global, Study& study) {
    // A profile is incomplete when its record was found but no step row matched it.
    return readHelicopterTable(
        global, study, kStepTable, readStepRecord,
        [](const HelicopterProfile* p) { return p && p->found && p->heloSteps.empty(); },
        "There are no procedure steps for profile");
}

void HelicopterProfile::compute(Global& global) {
    // Each computed profile flies the steps from its own fresh running point. At the first failed
    // step, whose error line is already written, the rest of its steps and finishProfile are
    // skipped.
    if (!found) return;
    for (ComputedProfile& computed : computedProfiles) {
        ProfilePoint next("next point");
        bool done = true;
        for (HelicopterStep& step : heloSteps)
            if (!step.compute(computed, next, global)) {
                done = false;
                break;
            }
        if (done) finishProfile(computed, next, global);
    }
}

double ProfilePoint::helicopter_heading(const ComputedProfile& profile, double track,
                                        bool takeoff) const {
    // The base is the track when useTrack is set, otherwise 0. A departure always uses takeoff
    // headings, an overflight or taxi uses them when takeoff is set, and an approach always lands.
    // Ground static modes G and H add the ground heading, and hover and vertical modes add the
    // hover heading. Other modes, and non-helicopter profiles, keep the track as given. The result
    // is wrapped into 0 to below 360: base 350 with 30 gives 20.
    double heading = track;
    if (const auto* p = dynamic_cast<const HelicopterProfile*>(profile.owner)) {
        const double base = p->useTrack ? track : 0.0;
        const char operation = p->operation;
        const bool takeoffSide =
            operation == 'D' || ((operation == 'V' || operation == 'X') && takeoff);
        switch (mode) {
            case 'G':
            case 'H':
                heading = base + (takeoffSide ? p->takeoffGroundHeading : p->landGroundHeading);
                break;
            case 'I':
            case 'J':
            case 'V':
            case 'W':
            case 'Y':
            case 'Z':
                heading = base + (takeoffSide ? p->takeoffHoverHeading : p->landHoverHeading);
                break;
            default:
                break;
        }
    }
    while (heading < 0.0) heading += 360.0;
    while (heading >= 360.0) heading -= 360.0;
    return heading;
}

}  // namespace apx::flight
