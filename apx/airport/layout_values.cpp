/*
 * Holds what the runway and runway-end records share: code lists, the overflight and helipad id
 * forms, and the open study's values read through the LayoutSources callbacks. The sources live in
 * one function-local static that SetLayoutSources replaces. While a callback is empty, the study
 * functions report no study and IsNotHelipadId treats every id as not a helipad.
 */
#include "apx/airport/layout_values.h"

#include <utility>

#include "apx/core/tables/dbf_record.h"
#include "apx/core/tables/record_keys.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/values/format_table.h"

namespace apx::airport {
namespace {

// Function-local static, created on first use.
LayoutSources& Sources() {
    static LayoutSources sources;
    return sources;
}

std::optional<LayoutSources::Study> OpenStudy() {
    // An empty study callback counts as no open study.
    return Sources().study ? Sources().study() : std::nullopt;
}

}  // namespace

void SetLayoutSources(LayoutSources sources) { Sources() = std::move(sources); }

const core::CodeList& OperationTypeList() { return core::StandardCodeList(core::CodeListId::OperationTypes); }

const core::CodeList& HeloOperationList() { return core::StandardCodeList(core::CodeListId::HeloOperationTypes); }

const core::CodeList& TrackTypeList() { return core::StandardCodeList(core::CodeListId::TrackKinds); }

const core::CodeList& SegmentTypeList() { return core::StandardCodeList(core::CodeListId::TrackSegmentTypes); }

const core::CodeList& YesNoList() { return core::StandardCodeList(core::CodeListId::YesNo); }

// Any non-zero index maps to the second code, so 2 gives the same letter as 1.
char YesNoLetter(int index) { return YesNoList().CodeAt(index != 0 ? 1 : 0); }

// A NUL letter is refused before the list is searched.
bool IsYesNoLetter(char letter) { return letter != '\0' && YesNoList().IndexOfCode(letter) >= 0; }

const CString& OverflightRunwayId() {
    // Built once on the first call from the fourth operation type's text, padded to the end-id
    // width; later calls return the same string.
    static const CString id = [] {
        CString text = OperationTypeList().GetTextAt(3);
        core::PadRight(text, kEndIdWidth, ' ');
        return text;
    }();
    return id;
}

// Case-insensitive, against the padded id, so the compared id must carry the same padding.
bool IsOverflightRunway(const CString& id) { return id.CompareNoCase(OverflightRunwayId()) == 0; }

// Without a helipad callback every id counts as not a helipad.
bool IsNotHelipadId(const CString& id) { return !Sources().isHelipad || !Sources().isHelipad(id); }

CString NormalizedId(const CString& id, int width) { return core::NormalizedKey(id, width); }

CString EndIndexKey(const CString& id) { return core::IndexKeyPart(id, kEndIdWidth); }

// A name of 8 or more characters loses its eighth and later characters; "H1" becomes "H1", five
// blanks, then '$'.
CString HelipadSecondId(const CString& name) {
    CString second = name;
    core::PadRight(second, kEndIdWidth, ' ');
    second = second.Left(kEndIdWidth);
    second.SetAt(kEndIdWidth - 1, '$');
    return second;
}

// The name padded and cut to 8, followed by HelipadSecondId, making a 16-character key.
CString HelipadRunwayKey(const CString& name) {
    CString first = name;
    core::PadRight(first, kEndIdWidth, ' ');
    return first.Left(kEndIdWidth) + HelipadSecondId(name);
}

std::optional<CString> StudyAirport() {
    const auto study = OpenStudy();
    if (!study) return std::nullopt;
    return study->airport;
}

std::optional<double> StudyElevation(bool metric) {
    const auto study = OpenStudy();
    if (!study) return std::nullopt;
    // Converts from the study's units to those asked for.
    return core::RealFormat17.ConvertValue(study->elevation, study->metric, metric);
}

CString FormattedInt(const core::IntFieldFormat& format, long value, bool metric) {
    CString out;
    format.Format(out, value, metric);
    return out;
}

void JustifyNumber(CString& text, const core::FieldFormat& format) {
    core::TrimBlanks(text);
    core::PadLeft(text, static_cast<std::uint8_t>(format.GetWidth()), ' ');
}

int FailAtField(int* pField, int field, int id) {
    *pField = field;
    return id;
}

void StudyOrigin(double& lat, double& lon) {
    const auto study = OpenStudy();
    // Both come out as 0 without a study.
    lat = study ? study->originLat : 0.0;
    lon = study ? study->originLon : 0.0;
}

}  // namespace apx::airport
