/*
 * Renames airplane identifiers read from tables of the previous layout by looking each raw field
 * text up in a fixed table of old and current identifiers.
 */
#include "apx/aircraft/previous_ids.h"

#include "apx/core/text/general_helpers.h"

namespace apx::aircraft {
namespace {

// One table row, an old six-character field text and the identifier that replaces it.
struct Renamed {
    const char* old;
    const char* current;
};

constexpr Renamed kPreviousIds[] = {
    {"A300  ", "A300B4-203"}, {"A30062", "A300-622R"}, {"A310  ", "A310-304"}, {"A319  ", "A319-131"},
    {"A320  ", "A320-211"},   {"A32023", "A320-232"},  {"A32123", "A321-232"}, {"A330  ", "A330-301"},
    {"A33034", "A330-343"},   {"A340  ", "A340-211"},
};

}  // namespace

// A match needs the exact raw text, blanks included. Every old text has six characters and every
// result is padded to 12, so after one rename no later entry can match: at most one rename
// applies.
CString CurrentAircraftId(const CString& rawField) {
    CString id = rawField;
    for (const Renamed& entry : kPreviousIds) {
        if (id != entry.old) continue;
        id = entry.current;
        core::PadRight(id, 12, ' ');
    }
    return id;
}

}  // namespace apx::aircraft
