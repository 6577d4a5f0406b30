// The import of a conversion's files into the open study (a copy of the demo study): the
// files copied to their places with a case folder made, the refusals before anything is
// touched, Cancel, and the tables' open documents closed and shown again.
#include "apx/import/study_import.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "apx/app/documents/static_doc.h"
#include "apx/app/testing/app_driver.h"
#include "apx/res/ids.h"
#include "platform/base/testing/temp_dir.h"
#include "platform/qt/testing/fwtest.h"
#include "process_test_support.h"

namespace fs = std::filesystem;
using apx::core::CPathName;
using apx::core::CStringEx;
using apx::testing::readFile;
using importtest::WriteFile;

namespace {

// Copies a C string into the CStringEx that the process constructors take. Kept uses it for the
// fixed process name "Import Test".
CStringEx Named(const char* name) {
    CStringEx text;
    text.Assign(name);
    return text;
}

// An import whose log lines are kept.
template <class Base>
class Kept : public Base {
public:
    // The conversion's folder becomes the import's input path, where the source files are looked
    // up. The study that receives them is the one Start left open, not a constructor argument.
    Kept(const fs::path& input) : Base(Named("Import Test"), CPathName(input.c_str())) {}
    // Captures each log line in order, so tests can compare the exact text a run reports.
    void LogLine(const CStringEx& text) override { lines.emplace_back(text.GetData()); }
    std::vector<std::string> lines;
};
using KeptImport = Kept<CStudyImportProcess>;
using KeptTableImport = Kept<CStudyTableImportProcess>;

class StudyImport : public ::testing::Test {
protected:
    // The `study` and `out` paths mean something only after this returns true, which is why every
    // test asserts it first.
    bool Start() { return importtest::StartWithOutFolder(app, study, out); }
    // The study's files, by path, with their bytes.
    std::vector<std::pair<std::string, std::string>> StudyFiles() const {
        // Directories go in with empty contents, so a folder created by a refused import still
        // changes the snapshot.
        std::vector<std::pair<std::string, std::string>> files;
        for (const auto& entry : fs::recursive_directory_iterator(study))
            files.emplace_back(entry.path().string(),
                               entry.is_regular_file() ? readFile(entry.path()) : "");
        // The order of recursive_directory_iterator is unspecified. Sorting lets two snapshots be
        // compared with ==.
        std::sort(files.begin(), files.end());
        return files;
    }

    // Records every message box shown during the test. Answer sets the button that the replace
    // warning receives.
    fwtest::Script script;
    apptest::AppDriver app;
    fs::path study, out;
};

TEST_F(StudyImport, FilesGoToTheStudyAndACaseFolderIsMade) {
    ASSERT_TRUE(Start());
    WriteFile(out / "_fp.bin", "plans");
    fs::copy_file(study / "CASE1" / "ops_flt.dbf", out / "ops_flt.dbf");
    WriteFile(study / "_fp.bin", "old plans");
    // Items are study-relative destinations. Their sources are found in `out` by file name, so
    // out/ops_flt.dbf lands in the new folder CASE9.
    KeptImport import(out);
    import.AddFileItem(CPathName("_fp.bin"));
    import.AddFileItem(CPathName("CASE9/ops_flt.dbf"));
    script.Answer(IDOK);
    EXPECT_TRUE(import.Run());
    EXPECT_EQ(readFile(study / "_fp.bin"), "plans");
    EXPECT_EQ(readFile(study / "CASE9" / "ops_flt.dbf"), readFile(out / "ops_flt.dbf"));
    // The replaced study file is set aside as _fp.bi1 during the copy. Its absence shows that the
    // backup was removed once the copy succeeded.
    EXPECT_FALSE(fs::exists(study / "_fp.bi1")) << "the backup goes after success";
    // The plain import logs only its opening line, with no per-file lines. Compare the table
    // import below.
    EXPECT_EQ(import.lines,
              (std::vector<std::string>{"Importing data for study " + study.string() + "."}));
    // Texts are "caption|text". Exactly one box, the replace question, is expected.
    EXPECT_EQ(script.Texts(),
              (std::vector<std::string>{"Warning|Process will replace existing records in the "
                                        "current study!\n Do you want to proceed?"}));
}

TEST_F(StudyImport, RefusalsComeBeforeAnyFileIsTouched) {
    ASSERT_TRUE(Start());
    WriteFile(out / "x.bin", "x");
    // The folder exists, so an absolute path into it names a real place outside the study, and
    // "not a study file" is the only reason left to refuse it.
    fs::create_directories(app.Home().root / "elsewhere");
    struct Case {
        std::string item;
        fs::path input;
        UINT error;
        // An empty message means only the error id is checked.
        std::string message;  // empty: not looked at
    } cases[] = {
        {"CASE1/deeper/x.bin", out, IDS_OUTPUT_PATH_REQUIRED,
         "A valid path for the output data is required"},
        {(app.Home().root / "elsewhere" / "x.bin").string(), out, IDS_NOT_STUDY_FILE,
         "The file " + (app.Home().root / "elsewhere" / "x.bin").string() +
             " is not an APX study file."},
        {"missing.bin", out, IDS_FILE_DOES_NOT_EXIST, ""},
        {"runway.dbf", study, IDS_FILE_OVERWRITES_ITSELF, ""},
    };
    // Taken once before all cases, so a case that touches the study shows up in the final
    // comparison however it ends.
    const auto before = StudyFiles();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // A fresh Script per case keeps its message count to this case's boxes. One box means the
        // error was shown and no replace question was asked.
        fwtest::Script boxes;
        // The last case passes the study itself as input, so runway.dbf would be copied onto
        // itself.
        KeptImport import(c.input);
        import.AddFileItem(CPathName(c.item.c_str()));
        EXPECT_FALSE(import.Run());
        EXPECT_EQ(import.GetError(), c.error);
        ASSERT_EQ(boxes.Messages().size(), 1u) << "no confirmation asked";
        if (!c.message.empty()) {
            EXPECT_NE(boxes.Messages()[0].text.find(c.message), std::string::npos)
                << boxes.Messages()[0].text;
        }
    }
    EXPECT_EQ(StudyFiles(), before);
    // Unlike CASE9 in the first test, the refused two-level path must not leave its folder behind.
    EXPECT_FALSE(fs::exists(study / "CASE1" / "deeper"));
}

TEST_F(StudyImport, CancellingTheWarningLeavesTheStudyAsItWas) {
    ASSERT_TRUE(Start());
    fs::copy_file(study / "runway.dbf", out / "runway.dbf");
    const auto before = StudyFiles();
    KeptImport import(out);
    import.AddFileItem(CPathName("runway.dbf"));
    // Cancel on the replace question stops the run before any file is copied.
    script.Answer(IDCANCEL);
    EXPECT_FALSE(import.Run());
    EXPECT_EQ(import.GetError(), 2u);
    // The stop notice is the last box, shown after the cancelled question.
    EXPECT_EQ(script.Messages().back().text, "Processing stopped at your request.");
    EXPECT_EQ(StudyFiles(), before);
}

TEST_F(StudyImport, WithoutAStudyTheImportFailsAtOnce) {
    ASSERT_TRUE(app.Start());
    // The app runs without a study. The empty fresh folder stands in as input, but the run fails
    // on the missing study first.
    KeptImport import(apx::testing::freshTestDir("apx_import", "nostudy"));
    import.AddFileItem(CPathName("_fp.bin"));
    EXPECT_FALSE(import.Run());
    EXPECT_EQ(import.GetError(), IDS_INPUT_PATH_REQUIRED);
    // Neither path is resolved when the study is missing, so both getters stay empty.
    EXPECT_TRUE(import.GetInputPath().IsEmpty());
    EXPECT_TRUE(import.GetOutputPath().IsEmpty());
}

TEST_F(StudyImport, OpenTablesAreClosedForTheCopyAndShownAgain) {
    ASSERT_TRUE(Start());
    fs::copy_file(study / "runway.dbf", out / "runway.dbf");
    fs::copy_file(study / "CASE1" / "ops_flt.dbf", out / "ops_flt.dbf");
    const std::string runways = (study / "runway.dbf").string();
    // The runway table is opened as a document with its form, so the import has an open document
    // to close before copying over its file.
    auto* opened =
        dynamic_cast<CStaticDoc*>(app.OpenDocument(IDR_RUNWAY_TEMPLATE, runways.c_str()));
    ASSERT_NE(opened, nullptr);
    ASSERT_NE(opened->ActivateViewOfTemplate(opened->GetDocTemplate()), nullptr)
        << "the runway form shown";
    // The table import, unlike the plain one, logs one line per imported table.
    KeptTableImport import(out);
    import.AddFileItem(CPathName("runway.dbf"));
    import.AddFileItem(CPathName("CASE1/ops_flt.dbf"));
    script.Answer(IDOK);
    EXPECT_TRUE(import.Run());
    // Per-file lines show the item with a backslash separator even though it was added as
    // "CASE1/ops_flt.dbf".
    EXPECT_EQ(import.lines,
              (std::vector<std::string>{"Importing data for study " + study.string() + ".",
                                        "\tImported data for runway.dbf",
                                        "\tImported data for CASE1\\ops_flt.dbf"}));
    auto* doc = dynamic_cast<CStaticDoc*>(app.App().FindOpenDocByPath(runways));
    ASSERT_NE(doc, nullptr);
    // After the copy the runway document is found again by path with a view, so it was shown again
    // rather than left closed.
    EXPECT_NE(doc->GetViewOfClass(nullptr), nullptr) << "its form is shown again";
    auto* flights = dynamic_cast<CStaticDoc*>(
        app.App().FindOpenDocByPath((study / "CASE1" / "ops_flt.dbf").string()));
    ASSERT_NE(flights, nullptr) << "every imported table is open";
    // ops_flt.dbf had no open window before. After the import it is open as a document but gets no
    // view.
    EXPECT_EQ(flights->GetViewOfClass(nullptr), nullptr) << "one that had no window gets none";
}

// A table whose header counts other than its rows, or whose fields are not its template's,
// would be read by the study as empty or misread: refused before the question, naming the
// table, and every study file stays byte for byte.
TEST_F(StudyImport, ATableTheStudyWouldMisreadIsRefusedAndTheStudyStaysAsItWas) {
    ASSERT_TRUE(Start());
    const fs::path flights = out / "ops_flt.dbf";
    // Writes the dBase header's 32-bit little-endian record count at bytes 4..7. For example,
    // count 258 gives bytes 02 01 00 00.
    const auto setCount = [](std::string& dbf, std::uint32_t count) {
        for (int i = 0; i < 4; ++i)
            dbf[4 + static_cast<std::size_t>(i)] = static_cast<char>(count >> (8 * i));
    };
    const std::string table = readFile(study / "CASE1" / "ops_flt.dbf");
    // Reads only the low two bytes of that header count as the true row count of the demo table.
    const std::uint32_t rows =
        static_cast<unsigned char>(table[4]) | static_cast<unsigned char>(table[5]) << 8;
    // More than one row keeps the rows - 1 case nonzero and distinct from the zero case.
    ASSERT_GT(rows, 1u);
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
        std::string reason;
    };
    const Case cases[] = {
        {"a header counting none of its rows", [&](std::string& b) { setCount(b, 0); },
         "DBF file '" + flights.string() +
             "' is damaged: its header counts 0 records, the file holds " + std::to_string(rows)},
        {"a header counting one row less", [&](std::string& b) { setCount(b, rows - 1); },
         "DBF file '" + flights.string() + "' is damaged: its header counts " +
             std::to_string(rows - 1) + " records, the file holds " + std::to_string(rows)},
        {"a field renamed", [](std::string& b) { b[32] = 'Q'; },
         "DBF file '" + flights.string() + "' has the fields Q"},
    };
    // Each case rewrites only the copy in `out`, so one snapshot serves every case.
    const auto before = StudyFiles();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = table;
        c.damage(bytes);
        WriteFile(flights, bytes);
        fwtest::Script boxes;
        KeptTableImport import(out);
        import.AddFileItem(CPathName((study / "CASE1" / "ops_flt.dbf").c_str()));
        EXPECT_FALSE(import.Run());
        EXPECT_EQ(import.GetError(), static_cast<UINT>(IDS_TABLE_NOT_IMPORTED));
        ASSERT_EQ(boxes.Messages().size(), 1u) << "no question, one message";
        EXPECT_NE(boxes.Messages()[0].text.find("The table cannot be imported: " + c.reason),
                  std::string::npos)
            << boxes.Messages()[0].text;
        // No per-table success line may appear for a refused table.
        for (const std::string& line : import.lines)
            EXPECT_EQ(line.find("Imported data for"), std::string::npos) << line;
        EXPECT_EQ(StudyFiles(), before);
    }
}

// A NUL inside a field's text would be read as its end (XDMO as XD): the table is refused as
// the forms refuse a value they cannot take, naming the record and field, and the study stays
// byte for byte. NULs that fill a field's end are padding, and such a table is imported.
TEST_F(StudyImport, ANulInsideAFieldsTextIsRefusedAndNulPaddingIsTaken) {
    ASSERT_TRUE(Start());
    const fs::path runways = out / "runway.dbf";
    const std::string table = readFile(study / "runway.dbf");
    ASSERT_GT(table.size(), 32u);
    // The first record: its deletion mark, RWY1 and RWY2 of 8 characters, then AIRPORT.
    const std::size_t record =
        static_cast<unsigned char>(table[8]) | static_cast<unsigned char>(table[9]) << 8;
    // The AIRPORT value starts after a 1-byte deletion mark and two 8-character fields, at offset
    // 17.
    ASSERT_EQ(table.substr(record + 17, 4), "XDMO");
    const auto before = StudyFiles();
    std::string bytes = table;
    // Puts a NUL in place of the third character, 'M'. The refusal message shows that byte as '?',
    // giving "XD?O".
    bytes[record + 19] = '\0';
    WriteFile(runways, bytes);
    {
        fwtest::Script boxes;
        KeptTableImport import(out);
        import.AddFileItem(CPathName((study / "runway.dbf").c_str()));
        EXPECT_FALSE(import.Run());
        EXPECT_EQ(import.GetError(), static_cast<UINT>(IDS_TABLE_NOT_IMPORTED));
        ASSERT_EQ(boxes.Messages().size(), 1u) << "no question, one message";
        EXPECT_NE(boxes.Messages()[0].text.find("The table cannot be imported: DBF file '" +
                                                runways.string() +
                                                "', record 1, field AIRPORT: The value XD?O is "
                                                "invalid."),
                  std::string::npos)
            << boxes.Messages()[0].text;
        EXPECT_EQ(StudyFiles(), before);
    }

    // RWY2 "27" filled up with NULs instead of blanks.
    bytes = table;
    ASSERT_EQ(table.substr(record + 9, 8), "27      ");
    // Offsets 11..16 are the six blanks after "27" in RWY2, replaced by trailing NULs.
    std::fill(bytes.begin() + static_cast<long>(record) + 11,
              bytes.begin() + static_cast<long>(record) + 17, '\0');
    WriteFile(runways, bytes);
    // The padded table passes the checks and so reaches the replace question, which is answered
    // OK.
    script.Answer(IDOK);  // replace the study's records
    KeptTableImport import(out);
    import.AddFileItem(CPathName((study / "runway.dbf").c_str()));
    EXPECT_TRUE(import.Run()) << ::testing::PrintToString(script.Texts());
    // The study copy must equal the padded bytes exactly, with its NULs kept.
    EXPECT_EQ(readFile(study / "runway.dbf"), bytes);
}

}  // namespace
