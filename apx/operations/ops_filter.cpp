/*
 * Converts between the operations filter string and the dialog's separate parts, and turns a
 * stored filter into a key pattern for listing records. OpsFilterFromParts builds the fixed-width
 * string with every part padded by '*', and OpsFilterToParts cuts one at the same offsets.
 * OpsFilterOrAll gives the dialog a filter when the study has none, and OpsFilterPattern swaps '*'
 * for the key wildcard.
 */
#include "apx/operations/ops_filter.h"

#include <cctype>

#include "apx/core/tables/dbf_record.h"
#include "apx/core/text/general_helpers.h"
#include "apx/operations/ops_rows.h"

namespace apx::operations {
namespace {

constexpr char kAnyChar = '*';
// The widths add up to 12 + 1 + 9 + 8 + 9 = 39, the same as kFilterWidth.
constexpr int kAircraftPart = 12, kProfilePart = 9, kRunwayPart = 8, kTrackPart = 9;
constexpr int kOperationAt = kAircraftPart;
constexpr int kFilterProfileAt = kOperationAt + 1;
// The offsets work out to the operation at 12, the profile at 13, the runway at 22 and the track
// at 30.
constexpr int kFilterRunwayAt = kFilterProfileAt + kProfilePart;
constexpr int kFilterTrackAt = kFilterRunwayAt + kRunwayPart;

CString FilterPart(const CString& text, int width) {
    CString part = text;
    core::TrimBlanks(part);
    part.MakeUpper();
    // The part is cut before it is padded, so the result always has exactly `width` characters.
    // For example, " b737 " at width 12 gives "B737********".
    part = part.Left(width);
    while (part.GetLength() < width) part += kAnyChar;
    return part;
}

}  // namespace

CString OpsFilterFromParts(const OpsFilterParts& parts) {
    const std::string& codes = CivilOperationList().GetCodes();
    const bool chosen = parts.operation >= 0 && parts.operation < static_cast<int>(codes.size()) &&
                        parts.operation != kFilterAllOperations;
    const char op = chosen ? codes[static_cast<std::size_t>(parts.operation)] : kAnyChar;
    return FilterPart(parts.aircraft, kAircraftPart) + CString(op, 1) + FilterPart(parts.profile, kProfilePart) +
           FilterPart(parts.runway, kRunwayPart) + FilterPart(parts.track, kTrackPart);
}

OpsFilterParts OpsFilterToParts(const CString& filter) {
    OpsFilterParts parts;
    parts.aircraft = filter.Left(kAircraftPart);
    parts.profile = filter.Mid(kFilterProfileAt, kProfilePart);
    parts.runway = filter.Mid(kFilterRunwayAt, kRunwayPart);
    // The track is read from the right end. For a full 39-character filter, Right(9) starts at 30,
    // which is where kFilterTrackAt points.
    parts.track = filter.GetLength() >= kTrackPart ? filter.Right(kTrackPart) : filter;
    const char op = filter.GetLength() > kOperationAt ? filter.GetAt(kOperationAt) : kAnyChar;
    // A code that is not '*' goes through the operation list's IndexOfCode, which maps it to its
    // index.
    parts.operation = op == kAnyChar ? kFilterAllOperations : CivilOperationList().IndexOfCode(op);
    return parts;
}

CString OpsFilterOrAll(const CString& stored) {
    return stored.IsEmpty() ? CString(kAnyChar, kFilterWidth) : stored;
}

std::string OpsFilterPattern(const CString& filter) {
    if (filter.IsEmpty()) return {};
    std::string pattern = filter.str();
    for (char& c : pattern)
        if (c == kAnyChar) c = core::kKeyWildcard;
    // A filter shorter than 39 characters is padded with wildcards, so its missing tail matches
    // anything.
    if (pattern.size() < static_cast<std::size_t>(kFilterWidth)) pattern.resize(kFilterWidth, core::kKeyWildcard);
    return pattern;
}

}  // namespace apx::operations
