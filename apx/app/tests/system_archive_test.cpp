// The system-data archive: verification, single and full extraction, and the start-up
// check with its messages.
#include "apx/app/system_archive.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "apx/app/system_checks.h"
#include "apx/app/testing/app_driver.h"
#include "apx/core/tests/shown_text.h"
#include "apx/res/ids.h"
#include "platform/base/message_sink.h"

namespace fs = std::filesystem;
using namespace apx::app;

namespace {

// Reads the whole file as raw bytes, so extracted tables can be compared byte for byte. A file
// that cannot be opened gives an empty string.
std::string readArchived(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A program folder whose sys_data holds an archive made from small stand-in tables.
class ArchiveTest : public ::testing::Test {
protected:
    // LoadSystemFileNames must succeed here, before complete() asks for system file ids and names.
    // The sink is installed so that the start-up check's messages are captured instead of shown.
    void SetUp() override {
        home_ = apptest::UseScratchHome("home");
        prog_ = home_.root / "prog";
        fs::create_directories(prog_ / "sys_data");
        // The graphics library, whose version the start-up checks.
        fs::create_symlink(fs::path(APX_BIN_DIR) / "libgraph.so", prog_ / "libgraph.so");
        // Source tables are written to src, apart from sys_data, whose contents the extraction
        // tests inspect.
        fs::create_directories(home_.root / "src");
        ASSERT_TRUE(LoadSystemFileNames());
        apx::platform::setMessageSink(&sink_);
    }
    // Clears the sink so that nothing sends messages to the fixture's sink_ after it is destroyed.
    void TearDown() override { apx::platform::setMessageSink(nullptr); }

    // Builds one source per system file id. Each is a tiny file whose text is "table " plus its
    // name, so aircraft.dbf holds "table aircraft.dbf". Its code is the expected check code, so an
    // archive made from the list passes verification.
    std::vector<ArchiveSource> complete() const {
        std::vector<ArchiveSource> sources;
        for (unsigned id : SystemFileIds()) {
            std::string name;
            GetSystemFileName(name, id);
            sources.push_back({name, source(name, "table " + name), GetExpectedFileCode(id)});
        }
        return sources;
    }
    // Writes text to src/<name>, replacing any earlier file of that name, and returns the path for
    // use as an archive source.
    std::string source(const std::string& name, const std::string& text) const {
        const fs::path p = home_.root / "src" / name;
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }
    std::string sysData() const { return (prog_ / "sys_data").string(); }
    // Rebuilds acdb70.bin from the sources and points archive_ at sys_data again, so every later
    // call reads the newly written file rather than an earlier one.
    void write(const std::vector<ArchiveSource>& sources) {
        WriteSystemArchive((prog_ / "sys_data" / "acdb70.bin").string(), sources);
        ASSERT_TRUE(archive_.SetDirectory(sysData(), true, nullptr));
    }
    // Extraction goes to apx/sys_data under the scratch home's data folder, not to the program
    // folder.
    fs::path extracted(const std::string& name) const {
        return home_.data / "apx" / "sys_data" / name;
    }

    apptest::ScratchHome home_;
    fs::path prog_;
    apx::platform::ScriptedMessageSink sink_;
    CSystemDataArchive archive_;
};

// The damaged archives start-up must refuse.
const std::vector<std::pair<const char*, std::function<void(std::vector<ArchiveSource>&)>>>
    kDamages = {
        {"missing entry", [](auto& s) { s.erase(s.begin() + 7); }},
        {"extra entry",
         [](auto& s) {
             // The damages index entries up to 30, so the system file list must hold at least 31
             // names. This damage adds a name that is not on that list and reuses entry 0's file.
             s.push_back({"extra.dbf", s[0].file, 1});
         }},
        {"repeated entry", [](auto& s) { s.push_back(s[3]); }},
        {"wrong check code", [](auto& s) { s[12].code += 1; }},
        {"no check code", [](auto& s) { s[30].code = 0; }},
};

}  // namespace

// A verified file logs "Checking <name> -OK  [<code>]", with two spaces before the bracket. A
// complete pass ends with "All files are verified.".
TEST_F(ArchiveTest, CompleteArchiveVerifies) {
    write(complete());
    std::ostringstream log;
    EXPECT_TRUE(archive_.VerifySystemArchive(&log));
    EXPECT_NE(log.str().find("Checking aircraft.dbf -OK  [" +
                             std::to_string(GetExpectedFileCode(IDR_AIRPLANE_TEMPLATE)) + "]"),
              std::string::npos)
        << log.str();
    EXPECT_NE(log.str().find("All files are verified."), std::string::npos);
}

// Each damage starts from a fresh complete list, so each archive holds only one fault.
TEST_F(ArchiveTest, DamagedArchivesFailVerification) {
    for (const auto& [what, damage] : kDamages) {
        auto sources = complete();
        damage(sources);
        write(sources);
        std::ostringstream log;
        EXPECT_FALSE(archive_.VerifySystemArchive(&log)) << what;
        EXPECT_NE(log.str().find("One or more files are incorrect."), std::string::npos) << what;
    }
    // A cut-off archive file cannot be read through.
    write(complete());
    const fs::path file = prog_ / "sys_data" / "acdb70.bin";
    // Halving the file cuts the compressed stream, so the entries cannot be read through to the
    // end.
    fs::resize_file(file, fs::file_size(file) / 2);
    EXPECT_FALSE(archive_.VerifySystemArchive(nullptr));
    // After the cut, extraction reports IDS_ARCHIVE_MISSING, the same result as a removed archive
    // in ExtractionErrors.
    EXPECT_EQ(archive_.ExtractSystemFile(IDR_DELETED_DIRECTIVITY, nullptr, nullptr),
              IDS_ARCHIVE_MISSING);

    // A wrong code is reported with both numbers.
    auto sources = complete();
    // sources[1] is aircraft.dbf. With code 42 the log shows the expected code and the stored 42
    // on separate indented lines.
    sources[1].code = 42;
    write(sources);
    std::ostringstream log;
    archive_.VerifySystemArchive(&log);
    EXPECT_NE(log.str().find("Checking aircraft.dbf -Unequal\n   EXPECTED: " +
                             std::to_string(GetExpectedFileCode(IDR_AIRPLANE_TEMPLATE)) +
                             "\n   FILE: 42\n"),
              std::string::npos)
        << log.str();
}

// With a complete archive the check passes without any message. Every damage fails it with exactly
// one "Archive error" message naming ACDB70.BIN and the sys_data folder.
TEST_F(ArchiveTest, StartupCheckNamesTheArchiveAndTheFolder) {
    write(complete());
    EXPECT_TRUE(CheckSystemFiles(true, prog_.string() + "/"));
    EXPECT_TRUE(sink_.messages().empty());

    for (const auto& [what, damage] : kDamages) {
        auto sources = complete();
        damage(sources);
        write(sources);
        // Each case gets a new sink, so its message count starts at zero.
        apx::platform::ScriptedMessageSink sink;
        apx::platform::setMessageSink(&sink);
        EXPECT_FALSE(CheckSystemFiles(true, prog_.string() + "/")) << what;
        ASSERT_EQ(sink.messages().size(), 1u) << what;
        EXPECT_EQ(sink.messages()[0].caption, "Archive error");
        EXPECT_EQ(sink.messages()[0].text,
                  apx::core::testing::Shown(
                      "The ACDB70.BIN archive is missing or corrupt; please reinstall APX (" +
                      sysData() + ")"));
    }
    // A removed archive also fails the check with a single message.
    fs::remove(prog_ / "sys_data" / "acdb70.bin");
    apx::platform::ScriptedMessageSink sink;
    apx::platform::setMessageSink(&sink);
    EXPECT_FALSE(CheckSystemFiles(true, prog_.string() + "/"));
    EXPECT_EQ(sink.messages().size(), 1u);
}

// The third argument answers each file's version by file name. Each case spoils one file and
// expects one message under the caption "APX 7.0".
TEST_F(ArchiveTest, VersionsMustAgree) {
    write(complete());
    // This version differs from the build version only in its low part, and that is enough to be
    // refused.
    const FileVersion other{kBuildVersion.ms, kBuildVersion.ls + 1};
    struct Case {
        const char* what;
        std::function<std::optional<FileVersion>(const std::string&)> version;
        std::string message;
    } const cases[] = {
        {"own version unreadable",
         [](const std::string& f) {
             // An unreadable version of the program itself gives the generic "Unrecoverable
             // program error".
             return f == "apx.exe" ? std::nullopt : std::optional(kBuildVersion);
         },
         "Unrecoverable program error"},
        {"utility library missing",
         [](const std::string& f) {
             // A missing library is reported with its full path in the program folder.
             return f == "palmetto.dll" ? std::nullopt : std::optional(kBuildVersion);
         },
         "The file does not exist (" + prog_.string() + "/palmetto.dll)"},
        {"graph of another version",
         [other](const std::string& f) {
             // A library of a different version is named after a line break in the message.
             return f == "graph.dll" ? std::optional(other) : std::optional(kBuildVersion);
         },
         "Incorrect or incompatible version number\n(graph.dll)"},
    };
    for (const Case& c : cases) {
        apx::platform::ScriptedMessageSink sink;
        apx::platform::setMessageSink(&sink);
        // The lookup ignores its first argument; only the file name chooses the answer.
        EXPECT_FALSE(CheckSystemFiles(
            true, prog_.string() + "/",
            [&](const std::string&, const std::string& f) { return c.version(f); }))
            << c.what;
        ASSERT_EQ(sink.messages().size(), 1u) << c.what;
        EXPECT_EQ(sink.messages()[0].text, c.message) << c.what;
        EXPECT_EQ(sink.messages()[0].caption, "APX 7.0") << c.what;
    }
}

// A return of 0 means success, and the copy appears only in the data folder.
TEST_F(ArchiveTest, ExtractsIntoTheDataFolderOnly) {
    write(complete());
    EXPECT_EQ(archive_.ExtractSystemFile(IDR_AIRPLANE_TEMPLATE, nullptr, nullptr), 0);
    EXPECT_EQ(readArchived(extracted("aircraft.dbf")), "table aircraft.dbf");
    EXPECT_FALSE(fs::exists(prog_ / "sys_data" / "aircraft.dbf"));

    // Another case of the name finds the entry; a new extension renames the copy.
    EXPECT_EQ(archive_.ExtractSystemFileByName("NPD_CURV.DBF", nullptr, "TMP"), 0);
    // "NPD_CURV.DBF" is found regardless of case. With extension "TMP" the copy keeps the entry's
    // lower-case stem and takes the new extension as given, so npd_curv.TMP exists and
    // npd_curv.dbf does not.
    EXPECT_TRUE(fs::exists(extracted("npd_curv.TMP")));
    EXPECT_FALSE(fs::exists(extracted("npd_curv.dbf")));

    // A read-only loose copy is overwritten.
    std::ofstream(extracted("flaps.dbf")) << "stale";
    fs::permissions(extracted("flaps.dbf"), fs::perms::owner_read);
    EXPECT_EQ(archive_.ExtractSystemFile(IDR_FLAP_COEFFICIENTS, nullptr, nullptr), 0);
    EXPECT_EQ(readArchived(extracted("flaps.dbf")), "table flaps.dbf");
}

// Entry 1 gets a wrong code and entry 2 is dropped, so one archive produces both the corrupt-entry
// and the missing-entry errors.
TEST_F(ArchiveTest, ExtractionErrors) {
    auto sources = complete();
    sources[1].code += 1;                // aircraft.dbf
    sources.erase(sources.begin() + 2);  // acft_sub.dbf
    write(sources);
    EXPECT_EQ(archive_.ExtractSystemFile(IDR_AIRPLANE_TEMPLATE, nullptr, nullptr),
              IDS_ARCHIVE_CORRUPT);
    // A corrupt entry is not written out.
    EXPECT_FALSE(fs::exists(extracted("aircraft.dbf")));
    EXPECT_EQ(archive_.ExtractSystemFile(IDR_CIVIL_AIRPLANE_SUBSTITUTIONS, nullptr, nullptr),
              IDS_NO_ARCHIVE_ENTRY);
    // IDR_STUDY is not a system file id, so it gives IDS_INVALID_FILE_INDEX. Looking up its file
    // name instead finds no entry.
    EXPECT_EQ(archive_.ExtractSystemFile(IDR_STUDY, nullptr, nullptr), IDS_INVALID_FILE_INDEX);
    EXPECT_EQ(archive_.ExtractSystemFileByName("study.apx", nullptr, nullptr),
              IDS_NO_ARCHIVE_ENTRY);
    // With the archive gone, every extraction reports IDS_ARCHIVE_MISSING.
    fs::remove(prog_ / "sys_data" / "acdb70.bin");
    EXPECT_EQ(archive_.ExtractSystemFile(IDR_FLAP_COEFFICIENTS, nullptr, nullptr),
              IDS_ARCHIVE_MISSING);
}

// Incompressible table data is stored verbatim in the compressed stream, so one changed byte
// there still decodes, to other data: only the stream's own CRC shows the damage.
TEST_F(ArchiveTest, DamagedDataThatStillDecodesIsRefused) {
    // Produces 200000 bytes from a 32-bit multiply-and-add sequence, taking the top byte of each
    // state. Such data does not compress, so the archive stores it verbatim.
    std::string noise(200000, '\0');
    uint32_t x = 12345;
    for (char& c : noise) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 24);
    }
    auto sources = complete();
    // Replaces aircraft.dbf's contents but keeps its expected code, and verification still passes,
    // so the code is not computed from the contents.
    sources[1].file = source("aircraft.dbf", noise);
    write(sources);
    // The honest archive, larger than one read of the stream, is taken whole.
    EXPECT_TRUE(archive_.VerifySystemArchive(nullptr));
    ASSERT_EQ(archive_.ExtractSystemFile(IDR_AIRPLANE_TEMPLATE, nullptr, nullptr), 0);
    ASSERT_TRUE(readArchived(extracted("aircraft.dbf")) == noise);

    const fs::path file = prog_ / "sys_data" / "acdb70.bin";
    std::string bytes = readArchived(file);
    // Because the data is stored verbatim, 64 bytes from the middle of the table appear unchanged
    // in the archive. Bit 2 of one byte inside them is flipped, and the archive file is rewritten
    // whole.
    const size_t at = bytes.find(noise.substr(100000, 64));
    ASSERT_NE(at, std::string::npos);
    bytes[at + 10] = static_cast<char>(bytes[at + 10] ^ 0x04);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;

    // The stream's CRC catches the flip. Verification fails, and extraction reports
    // IDS_ARCHIVE_MISSING while leaving the good copy extracted above in place.
    EXPECT_FALSE(archive_.VerifySystemArchive(nullptr));
    EXPECT_EQ(archive_.ExtractSystemFile(IDR_AIRPLANE_TEMPLATE, nullptr, nullptr),
              IDS_ARCHIVE_MISSING);
    EXPECT_TRUE(readArchived(extracted("aircraft.dbf")) == noise) << "the loose copy was replaced";
    const std::string target = (home_.root / "out").string();
    fs::create_directories(target);
    std::ostringstream log;
    // Full extraction into a new folder fails too, and no aircraft.dbf is left there.
    EXPECT_FALSE(archive_.DearchiveSystemFiles(log, &target));
    EXPECT_FALSE(fs::exists(fs::path(target) / "aircraft.dbf"));
}

// Dearchiving writes every entry without comparing check codes, but an entry name that climbs out
// of the target must not create a file above it.
TEST_F(ArchiveTest, DearchiveExtractsEveryEntryButNeverOutsideTheTarget) {
    auto sources = complete();
    sources[1].code += 1;  // codes are not compared here
    // The name ../escaped.dbf would resolve to the scratch root, which is the target's parent.
    sources.push_back({"../escaped.dbf", sources[0].file, 1});
    write(sources);
    const std::string target = (home_.root / "out").string();
    fs::create_directories(target);
    std::ostringstream log;
    EXPECT_TRUE(archive_.DearchiveSystemFiles(log, &target)) << log.str();
    EXPECT_EQ(readArchived(fs::path(target) / "aircraft.dbf"), "table aircraft.dbf");
    EXPECT_FALSE(fs::exists(home_.root / "escaped.dbf"));
    EXPECT_NE(log.str().find("55 files extracted."), std::string::npos) << log.str();

    // Dropping entry 0 leaves the archive incomplete, and dearchiving then fails.
    sources.erase(sources.begin());
    write(sources);
    std::ostringstream shortLog;
    EXPECT_FALSE(archive_.DearchiveSystemFiles(shortLog, &target));
}

// Checks the archive installed in the build's bin folder against the loaded names and expected
// codes. This test has no fixture, so no sink is installed.
TEST(BuiltArchive, TheProgramFoldersArchiveVerifies) {
    ASSERT_TRUE(LoadSystemFileNames());
    CSystemDataArchive archive;
    ASSERT_TRUE(archive.SetDirectory(std::string(APX_BIN_DIR) + "/sys_data", true, nullptr));
    std::ostringstream log;
    EXPECT_TRUE(archive.VerifySystemArchive(&log)) << log.str();
}
