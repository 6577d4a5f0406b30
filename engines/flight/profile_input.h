#pragma once
// The airplane profile readers, in the order the input phase calls them. Each reports its
// problems as error lines and returns false when one of them failed.
namespace apx::flight {

class Aircraft;
class Global;
class InputTable;
class Profile;
class Study;

// The aircraft's profile named by the record's operation (field 2, checked), profile
// (field 3) and stage (field 4), or none.
Profile* findProfile(Aircraft& aircraft, const InputTable& table);

bool readProfiles(Global& global, Study& study);
bool readFixedPointProfiles(Global& global, Study& study);
bool readFlapCoefficients(Global& global, Study& study);
bool readJetThrustCoefficients(Global& global, Study& study);
bool readPropThrustCoefficients(Global& global, Study& study);

}  // namespace apx::flight
