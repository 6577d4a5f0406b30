// Operations > View Calculated Flights on a copy of the demo study with a second case CASE2
// (CASE1's tables with every count doubled) that SCEN1 also holds: flight recomputes the
// calculated operations, a scenario's are summed over its cases, and the records, summary
// and filtered views show them. Also the run driver's check of a scenario's cases.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "apx/aircraft/tests/aircraft_test_support.h"
#include "apx/core/tables/dbf_file.h"
#include "apx/core/tests/dbf_test_support.h"
#include "apx/core/tests/shown_text.h"
#include "apx/core/text/general_helpers.h"
#include "apx/operations/calc_op_record.h"
#include "apx/operations/calc_ops_dlg.h"
#include "apx/operations/calc_ops_views.h"
#include "apx/operations/flight_op_record.h"
#include "apx/operations/tests/ops_test_support.h"
#include "apx/res/ids.h"
#include "platform/qt/combobox.h"
#include "platform/qt/frame.h"

namespace aircrafttest {
namespace {

namespace fs = std::filesystem;
using apx::core::DbfFile;
using apx::operations::CTCalcOp;
constexpr UINT kViewCalculatedFlights = 32932;

struct Counts {
    double day = 0, evening = 0, night = 0;
};

// A table's counts by the seven key texts, each trimmed, as an independent reading.
std::map<std::string, Counts> CountsByKey(const fs::path& path, int* records = nullptr) {
    std::map<std::string, Counts> out;
    DbfFile table;
    if (!table.Open(DbfFile::kRead, path.c_str())) return out;
    int n = 0;
    for (; table.ReadNext(); ++n) {
        std::string key;
        for (int f = 1; f <= 7; ++f) {
            CString text;
            table.GetField(f, text);
            apx::core::TrimBlanks(text);
            key += (f > 1 ? "_" : "") + text.str();
        }
        Counts& c = out[key];
        double v = 0;
        table.GetFieldDouble(9, &v);
        c.day += v;
        table.GetFieldDouble(10, &v);
        c.evening += v;
        table.GetFieldDouble(11, &v);
        c.night += v;
    }
    if (records != nullptr) *records = n;
    return out;
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Multiplies the count fields of every record.
void ScaleCounts(const fs::path& path, std::initializer_list<int> fields, double factor) {
    DbfFile table;
    ASSERT_TRUE(table.Open(DbfFile::kUpdate, path.c_str())) << path;
    for (int i = 0; i < table.GetRecordCount(); ++i) {
        ASSERT_TRUE(table.ReadRecord(i));
        for (int f : fields) {
            double v = 0;
            table.GetFieldDouble(f, &v);
            table.SetFieldDouble(f, v * factor);
        }
        ASSERT_TRUE(table.WriteRecord(i));
    }
    ASSERT_TRUE(table.Close());
}

// Appends a copy of the table's first record whose first field is `key`.
void AppendFirstAs(const fs::path& path, const char* key) {
    DbfFile table;
    ASSERT_TRUE(table.Open(DbfFile::kUpdate, path.c_str())) << path;
    ASSERT_TRUE(table.ReadRecord(0));
    table.SeekEnd();
    table.SetField(1, key);
    ASSERT_TRUE(table.AppendRecord());
    ASSERT_TRUE(table.Close());
}

class ViewFlightOps : public AircraftStudy {
protected:
    // The scenario folder as the run opens it for the sums.
    apx::platform::FolderHandle Scen1() const {
        return apx::platform::FolderHandle::OpenBelow(study_, study_ / "SCEN1");
    }
    // The cases' own folders as the run opens them for their tables.
    std::vector<apx::platform::FolderHandle> CaseFolders(
        const std::vector<std::string>& cases) const {
        std::vector<apx::platform::FolderHandle> folders;
        for (const std::string& c : cases)
            folders.push_back(apx::platform::FolderHandle::OpenBelow(study_, study_ / c));
        return folders;
    }
    bool Check(const std::vector<std::string>& cases) const {
        return apx::operations::CheckScenarioOperations("SCEN1", cases, Scen1(),
                                                        CaseFolders(cases));
    }
    // CASE2 with CASE1's tables, counts doubled, in the case table and in SCEN1.
    void AddSecondCase() {
        fs::copy(Study("CASE1"), Study("CASE2"), fs::copy_options::recursive);
        ScaleCounts(Study("CASE2") / "ops_flt.dbf", {7, 8, 9}, 2.0);
        ScaleCounts(Study("CASE2") / "ops_helo.dbf", {7, 8, 9}, 2.0);
        ScaleCounts(Study("CASE2") / "ops_aprt.dbf", {4, 5, 6}, 2.0);
        AppendFirstAs(Study("case.dbf"), "CASE2");
        AppendFirstAs(Study("SCEN1") / "scen_par.dbf", "CASE2");
    }

    // Runs the command; the dialog chooses `name`, gets `typed` into its filter controls,
    // is saved as `png` and pressed `button`; while it stays open `whileOpen` runs, then Cancel.
    void ViewCalculatedFlights(const char* name, UINT button, const char* png = nullptr,
                               std::function<void(CDialog&)> fill = nullptr,
                               std::function<void(CDialog&)> whileOpen = nullptr) {
        script.OnDialog([=](CDialog& dialog) {
            auto& list = dialog.GetDlgItemAs<CComboBox>(IDC_CALCOPS_PICK);
            const int at = list.FindString(-1, name);
            ASSERT_GE(at, 0) << name;
            CString text;
            list.GetLBText(at, text);
            EXPECT_EQ(text.GetLength(), 40);
            fwtest::Select(&dialog, IDC_CALCOPS_PICK, text);
            if (fill) fill(dialog);
            if (png != nullptr) {
                EXPECT_FALSE(fwtest::SavePng(dialog, png).isEmpty());
            }
            fwtest::Click(&dialog, static_cast<int>(button));
            if (!dialog.IsWindowVisible()) return;
            if (whileOpen) whileOpen(dialog);
            fwtest::Click(&dialog, IDCANCEL);
        });
        ASSERT_TRUE(fwtest::SendCommand(kViewCalculatedFlights));
        fwtest::RunIdle();
    }

    template <class View>
    View* OpenView() {
        std::vector<CView*> views;
        app.App().CollectViews(views, nullptr, View::GetThisClass());
        return views.empty() ? nullptr : dynamic_cast<View*>(views.back());
    }
    static std::vector<const CTCalcOp*> Rows(CAPXRowView& view) {
        CAPXRowView::Records records;
        view.GetExportRecords(apx::app::kExportVisible, records);
        std::vector<const CTCalcOp*> rows;
        for (auto* r : records) rows.push_back(dynamic_cast<const CTCalcOp*>(r));
        return rows;
    }
    static CString Title(CView& view) {
        CString title;
        view.GetParentFrame()->GetWindowText(title);
        return title;
    }
    void SaveViewPng(CView& view, const char* name) {
        view.GetParentFrame()->MoveWindow(0, 0, 900, 420);
        fwtest::RunIdle();
        EXPECT_FALSE(fwtest::SavePng(*view.GetParentFrame(), name).isEmpty());
    }
};

TEST_F(ViewFlightOps, ViewSummaryOfAScenarioRecomputesItsCasesAndSumsThem) {
    CopyStudy();
    AddSecondCase();
    Start();
    ViewCalculatedFlights("SCEN1", IDC_CALCOPS_SUMMARY, "view_flight_ops_dialog");
    ASSERT_TRUE(SawMessage(
        "Calculated flight operations represent the total number of operations across all "
        "cases.\n  These values have not been annualized."))
        << Messages();

    int case1Records = 0;
    const auto case1 = CountsByKey(Study("CASE1") / "ops_calc.dbf", &case1Records);
    const auto case2 = CountsByKey(Study("CASE2") / "ops_calc.dbf");
    ASSERT_GT(case1Records, 0);
    ASSERT_EQ(case2.size(), case1.size());
    int rows = 0;
    const fs::path sum = Study("SCEN1") / "scen_ops_calc.dbf";
    const auto summed = CountsByKey(sum, &rows);
    EXPECT_EQ(static_cast<std::size_t>(rows), case1.size());
    ASSERT_EQ(summed.size(), case1.size());
    for (const auto& [key, c] : case1) {
        ASSERT_EQ(summed.count(key), 1u) << key;
        const Counts& s = summed.at(key);
        EXPECT_NEAR(s.day, 3 * c.day, 1e-6) << key;
        EXPECT_NEAR(s.evening, 3 * c.evening, 1e-6) << key;
        EXPECT_NEAR(s.night, 3 * c.night, 1e-6) << key;
    }
    const std::vector<std::uint8_t> bytes = apx::core::testing::ReadFile(sum);
    EXPECT_EQ(apx::core::testing::Get32(bytes, 4), static_cast<std::uint32_t>(rows));
    EXPECT_EQ(bytes.back(), 0x1A);

    auto* view = OpenView<COpsSummaryView>();
    ASSERT_NE(view, nullptr);
    EXPECT_GT(view->GetRowCount(), 0);
    EXPECT_EQ(view->GetExportFormats(), 3u);
    SaveViewPng(*view, "view_flight_ops_scenario_summary");
}

TEST_F(ViewFlightOps, TheSummaryOfACaseHasEveryAircraftTheSixTypesAndItsDayTotal) {
    StartStudy();
    ViewCalculatedFlights("CASE1", IDC_CALCOPS_SUMMARY);
    EXPECT_FALSE(SawMessage("annualized")) << Messages();
    auto* view = OpenView<COpsSummaryView>();
    ASSERT_NE(view, nullptr) << Messages();
    const std::vector<const CTCalcOp*> rows = Rows(*view);
    ASSERT_GE(rows.size(), 7u);
    for (const char* id : {"JETLG1", "JETSM1", "TPROP1", "PISTN1", "HELO01", "HELO02"}) {
        int totals = 0;
        for (const CTCalcOp* r : rows)
            totals += r->Aircraft() == apx::operations::AircraftId(id) && r->opCode == '&';
        EXPECT_EQ(totals, 1) << id;
    }
    const std::string types = "DATVFX";
    for (std::size_t i = 0; i < types.size(); ++i) {
        const CTCalcOp* r = rows[rows.size() - 7 + i];
        EXPECT_EQ(r->Aircraft(), CString('&', 12));
        EXPECT_EQ(r->runway, CString('&', 8));
        EXPECT_EQ(r->opCode, types[i]);
    }
    const CTCalcOp* grand = rows.back();
    EXPECT_EQ(grand->opCode, '&');
    EXPECT_EQ(grand->Aircraft(), CString('&', 12));
    double day = 0;
    for (const auto& [key, c] : CountsByKey(Study("CASE1") / "ops_calc.dbf")) day += c.day;
    EXPECT_GT(day, 0.0);
    EXPECT_NEAR(std::atof(grand->day), day, 1e-3);
    SaveViewPng(*view, "view_flight_ops_case_summary");

    // View Records lists every record of the table, in a window that shows its columns.
    ViewCalculatedFlights("CASE1", IDC_CALCOPS_RECORDS);
    auto* records = OpenView<COpsCalcView>();
    ASSERT_NE(records, nullptr);
    CRect client;
    records->GetClientRect(&client);
    EXPECT_GE(client.Width(),
              std::min(records->GetLineWidth(), fwtest::VisibleMdiArea().width() - 40));
    EXPECT_GE(client.Height(),
              std::min(10 * records->GetLineHeight(), fwtest::VisibleMdiArea().height() - 80));
    EXPECT_TRUE(fwtest::IsInsideMdiArea(*records->GetParentFrame()));
    int count = 0;
    CountsByKey(Study("CASE1") / "ops_calc.dbf", &count);
    EXPECT_EQ(records->GetRowCount(), count);
    EXPECT_EQ(records->GetExportFormats(), 7u);
    SaveViewPng(*records, "view_flight_ops_records");
}

TEST_F(ViewFlightOps, ASecondViewAfterAnEditShowsTheRecomputedOperations) {
    StartStudy();
    const auto dayTotal = [this] {
        double day = 0;
        for (const auto& [key, c] : CountsByKey(Study("CASE1") / "ops_calc.dbf")) day += c.day;
        return day;
    };
    const auto shownDayTotal = [this] {
        auto* view = OpenView<COpsSummaryView>();
        return view != nullptr ? std::atof(Rows(*view).back()->day) : -1.0;
    };
    ViewCalculatedFlights("CASE1", IDC_CALCOPS_SUMMARY);
    const double before = dayTotal();
    EXPECT_NEAR(shownDayTotal(), before, 1e-3) << Messages();

    // Ten more day flights of the first operation, edited in its table, not yet saved.
    auto* flights = dynamic_cast<CAPXDoc*>(
        app.App().OpenDocWithParents((Study("CASE1") / "ops_flt.dbf").string()));
    ASSERT_NE(flights, nullptr);
    std::vector<std::unique_ptr<apx::core::CTDbfObj>> rows;
    ASSERT_TRUE(flights->GetRecords(nullptr, rows, nullptr));
    ASSERT_FALSE(rows.empty());
    auto* first = dynamic_cast<apx::operations::CTFlightOp*>(rows.front().get());
    ASSERT_NE(first, nullptr);
    first->day.Format("%.4f", std::atof(first->day) + 10.0);
    ASSERT_EQ(flights->UpdateRecord(nullptr, first, TRUE, TRUE), 0u) << Messages();

    // The window still open, a second View recomputes and shows the new sum.
    ViewCalculatedFlights("CASE1", IDC_CALCOPS_SUMMARY);
    const double after = dayTotal();
    EXPECT_GT(after, before + 9.0);
    EXPECT_NEAR(shownDayTotal(), after, 1e-3) << Messages();
}

// flight calculates the operations from the system tables the program itself shows (the
// archive's), never from a loose table of the program folder that differs from them: the
// loose profile.dbf here lists no second departure stage of JETLG1, which CASE1 flies.
TEST_F(ViewFlightOps, TheOperationsFollowTheArchivesTablesNotALooseCopyInTheProgramFolder) {
    CopyStudy();
    UseLooseProfilesWithout("JETLG1", 'D', "2");
    Start();
    ViewCalculatedFlights("CASE1", IDC_CALCOPS_RECORDS);
    EXPECT_TRUE(script.Texts().empty()) << Messages();
    // ops_flt.dbf: 2, 0.5 and 0.5 of them by day, evening and night on 27 DW, whose
    // sub-tracks 0, 1 and 2 take 60, 20 and 20 percent (track.dbf).
    const auto counts = CountsByKey(Study("CASE1") / "ops_calc.dbf");
    for (const auto& [subTrack, share] : {std::pair{"0", 0.6}, {"1", 0.2}, {"2", 0.2}}) {
        const std::string key = std::string("JETLG1_D_STANDARD_2_27_DW_") + subTrack;
        ASSERT_EQ(counts.count(key), 1u) << key << Messages();
        EXPECT_NEAR(counts.at(key).day, 2.0 * share, 1e-6) << key;
        EXPECT_NEAR(counts.at(key).evening, 0.5 * share, 1e-6) << key;
        EXPECT_NEAR(counts.at(key).night, 0.5 * share, 1e-6) << key;
    }
    EXPECT_NE(OpenView<COpsCalcView>(), nullptr);
}

TEST_F(ViewFlightOps, ViewFilterStoresTheFilterAndListsOnlyItsAircraft) {
    StartStudy();
    ViewCalculatedFlights("CASE1", IDC_CALCOPS_FILTER, "view_flight_ops_filter_dialog",
                          [](CDialog& dialog) {
                              fwtest::Type(&dialog, IDC_CALCOPS_ACFT, "jetlg1");
                              fwtest::Select(&dialog, IDC_CALCOPS_OP, "ALL");
                          });
    auto* view = OpenView<COpsFilterView>();
    ASSERT_NE(view, nullptr) << Messages();
    const std::vector<const CTCalcOp*> rows = Rows(*view);
    int jetlg1 = 0;
    for (const auto& [key, c] : CountsByKey(Study("CASE1") / "ops_calc.dbf"))
        jetlg1 += key.rfind("JETLG1_", 0) == 0;
    EXPECT_GT(jetlg1, 0);
    EXPECT_EQ(static_cast<int>(rows.size()), jetlg1);
    for (const CTCalcOp* r : rows) EXPECT_EQ(r->Aircraft(), "JETLG1      ");
    const CString title = Title(*view);
    const CString tail = " \"JETLG1******-*-*********-********-********* \"";
    EXPECT_EQ(title.Right(tail.GetLength()), tail) << title.str();
    EXPECT_EQ(view->GetExportFormats(), 3u);
    SaveViewPng(*view, "view_flight_ops_filter");

    ASSERT_TRUE(app.App().SaveStudy(nullptr));
    EXPECT_NE(ReadText(Study("study.csv"))
                  .find("OPERATIONS_FILTER, JETLG1" + std::string(33, '*') + "\r\n"),
              std::string::npos);

    // The next dialog shows the stored filter; Cancel forgets the case chosen.
    EXPECT_EQ(CCalcOpsDlg::RememberedSelection(), "CASE1");
    ViewCalculatedFlights("CASE1", IDCANCEL, nullptr, [](CDialog& dialog) {
        CString text;
        dialog.GetDlgItemText(IDC_CALCOPS_ACFT, text);
        EXPECT_EQ(text, "JETLG1******");
        dialog.GetDlgItemText(IDC_CALCOPS_OP, text);
        EXPECT_EQ(text, "ALL");
    });
    EXPECT_TRUE(CCalcOpsDlg::RememberedSelection().IsEmpty());
}

TEST_F(ViewFlightOps, TheRunChecksThatEveryCaseOfAScenarioHasOperations) {
    CopyStudy();
    AddSecondCase();
    fs::create_directories(Study("CASE3"));
    fs::copy_file(fs::path(APX_BIN_DIR) / "sys_dbf" / "ops_calc.dbf",
                  Study("CASE3") / "ops_calc.dbf");
    ASSERT_EQ(opstest::RunFlightO(study_, "CASE1"), 0);
    ASSERT_EQ(opstest::RunFlightO(study_, "CASE2"), 0);
    Start();
    const fs::path sum = Study("SCEN1") / "scen_ops_calc.dbf";

    EXPECT_FALSE(Check({"CASE1", "CASE3"}));
    ASSERT_EQ(script.Messages().size(), 1u) << Messages();
    EXPECT_EQ(script.Messages()[0].text,
              "There are no operations defined for case \"CASE3\".  Each case must have operations "
              "defined.");
    EXPECT_FALSE(fs::exists(sum));

    EXPECT_TRUE(Check({"CASE1", "CASE2"}));
    EXPECT_EQ(script.Messages().size(), 1u) << Messages();
    int rows = 0;
    const auto summed = CountsByKey(sum, &rows);
    const auto case1 = CountsByKey(Study("CASE1") / "ops_calc.dbf");
    ASSERT_EQ(summed.size(), case1.size());
    for (const auto& [key, c] : case1) EXPECT_NEAR(summed.at(key).day, 3 * c.day, 1e-6) << key;

    // A case without its table fails the check with the file named; the sums stay.
    const std::vector<std::uint8_t> before = apx::core::testing::ReadFile(sum);
    const fs::path outside = study_.parent_path() / "outside_ops_calc.dbf";
    fs::rename(Study("CASE2") / "ops_calc.dbf", outside);
    EXPECT_FALSE(Check({"CASE1", "CASE2"}));
    ASSERT_EQ(script.Messages().size(), 2u) << Messages();
    EXPECT_EQ(script.Messages()[1].text,
              apx::core::testing::Shown("Could not open file (" +
                                        (Study("CASE2") / "ops_calc.dbf").string() + ")"));
    EXPECT_EQ(apx::core::testing::ReadFile(sum), before);

    // A link in its place to a table outside the study, the same: no row of it is summed.
    fs::create_symlink(outside, Study("CASE2") / "ops_calc.dbf");
    EXPECT_FALSE(Check({"CASE1", "CASE2"}));
    ASSERT_EQ(script.Messages().size(), 3u) << Messages();
    EXPECT_EQ(script.Messages()[2].text, script.Messages()[1].text);
    EXPECT_EQ(apx::core::testing::ReadFile(sum), before);
}

// A run-up table, civil or military, that is a link to a table of run-ups outside the study, a
// link that leads nowhere, or a folder: the check fails naming the table and why, in a case
// without flight operations (never as a case without operations) and in a case with flights
// alike, and the sums stay as they were.
TEST_F(ViewFlightOps, ARunupTableThatCannotBeReadFailsTheCheckNamingIt) {
    CopyStudy();
    fs::create_directories(Study("CASE3"));
    fs::copy_file(fs::path(APX_BIN_DIR) / "sys_dbf" / "ops_calc.dbf",
                  Study("CASE3") / "ops_calc.dbf");
    ASSERT_EQ(opstest::RunFlightO(study_, "CASE1"), 0);
    Start();
    const fs::path sum = Study("SCEN1") / "scen_ops_calc.dbf";
    const fs::path runups = study_.parent_path() / "outside_runups.dbf";
    {
        DbfFile table;
        ASSERT_TRUE(table.Open(DbfFile::kCreate,
                               (fs::path(APX_BIN_DIR) / "sys_dbf" / "ops_rnup.dbf").c_str(),
                               runups.c_str()));
        table.BlankRecord();
        table.SetField(1, "X");
        ASSERT_TRUE(table.AppendRecord());
        ASSERT_TRUE(table.Close());
    }
    // CASE1 flies and has run-ups of its own, kept aside while its table is replaced.
    const fs::path ownRunups = study_.parent_path() / "case1_runups.dbf";
    fs::rename(Study("CASE1") / "ops_rnup.dbf", ownRunups);
    enum Kind { kLinkOutside, kLinkToNothing, kFolder };
    for (const char* caseName : {"CASE3", "CASE1"})
        for (const char* table : {"ops_rnup.dbf", "milops_rnup.dbf"})
            for (const Kind kind : {kLinkOutside, kLinkToNothing, kFolder}) {
                SCOPED_TRACE(std::string(caseName) + " " + table + " kind " + std::to_string(kind));
                const fs::path place = Study(caseName) / table;
                if (kind == kFolder)
                    fs::create_directory(place);
                else
                    fs::create_symlink(kind == kLinkOutside ? runups : study_ / "gone.dbf", place);
                const size_t shown = script.Messages().size();
                EXPECT_FALSE(Check({caseName}));
                ASSERT_EQ(script.Messages().size(), shown + 1) << Messages();
                EXPECT_EQ(script.Messages().back().text,
                          "The run-ups of case \"" + std::string(caseName) +
                              "\" cannot be read: '" + place.string() + "' is not a regular file.");
                EXPECT_FALSE(fs::exists(sum));
                fs::remove(place);
            }
    // With its own table back, the case with flights and run-ups passes.
    fs::rename(ownRunups, Study("CASE1") / "ops_rnup.dbf");
    EXPECT_TRUE(Check({"CASE1"})) << Messages();
}

TEST_F(ViewFlightOps, AFailedFlightRunKeepsTheDialogOpenAndTheSumsAsTheyWere) {
    CopyStudy();
    AddSecondCase();
    {
        DbfFile table;
        const fs::path flights = Study("CASE2") / "ops_flt.dbf";
        ASSERT_TRUE(table.Open(DbfFile::kUpdate, flights.c_str()));
        ASSERT_TRUE(table.ReadRecord(0));
        table.SetField(6, "NOSUCH");
        ASSERT_TRUE(table.WriteRecord(0));
        ASSERT_TRUE(table.Close());
    }
    const fs::path sum = Study("SCEN1") / "scen_ops_calc.dbf";
    fs::copy_file(fs::path(APX_BIN_DIR) / "sys_dbf" / "scen_ops_calc.dbf", sum);
    const std::vector<std::uint8_t> before = apx::core::testing::ReadFile(sum);
    Start();
    bool stayedOpen = false;
    ViewCalculatedFlights("SCEN1", IDC_CALCOPS_SUMMARY, nullptr, nullptr,
                          [&](CDialog&) { stayedOpen = true; });
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(SawMessage("errors calculating flight paths")) << Messages();
    EXPECT_FALSE(SawMessage("annualized")) << Messages();
    EXPECT_EQ(apx::core::testing::ReadFile(sum), before);
    EXPECT_EQ(OpenView<COpsSummaryView>(), nullptr);
}

}  // namespace
}  // namespace aircrafttest
