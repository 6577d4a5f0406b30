// The spectral-class checks before a run, on a copy of the demo study: user noise
// identifiers without classes, flown operations needing a "000_None" mode, and the user
// spectra file.
#include <gtest/gtest.h>

#include <fstream>

#include "aircraft_test_support.h"
#include "apx/app/doc_lists.h"
#include "apx/core/tests/dbf_test_support.h"
#include "apx/noise/spectral_checks.h"

namespace aircrafttest {
namespace {

namespace fs = std::filesystem;
using apx::noise::CheckOpsSpectralClasses;
using apx::noise::CheckSpectralClassNone;
using apx::noise::CheckUserSpectra;

class SpectralChecks : public AircraftStudy {
protected:
    void AddGroup(const char* id, int app, int dep, int afb = 0) {
        auto group = NewGroup(id, 'L', 'I', app, dep, afb);
        ASSERT_EQ(NoiseGroups()->AddRecord(nullptr, group.get(), TRUE, FALSE), 0u) << Messages();
    }
    bool SawMessageStarting(const std::string& start) const {
        for (const std::string& text : script.Texts())
            if (text.find("|" + start) != std::string::npos) return true;
        return false;
    }
    static std::string Spectrum(int numbers, const char* end) {
        std::string line = "/301 A";
        for (int i = 0; i < numbers; ++i) line += " " + std::to_string(60 + i) + ".5";
        return line + end;
    }
    // A calculated-operations table holding one row for each airplane.
    fs::path OpsCalc(const std::vector<std::string>& airplanes) {
        apx::core::testing::TableSpec spec;
        spec.fields = {{"ACFT", 'C', 12}, {"OP", 'C', 1}};
        for (std::string id : airplanes) {
            id.resize(12, ' ');
            spec.records.push_back(" " + id + "D");
        }
        const fs::path table = study_ / "SCEN1" / "ops_calc_test.dbf";
        apx::core::testing::WriteFile(table, apx::core::testing::MakeTable(spec));
        return table;
    }
};

TEST_F(SpectralChecks, AUserIdentifierWithoutApproachAndDepartureClassesStopsTheRun) {
    StartStudy();
    EXPECT_EQ(CheckSpectralClassNone(), 1) << Messages();
    AddGroup("nusr1", 0, 0, 125);
    EXPECT_EQ(CheckSpectralClassNone(), 0);
    EXPECT_TRUE(SawMessageUnder("Both Spectral Class types for the noise identifier \"NUSR1       \" cannot be assigned "
                                "to Spectral Class \"000_None\".",
                                "Input Error"))
        << Messages();
    // The same identifier as standard data is not held to the rule.
    NoiseGroups()->FindRecord("NUSR1       ")->SetFlags(0);
    EXPECT_EQ(CheckSpectralClassNone(), 1);
}

TEST_F(SpectralChecks, NonStandardClassesNeedACompleteSpectrumInTheUserFile) {
    StartStudy();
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
         "The Approach Spectral Class Identifier for\"NUSR1       \" does not match an APX Standard Spectral Class "
         "Identifier. Non-APX Standard identifiers must be defined in the \"userspectra.txt\" file. This file does not "
         "exist."},
        {"24 numbers and a blank", Spectrum(24, " \n"), 1, nullptr},
        {"24 numbers ending the line", Spectrum(24, "\n"), 1, nullptr},
        {"24 numbers, CR LF", Spectrum(24, "\r\n"), 1, nullptr},
        {"24 numbers, no line end", Spectrum(24, ""), 1, nullptr},
        {"25 numbers", Spectrum(25, "\n"), 1, nullptr},
        {"23 numbers", Spectrum(23, " \n"), 0,
         "The Approach Spectral Class identifier \"301\" does not contain valid spectral data for all frequencies in "
         "\"userspectra.txt\"."},
        {"first line serves", Spectrum(23, "\n") + Spectrum(24, "\n"), 0,
         "The Approach Spectral Class identifier \"301\" does not contain valid spectral data for all frequencies in "
         "\"userspectra.txt\"."},
        {"another class", "/302 A 1 2 3\n", 0,
         "The Approach Spectral Class Identifier for \"NUSR1       \" is not located in the \"userspectra.txt\" file."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(file);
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

    EXPECT_EQ(CheckOpsSpectralClasses({{"SCEN1", {OpsCalc({"JETLG1"}).string()}}}), 1)
        << "JETSM1 flies no operation of the scenario\n" << Messages();
    EXPECT_EQ(CheckOpsSpectralClasses({{"SCEN1", {OpsCalc({"JETLG1", "JETSM1"}).string()}}}), 0);
    EXPECT_TRUE(SawMessageUnder("Departure Operations for the aircraft \"JETSM1\" have been defined in case \"SCEN1\".\n"
                                "The Spectral class for this operation mode for the noise id \"NUSR2\" has been "
                                "assigned to Spectral Class \"000_None\".\nPlease assign a valid spectral class for "
                                "this operation prior to running the case.",
                                "Error"))
        << Messages();
}

}  // namespace
}  // namespace aircrafttest
