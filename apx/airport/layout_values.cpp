#include "apx/airport/layout_values.h"

#include "apx/app/study/study_header.h"
#include "apx/core/tables/dbf_record.h"
#include "apx/app/study/study_services.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/values/format_table.h"
#include "apx/app/documents/static_doc.h"
#include "apx/res/ids.h"

namespace apx::airport {
namespace {

// A list made once, from the string table in use when first asked.
core::CodeList MakeList(core::CodeListId id) {
    const core::CodeListRange& range = core::kCodeListRanges[static_cast<std::size_t>(id)];
    return core::CodeList(range.firstId, range.lastId);
}

const core::CodeList& OperationTypes() {
    static const core::CodeList list = MakeList(core::CodeListId::OperationTypes);
    return list;
}

}  // namespace

const core::CodeList& YesNoList() {
    static const core::CodeList list = MakeList(core::CodeListId::YesNo);
    return list;
}

char YesNoLetter(int index) { return YesNoList().CodeAt(index != 0 ? 1 : 0); }

bool IsYesNoLetter(char letter) { return letter != '\0' && YesNoList().IndexOfCode(letter) >= 0; }

const CString& OverflightRunwayId() {
    static const CString id = [] {
        CString text = OperationTypes().GetTextAt(3);
        core::PadRight(text, kEndIdWidth, ' ');
        return text;
    }();
    return id;
}

bool IsOverflightRunway(const CString& id) { return id.CompareNoCase(OverflightRunwayId()) == 0; }

CString NormalizedId(const CString& id, int width) {
    CString text = id;
    core::TrimBlanks(text);
    text.MakeUpper();
    core::PadRight(text, static_cast<std::uint8_t>(width), ' ');
    return text;
}

CString IdIndexKey(const CString& id, int width) {
    CString trimmed = id;
    core::TrimBlanks(trimmed);
    if (trimmed.IsEmpty()) return CString(core::kKeyWildcard, width);
    CString part = id;
    core::PadRight(part, static_cast<std::uint8_t>(width), ' ');
    return part;
}

CString EndIndexKey(const CString& id) { return IdIndexKey(id, kEndIdWidth); }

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
    const StudyHeader* header = app::OpenStudyHeader();
    lat = header != nullptr ? header->origin.lat : 0.0;
    lon = header != nullptr ? header->origin.lon : 0.0;
}

bool CheckTableLayout(const CStaticDoc& doc, const core::DbfStream& stream, int read,
                      const std::vector<core::DbfFieldCheck>& fields) {
    CString bad;
    const unsigned id = core::CheckTableFields(stream, read, fields, &bad);
    if (id == 0) return true;
    bad.TrimRight();
    doc.ShowDocError(id, IDS_FILE_READ_ERROR, id == IDS_INCORRECT_FIELD_TYPE ? bad.GetString() : nullptr);
    return false;
}

}  // namespace apx::airport
