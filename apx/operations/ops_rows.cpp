/*
 * Builds the fixed-width texts and keys that the operations rows store and show. Ids are trimmed
 * and blank-padded to their field widths, and a blank key part turns into key wildcards. The file
 * also looks up operation-type texts and renames aircraft of the older 6-character layout.
 */
#include "apx/operations/ops_rows.h"

#include <utility>

#include "apx/aircraft/acft_record.h"
#include "apx/core/tables/record_keys.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/values/format_table.h"
#include "apx/res/ids.h"
#include "platform/base/string_source.h"

namespace apx::operations {
namespace {

// Each old text is compared whole, trailing blanks included, so only an exact 6-character field
// value is renamed.
constexpr std::pair<const char*, const char*> kOldAircraft[] = {
    {"A300  ", "A300B4-203"}, {"A30062", "A300-622R "}, {"A310  ", "A310-304  "}, {"A319  ", "A319-131  "},
    {"A320  ", "A320-211  "}, {"A32023", "A320-232  "}, {"A32123", "A321-232  "}, {"A330  ", "A330-301  "},
    {"A33034", "A330-343  "}, {"A340  ", "A340-211  "}};
}  // namespace

const core::CodeList& CivilOperationList() { return core::StandardCodeList(core::CodeListId::OperationTypes); }
const core::CodeList& HeloOperationList() { return core::StandardCodeList(core::CodeListId::HeloOperationTypes); }
const core::RealFieldFormat& OpsCountFormat() { return core::RealFormat38; }

CString PaddedText(const CString& text, int width) {
    CString out = text;
    core::TrimBlanks(out);
    core::PadRight(out, static_cast<std::uint8_t>(width), ' ');
    return out;
}

CString StripToIdentifier(const CString& text) {
    // A combo text such as an identifier followed by a description keeps its first 12 characters.
    // A text shorter than 12 cannot hold an identifier, so it gives an empty result.
    if (text.GetLength() > kAircraftWidth) return text.Left(kAircraftWidth);
    return text.GetLength() == kAircraftWidth ? text : CString();
}

CString NormalizedId(const CString& text, int width) {
    CString out = text;
    core::TrimBlanks(out);
    out.MakeUpper();
    core::PadRight(out, static_cast<std::uint8_t>(width), ' ');
    return out;
}

bool IsBlankText(const CString& text) {
    CString trimmed = text;
    core::TrimBlanks(trimmed);
    return trimmed.IsEmpty();
}

CString KeyPart(const CString& text, int width) {
    CString out = text;
    // The text is not trimmed, so only the padding becomes wildcards. With width 8, "" gives eight
    // wildcards, "   " gives three blanks and five wildcards, and "26L" gives "26L" and five
    // blanks.
    core::PadRight(out, static_cast<std::uint8_t>(width), IsBlankText(text) ? core::kKeyWildcard : ' ');
    return out;
}

CString IndexKeyPart(const CString& text, int width) { return core::IndexKeyPart(text, width); }

CString FormattedValue(double value, const core::RealFieldFormat& format, bool bMetric) {
    CString out;
    format.Format(out, value, bMetric);
    return out;
}

CString OperationText(const core::CodeList& list, char code) {
    const int at = list.IndexOfCode(code);
    // A code not in the list, or an index past its end, gives an empty text rather than a lookup
    // out of range.
    return at >= 0 && at < list.GetCount() ? list.GetTextAt(at) : CString();
}

CString CountText(double value) {
    CString out;
    OpsCountFormat().Format(out, value, false);
    return out;
}

CString RenamedOldAircraft(const CString& text) {
    for (const auto& [old, current] : kOldAircraft)
        if (text == old) return current;
    return text;
}

CString PlaceholderAircraft() { return platform::loadString(IDS_PLACEHOLDER_AIRCRAFT).c_str(); }
CString PlaceholderRunway() { return platform::loadString(IDS_PLACEHOLDER_RUNWAY).c_str(); }

void CivilOpsRows::AircraftComboText(CString& out, const CString& id, unsigned controlId) {
    // A temporary aircraft record, made without defaults and holding only the id, supplies the
    // text, so the pick lists show the aircraft record's own combo format for that id.
    aircraft::CTAcft acft(core::kRecordUserData, false);
    acft.SetId(id);
    acft.GetComboText(out, controlId);
}

}  // namespace apx::operations
