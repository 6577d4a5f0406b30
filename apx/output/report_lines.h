#pragma once
// What the run input report's sections share: choice texts, latitude and longitude texts and
// the scenario's run log.
#include <string>
#include <vector>

#include "apx/core/values/code_list.h"
#include "platform/base/cstring.h"

namespace apx::output {

// The text of entry `index` of a choice list; empty outside the list.
std::string ChoiceText(core::CodeListId list, int index);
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
