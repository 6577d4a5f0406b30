// Chart views over test tables: a record chart (one series per record) and an X/Y chart
// (named series of points), their scales, colours, padding and clearing, a charting window
// that refuses channels or cannot be made, the commands of a chart, and a chart printed.
#include <gtest/gtest.h>

#include <QChart>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QLineSeries>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "apx/app/documents/stand_in_doc.h"
#include "apx/app/frame/child_frames.h"
#include "apx/app/testing/app_driver.h"
#include "apx/app/views/fx_chart.h"
#include "apx/core/tests/dbf_test_support.h"
#include "apx/res/ids.h"
#include "platform/base/testing/temp_dir.h"
#include "platform/qt/print.h"
#include "platform/qt/testing/fwtest.h"
#include "platform/qt/winapp.h"
#include "row_view_support.h"

namespace {

namespace fs = std::filesystem;
namespace dbf = apx::core::testing;
using apx::app::CTStandInRow;

// Fields are counted from 1, so field 1 is KEY or SERIES. The field's text is read as a number,
// and a record of any other class gives 0.0.
double FieldValue(const apx::core::CTDbfObj* record, int field) {
    const auto* row = dynamic_cast<const CTStandInRow*>(record);
    return row != nullptr ? std::atof(row->GetField(field).GetString()) : 0.0;
}

// Records KEY, P1, P2, P3: each record a series of three points at X 1, 2, 3.
class TestRecordChart : public CFxRecordChart {
    DECLARE_DYNCREATE(TestRecordChart)
public:
    // The X scale from 0 to 4 in steps of 1 leaves one step of room around the points at X 1, 2
    // and 3.
    TestRecordChart() {
        m_xMin = 0;
        m_xMax = 4;
        m_xStep = 1;
    }
    // Loads every record from the document, then auto-ranges both axes. A failed load returns
    // FALSE.
    BOOL LoadData(LPARAM) override {
        auto* doc = dynamic_cast<CStaticDoc*>(GetDocument());
        if (doc == nullptr || !doc->GetRecords(this, m_records, nullptr)) return FALSE;
        BOOL both = TRUE;
        AutoRangeAxis(&both, &both, -1);
        return TRUE;
    }
    // After the base fill, colours the series from 0 to the last one.
    BOOL FillData(BOOL redraw) override {
        return CFxRecordChart::FillData(redraw) && SetSeriesColours(0, GetSeriesCount() - 1);
    }
    // Document and lookup hints are not handled by these charts.
    BOOL OnDocHint(CView*, apx::app::ChangeHint*) override { return FALSE; }
    BOOL OnLookupHint(CDocument*, apx::app::ChangeHint*) override { return FALSE; }
    WORD GetPointCount(int) const override { return 3; }
    // Point 0 reads field 2 (P1) and point 2 reads field 4 (P3). The X value is the point number
    // plus one.
    double GetRecordValue(const CTDbfObj* record, int point) const override { return FieldValue(record, point + 2); }
    double GetRecordXValue(const CTDbfObj*, int point) const override { return point + 1; }
};
IMPLEMENT_DYNCREATE(TestRecordChart, CFxRecordChart)

// Rows SERIES, X, Y: the rows of one name make one series.
class TestXYChart : public CFxSeriesXYChart {
    DECLARE_DYNCREATE(TestXYChart)
public:
    // Both axes run up to 50, above the largest X and Y in xy.dbf, which is 45.
    TestXYChart() {
        m_xMax = 50;
        m_yMax = 50;
    }
    // Groups rows into series by their trimmed SERIES field, matched without case. Series keep the
    // order in which their names first appear and points keep row order, giving Alpha 3 points,
    // Bravo 5 and Charlie 2.
    BOOL LoadData(LPARAM) override {
        auto* doc = dynamic_cast<CStaticDoc*>(GetDocument());
        std::vector<std::unique_ptr<CTDbfObj>> rows;
        if (doc == nullptr || !doc->GetRecords(this, rows, nullptr)) return FALSE;
        for (const auto& row : rows) {
            CString name = dynamic_cast<const CTStandInRow&>(*row).GetField(1);
            name.TrimRight();
            int index = FindSeries(name);
            if (index < 0) {
                m_series.push_back(std::make_unique<Series>());
                m_series.back()->name = name;
                index = GetSeriesCount() - 1;
            }
            m_series[static_cast<std::size_t>(index)]->points.push_back({FieldValue(row.get(), 2), FieldValue(row.get(), 3)});
        }
        return TRUE;
    }
    // Skips colouring when there are no series, so filling an empty chart still succeeds.
    BOOL FillData(BOOL redraw) override {
        if (!CFxSeriesXYChart::FillData(redraw)) return FALSE;
        return GetSeriesCount() == 0 || SetSeriesColours(0, GetSeriesCount() - 1);
    }
    BOOL OnDocHint(CView*, apx::app::ChangeHint*) override { return FALSE; }
    BOOL OnLookupHint(CDocument*, apx::app::ChangeHint*) override { return FALSE; }
    // Returns the index of the first series whose name matches without case, or -1 if none does.
    int FindSeries(const CString& id) const override {
        for (std::size_t i = 0; i < m_series.size(); ++i)
            if (m_series[i]->name.CompareNoCase(id) == 0) return static_cast<int>(i);
        return -1;
    }
    // Lets tests edit the series directly before calling FillData.
    std::vector<std::unique_ptr<Series>>& AllSeries() { return m_series; }
};
IMPLEMENT_DYNCREATE(TestXYChart, CFxSeriesXYChart)

// A charting window that answers its channels with a chosen status, or cannot be made.
class FakeChartControl : public ChartControl {
public:
    // last holds the most recently constructed instance and is cleared when that instance is
    // destroyed. failCreation makes Create fail.
    static inline FakeChartControl* last = nullptr;
    static inline bool failCreation = false;
    FakeChartControl() { last = this; }
    ~FakeChartControl() override {
        if (last == this) last = nullptr;
    }
    BOOL Create(DWORD a, DWORD b, QWidget* parent, const CRect& rect, UINT id) override {
        return failCreation ? FALSE : ChartControl::Create(a, b, parent, rect, id);
    }
    // A channel with no status set behaves as in the base control. A set status is returned as
    // given, and unless it is -3 the base control opens the channel as well, so only -3 leaves the
    // channel closed.
    int OpenData(int channel, int points, int series) override {
        const auto answer = statuses.find(channel);
        if (answer == statuses.end()) return ChartControl::OpenData(channel, points, series);
        if (answer->second != -3) ChartControl::OpenData(channel, points, series);
        return answer->second;
    }
    // The status to return, by channel.
    std::map<int, int> statuses;
};

class ChartViewTest : public ::testing::Test {
protected:
    // records.dbf holds K1 (3, 20, 47) and K2 (10, 30, 25). Each record line starts with a space,
    // which marks a dBASE record as not deleted, followed by the fields at their widths.
    void SetUp() override {
        ASSERT_TRUE(app.StartOnDemoCopy());
        dbf::TableSpec records{{{"KEY", 'C', 8}, {"P1", 'N', 8, 2}, {"P2", 'N', 8, 2}, {"P3", 'N', 8, 2}}};
        records.records = {" K1          3.00   20.00   47.00", " K2         10.00   30.00   25.00"};
        dbf::WriteFile(app.StudyCopy() / "records.dbf", dbf::MakeTable(records));
        dbf::TableSpec xy{{{"SERIES", 'C', 8}, {"X", 'N', 8, 2}, {"Y", 'N', 8, 2}}};
        const char* rows[][3] = {{"Alpha", "0", "5"},  {"Alpha", "20", "25"}, {"Alpha", "40", "15"},
                                 {"Bravo", "0", "10"}, {"Bravo", "10", "12"}, {"Bravo", "20", "30"},
                                 {"Bravo", "30", "35"}, {"Bravo", "40", "45"}, {"Charlie", "5", "40"},
                                 {"Charlie", "45", "20"}};
        char line[64];
        for (const auto& row : rows) {
            // Writes the name left-justified in 8 characters and X and Y each as %8.2f, matching
            // the 8-wide, 2-decimal fields.
            std::snprintf(line, sizeof line, " %-8s%8.2f%8.2f", row[0], std::atof(row[1]), std::atof(row[2]));
            xy.records.push_back(line);
        }
        dbf::WriteFile(app.StudyCopy() / "xy.dbf", dbf::MakeTable(xy));
    }
    void TearDown() override {
        // The control factory and failCreation are static and would otherwise carry over to the
        // next test.
        ChartControl::SetFactory(nullptr);
        FakeChartControl::failCreation = false;
    }
    // Registers a new template with the chart as its view, opens the table from the study copy,
    // and runs idle handlers so the view's first load and fill are done. Returns null if the
    // document fails to open or its first view is of another class.
    template <class Chart>
    Chart* Open(const char* table, const CRuntimeClass* chartClass) {
        auto* tpl = new CMultiDocTemplate(IDR_CALC_OPS_TEMPLATE, rowtest::AnyTableClass(), RUNTIME_CLASS(CAPXMDIDocFrame),
                                          chartClass);
        AfxGetApp()->AddDocTemplate(tpl);
        CDocument* doc = tpl->OpenDocumentFile((app.StudyCopy() / table).c_str());
        if (doc == nullptr) return nullptr;
        POSITION pos = doc->GetFirstViewPosition();
        auto* view = dynamic_cast<Chart*>(doc->GetNextView(pos));
        fwtest::RunIdle();
        return view;
    }
    // Applies to charts opened after this call.
    static void UseFake() {
        ChartControl::SetFactory([] { return std::make_unique<FakeChartControl>(); });
    }
    apptest::AppDriver app;
};

// Each case resets the Y scale to 0..100 in steps of 10 and auto-ranges a single series. Data from
// 3 to 47 gives 0..50; flat data at 20 still gets one step, 20..30; and -12..8 gives -20..10.
TEST_F(ChartViewTest, AutoRangeWidensTheScaleToWholeStepsAroundTheData) {
    TestXYChart* chart = Open<TestXYChart>("xy.dbf", RUNTIME_CLASS(TestXYChart));
    ASSERT_NE(chart, nullptr);
    struct Case {
        double low, high, min, max;
    } cases[] = {{3, 47, 0, 50}, {20, 20, 20, 30}, {-12, 8, -20, 10}};
    for (const Case& c : cases) {
        auto& series = chart->AllSeries();
        series.clear();
        series.push_back(std::make_unique<CFxSeriesXYChart::Series>());
        series.back()->points = {{0, c.low}, {1, (c.low + c.high) / 2}, {2, c.high}};
        chart->SetYScale(0, 100, 10);
        BOOL both = TRUE;
        EXPECT_TRUE(chart->AutoRangeAxis(&both, &both, -1)) << c.low;
        EXPECT_EQ(chart->GetYMin(), c.min) << c.low << ".." << c.high;
        EXPECT_EQ(chart->GetYMax(), c.max) << c.low << ".." << c.high;
    }
    // Already on the data's steps: nothing changes.
    chart->SetYScale(-12, 8, 10);
    BOOL both = TRUE;
    EXPECT_FALSE(chart->AutoRangeAxis(&both, &both, -1));
    // With neither axis requested, nothing changes and the call returns FALSE.
    BOOL neither = FALSE;
    EXPECT_FALSE(chart->AutoRangeAxis(&neither, &neither, -1));
}

// Series 0 is K1 and series 1 is K2. Value (0,2) is K1's P3, 47; value (1,0) is K2's P1, 10; and
// point 2's X is 3. Data from 3 to 47 gives a Y scale of 0..50.
TEST_F(ChartViewTest, ARecordChartShowsOneSeriesPerRecordOnItsScale) {
    TestRecordChart* chart = Open<TestRecordChart>("records.dbf", RUNTIME_CLASS(TestRecordChart));
    ASSERT_NE(chart, nullptr);
    ChartControl* control = chart->GetChartControl();
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->GetDataSizes().series, 2);
    EXPECT_EQ(control->GetDataSizes().points, 3);
    EXPECT_EQ(control->GetShownValue(0, 2), 47.0);
    EXPECT_EQ(control->GetShownValue(1, 0), 10.0);
    EXPECT_EQ(control->GetShownXValue(1, 2), 3.0);
    EXPECT_EQ(chart->GetYMin(), 0.0) << "data 3 to 47 in steps of 10";
    EXPECT_EQ(chart->GetYMax(), 50.0);
    EXPECT_EQ(control->GetShownColour(1), RGB(255, 0, 0));
    EXPECT_EQ(control->GetStyle() & CFxChart::kStyleCreated, CFxChart::kStyleCreated);
    std::vector<apx::core::CTDbfObj*> shown;
    // The visible export returns the chart's own records, one per series.
    ASSERT_EQ(chart->GetExportRecords(apx::app::kExportVisible, shown), apx::app::TableDocView::kExportTheseRecords);
    ASSERT_EQ(shown.size(), 2u);
    CString key;
    shown[1]->GetKey(key);
    key.MakeLower();
    auto other = std::make_unique<CTStandInRow>(0, nullptr, false);
    // The key is lower-cased before being set on a new row, and FindRecordIndex still finds record
    // 1.
    ASSERT_TRUE(other->SetKey(key, true));
    EXPECT_EQ(chart->FindRecordIndex(other.get()), 1) << "keys compare without case";
    EXPECT_EQ(chart->GetExportFormats(), static_cast<unsigned>(apx::app::kExportAllRecords | apx::app::kExportVisible));

    // The units follow the chart's metric setting. In feet, the label "Altitude " becomes
    // "Altitude (ft)", and a qualifier goes inside the parentheses, as in "(AGL ft)".
    const apx::core::FieldFormat altitude(8, apx::core::kFeetMetres);
    CString label("Altitude ");
    EXPECT_STREQ(chart->AppendUnitsText(label, altitude, nullptr), chart->IsMetricUnits() ? "Altitude (m)" : "Altitude (ft)");
    CString axis;
    EXPECT_STREQ(chart->AppendUnitsText(axis, altitude, "AGL"), chart->IsMetricUnits() ? "(AGL m)" : "(AGL ft)");
}

TEST_F(ChartViewTest, XYSeriesOfDifferentLengthsArePaddedWithHiddenPoints) {
    TestXYChart* chart = Open<TestXYChart>("xy.dbf", RUNTIME_CLASS(TestXYChart));
    ASSERT_NE(chart, nullptr);
    ChartControl* control = chart->GetChartControl();
    ASSERT_NE(control, nullptr);
    // The chart holds as many points per series as the longest series, which is Bravo with 5.
    // Alpha's points 3 and 4 and Charlie's points 2 to 4 are kNoPoint.
    ASSERT_EQ(control->GetDataSizes().series, 3);
    EXPECT_EQ(control->GetDataSizes().points, 5) << "series of 3, 5 and 2 points";
    // Alpha's third row has Y 15, and Charlie's second point has X 45.
    EXPECT_EQ(control->GetShownValue(0, 2), 15.0);
    for (int point : {3, 4}) EXPECT_EQ(control->GetShownValue(0, point), ChartControl::kNoPoint) << point;
    for (int point : {2, 3, 4}) EXPECT_EQ(control->GetShownValue(2, point), ChartControl::kNoPoint) << point;
    EXPECT_EQ(control->GetShownValue(1, 4), 45.0);
    EXPECT_EQ(control->GetShownXValue(2, 1), 45.0);
    EXPECT_STREQ(control->GetShownLegend(1), "Bravo");
    // Hidden points are not drawn.
    std::vector<int> drawn;
    // Counts the points each line series actually holds.
    for (QAbstractSeries* series : control->GetChart()->series())
        drawn.push_back(static_cast<int>(static_cast<QLineSeries*>(series)->count()));
    EXPECT_EQ(drawn, (std::vector<int>{3, 5, 2}));
    // The screen picture of three series lies beside the printed one.
    auto* frame = chart->GetParentFrame();
    // The frame is given a fixed size before the picture is saved.
    frame->GetWidget()->resize(640, 420);
    fwtest::RunIdle();
    EXPECT_FALSE(fwtest::SavePng(*chart, "chart_xy_screen").isEmpty());
}

// Series 0 and 2 take the first and third palette colours. Adding series 3 to 15 makes 16 in all,
// and series 15 repeats series 0's colour.
TEST_F(ChartViewTest, SeriesColoursRepeatAfterFifteenAndAnEmptyChartIsCleared) {
    TestXYChart* chart = Open<TestXYChart>("xy.dbf", RUNTIME_CLASS(TestXYChart));
    ASSERT_NE(chart, nullptr);
    ChartControl* control = chart->GetChartControl();
    EXPECT_EQ(control->GetShownColour(0), RGB(0, 0, 255));
    EXPECT_EQ(control->GetShownColour(2), RGB(0, 128, 0));
    auto& series = chart->AllSeries();
    for (int i = 3; i < 16; ++i) {
        series.push_back(std::make_unique<CFxSeriesXYChart::Series>());
        series.back()->points = {{0, static_cast<double>(i)}};
    }
    ASSERT_TRUE(chart->FillData(TRUE));
    EXPECT_EQ(control->GetShownColour(15), control->GetShownColour(0));
    EXPECT_EQ(control->GetShownColour(14), RGB(128, 128, 64));
    EXPECT_EQ(CFxChart::SeriesColour(15), RGB(0, 0, 255));

    // After DeleteData, a fill with no series succeeds and leaves nothing in the chart, with the Y
    // channel closed.
    chart->DeleteData();
    EXPECT_TRUE(chart->FillData(TRUE));
    EXPECT_EQ(control->GetDataSizes().series, 0);
    EXPECT_EQ(control->GetDataSizes().points, 0);
    EXPECT_TRUE(control->GetChart()->series().isEmpty()) << "no old values left";
    EXPECT_FALSE(control->IsChannelOpen(ChartControl::kYValues));
}

// The view drops Bravo, and then each refused channel makes the fill fail. Channels 1, 3 and 6 are
// all left closed, and the control still shows the old 3 series of 5 points, including Bravo's 45.
TEST_F(ChartViewTest, ARefusedChannelFailsTheFillAndKeepsWhatWasShown) {
    UseFake();
    TestXYChart* chart = Open<TestXYChart>("xy.dbf", RUNTIME_CLASS(TestXYChart));
    ASSERT_NE(chart, nullptr);
    FakeChartControl* fake = FakeChartControl::last;
    ASSERT_EQ(chart->GetChartControl(), fake);
    ASSERT_EQ(fake->GetDataSizes().points, 5);
    chart->AllSeries().erase(chart->AllSeries().begin() + 1);  // the five-point series

    for (int refused : {ChartControl::kYValues, ChartControl::kXValues}) {
        fake->statuses = {{refused, -3}};
        EXPECT_FALSE(chart->FillData(TRUE)) << refused;
        for (int channel : {1, 3, 6}) EXPECT_FALSE(fake->IsChannelOpen(channel)) << refused << " " << channel;
        EXPECT_EQ(fake->GetDataSizes().series, 3) << refused;
        EXPECT_EQ(fake->GetDataSizes().points, 5) << refused;
        EXPECT_EQ(fake->GetShownValue(1, 4), 45.0) << refused;
    }
    // With no refusal the fill succeeds, and the control takes the 2 remaining series.
    fake->statuses.clear();
    EXPECT_TRUE(chart->FillData(TRUE));
    EXPECT_EQ(fake->GetDataSizes().series, 2);
}

// Each case sets one status on the control and asks the view to open a channel of the given size;
// the table records whether that counts as opened. For instance, status 2 with 5 points by 3
// series opens when the view has 3 series but not when it has 2, while status 3 with the same
// sizes opens only when the view has 2.
TEST_F(ChartViewTest, TheStatusOfAnOpenedChannelIsJudgedAgainstWhatTheChartHolds) {
    UseFake();
    TestXYChart* chart = Open<TestXYChart>("xy.dbf", RUNTIME_CLASS(TestXYChart));
    ASSERT_NE(chart, nullptr);
    FakeChartControl* fake = FakeChartControl::last;
    // The chart holds 3 series of 5 points; the view has 3 series.
    struct Case {
        int channel, status, points, series;
        bool viewHasFewer;
        BOOL opened;
    } cases[] = {
        {1, 0, 9, 9, false, TRUE},  {1, 1, 9, 9, false, TRUE},  {1, -3, 5, 3, false, FALSE},
        {1, 2, 5, 3, false, TRUE},  {1, 2, 5, 3, true, FALSE},  {1, 3, 4, 3, false, TRUE},
        {1, 3, 5, 3, true, TRUE},   {1, 3, 5, 3, false, FALSE}, {1, 7, 0, 0, false, TRUE},
        {1, 7, 5, 3, false, TRUE},  {1, 7, 6, 3, false, FALSE}, {3, 7, 0, 4, false, TRUE},
        {3, 7, 0, 3, false, FALSE},
    };
    for (const Case& c : cases) {
        // When viewHasFewer is set, the view keeps 2 series instead of 3.
        chart->AllSeries().resize(c.viewHasFewer ? 2 : 3);
        fake->statuses = {{c.channel, c.status}};
        EXPECT_EQ(chart->OpenData(c.channel, c.points, c.series), c.opened)
            << "status " << c.status << " channel " << c.channel << " " << c.points << "x" << c.series;
        // A refused open must leave the channel closed.
        if (!c.opened) {
            EXPECT_FALSE(fake->IsChannelOpen(c.channel));
        }
        // The channel is discarded after each case, so the next case starts with it closed.
        fake->CloseData(c.channel, ChartControl::kDiscard);
    }
}

// When the chart window cannot be created, the view has no control and every data operation
// returns FALSE. The view has no child widgets, and printing shows no message.
TEST_F(ChartViewTest, WithoutAChartWindowTheViewStaysEmptyAndDataOperationsFail) {
    UseFake();
    FakeChartControl::failCreation = true;
    TestXYChart* chart = Open<TestXYChart>("xy.dbf", RUNTIME_CLASS(TestXYChart));
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->GetChartControl(), nullptr);
    EXPECT_FALSE(chart->FillData(TRUE));
    EXPECT_FALSE(chart->OpenData(ChartControl::kYValues, 0, 0));
    EXPECT_FALSE(chart->CloseData(TRUE));
    EXPECT_FALSE(chart->SetSeriesColours(0, 2));
    EXPECT_TRUE(chart->GetWidget()->findChildren<QWidget*>().isEmpty());
    fwtest::Script script;
    EXPECT_TRUE(fwtest::SendCommand(ID_FILE_PRINT));
    EXPECT_TRUE(script.Texts().empty());
}

// Copy puts an image of the chart on the clipboard. The record editing commands in the Edit menu
// are disabled, and Copy is enabled.
TEST_F(ChartViewTest, CopyPutsAnImageOnTheClipboardAndRecordCommandsAreDisabled) {
    TestRecordChart* chart = Open<TestRecordChart>("records.dbf", RUNTIME_CLASS(TestRecordChart));
    ASSERT_NE(chart, nullptr);
    QGuiApplication::clipboard()->clear();
    EXPECT_TRUE(fwtest::SendCommand(ID_EDIT_COPY));
    const QImage image = QGuiApplication::clipboard()->image();
    EXPECT_FALSE(image.isNull());
    EXPECT_GT(image.width(), 100);
    const std::vector<std::string> edit = fwtest::MenuItems("&Edit");
    for (const char* item : {"&Add Record (disabled)", "&Delete Records\tCtrl+Del (disabled)",
                             "C&ut Records\tCtrl+X (disabled)", "&Paste Records\tCtrl+V (disabled)",
                             "Co&mmit Record (disabled)", "&Revert Record (disabled)", "&Copy\tCtrl+C"})
        EXPECT_NE(std::find(edit.begin(), edit.end(), item), edit.end()) << item;

    unsigned offered = 0;
    // Captures the formats offered and cancels the dialog by returning FALSE. The previous runner
    // is restored afterwards.
    auto previous = apx::app::SetExportDialogRunner([&](CStaticDoc&, unsigned mask, apx::app::ExportRequest&) {
        offered = mask;
        return FALSE;
    });
    fwtest::SendCommand(ID_FILE_EXPORT_AS);
    apx::app::SetExportDialogRunner(std::move(previous));
    EXPECT_EQ(offered, static_cast<unsigned>(apx::app::kExportAllRecords | apx::app::kExportVisible));
}

TEST_F(ChartViewTest, PrintingPutsTheChartOnOnePageInsideThePrintableArea) {
    TestXYChart* chart = Open<TestXYChart>("xy.dbf", RUNTIME_CLASS(TestXYChart));
    ASSERT_NE(chart, nullptr);
    const fs::path pdf = app.Home().root / "chart.pdf";
    DWORD styleWhilePrinting = 0;
    // Answers the print dialog by directing the printer to a PDF file.
    auto previous = AfxSetPrintDialogRunner([&](QPrinter& printer, CPrintInfo&) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf.string()));
        return TRUE;
    });
    EXPECT_TRUE(fwtest::SendCommand(ID_FILE_PRINT));
    AfxSetPrintDialogRunner(std::move(previous));
    // Clears the printer's output file name so later printing in the process does not write into
    // chart.pdf.
    AfxGetPrinter().setOutputFileName(QString());
    // Read after printing, the control's style still carries the print-title flag.
    styleWhilePrinting = chart->GetChartControl()->GetStyle();
    EXPECT_EQ(styleWhilePrinting & CFxChart::kStylePrintTitle, CFxChart::kStylePrintTitle);

    QProcess info;
    info.start("pdfinfo", {QString::fromStdString(pdf.string())});
    ASSERT_TRUE(info.waitForFinished(60000));
    // pdfinfo must report exactly one page.
    EXPECT_TRUE(QString(info.readAllStandardOutput()).contains(QRegularExpression("Pages: +1\n")));

    const fs::path png = apx::testing::freshTestDir("chart_print", "") / "chart_print_page1";
    QProcess render;
    render.start("pdftoppm", {"-png", "-r", "72", "-singlefile", QString::fromStdString(pdf.string()),
                              QString::fromStdString(png.string())});
    ASSERT_TRUE(render.waitForFinished(60000));
    apx::testing::keepCopy(png.string() + ".png", "chart_print_page1.png");
    const QImage page(QString::fromStdString(png.string() + ".png"));
    ASSERT_FALSE(page.isNull());
    // The printable area at 72 dpi; a printer without offsets keeps half an inch free.
    const CPrinterCaps caps = AfxGetPrinterCaps(AfxGetPrinter());
    // Converts printer pixels to 72 dpi points, using the horizontal resolution for both axes. For
    // example, an offset of 300 pixels at 600 dpi gives 36.
    const auto at72 = [&](int pixels) { return pixels * 72 / caps.dpiX; };
    const int left = caps.offsetX > 0 ? at72(caps.offsetX) : 36;
    const int top = caps.offsetY > 0 ? at72(caps.offsetY) : 36;
    const int right = caps.offsetX > 0 ? at72(caps.offsetX + caps.printableWidth) : page.width() - 36;
    const int bottom = caps.offsetY > 0 ? at72(caps.offsetY + caps.printableHeight) : page.height() - 36;
    // The bounding box of every pixel darker than grey 200 must lie within the printable area,
    // with one point of tolerance, and span more than half the page width.
    QRect ink;
    int dark = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 200) {
                ink |= QRect(x, y, 1, 1);
                ++dark;
            }
    EXPECT_GT(dark, 2000) << "axes, labels and lines";
    EXPECT_GE(ink.left(), left - 1);
    EXPECT_GE(ink.top(), top - 1);
    EXPECT_LE(ink.right(), right + 1);
    EXPECT_LE(ink.bottom(), bottom + 1);
    EXPECT_GT(ink.width(), page.width() / 2);
}

}  // namespace
