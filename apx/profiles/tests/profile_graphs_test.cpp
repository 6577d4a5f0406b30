// The profile graphs on a copy of the demo study: the selection dialogs, flight run in its
// profile mode (the real one, or a stand-in that records its arguments and ends with a
// chosen code), the charts' series read from calc_prof_pts.dbf, their recomputation when a
// charted profile changes, and Export As from a chart.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "apx/aircraft/acft_form.h"
#include "apx/aircraft/tests/aircraft_test_support.h"
#include "apx/app/doc_lists.h"
#include "apx/app/testing/app_driver.h"
#include "apx/core/tests/shown_text.h"
#include "apx/profiles/calc_profile_pt_doc.h"
#include "apx/profiles/profile_chart.h"
#include "apx/profiles/profile_doc.h"
#include "apx/profiles/profile_form.h"
#include "apx/profiles/profile_graph_dlg.h"
#include "apx/profiles/profile_point_doc.h"
#include "apx/profiles/profile_point_form.h"
#include "apx/profiles/profile_point_record.h"
#include "apx/profiles/profile_record.h"
#include "apx/res/ids.h"
#include "engines/common/dbf_table.h"
#include "platform/qt/chartcontrol.h"
#include "platform/qt/combobox.h"
#include "platform/qt/frame.h"
#include "platform/qt/listbox.h"
#include "profile_test_support.h"

namespace aircrafttest {
namespace {

namespace fs = std::filesystem;
using apx::profiles::GraphFamily;

// Command sent to open the civil profile graphs; kHeloGraphs and kMilitaryGraphs play the same
// part for the other families.
constexpr UINT kCivilGraphs = 32925;

// A file that cannot be opened gives an empty string, so FlightRuns reads 0 before any run.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Rows of a dbftool dump that hold every one of the texts.
int RowsWith(const std::string& dump, std::initializer_list<const char*> parts) {
    std::istringstream lines(dump);
    int n = 0;
    for (std::string line; std::getline(lines, line);) {
        // A line counts only if every part occurs in it. With no parts at all, every line counts.
        bool all = true;
        for (const char* part : parts) all = all && line.find(part) != std::string::npos;
        n += all ? 1 : 0;
    }
    return n;
}

// Chooses the combo box entry that begins with `prefix`, as a user would.
void Choose(CDialog& dialog, int id, const char* prefix) {
    auto& combo = dialog.GetDlgItemAs<CComboBox>(id);
    CString text = prefix;
    // FindString(-1, ...) searches from the first entry for one that begins with prefix. If none
    // does, the prefix itself goes to Select unchanged, so "27" picks the runway entry without
    // knowing its padding.
    if (const int at = combo.FindString(-1, prefix); at >= 0) combo.GetLBText(at, text);
    fwtest::Select(&dialog, id, text);
}

class ProfileGraphs : public AircraftStudy {
protected:
    // Each family's graph selection is global state that outlives a test. Emptying it keeps one
    // test's choices out of the next test's dialog.
    void SetUp() override {
        for (GraphFamily family :
             {GraphFamily::Civil, GraphFamily::Military, GraphFamily::Helicopter})
            apx::profiles::GraphSelectionOf(family) = {};
    }
    // Both are process-wide. Left set, they would make later tests start from this test's program
    // folder and reuse its export answer.
    void TearDown() override {
        unsetenv("APX_HOME");
        apx::app::SetExportDialogRunner(nullptr);
    }

    // A program folder whose flight records its arguments, runs `before` (shell), then the
    // real flight unless `runReal` is false, and ends with `exitCode` (or flight's code).
    void StandInFlight(const std::string& before, bool runReal, int exitCode) {
        // The folder lies under the app's home root. It gets copies of the three data folders, the
        // real program kept as flight.real, and a link to the graphics library.
        bin_ = app.Home().root / "bin";
        fs::create_directories(bin_);
        const fs::path built(APX_BIN_DIR);
        for (const char* data : {"sys_data", "sys_dbf", "usr_data"})
            fs::copy(built / data, bin_ / data, fs::copy_options::recursive);
        fs::copy_file(built / "flight", bin_ / "flight.real");
        // The graphics library, whose version the start-up checks.
        fs::create_symlink(built / "libgraph.so", bin_ / "libgraph.so");
        // The script writes each argument on its own line to args.txt, overwriting it so it holds
        // only the last run, and appends one "run" line to runs.txt per start.
        std::ofstream script(bin_ / "flight");
        script << "#!/bin/sh\n"
               << "for a in \"$@\"; do echo \"$a\"; done > '" << (bin_ / "args.txt").string()
               << "'\n"
               << "echo run >> '" << (bin_ / "runs.txt").string() << "'\n"
               << before << "\n";
        // The real program's output is discarded. Whatever it returns, the script then runs exit
        // with exitCode.
        if (runReal) script << "'" << (bin_ / "flight.real").string() << "' \"$@\" > /dev/null\n";
        script << "exit " << exitCode << "\n";
        script.close();
        // owner_all makes the script executable; APX_HOME then directs the program to this folder.
        fs::permissions(bin_ / "flight", fs::perms::owner_all);
        setenv("APX_HOME", bin_.c_str(), 1);
    }
    // One entry per argument of the last run, because args.txt is rewritten on each run.
    std::vector<std::string> FlightArgs() const {
        std::istringstream in(ReadFile(bin_ / "args.txt"));
        std::vector<std::string> args;
        for (std::string line; std::getline(in, line);) args.push_back(line);
        return args;
    }
    // One line per run, since runs.txt is only ever appended to.
    int FlightRuns() const {
        std::istringstream in(ReadFile(bin_ / "runs.txt"));
        int n = 0;
        for (std::string line; std::getline(in, line);) ++n;
        return n;
    }

    // Answers dialog 133 (or 227): aircraft, operation and runway chosen, only `profiles`
    // selected in the list, and exactly the graph types asked for.
    void ChooseInDialog(const char* aircraft, const char* operation, const char* runway,
                        std::vector<const char*> profiles, std::vector<UINT> graphs,
                        const char* png = nullptr) {
        // The handler runs later, when the command opens its dialog, so the arguments and both
        // vectors are captured by value.
        script.OnDialog([=](CDialog& dialog) {
            // Skipped when runway is null, as for the helicopter dialog, which is answered without
            // one.
            if (runway != nullptr) Choose(dialog, IDC_PGRAPH_RUNWAY, runway);
            Choose(dialog, IDC_PGRAPH_AIRCRAFT, aircraft);
            Choose(dialog, IDC_PGRAPH_OPERATION, operation);
            auto& list = dialog.GetDlgItemAs<CListBox>(IDC_PGRAPH_PROFILES);
            // Clears every selection first so that only the named profiles end up selected.
            list.SetSel(-1, FALSE);
            for (int row = 0; row < list.GetCount(); ++row) {
                CString text;
                list.GetText(row, text);
                for (const char* wanted : profiles)
                    if (text == wanted) list.SetSel(row, TRUE);
            }
            for (UINT box : {IDC_PGRAPH_THRUST, IDC_PGRAPH_ALTITUDE, IDC_PGRAPH_SPEED}) {
                const bool want = std::find(graphs.begin(), graphs.end(), box) != graphs.end();
                // A box is clicked only when its state differs from the wish, since each click
                // toggles it. The overflight test shows that clicking the last checked box does
                // not clear it.
                if ((dialog.IsDlgButtonChecked(box) == BST_CHECKED) != want)
                    fwtest::Click(&dialog, static_cast<int>(box));
            }
            if (png != nullptr) {
                EXPECT_FALSE(fwtest::SavePng(dialog, png).isEmpty());
            }
            // OK comes after the snapshot so the picture shows the filled-in dialog.
            fwtest::Click(&dialog, IDC_PGRAPH_OK);
        });
    }

    // The charts are views of the fixed point document; null until the graph command has opened
    // it.
    CProfilePtDoc* Points() {
        return dynamic_cast<CProfilePtDoc*>(apx::app::DocumentLists::Current()->FindOpenDocument(
            RUNTIME_CLASS(CProfilePtDoc), apx::app::kListStudy));
    }
    template <class Chart>
    Chart* ChartOf() {
        CProfilePtDoc* points = Points();
        return points != nullptr
                   ? dynamic_cast<Chart*>(points->GetViewOfClass(Chart::GetThisClass()))
                   : nullptr;
    }
    // Counts every view derived from CFxProfChart, whatever its graph type.
    int ChartCount() {
        CProfilePtDoc* points = Points();
        if (points == nullptr) return 0;
        int n = 0;
        for (POSITION pos = points->GetFirstViewPosition(); pos != nullptr;)
            n += dynamic_cast<CFxProfChart*>(points->GetNextView(pos)) != nullptr ? 1 : 0;
        return n;
    }
    static int ShownPoints(CFxProfChart& chart, int series) { return chart.GetPointCount(series); }
    // Resized to 760 by 500 and given idle time so the chart is laid out before the picture is
    // taken.
    void Png(CFxProfChart& chart, const std::string& name) {
        chart.GetParentFrame()->GetWidget()->resize(760, 500);
        fwtest::RunIdle();
        EXPECT_FALSE(fwtest::SavePng(*chart.GetParentFrame(), name).isEmpty());
    }
    // calc_prof_pts.dbf of JETLG1 DEP STANDARD1 with the points numbered 1, 2 and 4.
    void WriteGappedTable(const fs::path& target) {
        apx::engines::DbfTable table;
        // Created with the structure of the system's calc_prof_pts.dbf from sys_dbf.
        ASSERT_TRUE(table.open(apx::engines::DbfTable::kCreate,
                               std::string(APX_BIN_DIR) + "/sys_dbf/calc_prof_pts.dbf",
                               target.string()));
        // Rows i = 0, 1, 2 get numbers 1, 2 and 4. Field 8 is 1000·i and field 11 is 20000 −
        // 1000·i, so the third row holds 2000 and 18000: the values the tip test and GetValue(0,
        // 2) expect.
        const int numbers[] = {1, 2, 4};
        for (int i = 0; i < 3; ++i) {
            table.blank_record();
            // Fields 1 to 6 hold CASE1, JETLG1, D, runway 27, STANDARD and stage 1, the profile
            // the chart is then asked for.
            table.set_text(1, "CASE1");
            table.set_text(2, "JETLG1");
            table.set_char(3, 'D');
            table.set_text(4, "27");
            table.set_text(5, "STANDARD");
            table.set_text(6, "1");
            table.set_int(7, numbers[i]);
            table.set_real(8, 1000.0 * i);
            table.set_real(9, 100.0 * i);
            table.set_real(10, 150.0 + i);
            table.set_real(11, 20000.0 - 1000.0 * i);
            table.set_char(12, 'D');
            table.append_record();
        }
        ASSERT_TRUE(table.close());
    }

    // The thrust chart of JETLG1 DEP STANDARD1 from a flight stand-in that writes the gapped
    // table (points 1, 2 and 4); null when the command or the chart fails.
    CProfThrustChart* ChartOfGappedTable() {
        CopyStudy();
        // Written beside the study folder, so only the script's copy lands inside the study.
        const fs::path gapped = study_.parent_path() / "gapped.dbf";
        WriteGappedTable(gapped);
        // The script copies the gapped table into the folder given as its third argument and never
        // runs the real program, so every run yields the same three rows.
        StandInFlight("cp '" + gapped.string() + "' \"$3/calc_prof_pts.dbf\"", false, 0);
        Start();
        ChooseInDialog("JETLG1", "DEP", "27", {"STANDARD1"}, {IDC_PGRAPH_THRUST});
        // Null when the command fails or no thrust chart was opened.
        return fwtest::SendCommand(kCivilGraphs) ? ChartOf<CProfThrustChart>() : nullptr;
    }

    // File > Export As from the chart into a text file of the study folder: the file's text.
    std::string ExportAsText(CFxProfChart& chart, const char* name) {
        const CString target = (study_ / name).string().c_str();
        // The runner captures target by reference. It is called during SendMessage while target is
        // still in scope, and TearDown clears it.
        apx::app::SetExportDialogRunner([&](CStaticDoc&, unsigned, apx::app::ExportRequest& out) {
            out.path = target;
            // The file written in format 2 is read back as text by the callers.
            out.format = 2;
            return TRUE;
        });
        chart.SendMessage(WM_COMMAND, ID_FILE_EXPORT_AS);
        return ReadFile(study_ / name);
    }

    fs::path bin_;
};

TEST_F(ProfileGraphs, FlightComputesTheChosenProfilesAndTwoChartsShowThem) {
    StartStudy();
    ChooseInDialog("JETLG1", "DEP", "27", {"STANDARD1", "STANDARD2"},
                   {IDC_PGRAPH_THRUST, IDC_PGRAPH_ALTITUDE}, "profile_graphs_select");
    ASSERT_TRUE(fwtest::SendCommand(kCivilGraphs));
    EXPECT_TRUE(script.Texts().empty()) << Messages();
    // The computed points come back in the study's calc_prof_pts.dbf. Each stage must have more
    // than one row there.
    const std::string dump = Dump(Study("calc_prof_pts.dbf"));
    const int rows[2] = {RowsWith(dump, {"|JETLG1|D|27|STANDARD|1|"}),
                         RowsWith(dump, {"|JETLG1|D|27|STANDARD|2|"})};
    ASSERT_GT(rows[0], 1) << dump;
    ASSERT_GT(rows[1], 1) << dump;

    EXPECT_EQ(ChartCount(), 2);
    auto* thrust = ChartOf<CProfThrustChart>();
    auto* altitude = ChartOf<CProfAltitudeChart>();
    ASSERT_NE(thrust, nullptr);
    ASSERT_NE(altitude, nullptr);
    for (CFxProfChart* chart :
         {static_cast<CFxProfChart*>(thrust), static_cast<CFxProfChart*>(altitude)}) {
        // One series per selected profile, named by identifier and stage in the dialog's list
        // order.
        ASSERT_EQ(chart->GetSeriesCount(), 2);
        EXPECT_EQ(chart->SeriesNames(), (std::vector<CString>{"STANDARD1", "STANDARD2"}));
        // Every row flight wrote for a profile is a point of its series, and is shown.
        for (int series = 0; series < 2; ++series) {
            // Series 0 and 1 are compared with STANDARD1's and STANDARD2's row counts, in that
            // order.
            EXPECT_EQ(chart->GetPointCount(series), rows[series]);
            // The shown value of point 1 equals the chart's own, so the control shows the series
            // unchanged.
            EXPECT_DOUBLE_EQ(chart->GetChartControl()->GetShownValue(series, 1),
                             chart->GetValue(series, 1));
        }
    }
    // The first departure point: at the start of the roll with take-off thrust.
    EXPECT_DOUBLE_EQ(thrust->GetChartControl()->GetShownXValue(0, 0), 0.0);
    // The first point's thrust is above 10000 pounds.
    EXPECT_GT(thrust->GetChartControl()->GetShownValue(0, 0), 10000.0);
    EXPECT_STREQ(thrust->GetChartControl()->GetYTitle(),
                 "Corrected Net Thrust per Engine (pounds)");
    EXPECT_STREQ(thrust->GetChartControl()->GetXTitle(), "Track Distance (1000 ft)");
    EXPECT_STREQ(altitude->GetChartControl()->GetYTitle(), "Altitude (1000 ft)");
    CString title;
    thrust->GetParentFrame()->GetWindowText(title);
    // The title joins case, airplane, operation and runway with " - ".
    EXPECT_NE(title.Find("CASE1 - JETLG1 - DEP - 27"), -1) << title.GetString();
    // Both opened at a size to read them by, inside the main window, one below the other.
    for (CFxProfChart* chart :
         {static_cast<CFxProfChart*>(thrust), static_cast<CFxProfChart*>(altitude)}) {
        CWnd& frame = *chart->GetParentFrame();
        EXPECT_GE(frame.GetWidget()->width(), 400);
        EXPECT_GE(frame.GetWidget()->height(), 300);
        EXPECT_TRUE(fwtest::IsInsideMdiArea(frame));
    }
    // Different positions show the second chart is not opened on top of the first.
    EXPECT_NE(thrust->GetParentFrame()->GetWidget()->pos(),
              altitude->GetParentFrame()->GetWidget()->pos());
    EXPECT_FALSE(fwtest::SavePng(*app.MainFrame(), "profile_charts_opened").isEmpty());
    Png(*thrust, "profile_thrust_chart");
    Png(*altitude, "profile_altitude_chart");
}

// flight computes the charted profiles from the system tables the program itself shows (the
// archive's), never from a loose table of the program folder that differs from them: the
// loose profile.dbf here lists no second departure stage of JETLG1, which the archive does.
TEST_F(ProfileGraphs, TheChartsFollowTheArchivesTablesNotALooseCopyInTheProgramFolder) {
    CopyStudy();
    UseLooseProfilesWithout("JETLG1", 'D', "2");
    Start();
    ChooseInDialog("JETLG1", "DEP", "27", {"STANDARD1", "STANDARD2"}, {IDC_PGRAPH_ALTITUDE});
    ASSERT_TRUE(fwtest::SendCommand(kCivilGraphs));
    EXPECT_TRUE(script.Texts().empty()) << Messages();
    const std::string dump = Dump(Study("calc_prof_pts.dbf"));
    // Stage 2 is computed from the archive's tables, although the loose profile.dbf lacks it.
    const int rows = RowsWith(dump, {"|JETLG1|D|27|STANDARD|2|"});
    EXPECT_GT(rows, 1) << dump;
    auto* altitude = ChartOf<CProfAltitudeChart>();
    ASSERT_NE(altitude, nullptr);
    ASSERT_EQ(altitude->SeriesNames(), (std::vector<CString>{"STANDARD1", "STANDARD2"}));
    // The STANDARD2 series has one point per computed row.
    EXPECT_EQ(altitude->GetPointCount(1), rows);
    Png(*altitude, "profile_chart_of_archive_tables");
}

TEST_F(ProfileGraphs, DialogLocksOverflightsToThePseudoRunwayAndKeepsOneGraphType) {
    CopyStudy();
    // The script only records its arguments and exits with 0; no points are computed.
    StandInFlight("", false, 0);
    Start();
    bool stayedOpen = false;
    bool locked = false;
    CString lockedOp;
    bool thrustStays = false;
    script.OnDialog([&](CDialog& dialog) {
        // OK without an aircraft asks for one and keeps the dialog.
        dialog.GetDlgItemAs<CComboBox>(IDC_PGRAPH_AIRCRAFT).SetCurSel(-1);
        fwtest::Click(&dialog, IDC_PGRAPH_OK);
        // The dialog is still running after the refusal, so the handler carries on in the same
        // dialog.
        stayedOpen = dialog.IsModalRunning() != FALSE;

        Choose(dialog, IDC_PGRAPH_AIRCRAFT, "JETLG1");
        // Choosing runway OVF sets the operation combo to OVF and disables it.
        Choose(dialog, IDC_PGRAPH_RUNWAY, "OVF");
        auto& ops = dialog.GetDlgItemAs<CComboBox>(IDC_PGRAPH_OPERATION);
        ops.GetLBText(ops.GetCurSel(), lockedOp);
        locked = !dialog.GetDlgItem(IDC_PGRAPH_OPERATION)->IsWindowEnabled();
        // Only thrust on: clicking it leaves it on.
        for (UINT box : {IDC_PGRAPH_ALTITUDE, IDC_PGRAPH_SPEED})
            if (dialog.IsDlgButtonChecked(box) == BST_CHECKED)
                fwtest::Click(&dialog, static_cast<int>(box));
        if (dialog.IsDlgButtonChecked(IDC_PGRAPH_THRUST) != BST_CHECKED)
            fwtest::Click(&dialog, IDC_PGRAPH_THRUST);
        // Thrust is now the only checked box, and this click leaves it checked.
        fwtest::Click(&dialog, IDC_PGRAPH_THRUST);
        thrustStays = dialog.IsDlgButtonChecked(IDC_PGRAPH_THRUST) == BST_CHECKED;
        fwtest::Click(&dialog, IDC_PGRAPH_OK);
    });
    ASSERT_TRUE(fwtest::SendCommand(kCivilGraphs));
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(SawMessage("Please select a profile from the list.")) << Messages();
    EXPECT_TRUE(locked);
    lockedOp.TrimRight();
    EXPECT_STREQ(lockedOp, "OVF");
    EXPECT_TRUE(thrustStays);
    const std::vector<std::string> args = FlightArgs();
    // args[0] is the first argument after the program's name, since the script loops over "$@".
    // args[2] is the third argument, the folder ChartOfGappedTable copies its table into.
    ASSERT_EQ(args.size(), 8u);  // after the program's own name
    EXPECT_EQ(args[0], "P");
    EXPECT_EQ(args[3], "CASE1");
    EXPECT_EQ(args[4], "JETLG1");
    EXPECT_EQ(args[5], "V");
    EXPECT_EQ(args[6], "OVF");
}

TEST_F(ProfileGraphs, AFailedRunShowsRunControlsMessageAndOpensNoChart) {
    CopyStudy();
    // The real program runs with its output dropped, and the script then exits with 255.
    StandInFlight("", true, 255);
    Start();
    ChooseInDialog("JETLG1", "DEP", "27", {"STANDARD1"}, {IDC_PGRAPH_THRUST});
    ASSERT_TRUE(fwtest::SendCommand(kCivilGraphs));
    // The exit code is reported with this message, and no chart is opened.
    EXPECT_TRUE(SawMessage("Incomplete parameter list for flight path calculations."))
        << Messages();
    EXPECT_EQ(ChartCount(), 0);
}

TEST_F(ProfileGraphs, ARunWithWarningsChartsWithoutAMessage) {
    CopyStudy();
    // An exit code of 1 still opens the chart, with no message shown.
    StandInFlight("", true, 1);
    Start();
    ChooseInDialog("JETLG1", "DEP", "27", {"STANDARD1"}, {IDC_PGRAPH_THRUST});
    ASSERT_TRUE(fwtest::SendCommand(kCivilGraphs));
    EXPECT_TRUE(script.Texts().empty()) << Messages();
    auto* chart = ChartOf<CProfThrustChart>();
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->GetSeriesCount(), 1);
    EXPECT_GT(chart->GetPointCount(0), 1);
}

TEST_F(ProfileGraphs, AChangedProfileIsComputedAgainWithEveryPointOfTheTable) {
    auto* chart = ChartOfGappedTable();
    ASSERT_NE(chart, nullptr) << Messages();
    ASSERT_EQ(chart->GetSeriesCount(), 1);
    // There are three points although the table numbers them 1, 2 and 4. The third value is 20000
    // − 2 × 1000 = 18000.
    EXPECT_EQ(chart->GetPointCount(0), 3);
    EXPECT_DOUBLE_EQ(chart->GetValue(0, 2), 18000.0);
    // One run so far, for opening the chart.
    EXPECT_EQ(FlightRuns(), 1);

    // A changed fixed point of the charted profile: flight runs again for it.
    apx::profiles::CTProfilePt point(apx::core::kRecordUserData, true);
    point.SetAircraft("JETLG1      ");
    point.opCode = 'D';
    point.profileId = "STANDARD";
    point.stage = '1';
    // A replaced hint sent straight to the points document's views reaches the chart, which runs
    // flight once more.
    apx::app::ChangeHint changed{apx::app::ChangeHint::kReplaced, apx::app::ChangeHint::kOnly,
                                 &point, &point, IDC_RECORD_LIST};
    Points()->UpdateViews(nullptr, &changed, FALSE);
    EXPECT_EQ(FlightRuns(), 2);
    // Still three points, since the script copies the same table on every run.
    EXPECT_EQ(chart->GetPointCount(0), 3);

    // The procedure steps' notice reaches the chart the same way; another profile's does not.
    apx::profiles::CTProfile other(apx::core::kRecordUserData, false);
    // Stage 2 of the same departure is not charted, so its notice starts no run.
    other.SetKey("JETLG1      DSTANDARD2", false);
    Points()->NotifyProfileCharts(apx::app::ChangeHint::kReplaced, &other);
    EXPECT_EQ(FlightRuns(), 2);
    apx::profiles::CTProfile charted(apx::core::kRecordUserData, false);
    charted.SetKey("JETLG1      DSTANDARD1", false);
    Points()->NotifyProfileCharts(apx::app::ChangeHint::kAdded, &charted);
    EXPECT_EQ(FlightRuns(), 3);
    EXPECT_EQ(chart->GetPointCount(0), 3);
    // The third run's arguments still name JETLG1 as the airplane.
    EXPECT_EQ(FlightArgs()[4], "JETLG1");

    // A reload keeps the chart's own selection although the command emptied the civil one.
    apx::app::ChangeHint reload{apx::app::ChangeHint::kReload, apx::app::ChangeHint::kOnly, nullptr,
                                nullptr, 0};
    // The reload hint goes straight to the chart.
    chart->OnDocHint(nullptr, &reload);
    ASSERT_EQ(chart->GetSeriesCount(), 1);
    EXPECT_EQ(chart->GetPointCount(0), 3);
}

TEST_F(ProfileGraphs, APointTipCarriesThePointsNumberInItsSeries) {
    auto* chart = ChartOfGappedTable();
    ASSERT_NE(chart, nullptr) << Messages();
    chart->GetParentFrame()->GetWidget()->resize(760, 500);
    // The resize and layout must finish before chart values are mapped to a mouse position.
    fwtest::RunIdle();
    QCoreApplication::processEvents();
    ChartControl* control = chart->GetChartControl();
    ASSERT_NE(control, nullptr);

    // The table's third row (numbered 4 there) lies 2000 ft along the track at 18000 lb.
    fwtest::RestMouse(control->GetWidget(), control->PositionOf(2000.0, 18000.0).toPoint());
    // "#3" is the point's place in its series, not the number 4 it has in the table.
    EXPECT_EQ(fwtest::ToolTipText(), "STANDARD1 - #3\n2000.0, 18000.0");
    EXPECT_FALSE(
        fwtest::SavePngWithToolTip(*chart->GetParentFrame(), "profile_chart_point_tip").isEmpty());

    // The number is that of the point under the mouse; a tip of one line stays as it is.
    const WPARAM tipNotice = MAKEWPARAM(CFxProfChart::kControlId, ChartControl::kNotifyPointTip);
    // With a tip of several lines, " - #3" is added to the first line only, the number still taken
    // from the point under the mouse.
    control->SetShownTip("first\nsecond\nthird");
    chart->SendMessage(WM_COMMAND, tipNotice);
    EXPECT_STREQ(control->GetShownTip(), "first - #3\nsecond\nthird");
    control->SetShownTip("2000.0, 18000.0");
    chart->SendMessage(WM_COMMAND, tipNotice);
    EXPECT_STREQ(control->GetShownTip(), "2000.0, 18000.0");
}

TEST_F(ProfileGraphs, TheHelicopterModeChartPlotsEachModesPosition) {
    StartStudy();
    // The helicopter dialog is answered without a runway.
    ChooseInDialog("HELO01", "DEP", nullptr, {"STANDARD1"}, {IDC_PGRAPH_THRUST},
                   "helo_profile_graphs_select");
    ASSERT_TRUE(fwtest::SendCommand(kHeloGraphs));
    auto* chart = ChartOf<CHeloOpModeChart>();
    ASSERT_NE(chart, nullptr) << Messages();
    ASSERT_EQ(chart->GetSeriesCount(), 1);
    std::set<double> modes;
    // Kept in a set because the same mode repeats over many points.
    for (int i = 0; i < chart->GetPointCount(0); ++i) modes.insert(chart->GetValue(0, i));
    EXPECT_TRUE(modes.count(3.0)) << "GndIdle";
    EXPECT_TRUE(modes.count(7.0)) << "DepVertInGE";
    EXPECT_STREQ(chart->GetChartControl()->GetYTitle(), "Operational Mode");
    Png(*chart, "profile_helo_mode_chart");
}

TEST_F(ProfileGraphs, ExportAsWritesTheChartsPointsButNeverOverTheTable) {
    StartStudy();
    ChooseInDialog("JETLG1", "DEP", "27", {"STANDARD1", "STANDARD2"}, {IDC_PGRAPH_THRUST});
    ASSERT_TRUE(fwtest::SendCommand(kCivilGraphs));
    auto* chart = ChartOf<CProfThrustChart>();
    ASSERT_NE(chart, nullptr) << Messages();
    const int charted = chart->GetPointCount(0) + chart->GetPointCount(1);
    const std::string table = ReadFile(Study("calc_prof_pts.dbf"));

    // The table's name in capitals, in the same folder. It is refused as the table itself, and the
    // message names the table's own lower-case path.
    CString target = (study_ / "CALC_PROF_PTS.DBF").string().c_str();
    // target is captured by reference, so reassigning it below redirects the second export without
    // a new runner.
    apx::app::SetExportDialogRunner([&](CStaticDoc&, unsigned, apx::app::ExportRequest& out) {
        out.path = target;
        out.format = 0;
        return TRUE;
    });
    // Answers the message box the refused export shows.
    script.Answer(IDOK);
    chart->SendMessage(WM_COMMAND, ID_FILE_EXPORT_AS);
    EXPECT_TRUE(SawMessage(
        apx::core::testing::Shown("File write error (The file cannot overwrite itself: " +
                                  Study("calc_prof_pts.dbf").string() + ")")))
        << Messages();
    // The table's bytes are unchanged by the refused export.
    EXPECT_EQ(ReadFile(Study("calc_prof_pts.dbf")), table);

    target = (study_ / "chart_points.dbf").string().c_str();
    chart->SendMessage(WM_COMMAND, ID_FILE_EXPORT_AS);
    const std::string dump = Dump(study_ / "chart_points.dbf");
    // One exported row per point of both series, in a table of 13 fields.
    EXPECT_EQ(RowsWith(dump, {"|JETLG1|D|27|STANDARD|"}), charted) << dump;
    apx::engines::DbfTable written;
    ASSERT_TRUE(
        written.open(apx::engines::DbfTable::kRead, (study_ / "chart_points.dbf").string()));
    EXPECT_EQ(written.field_count(), 13);
}

TEST_F(ProfileGraphs, AMilitaryChartChartsTheJetAndExportsItsPoints) {
    CopyStudy();
    // Only MILJET1 is in the military list.
    SetMilitaryList({"MILJET1"});
    Start();
    ChooseInDialog("MILJET1", "DEP", "27", {"NOISEMAP1"}, {IDC_PGRAPH_THRUST});
    ASSERT_TRUE(fwtest::SendCommand(kMilitaryGraphs));
    auto* chart = ChartOf<CProfThrustChart>();
    ASSERT_NE(chart, nullptr) << Messages();
    ASSERT_EQ(chart->GetSeriesCount(), 1);
    const std::string dump = Dump(Study("calc_prof_pts.dbf"));
    EXPECT_EQ(chart->GetPointCount(0), RowsWith(dump, {"|MILJET1|D|27|NOISEMAP|1|"})) << dump;
    // The military thrust axis is in %N1, not pounds.
    EXPECT_STREQ(chart->GetChartControl()->GetYTitle(), "Corrected Net Thrust per Engine (%N1)");
    Png(*chart, "profile_military_thrust_chart");

    // The text export has one line per charted point carrying both the airplane and the
    // identifier.
    EXPECT_EQ(RowsWith(ExportAsText(*chart, "military_points.txt"), {"MILJET1", "NOISEMAP"}),
              chart->GetPointCount(0))
        << Messages();
}

// The military fixed points are no views' document of the charts: a point's altitude changed
// and committed in its form still reaches the open chart of its profile, which flight
// computes again, and the chart shows and exports the point as it is now.
TEST_F(ProfileGraphs, AMilitaryPointCommittedInItsFormRedrawsTheChartOfItsProfile) {
    CopyStudy();
    SetMilitaryList({"MILJET1"});
    Start();
    apx::profiles::CTMilProfile own(apx::core::kRecordUserData | apx::core::kRecordNew, false);
    TypeProfile(own, "MILJET1", 'D', "USERDEP", "42000");
    // The military profile form is opened so that GetMilProfDoc(1) finds its document.
    ASSERT_NE(OpenForm<CMilProfForm>(IDR_MIL_PROFILE_TEMPLATE), nullptr) << Messages();
    ASSERT_EQ(CMilProfDoc::GetMilProfDoc(1)->AddRecord(nullptr, &own, TRUE, FALSE), 0u)
        << Messages();
    auto* form = OpenForm<CMilProfilePtForm>(IDR_MIL_POINT_TEMPLATE);
    ASSERT_NE(form, nullptr) << Messages();
    fwtest::Select(form, 484, "MILJET1");
    fwtest::Select(form, 491, "DEP-USERDEP 1");
    // Four points; the second is at 6000 with 600, which altitudeAt reads back below.
    AddPoint(form, "0", "0", "10", "95");
    AddPoint(form, "6000", "600", "180", "95");
    AddPoint(form, "20000", "3000", "250", "92.5");
    AddPoint(form, "60000", "10000", "350", "90");
    ASSERT_EQ(form->GetDlgItemAs<CListBox>(400).GetCount(), 4) << Messages();

    ChooseInDialog("MILJET1", "DEP", "27", {"USERDEP 1"}, {IDC_PGRAPH_ALTITUDE});
    ASSERT_TRUE(fwtest::SendCommand(kMilitaryGraphs));
    auto* chart = ChartOf<CProfAltitudeChart>();
    ASSERT_NE(chart, nullptr) << Messages();
    ASSERT_EQ(chart->GetSeriesCount(), 1);
    // Gives -1 when no point lies exactly at that distance. Exact comparison works because the
    // distances come back as the whole numbers entered.
    const auto altitudeAt = [&](double distance) {
        for (int i = 0; i < chart->GetPointCount(0); ++i)
            if (chart->GetChartControl()->GetShownXValue(0, i) == distance)
                return chart->GetChartControl()->GetShownValue(0, i);
        return -1.0;
    };
    EXPECT_DOUBLE_EQ(altitudeAt(6000.0), 600.0);

    // Point 2 climbs to 1500 ft.
    fwtest::ClickRow(form, 400, 1);
    // Field 525 of the second row gets the new altitude.
    fwtest::Type(form, 525, "1500");
    fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
    EXPECT_TRUE(script.Texts().empty()) << Messages();
    // Only the edited point moves; the point at 20000 keeps 3000.
    EXPECT_DOUBLE_EQ(altitudeAt(6000.0), 1500.0);
    EXPECT_DOUBLE_EQ(altitudeAt(20000.0), 3000.0);
    Png(*chart, "profile_military_altitude_redrawn");

    const std::string exported = ExportAsText(*chart, "military_altitudes.txt");
    // The export carries the new altitude, and no row keeps the old 600.
    EXPECT_EQ(RowsWith(exported, {"MILJET1", "USERDEP", "6000.0", "1500.0"}), 1) << exported;
    EXPECT_EQ(RowsWith(exported, {"MILJET1", "USERDEP", "6000.0", " 600.0"}), 0) << exported;
}

TEST_F(ProfileGraphs, AMetricStudyChartsTheMetresFlightWrote) {
    CopyStudy();
    // The study header's units are set to 1 before start, and the titles below read in metres.
    ASSERT_TRUE(apptest::EditStudyHeader(Study("study.apx"), [](StudyHeader& h) { h.units = 1; }));
    Start();
    ChooseInDialog("JETSM1", "DEP", "27", {"POINTS  1"}, {IDC_PGRAPH_ALTITUDE, IDC_PGRAPH_SPEED});
    ASSERT_TRUE(fwtest::SendCommand(kCivilGraphs));
    EXPECT_TRUE(script.Texts().empty()) << Messages();
    auto* altitude = ChartOf<CProfAltitudeChart>();
    auto* speed = ChartOf<CProfSpeedChart>();
    ASSERT_NE(altitude, nullptr);
    ASSERT_NE(speed, nullptr);
    EXPECT_STREQ(altitude->GetChartControl()->GetXTitle(), "Track Distance (1000 m)");
    EXPECT_STREQ(altitude->GetChartControl()->GetYTitle(), "Altitude (1000 m)");
    // The profile's third point: 6800 ft out at 1000 ft, flown at 142 kt, which flight
    // writes as 2072.6 m, 304.8 m and 263.0 km/h.
    const std::string dump = Dump(Study("calc_prof_pts.dbf"));
    // Worked numbers: 6800 × 0.3048 = 2072.64, written 2072.6 m; 1000 × 0.3048 = 304.8 m; 142 ×
    // 1.852 = 262.98, written 263.0 km/h. The chart matches these rounded table values within
    // 1e-9, so it shows what flight wrote.
    ASSERT_EQ(RowsWith(dump, {"|JETSM1|D|27|POINTS|1|3|2072.6|304.8|263.0|"}), 1) << dump;
    ASSERT_GE(altitude->GetPointCount(0), 3);
    ASSERT_GE(speed->GetPointCount(0), 3);
    EXPECT_NEAR(altitude->GetChartControl()->GetShownXValue(0, 2), 2072.6, 1e-9);
    EXPECT_NEAR(altitude->GetChartControl()->GetShownValue(0, 2), 304.8, 1e-9);
    EXPECT_NEAR(speed->GetChartControl()->GetShownValue(0, 2), 263.0, 1e-9);
}

TEST_F(ProfileGraphs, AChartFollowsItsAirplaneToANewIdentifier) {
    StartStudy();
    ChooseInDialog("JETSM1", "DEP", "27", {"POINTS  1"}, {IDC_PGRAPH_THRUST});
    ASSERT_TRUE(fwtest::SendCommand(kCivilGraphs));
    auto* chart = ChartOf<CProfThrustChart>();
    ASSERT_NE(chart, nullptr) << Messages();
    ASSERT_EQ(chart->GetSeriesCount(), 1);

    // Opens the airplane form, whose view is found on the airplane document.
    ASSERT_TRUE(fwtest::SendCommand(ID_CIVIL_AIRPLANE_DATA));
    auto* airplanes =
        dynamic_cast<CAcftForm*>(Airplanes()->GetViewOfClass(RUNTIME_CLASS(CAcftForm)));
    ASSERT_NE(airplanes, nullptr);
    fwtest::ClickRow(airplanes, 400, RowOf(airplanes, "JETSM1      "));
    // Renamed to JETSM9 and committed; the open chart's title follows without a new command.
    fwtest::Type(airplanes, IDC_ACFT_ID, "JETSM9");
    fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
    EXPECT_TRUE(script.Texts().empty()) << Messages();
    CString title;
    chart->GetParentFrame()->GetWindowText(title);
    EXPECT_NE(title.Find("CASE1 - JETSM9 - DEP - 27"), -1) << title.GetString();

    // The renamed airplane's first fixed point at 90 percent is charted again.
    ASSERT_NE(app.MainFrame()->OpenTableDocument(IDR_CIVIL_FIXED_POINT_PROFILES, nullptr, TRUE),
              nullptr);
    auto* points =
        dynamic_cast<CProfilePtForm*>(Points()->GetViewOfClass(RUNTIME_CLASS(CProfilePtForm)));
    ASSERT_NE(points, nullptr) << Messages();
    // The points form lists the airplane under its new identifier.
    fwtest::Select(points, 484, "JETSM9");
    fwtest::Select(points, 491, "DEP-POINTS  1");
    fwtest::ClickRow(points, 400, 0);
    // Field 527 of the first point set to 90 makes the thrust chart's first shown value 90.
    fwtest::Type(points, 527, "90");
    fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
    EXPECT_TRUE(script.Texts().empty()) << Messages();
    ASSERT_EQ(chart->GetSeriesCount(), 1);
    EXPECT_DOUBLE_EQ(chart->GetChartControl()->GetShownValue(0, 0), 90.0);
}

}  // namespace
}  // namespace aircrafttest
