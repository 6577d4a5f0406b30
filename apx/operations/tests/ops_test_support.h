#pragma once
// What the operation table tests share: flight run on a study copy, the lines of a table
// dump, a form's combo entries and a record appended to a table's bytes.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "apx/core/tests/dbf_test_support.h"
#include "platform/base/cstring.h"

class CComboBox;
class CWnd;
namespace aircrafttest {
struct AirplaneRow;
}

namespace opstest {

// `flight O` on a case of the study: its exit code.
int RunFlightO(const std::filesystem::path& study, const std::string& caseName = "CASE1");
// The dump's lines holding every one of the parts.
std::vector<std::string> LinesWith(const std::string& dump, const std::vector<std::string>& parts);
std::vector<std::string> SortedLines(const std::string& text);
// The sum of the counts of one period (0 day, 1 evening, 2 night) of ops_calc.dbf's rows
// that start with `prefix` (every sub-track).
double PeriodCount(const std::string& dump, const std::string& prefix, int period);
inline double DayCount(const std::string& dump, const std::string& prefix) { return PeriodCount(dump, prefix, 0); }
// The entries of a combo box of the form, and of a combo box.
std::vector<CString> Entries(CWnd* form, int id);
std::vector<CString> ComboEntries(CComboBox& combo);
// The fictitious military jet MILJET1 of the system data (noise identifier NMIL1, whose
// NOISEMAP departure and approach profiles the system data hold); another `id` gives a twin
// of it that has no profiles.
aircrafttest::AirplaneRow MilitaryJet(const char* id = "MILJET1");
// The nine fields of the flight operation tables (civil, helicopter and military).
const std::vector<apx::core::testing::FieldSpec>& FlightFields();
// A table of another layout and the message that refuses it.
struct LayoutCase {
    const char* name;
    std::vector<apx::core::testing::FieldSpec> fields;
    const char* message;
};
// The layout with one field more, and with field `at` replaced.
std::vector<apx::core::testing::FieldSpec> WithExtraField(
    std::vector<apx::core::testing::FieldSpec> fields, const apx::core::testing::FieldSpec& extra);
std::vector<apx::core::testing::FieldSpec> WithField(
    std::vector<apx::core::testing::FieldSpec> fields, std::size_t at,
    const apx::core::testing::FieldSpec& field);
// The text padded (or cut) to the width.
std::string Left(std::string text, std::size_t width);
// A stored flight row of the NOISEMAP profile, stage 1: the deletion flag, then the nine
// fields; `day` is the day count's text.
std::string NoisemapFlightRecord(const std::string& aircraft, char code, const std::string& runway,
                                 const std::string& track, const std::string& day);
// Appends one whole record (deletion mark first) to a table's bytes.
void AppendRecord(std::vector<std::uint8_t>& table, const std::string& record);

}  // namespace opstest
