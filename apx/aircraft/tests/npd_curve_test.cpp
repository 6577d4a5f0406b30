// The civil NPD curves on a copy of the demo study: the open-time checks of the study's
// table, the curves following their noise identifier, what flight reads after a save, and
// the NPD form driven as a user drives it.
#include <gtest/gtest.h>

#include "aircraft_test_support.h"
#include "apx/core/tests/dbf_test_support.h"
#include "apx/noise/noise_curve_doc.h"
#include "apx/noise/noise_curve_form.h"
#include "apx/noise/noise_curve_record.h"
#include "apx/noise/noise_graph.h"
#include "apx/res/ids.h"
#include "engines/flight/aircraft_input.h"
#include "engines/flight/global.h"
#include "engines/flight/noise_records.h"
#include "engines/flight/study.h"
#include "platform/qt/chartcontrol.h"
#include "platform/qt/combobox.h"
#include "platform/qt/frame.h"
#include "platform/qt/listbox.h"

namespace aircrafttest {
namespace {

using apx::core::testing::FieldSpec;
using apx::noise::CTNoiseCurve;

// The study's NPD table layout is a 12-character identifier, one-character type and mode, and a
// thrust of nine digits with two decimals. After these come ten levels of five digits with one
// decimal, named by distance in feet from 200 to 25000. These are the ten distances the graph
// tests expect on the x axis.
std::vector<FieldSpec> CurveFields() {
    std::vector<FieldSpec> fields = {
        {"NOISE", 'C', 12}, {"T", 'C', 1}, {"M", 'C', 1}, {"THRUST", 'N', 9, 2}};
    for (const char* d :
         {"L200", "L400", "L630", "L1000", "L2000", "L4000", "L6300", "L10000", "L16000", "L25000"})
        fields.push_back({d, 'N', 5, 1});
    return fields;
}

// A table row: identifier, type, mode, thrust as the file holds it, ten falling levels.
std::string CurveRow(const std::string& id, char type, char mode, const std::string& thrust) {
    // The leading blank fills the one-byte deletion flag that begins each dBase record. The
    // identifier must be at most twelve characters, or the padding length underflows. Thrust is
    // right-aligned in nine, so "600.00" gets three leading blanks.
    std::string row = " " + id + std::string(12 - id.size(), ' ') + type + mode;
    row += std::string(9 - thrust.size(), ' ') + thrust;
    for (const char* level :
         {" 95.0", " 90.0", " 87.0", " 84.0", " 80.0", " 75.0", " 71.0", " 66.0", " 60.0", " 52.0"})
        row += level;
    return row;
}

class NpdCurves : public AircraftStudy {
protected:
    void WriteCurves(const std::vector<FieldSpec>& fields, const std::vector<std::string>& rows) {
        apx::core::testing::TableSpec spec;
        spec.fields = fields;
        spec.records = rows;
        // The table must be written before Start so that opening the study reads it.
        apx::core::testing::WriteFile(Study("npd_curv.dbf"), apx::core::testing::MakeTable(spec));
    }
    // This opens the curve document together with its parents. It returns null when the study
    // refuses the table, which the open-time tests rely on.
    CNoiseCurveDoc* Curves() {
        return dynamic_cast<CNoiseCurveDoc*>(
            apx::app::DocumentLists::Current()->OpenDocWithParents(Study("npd_curv.dbf").string()));
    }
    // This only finds a curve document that is already open and never opens one, so it is null
    // before Curves or a form has opened the table.
    CNoiseCurveDoc* OpenCurves() {
        return dynamic_cast<CNoiseCurveDoc*>(
            apx::app::DocumentLists::Current()->FindOpenDocByPath(Study("npd_curv.dbf").string()));
    }
    // NJLG1 pasted as `id`, as Copy As of the identifier form pastes it.
    unsigned CopyIdentifier(const char* from, const char* id) {
        CNoiseGroupDoc* groups = NoiseGroups();
        auto source = Stored<apx::noise::CTNoiseGroup>(*groups, from);
        // A missing source answers 1, a non-zero result like a failed insert, so callers can
        // assert on 0 alone.
        if (source == nullptr) return 1;
        apx::noise::CTNoiseGroup copy(*source);
        copy.SetId(id);
        copy.Normalize(true);
        // The copy is flagged as new, modified user data. It goes in with its source beside it,
        // and the tests below show that the source's curves come along with it.
        copy.SetFlags(apx::core::kRecordUserData | apx::core::kRecordModified |
                      apx::core::kRecordNew);
        std::vector<apx::core::CTDbfObj*> records = {&copy}, sources = {source.get()};
        return groups->InsertRecords(nullptr, records, TRUE, &sources);
    }
};

// NJSM1 is a percent-thrust identifier (see the NPD form test), so a 600.00 curve lies outside its
// range while 85.00 is in range.
TEST_F(NpdCurves,
       AUserCurveOutsideItsIdentifiersThrustRangeIsReportedOnOpenAndNoKeepsTheTableClosed) {
    CopyStudy();
    WriteCurves(CurveFields(),
                {CurveRow("NJSM1", 'S', 'A', "600.00"), CurveRow("NJSM1", 'S', 'D', "85.00")});
    Start();
    // The queued No answers the continue-input question, so the table stays closed and no error
    // file is written.
    script.Answer(IDNO);
    EXPECT_EQ(Curves(), nullptr);
    // The record key is the 12-wide identifier, the type, the 9-wide thrust and the mode, so
    // 600.00 on approach reads "NJSM1       S   600.00A".
    EXPECT_TRUE(SawMessage("Error in record: NJSM1       S   600.00A\n")) << Messages();
    EXPECT_TRUE(SawMessage("Do you want to continue input?")) << Messages();
    EXPECT_FALSE(fs::exists(Study("npd_curv.err")));
}

TEST_F(NpdCurves, YesTwiceKeepsTheOriginalAndOpensWithoutTheCurve) {
    CopyStudy();
    WriteCurves(CurveFields(),
                {CurveRow("NJSM1", 'S', 'A', "600.00"), CurveRow("NJSM1", 'S', 'D', "85.00")});
    Start();
    // Two Yes answers let the read go on past the bad row. The file then opens with an error file
    // written next to it, and only the in-range curve is loaded.
    script.Answer(IDYES).Answer(IDYES);
    CNoiseCurveDoc* doc = Curves();
    ASSERT_NE(doc, nullptr) << Messages();
    EXPECT_TRUE(SawMessage("There were errors reading file")) << Messages();
    EXPECT_TRUE(fs::exists(Study("npd_curv.err")));
    EXPECT_FALSE(doc->HasKey("NJSM1       S   600.00A"));
    EXPECT_TRUE(doc->HasKey("NJSM1       S    85.00D"));
}

TEST_F(NpdCurves, AThrustFieldWithOneDecimalIsRefused) {
    CopyStudy();
    std::vector<FieldSpec> fields = CurveFields();
    // The THRUST field gets one decimal in place of the two the table needs, which alone makes the
    // whole file unreadable.
    fields[3].decimals = 1;
    WriteCurves(fields, {});
    Start();
    EXPECT_EQ(Curves(), nullptr);
    ExpectFileReadError("Incorrect data type for field THRUST.");
}

TEST_F(NpdCurves, ACopiedIdentifierTakesItsSourcesCurvesWhichFlightReadsAfterTheSave) {
    StartStudy();
    CNoiseCurveDoc* doc = Curves();
    ASSERT_NE(doc, nullptr) << Messages();
    // NJLG1's 32 curves come from the system data, because the study's own table does not hold
    // them.
    ASSERT_EQ(CountOf(*doc, "NJLG1"), 32);
    ASSERT_EQ(CopyIdentifier("NJLG1", "NJLG2"), 0u) << Messages();
    doc = OpenCurves();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(CountOf(*doc, "NJLG2"), 32);
    // Identifiers, curves and the study are saved in this order, before the study file is written.
    ASSERT_TRUE(NoiseGroups()->OnSaveDocument(nullptr));
    ASSERT_TRUE(doc->OnSaveDocument(nullptr));
    ASSERT_TRUE(StudyDoc()->OnSaveDocument(Study("study.apx").c_str()));

    const std::string dump = Dump(Study("npd_curv.dbf"));
    // Each search restarts one past the last hit, so every occurrence of NJLG2 in the dump is
    // counted; each row holds the identifier once.
    int rows = 0;
    for (std::size_t at = dump.find("NJLG2"); at != std::string::npos;
         at = dump.find("NJLG2", at + 1))
        ++rows;
    EXPECT_EQ(rows, 32) << dump;
    EXPECT_EQ(dump.find("NJLG1"), std::string::npos)
        << "the standard curves stay in the system data";

    using namespace apx::flight;
    const bool ready = ReadForFlight([](Global& global, apx::flight::Study& s) {
        // Both groups are made and flagged as read before the curves are loaded.
        NoiseGroup& copy = s.noiseGroups.findOrCreate("NJLG2");
        NoiseGroup& original = s.noiseGroups.findOrCreate("NJLG1");
        copy.read = original.read = true;
        ::testing::internal::CaptureStdout();
        readNpdCurves(global, s);
        ::testing::internal::GetCapturedStdout();
        // For index 0 and each of the two modes, the copy must hold the same curves as the source,
        // in the same order, with the same keys, exposure and maximum values.
        for (int mode = 0; mode < 2; ++mode) {
            const auto* copied = copy.npdCurvesIfAny(0, mode);
            const auto* source = original.npdCurvesIfAny(0, mode);
            ASSERT_NE(copied, nullptr);
            ASSERT_NE(source, nullptr);
            ASSERT_EQ(copied->size(), source->size());
            for (std::size_t i = 0; i < source->size(); ++i) {
                EXPECT_EQ(copied->item(static_cast<int>(i))->key,
                          source->item(static_cast<int>(i))->key);
                EXPECT_EQ(copied->item(static_cast<int>(i))->exposure,
                          source->item(static_cast<int>(i))->exposure);
                EXPECT_EQ(copied->item(static_cast<int>(i))->maximum,
                          source->item(static_cast<int>(i))->maximum);
            }
        }
    });
    ASSERT_TRUE(ready);
}

TEST_F(NpdCurves, DeletingOrRenamingAnIdentifierTakesItsCurves) {
    StartStudy();
    ASSERT_NE(Curves(), nullptr) << Messages();
    ASSERT_EQ(CopyIdentifier("NJLG1", "NJLG2"), 0u) << Messages();
    CNoiseGroupDoc* groups = NoiseGroups();
    auto copy = Stored<apx::noise::CTNoiseGroup>(*groups, "NJLG2");
    ASSERT_NE(copy, nullptr);
    apx::noise::CTNoiseGroup renamed(*copy);
    renamed.SetId("NJLG3");
    renamed.Normalize(true);
    // The update passes the old record as its source, which moves the curves to the new name
    // rather than copying them. The result is 0 for NJLG2, 32 for NJLG3, and NJLG1 untouched.
    ASSERT_EQ(groups->UpdateRecord(nullptr, &renamed, TRUE, FALSE, copy.get()), 0u) << Messages();
    CNoiseCurveDoc* doc = OpenCurves();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(CountOf(*doc, "NJLG2"), 0);
    EXPECT_EQ(CountOf(*doc, "NJLG3"), 32);
    EXPECT_EQ(CountOf(*doc, "NJLG1"), 32);

    auto stored = Stored<apx::noise::CTNoiseGroup>(*groups, "NJLG3");
    ASSERT_NE(stored, nullptr);
    std::vector<apx::core::CTDbfObj*> gone = {stored.get()};
    // Deleting the renamed identifier removes its 32 curves, while the system identifier it came
    // from keeps its own.
    ASSERT_EQ(groups->DeleteRecords(nullptr, gone, TRUE, FALSE), 0u) << Messages();
    EXPECT_EQ(CountOf(*doc, "NJLG3"), 0);
    EXPECT_EQ(CountOf(*doc, "NJLG1"), 32);
}

TEST_F(NpdCurves, AnIdentifierCopiedWithAnotherThrustTypeTakesNoCurves) {
    StartStudy();
    ASSERT_NE(Curves(), nullptr) << Messages();
    CNoiseGroupDoc* groups = NoiseGroups();
    auto source = Stored<apx::noise::CTNoiseGroup>(*groups, "NJLG1");
    ASSERT_NE(source, nullptr);
    apx::noise::CTNoiseGroup copy(*source);
    copy.SetId("NJLGP");
    // NJLG1 is a pounds identifier, so a percent copy cannot take its curves and gets none.
    copy.thrustType = 'P';
    copy.Normalize(true);
    copy.SetFlags(apx::core::kRecordUserData | apx::core::kRecordModified | apx::core::kRecordNew);
    std::vector<apx::core::CTDbfObj*> records = {&copy}, sources = {source.get()};
    ASSERT_EQ(groups->InsertRecords(nullptr, records, TRUE, &sources), 0u) << Messages();
    EXPECT_EQ(CountOf(*OpenCurves(), "NJLGP"), 0);
}

class NpdForm : public NpdCurves {
protected:
    CNoiseCurveForm* OpenByMenu() {
        return FormByMenu<CNoiseCurveForm>(ID_CIVIL_NPD_DATA, [this] { return OpenCurves(); });
    }
    // The level edits are reached by counting up from IDC_NPD_LEVEL1, so the ten ids must be
    // consecutive. A shorter list changes only the first levels and leaves the rest as typed
    // before.
    static void TypeLevels(CWnd* form, const std::vector<const char*>& levels) {
        for (std::size_t i = 0; i < levels.size(); ++i)
            fwtest::Type(form, IDC_NPD_LEVEL1 + static_cast<int>(i), levels[i]);
    }
};

// A level above the one before it is refused, and the message names the first rising field. Levels
// that are equal once rounded to one decimal pass.
TEST_F(NpdForm, ALevelRisingWithDistanceIsRefusedNamingItsFieldAndRoundedEqualLevelsPass) {
    StartStudy();
    CNoiseCurveForm* form = OpenByMenu();
    ASSERT_NE(form, nullptr) << Messages();
    CString id;
    CAPXFormView::GetComboCurSelText(form, IDC_NPD_NOISE, id);
    EXPECT_STREQ(id, "NJLG1       ");
    EXPECT_EQ(form->GetDlgItemAs<CListBox>(CAPXFormView::kRecordList).GetCount(), 32);
    EXPECT_STREQ(Text(form, IDC_NPD_THRUST_LABEL), "Thrust Setting (pounds)");

    ASSERT_TRUE(fwtest::SendCommand(ID_EDIT_ADD_RECORD));
    fwtest::Select(form, IDC_NPD_TYPE, "SEL");
    fwtest::Type(form, IDC_NPD_THRUST, "1000");
    // 95.1 at 400 ft is above 95.0 at 200 ft, so L400 is the field reported.
    TypeLevels(form,
               {"95.0", "95.1", "90.0", "85.0", "80.0", "75.0", "70.0", "65.0", "60.0", "55.0"});
    fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
    ASSERT_FALSE(script.Messages().empty());
    EXPECT_EQ(script.Messages().back().text,
              "Error in record: NJLG1       S  1000.00A\nNoise should decrease monotonically ( "
              "field L400).")
        << Messages();
    EXPECT_FALSE(OpenCurves()->HasKey("NJLG1       S  1000.00A"));

    // 95.04 rounds to 95.0, equal to the next level, and the eight levels already typed are kept.
    TypeLevels(form, {"95.04", "95.0"});
    fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
    const auto stored = Stored<CTNoiseCurve>(*OpenCurves(), "NJLG1       S  1000.00A");
    ASSERT_NE(stored, nullptr) << Messages();
    // Levels are stored in five characters with one decimal, so both become " 95.0".
    EXPECT_STREQ(stored->levels[0], " 95.0");
    EXPECT_STREQ(stored->levels[1], " 95.0");
    EXPECT_FALSE(fwtest::SavePng(*form->GetParentFrame(), "npd_curve_form").isEmpty());
}

// The thrust label and format follow the chosen identifier's thrust type. A pounds thrust takes no
// decimals, so 1000.5 is refused with a format message and the count stays at 32.
TEST_F(NpdForm, APoundsThrustWithDecimalsIsRefusedAndAnotherIdentifierShowsItsType) {
    StartStudy();
    CNoiseCurveForm* form = OpenByMenu();
    ASSERT_NE(form, nullptr) << Messages();
    fwtest::Select(form, IDC_NPD_NOISE, "NJSM1       ");
    EXPECT_STREQ(Text(form, IDC_NPD_THRUST_LABEL), "Thrust Setting (percent)");
    EXPECT_NE(Text(form, IDC_NPD_THRUST).Find('.'), -1) << "a percent thrust shows one decimal";

    fwtest::Select(form, IDC_NPD_NOISE, "NJLG1       ");
    ASSERT_TRUE(fwtest::SendCommand(ID_EDIT_ADD_RECORD));
    fwtest::Type(form, IDC_NPD_THRUST, "1000.5");
    TypeLevels(form,
               {"95.0", "90.0", "90.0", "85.0", "80.0", "75.0", "70.0", "65.0", "60.0", "55.0"});
    fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
    EXPECT_TRUE(SawMessage("The format of")) << Messages();
    EXPECT_EQ(CountOf(*OpenCurves(), "NJLG1"), 32);
}

class NoiseGraph : public NpdCurves {
protected:
    // Through the main menu: NJLG1 and the curves of these list texts in a new window.
    CFxNoiseChart* GraphOf(const std::vector<const char*>& curves) {
        // The graph choice lives for the whole program run, so it is reset here to keep an earlier
        // test's choice from being preselected.
        apx::noise::GraphSelection() = {};  // the choice lives for the program run
        bool currentEnabled = true;
        // The handler is registered before the menu command because the chooser runs modally
        // inside SendCommand.
        script.OnDialog([&](CDialog& dialog) {
            fwtest::Select(&dialog, IDC_GRAPH_NOISE, "NJLG1       ");
            auto& list = dialog.GetDlgItemAs<CListBox>(IDC_GRAPH_CURVES);
            for (const char* curve : curves)
                for (int row = 0; row < list.GetCount(); ++row) {
                    CString text;
                    list.GetText(row, text);
                    if (text == curve)
                        fwtest::ClickRow(&dialog, IDC_GRAPH_CURVES, row, Qt::ControlModifier);
                }
            currentEnabled = dialog.GetDlgItem(IDC_GRAPH_CURRENT)->IsWindowEnabled() != FALSE;
            // The dialog opens centred on the main window.
            const QPoint offset = dialog.GetWidget()->frameGeometry().center() -
                                  app.MainFrame()->GetWidget()->frameGeometry().center();
            // The chooser's centre may lie up to 8 pixels (Manhattan distance) from the main
            // window's centre.
            EXPECT_LE(offset.manhattanLength(), 8);
            EXPECT_FALSE(fwtest::SavePng(dialog, "noise_graph_select").isEmpty());
            fwtest::Click(&dialog, IDC_GRAPH_OK);
        });
        if (!fwtest::SendCommand(ID_CIVIL_NOISE_GRAPH)) return nullptr;
        // With no graph window open, the Current button starts disabled.
        EXPECT_FALSE(currentEnabled) << "no graph window to reload from the main menu";
        CNoiseCurveDoc* doc = OpenCurves();
        return doc != nullptr
                   ? dynamic_cast<CFxNoiseChart*>(doc->GetViewOfClass(RUNTIME_CLASS(CFxNoiseChart)))
                   : nullptr;
    }
};

TEST_F(NoiseGraph, TwoChosenCurvesAreTwoSeriesOfTenPointsInANewWindow) {
    StartStudy();
    CFxNoiseChart* chart = GraphOf({"SEL \t-      8000 - A", "SEL \t-     40000 - D"});
    ASSERT_NE(chart, nullptr) << Messages();
    ChartControl* control = chart->GetChartControl();
    ASSERT_NE(control, nullptr);
    // Two chosen curves give two series of ten points, one point per table distance.
    ASSERT_EQ(control->GetDataSizes().series, 2);
    ASSERT_EQ(control->GetDataSizes().points, 10);
    const int distances[] = {200, 400, 630, 1000, 2000, 4000, 6300, 10000, 16000, 25000};
    for (int s = 0; s < 2; ++s)
        for (int p = 0; p < 10; ++p) EXPECT_EQ(control->GetShownXValue(s, p), distances[p]);
    // 96.6 and 62.8 are the first level of the 8000 A curve and the last level of the 40000 D
    // curve in the demo data.
    EXPECT_DOUBLE_EQ(control->GetShownValue(0, 0), 96.6);
    EXPECT_DOUBLE_EQ(control->GetShownValue(1, 9), 62.8);
    // The legend is the list text with its tab dropped, so "SEL \t-" becomes "SEL -".
    EXPECT_STREQ(control->GetShownLegend(0), "SEL -      8000 - A");
    EXPECT_STREQ(control->GetShownLegend(1), "SEL -     40000 - D");
    // A point's tip: the curve over its distance and level, levels with one decimal.
    EXPECT_STREQ(control->GetTipText(0, 0), "SEL -      8000 - A\n200.0, 96.6");
    EXPECT_NE(control->GetShownColour(0), control->GetShownColour(1));
    CString title;
    chart->GetParentFrame()->GetWindowText(title);
    EXPECT_STREQ(title, "Civil Noise Graph: NJLG1");
    EXPECT_EQ(chart->GetYMin(), 50.0);
    EXPECT_EQ(chart->GetYMax(), 110.0);
    EXPECT_EQ(chart->GetYStep(), 10.0);
    EXPECT_TRUE(control->IsLogXAxis());
    EXPECT_STREQ(control->GetXTitle(), "Source-to-Receiver Distance (1000 ft)");
    EXPECT_STREQ(control->GetYTitle(), "Noise Level (dB)");
    // The reference line at 1000 ft is broken where each curve crosses it.
    EXPECT_EQ(control->GetReferencePieces(1000.0).size(), 3u);
    // It opened at a size to read it by, inside the main window.
    CWnd& frame = *chart->GetParentFrame();
    EXPECT_GE(frame.GetWidget()->width(), 400);
    EXPECT_GE(frame.GetWidget()->height(), 300);
    EXPECT_TRUE(fwtest::IsInsideMdiArea(frame));
    EXPECT_FALSE(fwtest::SavePng(*app.MainFrame(), "noise_graph_opened").isEmpty());
    chart->GetParentFrame()->GetWidget()->resize(720, 480);
    // The resize is laid out before the ticks and labels are read.
    fwtest::RunIdle();
    EXPECT_FALSE(fwtest::SavePng(*chart->GetParentFrame(), "noise_graph").isEmpty());
    // Ticks at the ten distances; the four labels where they fit, fewer on a narrow graph.
    EXPECT_EQ(control->GetXTickValues().size(), 10u);
    for (std::size_t i = 0; i < control->GetXTickValues().size(); ++i)
        EXPECT_NEAR(control->GetXTickValues()[i], distances[i], 1e-6);
    // Labels are in thousands of feet, so 200 ft reads 0.2 and 25000 ft reads 25.
    EXPECT_EQ(control->GetShownXLabels(), (std::vector<CString>{"0.2", "1", "10", "25"}));
    chart->GetParentFrame()->GetWidget()->resize(150, 300);
    fwtest::RunIdle();
    // At 150 pixels wide some labels are dropped, but all ten ticks stay.
    EXPECT_LT(control->GetShownXLabels().size(), 4u);
    EXPECT_EQ(control->GetXTickValues().size(), 10u);

    // The dialog keeps the choice for the next use.
    EXPECT_STREQ(apx::noise::GraphSelection().id, "NJLG1       ");
    EXPECT_EQ(apx::noise::GraphSelection().noiseType, 'S');
    EXPECT_EQ(apx::noise::GraphSelection().curves.size(), 2u);
}

TEST_F(NoiseGraph, EditingOrDeletingAShownCurveInTheFormMovesOrRemovesItsSeries) {
    StartStudy();
    CFxNoiseChart* chart = GraphOf({"SEL \t-      8000 - A", "SEL \t-     40000 - D"});
    ASSERT_NE(chart, nullptr) << Messages();
    ChartControl* control = chart->GetChartControl();
    ASSERT_TRUE(fwtest::SendCommand(ID_CIVIL_NPD_DATA));
    CNoiseCurveDoc* doc = OpenCurves();
    auto* form =
        dynamic_cast<CNoiseCurveForm*>(doc->GetViewOfClass(RUNTIME_CLASS(CNoiseCurveForm)));
    ASSERT_NE(form, nullptr);
    auto& list = form->GetDlgItemAs<CListBox>(CAPXFormView::kRecordList);
    const auto rowOf = [&](const char* text) {
        for (int row = 0; row < list.GetCount(); ++row) {
            CString at;
            list.GetText(row, at);
            if (at == text) return row;
        }
        return -1;
    };
    const int row = rowOf("SEL \t-      8000 - A");
    ASSERT_GE(row, 0);
    fwtest::ClickRow(form, CAPXFormView::kRecordList, row);
    fwtest::Type(form, IDC_NPD_LEVEL1, "99.0");
    fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
    // A committed edit of a shown curve changes its point in place, and no series is added.
    EXPECT_DOUBLE_EQ(control->GetShownValue(0, 0), 99.0) << Messages();
    EXPECT_EQ(control->GetDataSizes().series, 2);

    fwtest::ClickRow(form, CAPXFormView::kRecordList, rowOf("SEL \t-      8000 - A"));
    ASSERT_TRUE(fwtest::SendCommand(ID_EDIT_DELETE_RECORDS));
    // Deleting the curve removes its series, and the remaining D curve moves to index 0.
    EXPECT_EQ(control->GetDataSizes().series, 1) << Messages();
    EXPECT_STREQ(control->GetShownLegend(0), "SEL -     40000 - D");
}

TEST_F(NoiseGraph, CurrentWindowReloadsTheOpenGraph) {
    StartStudy();
    CFxNoiseChart* chart = GraphOf({"SEL \t-      8000 - A"});
    ASSERT_NE(chart, nullptr) << Messages();
    bool currentEnabled = false;
    // Now that a graph window exists, the chooser enables Current and preselects the last choice.
    // A 20000 D curve is added to that choice.
    script.OnDialog([&](CDialog& dialog) {
        currentEnabled = dialog.GetDlgItem(IDC_GRAPH_CURRENT)->IsWindowEnabled() != FALSE;
        auto& list = dialog.GetDlgItemAs<CListBox>(IDC_GRAPH_CURVES);
        EXPECT_EQ(list.GetSelCount(), 1) << "the last choice is preselected";
        for (int row = 0; row < list.GetCount(); ++row) {
            CString text;
            list.GetText(row, text);
            if (text == "SEL \t-     20000 - D")
                fwtest::ClickRow(&dialog, IDC_GRAPH_CURVES, row, Qt::ControlModifier);
        }
        fwtest::Click(&dialog, IDC_GRAPH_OK);
    });
    // The command is sent to the chart itself, as from the graph window, so the open graph reloads
    // instead of opening another.
    chart->OnCmdMsg(ID_CIVIL_NOISE_GRAPH, 0, nullptr, nullptr);
    EXPECT_TRUE(currentEnabled);
    EXPECT_EQ(chart->GetChartControl()->GetDataSizes().series, 2);
    int charts = 0;
    for (POSITION pos = OpenCurves()->GetFirstViewPosition(); pos != nullptr;)
        charts += dynamic_cast<CFxNoiseChart*>(OpenCurves()->GetNextView(pos)) != nullptr ? 1 : 0;
    // The curve document still has exactly one chart view, so the reload used the open window.
    EXPECT_EQ(charts, 1);
}

// Opening the noise graph's and the profile graphs' choosers and cancelling them writes
// nothing: the study has the files it had, unchanged, although it holds neither its own
// NPD curves nor profiles.
TEST_F(NoiseGraph, TheGraphChoosersWriteNothing) {
    StartStudy();
    for (const char* table : {"npd_curv.dbf", "profile.dbf", "prof_pts.dbf"})
        ASSERT_FALSE(std::filesystem::exists(Study(table))) << table;
    // ListFiles also writes the listing into the home folder, and the before and after texts are
    // compared whole.
    const std::string before = apptest::ListFiles(study_, app.Home().root / "files_before.txt");
    script.OnDialog([](CDialog& dialog) { fwtest::Click(&dialog, IDC_GRAPH_CANCEL); });
    ASSERT_TRUE(fwtest::SendCommand(ID_CIVIL_NOISE_GRAPH));
    script.OnDialog([](CDialog& dialog) { fwtest::Click(&dialog, IDC_PGRAPH_CANCEL); });
    ASSERT_TRUE(fwtest::SendCommand(ID_CIVIL_PROFILE_GRAPHS));
    EXPECT_EQ(apptest::ListFiles(study_, app.Home().root / "files_after.txt"), before);
    // Nor does saving the study make them: the tables read for the choosers hold no change.
    ASSERT_TRUE(fwtest::SendCommand(ID_FILE_SAVE_STUDY));
    for (const char* table : {"npd_curv.dbf", "profile.dbf", "prof_pts.dbf"})
        EXPECT_FALSE(std::filesystem::exists(Study(table))) << table;
    EXPECT_TRUE(script.Messages().empty()) << Messages();
}

}  // namespace
}  // namespace aircrafttest
