// File > Import Data into Study > Polyline TXT File in the program on a copy of the demo
// study: the study origin shown, the empty field refused, a text converted into the study
// folder and remembered in study.csv, and a bad text that keeps the earlier drawing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "apx/app/study/study_doc.h"
#include "apx/app/testing/app_driver.h"
#include "apx/core/values/lat_long_text.h"
#include "apx/import/polyline_proc_dlg.h"
#include "apx/res/ids.h"
#include "platform/base/testing/temp_dir.h"
#include "platform/qt/testing/fwtest.h"

namespace fs = std::filesystem;

namespace {

// Each test starts the program on its own copy of the demo study, so conversions and saves never
// reach the demo itself.
class PolylineProcessorDialog : public ::testing::Test {
protected:
    void SetUp() override {
        study = app.CopyDemo();
        // When the program fails to start, the texts the script recorded are printed with the
        // failure, and the test body is skipped.
        ASSERT_TRUE(app.Start({(study / "study.apx").string()})) << ::testing::PrintToString(script.Texts());
        ASSERT_NE(app.App().GetOpenStudy(), nullptr);
        // The polyline text is kept in the program's home root, outside the study folder, so the
        // only file the conversion can add to the study is its .cad output.
        roads = app.Home().root / "roads.txt";
    }
    // Reads a control's text as the dialog holds it, so it can be compared with std::string
    // values.
    static std::string Text(CWnd& dlg, int id) {
        CString text;
        dlg.GetDlgItemText(id, text);
        return text.str();
    }
    // The demo origin with a road north of it.
    void WriteRoads(const std::string& body) const { std::ofstream(roads, std::ios::binary) << body; }
    // Builds the text the dialog should show for the study origin: the header value is formatted
    // in decimal degrees, and the longitude flag picks lon over lat and is also passed to the
    // formatter.
    std::string OriginText(bool longitude) {
        const StudyHeader& header = app.App().GetOpenStudy()->GetHeader();
        CString text;
        apx::core::FormatLatLongText(text, longitude ? header.origin.lon : header.origin.lat, longitude,
                                     apx::core::kDecimalDegrees);
        return text.str();
    }

    // Declared before app, so the script is built before the program and is destroyed after it,
    // because fields are destroyed in reverse order.
    fwtest::Script script;
    apptest::AppDriver app;
    fs::path study, roads;
};

TEST_F(PolylineProcessorDialog, ShowsTheStudyOriginAndRefusesAnEmptyField) {
    EXPECT_TRUE(fwtest::IsEnabled(ID_IMPORT_POLYLINE));
    bool shown = false;
    // The handler runs while the dialog is modal, so it can check the fields and press buttons
    // before SendCommand returns.
    script.OnDialog([&](CDialog& dlg) {
        shown = true;
        EXPECT_STREQ(dlg.GetRuntimeClass()->m_lpszClassName, "CPolylineProcDlg");
        EXPECT_EQ(Text(dlg, IDC_POLYLINE_ORIGIN_LAT), OriginText(false));
        EXPECT_EQ(Text(dlg, IDC_POLYLINE_ORIGIN_LON), OriginText(true));
        EXPECT_EQ(Text(dlg, IDC_POLYLINE_FILE), "");
        EXPECT_FALSE(fwtest::SavePng(dlg, "polyline_processor").isEmpty());
        // OK with an empty file field must not close the dialog, so it is still modal here; Escape
        // then closes it so the command can finish.
        fwtest::Click(&dlg, IDOK);
        EXPECT_TRUE(dlg.IsModalRunning());
        fwtest::PressEscape(dlg);
    });
    ASSERT_TRUE(fwtest::SendCommand(ID_IMPORT_POLYLINE));
    EXPECT_TRUE(shown);
    // The only message box is the warning raised by the empty field; closing with Escape adds
    // none.
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_EQ(script.Messages()[0].text, "Please select polyline file");
    EXPECT_EQ(script.Messages()[0].caption, "Error");
    EXPECT_EQ(script.Messages()[0].type, MB_OK | MB_ICONWARNING);
    // The refused dialog writes nothing into the study.
    EXPECT_FALSE(fs::exists(study / "roads.cad"));
}

TEST_F(PolylineProcessorDialog, ConvertsIntoTheStudyFolderAndRemembersTheFile) {
    const StudyHeader& header = app.App().GetOpenStudy()->GetHeader();
    // The header keeps the origin in radians, as this conversion to degrees shows; std::to_string
    // writes six decimals, so an origin of 0.6 rad becomes 34.377468.
    const double lat = header.origin.lat * 180.0 / 3.14159265358979323846;
    const double lon = header.origin.lon * 180.0 / 3.14159265358979323846;
    // The second vertex lies 0.05 degrees north of the first and is written with a comma, so this
    // text uses both a space and a comma as separators.
    WriteRoads("# a road north of the origin\nLAYER Road\n" + std::to_string(lat) + " " + std::to_string(lon) +
               "\n" + std::to_string(lat + 0.05) + ", " + std::to_string(lon) + "\n");
    script.OnDialog([&](CDialog& dlg) {
        fwtest::Type(&dlg, IDC_POLYLINE_FILE, roads.c_str());
        fwtest::Click(&dlg, IDOK);
        // A successful conversion closes the dialog by itself.
        EXPECT_FALSE(dlg.IsModalRunning());
    });
    ASSERT_TRUE(fwtest::SendCommand(ID_IMPORT_POLYLINE));
    ASSERT_EQ(script.Messages().size(), 1u);
    // The output keeps the text's stem, with a .cad extension, and is written into the study
    // folder rather than beside the text.
    EXPECT_EQ(script.Messages()[0].text, "A new CAD file '" + (study / "roads.cad").string() + "' was created");
    EXPECT_EQ(script.Messages()[0].type, MB_OK | MB_ICONINFORMATION);
    // header, one layer record, one polyline of two vertices
    EXPECT_EQ(fs::file_size(study / "roads.cad"), 1023u + 86 + 10 + 2 * 9 + 1);

    // study.csv is written only when the study is saved, so the remembered path can be checked
    // only after this command; the line ends in CRLF.
    ASSERT_TRUE(fwtest::SendCommand(ID_FILE_SAVE_STUDY));
    const std::string csv = apx::testing::readFile(study / "study.csv");
    EXPECT_NE(csv.find("\nPOLYLINE_FILE, " + roads.string() + "\r\n"), std::string::npos) << csv;
    // Opened again, the dialog fills the file field with the remembered path.
    script.OnDialog([&](CDialog& dlg) {
        EXPECT_EQ(Text(dlg, IDC_POLYLINE_FILE), roads.string());
        fwtest::PressEscape(dlg);
    });
    ASSERT_TRUE(fwtest::SendCommand(ID_IMPORT_POLYLINE));
}

TEST_F(PolylineProcessorDialog, ABadTextKeepsTheEarlierDrawingAndTheDialogOpen) {
    // A roads.cad that already exists stands for the earlier drawing; its bytes must come through
    // the failed conversion unchanged.
    std::ofstream(study / "roads.cad", std::ios::binary) << "earlier drawing";
    WriteRoads("34.0 -118.0\n");
    script.OnDialog([&](CDialog& dlg) {
        fwtest::Type(&dlg, IDC_POLYLINE_FILE, roads.c_str());
        fwtest::Click(&dlg, IDOK);
        // After the error the dialog stays open, so the path can be corrected without opening it
        // again.
        EXPECT_TRUE(dlg.IsModalRunning());
        fwtest::PressEscape(dlg);
    });
    ASSERT_TRUE(fwtest::SendCommand(ID_IMPORT_POLYLINE));
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_EQ(script.Messages()[0].text, "Bad polyline text format on line 1");
    EXPECT_EQ(apx::testing::readFile(study / "roads.cad"), "earlier drawing");
}

}  // namespace
