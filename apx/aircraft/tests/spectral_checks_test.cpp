// The spectral-class checks before a run, on a copy of the demo study: user noise
// identifiers without classes, flown operations needing a "000_None" mode, and the user
// spectra file.
#include "apx/noise/spectral_checks.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>

#include "aircraft_test_support.h"
#include "apx/app/doc_lists.h"
#include "apx/core/tests/dbf_test_support.h"
#include "apx/profiles/proc_step_record.h"
#include "apx/profiles/profile_point_record.h"

namespace aircrafttest {
namespace {

using apx::noise::CheckOpsSpectralClasses;
using apx::noise::CheckSpectralClassNone;
using apx::noise::CheckUserSpectra;

// Adds helpers to the aircraft study. They add user noise groups, search the message boxes shown,
// mark a table's rows as the study's own, and write one case's calculated-operations table.
class SpectralChecks : public AircraftStudy {
protected:
    void AddGroup(const char* id, int app, int dep, int afb = 0) {
        ASSERT_EQ(AddNoiseGroup(*NoiseGroups(), id, 'L', 'I', app, dep, afb), 0u) << Messages();
    }
    bool SawMessageStarting(const std::string& start) const {
        // Each text recorded is a title and a text joined by a bar, so searching from the bar
        // matches a text beginning with start under any title.
        for (const std::string& text : script.Texts())
            if (text.find("|" + start) != std::string::npos) return true;
        return false;
    }
    static std::string Spectrum(int numbers, const char* end) {
        // Builds a /301 A line followed by the numbers 60.5, 61.5 and so on, then end: Spectrum(2,
        // "\n") gives "/301 A 60.5 61.5" and a line end.
        std::string line = "/301 A";
        for (int i = 0; i < numbers; ++i) line += " " + std::to_string(60 + i) + ".5";
        return line + end;
    }
    // Makes the study's own every row of a study table that `take` takes, with the changes
    // `take` made to its text: the number taken.
    template <class Row>
    int Adopt(const char* table, const std::function<bool(Row&)>& take) {
        auto* doc = dynamic_cast<CStaticDoc*>(
            apx::app::DocumentLists::Current()->OpenDocWithParents((study_ / table).string()));
        // A table not opened as a static document adopts nothing.
        if (doc == nullptr) return 0;
        std::vector<CString> keys;
        doc->GetKeyList(keys, 1);
        int taken = 0;
        for (const CString& key : keys) {
            apx::core::CDbfObj* stored = doc->FindRecord(key);
            // Each stored row is copied into a new text record, which take may edit. Accepted rows
            // are written back from it and flagged as user data, so later checks treat them as the
            // study's own. Rows of another type are left alone.
            std::unique_ptr<apx::core::CTDbfObj> text(doc->NewRecord(stored->GetFlags(), FALSE));
            text->SetFromRecord(stored);
            auto* row = dynamic_cast<Row*>(text.get());
            if (row == nullptr || !take(*row)) continue;
            stored->SetFromText(row);
            stored->SetFlags(apx::core::kRecordUserData);
            ++taken;
        }
        return taken;
    }
    // Whether the last box shown is this error.
    bool LastErrorIs(const std::string& text) const {
        const std::vector<std::string> texts = script.Texts();
        // Only the last text counts, and its title must be Error.
        return !texts.empty() && texts.back() == "Error|" + text;
    }
    // A calculated-operations table at `table` holding one row for each airplane.
    static void WriteOpsCalc(const fs::path& table, const std::vector<std::string>& airplanes) {
        apx::core::testing::TableSpec spec;
        // Two columns: a twelve-character airplane and a one-character column set to D in every
        // row. Each record begins with the blank dBASE deletion byte, then the padded identifier.
        spec.fields = {{"ACFT", 'C', 12}, {"OP", 'C', 1}};
        for (std::string id : airplanes) {
            id.resize(12, ' ');
            spec.records.push_back(" " + id + "D");
        }
        apx::core::testing::WriteFile(table, apx::core::testing::MakeTable(spec));
    }
    // The folder of a case whose calculated operations hold one row for each airplane, opened
    // as the run opens it.
    apx::platform::FolderHandle OpsCalc(const std::vector<std::string>& airplanes) {
        fs::create_directories(OpsCalcFolder());
        WriteOpsCalc(OpsCalcFolder() / "ops_calc.dbf", airplanes);
        // The table sits in OPSCHECK under the study, and the handle is opened below the study
        // folder.
        return apx::platform::FolderHandle::OpenBelow(study_, OpsCalcFolder());
    }
    fs::path OpsCalcFolder() const { return study_ / "OPSCHECK"; }
};

TEST_F(SpectralChecks, AUserIdentifierWithoutApproachAndDepartureClassesStopsTheRun) {
    StartStudy();
    // The demo study as copied passes with 1.
    EXPECT_EQ(CheckSpectralClassNone(), 1) << Messages();
    // Approach and departure classes both 0 give 0 and an Input Error box naming the padded
    // identifier, even with afterburner class 125. With flags 0 the row no longer counts as user
    // data and passes.
    AddGroup("nusr1", 0, 0, 125);
    EXPECT_EQ(CheckSpectralClassNone(), 0);
    EXPECT_TRUE(SawMessageUnder(
        "Both Spectral Class types for the noise identifier \"NUSR1       \" cannot be assigned "
        "to Spectral Class \"000_None\".",
        "Input Error"))
        << Messages();
    // The same identifier as standard data is not held to the rule.
    NoiseGroups()->FindRecord("NUSR1       ")->SetFlags(0);
    EXPECT_EQ(CheckSpectralClassNone(), 1);
}

TEST_F(SpectralChecks, NonStandardClassesNeedACompleteSpectrumInTheUserFile) {
    StartStudy();
    // Approach class 301 needs a /301 A line of at least 24 numbers in the study's
    // userspectra.txt. Any line end or none serves. Only the first /301 line is read, so a good
    // second line does not save a short first one. A failing case adds exactly one Input Error
    // box, a passing one none.
    AddGroup("nusr1", 301, 101);
    const fs::path file = study_ / "userspectra.txt";
    struct Case {
        const char* name;
        std::string content;
        int result;
        const char* message;
    };
    const Case cases[] = {
        {"no file", "", 0,
         "The Approach Spectral Class Identifier for\"NUSR1       \" does not match an APX "
         "Standard Spectral Class "
         "Identifier. Non-APX Standard identifiers must be defined in the \"userspectra.txt\" "
         "file. This file does not "
         "exist."},
        {"24 numbers and a blank", Spectrum(24, " \n"), 1, nullptr},
        {"24 numbers ending the line", Spectrum(24, "\n"), 1, nullptr},
        {"24 numbers, CR LF", Spectrum(24, "\r\n"), 1, nullptr},
        {"24 numbers, no line end", Spectrum(24, ""), 1, nullptr},
        {"25 numbers", Spectrum(25, "\n"), 1, nullptr},
        {"23 numbers", Spectrum(23, " \n"), 0,
         "The Approach Spectral Class identifier \"301\" does not contain valid spectral data for "
         "all frequencies in "
         "\"userspectra.txt\"."},
        {"first line serves", Spectrum(23, "\n") + Spectrum(24, "\n"), 0,
         "The Approach Spectral Class identifier \"301\" does not contain valid spectral data for "
         "all frequencies in "
         "\"userspectra.txt\"."},
        {"another class", "/302 A 1 2 3\n", 0,
         "The Approach Spectral Class Identifier for \"NUSR1       \" is not located in the "
         "\"userspectra.txt\" file."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(file);
        // Written in binary so the line ends reach the file as given, CR LF included.
        if (std::string(c.name) != "no file") std::ofstream(file, std::ios::binary) << c.content;
        const std::size_t before = script.Texts().size();
        EXPECT_EQ(CheckUserSpectra(), c.result) << Messages();
        const std::vector<std::string> texts = script.Texts();
        ASSERT_EQ(texts.size(), before + (c.message != nullptr ? 1 : 0)) << Messages();
        if (c.message != nullptr) {
            EXPECT_EQ(texts.back(), std::string("Input Error|") + c.message);
        }
    }
}

TEST_F(SpectralChecks, AFlownDepartureNeedsADepartureClass) {
    StartStudy();
    // Group nusr2 has approach class 203 and departure class 0. JETSM1 takes it and its profile
    // points are made the study's own, so the check fails only when the case's operations fly
    // JETSM1.
    AddGroup("nusr2", 203, 0);
    auto* jet = dynamic_cast<apx::aircraft::CAcft*>(Airplanes()->FindRecord("JETSM1      "));
    ASSERT_NE(jet, nullptr);
    jet->noiseId = "NUSR2       ";
    // JETSM1's fixed points (one departure profile) as the study's own.
    CStaticDoc* points = dynamic_cast<CStaticDoc*>(
        apx::app::DocumentLists::Current()->OpenDocWithParents((study_ / "prof_pts.dbf").string()));
    ASSERT_NE(points, nullptr) << Messages();
    std::vector<CString> keys;
    points->GetKeyList(keys, 1);
    int own = 0;
    for (const CString& key : keys)
        if (key.Left(6) == "JETSM1") {
            points->FindRecord(key)->SetFlags(apx::core::kRecordUserData);
            ++own;
        }
    ASSERT_GT(own, 0);

    EXPECT_EQ(CheckOpsSpectralClasses({{"SCEN1", {OpsCalc({"JETLG1"})}}}), 1)
        << "JETSM1 flies no operation of the scenario\n"
        << Messages();
    EXPECT_EQ(CheckOpsSpectralClasses({{"SCEN1", {OpsCalc({"JETLG1", "JETSM1"})}}}), 0);
    EXPECT_TRUE(SawMessageUnder(
        "Departure Operations for the aircraft \"JETSM1\" have been defined in case \"SCEN1\".\n"
        "The Spectral class for this operation mode for the noise id \"NUSR2\" has been "
        "assigned to Spectral Class \"000_None\".\nPlease assign a valid spectral class for "
        "this operation prior to running the case.",
        "Error"))
        << Messages();

    // A link in the table's place, to a table outside the study that flies JETSM1, is not
    // followed: the case flies nothing, and the check passes without a message.
    const fs::path outside = study_.parent_path() / "outside_ops_calc.dbf";
    WriteOpsCalc(outside, {"JETLG1", "JETSM1"});
    // The handle is opened on an empty table, which is then replaced by a link; the check reads no
    // airplanes through it.
    const apx::platform::FolderHandle folder = OpsCalc({});
    fs::remove(OpsCalcFolder() / "ops_calc.dbf");
    fs::create_symlink(outside, OpsCalcFolder() / "ops_calc.dbf");
    const size_t shown = script.Messages().size();
    EXPECT_EQ(CheckOpsSpectralClasses({{"SCEN1", {folder}}}), 1) << Messages();
    EXPECT_EQ(script.Messages().size(), shown) << Messages();
}

// An approach point flown on departure thrust needs the departure class: the message names
// the departure spectral class.
TEST_F(SpectralChecks, AnApproachPointInDepartureModeNeedsADepartureClass) {
    StartStudy();
    AddGroup("nusr3", 203, 0);
    auto* piston = dynamic_cast<apx::aircraft::CAcft*>(Airplanes()->FindRecord("PISTN1      "));
    ASSERT_NE(piston, nullptr);
    piston->noiseId = "NUSR3       ";
    const auto approach = [](apx::profiles::CTProfilePt& p) {
        return p.Aircraft() == "PISTN1      " && p.opCode == 'A';
    };
    // PISTN1's four approach points become the study's own; flown in approach mode they need only
    // approach class 203, so the check passes.
    ASSERT_EQ(Adopt<apx::profiles::CTProfilePt>("prof_pts.dbf", approach), 4);
    const std::vector<apx::noise::ScenarioOperations> scenarios = {
        {"SCEN1", {OpsCalc({"PISTN1"})}}};
    EXPECT_EQ(CheckOpsSpectralClasses(scenarios), 1) << "approach points in approach mode\n"
                                                     << Messages();

    ASSERT_EQ(Adopt<apx::profiles::CTProfilePt>("prof_pts.dbf",
                                                [&](apx::profiles::CTProfilePt& p) {
                                                    // The point number may carry leading blanks, so they
                                                    // are trimmed before comparing with 4.
                                                    CString number = p.pointNumber;
                                                    number.TrimLeft();
                                                    if (!approach(p) || number != "4") return false;
                                                    p.opMode = 'D';
                                                    return true;
                                                }),
              1);
    // Point 4 now flies in departure mode, so the departure class 0 fails the run.
    EXPECT_EQ(CheckOpsSpectralClasses(scenarios), 0);
    EXPECT_TRUE(LastErrorIs(
        "Approach Operations for the aircraft \"PISTN1\" have been defined in case \"SCEN1\".\n"
        "The Departure Spectral class for for the noise id \"NUSR3\" has been assigned to Spectral "
        "Class \"000_None\".\nPlease assign a valid spectral class for this operation prior to "
        "running the case."))
        << Messages();
}

// The decelerating steps of an approach procedure fly on departure thrust; the others need
// the approach class only.
TEST_F(SpectralChecks, ApproachDecelerationStepsNeedADepartureClass) {
    StartStudy();
    // Group nusr4 has approach class 202 and departure class 0. JETSM1's three approach steps of
    // types other than B pass. Once its two B steps are adopted as well, the check fails.
    AddGroup("nusr4", 202, 0);
    auto* jet = dynamic_cast<apx::aircraft::CAcft*>(Airplanes()->FindRecord("JETSM1      "));
    ASSERT_NE(jet, nullptr);
    jet->noiseId = "NUSR4       ";
    const auto approachStep = [](const apx::profiles::CTProcStep& s, bool decelerating) {
        return s.Aircraft() == "JETSM1      " && s.opCode == 'A' &&
               (s.stepType == 'B') == decelerating;
    };
    ASSERT_EQ(
        Adopt<apx::profiles::CTProcStep>(
            "procedur.dbf", [&](apx::profiles::CTProcStep& s) { return approachStep(s, false); }),
        3);
    const std::vector<apx::noise::ScenarioOperations> scenarios = {
        {"SCEN1", {OpsCalc({"JETSM1"})}}};
    EXPECT_EQ(CheckOpsSpectralClasses(scenarios), 1) << "descents and the landing\n" << Messages();

    ASSERT_EQ(
        Adopt<apx::profiles::CTProcStep>(
            "procedur.dbf", [&](apx::profiles::CTProcStep& s) { return approachStep(s, true); }),
        2);
    EXPECT_EQ(CheckOpsSpectralClasses(scenarios), 0);
    EXPECT_TRUE(LastErrorIs(
        "Approach Operations for the aircraft \"JETSM1\" have been defined in case \"SCEN1\".\n"
        "The Departure Spectral class for for the noise id \"NUSR4\" has been assigned to Spectral "
        "Class \"000_None\".\nPlease assign a valid spectral class for this operation prior to "
        "running the case."))
        << Messages();
}

// Afterburner points of a military airplane need an afterburner class: with none, its
// departure (whose points run partly on afterburner) stops the run.
TEST_F(SpectralChecks, MilitaryAfterburnerPointsNeedAnAfterburnerClass) {
    // The military list holds MILJET1. NMIL1 in the military noise groups is flagged as user data
    // and MILJET1's ten profile points become the study's own. With its afterburner class the
    // check passes; set to 0, the departure fails. CheckSpectralClassNone still returns 1, since
    // its rule needs both the approach and departure classes at 0.
    CopyStudy();
    SetMilitaryList({"MILJET1"});
    Start();
    auto* groups = dynamic_cast<CStaticDoc*>(apx::app::DocumentLists::Current()->OpenDocWithParents(
        (study_ / "milnois_grp.dbf").string()));
    ASSERT_NE(groups, nullptr) << Messages();
    auto* nmil1 = dynamic_cast<apx::noise::CNoiseGroup*>(groups->FindRecord("NMIL1       "));
    ASSERT_NE(nmil1, nullptr);
    nmil1->SetFlags(apx::core::kRecordUserData);
    ASSERT_EQ(Adopt<apx::profiles::CTProfilePt>(
                  "milprof_pts.dbf",
                  [](apx::profiles::CTProfilePt& p) { return p.Aircraft() == "MILJET1     "; }),
              10);
    const std::vector<apx::noise::ScenarioOperations> scenarios = {
        {"SCEN1", {OpsCalc({"MILJET1"})}}};
    EXPECT_EQ(CheckOpsSpectralClasses(scenarios), 1) << "classes 223, 121, 121\n" << Messages();

    nmil1->afterburner = 0;
    EXPECT_EQ(CheckOpsSpectralClasses(scenarios), 0);
    EXPECT_TRUE(LastErrorIs(
        "Departure Operations for the aircraft \"MILJET1\" have been defined in case \"SCEN1\".\n"
        "The Spectral class for this operation mode for the noise id \"NMIL1\" has been assigned "
        "to Spectral Class \"000_None\".\nPlease assign a valid spectral class for this operation "
        "prior to running the case."))
        << Messages();
    EXPECT_EQ(CheckSpectralClassNone(), 1) << "two of the three classes remain";
}

}  // namespace
}  // namespace aircrafttest
