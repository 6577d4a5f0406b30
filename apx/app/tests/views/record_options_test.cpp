// The confirmation options: read from the profile's options at start-up (a missing key
// leaves the option as it is), written back as 0 or 1 at exit.
#include <gtest/gtest.h>

#include <filesystem>

#include "apx/app/profile_mgr.h"
#include "apx/app/views/apx_form_view.h"
#include "platform/base/testing/temp_dir.h"

namespace {

class RecordOptions : public ::testing::Test {
protected:
    void SetUp() override {
        // A profile folder not made yet.
        const std::filesystem::path dir =
            apx::testing::freshTestDir("record_options", "") / "profile";
        path = (dir / "apx.ini").string();
    }
    void TearDown() override {
        CAPXFormView::s_bConfirmDelete = FALSE;
        CAPXFormView::s_bConfirmCommit = FALSE;
    }
    std::string path;
};

TEST_F(RecordOptions, AreReadAtStartAndWrittenBackAtExit) {
    {
        CProfileMgr profile(path.c_str());
        CString options;
        ASSERT_TRUE(profile.GetSectionName(options, 3));
        profile.WriteAppKeyInt(options, "Record Delete", 1);
        profile.WriteAppKeyInt(options, "Record Commit", 2);  // only 1 means on
        profile.Flush();
    }
    CAPXFormView::s_bConfirmCommit = TRUE;
    CProfileMgr profile(path.c_str());
    CAPXFormView::LoadRecordOptions(&profile);
    EXPECT_TRUE(CAPXFormView::s_bConfirmDelete);
    EXPECT_FALSE(CAPXFormView::s_bConfirmCommit);

    CAPXFormView::s_bConfirmDelete = FALSE;
    CAPXFormView::s_bConfirmCommit = TRUE;
    CAPXFormView::SaveRecordOptions(&profile);
    CString options;
    profile.GetSectionName(options, 3);
    int value = -1;
    EXPECT_TRUE(profile.GetAppKeyInt(options, "Record Delete", value));
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(profile.GetAppKeyInt(options, "Record Commit", value));
    EXPECT_EQ(value, 1);

    // A profile without the keys leaves the options as they are.
    CProfileMgr empty((path + ".empty").c_str());
    CAPXFormView::LoadRecordOptions(&empty);
    EXPECT_FALSE(CAPXFormView::s_bConfirmDelete);
    EXPECT_TRUE(CAPXFormView::s_bConfirmCommit);
}

}  // namespace
