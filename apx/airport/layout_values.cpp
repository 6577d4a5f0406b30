#include "apx/airport/layout_values.h"

#include "apx/airport/runway_docs.h"
#include "apx/app/study/study_header.h"
#include "apx/core/tables/dbf_record.h"
#include "apx/app/study/study_services.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/values/format_table.h"

namespace apx::airport {
namespace {

// A list made once, from the string table in use when first asked.
core::CodeList MakeList(core::CodeListId id) {
    const core::CodeListRange& range = core::kCodeListRanges[static_cast<std::size_t>(id)];
    return core::CodeList(range.firstId, range.lastId);
}

}  // namespace

const core::CodeList& OperationTypeList() {
    static const core::CodeList list = MakeList(core::CodeListId::OperationTypes);
    return list;
}

const core::CodeList& HeloOperationList() {
    static const core::CodeList list = MakeList(core::CodeListId::HeloOperationTypes);
    return list;
}

const core::CodeList& TrackTypeList() {
    static const core::CodeList list = MakeList(core::CodeListId::TrackKinds);
    return list;
}

const core::CodeList& SegmentTypeList() {
    static const core::CodeList list = MakeList(core::CodeListId::TrackSegmentTypes);
    return list;
}

const core::CodeList& YesNoList() {
    static const core::CodeList list = MakeList(core::CodeListId::YesNo);
    return list;
}

char YesNoLetter(int index) { return YesNoList().CodeAt(index != 0 ? 1 : 0); }

bool IsYesNoLetter(char letter) { return letter != '\0' && YesNoList().IndexOfCode(letter) >= 0; }

const CString& OverflightRunwayId() {
    static const CString id = [] {
        CString text = OperationTypeList().GetTextAt(3);
        core::PadRight(text, kEndIdWidth, ' ');
        return text;
    }();
    return id;
}

bool IsOverflightRunway(const CString& id) { return id.CompareNoCase(OverflightRunwayId()) == 0; }

bool IsNotHelipadId(const CString& id) {
    const CRwyDoc* runways = CRwyDoc::GetOpen();
    return runways == nullptr || !runways->IsHelipad(id);
}

CString NormalizedId(const CString& id, int width) {
    CString text = id;
    core::TrimBlanks(text);
    text.MakeUpper();
    core::PadRight(text, static_cast<std::uint8_t>(width), ' ');
    return text;
}

CString EndIndexKey(const CString& id) {
    CString trimmed = id;
    core::TrimBlanks(trimmed);
    if (trimmed.IsEmpty()) return CString(core::kKeyWildcard, kEndIdWidth);
    CString part = id;
    core::PadRight(part, kEndIdWidth, ' ');
    return part;
}

CString HelipadSecondId(const CString& name) {
    CString second = name;
    core::PadRight(second, kEndIdWidth, ' ');
    second = second.Left(kEndIdWidth);
    second.SetAt(kEndIdWidth - 1, '$');
    return second;
}

CString HelipadRunwayKey(const CString& name) {
    CString first = name;
    core::PadRight(first, kEndIdWidth, ' ');
    return first.Left(kEndIdWidth) + HelipadSecondId(name);
}

std::optional<CString> StudyAirport() {
    const StudyHeader* header = app::OpenStudyHeader();
    if (header == nullptr) return std::nullopt;
    return header->airport;
}

std::optional<double> StudyElevation(bool metric) {
    const StudyHeader* header = app::OpenStudyHeader();
    if (header == nullptr) return std::nullopt;
    return core::RealFormat17.ConvertValue(header->elevation, header->units == 1, metric);
}

}  // namespace apx::airport
