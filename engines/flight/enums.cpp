#include "enums.h"

#include "engines/flight/global.h"

namespace apx::flight {

namespace {
// Returned by reference for out-of-range names, so it has to outlive every caller; a
// namespace-scope constant does.
const std::string kUnknownName = "???";

// Splits on runs of commas and blanks and skips empty pieces: "APP, DEP" gives {"APP","DEP"}, ",
// ,A" gives {"A"}, and an empty text gives an empty list.
std::vector<std::string> splitNames(std::string_view text) {
    std::vector<std::string> names;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ',' || text[i] == ' ')) ++i;
        size_t start = i;
        while (i < text.size() && text[i] != ',' && text[i] != ' ') ++i;
        if (i > start) names.emplace_back(text.substr(start, i - start));
    }
    return names;
}
}  // namespace

Enum::Enum(std::string_view codes, std::string_view names)
    : codes_(codes), nameText_(names), names_(splitNames(nameText_)) {}

int Enum::find(char c) const {
    // A code that appears twice in codes_ always resolves to its first position.
    size_t at = codes_.find(c);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int Enum::index(char c, Global& global) const {
    int i = find(c);
    if (i >= 0) return i;
    global.errorLine(std::string("Bad character '") + c + "' input to Enum::index()", "");
    // Entry 0 lets the caller carry on; the error line is the only sign of the bad code.
    return 0;
}

char Enum::character(int i, Global& global) const {
    if (i >= 0 && i < count()) return codes_[static_cast<size_t>(i)];
    global.errorLine("Bad index input to Enum::character()", "");
    return '?';
}

const std::string& Enum::name(int i) const {
    if (i < 0 || i >= static_cast<int>(names_.size()) || i >= count()) return kUnknownName;
    return names_[static_cast<size_t>(i)];
}

const std::string& Enum::name_of(char c) const { return name(find(c)); }

bool Enum::check(char c, int field, int recordIndex, std::string_view path, Global& global) const {
    if (find(c) >= 0) return true;
    // recordIndex + 1 makes the reported count start at 1, so index 4 is reported as record 5.
    global.errorLine(std::string("Bad character '") + c + "' in record " +
                         std::to_string(recordIndex + 1) + " field " + std::to_string(field) +
                         " in file",
                     path);
    return false;
}

const Enum operationTypes("ADTFV", "APP, DEP, TGO, CIR, OVF");
const Enum noiseMetricKinds("SMEP", "SEL, LAMAX, EPNL, PNLTM");
const Enum weightings("APC", "Aweighted, Perceived, Cweighted");
const Enum npdOperationModes("ADX", "Approach, Depart, Afterburner");
const Enum noiseModels("IN", "ApxModel, NoisemapModel");
const Enum metricFamilies("EMT", "Exposure, MaxLevel, TimeAbove");
const Enum timePeriods("DEN", "Day, Evening, Night");
const Enum gridTypes("CSDPL", "CONTOUR, STANDARD, DETAILED, POPULATN, LOCATION");
// The trailing blank is the eighteenth code, matched with the eighteenth name, Blank, so a blank
// thrust field is valid; codes are never split, so the blank survives.
const Enum thrustSettings("TSCBNMHGQPRKUIJVL ",
                          "MaxTakeoff, MaxTakeoffHiTemp, MaxClimb, MaxClimbHiTemp, "
                          "MaxContinue, MaxContinueHiTemp, ReduceTakeoff, ReduceTakeoffHiTemp, "
                          "ReduceClimb, ReduceClimbHiTemp, MinimumThrust, UserCutback, UserValue, "
                          "IdleApproach, IdleApproachHiTemp, ReverseThrust, NormalThrust, Blank");
const Enum heloOperationTypes("ADXV", "APP, DEP, TAX, OVF");
const Enum directivityPositions("LCRS", "LeftSide, Center, RightSide, Static");
const Enum standardOrUser("SU", "Standard, User");
const Enum groundTypes("SH", "Soft, Hard");
const Enum heloStaticModes("GHIJ", "GroundIdle, FlightIdle, HoverInGE, HoverOutGE");
// Dots inside names such as DepVert.OutGE are kept, because only commas and blanks separate names.
const Enum heloNpdOperationModes("ADLGHIJVWYZBCEFX",
                                 "Approach, Depart, LevelFly, GndIdle, FltIdle, HovInGE, "
                                 "HovOutGE, DepVertInGE, DepVert.OutGE, AppVertInGE, "
                                 "AppVert.OutGE, AppHorDec, AppDesDec, DepHorAcc, DepClmAcc, Taxi");
const Enum heloStepTypes("ADLGHIJVWYZBCEFXS",
                         "ConstSpdDescent, ConstSpdClimb, LevelFlyOver, GroundIdle, FlightIdle, "
                         "HoverInGE, HoverOutGE, VertAscentInGE, VertAscentOutGE, "
                         "VertDescentInGE, VertDescentOutGE, DecelHoriz, DecelDescent, "
                         "AccelHoriz, AccelClimb, HeloTaxi, StartAltitude");

}  // namespace apx::flight
