#pragma once
// Profiles of an aircraft, the profiles computed from them for one set of airport
// conditions, their steps and points, and the flight paths that lay them on tracks.
#include <string>
#include <string_view>
#include <vector>

#include "engines/flight/geometry.h"
#include "engines/flight/named_record.h"
#include "engines/flight/sorted_list.h"

namespace apx::flight {

class Aircraft;
class Case;
class FlapCoefficients;
class ThrustCoefficients;
class Global;
class Study;
class RunwayEnd;
class Track;
class ComputedProfile;
class ProfilePoint;
class ProcedureStep;
class HelicopterStep;
class FlightPath;
class PathPoint;

// The emissions code of a point no rule classifies (overflights, unmatched segments): the
// code the classification itself gives to segments outside its cases.
inline constexpr int kUnclassifiedEmissions = 12;

// An airplane profile, and the base of helicopter profiles. The key is operation name,
// profile id and stage joined by '-'.
class Profile : public NamedRecord {
public:
    Profile(std::string_view key, Aircraft& owner, char operation, std::string_view profileId,
            std::string_view stage)
        : NamedRecord(key), owner(&owner), operation(operation), profileId(profileId),
          stage(stage) {}
    // A new profile enters its aircraft's profile list.
    static Profile& create(Aircraft& owner, std::string_view key, char operation,
                           std::string_view profileId, std::string_view stage);

    virtual void prepare_fixed_points(Global& global);
    virtual void compute(Global& global);
    // Lays every computed profile on the tracks of its flight paths.
    void compute_paths(Global& global);

    // "aircraft-key", for messages.
    std::string identity() const;

    Aircraft* owner;
    char operation;
    std::string profileId;  // up to 8 characters
    std::string stage;      // up to 9 characters
    // Airplane profiles: set when the profile's weight record was read and its points or
    // steps passed their checks.
    bool mark = false;
    double weight = 0.0;  // pounds
    SortedList<ComputedProfile> computedProfiles{10, true};
    // The fixed points of a fixed-point profile.
    SortedList<ProfilePoint> profilePoints{18, true};

    // Airplane profiles: the first letter tells a fixed-point profile ('1') from a
    // procedural one ('0'); the folders of the steps and points read, '0' the study's and
    // '1' the system data's.
    char usesFixedPoints = '?';
    char stepsFolder = '?';
    char pointsFolder = '?';
    SortedList<ProcedureStep> procedureSteps{13, true};
};

class HelicopterProfile : public Profile {
public:
    using Profile::Profile;
    // A new profile enters its helicopter's profile list.
    static HelicopterProfile& create(Aircraft& owner, std::string_view key, char operation,
                                     std::string_view profileId, std::string_view stage);

    void prepare_fixed_points(Global& global) override;
    void compute(Global& global) override;

    SortedList<HelicopterStep> heloSteps{13, true};
    bool useDirectivity = false;
    // The four headings are relative to the track direction.
    bool useTrack = false;
    double takeoffGroundHeading = 0.0;  // degrees
    double takeoffHoverHeading = 0.0;
    double landGroundHeading = 0.0;
    double landHoverHeading = 0.0;
    // Its prof_helo.dbf record was read.
    bool found = false;
};

// One profile computed for one set of airport conditions (the key).
class ComputedProfile : public NamedRecord {
public:
    // Temperature and pressure come from the case.
    ComputedProfile(std::string_view key, Profile& owner, const Case& conditions,
                    double headwind, double gradient);
    // A new computed profile enters its profile's list.
    static ComputedProfile& create(Profile& owner, std::string_view key, const Case& conditions,
                                   double headwind, double gradient);

    // "profile identity (key)", for messages.
    std::string identity() const;

    // After the steps: coincident points merged, approach or departure mode set, thrust in
    // the noise data's unit, and approaches moved so that touchdown lies at distance 0.
    void adjust_procedural_profile_points(Global& global);
    // Ground speeds for the flight paths: the headwind taken off the true airspeeds.
    void subtract_headwind();
    // Last point's distance less the first's, feet.
    double length() const;
    // Distance from the first point to where the profile comes down through the runway
    // end's crossing height, feet; the whole length when it never does.
    double distance_to_crossing(const RunwayEnd* end) const;

    Profile* owner;
    double temperature;  // degrees Fahrenheit
    double pressure;     // inches of mercury
    double elevation = 0.0;  // feet: the airport's, set before the profile is computed
    double headwind;     // knots
    double gradient;     // feet per foot
    SortedList<ProfilePoint> points{18, false};
    SortedList<FlightPath> flightPaths{10, true};
};

// A point of a profile: a fixed point, or a point a step computed. Keyed by its label.
class ProfilePoint : public NamedRecord {
public:
    using NamedRecord::NamedRecord;
    double distance = 0.0;  // feet
    double altitude = 0.0;  // feet
    double speed = 0.0;     // knots
    double thrust = 0.0;
    double duration = 0.0;  // seconds
    char mode = '?';
    char stepType = '?';
    char thrustSetting = '?';
    std::string flapId = "-NONE-";
    // A helicopter point's heading in [0, 360) for a track direction `track` (degrees):
    // ground and hover modes face the profile's takeoff or landing headings.
    double helicopter_heading(const ComputedProfile& profile, double track, bool takeoff) const;
};

// An airplane procedure step, keyed by its number; each kind of step overrides compute.
class ProcedureStep : public NamedRecord {
public:
    using NamedRecord::NamedRecord;
    // Appends the step's points to the computed profile; false stops the profile's
    // remaining steps. The base adds no point.
    virtual bool compute(ComputedProfile& profile, Global& global);
    // Reads the used profiles' steps from procedur.dbf, then keeps either the steps or
    // the fixed points of each profile; false when a profile has neither (modes F and O).
    static bool ReadDbf(Global& global, Study& study);

    char type = '?';           // one of VDLBTCAMSUWEFP
    char thrustSetting = '?';  // a thrust-setting code
    FlapCoefficients* flap = nullptr;
    ThrustCoefficients* thrust = nullptr;
    // The profile's following step; none for the last.
    ProcedureStep* next = nullptr;
    // The step's parameters, taken from the table by its kind.
    double a = 0.0;
    double b = 0.0;
    double c = 0.0;
};

// A helicopter procedure step, keyed by its number.
class HelicopterStep : public NamedRecord {
public:
    using NamedRecord::NamedRecord;
    HelicopterStep(std::string_view key, HelicopterProfile& owner, char letter)
        : NamedRecord(key), owner(&owner), letter(letter) {}
    // As ProcedureStep::compute, with the point where the profile stands so far.
    virtual bool compute(ComputedProfile& profile, ProfilePoint& next, Global& global);
    HelicopterProfile* owner = nullptr;
    char letter = '?';
    HelicopterStep* previous = nullptr;
    HelicopterStep* next = nullptr;
    double duration = 0.0;  // seconds
    double distance = 0.0;  // feet
    double altitude = 0.0;  // feet above the airport
    double speed = 0.0;     // knots true airspeed
};

// A computed profile laid on a track; keyed by the track's key.
class FlightPath : public NamedRecord {
public:
    FlightPath(ComputedProfile& owner, Track& track, char operation);
    // A new flight path enters its computed profile's list.
    static FlightPath& create(ComputedProfile& owner, Track& track, char operation);

    // "computed profile identity track identity", for messages.
    std::string identity() const;

    // The profile's points laid onto the track; false (with an error line for a profile
    // that does not fit) when no path can be made.
    bool compute_path_points(Global& global);
    // The first path point and the index of the track segment it lies on; false (with an
    // error line for a profile that does not fit) when it has none.
    bool fit_start(Global& global, int& segment, PathPoint& first);
    // Takeoff-roll check, points added where the noise calculation needs them, short
    // segments merged, then each segment's length, direction and duration.
    void adjust_path_points(Global& global);
    // The emissions code of every airplane segment.
    void assign_emissions_modes();

    bool isHelicopter() const;

    ComputedProfile* owner;
    Track* track;
    char operation;
    SortedList<PathPoint> points{15, false};
    // The points as banking leaves them, made once however many operations share the path.
    std::vector<PathPoint> bankedPoints;
    bool banked = false;
};

// A point of a flight path; it has no key.
class PathPoint : public NamedRecord {
public:
    PathPoint() = default;
    Vector3 position;
    Vector3 unit{0.0, 0.0, 1.0};
    double speed = 0.0;
    double thrust = 0.0;
    double length = 0.0;
    double duration = 0.0;
    double heading = 0.0;
    double trackValue = 0.0;
    double bank = 0.0;  // degrees, positive turning left
    // The code of PthSegment::emissionsMode; kUnclassifiedEmissions until a rule sets it.
    int emissionsMode = kUnclassifiedEmissions;
    char mode = '?';
    char stepType = '?';
    std::string flaps = "-NONE-";

    // The point at fraction `c` of P→Q at constant acceleration: of the time when
    // `byTime`, else of the distance. The caller sets the remaining fields.
    static PathPoint interpolate(const PathPoint& p, const PathPoint& q, double c, bool byTime);
};

}  // namespace apx::flight
