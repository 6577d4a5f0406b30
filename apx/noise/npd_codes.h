#pragma once
// The code lists and thrust texts of NPD curves, shared by the civil and military curve
// tables, the profile points and steps and the operations: the noise types ("SMEP"), the
// operation modes ("ADX"), the thrust setting types ("LPX": pounds, percent, other) and
// the thrust formats they choose. Free of any window code.
#include <cstdint>

#include "apx/core/values/code_list.h"
#include "apx/core/values/field_format.h"
#include "platform/base/cstring.h"

namespace apx::noise {

inline constexpr int kThrustPounds = 0;
inline constexpr int kThrustPercent = 1;
inline constexpr int kThrustOther = 2;

// Index of a letter in its list (-1 when absent) and letter of an index (0 outside).
int GetNoiseTypeIndex(char code);
char GetNoiseTypeCode(int index);
int GetNpdOpModeIndex(char code);
char GetNpdOpModeCode(int index);
int GetNpdThrustTypeIndex(char code);
char GetNpdThrustTypeCode(int index);

// The display name of a noise type ("SEL" ...); empty outside the list.
CString GetNoiseTypeName(char code);
// The code of a noise-type name (exact comparison); 0 when no name matches.
char GetNoiseTypeCodeOfName(const CString& name);

// The thrust format of a thrust type: 0 pounds (integer), 1 percent, any other the "other"
// format, which is also the format of the table's thrust field and of every key's thrust.
const core::FieldFormat& GetNpdThrustFormat(int index);
const core::RealFieldFormat& NpdOtherThrustFormat();
// The format of the ten levels.
const core::RealFieldFormat& NpdLevelFormat();

// Trims the text, drops zeros after the decimal point down to the format's decimals (for
// pounds a final '.' too), validates it by the format of the thrust type and rewrites a
// valid text right-justified to the format's width. 0 or the validation's message id.
int NormalizeNpdThrustText(CString& text, int thrustType);

// The military thrust setting types ("CEHIBSNFVOAMRX": C_TIT ... %RPM, other). Every
// military thrust is given in the "other" format, whatever its type.
inline constexpr int kMilThrustLbs = 4;
inline constexpr int kMilThrustOther = 13;
int GetMilNpdThrustTypeIndex(char code);
char GetMilNpdThrustTypeCode(int index);
const core::RealFieldFormat& GetMilNpdThrustFormat();
// NormalizeNpdThrustText in the "other" format.
int NormalizeMilNpdThrustText(CString& text);

// The two families of noise identifiers and NPD curves. They share their tables' layout
// and differ in the list of thrust setting types and the formats those choose.
enum class NpdFamily { Civil, Military };

// The military records of a table whose layout is the civil one: the civil text and typed
// records made for the military family.
template <class Text>
class TMilitaryText : public Text {
public:
    TMilitaryText(std::uint8_t flags, bool bDefaults)
        : Text(flags, bDefaults, NpdFamily::Military) {}
};

template <class Typed>
class TMilitaryTyped : public Typed {
public:
    explicit TMilitaryTyped(std::uint8_t flags) : Typed(flags, NpdFamily::Military) {}
};
const core::CodeList& ThrustTypeList(NpdFamily family);
int ThrustTypeIndex(NpdFamily family, char code);
char ThrustTypeCode(NpdFamily family, int index);
// The type of a new identifier (pounds, LBS) and the type whose thrusts are taken as they
// stand (other).
int NewIdentifierThrustType(NpdFamily family);
int OtherThrustType(NpdFamily family);
// The format of a thrust of `type`, and NormalizeNpdThrustText in it.
const core::FieldFormat& ThrustFormatOf(NpdFamily family, int type);
int NormalizeThrustText(NpdFamily family, CString& text, int type);

}  // namespace apx::noise
