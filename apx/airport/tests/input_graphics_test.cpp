// Tracks > Input Graphics on a copy of the demo study: the window over the track document
// with its runways and tracks, its status panes, zooms and units, the study locked while it
// is open, what it saves as it closes, a track written through it and a study whose segment
// table cannot be opened. Rendered to PNG.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include "apx/airport/runway_forms.h"
#include "apx/airport/track_forms.h"
#include "apx/app/study/study_doc.h"
#include "apx/res/ids.h"
#include "graph/tracks/palette.h"
#include "graph/tracks/testing/canvas_probe.h"
#include "graph/tracks/track_view.h"
#include "layout_test_support.h"
#include "platform/qt/qtutil.h"

namespace airporttest {
namespace {

using graphtest::ClientOf;
using graphtest::CountColour;

constexpr int kCanvasWidth = 1600, kCanvasHeight = 1200;

// On AP, the demo's approach points track to 09, between its points (-10, 5) and (-8.5, 2.5)
// north up.
constexpr FPOINT kOnAP{-9.25F, -3.75F};

size_t CountWithPrefix(const Strings& keys, const std::string& prefix) {
    return static_cast<size_t>(std::count_if(
        keys.begin(), keys.end(), [&](const std::string& k) { return k.rfind(prefix, 0) == 0; }));
}

// The points (x, y) of dumped segment rows, "RWY|OP|TRACK|SUB|SEG|TYPE|X|Y".
std::vector<std::pair<double, double>> SegmentPoints(const Strings& rows) {
    std::vector<std::pair<double, double>> points;
    for (const std::string& row : rows) {
        std::vector<std::string> fields;
        std::istringstream in(row);
        for (std::string field; std::getline(in, field, '|');) fields.push_back(field);
        if (fields.size() == 8) points.emplace_back(std::stod(fields[6]), std::stod(fields[7]));
    }
    return points;
}

class InputGraphics : public LayoutStudy {
protected:
    void SetUp() override { AfxSetCanvasSizeOverride(CSize(kCanvasWidth, kCanvasHeight)); }
    void TearDown() override { AfxSetCanvasSizeOverride(std::nullopt); }

    // The track and segment tables kept as they lie on disk, after saving the study when
    // `save` (false when the save fails).
    bool KeepTables(bool save) {
        if (save && !app.App().SaveStudy(nullptr)) return false;
        kept_ = {FileBytes("track.dbf"), FileBytes("trk_segs.dbf")};
        return true;
    }
    // Both tables byte for byte as kept.
    void ExpectTablesAsKept(const char* why = "") const {
        EXPECT_EQ(FileBytes("track.dbf"), kept_.first) << why;
        EXPECT_EQ(FileBytes("trk_segs.dbf"), kept_.second);
    }
    // The study started on its own runway tables, then the window opened.
    CTrackView* StartAndOpenWindow() {
        StartStudy(false, metric_);
        return OpenWindow();
    }
    // Tracks > Input Graphics, its posted requests run: the view, or null.
    CTrackView* OpenWindow() {
        if (!fwtest::SendCommand(ID_TRACKS_INPUT_GRAPHICS)) return nullptr;
        CTrackView* view = OpenView();
        if (view != nullptr) view->GetParentFrame()->MoveWindow(0, 0, 800, 600);
        QCoreApplication::sendPostedEvents();
        fwtest::RunIdle();
        return view;
    }
    static CTrackView* OpenView() {
        CTrackDoc* doc = CTrackDoc::GetOpen();
        if (doc == nullptr) return nullptr;
        for (POSITION pos = doc->GetFirstViewPosition(); pos != nullptr;)
            if (auto* view = dynamic_cast<CTrackView*>(doc->GetNextView(pos))) return view;
        return nullptr;
    }
    static int Ink(CTrackView& view, const QImage& image, FPOINT at, int item) {
        const QPoint p = ClientOf(view, at);
        return CountColour(image, QRect(p - QPoint(3, 3), QSize(7, 7)),
                           graph::GetPaletteColor(view.GetOptions().GetColorIndex(item)));
    }
    static void ClickAt(CTrackView& view, FPOINT p) {
        fwtest::MousePress(view, ClientOf(view, p));
        fwtest::MouseRelease(view, ClientOf(view, p));
    }
    // In Add Tracks mode: a click on every point but the last, a double click on that.
    static void DrawTrack(CTrackView& view, const std::vector<FPOINT>& points) {
        for (size_t i = 0; i + 1 < points.size(); ++i) ClickAt(view, points[i]);
        fwtest::MouseDoubleClick(view, ClientOf(view, points.back()));
    }
    static FPOINT EndOf(const CTrackView& view, const char* name) {
        for (const auto& runway : view.GetRunways()) {
            CString end = runway->m_strEnd1;
            end.TrimRight();
            if (end == name) return {runway->m_x1, runway->m_y1};
        }
        return {};
    }
    // In Add Tracks mode, a departure "R1" drawn from end 09 to 4 nmi east and 3 south of it,
    // and named in the Add Track dialog; its two points.
    std::pair<FPOINT, FPOINT> DrawR1From09(CTrackView& view) {
        const FPOINT end09 = EndOf(view, "09");
        const FPOINT far{end09.x + 4, end09.y - 3};
        EXPECT_TRUE(fwtest::SendCommand(32996));
        script.OnDialog([](CDialog& dlg) {
            fwtest::Type(&dlg, 2004, "R1");
            fwtest::Click(&dlg, IDOK);
        });
        DrawTrack(view, {end09, far});
        return {end09, far};
    }
    // The items of View > Geo Units as the menu shows them, checked ones marked "[x] ".
    static std::vector<std::string> GeoUnits() {
        std::vector<std::string> out;
        auto* window = qobject_cast<QMainWindow*>(AfxGetMainWnd()->GetWidget());
        for (QAction* top : window->menuBar()->actions()) {
            if (top->menu() == nullptr || top->text() != "&View") continue;
            for (QAction* a : top->menu()->actions()) {
                if (a->menu() == nullptr || a->text() != "&Geo Units") continue;
                Q_EMIT a->menu()->aboutToShow();
                for (QAction* unit : a->menu()->actions())
                    out.push_back((unit->isChecked() ? "[x] " : "") + fromQ(unit->text()).str());
            }
        }
        return out;
    }

    std::pair<std::string, std::string> kept_;  // the track and segment tables
};

// The window draws, shows and writes the same in a study kept in feet and one kept in metres:
// the editor works on the values as the tables hold them.
using InputGraphicsInUnits = InStudyUnits<InputGraphics>;
INSTANTIATE_TEST_SUITE_P(Units, InputGraphicsInUnits, ::testing::Bool(), UnitsName);

// The records of a dBase file as they lie in it, each with its deletion mark.
Strings RawRecords(const std::string& file) {
    const auto word = [&](std::size_t at, int bytes) {
        std::size_t v = 0;
        for (int i = bytes - 1; i >= 0; --i)
            v = v << 8 | static_cast<unsigned char>(file.at(at + static_cast<std::size_t>(i)));
        return v;
    };
    const std::size_t count = word(4, 4), header = word(8, 2), size = word(10, 2);
    Strings records;
    for (std::size_t i = 0; i < count && header + (i + 1) * size <= file.size(); ++i)
        records.push_back(file.substr(header + i * size, size));
    return records;
}

// The segment records of AP's backbone in trk_segs.dbf (RWY 8, OP 1, TRACK 8, SUB 1, SEG 3,
// TYPE 1, PARAM1 9, PARAM2 9 after the deletion mark).
constexpr std::size_t kSegmentNumberAt = 19;
Strings APBackbone(const std::string& file) {
    Strings out;
    for (const std::string& record : RawRecords(file))
        if (record.compare(1, 18, "09      AAP      0") == 0) out.push_back(record);
    return out;
}

TEST_F(InputGraphics, TheWindowShowsTheStudysRunwaysAndTracks) {
    CTrackView* view = StartAndOpenWindow();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(CStudyDoc::IsGraphicsWindowOpen());
    EXPECT_EQ(view->GetRunways().size(), 3u);
    ASSERT_FALSE(view->GetTracks().empty());
    EXPECT_EQ(fwtest::MenuBar().at(1), "&Edit");
    CString caption;
    view->GetParentFrame()->GetWindowText(caption);
    EXPECT_STREQ(caption, "Input Graphics");

    // Runway and track labels on, as the Track Display Control turns them on.
    graph::CTrackOptions& opts = view->GetOptions();
    opts.m_ItemEnable[graph::ITEM_RWY_LABEL] = 1;
    opts.m_ItemWidth[graph::ITEM_RWY_LABEL] = 1;
    // The demo's airport fills a box of 30 nmi around the origin.
    ASSERT_TRUE(fwtest::SendCommand(33001));
    const QPoint centre = ClientOf(*view, {0, 0});
    fwtest::MousePress(*view, centre - QPoint(0, 0));
    fwtest::MouseMove(*view, centre + QPoint(200, 0));
    fwtest::MousePress(*view, centre + QPoint(200, 0));
    const graph::WorldWindow boxed = view->GetWorldWindow();
    EXPECT_LT(boxed.xMax - boxed.xMin, 120.0F);
    EXPECT_NEAR((boxed.xMax + boxed.xMin) / 2, 0, 0.5);
    view->ScrollToPosition(
        CPoint(view->Global2Screen({0, 0}).x - 400, view->Global2Screen({0, 0}).y - 280));
    view->Invalidate();
    const QImage image = view->RenderToImage();
    EXPECT_GT(Ink(*view, image, {0, 0}, graph::ITEM_RUNWAY), 0);
    EXPECT_GT(Ink(*view, image, {8, 0}, kItemAppVectorTrack), 0)
        << "AE from 27's threshold eastwards";
    EXPECT_GT(Ink(*view, image, {-10, -5}, kItemAppPointsTrack), 0) << "AP through (-10, 5)";
    EXPECT_FALSE(fwtest::SavePng(*view->GetParentFrame(), "input_graphics").isEmpty());

    // The airport close up: 7.5 nmi across the canvas, the runways' outlines and fill, the
    // helipad's circle of 0.075 nmi.
    ASSERT_TRUE(fwtest::SendCommand(33007));
    for (int i = 0; i < 4; ++i) view->DoZoomInFromCenter();
    view->ScrollToPosition(
        CPoint(view->Global2Screen({0, 0}).x - 400, view->Global2Screen({0, 0}).y - 260));
    const QImage airport = view->RenderToImage();
    const int r = view->Global2ScreenUnit(0.075F);
    EXPECT_EQ(r, 16);
    const QPoint pad = ClientOf(*view, {0.5F, -0.4F});
    EXPECT_GT(CountColour(airport, QRect(pad.x() + r - 1, pad.y() - 1, 3, 3),
                          graph::GetPaletteColor(opts.GetColorIndex(graph::ITEM_RUNWAY))),
              0);
    EXPECT_EQ(CountColour(airport, QRect(pad.x() - r / 2, pad.y() - r / 2, r, r),
                          graph::GetPaletteColor(opts.GetColorIndex(graph::ITEM_RUNWAY))),
              0);
    EXPECT_GT(Ink(*view, airport, {0.3F, 0}, graph::ITEM_RUNWAY), 0);
    EXPECT_FALSE(fwtest::SavePng(*view->GetParentFrame(), "input_graphics_airport").isEmpty());
    ASSERT_TRUE(fwtest::SendCommand(33007));
    view->ScrollToPosition(
        CPoint(view->Global2Screen({0, 0}).x - 400, view->Global2Screen({0, 0}).y - 280));

    // Panes, units.
    fwtest::MouseMove(*view, ClientOf(*view, {-10, -5}));
    fwtest::RunIdle();
    EXPECT_STREQ(fwtest::PaneText(33018), "Idle Mode");
    const std::string latitude = fwtest::PaneText(33019).str();
    EXPECT_EQ(latitude.size(), 10u) << latitude;
    EXPECT_EQ(latitude.size() - latitude.find('.') - 1, 6u) << latitude;
    EXPECT_STREQ(fwtest::PaneText(33021), "lat/long");
    ASSERT_TRUE(fwtest::SendCommand(33013));
    fwtest::RunIdle();
    EXPECT_STREQ(fwtest::PaneText(33021), "km");
    EXPECT_EQ(GeoUnits(), (std::vector<std::string>{"&nmi", "[x] &km", "&lat/long"}));
    EXPECT_NEAR(std::atof(fwtest::PaneText(33019)), -10 * 1.852, 0.2);
    EXPECT_NEAR(std::atof(fwtest::PaneText(33020)), 5 * 1.852, 0.2);

    // A box zoom again; Previous Zoom goes back to the window before it, Zoom Home to 120 nmi
    // across.
    ASSERT_TRUE(fwtest::SendCommand(33001));
    fwtest::MousePress(*view, ClientOf(*view, {0, 0}));
    fwtest::MouseMove(*view, ClientOf(*view, {0, 0}) + QPoint(200, 0));
    fwtest::MousePress(*view, ClientOf(*view, {0, 0}) + QPoint(200, 0));
    EXPECT_EQ(view->GetWorldWindow(), boxed);
    ASSERT_TRUE(fwtest::SendCommand(33003));
    EXPECT_FLOAT_EQ(view->GetWorldWindow().xMax, 60);
    ASSERT_TRUE(fwtest::SendCommand(33003));
    EXPECT_EQ(view->GetWorldWindow(), boxed);
    ASSERT_TRUE(fwtest::SendCommand(33007));
    EXPECT_FLOAT_EQ(view->GetWorldWindow().xMin, -60);
    EXPECT_FLOAT_EQ(view->GetWorldWindow().xMax, 60);
    EXPECT_TRUE(script.Messages().empty()) << ::testing::PrintToString(script.Texts());

    // Closed, the window leaves its panes blank.
    view->GetParentFrame()->SendMessage(WM_CLOSE);
    fwtest::RunIdle();
    // Blank: the window's own clearing leaves a space, the frame's idle clearing nothing.
    for (UINT pane : {33018u, 33019u, 33020u, 33021u})
        EXPECT_EQ(std::string(fwtest::PaneText(pane)).find_first_not_of(' '), std::string::npos)
            << pane << ": " << fwtest::PaneText(pane);
}

TEST_F(InputGraphics, TheStudyIsLockedWhileTheWindowIsOpenAndItsSettingsAreSavedOnClose) {
    StartStudy(false);
    auto* runways = OpenForm<CRwyForm>(IDR_RUNWAY_TEMPLATE);
    ASSERT_NE(runways, nullptr);
    fs::remove(Study("track.opt"));
    fs::remove(Study("lut.dat"));
    CTrackView* view = OpenWindow();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(fwtest::IsEnabled(ID_FILE_SAVE_STUDY));
    EXPECT_TRUE(runways->IsReadOnly());
    EXPECT_TRUE(CTrackDoc::IsInputGraphicsOpen());
    for (UINT id : {33001u, 33002u, 33003u, 33007u, 32776u, 33012u, 33000u, 33035u, 32996u, 32992u,
                    33011u, 32777u})
        EXPECT_TRUE(fwtest::IsEnabled(id)) << id;

    ASSERT_TRUE(fwtest::SendCommand(33012));
    view->GetParentFrame()->SendMessage(WM_CLOSE);
    EXPECT_EQ(OpenView(), nullptr);
    EXPECT_FALSE(CStudyDoc::IsGraphicsWindowOpen());
    EXPECT_FALSE(runways->IsReadOnly());
    ASSERT_TRUE(fs::exists(Study("track.opt")));
    EXPECT_FALSE(fs::exists(Study("lut.dat"))) << "no colour was changed";
    graph::CTrackOptions saved;
    saved.ReadOptions(study_);
    EXPECT_EQ(saved.m_nCursorUnit, graph::kUnitNmi);

    // Opened again, the unit is the saved one.
    view = OpenWindow();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetCursorUnit(), graph::kUnitNmi);
}

TEST_F(InputGraphics, AFormActivatedOverTheMaximisedWindowShowsAtItsOwnSize) {
    CTrackView* view = StartAndOpenWindow();
    ASSERT_NE(view, nullptr);
    auto* graphics = dynamic_cast<CMDIChildWnd*>(view->GetParentFrame());
    ASSERT_NE(graphics, nullptr);
    graphics->ActivateFrame(SW_SHOWMAXIMIZED);
    QCoreApplication::processEvents();
    ASSERT_TRUE(graphics->IsZoomed());
    auto* runways = OpenForm<CRwyForm>(IDR_RUNWAY_TEMPLATE);
    ASSERT_NE(runways, nullptr);
    QCoreApplication::processEvents();
    EXPECT_FALSE(graphics->IsZoomed());
    EXPECT_FALSE(runways->GetParentFrame()->IsZoomed());
}

TEST_F(InputGraphics, AHiddenRunwayEndHidesItsTracksNotTheRunway) {
    CTrackView* view = StartAndOpenWindow();
    ASSERT_NE(view, nullptr);
    QImage image = view->RenderToImage();
    ASSERT_GT(Ink(*view, image, {8, 0}, kItemAppVectorTrack), 0);
    // As the Track Display Control clears it.
    for (auto& runway : view->GetRunways()) {
        CString end2 = runway->m_strEnd2;
        end2.TrimRight();
        if (end2 == "27") runway->m_bEnd2Shown = 0;
    }
    image = view->RenderToImage();
    EXPECT_EQ(Ink(*view, image, {8, 0}, kItemAppVectorTrack), 0);
    EXPECT_GT(Ink(*view, image, {0, 0}, graph::ITEM_RUNWAY), 0);
    EXPECT_GT(Ink(*view, image, {8, 0}, kItemDepVectorTrack), 0) << "DE from 09 stays";
    EXPECT_FALSE(fwtest::SavePng(*view->GetParentFrame(), "input_graphics_27_hidden").isEmpty());
}

TEST_F(InputGraphics, AOnePointTrackIsRefusedAndTheTablesStayAsTheyWere) {
    CTrackView* view = StartAndOpenWindow();
    ASSERT_NE(view, nullptr);
    KeepTables(false);
    CInTrack track;
    track.m_nItem = kItemDepPointsTrack;
    track.m_strRunwayId = "09      ";
    track.m_strTrackId = "ONE";
    track.AddLeg(new CSegment);
    EXPECT_EQ(view->WriteDBFTrackAndSubTrack(&track, 1), 0);
    EXPECT_EQ(script.Texts(),
              std::vector<std::string>{"Message|Invalide number of track segments"});
    ExpectTablesAsKept();
}

TEST_F(InputGraphics, ATrackDrawnFromEnd09IsWrittenAsADepartureAndSaved) {
    CTrackView* view = StartAndOpenWindow();
    ASSERT_NE(view, nullptr);
    for (UINT id : {33000U, 32996U, 32997U, 32992U, 32998U, 32999U, 33009U, 33011U})
        EXPECT_TRUE(fwtest::IsEnabled(id, view)) << id;
    const FPOINT end09 = EndOf(*view, "09");
    ASSERT_TRUE(fwtest::SendCommand(32996));
    const QPoint first = ClientOf(*view, end09);
    fwtest::MousePress(*view, first);
    fwtest::MouseRelease(*view, first);
    fwtest::MouseMove(*view, first + QPoint(60, -40));
    ASSERT_EQ(view->RubberBand().size(), 1u);
    EXPECT_FALSE(
        fwtest::SavePng(*view->GetParentFrame(), "input_graphics_drawing_a_track").isEmpty());
    script.OnDialog([](CDialog& dlg) {
        fwtest::Type(&dlg, 2004, "R1");
        fwtest::Click(&dlg, IDOK);
    });
    fwtest::MouseDoubleClick(*view, first + QPoint(60, -40));
    EXPECT_TRUE(script.Messages().empty()) << ::testing::PrintToString(script.Texts());
    const std::vector<std::string> keys = Keys(*Tracks());
    EXPECT_NE(std::find(keys.begin(), keys.end(), "09      DR1      0"), keys.end())
        << ::testing::PrintToString(keys);
    ASSERT_TRUE(app.App().SaveStudy(nullptr));
    EXPECT_NE(FileBytes("track.dbf").find("R1      "), std::string::npos);
    const std::vector<std::string> segments = Keys(*Segments());
    EXPECT_EQ(std::count_if(segments.begin(), segments.end(),
                            [](const std::string& k) { return k.rfind("09      DR1", 0) == 0; }),
              2);
}

TEST_F(InputGraphics, TheWindowClosesAgainWithoutItsSegmentTable) {
    study_ = app.CopyDemo();
    {
        std::ofstream damaged(Study("trk_segs.dbf"), std::ios::binary | std::ios::trunc);
        damaged << "not a table";
    }
    StartStudy(false);
    fwtest::SendCommand(ID_TRACKS_INPUT_GRAPHICS);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(OpenView(), nullptr);
    EXPECT_FALSE(CStudyDoc::IsGraphicsWindowOpen());
    EXPECT_FALSE(CTrackDoc::IsInputGraphicsOpen());
    // Once as the command opens the segment table, once as the window asks the track table
    // for it.
    const std::string error =
        "File read error -Track Segments|Incorrect file format for this database.";
    EXPECT_EQ(script.Texts(), (std::vector<std::string>{error, error}));
}

TEST_F(InputGraphics, AWindowClosedBeforeItsListsCameIsNeverFilled) {
    StartStudy(false);
    ASSERT_TRUE(fwtest::SendCommand(ID_TRACKS_INPUT_GRAPHICS));
    CTrackView* view = OpenView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->GetRunways().empty()) << "the request is still queued";
    view->GetParentFrame()->SendMessage(WM_CLOSE);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(OpenView(), nullptr);
    EXPECT_TRUE(script.Messages().empty()) << ::testing::PrintToString(script.Texts());
}

// ---- Deleting and dispersing through the window: what reaches the study's tables.

TEST_F(InputGraphics, DeleteTracksTakesATrackFromTheTablesAfterYesUnlessTheStudyRefuses) {
    CTrackView* view = StartAndOpenWindow();
    ASSERT_NE(view, nullptr);
    const auto [end09, far] = DrawR1From09(*view);
    ASSERT_EQ(CountWithPrefix(Keys(*Tracks()), "09      DR1"), 1u);
    const auto inView = [view](const char* id) {
        return std::count_if(view->GetTracks().begin(), view->GetTracks().end(),
                             [id](const auto& t) { return t->m_strTrackId == id; });
    };

    ASSERT_TRUE(fwtest::SendCommand(32997));
    script.Answer(IDNO);
    ClickAt(*view, kOnAP);
    EXPECT_EQ(script.Texts(), Strings{"Delete Track|Delete Track APP-09      -AP       ?"});
    // The case's flight operations use AP: the study refuses and the track stays.
    script.Answer(IDYES);
    ClickAt(*view, kOnAP);
    EXPECT_EQ(script.Texts().size(), 4u);
    EXPECT_EQ(script.Texts().back(), "APX|Delete failure")
        << ::testing::PrintToString(script.Texts());
    EXPECT_EQ(CountWithPrefix(Keys(*Tracks()), "09      AAP"), 1u);
    EXPECT_EQ(inView("AP      "), 1);
    EXPECT_EQ(view->GetPickedTrack(), nullptr);
    // R1, used by nothing, goes.
    script.Answer(IDYES);
    ClickAt(*view, {(end09.x + far.x) / 2, (end09.y + far.y) / 2});
    EXPECT_EQ(script.Texts().back(), "Delete Track|Delete Track DEP-09      -R1       ?");
    EXPECT_EQ(CountWithPrefix(Keys(*Tracks()), "09      DR1"), 0u);
    EXPECT_EQ(CountWithPrefix(Keys(*Segments()), "09      DR1"), 0u);
    EXPECT_EQ(inView("R1      "), 0);

    ASSERT_TRUE(app.App().SaveStudy(nullptr));
    EXPECT_TRUE(TableRows("track.dbf", "|R1|").empty());
    EXPECT_TRUE(TableRows("trk_segs.dbf", "|R1|").empty());
    EXPECT_EQ(TableRows("track.dbf", "|AP|").size(), 1u);
    EXPECT_EQ(TableRows("trk_segs.dbf", "|AP|").size(), 7u);
}

// Drawing a track and deleting it again passes the deletion on to the tables that use
// tracks, read for it: the study, saved, holds the tables it held before and no other.
TEST_F(InputGraphics, DeletingATrackAddsNoTableToTheStudy) {
    StartStudy(false);
    const auto tables = [this] {
        std::set<std::string> out;
        for (const auto& entry : fs::recursive_directory_iterator(Study("")))
            if (entry.path().extension() == ".dbf")
                out.insert(fs::relative(entry.path(), Study("")).string());
        return out;
    };
    const std::set<std::string> before = tables();
    CTrackView* view = OpenWindow();
    ASSERT_NE(view, nullptr);
    const auto [end09, far] = DrawR1From09(*view);

    ASSERT_TRUE(fwtest::SendCommand(32997));
    script.Answer(IDYES);
    ClickAt(*view, {(end09.x + far.x) / 2, (end09.y + far.y) / 2});
    ASSERT_EQ(CountWithPrefix(Keys(*Tracks()), "09      DR1"), 0u)
        << ::testing::PrintToString(script.Texts());
    ASSERT_TRUE(app.App().SaveStudy(nullptr));
    EXPECT_EQ(tables(), before);
    EXPECT_TRUE(TableRows("track.dbf", "|R1|").empty());
}

TEST_P(InputGraphicsInUnits, DeletePointsRewritesTheTrackButNeverLeavesItOnePoint) {
    CTrackView* view = StartAndOpenWindow();
    ASSERT_NE(view, nullptr);
    const auto [end09, far] = DrawR1From09(*view);
    ASSERT_EQ(CountWithPrefix(Keys(*Segments()), "09      DR1"), 2u);

    ASSERT_TRUE(fwtest::SendCommand(32998));
    // AP loses its second point.
    ClickAt(*view, kOnAP);
    script.Answer(IDYES);
    ClickAt(*view, {-10, -5});
    EXPECT_EQ(CountWithPrefix(Keys(*Segments()), "09      AAP"), 6u);
    // R1 would keep a single point: the study refuses it and the point comes back.
    ClickAt(*view, {(end09.x + far.x) / 2, (end09.y + far.y) / 2});
    ASSERT_NE(view->GetPickedTrack(), nullptr);
    ASSERT_EQ(view->GetPickedTrack()->m_strTrackId, CString("R1      "));
    script.Answer(IDYES);
    ClickAt(*view, far);
    EXPECT_EQ(script.Texts(), (Strings{"Delete Point|Delete the picked point?",
                                       "Delete Point|Delete the picked point?",
                                       "Message|Invalide number of track segments"}));
    EXPECT_EQ(view->GetPickedTrack()->GetLegCount(), 2);
    EXPECT_EQ(CountWithPrefix(Keys(*Segments()), "09      DR1"), 2u);

    ASSERT_TRUE(app.App().SaveStudy(nullptr));
    const Strings ap = TableRows("trk_segs.dbf", "|AP|");
    ASSERT_EQ(ap.size(), 6u);
    EXPECT_EQ(ap[0], "09|A|AP|0|1|P|-12.0000|8.0000");
    EXPECT_EQ(ap[1], "09|A|AP|0|2|P|-8.5000|2.5000");
    EXPECT_EQ(TableRows("trk_segs.dbf", "|R1|").size(), 2u);
}

TEST_P(InputGraphicsInUnits, DisperseTrackStoresWhatItsDialogConfirms) {
    CTrackView* view = StartAndOpenWindow();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(KeepTables(true));
    ASSERT_TRUE(fwtest::SendCommand(33011));
    script.OnDialog([](CDialog& dlg) {
        fwtest::Select(&dlg, 2050, "3");
        fwtest::Click(&dlg, IDCANCEL);
    });
    ClickAt(*view, kOnAP);
    ASSERT_TRUE(app.App().SaveStudy(nullptr));
    ExpectTablesAsKept("Cancel writes nothing");

    ASSERT_TRUE(fwtest::SendCommand(33000));
    ASSERT_TRUE(fwtest::SendCommand(33011));
    script.OnDialog([](CDialog& dlg) {
        // A first dispersal: half a nautical mile at AP's first point.
        CString halfWidth;
        dlg.GetDlgItemText(2051, halfWidth);
        EXPECT_DOUBLE_EQ(std::atof(halfWidth), 0.5) << halfWidth;
        fwtest::Select(&dlg, 2050, "3");
        fwtest::Click(&dlg, IDOK);
    });
    ClickAt(*view, kOnAP);
    EXPECT_TRUE(script.Messages().empty()) << ::testing::PrintToString(script.Texts());
    ASSERT_TRUE(app.App().SaveStudy(nullptr));
    EXPECT_EQ(TableRows("track.dbf", "|AP|"),
              (Strings{"09|A|AP|0|68.26|P|0.0", "09|A|AP|1|15.87|P|0.0", "09|A|AP|2|15.87|P|0.0"}));
    // Sub-track 1 lies half a mile off the backbone at its first point; at the runway-end
    // point, the last of an approach, 0.0002.
    const auto backbone = SegmentPoints(TableRows("trk_segs.dbf", "09|A|AP|0|"));
    const auto side = SegmentPoints(TableRows("trk_segs.dbf", "09|A|AP|1|"));
    ASSERT_EQ(backbone.size(), 7u);
    ASSERT_EQ(side.size(), 7u);
    const auto offset = [&](size_t i) {
        return std::hypot(side[i].first - backbone[i].first, side[i].second - backbone[i].second);
    };
    EXPECT_NEAR(offset(0), 0.5, 1e-3);
    EXPECT_NEAR(offset(6), 0.0002, 1.5e-4);
    EXPECT_EQ(TableRows("trk_segs.dbf", "09|A|AP|2|").size(), 7u);
}

// The status panes and the Input Track Point dialog convert to the unit the window shows, and
// only they: a point typed in kilometres is stored in nautical miles.
TEST_P(InputGraphicsInUnits, ThePanesAndThePointDialogShowTheWindowsUnit) {
    CTrackView* view = StartAndOpenWindow();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(fwtest::SendCommand(33012));
    fwtest::MouseMove(*view, ClientOf(*view, {-10, -5}));
    fwtest::RunIdle();
    EXPECT_STREQ(fwtest::PaneText(33021), "nmi");
    // A pixel is 0.15 nmi across.
    EXPECT_NEAR(std::atof(fwtest::PaneText(33019)), -10, 0.2);
    EXPECT_NEAR(std::atof(fwtest::PaneText(33020)), 5, 0.2);
    ASSERT_TRUE(fwtest::SendCommand(33013));
    fwtest::RunIdle();
    EXPECT_STREQ(fwtest::PaneText(33021), "km");
    EXPECT_NEAR(std::atof(fwtest::PaneText(33019)), -18.52, 0.3);
    EXPECT_NEAR(std::atof(fwtest::PaneText(33020)), 9.26, 0.3);

    // Move Points: AP's second point, (-10, 5), taken and put at a point typed in kilometres,
    // (-20.372, 11.112) = (-11, 6) nmi.
    ASSERT_TRUE(fwtest::SendCommand(32999));
    ClickAt(*view, kOnAP);
    ASSERT_NE(view->GetPickedTrack(), nullptr);
    ClickAt(*view, {-10, -5});
    ASSERT_TRUE(view->IsDragging());
    script.OnDialog([](CDialog& dlg) {
        EXPECT_EQ(dlg.GetTemplateId(), 311U);
        CString unit, x, y;
        dlg.GetDlgItemText(2013, unit);
        dlg.GetDlgItemText(2009, x);
        dlg.GetDlgItemText(2010, y);
        EXPECT_STREQ(unit, "km");
        EXPECT_NEAR(std::atof(x), -11 * 1.852, 0.3) << x;
        EXPECT_NEAR(std::atof(y), 6 * 1.852, 0.3) << y;
        dlg.SetDlgItemText(2009, "-20.3720");
        dlg.SetDlgItemText(2010, "11.1120");
        fwtest::Click(&dlg, IDOK);
    });
    // The dialog opens at the pointer's last place.
    fwtest::MouseMove(*view, ClientOf(*view, {-11, -6}));
    fwtest::MousePress(*view, ClientOf(*view, {-11, -6}), Qt::RightButton);
    fwtest::MouseRelease(*view, ClientOf(*view, {-11, -6}), Qt::RightButton);
    EXPECT_TRUE(script.Messages().empty()) << ::testing::PrintToString(script.Texts());
    ASSERT_TRUE(app.App().SaveStudy(nullptr));
    const Strings ap = TableRows("trk_segs.dbf", "|AP|");
    ASSERT_EQ(ap.size(), 7u);
    EXPECT_EQ(ap[0], "09|A|AP|0|1|P|-12.0000|8.0000");
    EXPECT_EQ(ap[1], "09|A|AP|0|2|P|-11.0000|6.0000");
    EXPECT_EQ(ap[2], "09|A|AP|0|3|P|-8.5000|2.5000");
}

// A study kept in metres: the window draws what the same study kept in feet draws, pixel for
// pixel, and a point deleted there leaves the other points of the track as they lay in the
// table.
TEST_F(InputGraphics, AStudyInMetresIsDrawnAndEditedAsTheStudyInFeet) {
    CTrackView* view = StartAndOpenWindow();
    ASSERT_NE(view, nullptr);
    const QImage inFeet = view->RenderToImage();
    const QPoint onAP = ClientOf(*view, kOnAP);
    view->GetParentFrame()->SendMessage(WM_CLOSE);
    ASSERT_TRUE(app.App().CloseStudy());
    KeepStudyInMetres();
    ASSERT_TRUE(app.App().OpenStudy(Study("study.apx").string()));
    view = OpenWindow();
    ASSERT_NE(view, nullptr);
    const QImage inMetres = view->RenderToImage();
    EXPECT_FALSE(fwtest::SavePng(*view->GetParentFrame(), "input_graphics_metres").isEmpty());
    ASSERT_EQ(ClientOf(*view, kOnAP), onAP) << "the same world window";
    ASSERT_EQ(inMetres.size(), inFeet.size());
    const QColor ap = graph::GetPaletteColor(view->GetOptions().GetColorIndex(kItemAppPointsTrack));
    int apPixels = 0, different = 0;
    for (int y = 0; y < inFeet.height(); ++y)
        for (int x = 0; x < inFeet.width(); ++x) {
            if (inFeet.pixel(x, y) != inMetres.pixel(x, y)) ++different;
            if (QColor(inFeet.pixel(x, y)) == ap) ++apPixels;
        }
    EXPECT_GT(apPixels, 0);
    EXPECT_GT(Ink(*view, inMetres, kOnAP, kItemAppPointsTrack), 0) << "AP through (-10, 5)";
    EXPECT_EQ(different, 0) << "pixels drawn otherwise than in feet";

    // Delete Points: AP's second point goes; the others keep their bytes, renumbered.
    const Strings before = APBackbone(FileBytes("trk_segs.dbf"));
    ASSERT_EQ(before.size(), 7u);
    ASSERT_TRUE(fwtest::SendCommand(32998));
    ClickAt(*view, kOnAP);
    script.Answer(IDYES);
    ClickAt(*view, {-10, -5});
    EXPECT_EQ(script.Texts(), Strings{"Delete Point|Delete the picked point?"});
    ASSERT_TRUE(app.App().SaveStudy(nullptr));
    Strings expected;
    for (std::size_t i : {0, 2, 3, 4, 5, 6}) {
        std::string record = before[i];
        char number[4];
        std::snprintf(number, sizeof number, "%3zu", expected.size() + 1);
        record.replace(kSegmentNumberAt, 3, number);
        expected.push_back(record);
    }
    EXPECT_EQ(APBackbone(FileBytes("trk_segs.dbf")), expected);
}

TEST_F(InputGraphics, AddTrackRefusalsLeaveTheTablesAsTheyWere) {
    CTrackView* view = StartAndOpenWindow();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(KeepTables(true));
    const Strings trackKeys = Keys(*Tracks()), segmentKeys = Keys(*Segments());
    ASSERT_TRUE(fwtest::SendCommand(32996));
    // An approach to 09 from the south-west named like the demo's AP, then cancelled.
    script.OnDialog([](CDialog& dlg) {
        EXPECT_EQ(dlg.GetTemplateId(), 308U);
        dlg.SetDlgItemText(2004, "");
        fwtest::Click(&dlg, IDOK);
        EXPECT_TRUE(dlg.IsModalRunning());
        fwtest::Type(&dlg, 2004, "AP");
        fwtest::Click(&dlg, IDOK);
        EXPECT_TRUE(dlg.IsModalRunning());
        fwtest::Click(&dlg, IDCANCEL);
    });
    DrawTrack(*view, {{-6, 3}, EndOf(*view, "09")});
    EXPECT_EQ(script.Texts(), (Strings{"Message|Please input track ID",
                                       "Message|Track ID is being used by another track"}));
    EXPECT_EQ(Keys(*Tracks()), trackKeys);
    EXPECT_EQ(Keys(*Segments()), segmentKeys);
    EXPECT_TRUE(view->GetEditTrack().GetLegCount() == 0 && !view->IsDragging());
    ASSERT_TRUE(app.App().SaveStudy(nullptr));
    ExpectTablesAsKept();
}

}  // namespace
}  // namespace airporttest
