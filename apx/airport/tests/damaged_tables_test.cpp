// Layout tables of the demo study whose headers count records their files do not hold: each
// is refused once with the damaged-table message, without reading on into records that are
// not there, and no file of the study changes from the refusal to the study's close.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>

#include "platform/base/testing/peak_memory.h"
#include "apx/app/doc_lists.h"
#include "apx/app/study_app.h"
#include "apx/app/testing/app_driver.h"
#include "apx/core/tests/dbf_test_support.h"
#include "platform/qt/testing/fwtest.h"

namespace airporttest {
namespace {

namespace fs = std::filesystem;
using apx::core::testing::ReadFile;

// Every file below the folder with its bytes.
std::map<std::string, std::vector<std::uint8_t>> FilesBelow(const fs::path& folder) {
    std::map<std::string, std::vector<std::uint8_t>> out;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) out[fs::relative(entry.path(), folder).string()] = ReadFile(entry.path());
    return out;
}

class DamagedTables : public ::testing::Test {
protected:
    // The demo copy's `table` made to count `count` records (0: one more than it holds), the
    // study opened and the table asked for, the study closed again.
    void OpenWithCount(const char* table, std::uint32_t count) {
        const fs::path study = app.CopyDemo();
        ASSERT_FALSE(study.empty());
        path = study / table;
        auto bytes = ReadFile(path);
        ASSERT_GE(bytes.size(), 32u);
        held = apx::core::testing::Get32(bytes, 4);
        counted = count != 0 ? count : held + 1;
        for (int i = 0; i < 4; ++i) bytes[4 + static_cast<size_t>(i)] = static_cast<std::uint8_t>(counted >> (8 * i));
        apx::core::testing::WriteFile(path, bytes);

        apx::testing::resetPeakMemory();
        const long memory = apx::testing::peakMemoryKb();
        ASSERT_TRUE(app.Start({(study / "study.apx").string()}));
        // What the study's opening makes (its error log, missing tables from their templates)
        // is there before the table is asked for.
        const auto before = FilesBelow(study);
        EXPECT_EQ(before.at(table), bytes);
        EXPECT_EQ(apx::app::DocumentLists::Current()->OpenDocWithParents(path.string()), nullptr);
        EXPECT_LT(apx::testing::peakMemoryKb() - memory, 64 * 1024) << "kB more at the peak";
        ASSERT_TRUE(dynamic_cast<CStudyApp&>(app.App()).CloseStudy());
        EXPECT_EQ(Changed(before, FilesBelow(study)), std::vector<std::string>{});
    }
    // The files that differ, were added or went.
    static std::vector<std::string> Changed(const std::map<std::string, std::vector<std::uint8_t>>& before,
                                            const std::map<std::string, std::vector<std::uint8_t>>& after) {
        std::vector<std::string> out;
        for (const auto& [name, bytes] : before) {
            const auto found = after.find(name);
            if (found == after.end() || found->second != bytes) out.push_back(name);
        }
        for (const auto& [name, bytes] : after)
            if (before.count(name) == 0) out.push_back(name + " (new)");
        return out;
    }

    fwtest::Script script;  // answers every box and dialog
    apptest::AppDriver app;
    fs::path path;
    std::uint32_t held = 0;
    std::uint32_t counted = 0;
};

TEST_F(DamagedTables, ARunwayTableCountingOneRecordMoreIsRefusedOnce) {
    OpenWithCount("runway.dbf", 0);
    ASSERT_GT(held, 0u);
    ASSERT_EQ(script.Messages().size(), 1u) << ::testing::PrintToString(script.Texts());
    EXPECT_EQ(script.Messages()[0].text, "DBF file '" + path.string() + "' is damaged: its header counts " +
                                             std::to_string(held + 1) + " records, the file holds " +
                                             std::to_string(held));
    EXPECT_EQ(script.Messages()[0].caption, "File read error");
}

TEST_F(DamagedTables, ATrackSegmentTableCountingFourBillionRecordsIsRefusedOnce) {
    OpenWithCount("trk_segs.dbf", 0xFFFFFFFFu);
    ASSERT_EQ(script.Messages().size(), 1u) << ::testing::PrintToString(script.Texts());
    EXPECT_EQ(script.Messages()[0].text, "DBF file '" + path.string() +
                                             "' is damaged: its header counts 4294967295 records, the file holds " +
                                             std::to_string(held));
}

}  // namespace
}  // namespace airporttest
