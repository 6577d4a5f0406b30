#pragma once
// Small studies of the previous version made from text, as data/ makes the demo studies: text
// tables and header text through mkdata's readers. Boxes go to a scripted sink and log lines
// to a recording sink.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "apx/app/testing/archive_rewrite.h"
#include "apx/conversion/conversion_steps.h"
#include "apx/conversion/identifier_requests.h"
#include "apx/conversion/study_conversion.h"
#include "apx/conversion/study_conversion_maps.h"
#include "apx/core/tables/dbf_file.h"
#include "apx/import/process_line.h"
#include "platform/base/message_sink.h"
#include "platform/base/testing/temp_dir.h"
#include "tools/mkdata/study_header.h"
#include "tools/mkdata/text_table.h"

namespace apx::conversion::testing {

namespace fs = std::filesystem;

// A table from its text form (a NAME:TYPE:WIDTH[:DEC] line, then tab-separated rows).
inline void WriteTable(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    mkdata::writeDbf(mkdata::parseTextTable(text, path.filename().string()), path.string());
}

// The empty layout of a table, as a template.
inline void WriteTemplate(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    mkdata::writeDbf(mkdata::parseTextTable(text, path.filename().string()), path.string(), true);
}

inline std::vector<std::uint8_t> HeaderBytes(const std::string& text) {
    return mkdata::studyHeaderBytes(mkdata::parseStudyHeader(text, "study.apx.txt"));
}

inline void WriteBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    fs::create_directories(path.parent_path());
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// A table cut after `records` of its records; its header still counts them all.
inline void CutTable(const fs::path& path, int records) {
    const std::string table = apx::testing::readFile(path);
    ASSERT_GE(table.size(), 12u);
    const auto word = [&table](size_t at) {
        return static_cast<size_t>(static_cast<unsigned char>(table[at]) |
                                   static_cast<unsigned char>(table[at + 1]) << 8);
    };
    fs::resize_file(path, word(8) + static_cast<size_t>(records) * word(10));
}

// The fields of `values` (field number, text) set in record `record` (from 0) of a table, or in
// a copy of it appended when `appended`.
inline void SetFields(const fs::path& path, int record,
                      const std::vector<std::pair<int, std::string>>& values,
                      bool appended = false) {
    core::DbfFile file;
    ASSERT_TRUE(file.Open(core::DbfFile::kUpdate, path.c_str())) << path;
    ASSERT_TRUE(file.ReadRecord(record)) << path;
    for (const auto& [field, text] : values) file.SetField(field, text.c_str());
    ASSERT_TRUE(appended ? file.AppendRecord() : file.WriteRecord(record)) << path;
    ASSERT_TRUE(file.Close()) << path;
}

// The fields of every record of a table, as the converters read them but a blank field as
// empty (it reads " ").
using Rows = std::vector<std::vector<std::string>>;
inline Rows TableRows(const fs::path& path) {
    core::DbfFile file;
    EXPECT_TRUE(file.Open(core::DbfFile::kRead, path.c_str())) << path;
    Rows rows;
    CString text;
    while (file.ReadNext()) {
        rows.emplace_back();
        for (int n = 1; n <= file.GetFieldCount(); ++n) {
            file.GetField(n, text);
            rows.back().push_back(text.str() == " " ? "" : text.str());
        }
    }
    return rows;
}

// The previous version kept one group percentage for every period, the day's: the demo's own
// night split is laid over by its day one (its evening split is the day's already), as the
// converted study has it.
inline void UseDayPercentAtNight(const fs::path& caseFolder) {
    core::DbfFile percents;
    ASSERT_TRUE(percents.Open(core::DbfFile::kUpdate, (caseFolder / "grp_pct.dbf").c_str()));
    CString day;
    for (int i = 0; percents.ReadRecord(i); ++i) {
        percents.GetField(6, day);
        percents.SetField(8, day.str().c_str());
        ASSERT_TRUE(percents.WriteRecord(i));
    }
    ASSERT_TRUE(percents.Close());
}

// A program folder of the tests' own: the build's standard tables, templates and archive
// copied, to be changed by the test.
inline fs::path MakeProgramFolder(const fs::path& root) {
    const fs::path program = root / "program";
    fs::create_directories(program);
    fs::copy(APX_BIN_DIR "/sys_data", program / "sys_data", fs::copy_options::recursive);
    fs::copy(APX_BIN_DIR "/sys_dbf", program / "sys_dbf", fs::copy_options::recursive);
    return program;
}

// The archive of a program folder with some of its tables replaced: by name, a text table,
// or raw bytes for a text that does not start with a field line ("raw:").
inline void SetArchiveTables(const fs::path& program,
                             const std::map<std::string, std::string>& tables,
                             const std::vector<std::string>& dropped = {}) {
    const fs::path unpacked = program.parent_path() / "unpacked";
    ASSERT_TRUE(app::testing::RewriteArchiveTables(
        program / "sys_data", unpacked,
        [&](const fs::path& folder, std::vector<std::string>& names) {
            for (const auto& [name, text] : tables) {
                if (text.rfind("raw:", 0) == 0)
                    WriteBytes(folder / name,
                               std::vector<std::uint8_t>(text.begin() + 4, text.end()));
                else
                    WriteTable(folder / name, text);
            }
            for (const std::string& name : dropped) std::erase(names, name);
        }));
    fs::remove_all(unpacked);
}

// The header text of a study of the previous version with these aircraft lists.
inline std::string OlderStudyHeader(const std::string& civilAircraft,
                                    const std::string& substitutions) {
    return "version = 600\nunits = 0\ncreated = 1704067200\ndescription = Older study\nairport = "
           "XOLD\n"
           "latitude = 39.75\nlongitude = -98.5\nelevation = 1500.0\ncivil_aircraft = " +
           civilAircraft + "\nsubstitutions = " + substitutions + "\n";
}

// The line of a settings file that starts with `key`, without its CR LF; empty when none.
inline std::string SettingsLine(const fs::path& settings, const std::string& key) {
    const std::string text = apx::testing::readFile(settings);
    for (size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos;
         start = end + 2)
        if (text.compare(start, key.size() + 1, key + ",") == 0)
            return text.substr(start, end - start);
    return {};
}

// The heading of the block of standard data a conversion added.
inline constexpr const char* kAddedHeading =
    "**********************************\nThe following data was added to your study:\n";
// The layout line of procedur.dbf.
// The profile and profile-point tables, alike in both versions.
inline constexpr const char* kProfileLayout =
    "ACFT:C:12\tOP:C:1\tPROFILE:C:8\tSTAGE:C:1\tWEIGHT:N:7\n";
inline constexpr const char* kProfilePointLayout =
    "ACFT:C:12\tOP:C:1\tPROFILE:C:8\tSTAGE:C:1\tPOINT:N:3\tDISTANCE:N:10:1\tALT:N:7:1\tSPEED:N:5:"
    "1\t"
    "THRUST:N:9:2\tMODE:C:1\n";
inline constexpr const char* kProcedureLayout =
    "ACFT:C:12\tOP:C:1\tPROFILE:C:8\tSTAGE:C:1\tSTEP:N:2\tSTEP_TYPE:C:1\tFLAP:C:6\tTHR_TYPE:C:"
    "1\tPARAM1:N:7:1\t"
    "PARM2:N:5:1\tPARAM3:N:9:1\n";

// The previous aircraft layout: a group identifier at field 3, the noise identifier at 8.
inline constexpr const char* kOldAircraftLayout =
    "ACFT:C:12\tDESCRIP:C:40\tACFT_GRP:C:12\tW:C:1\tO:C:1\tE:C:1\tS:C:1\tNOISE:C:12\tENGINES:N:"
    "1\tATR:C:1\t"
    "MGTW:N:7\tMGLW:N:7\tSTOP:N:5\tCOEF_TYPE:C:1\tTHRUST:N:9:2\n";

// A study's own aircraft in that layout, in a group and of an owner letter.
inline std::string OldAircraftRow(const std::string& id, const std::string& noiseId,
                                  const std::string& group = "JETS",
                                  const std::string& owner = "C") {
    return id + "\tOwn aircraft\t" + group + "\tL\t" + owner + "\tJ\t3\t" + noiseId +
           "\t2\tN\t90000\t80000\t4000\tJ\t15000.00\n";
}

// The demo's four airplanes in the previous aircraft layout, and the standard military
// airplane, which the previous version kept in the same table.
inline const std::string kDemoAircraft =
    std::string(kOldAircraftLayout) +
    "JETLG1\tFictitious large twin-engine "
    "jet\tJETS\tH\tC\tJ\t3\tNJLG1\t2\tN\t400000\t320000\t6000\tJ\t55000\n"
    "JETSM1\tFictitious small twin-engine "
    "jet\tJETS\tL\tC\tJ\t3\tNJSM1\t2\tN\t85000\t75000\t4500\tJ\t14000\n"
    "TPROP1\tFictitious twin "
    "turboprop\tPROPS\tL\tC\tT\t0\tNTP1\t2\tN\t48000\t46000\t3500\tP\t8000\n"
    "PISTN1\tFictitious single-engine piston "
    "airplane\tPROPS\tS\tG\tP\t0\tNPS1\t1\tN\t3000\t2900\t1500\tP\t700\n";
inline const std::string kStandardMilitaryAircraft =
    "MILJET1\tFictitious military twin-engine "
    "jet\tMILS\tL\tM\tJ\t0\tNMIL1\t2\tN\t45000\t40000\t5000\tJ\t16000\n";

// The flight operations of an older case, and one of them.
inline const std::string kFlights =
    "ACFT:C:12\tOP:C:1\tPROFILE:C:8\tSTAGE:C:1\tRWY:C:8\tTRACK:C:8\tDAY:N:11:6\tEVENING:N:11:"
    "6\tNIGHT:N:11:6\n";
inline std::string Flight(const std::string& id, const std::string& op) {
    return id + "\t" + op + "\tSTANDARD\t1\t27\tDW\t1.000000\t0.000000\t0.000000\n";
}

// The layout line of the change tables.
inline constexpr const char* kChangeLayout = "OLD_ID:C:12\tSLOT1:C:12\tSLOT2:C:12\tSLOT3:C:12\n";

// Every block a process hands over, with its sender; `onBlock` sees each as it comes.
class RecordingSink : public import::ProcessLineSink {
public:
    void OnProcessLine(const core::CStringEx& from, const core::CStringEx& text) override {
        senders.emplace_back(from.GetData());
        blocks.emplace_back(text.GetData());
        if (onBlock) onBlock(blocks.back());
    }
    std::vector<std::string> senders;
    std::vector<std::string> blocks;
    std::function<void(const std::string&)> onBlock;
};

// Identifier questions recorded and answered from a script; none left: cancelled.
class ScriptedIdentifiers : public IdentifierRequests {
public:
    std::optional<std::string> AskAircraftId(const std::string& proposal,
                                             const core::SortedKeyArray&,
                                             const StudyConversionMaps&) override {
        return Next("aircraft " + proposal);
    }
    std::optional<std::string> AskNoiseId(const StandardLists&,
                                          const core::SortedKeyArray&) override {
        return Next("noise");
    }
    std::optional<std::string> AskGroupId(const core::SortedKeyArray&) override {
        return Next("group");
    }
    std::optional<std::string> AskProfileId(const core::SortedKeyArray&,
                                            const core::SortedKeyArray&) override {
        return Next("profile");
    }
    std::vector<std::string> asked;
    std::vector<std::optional<std::string>> answers;

private:
    std::optional<std::string> Next(const std::string& what) {
        asked.push_back(what);
        if (answers.empty()) return std::nullopt;
        std::optional<std::string> answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }
};

// One field of every row.
inline std::vector<std::string> Column(const Rows& rows, size_t field = 0) {
    std::vector<std::string> values;
    for (const auto& row : rows) values.push_back(row.at(field));
    return values;
}

// The names of the folders in `folder`.
inline std::set<std::string> FolderNames(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_directory()) names.insert(entry.path().filename().string());
    return names;
}

// The windows around a conversion answered by the test: the program folder, the data folder,
// the folder dialog (empty: closed without OK), the log and the identifier questions.
class TestHost : public ConversionHost {
public:
    fs::path program = APX_BIN_DIR;
    fs::path data;
    std::string dialogAnswer;
    std::vector<std::string> dialogStarts;
    RecordingSink* sink = nullptr;
    std::string logPath;
    fs::path processFolder;
    bool linked = false;
    IdentifierRequests* identifiers = nullptr;

    fs::path ProgramFolder() const override { return program; }
    fs::path DataFolder() const override { return data; }
    std::string AskNewStudyFolder(const std::string& initial) override {
        dialogStarts.push_back(initial);
        return dialogAnswer;
    }
    import::ProcessLineSink* OpenLog(const std::string& path) override { logPath = path;
    return sink;
} void LinkProcess(const fs::path& folder, int) override {
    processFolder = folder;
    linked = true;
}
void UnlinkProcess() override { linked = false; }
IdentifierRequests* Identifiers() override { return identifiers; }
};  // namespace apx::conversion::testing

// A fresh folder per test, boxes answered by script, a log of the "Study Conversion".
class ConversionTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = apx::testing::freshTestDir("conversion", "");
        platform::setMessageSink(&boxes_);
    }
    void TearDown() override { platform::setMessageSink(nullptr); }

    // Every block logged, joined.
    std::string Log() const {
        std::string text;
        for (const std::string& block : log_.blocks) text += block;
        return text;
    }
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const auto& m : boxes_.messages()) texts.push_back(m.text);
        return texts;
    }

    fs::path root_;
    platform::ScriptedMessageSink boxes_;
    RecordingSink log_;
    import::ProcessLog process_{&log_, "Study Conversion"};
};

// An old and a new study folder, made empty under the test's folder, and a program folder.
class StudyFoldersTest : public ConversionTest {
protected:
    void MakeStudyFolders(const fs::path& program) {
        folders_ = {root_ / "old", root_ / "new", program};
        for (const fs::path& folder : {folders_.oldStudy, folders_.newStudy})
            fs::create_directories(folder);
    }
    fs::path Old(const std::string& table) const { return folders_.oldStudy / table; }
    fs::path New(const std::string& table) const { return folders_.newStudy / table; }

    ConversionFolders folders_;
};

// One converter step run alone on small tables: an old and a new study folder and a program
// folder of the test's own, with the lists the steps share.
class ConversionStepTest : public StudyFoldersTest {
protected:
    void SetUp() override {
        StudyFoldersTest::SetUp();
        MakeStudyFolders(MakeProgramFolder(root_));
        oldHeader_.version = 600;
    }
    ConversionStepContext Context() {
        return {process_,   folders_, root_,     caseNames_, oldHeader_,
                newHeader_, changes_, standard_, lists_,     identifiers_};
    }
    static void SetIds(core::SortedKeyArray& list, std::initializer_list<const char*> ids) {
        for (const char* id : ids) new core::SortedKeyItem(id, &list);
    }
    static std::vector<std::string> Keys(const core::SortedKeyArray& list) {
        std::vector<std::string> keys;
        for (int i = 0; i < list.GetCount(); ++i) keys.emplace_back(list.GetAt(i)->TextKey());
        return keys;
    }
    // An entry of the aircraft conversion list: the old identifier, its new one and a flag set.
    void Conversion(const char* id, const char* newId, int flag) {
        auto* conversion = new ConvListItem(id, lists_.aircraft.AircraftConversionList);
        conversion->SetSlot(kConvNewId, newId);
        conversion->SetFlag(flag, 1);
    }

    core::SortedKeyArray caseNames_;
    StudyConversionMaps oldHeader_;
    StudyConversionMaps newHeader_;
    ChangeLists changes_;
    StandardLists standard_;
    ConverterLists lists_;
    // The identifier dialogs the steps ask through; none unless a test sets it.
    IdentifierRequests* identifiers_ = nullptr;
};

// A copy of the demo study of the previous version as the test's folder `name`, to be
// converted whole into "<name>_APX7.0" beside it through a host with a data folder of its own.
class DemoCopyConversionTest : public ConversionTest {
protected:
    explicit DemoCopyConversionTest(std::string name) : name_(std::move(name)) {}
    void SetUp() override {
        ConversionTest::SetUp();
        old_ = root_ / name_;
        converted_ = root_ / (name_ + "_APX7.0");
        fs::copy(APX_DEMO600_DIR, old_, fs::copy_options::recursive);
        host_.data = root_ / "data";
        fs::create_directories(host_.data);
        host_.sink = &log_;
    }

    std::string name_;
    fs::path old_;
    fs::path converted_;
    TestHost host_;
};

// A copy of the demo study of the previous version, changed by the test and converted whole
// into a folder beside it, with a program folder of the test's own.
class OlderStudyConversionTest : public DemoCopyConversionTest {
protected:
    OlderStudyConversionTest() : DemoCopyConversionTest("older") {}
    void SetUp() override {
        DemoCopyConversionTest::SetUp();
        host_.identifiers = &identifiers_;
        host_.program = MakeProgramFolder(root_);
    }

    // The header's aircraft lists and the aircraft table (rows in the previous layout).
    void UseStudy(const std::string& civil, const std::string& substitutions,
                  const std::string& aircraft) {
        WriteBytes(old_ / "study.apx", HeaderBytes(OlderStudyHeader(civil, substitutions)));
        WriteTable(old_ / "aircraft.dbf", kOldAircraftLayout + aircraft);
    }

    int Convert() {
        std::string newFolder;
        return ConvertStudy((old_ / "study.apx").string(), newFolder, host_);
    }

    // The block the conversion logged for a table of the new study.
    std::string Block(const fs::path& table) const { return BlockStarting(table.string() + ":\n"); }
    std::string BlockStarting(const std::string& start) const {
        for (const std::string& block : log_.blocks)
            if (block.rfind(start, 0) == 0) return block;
        return {};
    }
    // The block logged right after the one that starts so.
    std::string BlockAfter(const std::string& start) const {
        for (size_t i = 0; i + 1 < log_.blocks.size(); ++i)
            if (log_.blocks[i].rfind(start, 0) == 0) return log_.blocks[i + 1];
        return {};
    }

    ScriptedIdentifiers identifiers_;
};

}  // namespace apx::conversion::testing
