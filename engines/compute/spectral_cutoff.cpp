/*
 * Reads the case's optional spectral cutoff file into the run's cutoff entries and records each
 * use in a log in the case folder. readSpectralCutoff clears the entries first, so a missing or
 * unreadable file leaves the run with no cutoffs. Otherwise every line after the heading becomes a
 * row, only each row's identifier and level are kept as entries, and a dated line is appended to
 * the log.
 */
#include "spectral_cutoff.h"

#include <ctime>
#include <sstream>
#include <utility>

#include "engines/common/replaced_file.h"
#include "input_bounds.h"
#include "platform/base/file_lookup.h"
#include "run_phases.h"
#include "run_setup.h"
#include "token_table.h"

namespace apx::compute {

namespace fs = std::filesystem;

namespace {

// Today's date and the time in the forms of the C library's date and time strings.
std::pair<std::string, std::string> dateAndTime() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the caller's struct instead of a shared static one.
    localtime_r(&t, &local);
    char date[16], time[16];
    // Two-digit year and 24-hour clock; each string takes 8 characters plus its terminator, well
    // within 16.
    std::strftime(date, sizeof date, "%m/%d/%y", &local);
    std::strftime(time, sizeof time, "%H:%M:%S", &local);
    return {date, time};
}

}  // namespace

std::optional<std::vector<SpectralCutoffRow>> readSpectralCutoffFile(const fs::path& file) {
    TokenTable table;
    // An unopenable file gives nullopt, unlike a file holding only its heading, which gives an
    // empty vector.
    if (table.open(file, " ", input_bound::kControlFile) != token_status::kSuccess)
        return std::nullopt;
    std::vector<SpectralCutoffRow> rows;
    // Row 0 is the heading. Every further line is an entry, as entries are found by position.
    for (int r = 1; r < table.rowCount(); ++r) {
        SpectralCutoffRow row;
        row.number = table.intAt(r, 0);
        // Identifiers longer than 12 characters are cut to the first 12.
        row.identifier = table.textAt(r, 1).substr(0, kCutoffIdentifierLength);
        row.firstLetter = table.letterAt(r, 2);
        row.value = static_cast<float>(table.realAt(r, 3));
        row.secondLetter = table.letterAt(r, 4);
        row.secondNumber = table.intAt(r, 5);
        const auto level = static_cast<float>(table.realAt(r, 6));
        // A level of zero or below means no cutoff for that curve.
        row.level = level > 0 ? level : kNoCutoff;
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<SpectralCutoffEntry> cutoffEntries(const std::vector<SpectralCutoffRow>& rows) {
    std::vector<SpectralCutoffEntry> entries;
    entries.reserve(rows.size());
    for (const SpectralCutoffRow& row : rows) entries.push_back({row.identifier, row.level});
    return entries;
}

void logSpectralCutoffUse(const platform::FolderHandle& caseFolder) {
    TokenTable line;
    line.createRows(1);
    const auto [date, time] = dateAndTime();
    const std::vector<std::string> tokens = {"\nDate/Time Spectral Cutoff Used: ", date, time};
    line.setRow(0, tokens);
    std::ostringstream out;
    line.print(&out, ' ', 0, 0, 0, 0);
    // The log is advisory: a case folder that cannot take it does not stop the run.
    engines::appendToFile(caseFolder, "spectral_cutoff_info.txt", out.str(),
                          platform::NameCase::Any);
}

void readSpectralCutoff(RunState& run) {
    std::vector<SpectralCutoffEntry>& table = run.setup.spectralCutoff;
    // Cleared before any lookup so that no entries from an earlier run survive a missing file.
    table.clear();
    const auto file = platform::findNamedFile(run.caseFolder.Path(), "flight_pth_taud_cutoff.txt");
    if (!file) return;
    const auto rows = readSpectralCutoffFile(*file);
    if (!rows) return;
    table = cutoffEntries(*rows);
    // The log line is written only once the file has been read.
    logSpectralCutoffUse(run.caseFolder);
}

}  // namespace apx::compute
