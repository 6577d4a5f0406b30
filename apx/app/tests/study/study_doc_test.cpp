// The study document opening a study whose files say something it must refuse or report:
// a study centre that cannot be one, versions other than its own, identifiers that are too
// long or missing, list counts that cannot be, a header cut short, and a settings file it
// cannot read or whose lines run together.
#include "apx/app/study/study_doc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "apx/app/frame/main_frame.h"
#include "apx/app/testing/app_driver.h"
#include "apx/core/tests/shown_text.h"
#include "apx/res/ids.h"
#include "platform/base/testing/temp_dir.h"
#include "platform/qt/testing/fwtest.h"

namespace fs = std::filesystem;

namespace {

class StudyDoc : public ::testing::Test {
protected:
    void SetUp() override { study_ = app.CopyDemo(); }
    // Rewrites the demo header with `edit` applied.
    void EditHeader(const std::function<void(StudyHeader&)>& edit) {
        StudyHeader h;
        std::FILE* f = std::fopen((study_ / "study.apx").c_str(), "rb");
        ASSERT_TRUE(ReadStudyHeader(f, h));
        std::fclose(f);
        edit(h);
        f = std::fopen((study_ / "study.apx").c_str(), "wb");
        ASSERT_TRUE(WriteStudyHeader(f, h));
        std::fclose(f);
        if (h.version != 700) {  // the writer always writes its own version
            std::fstream patch(study_ / "study.apx",
                               std::ios::in | std::ios::out | std::ios::binary);
            const char bytes[2] = {static_cast<char>(h.version & 0xFF),
                                   static_cast<char>(h.version >> 8)};
            patch.write(bytes, 2);
        }
    }
    bool Start() { return app.Start({(study_ / "study.apx").string()}); }
    // The study's own table `file`, made from the empty template, holding one record of each
    // identifier (its first field).
    void MakeOwnTable(const char* file, const std::vector<std::string>& ids) {
        std::string table = apx::testing::readFile(fs::path(APX_BIN_DIR) / "sys_dbf" / file);
        const auto recordSize =
            static_cast<unsigned char>(table[10]) | static_cast<unsigned char>(table[11]) << 8;
        ASSERT_EQ(table.back(), '\x1A');
        table.pop_back();
        for (const std::string& id : ids) {
            std::string record(static_cast<size_t>(recordSize), ' ');
            record.replace(1, id.size(), id);
            table += record;
        }
        table += '\x1A';
        table[4] = static_cast<char>(ids.size());
        std::ofstream(study_ / file, std::ios::binary) << table;
    }
    // The line of study.csv that starts with `key` replaced by `line`.
    void ReplaceSettingsLine(const std::string& key, const std::string& line) {
        std::string csv = apx::testing::readFile(study_ / "study.csv");
        const size_t at = csv.find(key);
        ASSERT_NE(at, std::string::npos) << key;
        csv.replace(at, csv.find("\r\n", at) - at, line);
        std::ofstream(study_ / "study.csv", std::ios::binary) << csv;
    }
    CString Title() {
        CString title;
        app.MainFrame()->GetWindowText(title);
        return title;
    }

    fwtest::Script script;
    apptest::AppDriver app;
    fs::path study_;
};

TEST_F(StudyDoc, ALatitudeOf74DegreesIsNoStudyCentre) {
    EditHeader([](StudyHeader& h) { h.origin.lat = 74.0 * M_PI / 180.0; });
    ASSERT_TRUE(Start());
    EXPECT_EQ(app.App().GetOpenStudy(), nullptr);
    EXPECT_EQ(script.Texts(),
              (std::vector<std::string>{"APX 7.0|Latitude 74.000000 and longitude -98.500000 "
                                        "cannot be used as a study center."}));
    EXPECT_STREQ(Title(), "APX 7.0a ");
    EXPECT_EQ(app.MainFrame()->GetCurrentMenuId(), IDR_MAINFRAME);
}

TEST_F(StudyDoc, OnlyItsOwnVersionOpens) {
    struct Case {
        int version;
        std::vector<std::string> messages;
    } const cases[] = {
        {600, {}},  // the caller converts such a study; the open says nothing
        {800, {"APX 7.0|Incorrect or incompatible version number"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        EditHeader([&c](StudyHeader& h) { h.version = static_cast<std::uint16_t>(c.version); });
        fwtest::Script each;
        apptest::AppDriver run("Version" + std::to_string(c.version));
        ASSERT_TRUE(run.Start({(study_ / "study.apx").string()}));
        EXPECT_EQ(run.App().GetOpenStudy(), nullptr);
        EXPECT_EQ(each.Texts(), c.messages);
    }
}

// Units other than feet and metres are refused as a version is: the study would be read in
// units it was not made in. Neither file changes.
TEST_F(StudyDoc, UnitsOtherThanFeetOrMetresAreRefused) {
    for (const int units : {0xFFFF, 0x0200}) {
        SCOPED_TRACE(units);
        EditHeader([units](StudyHeader& h) { h.units = units; });
        const std::string header = apx::testing::readFile(study_ / "study.apx");
        const std::string settings = apx::testing::readFile(study_ / "study.csv");
        fwtest::Script each;
        apptest::AppDriver run("Units" + std::to_string(units));
        ASSERT_TRUE(run.Start({(study_ / "study.apx").string()}));
        EXPECT_EQ(run.App().GetOpenStudy(), nullptr);
        EXPECT_EQ(each.Texts(),
                  std::vector<std::string>{"APX 7.0|Incorrect or incompatible units number " +
                                           std::to_string(units) +
                                           "\n(a study is in feet, 0, or in metres, 1)"});
        run.App().CloseStudy();
        EXPECT_EQ(apx::testing::readFile(study_ / "study.apx"), header);
        EXPECT_EQ(apx::testing::readFile(study_ / "study.csv"), settings);
    }
}

// study.csv as editors leave it opens without a word and is left as it was; a line the
// program cannot read is named and kept, the lines after it read; a key given twice is named
// and its later line read. Opened and closed, the files are as they were unless the open
// said why not.
TEST_F(StudyDoc, SettingsFilesAsEditorsLeaveThemAndTheirDamage) {
    using namespace std::string_literals;
    using Ids = std::vector<std::string>;
    const std::string demo = apx::testing::readFile(study_ / "study.csv");
    const std::string helicopters = "HELICOPTERS, 2, HELO01, HELO02\r\n";
    ASSERT_NE(demo.find(helicopters), std::string::npos);
    std::string moved = demo;
    moved.erase(moved.find(helicopters), helicopters.size());
    moved += helicopters.substr(0, helicopters.size() - 2);
    std::string nul = demo;
    nul.insert(nul.find("JETSM1"), "\0"s);
    std::string once = demo;
    once.replace(once.find(helicopters), helicopters.size(), "HELICOPTERS, 1, HELO02\r\n");
    // Reals beyond a float would be read as infinite and written back so.
    std::string huge = demo;
    huge.replace(huge.find("TERRAIN_INTERVAL, 100.0"), 23, "TERRAIN_INTERVAL, 3.5e38");
    huge.replace(huge.find("TERRAIN_CORNER_X, -8.0"), 22, "TERRAIN_CORNER_X, 1e39");
    std::string lower = demo;
    lower.replace(lower.find("JETLG1, JETSM1"), 14, "jetlg1, Jetsm1");
    const std::string settings = (study_ / "study.csv").string();
    const Ids civil = {"JETLG1", "JETSM1", "TPROP1", "PISTN1"};
    const Ids helos = {"HELO01", "HELO02"};
    const struct {
        const char* what;
        std::string csv;
        std::vector<std::string> messages;
        Ids civil, helicopters;
        std::string after;  // empty: as it was
    } cases[] = {
        // Written whole in its place, and the file's last line left without its end.
        {"the helicopters' line last, without its line end",
         moved,
         {},
         civil,
         helos,
         demo.substr(0, demo.size() - 2)},
        {"a last line without its line end", demo.substr(0, demo.size() - 2), {}, civil, helos, ""},
        {"a byte-order mark", "\xEF\xBB\xBF" + demo, {}, civil, helos, ""},
        {"a NUL byte inside the civil line",
         nul,
         {"APX 7.0|These lines of " + settings +
          " cannot be read. They change no setting and are kept in the file as they are:\nLine 1: "
          "CIVIL_AIRCRAFT, 4, JETLG1, ?JETSM1, TPROP1, PISTN1"},
         {},
         helos,
         ""},
        {"a key given twice",
         demo + "HELICOPTERS, 1, HELO02\r\n",
         {"APX 7.0|These settings are given on more than one line of " + settings +
          ". The last line of each is read, and the only one kept when the study is saved:"
          "\nHELICOPTERS: lines 3 and 30"},
         civil,
         {"HELO02"},
         once},
        {"reals beyond a float",
         huge,
         {"APX 7.0|These lines of " + settings +
          " cannot be read. They change no setting and are kept in the file as they are:\nLine 5: "
          "TERRAIN_INTERVAL, 3.5e38\nLine 6: TERRAIN_CORNER_X, 1e39"},
         civil,
         helos,
         ""},
        // Matched in upper case, as the flight engine matches them, and saved so.
        {"identifiers in lower case", lower, {}, civil, helos, demo},
        {"an empty file",
         "",
         {"APX 7.0|" + settings +
          " holds no settings.\nThe study's aircraft lists are empty and its other settings take "
          "their defaults."},
         {},
         {},
         "written"},
    };
    const auto ids = [](const CStudyDoc& doc, int list) {
        Ids out;
        for (std::string id : doc.GetAircraftList(list))
            out.push_back(id.erase(id.find_last_not_of(' ') + 1));
        return out;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(study_ / "study.csv", std::ios::binary | std::ios::trunc) << c.csv;
        const std::string header = apx::testing::readFile(study_ / "study.apx");
        fwtest::Script each;
        apptest::AppDriver run(std::string("Csv") + std::to_string(&c - cases));
        ASSERT_TRUE(run.Start({(study_ / "study.apx").string()}));
        CStudyDoc* doc = run.App().GetOpenStudy();
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(each.Texts(), c.messages);
        EXPECT_EQ(ids(*doc, 1), c.civil);
        EXPECT_EQ(ids(*doc, 2), c.csv.empty() ? Ids{} : Ids{"SUBJT1"}) << "the next line is read";
        EXPECT_EQ(ids(*doc, 3), c.helicopters);
        run.App().CloseStudy();
        EXPECT_EQ(apx::testing::readFile(study_ / "study.apx"), header);
        const std::string after = apx::testing::readFile(study_ / "study.csv");
        if (c.after == "written")
            EXPECT_EQ(after.rfind("CIVIL_AIRCRAFT, 0\r\n", 0), 0u) << after;
        else
            EXPECT_EQ(after, c.after.empty() ? c.csv : c.after);
    }
}

TEST_F(StudyDoc, IdentifiersTooLongOrMissingAreReportedAndLeftOut) {
    std::string csv = apx::testing::readFile(study_ / "study.csv");
    csv.replace(csv.find("CIVIL_AIRCRAFT, 4, JETLG1, JETSM1, TPROP1, PISTN1"),
                std::string("CIVIL_AIRCRAFT, 4, JETLG1, JETSM1, TPROP1, PISTN1").size(),
                "CIVIL_AIRCRAFT, 3, jetlg1, ABCDEFGHIJKLM");
    csv.replace(csv.find("MILITARY_AIRCRAFT, 0"), std::string("MILITARY_AIRCRAFT, 0").size(),
                "MILITARY_AIRCRAFT, 1, NOSUCH");
    std::ofstream(study_ / "study.csv", std::ios::binary) << csv;
    ASSERT_TRUE(Start());
    CStudyDoc* doc = app.App().GetOpenStudy();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetAircraftList(1), std::vector<std::string>{"JETLG1      "});
    EXPECT_TRUE(doc->GetAircraftList(4).empty());
    EXPECT_EQ(script.Texts(),
              (std::vector<std::string>{"APX 7.0|The CIVIL_AIRCRAFT line of " +
                                            (study_ / "study.csv").string() +
                                            " counts 3 aircraft but holds 2 identifiers.\nThe "
                                            "identifiers on the line are read, and its count is "
                                            "corrected when the study is saved.",
                                        "APX 7.0|The aircraft identifier \"ABCDEFGHIJKLM\" is more "
                                        "than 12 characters.\nPlease rename the aircraft. ",
                                        "APX 7.0|The aircraft identifier \"NOSUCH\" is does not "
                                        "exist.\nYou can add it to your study using the "
                                        "\"Aircraft\\Military Airplanes\" menu."}));
    // What is kept is what the study saves.
    ASSERT_TRUE(app.App().SaveStudy(nullptr));
    EXPECT_EQ(apx::testing::readFile(study_ / "study.csv").substr(0, 40),
              "CIVIL_AIRCRAFT, 1, JETLG1\r\nSUBSTITUTIONS");
}

TEST_F(StudyDoc, AnIdentifierInTheStudysOwnTableIsKept) {
    ReplaceSettingsLine("HELICOPTERS", "HELICOPTERS, 1, OWNHEL");
    MakeOwnTable("helicopter.dbf", {"OWNHEL"});
    ASSERT_TRUE(Start());
    ASSERT_NE(app.App().GetOpenStudy(), nullptr);
    EXPECT_EQ(app.App().GetOpenStudy()->GetAircraftList(3),
              std::vector<std::string>{"OWNHEL      "});
    EXPECT_TRUE(script.Messages().empty()) << testing::PrintToString(script.Texts());
}

TEST_F(StudyDoc, AListCountIsABoundNotAnOrder) {
    // MILJET1 of the system data and MILJET2 of the study's own table.
    MakeOwnTable("milacft.dbf", {"MILJET2"});
    ReplaceSettingsLine("MILITARY_AIRCRAFT", "MILITARY_AIRCRAFT, 20000000, MILJET1, MILJET2");
    ReplaceSettingsLine("HELICOPTERS", "HELICOPTERS, 5, HELO01, HELO02");
    ASSERT_TRUE(Start());
    CStudyDoc* doc = app.App().GetOpenStudy();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(script.Texts(),
              (std::vector<std::string>{
                  "APX 7.0|The aircraft count of the MILITARY_AIRCRAFT line of "
                  "study.csv cannot be used.\nThe 2 identifiers on the line are read.",
                  "APX 7.0|The HELICOPTERS line of " + (study_ / "study.csv").string() +
                      " counts 5 aircraft but holds 2 identifiers.\nThe identifiers on the line "
                      "are read, and its count is corrected when the study is saved."}))
        << "a count that promises more than a few missing identifiers is refused once; five of two "
           "are read and the correction said";
    EXPECT_EQ(doc->GetAircraftList(4), (std::vector<std::string>{"MILJET1     ", "MILJET2     "}));
    EXPECT_EQ(doc->GetAircraftList(3), (std::vector<std::string>{"HELO01      ", "HELO02      "}));
    // The refused line stays for the user to mend; the other is saved as read.
    ASSERT_TRUE(app.App().SaveStudy(nullptr));
    const std::string saved = apx::testing::readFile(study_ / "study.csv");
    EXPECT_NE(saved.find("\r\nHELICOPTERS, 2, HELO01, HELO02\r\nMILITARY_AIRCRAFT, 20000000, "
                         "MILJET1, MILJET2\r\n"),
              std::string::npos)
        << saved;
}

// A list line whose count cannot be used is reported and left for the user to mend: the study
// opened and closed with no change keeps its files as they were; once the list changes, the
// line is written anew.
TEST_F(StudyDoc, ARefusedListLineIsLeftAsItWasUntilItsListChanges) {
    ReplaceSettingsLine("CIVIL_AIRCRAFT", "CIVIL_AIRCRAFT, many, JETLG1, JETSM1");
    const std::string settings = apx::testing::readFile(study_ / "study.csv");
    const std::string header = apx::testing::readFile(study_ / "study.apx");
    ASSERT_TRUE(Start());
    ASSERT_NE(app.App().GetOpenStudy(), nullptr);
    EXPECT_EQ(script.Texts(),
              std::vector<std::string>{
                  "APX 7.0|The aircraft count of the CIVIL_AIRCRAFT line of "
                  "study.csv cannot be used.\nThe 2 identifiers on the line are read."});
    EXPECT_EQ(app.App().GetOpenStudy()->GetAircraftList(1),
              (std::vector<std::string>{"JETLG1      ", "JETSM1      "}));
    fwtest::SendCommand(ID_FILE_CLOSE_STUDY);
    ASSERT_EQ(app.App().GetOpenStudy(), nullptr);
    EXPECT_EQ(apx::testing::readFile(study_ / "study.csv"), settings);
    EXPECT_EQ(apx::testing::readFile(study_ / "study.apx"), header);

    ASSERT_TRUE(app.App().OpenStudy((study_ / "study.apx").string()));
    app.App().GetOpenStudy()->AddAircraft("TPROP1      ", 1);
    ASSERT_TRUE(app.App().SaveStudy(nullptr));
    const std::string saved = apx::testing::readFile(study_ / "study.csv");
    EXPECT_EQ(saved.rfind("CIVIL_AIRCRAFT, 3, JETLG1, JETSM1, TPROP1\r\n", 0), 0u) << saved;
}

// A header that is not whole, an empty one included, is refused as damaged: opened as a new
// study it would be saved, and run, with an origin of 0 degrees and an elevation of 0 in place
// of its own. Nothing in the study folder changes.
TEST_F(StudyDoc, AnEmptyOrCutHeaderIsRefusedAsDamagedAndNothingInTheFolderChanges) {
    const std::string header = apx::testing::readFile(study_ / "study.apx");
    const struct {
        std::string bytes;
        const char* fault;
    } cases[] = {
        {"", "it is empty"},
        {header.substr(0, header.size() - 10), "it ends before its last field"},
        {header.substr(0, 1), "it ends before its last field"},
        {header + '\0', "it holds more bytes than its fields"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault + std::string(" at ") + std::to_string(c.bytes.size()));
        std::ofstream(study_ / "study.apx", std::ios::binary | std::ios::trunc) << c.bytes;
        const auto before = apx::testing::readFilesBelow(study_);
        fwtest::Script each;
        apptest::AppDriver run("Cut" + std::to_string(&c - cases));
        ASSERT_TRUE(run.Start({(study_ / "study.apx").string()}));
        EXPECT_EQ(run.App().GetOpenStudy(), nullptr);
        EXPECT_EQ(each.Texts(), std::vector<std::string>{
                                    "File read error|Study header file '" +
                                    (study_ / "study.apx").string() + "' is damaged: " + c.fault +
                                    ".\nThe study is not opened, and its files stay as "
                                    "they are."});
        run.App().CloseStudy();
        EXPECT_EQ(apx::testing::readFilesBelow(study_), before);
    }
}

TEST_F(StudyDoc, ASettingsFileOfOnlyCarriageReturnsIsRefusedAnEmptyOneReadsAsDefaultsNamed) {
    std::string settings = apx::testing::readFile(study_ / "study.csv");
    for (size_t at; (at = settings.find("\r\n")) != std::string::npos;) settings.erase(at + 1, 1);
    std::ofstream(study_ / "study.csv", std::ios::binary) << settings;
    const std::string header = apx::testing::readFile(study_ / "study.apx");
    {
        fwtest::Script each;
        apptest::AppDriver run("CarriageReturns");
        ASSERT_TRUE(run.Start({(study_ / "study.apx").string()}));
        EXPECT_EQ(run.App().GetOpenStudy(), nullptr);
        EXPECT_EQ(each.Texts(),
                  std::vector<std::string>{
                      "File read error|Could not open file (" + (study_ / "study.csv").string() +
                      ")\nIts lines end in a carriage return alone, so they would run together "
                      "into one line. Save it with lines that end in a line feed, or in a "
                      "carriage return and a line feed, and open the study again."});
    }
    EXPECT_EQ(apx::testing::readFile(study_ / "study.csv"), settings);
    EXPECT_EQ(apx::testing::readFile(study_ / "study.apx"), header);

    // Empty, it holds no list and no setting: the defaults, and the file is named.
    std::ofstream(study_ / "study.csv", std::ios::binary).close();
    ASSERT_TRUE(Start());
    ASSERT_NE(app.App().GetOpenStudy(), nullptr);
    EXPECT_TRUE(app.App().GetOpenStudy()->GetAircraftList(1).empty());
    EXPECT_EQ(app.App().GetOpenStudy()->GetHeader().terrainInterval, 100.0f);
    ASSERT_EQ(script.Texts().size(), 1u);
    EXPECT_NE(script.Texts()[0].find((study_ / "study.csv").string() + " holds no settings."),
              std::string::npos)
        << script.Texts()[0];
}

TEST_F(StudyDoc, ASettingsFileThatCannotBeReadFailsTheOpen) {
    const fs::path csv = study_ / "study.csv";
    const std::string settings = apx::testing::readFile(csv);
    fs::permissions(csv, fs::perms::none);
    if (std::ifstream(csv).good()) {
        // Root reads any file; a write-only attribute of the kernel's cannot be read by anyone.
        const fs::path writeOnly = "/sys/bus/pci/rescan";
        std::error_code ec;
        if (!fs::is_regular_file(writeOnly, ec) || std::ifstream(writeOnly).good())
            GTEST_SKIP() << "no file here that this test cannot read";
        fs::rename(csv, study_ / "kept.csv");
        fs::create_symlink(writeOnly, csv);
    }
    const std::string header = apx::testing::readFile(study_ / "study.apx");
    ASSERT_TRUE(Start());
    EXPECT_EQ(app.App().GetOpenStudy(), nullptr);
    EXPECT_EQ(script.Texts(),
              (std::vector<std::string>{
                  "File read error|" +
                  apx::core::testing::Shown("Could not open file (" + csv.string() + ")")}));
    EXPECT_EQ(apx::testing::readFile(study_ / "study.apx"), header)
        << "nothing was written over the study";
}

TEST_F(StudyDoc, AStudyIsFoundUpToSomeLevelsAboveAFolder) {
    ASSERT_TRUE(app.Start());
    fs::create_directories(study_ / "SCEN1" / "CASE1" / "deeper");
    struct Case {
        fs::path folder;
        int levels;
        bool found;
    } const cases[] = {
        {study_, 0, true},
        {study_ / "SCEN1" / "CASE1", 1, false},
        {study_ / "SCEN1" / "CASE1", 2, true},
        {study_ / "SCEN1" / "CASE1" / "deeper", 2, false},
        {"/", 5, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CStudyDoc::FindStudyDirectory(c.folder.c_str(), c.levels) != FALSE, c.found)
            << c.folder << " " << c.levels;
    EXPECT_EQ(CStudyDoc::GetProgramVersionNumber(nullptr), 700);
}

}  // namespace
