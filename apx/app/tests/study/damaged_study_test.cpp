// Damaged study files, opened by the program as a user opens them: each open ends with one
// message naming the damage, holds no more memory than a clean open (within a few megabytes),
// and leaves every file of the study as it was once the study is closed again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "apx/app/doc_lists.h"
#include "apx/app/study_app.h"
#include "apx/app/testing/app_driver.h"
#include "platform/base/testing/peak_memory.h"
#include "platform/base/testing/temp_dir.h"
#include "platform/qt/testing/fwtest.h"

namespace {

namespace fs = std::filesystem;

constexpr long kFewMegabytes = 8 * 1024;  // in kB

void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::uint32_t RecordCount(const std::string& table) {
    std::uint32_t count = 0;
    for (int i = 3; i >= 0; --i)
        count = (count << 8) | static_cast<std::uint8_t>(table[4 + static_cast<size_t>(i)]);
    return count;
}

// Makes a table's header count `count` records (0: one more than the file holds); the count
// the file holds.
std::uint32_t SetRecordCount(const fs::path& table, std::uint32_t count) {
    std::string bytes = apx::testing::readFile(table);
    const std::uint32_t held = RecordCount(bytes);
    if (count == 0) count = held + 1;
    for (int i = 0; i < 4; ++i)
        bytes[4 + static_cast<size_t>(i)] = static_cast<char>(count >> (8 * i));
    WriteBytes(table, bytes);
    return held;
}

std::string Damaged(const fs::path& table, std::uint32_t counted, std::uint32_t held) {
    return "File read error|DBF file '" + table.string() + "' is damaged: its header counts " +
           std::to_string(counted) + " records, the file holds " + std::to_string(held);
}

std::string DamagedHeader(const fs::path& file, const std::string& fault) {
    return "File read error|Study header file '" + file.string() + "' is damaged: " + fault +
           ".\nThe study is not opened, and its files stay as they are.";
}

// One damage: what it does to a fresh copy of the demo study (answering the message it must
// give, as "caption|text"), the table a user then opens (empty: the damage shows on the
// study's own open), and the error file of a table whose records the damage makes
// unreadable (empty: none). Such a table's record errors are asked about between the damage's
// message and its repeat by the open that then fails; the error file keeps the table as read.
struct DamagedStudyFile {
    const char* what;
    std::function<std::string(const fs::path& study)> damage;
    const char* tableOpened;
    const char* errorFile;
};

// The study opened from its header, then the table asked for, then the study closed.
// The files below the study that are not in `before` (the error log aside).
std::vector<std::string> NewFiles(const fs::path& study,
                                  const std::map<std::string, std::string>& before) {
    std::vector<std::string> added;
    for (const auto& [name, bytes] : apx::testing::readFilesBelow(study, "apxerror.txt"))
        if (before.count(name) == 0) added.push_back(name);
    return added;
}

// Whether the study and then the table (if one is named) opened.
bool OpenAndClose(apptest::AppDriver& app, const fs::path& study, const char* table) {
    if (!app.Start({(study / "study.apx").string()})) return false;
    bool opened = app.App().GetOpenStudy() != nullptr;
    if (opened && *table != '\0')
        opened = apx::app::DocumentLists::Current()->OpenDocWithParents((study / table).string()) !=
                 nullptr;
    app.App().CloseStudy();
    return opened;
}

}  // namespace

TEST(DamagedStudy, EachOpenEndsWithItsMessageInAFewMegabytesAndChangesNoFile) {
    const DamagedStudyFile rows[] = {
        {"study.apx empty",
         [](const fs::path& study) {
             WriteBytes(study / "study.apx", "");
             return DamagedHeader(study / "study.apx", "it is empty");
         },
         "", ""},
        {"study.apx cut by 10 bytes",
         [](const fs::path& study) {
             const std::string header = apx::testing::readFile(study / "study.apx");
             WriteBytes(study / "study.apx", header.substr(0, header.size() - 10));
             return DamagedHeader(study / "study.apx", "it ends before its last field");
         },
         "", ""},
        {"study.apx whose airport-name length is 0, the name and the fields after it still there",
         [](const fs::path& study) {
             std::string header = apx::testing::readFile(study / "study.apx");
             header[9 + static_cast<std::uint8_t>(header[8])] = '\0';
             WriteBytes(study / "study.apx", header);
             return DamagedHeader(study / "study.apx", "it holds more bytes than its fields");
         },
         "", ""},
        {"study.csv with carriage returns alone ending its lines",
         [](const fs::path& study) {
             std::string settings = apx::testing::readFile(study / "study.csv");
             for (size_t at; (at = settings.find("\r\n")) != std::string::npos;)
                 settings.erase(at + 1, 1);
             WriteBytes(study / "study.csv", settings);
             return "File read error|Could not open file (" + (study / "study.csv").string() +
                    ")\nIts lines end in a carriage return alone, so they would run together "
                    "into one line. Save it with lines that end in a line feed, or in a carriage "
                    "return and a line feed, and open the study again.";
         },
         "", ""},
        {"case.dbf cut inside its field descriptors",
         [](const fs::path& study) {
             WriteBytes(study / "case.dbf",
                        apx::testing::readFile(study / "case.dbf").substr(0, 40));
             return std::string("File read error|Incorrect file format for this database.");
         },
         "", "scenario.err"},
        {"runway.dbf counting one record more",
         [](const fs::path& study) {
             const std::uint32_t held = SetRecordCount(study / "runway.dbf", 0);
             return Damaged(study / "runway.dbf", held + 1, held);
         },
         "runway.dbf", ""},
        {"trk_segs.dbf counting 0xFFFFFFFF records",
         [](const fs::path& study) {
             const std::uint32_t held = SetRecordCount(study / "trk_segs.dbf", 0xFFFFFFFFu);
             return Damaged(study / "trk_segs.dbf", 0xFFFFFFFFu, held);
         },
         "trk_segs.dbf", ""},
    };

    long cleanPeak = 0;
    std::vector<std::string> cleanNew;  // what a clean open adds (tables made from their templates)
    {
        fwtest::Script script;
        apptest::AppDriver app("clean");
        const fs::path study = app.CopyDemo();
        ASSERT_FALSE(study.empty());
        const auto files = apx::testing::readFilesBelow(study, "apxerror.txt");
        apx::testing::resetPeakMemory();
        const long before = apx::testing::peakMemoryKb();
        ASSERT_TRUE(OpenAndClose(app, study, "trk_segs.dbf"));
        ASSERT_TRUE(script.Messages().empty()) << testing::PrintToString(script.Texts());
        cleanPeak = apx::testing::peakMemoryKb() - before;
        cleanNew = NewFiles(study, files);
    }

    for (const DamagedStudyFile& row : rows) {
        SCOPED_TRACE(row.what);
        fwtest::Script script;
        apptest::AppDriver app(std::string("row") + std::to_string(&row - rows));
        const fs::path study = app.CopyDemo();
        ASSERT_FALSE(study.empty());
        const std::string message = row.damage(study);
        // The error log is the one file a failed open may add to.
        const auto before = apx::testing::readFilesBelow(study, "apxerror.txt");

        apx::testing::resetPeakMemory();
        const long memory = apx::testing::peakMemoryKb();
        EXPECT_FALSE(OpenAndClose(app, study, row.tableOpened));

        std::vector<std::string> allowedNew = cleanNew;
        const std::vector<std::string> texts = script.Texts();
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.front(), message);
        if (*row.errorFile == '\0') {
            EXPECT_EQ(texts.size(), 1u) << testing::PrintToString(texts);
        } else {
            EXPECT_EQ(texts.back(), message);
            EXPECT_TRUE(fs::exists(study / row.errorFile));
            allowedNew.push_back(row.errorFile);
        }
        EXPECT_LE(apx::testing::peakMemoryKb() - memory, cleanPeak + kFewMegabytes)
            << "kB more at the peak than a clean open";
        EXPECT_EQ(
            apx::testing::changedFiles(before, apx::testing::readFilesBelow(study, "apxerror.txt")),
            std::vector<std::string>{});
        for (const std::string& added : NewFiles(study, before))
            EXPECT_NE(std::find(allowedNew.begin(), allowedNew.end(), added), allowedNew.end())
                << added << " is new";
    }
}
