#pragma once
// Airplane identifiers of the previous study layout (versions below 700). Tables of that
// layout held six-character identifiers; each old text stands for a current identifier.
// The families that read such tables rename the identifier field as they read it.
#include "platform/base/cstring.h"

namespace apx::aircraft {

inline constexpr int kCurrentLayoutVersion = 700;

// The raw field text (blanks included) renamed: an old text becomes its current identifier,
// blank-padded to 12; each test is made on the result of the previous one. Other texts
// come back unchanged.
CString CurrentAircraftId(const CString& rawField);

}  // namespace apx::aircraft
