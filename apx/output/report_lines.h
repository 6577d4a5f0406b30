#pragma once
// What the run input report's sections share: choice texts, latitude and longitude texts and
// the scenario's run log.
#include <string>
#include <vector>

#include "apx/core/tables/dbf_record.h"
#include "apx/core/values/code_list.h"
#include "platform/base/cstring.h"

class CStaticDoc;

namespace apx::output {

// The text of entry `index` of a choice list; empty outside the list.
std::string ChoiceText(core::CodeListId list, int index);
// The text of the entry whose code is `code`; empty when no entry has it.
std::string ChoiceTextOfCode(core::CodeListId list, char code);
// The keys of profiles, their rows and calculated operations begin alike: aircraft (12),
// operation code, profile identifier (8), stage.
inline constexpr int kKeyAircraftWidth = 12;
inline constexpr int kKeyOperationAt = 12;
inline constexpr int kKeyProfileAt = 13;
inline constexpr int kKeyProfileWidth = 8;
inline constexpr int kKeyStageAt = 21;
inline constexpr int kKeyProfileEnd = 22;
// The key's character at `at`; a blank past its end.
inline char KeyCharAt(const CString& key, int at) { return at < key.GetLength() ? key[at] : ' '; }
// The text without trailing blanks.
std::string Trim(CString text);
// Every record of the table in key order.
std::vector<core::CDbfObj*> AllRecords(const CStaticDoc& doc);
// The records in key order whose key begins with `prefix`.
std::vector<core::CDbfObj*> RecordsOf(const CStaticDoc& doc, const CString& prefix);
inline bool IsUserDefined(const core::CDbfObj& record) {
    return record.HasFlag(core::kRecordUserData);
}
// The records that are a T, in the order given; with userOnly only the user-defined ones.
template <class T>
std::vector<const T*> RecordsAs(const std::vector<core::CDbfObj*>& records, bool userOnly) {
    std::vector<const T*> found;
    for (const core::CDbfObj* record : records) {
        const auto* row = dynamic_cast<const T*>(record);
        if (row != nullptr && (!userOnly || IsUserDefined(*row))) found.push_back(row);
    }
    return found;
}
// The user-defined T rows of a table aircraft by aircraft: those whose key begins with an
// aircraft's identifier, in the aircraft table's order.
template <class T>
std::vector<const T*> UserRowsByAircraft(const CStaticDoc& aircraft, const CStaticDoc& rows) {
    std::vector<const T*> found;
    for (const core::CDbfObj* plane : AllRecords(aircraft)) {
        const std::vector<const T*> own =
            RecordsAs<T>(RecordsOf(rows, plane->GetKey().Left(kKeyAircraftWidth)), true);
        found.insert(found.end(), own.begin(), own.end());
    }
    return found;
}
// Each level as " %5.1f", joined.
std::string LevelsText(const float* levels, int count);
// The unit of a thrust of `type`: "lb" for pounds and "%" for percent of a civil list; the
// type's own name of the military list, none for its "other"; empty otherwise.
std::string ThrustUnitText(int type, bool military);
// An angle in radians as the latitude or longitude field writes it, leading blanks removed.
std::string LatLongText(double radians, bool longitude);

// A case of the scenario's run log (scen_log.dbf), in English units.
struct RunLogEntry {
    std::string caseName;
    double temperature = 0;  // F
    double pressure = 0;     // in-Hg
    char changeNpd = 'N';
    double humidity = 0;
    double averageWind = 0;  // kt
};
// Every case of the log in file order; none when it cannot be read.
std::vector<RunLogEntry> ReadRunLog(const CString& scenario);

}  // namespace apx::output
