// The report's profile sections: the user-defined profile identifiers, procedure steps and
// fixed-point profiles, walked aircraft by aircraft.
#include "apx/app/documents/static_doc.h"
#include "apx/core/values/units.h"
#include "apx/noise/npd_codes.h"
#include "apx/output/report_lines.h"
#include "apx/output/std_report_doc.h"
#include "apx/profiles/helo_proc_step_record.h"
#include "apx/profiles/proc_step_record.h"
#include "apx/profiles/profile_point_record.h"
#include "apx/profiles/profile_record.h"

using namespace apx::core;
using namespace apx::output;

namespace {

// A row's number follows its profile's key.
constexpr int kNumberAt = kKeyProfileEnd;
// The aircraft part of a profile key, kept under a local name.
constexpr int kAcftWidth = kKeyAircraftWidth;

// Helicopters fly their own operations (APP, DEP, TAX, OVF).
CodeListId OperationList(bool helicopter) {
    return helicopter ? CodeListId::HeloOperationTypes : CodeListId::OperationTypes;
}

// "AIRCRAFT-OP-PROFILE-STAGE" of a row's key.
std::string ProfileLine(const CString& key, bool helicopter) {
    // For example, aircraft "JET1" padded to 12 characters, an operation code, profile "STD"
    // padded to 8 and stage '1' give "JET1-<operation text>-STD-1".
    return Trim(key.Left(kAcftWidth)) + "-" +
           ChoiceTextOfCode(OperationList(helicopter), KeyCharAt(key, kKeyOperationAt)) + "-" +
           Trim(key.Mid(kKeyProfileAt, kKeyProfileWidth)) + "-" + KeyCharAt(key, kKeyStageAt);
}

// The row number is the rest of the key after the profile part. Leading blanks are removed, and
// trailing blanks are kept.
std::string RowNumber(const CString& key) {
    CString number = key.Mid(kNumberAt);
    number.TrimLeft();
    return number.str();
}

// What a procedure step's first and third parameters hold, by step type.
enum class Param { Altitude, Distance, ClimbRate, Percent, Degrees, AsHeld };
// The units in which the first and third parameters of a step are written.
struct StepParams {
    Param first, third;
};
// The step type codes are the enum's positions, 0 to 13 in the order listed. Any code outside them
// writes both parameters as held, without a unit. For example, code 5, climb, gives an altitude
// first and a raw third value.
StepParams ParamsOf(int stepType) {
    enum {
        kLevel,
        kDescend,
        kLand,
        kDecelerate,
        kTakeoff,
        kClimb,
        kAccelerate,
        kCruiseClimb,
        kLevelStretch,
        kLevelDecel,
        kLevelIdle,
        kDescendDecel,
        kDescendIdle,
        kAccelPercent
    };
    switch (stepType) {
        case kLevel:
        case kLevelDecel:
        case kLevelIdle:
            return {Param::Altitude, Param::Distance};
        case kClimb:
            return {Param::Altitude, Param::AsHeld};
        case kCruiseClimb:
            return {Param::Altitude, Param::Degrees};
        case kDescendDecel:
        case kDescendIdle:
            return {Param::Altitude, Param::Percent};
        case kDescend:
        case kDecelerate:
            return {Param::Distance, Param::Percent};
        case kLand:
            return {Param::Distance, Param::AsHeld};
        case kAccelerate:
            return {Param::ClimbRate, Param::AsHeld};
        case kAccelPercent:
            return {Param::Percent, Param::AsHeld};
        default:
            return {Param::AsHeld, Param::AsHeld};
    }
}

}  // namespace

// Writes each aircraft that has user-defined profiles, followed by one line per profile with its
// operation, identifier, stage and weight.
void CStdReportDoc::WriteProfileIds(const CStaticDoc& aircraft, const CStaticDoc& profiles,
                                    Fleet fleet, const char* title) {
    OpenSection();
    WriteLine("%s", title);
    const bool civil = fleet == Fleet::Civil;
    // Weights are held in pounds and shown in kilograms when the study is metric.
    const int weight = m_metric ? kUnitKg : kUnitLb;
    bool first = true;
    for (const CDbfObj* plane : AllRecords(aircraft)) {
        const auto rows = RecordsAs<apx::profiles::CProfile>(
            RecordsOf(profiles, plane->GetKey().Left(kAcftWidth)), true);
        if (rows.empty()) continue;
        // The column header is written once, before the first aircraft that has rows. The civil
        // and non-civil layouts differ by one space before the stage column.
        if (first)
            WriteLine(civil ? "      Op   Profile  Stg  Weight(%s)"
                            : "      Op   Profile Stg  Weight(%s)",
                      UnitText(kUnitLb));
        first = false;
        WriteLine("   %s", Trim(plane->GetKey()).c_str());
        for (const apx::profiles::CProfile* p : rows) {
            const CString& key = p->GetKey();
            // Only Fleet::Helicopter uses the helicopter operation list.
            WriteLine(civil ? "      %3s  %8s   %c     %7ld" : "      %3s  %8s  %c     %7ld",
                      ChoiceTextOfCode(OperationList(fleet == Fleet::Helicopter),
                                       KeyCharAt(key, kKeyOperationAt))
                          .c_str(),
                      Trim(key.Mid(kKeyProfileAt, kKeyProfileWidth)).c_str(),
                      KeyCharAt(key, kKeyStageAt),
                      static_cast<long>(ConvertUnitsRounded(p->weight, kUnitLb, weight)));
        }
    }
}

void CStdReportDoc::WriteProceduralProfiles(const CStaticDoc& aircraft, const CStaticDoc& steps) {
    OpenSection();
    WriteLine("USER-DEFINED PROCEDURAL PROFILES");
    // Altitudes and distances convert from feet, climb rates convert from feet per minute, and
    // percentages, degrees and raw values are written as held.
    const auto value = [this](Param param, float held) {
        switch (param) {
            case Param::Altitude:
            case Param::Distance:
                return Shown(held, kUnitFt);
            case Param::ClimbRate:
                return Shown(held, kUnitFpm);
            default:
                return static_cast<double>(held);
        }
    };
    // Gives the label for each kind of parameter, matching how the value lambda above converts it.
    const auto unit = [this](Param param) -> const char* {
        switch (param) {
            case Param::Altitude:
            case Param::Distance:
                return UnitText(kUnitFt);
            case Param::ClimbRate:
                return UnitText(kUnitFpm);
            case Param::Percent:
                return "%";
            case Param::Degrees:
                return "deg";
            default:
                return "";
        }
    };
    // Rows are grouped aircraft by aircraft, in the aircraft table's order, so WriteGroupLine sees
    // each profile's steps together.
    const auto rows = UserRowsByAircraft<apx::profiles::CProcStep>(aircraft, steps);
    if (!rows.empty())
        WriteLine(
            "      #  StepType        Flap     ThrType             Alt/Clm/Pct    "
            "Speed(%s)   Ang/Thr/Dis",
            UnitText(kUnitKt));
    std::string previous;
    for (const apx::profiles::CProcStep* step : rows) {
        const CString& key = step->GetKey();
        WriteGroupLine(ProfileLine(key, false), previous);
        const StepParams params = ParamsOf(step->stepType);
        // A negative thrust type is written as a single blank instead of a list text.
        const std::string thrust = step->thrustType < 0
                                       ? std::string(" ")
                                       : ChoiceText(CodeListId::ThrustTypes, step->thrustType);
        // params[1] is the speed, converted from knots. params[0] and params[2] follow ParamsOf.
        WriteLine("     %2s  %-13s   %6s   %-19s     %7.1f %-3s    %5.1f       %7.1f %s",
                  RowNumber(key).c_str(), ChoiceText(CodeListId::StepTypes, step->stepType).c_str(),
                  Trim(step->flapId).c_str(), thrust.c_str(), value(params.first, step->params[0]),
                  unit(params.first), Shown(step->params[1], kUnitKt),
                  value(params.third, step->params[2]), unit(params.third));
    }
}

// Helicopter steps are written with their values as held, with no unit conversion, under a header
// fixed in sec, ft and kt.
void CStdReportDoc::WriteHeloProceduralProfiles(const CStaticDoc& helicopters,
                                                const CStaticDoc& steps) {
    OpenSection();
    WriteLine("USER-DEFINED HELICOPTER PROCEDURAL PROFILES");
    const auto rows = UserRowsByAircraft<apx::profiles::CHProcStep>(helicopters, steps);
    if (!rows.empty())
        WriteLine(
            "      #  StepType         Duration(sec)    Distance(ft)    Altitude(ft)     "
            "Speed(kt)");
    std::string previous;
    for (const apx::profiles::CHProcStep* step : rows) {
        const CString& key = step->GetKey();
        WriteGroupLine(ProfileLine(key, true), previous);
        WriteLine("     %2s  %-15s        %7.1f         %7.1f         %7.1f         %5.1f",
                  RowNumber(key).c_str(),
                  ChoiceText(CodeListId::HeloStepTypes, step->stepType).c_str(),
                  static_cast<double>(step->duration), static_cast<double>(step->distance),
                  static_cast<double>(step->altitude), static_cast<double>(step->speed));
    }
}

// Fixed-point rows are written aircraft by aircraft. Each point is converted on a copy, so the
// table's record keeps its values as held.
void CStdReportDoc::WriteFixedPointProfiles(const CStaticDoc& aircraft, const CStaticDoc& points,
                                            bool military) {
    OpenSection();
    WriteLine(military ? "USER-DEFINED MILITARY FIXED-POINT PROFILES"
                       : "USER-DEFINED FIXED-POINT PROFILES");
    const auto rows = UserRowsByAircraft<apx::profiles::CProfilePt>(aircraft, points);
    if (!rows.empty())
        WriteLine(military ? "      #    Dist(%2s)  Alt(%2s) Spd(%2s)  Thrust    OpMode FlapId"
                           : "      #    Dist(%2s)  Alt(%2s)  Spd(%2s)   Thrust      OpMode FlapId",
                  UnitText(kUnitFt), UnitText(kUnitFt), UnitText(kUnitKt));
    std::string previous;
    for (const apx::profiles::CProfilePt* held : rows) {
        const CString& key = held->GetKey();
        WriteGroupLine(ProfileLine(key, false), previous);
        // A point keeps its own unit flag: bring it to the study's units.
        apx::profiles::CProfilePt point(held->GetFlags());
        point.Copy(*held);
        point.SetUnits(m_metric ? 1 : 0);
        // An empty unit text leaves the unit column blank.
        const std::string unit = ThrustUnitText(point.thrustType, military);
        // An operation mode with no NPD code comes back as '\0' and is written as a blank.
        const char mode = apx::noise::GetNpdOpModeCode(point.opMode);
        // The final %s is given an empty string, so the comment field at the end of each line is
        // written empty.
        WriteLine(military ? "    %-3s   %9.1f  %7.1f   %5.1f %7.1f %-3s%c     /* %s*/"
                           : "    %-3s   %9.1f  %7.1f    %5.1f  %7.1f %-3s  %c      /*%s*/",
                  RowNumber(key).c_str(), static_cast<double>(point.distance),
                  static_cast<double>(point.altitude), static_cast<double>(point.speed),
                  static_cast<double>(point.thrust), unit.c_str(), mode != '\0' ? mode : ' ', "");
    }
}
