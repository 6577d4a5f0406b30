// The recursive-grid road of the contour output step against a recording link: the grids it
// loads and combines, the levels it adds, the grid it stores, and the link left empty on every
// way out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "apx/core/text/error_report.h"
#include "apx/output/contour_output.h"
#include "apx/output/convertor.h"
#include "apx/res/ids.h"
#include "contour_test_support.h"
#include "output_test_support.h"

namespace outputtest::linkroadtest {
namespace {

namespace fs = std::filesystem;
using apx::output::ContourLinkCalls;
using apx::output::ContourOutputBuilder;
using apx::output::Convertor;
using apx::output::CTOutputSetup;

// The link as the road sees it: every call recorded; the grid and levels it holds; a failure
// raised by a chosen call. ComputeContours writes one square per level.
struct RecordingLink {
    // Every call the road makes to the link, in order, as text with its arguments.
    std::vector<std::string> calls;
    std::vector<float> levels;
    // The levels held when ComputeContours was called, kept after ClearContourLevels empties
    // levels.
    std::vector<float> levelsComputed;
    bool gridLoaded = false;
    // A call-name prefix: the first call starting with it sets the error flag.
    std::string failAt;
    int error = 0;
    std::string outputFile;
    bool noContour = false;  // ComputeContours writes an empty contour file

    // The call is recorded first; the flag is set to 7 and stays set until ResetHasErrorOccured,
    // so HasErrorOccured reports it for the rest of the road.
    void Record(const std::string& call) {
        calls.push_back(call);
        if (!failAt.empty() && call.rfind(failAt, 0) == 0) error = 7;
    }
    // Keeps the recorded calls that start with name, in the order they were made.
    std::vector<std::string> CallsNamed(const std::string& name) const {
        std::vector<std::string> found;
        for (const auto& c : calls)
            if (c.rfind(name, 0) == 0) found.push_back(c);
        return found;
    }
};

// The lambdas capture nothing, so they reach the current RecordingLink through this pointer, which
// SetUp sets and TearDown clears.
RecordingLink* gLink = nullptr;

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Turns a null path into an empty string, so a recorded call never builds a string from null.
std::string Text(const char* path) { return path != nullptr ? path : ""; }

ContourLinkCalls RecordingCalls() {
    ContourLinkCalls c;
    c.Initialize = [](const char*, const char*, float, const char*) { return 0; };
    c.LoadZRBGFGrid = [](const char* path) {
        gLink->gridLoaded = true;
        gLink->Record("Load " + Text(path));
    };
    c.StoreZRBGFGrid = [](const char* path) { gLink->Record("Store " + Text(path)); };
    c.DeleteZRBGFGrid = [] {
        gLink->gridLoaded = false;
        gLink->Record("Delete");
    };
    // Every grid value reads as 0.
    c.ComputeGridValue = [](float, float, float* value) { *value = 0.0f; };
    c.MergeWithSecondZRBGFGrid = [](const char* path) { gLink->Record("Merge " + Text(path)); };
    c.CombineWithSecondZRBGFGrid = [](const char* path, int second, int mode) {
        gLink->Record("Combine " + Text(path) + " " + std::to_string(second) + " " +
                      std::to_string(mode));
    };
    c.AddContourLevel = [](float level) {
        gLink->levels.push_back(level);
        std::ostringstream call;
        call << "AddContourLevel " << level;
        gLink->Record(call.str());
    };
    c.ClearContourLevels = [] {
        gLink->levels.clear();
        gLink->Record("Clear");
    };
    c.SetContourFileFormat = [](int format) { gLink->Record("Format " + std::to_string(format)); };
    c.SetSmoothingParameters = [](float, float, float) { gLink->Record("Smoothing"); };
    c.SetOutputFileName = [](const char* path) {
        gLink->outputFile = Text(path);
        gLink->Record("Output " + Text(path));
    };
    // Level k gets a square from x = -1 - k, y = -1 with side 2 + 2k, so level 0 spans -1 to 1 on
    // each axis; noContour writes an empty file in its place, at the last path given to
    // SetOutputFileName.
    c.ComputeContours = [] {
        gLink->Record("Compute");
        gLink->levelsComputed = gLink->levels;
        std::string bytes;
        for (size_t k = 0; k < gLink->levels.size(); ++k)
            bytes += SquareRecords(gLink->levels[k], 1, 'Y', -1.0 - static_cast<double>(k), -1.0,
                                   2.0 + 2.0 * static_cast<double>(k));
        WriteBytes(gLink->outputFile, gLink->noContour ? std::string() : bytes);
    };
    c.HasErrorOccured = [] { return gLink->error; };
    c.ResetHasErrorOccured = [] { gLink->error = 0; };
    c.GetErrorMessage = [](char* buffer, int size) {
        // The message is empty while no error is set.
        const std::string text = gLink->error != 0 ? "link failed at " + gLink->failAt : "";
        std::snprintf(buffer, static_cast<size_t>(size) + 1, "%s", text.c_str());
    };
    return c;
}

class LinkRoad : public DemoStudyTest {
protected:
    // Installs the recording link, then makes four output rows, each with its own folder and a
    // grid file holding only a label, with levels from 45 to 75 every 5.
    void SetUp() override {
        gLink = &link_;
        ContourOutputBuilder::UseContourLink(&calls_);
        const fs::path study = Study();
        std::vector<Row> rows;
        for (const char* name : {"ONE", "TWO", "THREE", "COMBINED"}) {
            rows.push_back({std::string(name), std::string("DNL"), std::string("S"),
                            std::string("SCEN1"), std::string("-NONE-"), std::string("-NONE-"),
                            std::string("-NONE-"), std::string("-NONE-"), 45.0, 75.0, 5.0});
            fs::create_directories(study / name);
            WriteBytes(study / name / "zontra.grd", "grid of " + std::string(name));
        }
        WriteTable(study / "output.dbf", "output.dbf", rows);
        WriteBytes(study / "SCEN1" / "_rwy_trk.bin", "runways and tracks");
        ASSERT_TRUE(Start()) << testing::PrintToString(script_.Texts());
    }
    void TearDown() override {
        // Returns the builder to no installed link, so later tests do not call this fixture's
        // freed members.
        ContourOutputBuilder::UseContourLink(nullptr);
        gLink = nullptr;
    }

    // Runs the road for the row with these components; its result.
    int Road(const CTOutputSetup& output, const std::vector<std::string>& components = {}) {
        Convertor converter(&output);
        converter.SetFolder(TRUE);
        converter.SetFolder(FALSE);
        for (const auto& c : components) converter.AddComponentOutput(OutputRow(c));
        ContourOutputBuilder builder(&converter);
        return builder.ProcessRecursiveGrid(0);
    }
    std::string Grid(const std::string& output) const {
        return (study_ / output / "zontra.grd").string();
    }

    RecordingLink link_;
    ContourLinkCalls calls_ = RecordingCalls();
    fs::path study_ = Study();
};

TEST_F(LinkRoad, OneScenarioOutputIsContouredFromItsOwnGrid) {
    const auto one = OutputRow("ONE");
    ASSERT_EQ(Road(*one), 0) << testing::PrintToString(script_.Texts());
    const std::string contours = (study_ / "ONE" / "contours.dat").string();
    // The grid is loaded, the seven levels are added, the contour file is named and made, and then
    // Clear and Delete leave the link holding no levels and no grid.
    EXPECT_EQ(link_.calls, (std::vector<std::string>{
                               "Load " + Grid("ONE"), "AddContourLevel 45", "AddContourLevel 50",
                               "AddContourLevel 55", "AddContourLevel 60", "AddContourLevel 65",
                               "AddContourLevel 70", "AddContourLevel 75", "Output " + contours,
                               "Format 1", "Smoothing", "Compute", "Clear", "Delete"}));
    for (const char* file :
         {"_apx.bin", "conr_pts.dbf", "pop_conr.dbf", "grid.dbf", "_rwy_trk.bin"})
        EXPECT_TRUE(fs::exists(study_ / "ONE" / file)) << file;
    // Seven levels in the layer, one for each computed square.
    EXPECT_EQ(ReadLayer(ReadBytes(study_ / "ONE" / "_apx.bin")).size(), 7u);
    EXPECT_FALSE(link_.gridLoaded);
    EXPECT_TRUE(link_.levels.empty());
}

TEST_F(LinkRoad, LevelsRunFromLowestToHighestByTheSpacingAtMostFifty) {
    struct Case {
        const char *low, *high, *step;
        std::vector<float> levels;
    };
    // A low level above the high one gives no levels, a spacing of zero or less gives only the low
    // level, and fractional spacings are kept as they are.
    const std::vector<Case> cases = {
        {"45.0", "75.0", "5.0", {45, 50, 55, 60, 65, 70, 75}},
        {"80.0", "70.0", "5.0", {}},
        {"60.0", "70.0", "0.0", {60}},
        {"60.0", "70.0", "-5.0", {60}},
        {"62.5", "67.5", "2.5", {62.5f, 65, 67.5f}},
    };
    auto output = OutputRow("ONE");
    for (const Case& c : cases) {
        output->lowLevel = c.low;
        output->highLevel = c.high;
        output->step = c.step;
        link_ = RecordingLink{};
        // With no levels the link writes an empty contour file, and converting that file throws.
        try {
            Road(*output);
        } catch (const apx::core::CSoftwareException&) {
            EXPECT_TRUE(c.levels.empty()) << "only a contour file without levels fails its tables";
        }
        EXPECT_EQ(link_.levelsComputed, c.levels) << c.low << " " << c.high << " " << c.step;
        // Compute is called once even when there are no levels to add.
        EXPECT_EQ(link_.CallsNamed("Compute").size(), 1u);
    }
    // From 0 to 1000 every 1 would be 1001 levels; the road stops at 50, so the last is 49.
    output->lowLevel = "0.0";
    output->highLevel = "1000.0";
    output->step = "1.0";
    link_ = RecordingLink{};
    Road(*output);
    ASSERT_EQ(link_.levelsComputed.size(), 50u);
    EXPECT_EQ(link_.levelsComputed.back(), 49.0f);
}

TEST_F(LinkRoad, CombinedOutputsPassTheirComponentsAndStoreTheirGrid) {
    struct Case {
        char type;
        const char* metric;
        std::vector<std::string> components;
        std::vector<std::string> combination;
    };
    // 'D' combines with mode 1, 'A' with mode 2 for DNL and mode 0 for TALA, and 'M' merges; the
    // first component is loaded and each later one is combined or merged, so one component gives
    // none.
    const std::vector<Case> cases = {
        {'D', "DNL", {"ONE", "TWO"}, {"Combine " + Grid("TWO") + " 1 1"}},
        {'A',
         "DNL",
         {"ONE", "TWO", "THREE"},
         {"Combine " + Grid("TWO") + " 1 2", "Combine " + Grid("THREE") + " 1 2"}},
        {'A', "TALA", {"ONE", "TWO"}, {"Combine " + Grid("TWO") + " 1 0"}},
        {'M', "DNL", {"ONE", "TWO", "THREE"}, {"Merge " + Grid("TWO"), "Merge " + Grid("THREE")}},
        {'M', "DNL", {"ONE"}, {}},
    };
    auto output = OutputRow("COMBINED");
    for (const Case& c : cases) {
        output->type = c.type;
        output->metric = c.metric;
        link_ = RecordingLink{};
        ASSERT_EQ(Road(*output, c.components), 0)
            << c.type << testing::PrintToString(script_.Texts());
        const auto& calls = link_.calls;
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.front(), "Load " + Grid("ONE")) << c.type;
        std::vector<std::string> combination = link_.CallsNamed("Combine");
        for (const auto& merge : link_.CallsNamed("Merge")) combination.push_back(merge);
        EXPECT_EQ(combination, c.combination) << c.type << " " << c.metric;
        // The combined grid is kept before the link lets it go.
        const auto store = std::find(calls.begin(), calls.end(), "Store " + Grid("COMBINED"));
        ASSERT_NE(store, calls.end()) << c.type;
        EXPECT_LT(store - calls.begin(),
                  std::find(calls.begin(), calls.end(), "Clear") - calls.begin());
        EXPECT_GT(store - calls.begin(),
                  std::find(calls.begin(), calls.end(), "Compute") - calls.begin());
    }
    // link_ is reset in each round, so this checks only the last case: one Store call.
    EXPECT_TRUE(link_.CallsNamed("Store").size() == 1);
}

// With a component's grid file gone, the road returns 1, names the file, never combines or
// computes, and ends on Delete with no grid loaded.
TEST_F(LinkRoad, MissingComponentGridIsNamedAndTheLinkIsEmptied) {
    fs::remove(study_ / "TWO" / "zontra.grd");
    auto output = OutputRow("COMBINED");
    output->type = 'D';
    EXPECT_EQ(Road(*output, {"ONE", "TWO"}), 1);
    EXPECT_TRUE(Saw("There is no " + Grid("TWO") + " input file"))
        << testing::PrintToString(script_.Texts());
    EXPECT_TRUE(link_.CallsNamed("Combine").empty());
    EXPECT_TRUE(link_.CallsNamed("Compute").empty());
    EXPECT_FALSE(link_.gridLoaded);
    EXPECT_EQ(link_.calls.back(), "Delete");
}

// A failure in Compute makes Process throw an exception of kind 8 after showing the link's
// message; the link is left with its error flag reset, no levels and no grid, and no layer is
// written.
TEST_F(LinkRoad, LinkFailureIsShownAndTheNextOutputStartsWithoutOldLevels) {
    const auto one = OutputRow("ONE");
    const auto two = OutputRow("TWO");
    Convertor first(one.get());
    first.SetFolder(TRUE);
    first.SetFolder(FALSE);
    link_.failAt = "Compute";
    try {
        ContourOutputBuilder(&first).Process(0);
        ADD_FAILURE() << "the road failed";
    } catch (const apx::core::CSoftwareException& error) {
        EXPECT_EQ(error.GetKind(), 8);
    }
    EXPECT_TRUE(Saw("link failed at Compute")) << testing::PrintToString(script_.Texts());
    EXPECT_EQ(link_.error, 0) << "the error flag is reset";
    EXPECT_TRUE(link_.levels.empty());
    EXPECT_FALSE(link_.gridLoaded);
    EXPECT_FALSE(fs::exists(study_ / "ONE" / "_apx.bin"));

    link_.failAt.clear();
    Convertor second(two.get());
    second.SetFolder(TRUE);
    second.SetFolder(FALSE);
    // The second output starts clean: it computes only its own seven levels.
    ContourOutputBuilder(&second).Process(0);
    EXPECT_EQ(link_.levelsComputed, (std::vector<float>{45, 50, 55, 60, 65, 70, 75}));
    EXPECT_TRUE(fs::exists(study_ / "TWO" / "_apx.bin"));
}

// An output contoured once and then failing keeps no contour file of that run: the layer
// goes with the tables and the link's contour file, and no population row is written for
// contours not made. It fails in the link, or on a contour file the link left without one.
TEST_F(LinkRoad, AFailedContouringLeavesNoContourFileOfTheEarlierRun) {
    // Every population point at 70 dB, so that a count would fill a row.
    std::vector<Row> noise;
    // Each population point gets a 70 dB noise value in the scenario's table, so each contour's
    // row counts people.
    for (const auto& point : ReadTable(study_ / "pop_pts.dbf")) noise.push_back({point[0], 70.0});
    WriteTable(study_ / "SCEN1" / "pop_nois.dbf", "pop_nois.dbf", noise);
    const auto one = OutputRow("ONE");
    const struct {
        const char* failAt;
        bool noContour;
        const char* box;
    } failures[] = {
        {"Compute", false, "link failed at Compute"},
        {"", true, "There is a problem reading the Contours.dat file"},
    };
    // Each round first contours successfully so the earlier run's files exist, then fails one of
    // the two ways and checks that they are gone.
    for (const auto& f : failures) {
        SCOPED_TRACE(f.box);
        Convertor converter(one.get());
        converter.SetFolder(TRUE);
        converter.SetFolder(FALSE);
        link_.failAt.clear();
        link_.noContour = false;
        ContourOutputBuilder(&converter).Process(0);
        const auto counted = ReadTable(study_ / "ONE" / "pop_conr.dbf");
        ASSERT_EQ(counted.size(), 7u);
        // The first row is the 45 dB contour, and its third field, the people it holds, is not
        // zero.
        ASSERT_NE(counted.front()[2], "0") << "the people of the earlier run's 45 dB contour";

        link_.failAt = f.failAt;
        link_.noContour = f.noContour;
        EXPECT_THROW(ContourOutputBuilder(&converter).Process(0), apx::core::CSoftwareException);
        EXPECT_TRUE(Saw(f.box)) << testing::PrintToString(script_.Texts());
        for (const char* file : {"_apx.bin", "conr_pts.dbf", "pop_conr.dbf", "contours.dat"})
            EXPECT_FALSE(fs::exists(study_ / "ONE" / file)) << file;
    }
}

// The road returns the link's own error 7 from the load, adds no levels, and leaves no grid
// loaded.
TEST_F(LinkRoad, AGridTheLinkCannotLoadEndsTheRoadAtOnce) {
    link_.failAt = "Load";
    EXPECT_EQ(Road(*OutputRow("ONE")), 7);
    EXPECT_TRUE(link_.CallsNamed("AddContourLevel").empty());
    EXPECT_FALSE(link_.gridLoaded);
    EXPECT_TRUE(link_.levels.empty());
}

}  // namespace
}  // namespace outputtest::linkroadtest
