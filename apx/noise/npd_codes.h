#pragma once
// The code lists and thrust texts of NPD curves, shared by the civil and military curve
// tables, the profile points and steps and the operations: the noise types ("SMEP"), the
// operation modes ("ADX"), the thrust setting types ("LPX": pounds, percent, other) and
// the thrust formats they choose. Free of any window code.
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

}  // namespace apx::noise
