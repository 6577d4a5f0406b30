// File > Import Data into Study > AutoCAD DXF File in the program: drawport's configuration
// in the data folder, the drawing converted beside the DXF, and the refusals that leave no
// configuration or report a converter that made no drawing.
#include "apx/import/dxf_proc_dlg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "apx/app/study/study_doc.h"
#include "apx/app/testing/app_driver.h"
#include "apx/res/ids.h"
#include "platform/base/testing/temp_dir.h"
#include "platform/qt/testing/fwtest.h"
#include "tools/drawport/tests/dxf_fixture.h"

namespace fs = std::filesystem;

namespace {

// Each test starts the program on a demo copy of a study and keeps its drawings in a plans folder
// under the home root. The drawport configuration path under the data folder is only computed
// here; tests check whether it was written.
class DxfProcessorDialog : public ::testing::Test {
protected:
    void SetUp() override {
        // If the program cannot start, SetUp stops here and the test body does not run.
        ASSERT_TRUE(app.StartOnDemoCopy());
        dir = app.Home().root / "plans";
        fs::create_directories(dir);
        config = app.Home().data / "apx" / "process" / "dxf" / "drawport.cfg";
    }
    // The dialog with `file` typed and OK pressed; whether it closed.
    bool RunWith(const std::string& file, const std::function<void(CDialog&)>& edit = {}) {
        // OK may leave the dialog open after a refusal. In that case Escape closes it, so
        // SendCommand can return and the next run finds no dialog still open.
        bool closed = false;
        // The handler is registered before the command is sent. The dialog is modal, so only the
        // script can type and click while it runs.
        script.OnDialog([&](CDialog& dlg) {
            fwtest::Type(&dlg, IDC_DXF_FILE, file.c_str());
            if (edit) edit(dlg);
            fwtest::Click(&dlg, IDOK);
            closed = !dlg.IsModalRunning();
            if (!closed) fwtest::PressEscape(dlg);
        });
        // This is an EXPECT, so the caller still gets the closed result when the command fails.
        EXPECT_TRUE(fwtest::SendCommand(ID_IMPORT_DXF));
        return closed;
    }
    // A stand-in converter in a program folder of the test's own.
    void UseConverter(const std::string& script) {
        // The linked program folder is made once per test, so a second converter in one test
        // replaces the first script in the same folder.
        if (program.empty()) program = apptest::UseLinkedProgramFolder(app.Home());
        fs::remove(program / "drawport");
        std::ofstream(program / "drawport") << "#!/bin/sh\n" << script << "\n";
        // owner_all includes execute permission; without it the dialog could not run the script as
        // drawport.
        fs::permissions(program / "drawport", fs::perms::owner_all);
    }

    fwtest::Script script;
    apptest::AppDriver app;
    fs::path dir, config, program;
};

TEST_F(DxfProcessorDialog, ConvertsTheDrawingWithTheDefaultRunway) {
    // A single Runway line from (0,0) to (1,1) gives the default runway, so both coordinate pairs
    // in the expected configuration read 0 0 and 1 1.
    ASSERT_TRUE(drawtest::WriteDxf(dir / "field.dxf", {{"Runway", {{0, 0}, {1, 1}}}}));
    EXPECT_TRUE(fwtest::IsEnabled(ID_IMPORT_DXF));
    ASSERT_TRUE(RunWith((dir / "field.dxf").string(), [](CDialog& dlg) {
        EXPECT_STREQ(dlg.GetRuntimeClass()->m_lpszClassName, "CDxfProcDlg");
        EXPECT_FALSE(fwtest::SavePng(dlg, "dxf_processor").isEmpty());
    }));
    // Exactly one message box, the success note, is expected. On failure, every text shown is
    // printed.
    ASSERT_EQ(script.Messages().size(), 1u) << ::testing::PrintToString(script.Texts());
    EXPECT_EQ(script.Messages()[0].text,
              "Created APX graphics layer file '" + (dir / "field.cad").string() + "'");
    EXPECT_EQ(script.Messages()[0].type, MB_OK | MB_ICONINFORMATION);
    EXPECT_TRUE(fs::exists(dir / "field.cad"));
    EXPECT_EQ(apx::testing::readFile(config),
              "# DXF conversion configuration file\n\n"
              "# Path and name of the input DXF file\n" +
                  (dir / "field.dxf").string() +
                  "\n\n"
                  "# AutoCAD coordinates of runway end points: x1 y1  x2 y2\n"
                  "0.000000 0.000000   1.000000 1.000000\n\n"
                  "# APX coordinates of the same runway end points: x1 y1  x2 y2 (nautical miles)\n"
                  "0.000000 0.000000   1.000000 1.000000\n");
    // The study header keeps the DXF path, which is why the next opening shows it in the file
    // field.
    EXPECT_EQ(app.App().GetOpenStudy()->GetHeader().dxfFile.str(), (dir / "field.dxf").string());
    // Shown again at the next opening.
    script.OnDialog([&](CDialog& dlg) {
        CString shown;
        dlg.GetDlgItemText(IDC_DXF_FILE, shown);
        EXPECT_EQ(shown.str(), (dir / "field.dxf").string());
        fwtest::PressEscape(dlg);
    });
    ASSERT_TRUE(fwtest::SendCommand(ID_IMPORT_DXF));
}

TEST_F(DxfProcessorDialog, RefusesBeforeWritingTheConfiguration) {
    // This file exists with minimal DXF content, so its refusal can only come from the double
    // quote in its name.
    const std::string quoted = (dir / "a\"b.dxf").string();
    std::ofstream(quoted) << "0\nEOF\n";
    EXPECT_FALSE(RunWith(""));
    EXPECT_FALSE(RunWith(quoted));
    // This run types 1000 as the first APX x coordinate. Its message is counted among the three
    // but its text is not checked.
    EXPECT_FALSE(RunWith((dir / "field.dxf").string(),
                         [](CDialog& dlg) { fwtest::Type(&dlg, IDC_DXF_APX_X1, "1000"); }));
    const auto texts = script.Texts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], "Error|Please select input file");
    EXPECT_EQ(texts[1].rfind("Error|The name '" + quoted + "'", 0), 0u) << texts[1];
    // None of the three refusals may leave a configuration behind.
    EXPECT_FALSE(fs::exists(config));
    EXPECT_TRUE(app.App().GetOpenStudy()->GetHeader().dxfFile.IsEmpty());
}

TEST_F(DxfProcessorDialog, AConverterThatMakesNoDrawingHasFailed) {
    ASSERT_TRUE(drawtest::WriteDxf(dir / "field.dxf", {{"Runway", {{0, 0}, {1, 1}}}}));
    // A nonzero exit fails by its status. A zero exit that writes no field.cad must be reported
    // the same way.
    for (const char* converter : {"exit 3", "exit 0"}) {
        UseConverter(converter);
        // A script of its own for each pass keeps each pass's message list to its own texts.
        fwtest::Script local;
        bool open = false;
        local.OnDialog([&](CDialog& dlg) {
            fwtest::Type(&dlg, IDC_DXF_FILE, (dir / "field.dxf").c_str());
            fwtest::Type(&dlg, IDC_DXF_CAD_X2, "250");
            fwtest::Click(&dlg, IDOK);
            // Read right after OK: the dialog must still be running, and the typed 250 must be
            // kept.
            open = dlg.IsModalRunning();
            CString kept;
            dlg.GetDlgItemText(IDC_DXF_CAD_X2, kept);
            EXPECT_EQ(kept.str(), "250");
            fwtest::PressEscape(dlg);
        });
        ASSERT_TRUE(fwtest::SendCommand(ID_IMPORT_DXF));
        EXPECT_TRUE(open) << converter;
        EXPECT_EQ(local.Texts(), std::vector<std::string>{"APX 7.0|Unable to run drawport.exe"})
            << converter;
        EXPECT_FALSE(fs::exists(dir / "field.cad"));
    }
}

TEST_F(DxfProcessorDialog, ADrawingWithACoordinateThatIsNoNumberIsRefusedByName) {
    // 777.25 is written once. rfind and its length of 6 replace exactly that coordinate with nan.
    ASSERT_TRUE(drawtest::WriteDxf(dir / "field.dxf", {{"Runway", {{0, 0}, {777.25, 1}}}}));
    std::string text = apx::testing::readFile(dir / "field.dxf");
    text.replace(text.rfind("777.25"), 6, "nan");
    std::ofstream(dir / "field.dxf", std::ios::trunc) << text;
    // An older drawing is written first, so the test can show that a refused conversion leaves it
    // unchanged.
    std::ofstream(dir / "field.cad") << "older drawing";
    EXPECT_FALSE(RunWith((dir / "field.dxf").string()));
    EXPECT_EQ(script.Texts(),
              std::vector<std::string>{"APX 7.0|Unable to run drawport.exe\n\ndrawport: " +
                                       (dir / "field.dxf").string() +
                                       " is damaged: a line of layer Runway has a coordinate that "
                                       "is not a finite number"});
    EXPECT_EQ(apx::testing::readFile(dir / "field.cad"), "older drawing");
}

// A drawing that would keep the converter reading for ever is refused by name, and a
// converter that does not end is stopped at the dialog's time limit: the dialog stays open
// and the older drawing is kept either way.
TEST_F(DxfProcessorDialog, AConverterThatCannotFinishIsStoppedAndTold) {
    ASSERT_TRUE(drawtest::WriteDxf(dir / "field.dxf", {{"Runway", {{0, 0}, {1000, 0}}}}));
    std::string text = apx::testing::readFile(dir / "field.dxf");
    ASSERT_NE(text.rfind("\n1000\n"), std::string::npos);
    // The file is cut after the line before the last 1000 and ended with "1000.0\r", with no
    // newline and no EOF. Binary mode keeps the carriage return as written.
    text = text.substr(0, text.rfind("\n1000\n") + 1) + "1000.0\r";
    std::ofstream(dir / "field.dxf", std::ios::binary | std::ios::trunc) << text;
    std::ofstream(dir / "field.cad") << "older drawing";
    EXPECT_FALSE(RunWith((dir / "field.dxf").string()));
    EXPECT_EQ(script.Texts(),
              std::vector<std::string>{"APX 7.0|Unable to run drawport.exe\n\ndrawport: " +
                                       (dir / "field.dxf").string() +
                                       " is damaged: it ends before its EOF"});

    // exec makes the shell become the sleep itself, so the process the dialog started is the one
    // that must be stopped.
    UseConverter("exec sleep 60");
    EXPECT_FALSE(RunWith((dir / "field.dxf").string(), [](CDialog& dlg) {
        // The limit is set before OK is clicked, so it applies to this run and the test waits
        // about one second rather than sixty.
        dynamic_cast<CDxfProcDlg&>(dlg).m_converterSeconds = 1;
    }));
    // The first text comes from the damaged drawing, the second from the stopped converter.
    ASSERT_EQ(script.Texts().size(), 2u);
    EXPECT_EQ(script.Texts()[1],
              "APX 7.0|Unable to run drawport.exe\n\ndrawport did not end "
              "within 1 second and was stopped.");
    EXPECT_EQ(apx::testing::readFile(dir / "field.cad"), "older drawing");
}

}  // namespace
