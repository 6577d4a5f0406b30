#pragma once
// The helicopter input of the flight-path phase, in its reading order, and the
// helicopter profile computation's step factory.
#include <array>
#include <string>
#include <string_view>

namespace apx::flight {

class Aircraft;
class ComputedProfile;
class Global;
class HelicopterProfile;
class HelicopterStep;
class Study;

void readHeloNoiseGroups(Global& global, Study& study);
void readHelicopters(Global& global, Study& study);
// Ends by completing every helicopter's curves.
void readHeloNpdCurves(Global& global, Study& study);
// The families (A-weighted, perceived, C-weighted) that the study or any case needs.
std::array<bool, 3> neededWeightings(const Study& study);
// Lends curves to the operating modes a needed family (A-weighted, perceived) lacks, with
// the helicopter's adjustments, and gives every curve both level rows.
void completeNpdCurves(Aircraft& helicopter, const std::array<bool, 3>& needed);
void readDirectivityGroups(Global& global, Study& study);
void readDirectivity(Global& global, Study& study);
// False when a used helicopter's profile has no record, or a found profile no steps.
bool readHelicopterProfiles(Global& global, Study& study);
bool readHelicopterSteps(Global& global, Study& study);
// A step of the kind its letter names, linked after the profile's last step; none for a
// letter outside the step list.
HelicopterStep* addHelicopterStep(HelicopterProfile& profile, std::string_view key, char letter,
                                  double duration, double distance, double altitude,
                                  double speed);
// The step's error line: the message, the step's position from 1 and "on profile".
void heloStepError(const HelicopterStep& step, const ComputedProfile& computed,
                   const std::string& message, Global& global);

}  // namespace apx::flight
