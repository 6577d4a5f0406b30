#pragma once
// The standard (aircraft, profile identifier) pairs of the system data, kept in the system
// table StdProfIds.dbf inside the system-data archive. A user profile may not take one.
#include "platform/base/cstring.h"

namespace apx::profiles {

// Whether the pair is listed (field 1 aircraft, field 3 profile identifier, trailing blanks
// ignored, case-sensitive). The table is extracted into a private temporary folder that is
// removed afterwards; an extraction or open failure is shown and gives false.
bool IsStandardProfileId(const CString& aircraft, const CString& profile);

}  // namespace apx::profiles
