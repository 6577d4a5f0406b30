// The profile data of the airplanes the operations use: weights, fixed points, procedure
// steps, and the flap and thrust coefficients the steps ask for.
#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "engines/flight/aircraft.h"
#include "engines/flight/enums.h"
#include "engines/flight/global.h"
#include "engines/flight/noise_records.h"
#include "engines/flight/phases.h"
#include "engines/flight/procedure_steps.h"
#include "engines/flight/profile_input.h"
#include "engines/flight/profiles.h"
#include "engines/flight/study.h"
#include "engines/flight/table_input.h"

namespace apx::flight {
namespace {

// The main program's step-type letters and names.
const Enum stepTypes("VDLBTCAMSUWEFP",
                     "Level, Descend, Land, Decelerate, Takeoff, Climb, Accelerate, "
                     "Cruise-Climb, Level-Stretch, Level-Decel, Level-Idle, Descend-Decel, "
                     "Descend-Idle, Accel-Percent");

// Caps the half-gap used to place afterburner transition points. Points 500 feet apart give 100,
// and points 120 feet apart give 60.
constexpr double kLargestTransition = 100.0;  // feet

using FolderRowReader = std::function<void(InputTable& table, char folder)>;

// The tables `names` (a civil table, then its military twin), each from the study folder
// ('0') and then the system data folder ('1'). When none opens: "Cannot open file" with
// both paths of the first name, and false.
bool readProfileTables(Global& global, std::initializer_list<std::string_view> names,
                       const FolderRowReader& row) {
    // Becomes true when any table opens. Rows reach `row` name by name, each from the study folder
    // first and then the system folder.
    bool opened = false;
    for (std::string_view name : names)
        for (auto [word, folder] : {std::pair{Global::kStudyWord, '0'},
                                    std::pair{Global::kSysDataWord, '1'}})
            opened |= readTable(global, global.word(word), name,
                                [&](InputTable& table) { row(table, folder); });
    // Only the first name is reported, even when several names were tried.
    if (!opened) reportNeitherOpens(global, *names.begin());
    return opened;
}

// The used airplane a record's field 1 names, or none.
Aircraft* usedAirplane(const InputTable& table, Study& study) {
    Aircraft* aircraft = study.aircraft.find(table.text(1));
    // Helicopters are treated as absent, so their records are skipped by every reader here.
    return aircraft && !aircraft->isHelicopter() ? aircraft : nullptr;
}

// Visits only the profiles of airplanes, never those of helicopters.
template <class Visit>
void forEachAirplaneProfile(Study& study, Visit visit) {
    for (Aircraft& aircraft : study.aircraft)
        if (!aircraft.isHelicopter())
            for (Profile& profile : aircraft.profiles) visit(profile);
}

// Every record of the airplanes' `records` lists was read or needs none (`exempt`, then
// marked read); an error line for each other one.
template <class List, class Exempt>
bool everyRecordRead(Global& global, Study& study, List Aircraft::*records, Exempt exempt,
                     const char* message) {
    // `records` selects the list to check, such as the flap or thrust records. An exempt record is
    // marked read and does not count against the result.
    bool ok = true;
    for (Aircraft& aircraft : study.aircraft) {
        if (aircraft.isHelicopter()) continue;
        for (auto& record : aircraft.*records) {
            if (record.read) continue;
            if (exempt(record)) {
                record.read = true;
                continue;
            }
            global.errorLine(message, record.identity());
            ok = false;
        }
    }
    return ok;
}

double percentToPounds(const Aircraft& aircraft, double value) {
    // When the noise group's thrust type is 'P', `value` is a percent of static thrust; for
    // example, 80 with a static thrust of 20000 gives 16000. Otherwise, or without a noise group,
    // the value is returned unchanged.
    const bool percent = aircraft.noiseGroup && aircraft.noiseGroup->thrustType == 'P';
    return percent ? aircraft.staticThrust * value * 0.01 : value;
}

bool isUserThrust(char setting) { return setting == 'K' || setting == 'U'; }

// The profile a fixed-point or procedure-step row names, of a used airplane, when the run
// flies it. It is marked as flown by that kind of row (`fixedPoints` '1' or '0') and keeps
// the folder of its first such row in `folderOf`.
Profile* rowProfile(InputTable& table, Study& study, char fixedPoints, char Profile::*folderOf,
                    char folder) {
    // Only profiles that readProfiles marked, and that are still marked, take rows.
    Aircraft* aircraft = usedAirplane(table, study);
    if (!aircraft) return nullptr;
    Profile* profile = findProfile(*aircraft, table);
    if (!profile || !profile->mark) return nullptr;
    // A profile with both fixed points and steps ends with '0' once the steps are read.
    // chooseStepsOrPoints later settles which one is used.
    profile->usesFixedPoints = fixedPoints;
    // '?' means no row has set the folder yet, so only the first row's folder sticks.
    if (profile->*folderOf == '?') profile->*folderOf = folder;
    return profile;
}

// --- fixed points

void readFixedPoint(InputTable& table, char folder, Study& study) {
    Profile* profile = rowProfile(table, study, '1', &Profile::pointsFolder, folder);
    if (!profile) return;
    // Points are keyed by their number padded to three digits. A repeated number is skipped, so a
    // study row wins over the system row with the same number.
    const std::string key = formatted("%03d", table.integer(5));
    if (profile->profilePoints.find(key)) return;
    auto& point = profile->profilePoints.emplace(key);
    point.distance = table.real(6);
    point.altitude = table.real(7);
    point.speed = table.real(8);
    point.thrust = table.real(9);
    point.mode = table.code(10);
    // A departure-mode point of an approach profile gets 'V', the letter setModesAndUnits gives to
    // reverse thrust on the ground. Every other point gets 'L'.
    point.thrustSetting = point.mode == 'D' && profile->operation == 'A' ? 'V' : 'L';
}

void checkPointThrust(const Profile& profile, const ProfilePoint& point, int number,
                      const Study& study, Global& global, bool& failed) {
    const NoiseGroup* group = profile.owner->noiseGroup;
    const std::string label = profile.identity();
    const std::string groupName = group ? group->key : std::string();
    // Only the weightings the study enables are checked.
    for (int w = 0; w < 2; ++w) {
        if (!study.weightings[static_cast<size_t>(w)]) continue;
        const std::string& weighting = weightings.name(w);
        // An afterburner point needs an NPD curve at exactly its thrust in curve set 2. Without
        // one, the point fails the profile.
        if (point.mode == 'X') {
            const auto* curves = group ? group->npdCurvesIfAny(w, 2) : nullptr;
            if (curves && curves->find(NpdCurve::keyOf(point.thrust))) continue;
            global.errorLine(formatted("Profile %s step %d has missing %s Afterburner %.2f curve "
                                       "in noise group",
                                       label.c_str(), number, weighting.c_str(), point.thrust),
                             groupName);
            failed = true;
            continue;
        }
        // Points whose mode is neither 'A' nor 'D' get no range check.
        const int mode = point.mode == 'A' ? 0 : point.mode == 'D' ? 1 : -1;
        const auto* curves = group && mode >= 0 ? group->npdCurvesIfAny(w, mode) : nullptr;
        if (!curves || curves->empty()) continue;
        const double lower = curves->first()->thrust * 0.5;
        const double upper = curves->last()->thrust * 2.0;
        // The allowed range runs from half the lowest curve thrust to twice the highest. Curves
        // from 2000 to 20000 allow 1000 to 40000. Going outside the range gives only a thrust line
        // and does not fail the profile.
        if (point.thrust < lower || point.thrust > upper)
            global.thrustLine(
                formatted("Profile %s step %d thrust %.2f is not inside (%.2f, %.2f) for %s %s "
                          "noise group",
                          label.c_str(), number, point.thrust, lower, upper, weighting.c_str(),
                          npdOperationModes.name(mode).c_str()),
                groupName);
    }
}

// Fewer than two points ends the profile; the other checks still prepare and hand on
// its points.
void checkFixedPoints(Profile& profile, const Study& study, Global& global) {
    SortedList<ProfilePoint>& points = profile.profilePoints;
    // With fewer than two points, nothing is prepared or copied to the computed profiles.
    if (points.size() < 2) {
        global.errorLine("Must have two or more points in fixed-point profile", profile.key);
        profile.mark = false;
        return;
    }
    bool failed = false;
    for (size_t i = 0; i < points.size(); ++i) {
        const ProfilePoint& point = points[i];
        // Equal distances pass; only a decrease is an error.
        if (i > 0 && point.distance < points[i - 1].distance) {
            global.errorLine(formatted("Profile %s point %zu distance %.1f must be greater than "
                                       "point %zu distance %.1f feet",
                                       profile.identity().c_str(), i + 1, point.distance, i,
                                       points[i - 1].distance),
                             "");
            failed = true;
        }
        checkPointThrust(profile, point, static_cast<int>(i) + 1, study, global, failed);
    }
    // A failed profile is unmarked, yet its points are still prepared and copied.
    if (failed) profile.mark = false;
    profile.prepare_fixed_points(global);
    for (ComputedProfile& computed : profile.computedProfiles)
        for (ProfilePoint& point : points) computed.points.insert(point);
}

std::shared_ptr<ProfilePoint> transitionPoint(const char* name, double distance,
                                              const ProfilePoint& shape, double thrust,
                                              char mode) {
    // Altitude and speed come from `shape`, while thrust and mode are given separately, so the
    // point sits on the same spot as `shape` with different thrust.
    auto point = std::make_shared<ProfilePoint>(name);
    point->distance = distance;
    point->altitude = shape.altitude;
    point->speed = shape.speed;
    point->thrust = thrust;
    point->mode = mode;
    return point;
}

double halfGap(const ProfilePoint& earlier, const ProfilePoint& later) {
    return std::min((later.distance - earlier.distance) * 0.5, kLargestTransition);
}

bool sameAfterburner(const ProfilePoint& other, const ProfilePoint& cur) {
    // True when `other` is in afterburner at the same thrust as `cur`.
    return other.mode == 'X' && other.thrust == cur.thrust;
}

// --- procedure steps

std::shared_ptr<ProcedureStep> makeStep(char type, const std::string& key) {
    // Every letter of stepTypes has a case here. readStep checks the letter before calling, so a
    // letter that passes the check gets a step.
    switch (type) {
        case 'V': case 'U': case 'W': return std::make_shared<StepLevel>(key);
        case 'D': case 'E': case 'F': return std::make_shared<StepDescend>(key);
        case 'L': return std::make_shared<StepLand>(key);
        case 'B': return std::make_shared<StepDecelerate>(key);
        case 'T': return std::make_shared<StepTakeoff>(key);
        case 'C': return std::make_shared<StepClimb>(key);
        case 'A': return std::make_shared<StepAccelerate>(key);
        case 'P': return std::make_shared<StepAccelPercent>(key);
        case 'M': return std::make_shared<StepCruiseClimb>(key);
        case 'S': return std::make_shared<StepLevelStretch>(key);
        default: return nullptr;
    }
}

void setParameters(ProcedureStep& step, const Profile& profile, double p1, double p2,
                   double p3) {
    const Aircraft& aircraft = *profile.owner;
    // The third parameter counts as user thrust only under the 'K' and 'U' settings; any other
    // setting gives 0.
    const double user = isUserThrust(step.thrustSetting) ? p3 : 0.0;
    switch (step.type) {
        case 'L': step.a = p1; break;
        // The thrust is always a percent of static thrust here, whatever the noise group says. For
        // example, 10 with a static thrust of 20000 gives 2000.
        case 'B': step.a = p1; step.b = p2; step.c = p3 * aircraft.staticThrust * 0.01; break;
        case 'T':
            // A start speed is kept only for touch-and-go profiles, and a takeoff thrust only
            // under setting 'U'.
            step.a = profile.operation == 'T' ? p2 : 0.0;
            step.b = percentToPounds(aircraft, step.thrustSetting == 'U' ? p3 : 0.0);
            break;
        case 'C': step.a = p1; step.b = percentToPounds(aircraft, user); break;
        case 'A': case 'P':
            step.a = p1; step.b = p2; step.c = percentToPounds(aircraft, user);
            break;
        case 'S': break;
        // The other step letters keep their three parameters as read.
        default: step.a = p1; step.b = p2; step.c = p3; break;
    }
}

FlapCoefficients* stepFlaps(Aircraft& aircraft, char type, const std::string& flapId) {
    // B, W and F steps take no flap record. Other steps find or create one by flap id, and
    // readFlapCoefficients fills it and checks it later.
    if (type == 'B' || type == 'W' || type == 'F') return nullptr;
    if (FlapCoefficients* found = aircraft.flapCoefficients.find(flapId)) return found;
    return &FlapCoefficients::create(aircraft, flapId);
}

ThrustCoefficients* stepThrust(Profile& profile, char type, char setting, Global& global) {
    Aircraft& aircraft = *profile.owner;
    const bool idle = type == 'W' || type == 'F';
    // Only T, C, A and P steps, plus the idle steps W and F, take thrust coefficients.
    if (!idle && std::string_view("TCAP").find(type) == std::string_view::npos) return nullptr;
    const char kind = aircraft.thrustCoefficientType;
    const char wanted = idle ? 'I' : setting;
    // The key is the coefficient type, a dash, then the setting, with 'I' for idle. For example,
    // type 'J' with setting 'N' gives "J-N".
    const std::string key = formatted("%c-%c", kind, wanted);
    if (ThrustCoefficients* found = aircraft.thrustCoefficients.find(key)) return found;
    // An idle step of a non-jet gets an error only when no matching record already exists.
    if (idle && kind != 'J') {
        global.errorLine("Cannot use IdleApproach for props", profile.identity());
        return nullptr;
    }
    // Created records are of kind 'J' for jets and 'P' for every other type.
    return &ThrustCoefficients::create(aircraft, key, kind == 'J' ? 'J' : 'P', wanted);
}

void readStep(InputTable& table, char folder, Study& study,
              std::map<Profile*, ProcedureStep*>& lastStep, Global& global) {
    Profile* profile = rowProfile(table, study, '0', &Profile::stepsFolder, folder);
    if (!profile) return;
    // Restarts the chain of a profile's first step, so `next` links the steps in the order their
    // rows are read.
    if (profile->procedureSteps.empty()) lastStep[profile] = nullptr;
    const std::string key = formatted("%02d", table.integer(5));
    // A repeated step number is skipped, so a study row wins over a system row with the same
    // number.
    if (profile->procedureSteps.find(key)) return;

    const char type = table.code(6);
    // An invalid step type is rejected before any step is made.
    if (!table.check(stepTypes, 6)) return;
    std::shared_ptr<ProcedureStep> step = makeStep(type, key);
    step->type = type;
    step->flap = stepFlaps(*profile->owner, type, table.text(7));
    table.check(thrustSettings, 8);
    step->thrustSetting = table.code(8);
    step->thrust = stepThrust(*profile, type, step->thrustSetting, global);
    setParameters(*step, *profile, table.real(9), table.real(10), table.real(11));
    if (ProcedureStep* previous = lastStep[profile]) previous->next = step.get();
    lastStep[profile] = step.get();
    profile->procedureSteps.insert(step);
}

void dropStepsForPoints(Profile& profile) {
    profile.usesFixedPoints = '1';
    profile.procedureSteps.clear();
}

void dropPointsForSteps(Profile& profile) {
    profile.usesFixedPoints = '0';
    const size_t count = profile.profilePoints.size();
    // The copies are removed only from computed profiles whose first entry matches the profile's
    // first point. As many entries are removed as the profile has points.
    for (ComputedProfile& computed : profile.computedProfiles) {
        if (computed.points.empty() || computed.points.first() != profile.profilePoints.first())
            continue;
        for (size_t i = 0; i < count; ++i) computed.points.remove_at(0);
    }
    profile.profilePoints.clear();
}

// Which of a profile's steps and points are used; false when it has neither.
bool chooseStepsOrPoints(Profile& profile, Global& global) {
    const std::string label = profile.identity();
    const bool steps = !profile.procedureSteps.empty();
    const bool points = !profile.profilePoints.empty();
    // When both exist, study-folder points win, then study-folder steps, then system points. For
    // example, system points and study steps give steps.
    if (steps && points) {
        global.warningLine("Both procedure-steps and profile-points are defined for profile",
                           label);
        if (profile.pointsFolder == '0') {
            global.warningLine("User-defined profile-points are being used for profile", label);
            dropStepsForPoints(profile);
        } else if (profile.stepsFolder == '0') {
            global.warningLine("User-defined procedure-steps are being used for profile", label);
            dropPointsForSteps(profile);
        } else if (profile.pointsFolder == '1') {
            global.warningLine("APX profile-points are being used for profile", label);
            dropStepsForPoints(profile);
        } else {
            // This branch is reached when neither table came from the study and the points did not
            // come from the system folder.
            global.errorLine("INTERNAL ERROR in ProcedureStep::ReadDbf() for profile", label);
            profile.mark = false;
        }
        return true;
    }
    if (steps || points) return true;
    const char* text = "There are no procedure-steps or profile-points for profile";
    if (global.mode() == 'P')
        global.warningLine(text, label);
    else
        global.errorLine(text, label);
    profile.mark = false;
    // In mode P a profile with neither steps nor points is only a warning and does not fail
    // ReadDbf, though the profile is still unmarked.
    return global.mode() == 'P';
}

// --- thrust coefficients

// The setting whose coefficients a thr_jet.dbf setting gives (itself, or the normal
// setting of a high-temperature one); none for the others.
char baseJetSetting(char setting) {
    // The two strings pair up by position: a hot letter maps to the normal letter at the same
    // index, so 'S' gives 'T' and 'J' gives 'I'.
    static constexpr std::string_view kNormal = "TCNHQI";
    static constexpr std::string_view kHot = "SBMGPJ";
    if (kNormal.find(setting) != std::string_view::npos) return setting;
    const size_t hot = kHot.find(setting);
    return hot == std::string_view::npos ? '\0' : kNormal[hot];
}

void fillJet(ThrustCoefficients& record, const InputTable& table) {
    record.e = table.real(3);
    record.f = table.real(4);
    record.ga = table.real(5);
    record.gb = table.real(6);
    record.h = table.real(7);
    record.read = true;
}

void readJetRecord(InputTable& table, Study& study) {
    Aircraft* aircraft = usedAirplane(table, study);
    if (!aircraft || !table.check(thrustSettings, 2)) return;
    const char setting = table.code(2);
    const char base = baseJetSetting(setting);
    // Settings in neither string are ignored.
    if (!base) return;
    const char kind = aircraft->thrustCoefficientType;
    // The lookup uses the normal setting, so a hot row attaches to its normal record. Records
    // exist only where stepThrust created them.
    ThrustCoefficients* record =
        aircraft->thrustCoefficients.find(formatted("%c-%c", kind, base));
    if (!record || record->kind != 'J') return;  // a propeller record takes no jet values
    // A repeated normal record is skipped (the study's wins); only a high-temperature
    // record makes the high-temperature set.
    if (setting == base) {
        if (!record->read) fillJet(*record, table);
        return;
    }
    // Only the first hot row makes the high-temperature set; later hot rows are ignored.
    if (record->highTemperature) return;
    record->highTemperature = std::make_shared<ThrustCoefficients>(
        formatted("%c-%c", kind, setting), *aircraft, 'J', setting);
    fillJet(*record->highTemperature, table);
}

void readPropRecord(InputTable& table, Study& study) {
    Aircraft* aircraft = usedAirplane(table, study);
    if (!aircraft || !table.check(thrustSettings, 2)) return;
    // Only records that procedure steps created are filled, and each only once, from the first row
    // that reaches it.
    ThrustCoefficients* record = aircraft->thrustCoefficients.find(
        formatted("%c-%c", aircraft->thrustCoefficientType, table.code(2)));
    if (!record || record->read || record->kind == 'J') return;  // a jet record takes no
                                                                    // propeller values
    record->efficiency = table.real(3);
    record->netPower = table.real(4);
    record->read = true;
}

}  // namespace

Profile* findProfile(Aircraft& aircraft, const InputTable& table) {
    if (!table.check(operationTypes, 2)) return nullptr;
    // The key is the operation name, then upper-cased fields 3 and 4. An invalid operation code
    // gives no profile.
    const std::string key = operationTypes.name_of(table.code(2)) + "-" + table.upperText(3) +
                            "-" + table.upperText(4);
    return aircraft.profiles.find(key);
}

bool readProfiles(Global& global, Study& study) {
    readProfileTables(global, {"profile.dbf", "milprofile.dbf"}, [&](InputTable& table, char) {
        Aircraft* aircraft = usedAirplane(table, study);
        Profile* profile = aircraft ? findProfile(*aircraft, table) : nullptr;
        // The first record wins; later records for a marked profile are skipped.
        if (!profile || profile->mark) return;
        profile->weight = table.real(5);
        profile->mark = true;
    });
    bool ok = true;
    forEachAirplaneProfile(study, [&](Profile& profile) {
        if (profile.mark) return;
        // An airplane profile without a record stays unmarked, so the later readers skip it.
        global.errorLine("Cannot find record for profile", profile.identity());
        ok = false;
    });
    return ok;
}

bool readFixedPointProfiles(Global& global, Study& study) {
    const bool opened = readProfileTables(
        global, {"prof_pts.dbf", "milprof_pts.dbf"},
        [&](InputTable& table, char folder) { readFixedPoint(table, folder, study); });
    forEachAirplaneProfile(study, [&](Profile& profile) {
        if (profile.mark && profile.usesFixedPoints == '1')
            checkFixedPoints(profile, study, global);
    });
    // The result reports only whether a table opened, not whether the points passed their checks.
    return opened;
}

// Afterburner stretches get transition points where the thrust changes, so that the
// change happens over at most 100 feet.
void Profile::prepare_fixed_points(Global&) {
    SortedList<ProfilePoint>& points = profilePoints;
    // A touch-and-go gets its last point twice, as "DUP".
    if (operation == 'T' && !points.empty()) {
        const ProfilePoint& last = *points.last();
        points.insert(transitionPoint("DUP", last.distance, last, last.thrust, last.mode));
    }
    points.set_sorted(false);
    // The last point is never the current one, since each pass needs a next point.
    for (int i = 0; i + 1 < static_cast<int>(points.size()); ++i) {
        const ProfilePoint& cur = *points.item(i);
        if (cur.mode != 'X') continue;
        const ProfilePoint& next = *points.item(i + 1);
        if (i == 0) {
            if (!sameAfterburner(next, cur)) {
                // For example, an afterburner start at 0 followed by a point at 1000 gets AB0 at
                // 900, shaped like the next point but at afterburner thrust.
                points.insert_at(transitionPoint("AB0", next.distance - halfGap(cur, next), next,
                                                 cur.thrust, 'X'),
                                 i + 1);
                // Skips the point just inserted.
                ++i;
            }
            continue;
        }
        const ProfilePoint& prev = *points.item(i - 1);
        const bool leaving = !sameAfterburner(next, cur);
        if (!sameAfterburner(prev, cur)) {
            // AB1 keeps the previous thrust and mode up to just before the afterburner point. With
            // points at 2000 and 2150, it falls at 2075.
            points.insert_at(transitionPoint("AB1", cur.distance - halfGap(prev, cur), cur,
                                             prev.thrust, prev.mode),
                             i);
            ++i;
        }
        if (leaving) {
            // AB2 keeps afterburner thrust until just before the next point, so the thrust drop
            // takes at most 100 feet.
            points.insert_at(transitionPoint("AB2", next.distance - halfGap(cur, next), next,
                                             cur.thrust, 'X'),
                             i + 1);
            ++i;
        }
    }
}

bool ProcedureStep::ReadDbf(Global& global, Study& study) {
    // Holds the last step read for each profile. It lives for one call only.
    std::map<Profile*, ProcedureStep*> lastStep;
    const bool opened = readProfileTables(global, {"procedur.dbf"}, [&](InputTable& table,
                                                                         char folder) {
        readStep(table, folder, study, lastStep, global);
    });
    bool ok = opened;
    forEachAirplaneProfile(study, [&](Profile& profile) {
        // A profile unmarked by the checks above is not looked at again.
        if (profile.mark && !chooseStepsOrPoints(profile, global)) ok = false;
    });
    return ok;
}

bool readFlapCoefficients(Global& global, Study& study) {
    const bool opened = readProfileTables(global, {"flaps.dbf"}, [&](InputTable& table, char) {
        Aircraft* aircraft = usedAirplane(table, study);
        FlapCoefficients* flaps = aircraft ? aircraft->flapCoefficients.find(table.text(3))
                                           : nullptr;
        // Only flap records that steps created are filled, each from the first row that reaches
        // it.
        if (!flaps || flaps->read) return;
        flaps->operation = table.code(2);
        flaps->dragOverLift = table.real(4);
        flaps->speedCoefficient = table.real(5);
        flaps->groundRoll = table.real(6);
        flaps->read = true;
    });
    const bool allRead = everyRecordRead(
        global, study, &Aircraft::flapCoefficients,
        [](const FlapCoefficients& flaps) { return flaps.key == "-NONE-"; },
        "There are no flap coefficients for");
    return opened && allRead;
}

bool readJetThrustCoefficients(Global& global, Study& study) {
    // Returns only whether a table opened. Jet records that stay unread are reported by
    // readPropThrustCoefficients, which checks every thrust record.
    return readProfileTables(global, {"thr_jet.dbf"},
                             [&](InputTable& table, char) { readJetRecord(table, study); });
}

bool readPropThrustCoefficients(Global& global, Study& study) {
    const bool opened = readProfileTables(
        global, {"thr_prop.dbf"}, [&](InputTable& table, char) { readPropRecord(table, study); });
    const bool allRead = everyRecordRead(
        global, study, &Aircraft::thrustCoefficients,
        [](const ThrustCoefficients& record) {
            // Records with setting K, R or U need no coefficients and count as read.
            return std::string_view("KRU").find(record.thrustSetting) != std::string_view::npos;
        },
        "There are no thrust coefficients for");
    return opened && allRead;
}

void readProfileInput(Global& global, Study& study) {
    // Profiles are marked first, then points and steps are read and one source chosen, then the
    // flap and thrust records the steps created are filled. The return values are not used here.
    readProfiles(global, study);
    readFixedPointProfiles(global, study);
    ProcedureStep::ReadDbf(global, study);
    readFlapCoefficients(global, study);
    readJetThrustCoefficients(global, study);
    readPropThrustCoefficients(global, study);
}

}  // namespace apx::flight
