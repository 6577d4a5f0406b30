// Whether an output folder lies in the study folder: decided on resolved paths, with names
// compared as the file system compares them.
#include "apx/import/proc_import_paths.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/base/testing/temp_dir.h"

namespace fs = std::filesystem;

TEST(ProcImportPaths, OutputFoldersInsideAndOutsideTheStudy) {
    const fs::path dir = apx::testing::freshTestDir("import_core", "paths");
    fs::create_directories(dir / "study" / "CASE1");
    fs::create_directories(dir / "OUT");
    fs::create_directory_symlink(dir / "study", dir / "link");
    const std::string study = (dir / "study").string();
    struct Case {
        fs::path output;
        bool inside;
    };
    const Case cases[] = {
        {dir / "study", true},
        {fs::path(study + "/"), true},
        {dir / "study" / "CASE1", true},
        {dir / "study" / "new" / "deeper", true},  // not made yet
        {dir / "OUT" / ".." / "study", true},
        {dir / "link" / "CASE1", true},
        {dir / "OUT", false},
        {dir / "study2", false},  // a sibling sharing the name's start
        {dir / "Study", false},   // names differ by case
        {dir, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output.string());
        EXPECT_EQ(apx::import::IsInStudyFolder(study, c.output.string()), c.inside);
        EXPECT_EQ(apx::import::IsInStudyFolder(study + "/", c.output.string()), c.inside);
    }
    EXPECT_FALSE(apx::import::IsInStudyFolder("", study));
}
