/*
 * Helpers for the operation table tests: they run the flight program in O mode on a study case,
 * pick and sum lines of a table dump, read combo box entries, build field layouts and raw flight
 * records, and append a record to a table's bytes. The functions share no state. PeriodCount and
 * SortedLines build on LinesWith, Entries on ComboEntries, and NoisemapFlightRecord on Left.
 */
#include "apx/operations/tests/ops_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "apx/aircraft/tests/aircraft_test_support.h"
#include "engines/common/start_token.h"
#include "platform/base/process.h"
#include "platform/qt/combobox.h"
#include "platform/qt/wnd.h"

namespace opstest {

namespace fs = std::filesystem;
using apx::core::testing::FieldSpec;

// The program gets the mode O, the binary folder and the study folder each with a trailing '/',
// the case name and a start token. Its standard output goes to console.txt in the study, and its
// exit code is returned.
int RunFlightO(const fs::path& study, const std::string& caseName) {
    apx::platform::ProcessOptions options;
    options.stdoutFile = study / "console.txt";
    return apx::platform::runProgram(fs::path(APX_BIN_DIR) / "flight",
                                     {"O", std::string(APX_BIN_DIR) + "/", study.string() + "/", caseName,
                                      apx::engines::buildStartToken("")},
                                     options);
}

std::vector<std::string> LinesWith(const std::string& dump, const std::vector<std::string>& parts) {
    std::vector<std::string> out;
    std::istringstream lines(dump);
    for (std::string line; std::getline(lines, line);) {
        bool all = true;
        // With no parts every line is kept, which is how SortedLines splits a text into lines.
        for (const std::string& part : parts) all = all && line.find(part) != std::string::npos;
        if (all) out.push_back(line);
    }
    return out;
}

std::vector<std::string> SortedLines(const std::string& text) {
    std::vector<std::string> lines = LinesWith(text, {});
    std::sort(lines.begin(), lines.end());
    return lines;
}

double PeriodCount(const std::string& dump, const std::string& prefix, int period) {
    double sum = 0.0;
    for (const std::string& line : LinesWith(dump, {prefix})) {
        // LinesWith only tests that the prefix occurs somewhere in the line; rfind at 0 keeps only
        // the lines that start with it.
        if (line.rfind(prefix, 0) != 0) continue;
        // sub-track|group|day|evening|night...
        std::size_t at = prefix.size();
        // Each pass moves just past the next '|'. The sub-track and group come after the prefix,
        // so period 0 skips two bars and lands on the day count, and night skips four. atof stops
        // at the bar that ends the number.
        for (int skip = 0; skip < 2 + period && at != std::string::npos; ++skip) at = line.find('|', at) + 1;
        sum += std::atof(line.c_str() + at);
    }
    return sum;
}

std::vector<FieldSpec> WithExtraField(std::vector<FieldSpec> fields, const FieldSpec& extra) {
    fields.push_back(extra);
    return fields;
}

std::vector<FieldSpec> WithField(std::vector<FieldSpec> fields, std::size_t at,
                                 const FieldSpec& field) {
    // The fields come by value, so the caller's layout stays as it is; `at` must be below the
    // field count.
    fields[at] = field;
    return fields;
}

std::vector<CString> Entries(CWnd* form, int id) {
    return ComboEntries(form->GetDlgItemAs<CComboBox>(id));
}

std::vector<CString> ComboEntries(CComboBox& combo) {
    std::vector<CString> out;
    for (int i = 0; i < combo.GetCount(); ++i) {
        CString text;
        combo.GetLBText(i, text);
        out.push_back(text);
    }
    return out;
}

// Built once, on the first call. With the deletion mark, a record of these nine fields is
// 1+12+1+8+1+8+8+3×11 = 72 bytes.
const std::vector<apx::core::testing::FieldSpec>& FlightFields() {
    static const std::vector<apx::core::testing::FieldSpec> fields = {
        {"ACFT", 'C', 12},   {"OP", 'C', 1},          {"PROFILE", 'C', 8},
        {"STAGE", 'C', 1},   {"RWY", 'C', 8},         {"TRACK", 'C', 8},
        {"DAY", 'N', 11, 6}, {"EVENING", 'N', 11, 6}, {"NIGHT", 'N', 11, 6}};
    return fields;
}

std::string Left(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

std::string NoisemapFlightRecord(const std::string& aircraft, char code, const std::string& runway,
                                 const std::string& track, const std::string& day) {
    std::string count = day;
    // Right-justifies the day text in 11 characters, so "2" gets ten leading blanks; the text must
    // be at most 11 characters.
    count.insert(0, 11 - count.size(), ' ');
    const std::string zero = "   0.000000";
    return " " + Left(aircraft, 12) + code + "NOISEMAP1" + Left(runway, 8) + Left(track, 8) + count + zero + zero;
}

void AppendRecord(std::vector<std::uint8_t>& table, const std::string& record) {
    ASSERT_GE(table.size(), 32u);
    // The dBase header keeps the header size in bytes 8–9, the record size in bytes 10–11 and the
    // record count in bytes 4–7, all little-endian.
    const std::size_t headerSize = table[8] | (table[9] << 8);
    const std::size_t recordSize = table[10] | (table[11] << 8);
    ASSERT_EQ(record.size(), recordSize);
    std::uint32_t count = table[4] | (table[5] << 8) | (table[6] << 16) | (static_cast<std::uint32_t>(table[7]) << 24);
    // Cutting the table to header plus records drops the old 0x1A end mark before the new record
    // and a new mark are added.
    table.resize(headerSize + count * recordSize);
    table.insert(table.end(), record.begin(), record.end());
    table.push_back(0x1A);
    ++count;
    for (int i = 0; i < 4; ++i) table[4 + i] = static_cast<std::uint8_t>(count >> (8 * i));
}

aircrafttest::AirplaneRow MilitaryJet(const char* id) {
    aircrafttest::AirplaneRow jet;
    jet.id = id;
    jet.description = "Fictitious military twin-engine jet";
    jet.owner = 'M';
    jet.stage = '0';
    jet.noise = "NMIL1";
    jet.restoration = 'N';
    jet.mgtw = "45000";
    jet.mglw = "40000";
    jet.thrust = "16000";
    return jet;
}

}  // namespace opstest
