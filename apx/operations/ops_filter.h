#pragma once
// The study's operations filter: 39 characters at the positions of a calculated operation's
// key (aircraft 12, operation 1, profile and stage 9, runway end 8, track and sub-track 9),
// '*' standing for any one character.
#include <string>

#include "platform/base/cstring.h"

namespace apx::operations {

inline constexpr int kFilterWidth = 39;

struct OpsFilterParts {
    CString aircraft, profile, runway, track;
    // Index in the operation list "DEP", "APP", "TGO", "OVF", "CIR", "ALL"; -1: none chosen.
    int operation = -1;
};
inline constexpr int kFilterAllOperations = 5;

// The filter of the dialog's controls: each part upper-cased, trimmed and padded with '*';
// "ALL" and no operation chosen both read as '*'.
CString OpsFilterFromParts(const OpsFilterParts& parts);
// The controls of a filter: its parts, '*' included; the operation's index ("ALL" for '*',
// -1 for a code in no list).
OpsFilterParts OpsFilterToParts(const CString& filter);
// The filter as loaded into the dialog: 39 '*' when the study has none.
CString OpsFilterOrAll(const CString& stored);
// The key pattern of the filtered records: '*' as the key wildcard, padded with it to the
// key's width; empty (no rows) for an empty filter.
std::string OpsFilterPattern(const CString& filter);

}  // namespace apx::operations
