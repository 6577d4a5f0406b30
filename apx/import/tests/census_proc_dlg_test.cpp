// File > Import Data into Study > Census 2000 PL94-171 Files and TIGER 2000 Line Files in the
// program on a study at 40 N, 75 W: the converters' configurations in the data folder, the
// layers they write into the study, the refusals, and a converter that fails.
#include "apx/import/census_proc_dlg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "apx/app/study/study_doc.h"
#include "apx/app/testing/app_driver.h"
#include "apx/import/tests/list_texts.h"
#include "apx/res/ids.h"
#include "platform/base/testing/temp_dir.h"
#include "platform/qt/listbox.h"
#include "platform/qt/testing/fwtest.h"
#include "tools/census_mill/tests/census_fixture.h"

namespace fs = std::filesystem;

namespace {

using censustest::kRad;

// Each test copies the demo study, moves its origin to 40 N, 75 W and starts the program on it.
// The header keeps radians, hence kRad. `input` receives the census files, and `work` is where the
// converters' configurations are written.
class CensusProcessors : public ::testing::Test {
protected:
    void SetUp() override {
        study = app.CopyDemo();
        ASSERT_TRUE(apptest::EditStudyHeader(study / "study.apx", [](StudyHeader& header) {
            header.origin.lat = 40.0 * kRad;
            header.origin.lon = -75.0 * kRad;
        }));
        ASSERT_TRUE(app.Start({(study / "study.apx").string()}));
        input = app.Home().root / "census";
        fs::create_directories(input);
        work = app.Home().data / "apx" / "process" / "census";
    }
    static void SelectRows(CDialog& dlg, int id, std::initializer_list<const char*> texts) {
        // Each text is found by exact match. The first row is clicked plainly and the rest with
        // Ctrl held, so all of them stay selected.
        auto* list = static_cast<CListBox*>(dlg.GetDlgItem(id));
        bool first = true;
        for (const char* text : texts) {
            const int row = list->FindStringExact(-1, text);
            ASSERT_GE(row, 0) << text;
            fwtest::ClickRow(&dlg, id, row, first ? Qt::NoModifier : Qt::ControlModifier);
            first = false;
        }
    }
    // Left 5, Right 10, Top 8, Bottom 2 and the input folder.
    void FillRectangle(CDialog& dlg, const std::string& folder) const {
        for (const auto& [id, text] :
             {std::pair{IDC_CENSUS_LEFT, "5"}, std::pair{IDC_CENSUS_RIGHT, "10"},
              std::pair{IDC_CENSUS_TOP, "8"}, std::pair{IDC_CENSUS_BOTTOM, "2"}})
            fwtest::Type(&dlg, id, text);
        fwtest::Type(&dlg, IDC_CENSUS_INPUT_DIR, folder.c_str());
    }
    std::string Rectangle() const {
        // The corner is (-Left, -Bottom) = (-5, -2), the sizes are Left + Right = 15 and Top +
        // Bottom = 10, turned 0. That is what FillRectangle's fields give.
        return "RECTANGLE, 40.000000, -75.000000, -5.0000, -2.0000, 15.0000, 10.0000, 0.\n";
    }
    // The population dialog with PA and NJ chosen and OK pressed; whether it closed.
    bool RunPopulation(const std::string& folder) {
        bool closed = false;
        // A dialog still running after OK has refused the run. The test then checks that the typed
        // Left survived and closes the dialog with Escape.
        script.OnDialog([&](CDialog& dlg) {
            FillRectangle(dlg, folder);
            SelectRows(dlg, IDC_CENSUS_STATES, {"Pennsylvania", "New Jersey"});
            fwtest::Click(&dlg, IDOK);
            closed = !dlg.IsModalRunning();
            if (!closed) {
                CString left;
                dlg.GetDlgItemText(IDC_CENSUS_LEFT, left);
                EXPECT_EQ(left.str(), "5");
                fwtest::PressEscape(dlg);
            }
        });
        EXPECT_TRUE(fwtest::SendCommand(ID_IMPORT_CENSUS));
        return closed;
    }
    void UseConverter(const char* name, const char* body) {
        // The linked program folder is set up on the first call and reused afterwards.
        if (program.empty()) program = apptest::UseLinkedProgramFolder(app.Home());
        fs::remove(program / name);
        // A null body leaves the converter missing.
        if (body == nullptr) return;
        // Otherwise the converter is a shell script with the given body, executable by its owner
        // only.
        std::ofstream(program / name) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(program / name, fs::perms::owner_all);
    }

    fwtest::Script script;
    apptest::AppDriver app;
    fs::path study, input, work, program;
};

TEST_F(CensusProcessors, PopulationWritesTheConfigurationAndTheStudysPoints) {
    ASSERT_TRUE(censustest::WriteBlocks(input / "tabblock2010_34_pophu.shp",
                                        {{40.0, -74.9, 3456}, {39.9, -74.9, 10}}));
    ASSERT_TRUE(censustest::WriteBlocks(input / "tabblock2010_42_pophu.shp",
                                        {{40.05, -75.05, 120}, {40.2, -75.0, 30}}));
    EXPECT_TRUE(fwtest::IsEnabled(ID_IMPORT_CENSUS));
    // This first opening only looks: Left starts at 8, the state list holds 52 rows, and Escape
    // closes the dialog.
    script.OnDialog([&](CDialog& dlg) {
        EXPECT_STREQ(dlg.GetRuntimeClass()->m_lpszClassName, "CPopProcDlg");
        CString text;
        dlg.GetDlgItemText(IDC_CENSUS_LEFT, text);
        EXPECT_EQ(text.str(), "8");
        EXPECT_EQ(importtest::ListTexts(dlg, IDC_CENSUS_STATES).size(), 52u);
        EXPECT_FALSE(fwtest::SavePng(dlg, "population_processor").isEmpty());
        fwtest::PressEscape(dlg);
    });
    ASSERT_TRUE(fwtest::SendCommand(ID_IMPORT_CENSUS));
    // The second opening runs the converter with PA and NJ chosen.
    ASSERT_TRUE(RunPopulation(input.string()));
    EXPECT_TRUE(script.Messages().empty()) << ::testing::PrintToString(script.Texts());
    // The configuration lists one CENSUS-FILE per state, NJ before PA, then the rectangle, the
    // program's folder and the study as output directory.
    EXPECT_EQ(apx::testing::readFile(work / "popmill.cfg"),
              "#Popmill.cfg configuration file for Popmill.exe\n"
              "CENSUS-FILE, \"" +
                  (input / "NJGEO.UPL").string() +
                  "\"\n"
                  "CENSUS-FILE, \"" +
                  (input / "PAGEO.UPL").string() + "\"\n" + Rectangle() +
                  "APX-DIRECTORY, \"" APX_BIN_DIR
                  "/\"\n"
                  "OUTPUT-DIRECTORY, \"" +
                  study.string() + "\"\n");
    // Only two of the four blocks lie inside the rectangle. 39.9 N is about 6 nmi south, beyond
    // Bottom 2, and 40.2 N is about 12 nmi north, beyond Top 8. The two inside keep the
    // configuration's order, NJ's 3456 before PA's 120.
    const auto points = censustest::ReadCensusPoints(study / "_cp.bin");
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].population, 3456);
    EXPECT_EQ(points[1].population, 120);
    // The input folder is kept in the open study's header.
    EXPECT_EQ(app.App().GetOpenStudy()->GetHeader().censusDir.str(), input.string());
}

TEST_F(CensusProcessors, AFailingOrMissingConverterKeepsTheDialogOpen) {
    // "exit 3" makes a converter that fails, and null makes one that is missing; both give the
    // same warning.
    for (const char* body : {"exit 3", static_cast<const char*>(nullptr)}) {
        UseConverter("popmill", body);
        fwtest::Script local;
        bool closed = true;
        local.OnDialog([&](CDialog& dlg) {
            FillRectangle(dlg, input.string());
            SelectRows(dlg, IDC_CENSUS_STATES, {"Pennsylvania"});
            fwtest::Click(&dlg, IDOK);
            closed = !dlg.IsModalRunning();
            CString left;
            dlg.GetDlgItemText(IDC_CENSUS_LEFT, left);
            EXPECT_EQ(left.str(), "5");
            EXPECT_EQ(importtest::ListTexts(dlg, IDC_CENSUS_STATES).size(), 52u);
            fwtest::PressEscape(dlg);
        });
        ASSERT_TRUE(fwtest::SendCommand(ID_IMPORT_CENSUS));
        EXPECT_FALSE(closed);
        ASSERT_EQ(local.Messages().size(), 1u);
        EXPECT_EQ(local.Messages()[0].text, "Unable to run Popmill.exe");
        EXPECT_EQ(local.Messages()[0].caption, "Error");
        EXPECT_EQ(local.Messages()[0].type, MB_OK | MB_ICONWARNING);
    }
}

// popmill refuses a state it cannot read whole: the dialog stays open and tells the user
// which file and why, and the study's layer stays byte for byte.
TEST_F(CensusProcessors, APopulationConverterRefusingItsInputSaysWhyAndKeepsTheLayer) {
    const fs::path pa = input / "tabblock2010_42_pophu.shp";
    const fs::path dbf = fs::path(pa).replace_extension(".dbf");
    ASSERT_TRUE(
        censustest::WriteBlocks(input / "tabblock2010_34_pophu.shp", {{40.0, -74.9, 3456}}));
    // The study's older layer is a marker that the refusal must leave untouched.
    std::ofstream(study / "_cp.bin") << "the study's older layer";
    struct Case {
        const char* what;
        std::function<void()> damage;
        std::string said;
    };
    // Cutting 5 bytes off the table leaves its header counting 2 records while the file holds 1.
    const Case cases[] = {
        {"a cut table", [&] { fs::resize_file(dbf, fs::file_size(dbf) - 5); },
         "popmill: DBF file '" + dbf.string() +
             "' is damaged: its header counts 2 records, the file holds 1"},
        {"a population that is no number",
         [&] {
             std::string bytes = apx::testing::readFile(dbf);
             // The last "120" in the table becomes "nan", which the converter cannot read as a
             // population.
             bytes.replace(bytes.rfind("120"), 3, "nan");
             std::ofstream(dbf, std::ios::binary | std::ios::trunc) << bytes;
         },
         "popmill: " + pa.string() +
             " is damaged: the population 'nan' of block record 1 is not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The state's shapefile set is removed and written again each case, undoing the last
        // damage.
        for (const char* extension : {".shp", ".shx", ".dbf", ".prj"})
            fs::remove(fs::path(pa).replace_extension(extension));
        ASSERT_TRUE(censustest::WriteBlocks(pa, {{40.05, -75.05, 120}, {40.2, -75.0, 30}}));
        c.damage();
        const std::size_t before = script.Texts().size();
        EXPECT_FALSE(RunPopulation(input.string()));
        ASSERT_EQ(script.Texts().size(), before + 1) << ::testing::PrintToString(script.Texts());
        // The message is the fixed text, a blank line, then the converter's own reason.
        EXPECT_EQ(script.Texts().back(), "Error|Unable to run Popmill.exe\n\n" + c.said);
        EXPECT_EQ(apx::testing::readFile(study / "_cp.bin"), "the study's older layer");
    }
}

TEST_F(CensusProcessors, ATigerConverterRefusingACutCountySaysWhyAndKeepsTheLayers) {
    const fs::path edges = input / "tl_2010_42001_edges.shp";
    ASSERT_TRUE(censustest::WriteEdges(edges, {{"S1400", {{-75.0, 40.0}, {-75.0, 40.005}}},
                                               {"R1011", {{-75.05, 40.06}, {-75.045, 40.06}}}}));
    const auto whole = fs::file_size(edges);
    // The edges shapefile loses its last 20 bytes, so the length in its header no longer matches
    // the file.
    fs::resize_file(edges, whole - 20);
    // Both older layers are markers that the refusal must leave as they are.
    std::ofstream(study / "_tiger.bin") << "older lines";
    std::ofstream(study / "_tiger.idx") << "older index";
    script.OnDialog([&](CDialog& dlg) {
        // Picking PA in the state list fills the county list with its counties.
        fwtest::ClickRow(&dlg, IDC_CENSUS_STATES,
                         static_cast<CListBox*>(dlg.GetDlgItem(IDC_CENSUS_STATES))
                             ->FindStringExact(-1, "Pennsylvania"));
        SelectRows(dlg, IDC_TIGER_COUNTIES, {"Adams County"});
        fwtest::Click(&dlg, IDC_TIGER_ADD);
        FillRectangle(dlg, input.string());
        fwtest::Click(&dlg, IDOK);
        EXPECT_TRUE(dlg.IsModalRunning());
        fwtest::PressEscape(dlg);
    });
    ASSERT_TRUE(fwtest::SendCommand(ID_IMPORT_TIGER));
    EXPECT_EQ(script.Texts(),
              std::vector<std::string>{"Error|Unable to run Linemill.exe\n\nlinemill: Shapefile '" +
                                       edges.string() + "' is damaged: its header gives " +
                                       std::to_string(whole) + " bytes, the file holds " +
                                       std::to_string(whole - 20)});
    EXPECT_EQ(apx::testing::readFile(study / "_tiger.bin"), "older lines");
    EXPECT_EQ(apx::testing::readFile(study / "_tiger.idx"), "older index");
}

TEST_F(CensusProcessors, PopulationRefusesBeforeWritingTheConfiguration) {
    // A folder whose name holds a double quote.
    const fs::path quoted = app.Home().root / "in\"put";
    // A double quote cannot go into the configuration's quoted names, so such a folder is refused
    // before anything is written.
    struct Case {
        std::function<void(CDialog&)> edit;
        std::string message;
    } const cases[] = {
        {[](CDialog& dlg) { dlg.SetDlgItemText(IDC_CENSUS_TOP, ""); },
         "Error|Please enter distance again"},
        {[](CDialog& dlg) { dlg.SetDlgItemText(IDC_CENSUS_INPUT_DIR, ""); },
         "Error|Please select input directory"},
        {[&](CDialog& dlg) { fwtest::Type(&dlg, IDC_CENSUS_INPUT_DIR, quoted.c_str()); },
         "Error|The name '" + quoted.string() +
             "' holds a double quote or a line break, which a converter cannot take."},
        {[](CDialog& dlg) {
             // Clears every state's selection.
             static_cast<CListBox*>(dlg.GetDlgItem(IDC_CENSUS_STATES))->SetSel(-1, FALSE);
         },
         "Warning|Select a state"},
    };
    for (const Case& c : cases) {
        fwtest::Script local;
        local.OnDialog([&](CDialog& dlg) {
            FillRectangle(dlg, input.string());
            SelectRows(dlg, IDC_CENSUS_STATES, {"Pennsylvania"});
            c.edit(dlg);
            fwtest::Click(&dlg, IDOK);
            EXPECT_TRUE(dlg.IsModalRunning()) << c.message;
            fwtest::PressEscape(dlg);
        });
        ASSERT_TRUE(fwtest::SendCommand(ID_IMPORT_CENSUS));
        EXPECT_EQ(local.Texts(), std::vector<std::string>{c.message});
    }
    // None of the refusals wrote popmill.cfg.
    EXPECT_FALSE(fs::exists(work / "popmill.cfg"));
}

TEST_F(CensusProcessors, TigerListsACountyOnceAndIndexesItsRoads) {
    // Cells of 1.5 nmi east and 1 nmi north from the corner 5 west and 2 south of the origin.
    ASSERT_TRUE(
        censustest::WriteEdges(input / "tl_2010_42001_edges.shp",
                               {{"S1400", {{-75.0, 40.0}, {-75.0, 40.005}}},        // cell 3 + 20
                                {"R1011", {{-75.05, 40.06}, {-75.045, 40.06}}}}));  // cell 1 + 50
    EXPECT_TRUE(fwtest::IsEnabled(ID_IMPORT_TIGER));
    script.OnDialog([&](CDialog& dlg) {
        EXPECT_STREQ(dlg.GetRuntimeClass()->m_lpszClassName, "CTigerProcDlg");
        // Add and Remove with nothing chosen each give a warning, the two texts expected after the
        // run.
        fwtest::Click(&dlg, IDC_TIGER_ADD);
        fwtest::Click(&dlg, IDC_TIGER_REMOVE);
        fwtest::ClickRow(&dlg, IDC_CENSUS_STATES,
                         static_cast<CListBox*>(dlg.GetDlgItem(IDC_CENSUS_STATES))
                             ->FindStringExact(-1, "Pennsylvania"));
        // Picking PA lists its 67 counties.
        ASSERT_EQ(importtest::ListTexts(dlg, IDC_TIGER_COUNTIES).size(), 67u);
        SelectRows(dlg, IDC_TIGER_COUNTIES, {"Adams County"});
        fwtest::Click(&dlg, IDC_TIGER_ADD);
        // Adding Adams County a second time leaves a single entry.
        fwtest::Click(&dlg, IDC_TIGER_ADD);
        EXPECT_EQ(importtest::ListTexts(dlg, IDC_TIGER_SELECTED),
                  std::vector<std::string>{"Adams County /PA"});
        FillRectangle(dlg, input.string());
        EXPECT_FALSE(fwtest::SavePng(dlg, "tiger_processor").isEmpty());
        fwtest::Click(&dlg, IDOK);
        EXPECT_FALSE(dlg.IsModalRunning());
    });
    ASSERT_TRUE(fwtest::SendCommand(ID_IMPORT_TIGER));
    EXPECT_EQ(script.Texts(),
              (std::vector<std::string>{"Warning|You need to make selection first",
                                        "Warning|You need to make selection first"}));
    // The configuration has one TIGER-FILE line for the county and, unlike popmill's, no
    // APX-DIRECTORY line.
    EXPECT_EQ(apx::testing::readFile(work / "linemill.cfg"),
              "#Linemill.cfg configuration file for Linemill.exe\n"
              "TIGER-FILE, \"" +
                  (input / "TGR42001.RT1").string() + "\"\n" + Rectangle() +
                  "OUTPUT-DIRECTORY, \"" + study.string() + "\"\n");
    // A rectangle 15 by 10 nmi in cells of 1.5 by 1 nmi has 10 cells across, so cell = row × 10 +
    // column. The road at 75 W, 40 N lies 5 nmi east and 2 nmi north of the corner: column 3, row
    // 2, cell 23.
    const auto cells = censustest::ReadTigerCells(study);
    ASSERT_EQ(cells.size(), 2u);
    ASSERT_EQ(cells.count(23), 1u);
    EXPECT_EQ(cells.at(23)[0].letter, 'A');
    EXPECT_EQ(cells.at(23)[0].number, 41);
    ASSERT_EQ(cells.count(51), 1u);
    EXPECT_EQ(cells.at(51)[0].letter, 'B');
    // The TIGER folder is kept in the open study's header.
    EXPECT_EQ(app.App().GetOpenStudy()->GetHeader().tigerDir.str(), input.string());
}

TEST_F(CensusProcessors, TigerWithoutCountiesAsksForThem) {
    script.OnDialog([&](CDialog& dlg) {
        FillRectangle(dlg, input.string());
        fwtest::Click(&dlg, IDOK);
        EXPECT_TRUE(dlg.IsModalRunning());
        fwtest::PressEscape(dlg);
    });
    ASSERT_TRUE(fwtest::SendCommand(ID_IMPORT_TIGER));
    // Without a county, OK only warns and the dialog stays open.
    EXPECT_EQ(script.Texts(),
              std::vector<std::string>{"Warning|Please make state and county selections first"});
    EXPECT_FALSE(fs::exists(work / "linemill.cfg"));
}

}  // namespace
