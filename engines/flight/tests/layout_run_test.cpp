// Runs of the built program on copies of the demo study whose layout tables were changed.
#include <gtest/gtest.h>

#include <algorithm>

#include "engines/flight/tests/flight_input_fixture.h"

using namespace apx::flight::test;

namespace {

// The rows of a table split into their fields.
Rows fieldsOf(const std::vector<std::string>& rows) {
    // Each row is split at '|' the same way tableRows joined it, so a row ending in '|' keeps its
    // trailing empty field: splitText adds one when the text ends with the separator.
    Rows split;
    for (const std::string& row : rows) split.push_back(splitText(row, '|'));
    return split;
}

ProgramRun runDemo(const fs::path& study) {
    // Mode F on scenario SCEN1 with case CASE1, so the run's error and warning file is read from
    // the SCEN1 folder.
    return runFlightProgram({"F", kProgramFolder, folderArg(study), "SCEN1", "CASE1"});
}

TEST(LayoutRun, SegmentsOutOfOrderAreRewrittenWithABackup) {
    const fs::path study = demoCopy();
    const std::vector<std::string> inOrder = tableRows(study / "trk_segs.dbf");
    // Finds the first record of track 27 D DN, sub-track 0, whose fifth field starts with 1.
    auto dn = std::find_if(inOrder.begin(), inOrder.end(),
                           [](const std::string& r) { return r.rfind("27|D|DN|0|1|", 0) == 0; });
    ASSERT_NE(dn, inOrder.end());
    std::vector<std::string> shuffled = inOrder;
    // The index comes from inOrder because dn points into that vector. The found record is swapped
    // with the record after it, which puts the table out of order.
    std::iter_swap(shuffled.begin() + (dn - inOrder.begin()),
                   shuffled.begin() + (dn - inOrder.begin()) + 1);
    fs::remove(study / "trk_segs.dbf");
    writeTemplateTable(study, "trk_segs.dbf", fieldsOf(shuffled));

    const ProgramRun run = runDemo(study);
    // A run that ends with warnings only returns 1.
    EXPECT_EQ(run.status, 1) << run.console;
    EXPECT_TRUE(fs::exists(study / "trk_segs.dbf.bak"));
    // The backup holds the table exactly as the program found it, shuffled.
    EXPECT_EQ(tableRows(study / "trk_segs.dbf.bak"), shuffled);
    // The demo's table lists each track's records in order, grouped by track.
    std::vector<std::string> sorted = inOrder;
    // The grouping key is the first four fields joined by '_': "27|D|DN|0|1|..." gives
    // "27_D_DN_0". stable_sort keeps the demo's order inside each group, so the expected table is
    // the original rows regrouped by track.
    auto group = [](const std::string& row) {
        const auto f = splitText(row, '|');
        return f[0] + "_" + f[1] + "_" + f[2] + "_" + f[3];
    };
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](const auto& a, const auto& b) { return group(a) < group(b); });
    EXPECT_EQ(tableRows(study / "trk_segs.dbf"), sorted);
    const std::string text = readText(study / "SCEN1" / "Error&Warning.txt");
    // The warning, blank padding included, must appear exactly once.
    EXPECT_EQ(countOf(text, "w  One or more track segment records are out of order.              "
                            "The original trk_segs.dbf file was saved as trk_segs.dbf.bak.\n"),
              1);
    EXPECT_EQ(text.find("E> "), std::string::npos) << text;
}

TEST(LayoutRun, RunwayEndWithoutItsRecordStopsTheRun) {
    const fs::path study = demoCopy();
    Rows ends = fieldsOf(tableRows(study / "rwy_end.dbf"));
    // Drops every runway end record of runway 22 that the demo's layout still refers to.
    std::erase_if(ends, [](const auto& r) { return r[0] == "22"; });
    fs::remove(study / "rwy_end.dbf");
    writeTemplateTable(study, "rwy_end.dbf", ends);

    const ProgramRun run = runDemo(study);
    // With 252 standing for -4 and 251 for -5, the status 250 is -6 read as an unsigned byte.
    EXPECT_EQ(run.status, 250);
    EXPECT_TRUE(contains(run.console, "FATAL INPUT ERRORS\n")) << run.console;
    const std::string text = readText(study / "SCEN1" / "Error&Warning.txt");
    EXPECT_EQ(countOf(text, "E> Cannot find runway end 22\n"), 1) << text;
}

}  // namespace
