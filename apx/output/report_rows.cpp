// What the report's sections share to walk their tables and to write their row values.
#include <cstdio>

#include "apx/app/documents/static_doc.h"
#include "apx/cases/case_fields.h"
#include "apx/noise/npd_codes.h"
#include "apx/output/report_lines.h"

namespace apx::output {

// A '\0' code gives empty text without a lookup. Any other code goes through the list position to
// ChoiceText.
std::string ChoiceTextOfCode(core::CodeListId list, char code) {
    if (code == '\0') return {};
    return ChoiceText(list, cases::List(list).IndexOfCode(code));
}

// The copy is trimmed on the right only, so leading blanks stay.
std::string Trim(CString text) {
    text.TrimRight();
    return text.str();
}

// A key of one wildcard character matches every record in the table.
std::vector<core::CDbfObj*> AllRecords(const CStaticDoc& doc) {
    std::vector<core::CDbfObj*> all;
    doc.FindRecords(std::string(1, core::kKeyWildcard).c_str(), all);
    return all;
}

// Scans the whole table on every call and compares the prefix without regard to case.
// UserRowsByAircraft calls this once for each aircraft.
std::vector<core::CDbfObj*> RecordsOf(const CStaticDoc& doc, const CString& prefix) {
    std::vector<core::CDbfObj*> found;
    for (core::CDbfObj* record : AllRecords(doc))
        if (record->GetKey().Left(prefix.GetLength()).CompareNoCase(prefix) == 0)
            found.push_back(record);
    return found;
}

// A count of zero gives an empty string. Each value is formatted separately into a small buffer.
std::string LevelsText(const float* levels, int count) {
    std::string text;
    char level[32];
    for (int i = 0; i < count; ++i) {
        std::snprintf(level, sizeof level, " %5.1f", static_cast<double>(levels[i]));
        text += level;
    }
    return text;
}

// For military thrust, the "other" type gives no unit and any other type gives its list text. For
// civil thrust, only pounds and percent have a unit.
std::string ThrustUnitText(int type, bool military) {
    if (military)
        return type == noise::kMilThrustOther
                   ? std::string()
                   : ChoiceText(core::CodeListId::MilitaryThrustUnits, type);
    if (type == noise::kThrustPounds) return "lb";
    if (type == noise::kThrustPercent) return "%";
    return {};
}

}  // namespace apx::output
