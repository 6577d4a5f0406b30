// File > Import Data into Study > Radar Tracks CSV File in the program on a copy of the demo
// study, the options sheet scripted as a user fills it: the conversion into a folder beside
// the study, the import of both files into the study, the study's radar settings, and the
// refusals of the sheet and of the import.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "apx/app/doc_templates.h"
#include "apx/app/frame/frame_operations.h"
#include "apx/app/frame/main_frame.h"
#include "apx/app/frame/message_dlg.h"
#include "apx/app/study/study_doc.h"
#include "apx/app/testing/app_driver.h"
#include "apx/core/values/apx_map.h"
#include "apx/import/proc_import_sheet.h"
#include "apx/import/radar_to_bin.h"
#include "apx/res/ids.h"
#include "platform/base/testing/temp_dir.h"
#include "platform/qt/testing/fwtest.h"
#include "process_test_support.h"

namespace fs = std::filesystem;
using apx::testing::readFile;
using importtest::FrameTitle;
using importtest::Shown;
using importtest::WriteFile;

namespace {

// Flights of 5, 0 and 2 points, X and Y in nautical miles from the study origin.
const char* const kRadar3 =
    "# three flights\n"
    "101,AAL1,B738,A,DFW,OKC,17L\n"
    ",1,1.0,2.0,3000\n"
    ",2,1.5,2.5,2500\n"
    ",3,2.0,3.0,2000\n"
    ",4,2.5,3.5,1500\n"
    ",5,3.0,4.0,1000\n"
    "102,AAL2,B738,D,OKC,DFW,35R\n"
    "103,AAL3,MD80,V,ABC,DEF,17L\n"
    ",1,-1.0,-2.0,5000\n"
    ",2,-1.5,-2.5,6000\n";

// The bytes are read little-endian whatever the host order is; b[3] is widened to unsigned before
// the shift by 24 so the high bit does not overflow an int. The bytes 40 00 00 00 give 64.
std::int32_t Int32At(const std::string& bytes, size_t offset) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + offset);
    return static_cast<std::int32_t>(b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24));
}

// The little-endian word's bits are copied into a float, so the result reads as the float stored
// in the file.
float FloatAt(const std::string& bytes, size_t offset) {
    const std::int32_t bits = Int32At(bytes, offset);
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Checking the size first keeps the compare from being given a start position below zero.
bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// What the user does on the sheet.
struct SheetInput {
    // FillSheet uses the fields as follows: import sets the import box, relative sets the second
    // page's checkbox 667, metric clicks 712, and latitude is typed into 458.
    std::string input;
    std::string output;
    bool import = true;
    bool relative = true;
    bool metric = false;
    std::string latitude;  // typed when not empty
    // The PNG is saved from the second page, before OK.
    std::string pngName;   // the sheet rendered when not empty
};

// The input graphics window as the study sees it: a view of class name CTrackView.
class InputGraphicsView : public CView {
public:
    // The runtime class record carries the name CTrackView, which is what makes
    // CStudyDoc::IsGraphicsWindowOpen report an open window once this view is added.
    const CRuntimeClass* GetRuntimeClass() const override { return &s_class; }
    static const CRuntimeClass s_class;
};
const CRuntimeClass InputGraphicsView::s_class{"CTrackView", sizeof(InputGraphicsView), 0xFFFF, nullptr,
                                               RUNTIME_CLASS(CView)};

// Positional arguments with the same defaults as SheetInput, so a call lists only the values it
// changes.
SheetInput Sheet(const std::string& input, const std::string& output, bool import = true, bool relative = true,
                 bool metric = false, const std::string& latitude = "", const std::string& pngName = "") {
    return {input, output, import, relative, metric, latitude, pngName};
}

class OutputGraphicsOpen : public apx::app::FrameOperations {
public:
    // Installed through FrameOperations::Set to make the frame report open output graphics
    // windows; TearDown puts the default back so later tests are not affected.
    bool IsOutputGraphicsOpen() override { return true; }
};

class RadarImport : public ::testing::Test {
protected:
    void TearDown() override { apx::app::FrameOperations::Set(std::make_unique<apx::app::FrameOperations>()); }

    // Fills study and out with the demo copy and the output folder beside it.
    bool Start() { return importtest::StartWithOutFolder(app, study, out); }
    // Always writes radar3.csv in the home root, replacing the last one, and returns the path to
    // type into the sheet.
    std::string Csv(const std::string& text) {
        WriteFile(app.Home().root / "radar3.csv", text);
        return (app.Home().root / "radar3.csv").string();
    }
    // The next sheet filled in as `in` says and OK pressed; `closed` tells whether it closed.
    void FillSheet(const SheetInput& in) {
        // The handler is queued and runs when the sheet opens. The import box and the relative box
        // are clicked only when their state differs from the one wanted. The metric box is clicked
        // whenever metric is set. If OK is refused the sheet is cancelled so the command can
        // return, and closed records which of the two happened.
        script.OnDialog([this, in](CDialog& d) {
            auto& sheet = dynamic_cast<CPSheetRadarToBin&>(d);
            CWnd* page = sheet.GetActivePage();
            fwtest::Type(page, CPPageBase::kInputControl, in.input.c_str());
            fwtest::Type(page, CPPageBase::kOutputControl, in.output.c_str());
            if ((page->IsDlgButtonChecked(IDC_PROC_IMPORT_BOX) == BST_CHECKED) != in.import)
                fwtest::Click(page, IDC_PROC_IMPORT_BOX);
            if (sheet.SetActivePage(1)) {
                CWnd* track = sheet.GetActivePage();
                if ((track->IsDlgButtonChecked(667) == BST_CHECKED) != in.relative) fwtest::Click(track, 667);
                if (in.metric) fwtest::Click(track, 712);
                if (!in.latitude.empty()) fwtest::Type(track, 458, in.latitude.c_str());
                if (!in.pngName.empty()) fwtest::SavePng(d, in.pngName);
            }
            fwtest::Click(&d, IDOK);
            closed = !d.IsModalRunning();
            if (!closed) d.EndDialog(IDCANCEL);
        });
    }
    // The question shown next answered with `button`.
    void Answer(int button) {
        script.OnDialog([this, button](CDialog& d) {
            // Only message-text dialogs are recorded into questions; every dialog gets the button
            // it is given.
            if (auto* text = dynamic_cast<CMessageTextDlg*>(&d)) questions.emplace_back(text->GetText().GetData());
            fwtest::Click(&d, button);
        });
    }
    // Returns the radar log: the first document of the IDR_RADAR_TRACKS template, or null when
    // there is none.
    CRadarToBinDoc* RadarLog() {
        CDocTemplate* tpl = apx::app::FindTemplateById(app.App(), IDR_RADAR_TRACKS);
        POSITION pos = tpl != nullptr ? tpl->GetFirstDocPosition() : nullptr;
        return pos != nullptr ? dynamic_cast<CRadarToBinDoc*>(tpl->GetNextDoc(pos)) : nullptr;
    }
    std::string Log() { return readFile(out / "radar.txt"); }
    // The three flights imported into the study: the run's log document and the study's
    // plans and points files as the import left them.
    void ImportThreeFlights(CRadarToBinDoc*& doc, std::string& plans, std::string& points) {
        ASSERT_TRUE(Start());
        FillSheet(Sheet(Csv(kRadar3), out.string()));
        script.Answer(IDOK);
        ASSERT_TRUE(fwtest::SendCommand(ID_IMPORT_RADAR_TRACKS));
        plans = readFile(study / "_fp.bin");
        points = readFile(study / "_tk.bin");
        doc = RadarLog();
        ASSERT_NE(doc, nullptr);
    }

    fwtest::Script script;
    apptest::AppDriver app;
    fs::path study, out;
    bool closed = false;
    std::vector<std::string> questions;
};

TEST_F(RadarImport, TheCommandConvertsIntoItsFolderAndImportsIntoTheStudy) {
    ASSERT_TRUE(Start());
    EXPECT_TRUE(fwtest::IsEnabled(ID_IMPORT_RADAR_TRACKS));
    // An earlier plans file in the study raises the replace warning, and the import must leave no
    // .bi1 copy of it behind.
    WriteFile(study / "_fp.bin", "the study's earlier plans");
    FillSheet(Sheet(Csv(kRadar3), out.string(), true, true, false, "", "radar_sheet_track_data"));
    script.Answer(IDOK);  // replace the study's records
    ASSERT_TRUE(fwtest::SendCommand(ID_IMPORT_RADAR_TRACKS));
    ASSERT_TRUE(closed);
    CRadarToBinDoc* doc = RadarLog();
    ASSERT_NE(doc, nullptr);

    const std::string plans = readFile(out / "_fp.bin"), points = readFile(out / "_tk.bin");
    // Points are 16 bytes each, with X, Y and altitude at offsets 4, 8 and 12, and plan records
    // are 40 bytes. Flight 102 has no points and is dropped, leaving 2 plans and 7 points (112
    // bytes). Each plan holds the byte offsets of its first and last point: AAL1's points 0 to 4
    // give 0 and 64, and AAL3's points 5 and 6 give 80 and 96.
    ASSERT_EQ(plans.size(), 80u);
    EXPECT_EQ(Int32At(plans, 32), 0);
    EXPECT_EQ(Int32At(plans, 36), 64);
    EXPECT_EQ(Int32At(plans, 72), 80);
    EXPECT_EQ(Int32At(plans, 76), 96);
    // The flight name sits at offset 2 of its record with a zero after it; byte 57 is byte 17 of
    // the second record and holds AAL3's operation type V.
    EXPECT_EQ(plans.substr(2, 5), std::string("AAL1\0", 5));
    EXPECT_EQ(plans[57], 'V');
    ASSERT_EQ(points.size(), 112u);
    // Relative to the study origin X and Y pass through.
    EXPECT_NEAR(FloatAt(points, 4), 1.0, 1e-4);
    EXPECT_NEAR(FloatAt(points, 8), 2.0, 1e-4);
    EXPECT_FLOAT_EQ(FloatAt(points, 12), 3000.0f);
    // Point 6 begins at byte 96, and its X is AAL3's second X, -1.5.
    EXPECT_NEAR(FloatAt(points, 96 + 4), -1.5, 1e-4);

    const std::string log = Log();
    EXPECT_EQ(log.rfind("Results of radar track data processing (" + (app.Home().root / "radar3.csv").string() +
                            ").\r\n",
                        0),
              0u)
        << log;
    EXPECT_TRUE(EndsWith(log, "\r\nProcessed 2 flights with 7 track points.\r\nImporting data for study " +
                                  study.string() + ".\r\n"))
        << log;
    EXPECT_EQ(readFile(study / "_fp.bin"), plans);
    EXPECT_EQ(readFile(study / "_tk.bin"), points);
    EXPECT_FALSE(fs::exists(study / "_fp.bi1"));
    EXPECT_TRUE(EndsWith(FrameTitle(*doc), " - Completed")) << FrameTitle(*doc);
    ASSERT_EQ(script.Messages().size(), 1u) << ::testing::PrintToString(script.Texts());
    EXPECT_EQ(script.Texts()[0],
              "Warning|Process will replace existing records in the current study!\n Do you want to proceed?");
    fwtest::SavePng(*app.MainFrame(), "radar_log_window");

    // The choices are the study's once it is saved.
    ASSERT_TRUE(fwtest::SendCommand(ID_FILE_SAVE_STUDY));
    // The settings reflect the sheet: English units, study centre (relative on), and no latitudes
    // and longitudes.
    const std::string settings = readFile(study / "study.csv");
    for (const std::string& line :
         {"RADAR_INPUT, " + (app.Home().root / "radar3.csv").string(), "RADAR_OUTPUT, " + out.string(),
          std::string("RADAR_UNITS, E"), std::string("RADAR_STUDY_CENTER, Y"), std::string("RADAR_USE_LAT/LONGS, N")})
        EXPECT_NE(settings.find(line + "\r\n"), std::string::npos) << line << "\n" << settings;
}

TEST_F(RadarImport, AFileOfCarriageReturnsAloneIsImportedByItsLines) {
    ASSERT_TRUE(Start());
    std::string lines = kRadar3;
    // With every '\n' turned into '\r', the file must give the same two flights and seven points.
    std::replace(lines.begin(), lines.end(), '\n', '\r');
    FillSheet(Sheet(Csv(lines), out.string()));
    script.Answer(IDOK);  // replace the study's records
    ASSERT_TRUE(fwtest::SendCommand(ID_IMPORT_RADAR_TRACKS));
    EXPECT_TRUE(EndsWith(
        Log(), "\r\nProcessed 2 flights with 7 track points.\r\nImporting data for study " +
                   study.string() + ".\r\n"))
        << Log();
    EXPECT_EQ(readFile(study / "_fp.bin").size(), 80u);
    EXPECT_EQ(readFile(study / "_tk.bin").size(), 112u);
}

TEST_F(RadarImport, AConversionWithoutFlightsAsksBeforeTheStudyLosesItsTracks) {
    CRadarToBinDoc* doc = nullptr;
    std::string plans, points;
    ASSERT_NO_FATAL_FAILURE(ImportThreeFlights(doc, plans, points));
    ASSERT_EQ(plans.size(), 80u);

    // Flights without points: converted into nothing.
    const std::string none =
        "# nothing usable\n101,AAL1,B738,A,DFW,OKC,17L\n102,AAL2,B738,D,OKC,DFW,35R\n";
    const std::string question =
        "Warning|The converted file holds no radar flights: the study's radar tracks will be "
        "replaced with none!\n "
        "Do you want to proceed?";
    FillSheet(Sheet(Csv(none), out.string()));
    Answer(IDC_YES_TO_ALL);  // replace the converted files in their folder
    script.Answer(IDCANCEL);
    // Only messages from this run are checked, counted from here.
    const std::size_t before = script.Texts().size();
    // Execute(TRUE) runs the open log again with the freshly filled sheet, and the scripted
    // handlers answer in the order they were queued.
    EXPECT_FALSE(doc->Execute(TRUE));
    ASSERT_GE(script.Texts().size(), before + 1);
    EXPECT_EQ(script.Texts()[before], question);
    // The conversion itself goes ahead and leaves an empty plans file in the output folder; only
    // the study is held back.
    EXPECT_EQ(readFile(out / "_fp.bin").size(), 0u);
    EXPECT_EQ(readFile(study / "_fp.bin"), plans);
    EXPECT_EQ(readFile(study / "_tk.bin"), points);
    EXPECT_TRUE(EndsWith(Log(), "Processing stopped at your request.\r\n")) << Log();
    EXPECT_TRUE(EndsWith(FrameTitle(*doc), " - Failed"));

    // Confirmed, the study keeps no radar tracks.
    FillSheet(Sheet(Csv(none), out.string()));
    Answer(IDC_YES_TO_ALL);
    script.Answer(IDOK);
    EXPECT_TRUE(doc->Execute(TRUE));
    EXPECT_EQ(script.Texts().back(), question);
    EXPECT_EQ(readFile(study / "_fp.bin").size(), 0u);
    EXPECT_EQ(readFile(study / "_tk.bin").size(), 0u);
}

TEST_F(RadarImport, APointValueNoFloatHoldsFailsTheRunAndLeavesTheStudysTracks) {
    CRadarToBinDoc* doc = nullptr;
    std::string plans, points;
    ASSERT_NO_FATAL_FAILURE(ImportThreeFlights(doc, plans, points));
    ASSERT_EQ(points.size(), 112u);

    // Each value sits in the point-number column: nan, inf, and 1e308, which is larger than any
    // float.
    for (const char* value : {"nan", "inf", "1e308"}) {
        SCOPED_TRACE(value);
        FillSheet(
            Sheet(Csv(std::string("101,AAL1,B738,A,DFW,OKC,17L\n,") + value + ",1.0,2.0,3000\n"),
                  out.string()));
        Answer(IDC_YES_TO_ALL);  // replace the converted files in their folder
        Answer(IDNO);            // stop at the error
        Answer(IDYES);           // put _fp.bin back
        Answer(IDYES);           // put _tk.bin back
        EXPECT_FALSE(doc->Execute(TRUE));
        EXPECT_NE(
            Log().find(std::string("Error: The value ") + value + " is invalid (line 2).\r\n"),
            std::string::npos)
            << Log();
        // The answer IDYES puts the earlier converted files back, so the output folder again holds
        // the first run's points.
        EXPECT_EQ(readFile(out / "_tk.bin"), points);
        EXPECT_EQ(readFile(study / "_fp.bin"), plans);
        EXPECT_EQ(readFile(study / "_tk.bin"), points);
        EXPECT_TRUE(EndsWith(FrameTitle(*doc), " - Failed"));
    }
}

TEST_F(RadarImport, SentAgainTheOpenLogComesBackAndAsksAgain) {
    ASSERT_TRUE(Start());
    // With import unchecked the run only converts, and the study gets no files.
    FillSheet(Sheet(Csv(kRadar3), out.string(), false));
    ASSERT_TRUE(fwtest::SendCommand(ID_IMPORT_RADAR_TRACKS));
    CRadarToBinDoc* doc = RadarLog();
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(EndsWith(Log(), "\r\nProcessed 2 flights with 7 track points.\r\n")) << Log();
    EXPECT_FALSE(fs::exists(study / "_fp.bin")) << "the import was cleared";

    // The files are there now: the run asks to replace them; the import follows this time.
    FillSheet(Sheet(Csv(kRadar3), out.string()));
    Answer(IDC_YES_TO_ALL);
    script.Answer(IDOK);
    ASSERT_TRUE(fwtest::SendCommand(ID_IMPORT_RADAR_TRACKS));
    // The command reuses the open radar log instead of making a second one.
    EXPECT_EQ(RadarLog(), doc) << "one radar log";
    EXPECT_TRUE(closed);
    EXPECT_EQ(readFile(study / "_tk.bin").size(), 112u);
    EXPECT_TRUE(EndsWith(FrameTitle(*doc), " - Completed"));
}

TEST_F(RadarImport, AltitudesAboveTheMaximumAreCappedWithAWarningAfterTheirFlight) {
    struct Case {
        bool metric;
        const char* altitude;
        const char* warning;
    } cases[] = {{false, "70000", "   Warning: altitude 70000 is too high - set to 60000.0 ft (line 2)"},
                 {true, "20000", "   Warning: altitude 20000 is too high - set to 18288.0 m (line 2)"}};
    ASSERT_TRUE(Start());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.altitude);
        // The earlier outputs are removed so no replace question comes up.
        fs::remove(out / "_fp.bin");
        fs::remove(out / "_tk.bin");
        FillSheet(Sheet(Csv(std::string("101,AAL1,B738,A,DFW,OKC,17L\n,1,1.0,2.0,") + c.altitude + "\n"), out.string(),
                   false, true, c.metric));
        // The first case opens the log through the command; the second runs the log that already
        // exists.
        if (RadarLog() == nullptr)
            ASSERT_TRUE(fwtest::SendCommand(ID_IMPORT_RADAR_TRACKS));
        else
            ASSERT_TRUE(RadarLog()->Execute(TRUE));
        EXPECT_NE(Log().find("Wrote flight AAL1 - 1 points\r\n" + std::string(c.warning) + "\r\n"), std::string::npos)
            << Log();
        EXPECT_FLOAT_EQ(FloatAt(readFile(out / "_tk.bin"), 12), 60000.0f);
    }
}

TEST_F(RadarImport, StoppingAtAnInputErrorPutsTheEarlierFilesBackAndLeavesTheStudy) {
    ASSERT_TRUE(Start());
    WriteFile(out / "_fp.bin", "earlier plans");
    WriteFile(out / "_tk.bin", "earlier points");
    FillSheet(Sheet(Csv("101,AAL1,B738,A,DFW,OKC,17L\n,1,1,2,3000\n102,AAL2,B738,T,DFW,OKC,17L\n,1,1,2,3000\n"),
               out.string()));
    Answer(IDC_YES_TO_ALL);  // replace the earlier files
    Answer(IDNO);            // do not go on checking
    Answer(IDYES);           // restore _fp.bin
    Answer(IDYES);           // restore _tk.bin
    ASSERT_TRUE(fwtest::SendCommand(ID_IMPORT_RADAR_TRACKS));
    CRadarToBinDoc* doc = RadarLog();
    ASSERT_NE(doc, nullptr);

    EXPECT_NE(Log().find("Error: The value T is not a valid Operation type (line 3).\r\n"), std::string::npos) << Log();
    const std::string question =
        "An error occurred processing the data\nNo output files will be created.  Do you want to continue checking "
        "the input data?";
    EXPECT_NE(std::find(questions.begin(), questions.end(), question), questions.end())
        << ::testing::PrintToString(questions);
    // The questions go through Answer into questions; the only message left in the script is the
    // notice that the run stopped.
    ASSERT_EQ(script.Messages().size(), 1u) << ::testing::PrintToString(script.Texts());
    EXPECT_EQ(script.Messages()[0].text, "Processing stopped at your request.");
    EXPECT_EQ(readFile(out / "_fp.bin"), "earlier plans");
    EXPECT_EQ(readFile(out / "_tk.bin"), "earlier points");
    EXPECT_FALSE(fs::exists(study / "_fp.bin"));
    EXPECT_FALSE(fs::exists(study / "_tk.bin"));
    EXPECT_TRUE(EndsWith(FrameTitle(*doc), " - Failed"));
}

TEST_F(RadarImport, TheSheetRefusesAnOutputInTheStudyAndAnOriginOutOfRange) {
    ASSERT_TRUE(Start());
    const std::string csv = Csv(kRadar3);
    fs::create_directories(study / "radar");
    // An output folder that is the study or a folder inside it is refused, and the sheet stays
    // open.
    for (const fs::path& inStudy : {study, study / "radar"}) {
        SCOPED_TRACE(inStudy);
        FillSheet(Sheet(csv, inStudy.string()));
        ASSERT_TRUE(fwtest::SendCommand(ID_IMPORT_RADAR_TRACKS));
        EXPECT_FALSE(closed) << "the sheet stays";
    }
    FillSheet(Sheet(csv, out.string(), true, false, false, "95", "radar_sheet_latitude"));
    ASSERT_TRUE(fwtest::SendCommand(ID_IMPORT_RADAR_TRACKS));
    EXPECT_FALSE(closed);
    // Leaving the input page and then OK each refuse the folder.
    const std::string refused = "File error|Files cannot be written to the Study directory " + study.string();
    // Each of the two attempts shows the refusal twice, once on leaving the input page and once on
    // OK, which makes four.
    EXPECT_EQ(script.Texts(), (std::vector<std::string>{refused, refused, refused, refused,
                                                        "Input error|The latitude 95 is out of range."}));
    // A cancelled sheet creates no log document and writes no output.
    EXPECT_EQ(RadarLog(), nullptr) << "a cancelled sheet makes no log";
    EXPECT_FALSE(fs::exists(out / "_fp.bin"));
}

TEST_F(RadarImport, WhileAGraphicsWindowIsOpenTheFilesStayInTheirFolder) {
    ASSERT_TRUE(Start());
    InputGraphicsView graphics;
    CStudyDoc* studyDoc = app.App().GetOpenStudy();
    ASSERT_NE(studyDoc, nullptr);
    // The view is only attached to the study document, which is enough for IsGraphicsWindowOpen to
    // report an open window.
    studyDoc->AddView(&graphics);
    ASSERT_TRUE(CStudyDoc::IsGraphicsWindowOpen());
    FillSheet(Sheet(Csv(kRadar3), out.string()));
    ASSERT_TRUE(fwtest::SendCommand(ID_IMPORT_RADAR_TRACKS));
    studyDoc->RemoveView(&graphics);
    CRadarToBinDoc* doc = RadarLog();
    ASSERT_NE(doc, nullptr);
    // The conversion still writes into its folder; only the import into the study is refused.
    EXPECT_EQ(readFile(out / "_tk.bin").size(), 112u);
    EXPECT_FALSE(fs::exists(study / "_fp.bin"));
    EXPECT_FALSE(fs::exists(study / "_tk.bin"));
    EXPECT_EQ(script.Texts(),
              (std::vector<std::string>{"Radar Processor|Data cannot be imported while the Input Graphics window is "
                                        "active.\nPlease close the window and try again."}));
    EXPECT_TRUE(EndsWith(Log(), "track points.\r\nData cannot be imported while the Input Graphics window is "
                                "active.\r\n"))
        << Log();
    EXPECT_TRUE(EndsWith(FrameTitle(*doc), " - Failed"));

    // The output graphics windows refuse it the same way.
    apx::app::FrameOperations::Set(std::make_unique<OutputGraphicsOpen>());
    FillSheet(Sheet(Csv(kRadar3), out.string()));
    Answer(IDC_YES_TO_ALL);
    // The existing log is run again with output graphics reported open; IDC_YES_TO_ALL replaces
    // the files from the earlier run.
    EXPECT_FALSE(doc->Execute(TRUE));
    EXPECT_EQ(script.Texts().back(), "Radar Processor|Data cannot be imported while Output Graphics windows are "
                                     "active.\nPlease close the window and try again.");
    EXPECT_FALSE(fs::exists(study / "_fp.bin"));
}

}  // namespace
