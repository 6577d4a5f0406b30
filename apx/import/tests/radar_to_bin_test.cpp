// The radar track conversion as a job: earlier files are replaced when the run succeeds and
// come back byte-identical when the user stops it after an input error.
#include "apx/import/radar_to_bin.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "apx/app/frame/message_dlg.h"
#include "apx/core/values/apx_map.h"
#include "apx/res/ids.h"
#include "platform/base/testing/temp_dir.h"
#include "platform/qt/testing/fwtest.h"
#include "process_test_support.h"

namespace fs = std::filesystem;
using apx::core::CPathName;
using apx::testing::readFile;
using importtest::WriteFile;

namespace {

class RadarToBinJob : public ::testing::Test {
protected:
    void SetUp() override {
        dir = apx::testing::freshTestDir("apx_import", "radar");
        fs::create_directories(dir / "OUT");
        savedMap = apx::core::StudyMap();
        apx::core::StudyMap().SetOrigin(35.0, -97.0, false);
        settings.originLat = 35.0;
        settings.originLon = -97.0;
    }
    void TearDown() override { apx::core::StudyMap() = savedMap; }

    // The next question is answered with that button; its text is kept.
    void Answer(int button) {
        script.OnDialog([this, button](CDialog& d) {
            questions.push_back(dynamic_cast<CMessageTextDlg&>(d).GetText().GetData());
            fwtest::Click(&d, button);
        });
    }
    std::unique_ptr<CRadarToBinProcess> Job(const std::string& text) {
        WriteFile(dir / "radar.csv", text);
        apx::core::CStringEx name;
        name.Assign("Radar Processor");
        auto job =
            std::make_unique<CRadarToBinProcess>(name, CPathName((dir / "radar.csv").c_str()),
                                                 CPathName((dir / "OUT").c_str()), settings);
        return job;
    }
    // A job over earlier files that stops at its second flight's error, its restore question
    // answered `restore`: whether it ran.
    bool StopAtAnError(int restore) {
        WriteFile(dir / "OUT" / "_fp.bin", "old plans");
        WriteFile(dir / "OUT" / "_tk.bin", "old points");
        auto job =
            Job("1,F1,B738,A,DFW,OKC,17L\n,1,1,2,3000\n2,F2,B738,T,DFW,OKC,17L\n,1,1,2,3000\n");
        Answer(IDC_YES_TO_ALL);  // replace the earlier files
        Answer(IDNO);            // do not go on checking
        Answer(restore);
        const bool ran = job->Run() != FALSE;
        error = job->GetError();
        return ran;
    }

    fs::path dir;
    UINT error = 0;
    apx::core::ApxMap savedMap;
    apx::import::RadarSettings settings;
    fwtest::Script script;
    std::vector<std::string> questions;
};

TEST_F(RadarToBinJob, ASuccessfulRunReplacesTheEarlierFiles) {
    WriteFile(dir / "OUT" / "_fp.bin", "old plans");
    WriteFile(dir / "OUT" / "_tk.bin", "old points");
    auto job = Job("1,F1,B738,A,DFW,OKC,17L\n,1,1,2,3000\n");
    Answer(IDC_YES_TO_ALL);  // replace the earlier files

    EXPECT_TRUE(job->Run());
    EXPECT_EQ(readFile(dir / "OUT" / "_fp.bin").size(), 40u);
    EXPECT_EQ(readFile(dir / "OUT" / "_tk.bin").size(), 16u);
    EXPECT_FALSE(fs::exists(dir / "OUT" / "_fp.bi1")) << "the backup goes after success";
    EXPECT_TRUE(script.Messages().empty());
}

TEST_F(RadarToBinJob, StoppingAfterAnErrorPutsTheEarlierFilesBack) {
    EXPECT_FALSE(StopAtAnError(IDC_YES_TO_ALL));  // restore the originals
    ASSERT_GE(questions.size(), 2u);
    EXPECT_EQ(questions[1],
              "An error occurred processing the data\nNo output files will be created.  Do you "
              "want to continue "
              "checking the input data?");
    EXPECT_EQ(error, 2u);
    EXPECT_EQ(readFile(dir / "OUT" / "_fp.bin"), "old plans");
    EXPECT_EQ(readFile(dir / "OUT" / "_tk.bin"), "old points");
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_NE(script.Messages()[0].text.find("Processing stopped at your request."),
              std::string::npos)
        << script.Messages()[0].text;
}

// Cancel at the first restore question: the job's files stay, and the earlier files stay
// beside them as their backups, byte for byte.
TEST_F(RadarToBinJob, CancellingTheRestoreKeepsTheEarlierFilesAsBackups) {
    EXPECT_FALSE(StopAtAnError(IDCANCEL));  // restore nothing
    EXPECT_EQ(questions.size(), 3u);
    EXPECT_EQ(readFile(dir / "OUT" / "_fp.bi1"), "old plans");
    EXPECT_EQ(readFile(dir / "OUT" / "_tk.bi1"), "old points");
}

}  // namespace
