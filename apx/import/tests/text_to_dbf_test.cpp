// The text conversion (command 33037, no menu item) in the program on a copy of the demo
// study, the options sheet scripted as a user fills it: the six tables written into a
// folder beside the study, and a file with a bad line that writes none.
#include "apx/import/text_to_dbf.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "apx/app/doc_templates.h"
#include "apx/app/documents/static_doc.h"
#include "apx/app/frame/main_frame.h"
#include "apx/app/frame/message_dlg.h"
#include "apx/app/profile_mgr.h"
#include "apx/app/testing/app_driver.h"
#include "apx/import/proc_import_sheet.h"
#include "apx/import/tests/airport_text.h"
#include "apx/res/ids.h"
#include "platform/base/testing/temp_dir.h"
#include "platform/qt/testing/fwtest.h"
#include "process_test_support.h"

namespace fs = std::filesystem;
using apx::testing::readFile;
using importtest::WriteFile;

namespace {

const std::string kAirportText = importtest::AirportText("JETLG1");

constexpr int kTypeBoxes[] = {735, 736, 737, 738};  // runways, tracks, flights, points
constexpr int kEnglishButton = 711, kMetricButton = 712, kLatLongButton = 759, kXYButton = 760,
              kRelativeBox = 667;

// What the user chooses on the sheet beyond the paths and the data types.
struct SheetChoices {
    bool import = false;
    bool chooseCase = true;
    bool metric = false;
    bool latLong = false;
    std::string pngName = {};  // the Track Data page rendered when not empty
};

// The records of a dBase table, each field's text by field name with blanks at both ends
// removed; read from the bytes, apart from the program's tables.
std::vector<std::map<std::string, std::string>> TableRows(const fs::path& table) {
    const std::string bytes = readFile(table);
    std::vector<std::map<std::string, std::string>> rows;
    if (bytes.size() < 32) return rows;
    const auto byteAt = [&bytes](size_t at) { return static_cast<unsigned char>(bytes[at]); };
    const size_t count =
        byteAt(4) | (byteAt(5) << 8) | (byteAt(6) << 16) | (static_cast<size_t>(byteAt(7)) << 24);
    const size_t headerSize = byteAt(8) | (byteAt(9) << 8),
                 recordSize = byteAt(10) | (byteAt(11) << 8);
    std::vector<std::pair<std::string, size_t>> fields;
    for (size_t at = 32; at + 32 <= headerSize && bytes[at] != '\r'; at += 32)
        fields.emplace_back(std::string(bytes.c_str() + at), byteAt(at + 16));
    for (size_t record = 0;
         record < count && headerSize + (record + 1) * recordSize <= bytes.size(); ++record) {
        size_t at = headerSize + record * recordSize + 1;
        std::map<std::string, std::string>& row = rows.emplace_back();
        for (const auto& [name, width] : fields) {
            std::string text = bytes.substr(at, width);
            at += width;
            text.erase(0, text.find_first_not_of(' '));
            text.erase(text.find_last_not_of(' ') + 1);
            row[name] = text;
        }
    }
    return rows;
}

// The study's own profile S of the large jet's departures at stage 1, which the text's
// operation uses: the demo study has no profile table of its own, so it gets the empty
// template with this one record (ACFT 12, OP 1, PROFILE 8, STAGE 1, WEIGHT 7).
void AddProfileS(const fs::path& study) {
    ASSERT_FALSE(fs::exists(study / "profile.dbf"));
    std::string bytes = readFile(CStaticDoc::GetTemplateTablePath("profile.dbf").GetString());
    ASSERT_GT(bytes.size(), 12u);
    auto* count = reinterpret_cast<unsigned char*>(bytes.data() + 4);
    ASSERT_EQ(count[0], 0);
    count[0] = 1;
    if (bytes.back() == '\x1a') bytes.pop_back();
    bytes += " JETLG1      DS       1 300000\x1a";
    WriteFile(study / "profile.dbf", bytes);
}

void SetBox(CWnd* page, int id, bool checked) {
    if ((page->IsDlgButtonChecked(id) == BST_CHECKED) != checked) fwtest::Click(page, id);
}

class TextToDbf : public ::testing::Test {
protected:
    bool Start() { return importtest::StartWithOutFolder(app, study, out); }
    std::string Input(const std::string& text) {
        const fs::path path = app.Home().root / "airport.txt";
        WriteFile(path, text);
        return path.string();
    }
    // Every data type chosen, the units and positions given, the import with the first case
    // when asked (and `chooseCase`), OK pressed.
    void FillSheet(const std::string& input, const SheetChoices& choices = {}) {
        script.OnDialog([this, input, choices](CDialog& d) {
            auto& sheet = dynamic_cast<CPSheetTextToDbf&>(d);
            if (CDocument* log = TextLog()) titleDuringSheet = importtest::FrameTitle(*log);
            CWnd* page = sheet.GetActivePage();
            fwtest::Type(page, CPPageBase::kInputControl, input.c_str());
            fwtest::Type(page, CPPageBase::kOutputControl, out.string().c_str());
            SetBox(page, IDC_PROC_IMPORT_BOX, choices.import);
            // The Options page last: OK is pressed there, as its case check asks.
            if (sheet.SetActivePage(2)) {
                CWnd* track = sheet.GetActivePage();
                SetBox(track, kRelativeBox, true);
                fwtest::Click(track, choices.metric ? kMetricButton : kEnglishButton);
                fwtest::Click(track, choices.latLong ? kLatLongButton : kXYButton);
                if (!choices.pngName.empty()) fwtest::SavePng(d, choices.pngName);
            }
            if (sheet.SetActivePage(1)) {
                CWnd* options = sheet.GetActivePage();
                for (const int box : kTypeBoxes) SetBox(options, box, true);
                SetBox(options, IDC_PROC_IMPORT_BOX, choices.import);
                if (choices.import && choices.chooseCase)
                    fwtest::ClickRow(options, IDC_IMPORT_CASES, 0);
            }
            fwtest::Click(&d, IDOK);
            closed = !d.IsModalRunning();
            if (!closed) d.EndDialog(IDCANCEL);
        });
    }
    std::string Log() { return readFile(out / "text2dbf.txt"); }
    // The open log of the text conversion, or null.
    CDocument* TextLog() {
        CDocTemplate* tpl = apx::app::FindTemplateById(app.App(), IDR_TEXT_CONVERSION);
        POSITION pos = tpl != nullptr ? tpl->GetFirstDocPosition() : nullptr;
        return pos != nullptr ? tpl->GetNextDoc(pos) : nullptr;
    }
    // The Options page starts with every data type chosen, so its list holds the cases.
    void ChooseEveryType() {
        CString key;
        ASSERT_TRUE(app.App().GetProfileMgr()->GetKeyName(key, 4));
        app.App().GetProfileMgr()->WriteAppKeyString("Text to DBF", key, "1 1 1 1");
    }

    fwtest::Script script;
    apptest::AppDriver app;
    fs::path study, out;
    bool closed = false;
    std::string titleDuringSheet;
};

TEST_F(TextToDbf, TheCommandWritesEveryTable) {
    ASSERT_TRUE(Start());
    EXPECT_TRUE(fwtest::IsEnabled(ID_CONVERT_TEXT_DATA));
    const std::string input = Input(kAirportText);
    FillSheet(input);
    ASSERT_TRUE(fwtest::SendCommand(ID_CONVERT_TEXT_DATA));
    ASSERT_TRUE(closed);
    using Rows = std::vector<std::map<std::string, std::string>>;
    EXPECT_EQ(TableRows(out / "runway.dbf").size(), 1u);
    EXPECT_EQ(TableRows(out / "rwy_end.dbf").size(), 2u);
    EXPECT_EQ(TableRows(out / "track.dbf").size(), 1u);
    const Rows segments = TableRows(out / "trk_segs.dbf");
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_EQ(segments[0].at("SEG"), "1");
    EXPECT_EQ(segments[1].at("SEG"), "2");
    const Rows operations = TableRows(out / "ops_flt.dbf");
    ASSERT_EQ(operations.size(), 1u);
    EXPECT_EQ(operations[0].at("PROFILE"), "S");
    EXPECT_EQ(operations[0].at("STAGE"), "1");
    EXPECT_EQ(TableRows(out / "loc_pts.dbf").size(), 1u);
    const std::string log = Log();
    EXPECT_EQ(log.rfind("Results of APX text conversion (" + input + ").\r\n", 0), 0u) << log;
    EXPECT_NE(log.find("Processing RUNWAYS section:"), std::string::npos) << log;
    EXPECT_NE(log.find("\tCreated runway 09      27      "), std::string::npos) << log;
    EXPECT_TRUE(script.Messages().empty()) << ::testing::PrintToString(script.Texts());
    EXPECT_EQ(titleDuringSheet, "Text Conversion1") << "the log window is up behind the sheet";
    CDocument* shown = TextLog();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(importtest::FrameTitle(*shown), "text2dbf.txt - Completed");
    fwtest::SavePng(*app.MainFrame(), "text_conversion_log");
}

// An operation given on two lines, its day on one and its night on the next, is one row of
// its key with both counts: the table holds one row of a key.
TEST_F(TextToDbf, AnOperationGivenOnTwoLinesIsOneRowOfBothCounts) {
    ASSERT_TRUE(Start());
    std::string text = kAirportText;
    const std::string line = ",JETLG1,S1,10,2,1\n";
    ASSERT_NE(text.find(line), std::string::npos);
    text.replace(text.find(line), line.size(), ",JETLG1,S1,10,0,0\n,JETLG1,S1,0,0,4\n");
    FillSheet(Input(text));
    ASSERT_TRUE(fwtest::SendCommand(ID_CONVERT_TEXT_DATA));
    ASSERT_TRUE(closed);
    const auto operations = TableRows(out / "ops_flt.dbf");
    ASSERT_EQ(operations.size(), 1u) << Log();
    EXPECT_EQ(operations[0].at("ACFT"), "JETLG1");
    EXPECT_EQ(operations[0].at("DAY"), "10.000000");
    EXPECT_EQ(operations[0].at("EVENING"), "0.000000");
    EXPECT_EQ(operations[0].at("NIGHT"), "4.000000");
    EXPECT_TRUE(script.Messages().empty()) << ::testing::PrintToString(script.Texts());
}

TEST_F(TextToDbf, TheImportReplacesTheStudyTablesAndTheChosenCaseFlights) {
    ASSERT_TRUE(Start());
    AddProfileS(study);
    ChooseEveryType();
    auto* runways = dynamic_cast<CStaticDoc*>(
        app.MainFrame()->OpenTableDocument(IDR_RUNWAY_TEMPLATE, nullptr, TRUE));
    ASSERT_NE(runways, nullptr);
    ASSERT_NE(runways->GetViewOfClass(nullptr), nullptr) << "the runway form is shown";
    FillSheet(Input(kAirportText), {.import = true});
    script.Answer(IDOK);  // replace the study's records
    ASSERT_TRUE(fwtest::SendCommand(ID_CONVERT_TEXT_DATA));
    ASSERT_TRUE(closed);
    for (const char* table :
         {"runway.dbf", "rwy_end.dbf", "track.dbf", "trk_segs.dbf", "loc_pts.dbf"})
        EXPECT_EQ(readFile(study / table), readFile(out / table)) << table;
    EXPECT_EQ(readFile(study / "CASE1" / "ops_flt.dbf"), readFile(out / "ops_flt.dbf"));
    const std::string log = Log();
    for (const char* shown : {"runway.dbf", "rwy_end.dbf", "track.dbf", "trk_segs.dbf",
                              "loc_pts.dbf", "CASE1\\ops_flt.dbf"}) {
        const std::string line = std::string("\tImported data for ") + shown + "\r\n";
        const size_t at = log.find(line);
        EXPECT_NE(at, std::string::npos) << shown << "\n" << log;
        EXPECT_EQ(log.find(line, at + 1), std::string::npos) << shown << "\n" << log;
    }
    auto* shown =
        dynamic_cast<CStaticDoc*>(app.App().FindOpenDocByPath((study / "runway.dbf").string()));
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(shown->GetViewOfClass(nullptr), nullptr) << "the runway form is shown again";
    ASSERT_EQ(script.Messages().size(), 1u) << ::testing::PrintToString(script.Texts());
    // Every imported table opens as it is, without a question.
    for (const fs::path& table :
         {study / "runway.dbf", study / "rwy_end.dbf", study / "track.dbf", study / "trk_segs.dbf",
          study / "loc_pts.dbf", study / "CASE1" / "ops_flt.dbf"})
        EXPECT_NE(app.App().OpenDocWithParents(table.string().c_str()), nullptr) << table;
    EXPECT_EQ(script.Messages().size(), 1u) << ::testing::PrintToString(script.Texts());
}

TEST_F(TextToDbf, FlightsIntoTheStudyWithoutACaseKeepTheSheetOpen) {
    ASSERT_TRUE(Start());
    ChooseEveryType();
    FillSheet(Input(kAirportText), {.import = true, .chooseCase = false});
    fwtest::SendCommand(ID_CONVERT_TEXT_DATA);
    EXPECT_FALSE(closed) << "the sheet stays open";
    EXPECT_EQ(script.Texts(),
              std::vector<std::string>{
                  "Text to DBF|One or more Cases must be chosen to import all data."});
    EXPECT_FALSE(fs::exists(out / "runway.dbf"));
}

// The sheet's Track Data page sets how the file's numbers are read: metric X and Y are
// written in nautical miles, and latitudes and longitudes give the same X and Y whatever
// the units.
TEST_F(TextToDbf, TheTrackDataPageSetsUnitsAndPositions) {
    ASSERT_TRUE(Start());
    const auto firstEnd = [this](const std::string& text, const SheetChoices& choices) {
        fs::remove_all(out);
        fs::create_directories(out);
        FillSheet(Input(text), choices);
        closed = false;
        EXPECT_TRUE(fwtest::SendCommand(ID_CONVERT_TEXT_DATA));
        EXPECT_TRUE(closed);
        const auto ends = TableRows(out / "rwy_end.dbf");
        return ends.empty() ? std::pair<std::string, std::string>()
                            : std::pair(ends[0].at("X"), ends[0].at("Y"));
    };
    const std::string metricRunway =
        "RUNWAYS\nXAPT,45\n,09,1.852,0.0,30,0,0,3.0,15,0\n,27,3.704,0.0,30,0,0,3.0,15,0\n";
    const auto metricXY =
        firstEnd(metricRunway, {.metric = true, .pngName = "text_sheet_track_data_metric"});
    EXPECT_EQ(metricXY.first, "1.0000");
    EXPECT_EQ(metricXY.second, "0.0000");
    // Positions a few miles from the demo study's origin, with ground values that read in
    // either unit.
    const std::string latLongRunway =
        "RUNWAYS\nXAPT,45\n,09,39.76,-98.50,30,0,0,3.0,15,0\n,27,39.77,-98.45,30,0,0,3.0,15,0\n";
    const auto english = firstEnd(latLongRunway, {.latLong = true});
    const auto metric = firstEnd(latLongRunway, {.metric = true, .latLong = true});
    EXPECT_FALSE(english.first.empty());
    // 0.01 degrees north of the origin is about 0.6 nautical miles.
    EXPECT_NEAR(std::atof(english.second.c_str()), 0.6, 0.01);
    EXPECT_EQ(metric, english);
    EXPECT_TRUE(script.Messages().empty()) << ::testing::PrintToString(script.Texts());
}

TEST_F(TextToDbf, AHeaderLineWritesNoTableAndPutsTheEarlierOnesBack) {
    ASSERT_TRUE(Start());
    WriteFile(out / "runway.dbf", "the earlier runways");
    WriteFile(out / "loc_pts.dbf", "the earlier points");
    FillSheet(Input(std::string("HEADER\n") + kAirportText));
    // Replacing the earlier tables, the continue question, then restoring the earlier tables.
    std::vector<std::string> questions;
    for (int i = 0; i < 3; ++i)
        script.OnDialog([&](CDialog& d) {
            if (auto* text = dynamic_cast<CMessageTextDlg*>(&d))
                questions.emplace_back(text->GetText().GetData());
            fwtest::Click(&d, IDC_YES_TO_ALL);
        });
    ASSERT_TRUE(fwtest::SendCommand(ID_CONVERT_TEXT_DATA));
    EXPECT_EQ(readFile(out / "runway.dbf"), "the earlier runways");
    EXPECT_EQ(readFile(out / "loc_pts.dbf"), "the earlier points");
    for (const char* table : {"rwy_end.dbf", "track.dbf", "trk_segs.dbf", "ops_flt.dbf"})
        EXPECT_FALSE(fs::exists(out / table)) << table;
    const std::string log = Log();
    EXPECT_NE(log.find("Warning: Cannot process the text input line 'HEADER' (line 1)"),
              std::string::npos)
        << log;
    const std::string last = "One or more files could not be processed\r\n";
    EXPECT_TRUE(log.size() >= last.size() &&
                log.compare(log.size() - last.size(), last.size(), last) == 0)
        << log;
    ASSERT_EQ(questions.size(), 3u);
    EXPECT_EQ(questions[1],
              "An error occurred processing the data\nNo output files will be created.  Do you "
              "want to continue "
              "checking the input data?");
}

// Every file below the study folder with its bytes.
std::map<std::string, std::string> FilesBelow(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) files[entry.path().string()] = readFile(entry.path());
    return files;
}

// An empty file, or one cut inside an operation line, converts into fewer records than the
// study holds: the import names each table that would shrink before anything is replaced,
// and Cancel leaves every study file byte for byte. The lines passed over are counted.
TEST_F(TextToDbf, AnImportThatWouldLeaveTheStudyFewerRecordsAsksFirst) {
    ASSERT_TRUE(Start());
    ChooseEveryType();
    std::string shrinking;
    for (const auto& [table, shown] : std::vector<std::pair<fs::path, std::string>>{
             {study / "runway.dbf", "runway.dbf"},
             {study / "rwy_end.dbf", "rwy_end.dbf"},
             {study / "track.dbf", "track.dbf"},
             {study / "trk_segs.dbf", "trk_segs.dbf"},
             {study / "loc_pts.dbf", "loc_pts.dbf"},
             {study / "CASE1" / "ops_flt.dbf", "CASE1\\ops_flt.dbf"}}) {
        const std::size_t rows = TableRows(table).size();
        if (rows > 0)
            shrinking += (shrinking.empty() ? "" : ", ") + shown + " 0 of " + std::to_string(rows);
    }
    ASSERT_NE(shrinking.find("CASE1\\ops_flt.dbf"), std::string::npos);
    const std::string cut = "FLIGHT-OPERATIONS\n09,D,T1\n,JETLG1,S1,10";
    for (const std::string& text : {std::string(), cut}) {
        SCOPED_TRACE(text);
        fs::remove_all(out);
        fs::create_directories(out);
        const auto before = FilesBelow(study);
        const std::size_t shown = script.Messages().size();
        FillSheet(Input(text), {.import = true});
        script.Answer(IDCANCEL);
        ASSERT_TRUE(fwtest::SendCommand(ID_CONVERT_TEXT_DATA));
        ASSERT_GT(script.Messages().size(), shown);
        EXPECT_EQ(script.Texts()[shown],
                  "Warning|The converted tables hold fewer records than the study's (" + shrinking +
                      "): the study's records will be replaced!\n Do you want to proceed?");
        EXPECT_EQ(FilesBelow(study), before);
        if (!text.empty()) {
            EXPECT_NE(
                Log().find(
                    "Skipped 1 line too short for a record or with an empty field (line 3).\r\n"),
                std::string::npos)
                << Log();
        }
    }
}

}  // namespace
