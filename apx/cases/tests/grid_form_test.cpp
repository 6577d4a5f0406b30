// Run > Grid Setup's form driven as a user drives it, offscreen on a copy of the demo study
// (origin 0, 10 degrees for the latitude/longitude cases): the grid types and their
// geometry, the reserved names, the threshold rule, the defaults filled in on commit, X/Y
// and latitude/longitude in a metric study, and the window rendered.
#include "apx/cases/grid_form.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "apx/app/frame/main_frame.h"
#include "apx/app/study/study_header.h"
#include "apx/app/views/record_clipboard.h"
#include "apx/cases/grid_doc.h"
#include "apx/cases/grid_records.h"
#include "apx/core/tests/dbf_test_support.h"
#include "apx/core/values/apx_map.h"
#include "apx/res/ids.h"
#include "cases_test_support.h"
#include "platform/qt/combobox.h"
#include "platform/qt/listbox.h"

namespace casestest {
namespace {

namespace fs = std::filesystem;
namespace dbf = apx::core::testing;
using apx::cases::CTGrid;

// Every control that places the grid: hidden for location and population grids.
constexpr int kGeometry[] = {IDC_GRID_COORDS_GROUP,
                             IDC_GRID_XY,
                             IDC_GRID_LATLONG,
                             IDC_GRID_ORIGIN_GROUP,
                             IDC_GRID_X_LABEL,
                             IDC_GRID_X,
                             IDC_GRID_Y_LABEL,
                             IDC_GRID_Y,
                             IDC_GRID_DIST_GROUP,
                             IDC_GRID_DI_LABEL,
                             IDC_GRID_DI,
                             IDC_GRID_DJ_LABEL,
                             IDC_GRID_DJ,
                             IDC_GRID_COUNT_GROUP,
                             IDC_GRID_NI_LABEL,
                             IDC_GRID_NI,
                             IDC_GRID_NJ_LABEL,
                             IDC_GRID_NJ,
                             IDC_GRID_ROTATION_GROUP,
                             IDC_GRID_ANGLE_LABEL,
                             IDC_GRID_ANGLE};
// Holds the list at 21 entries, so adding or dropping a geometry control on the form means
// changing this count too.
static_assert(std::size(kGeometry) == 21);

// Drives the grid form of SCEN1 through commands, clicks and typing. Results are checked in the
// controls, in the records the document holds, and in the messages the script recorded.
class GridForm : public DemoStudyTest {
protected:
    // The demo copy, its SCEN1 grids made anew from the template when `emptyTable`, in
    // kilometres when `metric`; the grid window of SCEN1 open.
    void Start(bool emptyTable, bool metric) {
        // All file changes, units 1 for kilometres and the removed grid table, are made before
        // Start, while the study is not yet open.
        study_ = app_.CopyDemo();
        ASSERT_FALSE(study_.empty());
        if (metric) {
            ASSERT_TRUE(apptest::EditStudyHeader(study_ / "study.apx",
                                                 [](StudyHeader& h) { h.units = 1; }));
        }
        if (emptyTable) fs::remove(study_ / "SCEN1" / "grid.dbf");
        ASSERT_TRUE(app_.Start({(study_ / "study.apx").string()}));
        CStaticDoc* doc = app_.MainFrame()->OpenTableDocument(IDR_GRID_TEMPLATE, "SCEN1", TRUE);
        ASSERT_NE(doc, nullptr);
        doc_ = dynamic_cast<CGridDoc*>(doc);
        ASSERT_NE(doc_, nullptr);
        // The table's first view is the grid form; every helper below reads its controls.
        POSITION pos = doc->GetFirstViewPosition();
        form_ = dynamic_cast<CGridForm*>(doc->GetNextView(pos));
        ASSERT_NE(form_, nullptr);
    }
    CString Text(int id) const { return ControlText(form_, id); }
    bool Visible(int id) const { return IsShown(form_, id); }
    bool Enabled(int id) const { return IsEnabled(form_, id); }
    CListBox& List() const { return form_->GetDlgItemAs<CListBox>(CAPXFormView::kRecordList); }
    // List rows keep the padded key, so each row is trimmed before comparison; -1 when no row
    // matches.
    int RowOf(const char* id) const {
        for (int row = 0; row < List().GetCount(); ++row) {
            CString text;
            List().GetText(row, text);
            text.TrimRight(' ');
            if (text == id) return row;
        }
        return -1;
    }
    // The key must be given padded to eight characters, as in "STD1    ". Null unless exactly one
    // record matches. The record is moved out of the vector into the returned pointer.
    std::unique_ptr<CTGrid> Stored(const char* key) {
        std::vector<std::unique_ptr<apx::core::CTDbfObj>> out;
        if (!doc_->GetRecords(nullptr, out, key) || out.size() != 1) return nullptr;
        return std::unique_ptr<CTGrid>(dynamic_cast<CTGrid*>(out[0].release()));
    }
    // A new record of that type and name, the rest as the form fills it.
    void AddGrid(const char* type, const char* id) {
        ASSERT_TRUE(fwtest::SendCommand(ID_EDIT_ADD_RECORD));
        fwtest::Select(form_, IDC_GRID_TYPE, type);
        // A null name leaves whatever the form fills in for the type, such as "Location".
        if (id != nullptr) fwtest::Type(form_, IDC_GRID_ID, id);
    }
    // Tests that expect a refusal ignore this result and count the messages instead.
    bool Commit() { return fwtest::SendCommand(ID_EDIT_COMMIT_RECORD); }
    // Messages since `from` that contain `part`.
    int Count(const std::string& part, std::size_t from = 0) const {
        int n = 0;
        for (std::size_t i = from; i < script_.Messages().size(); ++i)
            if (script_.Messages()[i].text.find(part) != std::string::npos) ++n;
        return n;
    }

    fs::path study_;
    CGridDoc* doc_ = nullptr;
    CGridForm* form_ = nullptr;
};

TEST_F(GridForm, ShowsTheDemoGridsWithTheirTypesAndRenders) {
    Start(false, false);
    // The demo scenario holds four grids.
    ASSERT_EQ(List().GetCount(), 4);
    auto& types = form_->GetDlgItemAs<CComboBox>(IDC_GRID_TYPE);
    ASSERT_EQ(types.GetCount(), 5);  // no screening grids here
    EXPECT_EQ(types.FindStringExact(-1, "Screen"), CB_ERR);

    fwtest::ClickRow(form_, CAPXFormView::kRecordList, RowOf("STD1"));
    EXPECT_EQ(Text(IDC_GRID_ID), "STD1");
    EXPECT_TRUE(Enabled(IDC_GRID_ID));
    EXPECT_TRUE(Enabled(IDC_GRID_NI));
    EXPECT_EQ(Text(IDC_GRID_X), "  -3.0000");
    EXPECT_EQ(Text(IDC_GRID_DI), "  1.0000");
    EXPECT_EQ(Text(IDC_GRID_NI), "  7");
    EXPECT_EQ(Text(IDC_GRID_X_LABEL), "X (nmi)");
    EXPECT_EQ(Text(IDC_GRID_DJ_LABEL), "J (nmi)");
    EXPECT_TRUE(form_->IsDlgButtonChecked(IDC_GRID_FIXED));
    // A standard grid with a fixed threshold shows the threshold and hides the delta and the
    // hours.
    EXPECT_TRUE(Visible(IDC_GRID_THRESHOLD));
    EXPECT_FALSE(Visible(IDC_GRID_DELTA));
    EXPECT_FALSE(Visible(IDC_GRID_DELTA_LABEL));
    EXPECT_FALSE(Visible(IDC_GRID_HOURS));
    // Choosing percent shows the hours; choosing relative swaps the threshold for the delta and
    // its label.
    fwtest::Click(form_, IDC_GRID_PERCENT);
    EXPECT_TRUE(Visible(IDC_GRID_HOURS));
    fwtest::Click(form_, IDC_GRID_RELATIVE);
    EXPECT_FALSE(Visible(IDC_GRID_THRESHOLD));
    EXPECT_TRUE(Visible(IDC_GRID_DELTA));
    EXPECT_TRUE(Visible(IDC_GRID_DELTA_LABEL));
    // A non-empty result means the frame was rendered to an image.
    EXPECT_FALSE(fwtest::SavePng(*form_->GetParentFrame(), "grid_form").isEmpty());

    // Leaving STD1 commits it: a relative threshold without an ambient noise directory
    // is only a warning.
    fwtest::ClickRow(form_, CAPXFormView::kRecordList, RowOf("CONTOUR"));
    EXPECT_EQ(Count("Please select the ambient noise directory"), 1)
        << testing::PrintToString(script_.Texts());
    // The warning is the only message, so the commit was not refused.
    EXPECT_EQ(script_.Messages().size(), 1u) << testing::PrintToString(script_.Texts());
    // Keys are looked up padded to eight characters.
    const auto std1 = Stored("STD1    ");
    ASSERT_NE(std1, nullptr);
    EXPECT_EQ(std1->relative, 'Y');
    EXPECT_EQ(std1->percent, 'Y');

    // The contour grid's name and counts are fixed.
    EXPECT_EQ(Text(IDC_GRID_ID), "Contour");
    EXPECT_FALSE(Enabled(IDC_GRID_ID));
    EXPECT_FALSE(Enabled(IDC_GRID_NI));
    EXPECT_FALSE(Enabled(IDC_GRID_NJ));
    EXPECT_TRUE(Enabled(IDC_GRID_X));
    // A contour grid keeps every geometry control visible, though its counts are locked.
    for (int id : kGeometry) EXPECT_TRUE(Visible(id)) << id;
}

TEST_F(GridForm, TheTableClosesWithItsWindow) {
    Start(false, false);
    const std::string path = (study_ / "SCEN1" / "grid.dbf").string();
    ASSERT_EQ(app_.App().FindOpenDocByPath(path), doc_);
    // Closing the window also closes the table document, with no message, so no save prompt
    // appeared.
    form_->GetParentFrame()->SendMessage(WM_CLOSE);
    EXPECT_EQ(app_.App().FindOpenDocByPath(path), nullptr);
    EXPECT_TRUE(script_.Messages().empty()) << testing::PrintToString(script_.Texts());
}

TEST_F(GridForm, RowsShownWithoutAnEditLeaveTheTableAsItWas) {
    Start(false, false);
    const fs::path grids = study_ / "SCEN1" / "grid.dbf";
    const auto bytes = dbf::ReadFile(grids);
    // Shown, the point sets read back at the origin; yet nobody changed them.
    for (const char* id : {"LOCATION", "POPULATN", "CONTOUR", "LOCATION"}) {
        ASSERT_GE(RowOf(id), 0) << id;
        fwtest::ClickRow(form_, CAPXFormView::kRecordList, RowOf(id));
    }
    form_->GetParentFrame()->SendMessage(WM_CLOSE);
    ASSERT_TRUE(fwtest::SendCommand(ID_FILE_CLOSE_STUDY));
    // Merely showing rows, even the point grids read at the origin, must leave the table file byte
    // for byte as it was after the window and the study close.
    EXPECT_EQ(dbf::ReadFile(grids), bytes);
    EXPECT_TRUE(script_.Messages().empty()) << testing::PrintToString(script_.Texts());
}

TEST_F(GridForm, ALocationGridHasNoGeometryAndIsStoredAtTheOrigin) {
    // The grid table is removed first, so the form starts on an empty table made from the
    // template.
    Start(true, false);
    AddGrid("Location", nullptr);
    for (int id : kGeometry) EXPECT_FALSE(Visible(id)) << id;
    EXPECT_EQ(Text(IDC_GRID_ID), "Location");
    EXPECT_FALSE(Enabled(IDC_GRID_ID));
    EXPECT_FALSE(fwtest::SavePng(*form_->GetParentFrame(), "grid_form_location").isEmpty());
    ASSERT_TRUE(Commit());
    EXPECT_TRUE(script_.Messages().empty()) << testing::PrintToString(script_.Texts());
    const auto stored = Stored("LOCATION");
    ASSERT_NE(stored, nullptr);
    // The location grid is stored as type 'L' at the origin, one point each way, with zero
    // distance and angle.
    EXPECT_EQ(stored->type, 'L');
    EXPECT_STREQ(stored->x, "   0.0000");
    EXPECT_STREQ(stored->y, "   0.0000");
    EXPECT_STREQ(stored->countI, "  1");
    EXPECT_STREQ(stored->countJ, "  1");
    EXPECT_STREQ(stored->distanceI, "  0.0000");
    EXPECT_STREQ(stored->angle, "  0.0");

    // Back to a grid with geometry: everything shows again.
    AddGrid("Standard", "std2");
    // Choosing a grid type with geometry after a location grid shows all its controls again.
    for (int id : kGeometry) EXPECT_TRUE(Visible(id)) << id;
    EXPECT_TRUE(Enabled(IDC_GRID_NI));
}

TEST_F(GridForm, StandardAndDetailedGridsMayNotTakeTheNameOfAGridType) {
    Start(true, false);
    AddGrid("Standard", nullptr);
    EXPECT_EQ(Text(IDC_GRID_ID), "") << "a new grid's fixed name is cleared";
    // Reserved names are matched without regard to case, so "contour" is refused.
    fwtest::Type(form_, IDC_GRID_ID, "contour");
    Commit();
    EXPECT_EQ(Count("Please, enter unique Grid Name"), 1)
        << testing::PrintToString(script_.Texts());
    EXPECT_EQ(Count("A valid value is required in field GRID"), 1)
        << testing::PrintToString(script_.Texts());
    // Both messages came with the refusal, and nothing was stored.
    EXPECT_EQ(Keys(doc_), std::vector<std::string>{});

    // Later counts start from this snapshot, so the first refusal's messages are not counted
    // again.
    const std::size_t before = script_.Messages().size();
    fwtest::Select(form_, IDC_GRID_TYPE, "Detailed");
    fwtest::Type(form_, IDC_GRID_ID, "PopulatN");
    Commit();
    EXPECT_EQ(Count("Please, enter unique Grid Name", before), 1)
        << testing::PrintToString(script_.Texts());
    // "contours" is not a type name, so it is accepted and stored upper-cased.
    fwtest::Type(form_, IDC_GRID_ID, "contours");
    ASSERT_TRUE(Commit());
    EXPECT_EQ(Keys(doc_), std::vector<std::string>{"CONTOURS"});
}

TEST_F(GridForm, AThresholdOf99IsRefused) {
    Start(true, false);
    AddGrid("Standard", "STD1");
    const struct {
        const char* typed;
        const char* stored;  // null: refused
    } cases[] = {{"99.0", nullptr}, {"99.95", nullptr}, {"98.95", nullptr},
                 {"98.8", " 98.8"}, {"100.0", "100.0"}, {"120.0", "120.0"}};
    for (const auto& c : cases) {
        const std::size_t before = script_.Messages().size();
        form_->SetDlgItemText(IDC_GRID_THRESHOLD, c.typed);
        Commit();
        const int refused =
            Count("The numeric value of '99' is not allowed for Fixed Threshold field.", before);
        EXPECT_EQ(refused, c.stored == nullptr ? 1 : 0)
            << c.typed << testing::PrintToString(script_.Texts());
        const auto stored = Stored("STD1    ");
        // A refused grid may not be stored at all, so only accepted rows check the record.
        if (c.stored == nullptr) continue;
        ASSERT_NE(stored, nullptr) << c.typed;
        EXPECT_STREQ(stored->threshold, c.stored) << c.typed;
    }
}

TEST_F(GridForm, CommitFillsInDistancesAndKeepsPointsOffTheStudyOrigin) {
    Start(true, false);
    AddGrid("Detailed", "DTL1");
    const struct {
        int id;
        const char* text;
    } typed[] = {{IDC_GRID_X, "-2.0"},
                 {IDC_GRID_Y, "-2.0"},
                 {IDC_GRID_DI, "2.0"},
                 {IDC_GRID_DJ, "2.0"},
                 {IDC_GRID_ANGLE, "0"}};
    // Origin -2 with a step of 2 would put the point i = 1, j = 1 at X 0, Y 0, the study origin.
    for (const auto& t : typed) form_->SetDlgItemText(t.id, t.text);
    ASSERT_TRUE(Commit());
    auto stored = Stored("DTL1    ");
    ASSERT_NE(stored, nullptr);
    EXPECT_STREQ(stored->distanceJ, "  2.0001");
    EXPECT_STREQ(stored->distanceI, "  2.0000");
    EXPECT_EQ(stored->type, 'D');

    AddGrid("Standard", "STD5");
    form_->SetDlgItemText(IDC_GRID_NI, "5");
    form_->SetDlgItemText(IDC_GRID_DI, "0");
    form_->SetDlgItemText(IDC_GRID_NJ, "1");
    form_->SetDlgItemText(IDC_GRID_DJ, "0");
    ASSERT_TRUE(Commit());
    stored = Stored("STD5    ");
    ASSERT_NE(stored, nullptr);
    EXPECT_STREQ(stored->distanceI, " 16.0000");
    EXPECT_STREQ(stored->distanceJ, "  0.0000") << "a single point needs no distance";

    // A contour grid always has two points along each axis.
    fwtest::SendCommand(ID_EDIT_ADD_RECORD);
    form_->SetDlgItemText(IDC_GRID_NI, "9");
    ASSERT_TRUE(Commit());
    stored = Stored("CONTOUR ");
    ASSERT_NE(stored, nullptr);
    EXPECT_STREQ(stored->countI, "  2");
    EXPECT_TRUE(script_.Messages().empty()) << testing::PrintToString(script_.Texts());
}

TEST_F(GridForm, AMetricStudyShowsKilometresAndStoresNauticalMiles) {
    Start(true, true);
    AddGrid("Standard", "STD2");
    // A new standard grid's defaults appear in kilometres: -8 nmi x 1.852 = -14.8160 and 16 nmi x
    // 1.852 = 29.6320.
    EXPECT_EQ(Text(IDC_GRID_X), " -14.8160");
    EXPECT_EQ(Text(IDC_GRID_Y), " -14.8160");
    EXPECT_EQ(Text(IDC_GRID_DI), " 29.6320");
    EXPECT_EQ(Text(IDC_GRID_DJ), " 29.6320");
    EXPECT_EQ(Text(IDC_GRID_X_LABEL), "X (km)");
    EXPECT_EQ(Text(IDC_GRID_DI_LABEL), "I (km)");
    ASSERT_TRUE(Commit());
    EXPECT_TRUE(script_.Messages().empty()) << testing::PrintToString(script_.Texts());
    ASSERT_TRUE(doc_->OnSaveDocument(nullptr));

    const auto bytes = dbf::ReadFile(study_ / "SCEN1" / "grid.dbf");
    // A 513-byte header, one 73-byte record and the one-byte dBase end-of-file mark.
    ASSERT_EQ(bytes.size(), 513u + 73u + 1u);
    const std::string row(bytes.begin() + 513, bytes.begin() + 513 + 73);
    EXPECT_EQ(row.substr(1, 9), "STD2    S");
    EXPECT_EQ(row.substr(10, 9), "  -8.0000");
    EXPECT_EQ(row.substr(19, 9), "  -8.0000");
    EXPECT_EQ(row.substr(33, 8), " 16.0000");
    EXPECT_EQ(row.substr(41, 8), " 16.0000");
}

TEST_F(GridForm, LatitudeAndLongitudeConvertThroughTheStudyMap) {
    Start(false, true);
    // The study map is global. The origin is set to latitude 0, longitude 10 so that degrees and
    // nautical miles map simply, and it is reset at the end.
    apx::core::StudyMap().SetOrigin(0.0, 10.0, false);
    fwtest::ClickRow(form_, CAPXFormView::kRecordList, RowOf("STD1"));
    // The metric study shows the 3 nmi offset as 3 x 1.852 = 5.5560 km.
    EXPECT_EQ(Text(IDC_GRID_X), "  -5.5560");  // 3 nmi
    EXPECT_EQ(Text(IDC_GRID_DI), "  1.8520");
    fwtest::Click(form_, IDC_GRID_LATLONG);
    EXPECT_FALSE(form_->IsShowingXY());
    EXPECT_EQ(Text(IDC_GRID_X_LABEL), "Lat");
    EXPECT_EQ(Text(IDC_GRID_Y_LABEL), "Long");
    EXPECT_EQ(Text(IDC_GRID_DI_LABEL), "Lat");
    EXPECT_EQ(Text(IDC_GRID_DJ_LABEL), "Long");
    // 3 nmi west and south of an origin on the equator; a nautical mile is about a minute.
    const double lat = std::atof(Text(IDC_GRID_X));
    const double lon = std::atof(Text(IDC_GRID_Y));
    EXPECT_NEAR(lat, -3.0 / 60.0, 0.0005);
    EXPECT_NEAR(lon, 10.0 - 3.0 / 60.0, 0.0005);
    EXPECT_NEAR(std::atof(Text(IDC_GRID_DI)), 1.0 / 60.0, 0.0002);
    EXPECT_EQ(Text(IDC_GRID_DI).GetLength(), 8) << "printed with %f";
    EXPECT_FALSE(fwtest::SavePng(*form_->GetParentFrame(), "grid_form_latlong").isEmpty());

    fwtest::Click(form_, IDC_GRID_XY);
    EXPECT_TRUE(form_->IsShowingXY());
    // Switching back to X/Y gives the kilometre values shown before, so the round trip through
    // latitude and longitude loses nothing at this precision.
    EXPECT_EQ(Text(IDC_GRID_X), "  -5.5560");
    EXPECT_EQ(Text(IDC_GRID_Y), "  -5.5560");
    EXPECT_EQ(Text(IDC_GRID_DI), "  1.8520");
    EXPECT_EQ(Text(IDC_GRID_DJ), "  1.8520");
    EXPECT_EQ(Text(IDC_GRID_X_LABEL), "X (km)");

    // Committed as latitude/longitude: stored as X/Y in nautical miles, entry letter N.
    fwtest::Click(form_, IDC_GRID_LATLONG);
    ASSERT_TRUE(Commit());
    auto stored = Stored("STD1    ");
    ASSERT_NE(stored, nullptr);
    // Entry letter 'N' records the latitude/longitude entry mode; the values themselves are still
    // stored as X/Y nautical miles.
    EXPECT_EQ(stored->xyEntry, 'N');
    EXPECT_STREQ(stored->x, "  -3.0000");
    EXPECT_STREQ(stored->distanceJ, "  1.0000");
    EXPECT_TRUE(script_.Messages().empty()) << testing::PrintToString(script_.Texts());

    // A latitude 20 degrees from the origin cannot be placed: refused, naming the origin.
    form_->SetDlgItemText(IDC_GRID_X, "20.0");
    Commit();
    EXPECT_EQ(Count("A valid value is required in field X"), 1)
        << testing::PrintToString(script_.Texts());
    stored = Stored("STD1    ");
    ASSERT_NE(stored, nullptr);
    // The refused commit leaves the stored X as it was.
    EXPECT_STREQ(stored->x, "  -3.0000");

    // A position typed anew is converted: the study origin is X 0, Y 0.
    form_->SetDlgItemText(IDC_GRID_X, "0.0");
    form_->SetDlgItemText(IDC_GRID_Y, "10.0");
    fwtest::Click(form_, IDC_GRID_XY);
    EXPECT_EQ(Text(IDC_GRID_X), "   0.0000");
    EXPECT_EQ(Text(IDC_GRID_Y), "   0.0000");
    // After conversion, distances are printed nine characters wide, one more than the eight the
    // latitude/longitude view used.
    EXPECT_EQ(Text(IDC_GRID_DI).GetLength(), 9) << "distances printed by the origin format";
    EXPECT_GT(std::atof(Text(IDC_GRID_DI)), 1.8);
    // Restores the default map so later tests do not inherit this origin.
    apx::core::StudyMap() = apx::core::ApxMap();
}

// Grids copied from SCEN1's table paste into another scenario's table, checked as typed
// grids are: a threshold of 99 is refused, a grid already there is named, the others go in.
TEST_F(GridForm, CopiedGridsPasteIntoAnotherScenariosTableCheckedAsTypedOnes) {
    // Starts by hand rather than through Start, because two scenarios are needed and SCEN2 must
    // exist before any grid window opens.
    study_ = app_.CopyDemo();
    ASSERT_FALSE(study_.empty());
    ASSERT_TRUE(app_.Start({(study_ / "study.apx").string()}));
    // SCEN2, a copy of SCEN1 without grids.
    ASSERT_EQ(Scenarios()->CopyScenario("SCEN1", "SCEN2"), 0u)
        << testing::PrintToString(script_.Texts());
    // Without grid.dbf, SCEN2's grid table opens empty.
    ASSERT_TRUE(fs::remove(study_ / "SCEN2" / "grid.dbf"));
    const std::size_t copied = script_.Messages().size();  // the copy says it is done
    CStaticDoc* scen1 = app_.MainFrame()->OpenTableDocument(IDR_GRID_TEMPLATE, "SCEN1", TRUE);
    ASSERT_NE(scen1, nullptr);
    auto* source = FindView<CGridForm>(scen1);
    ASSERT_NE(source, nullptr);
    fwtest::ClickRow(source, CAPXFormView::kRecordList,
                     RowOfText(source, CAPXFormView::kRecordList, "CONTOUR"));
    fwtest::ClickRow(source, CAPXFormView::kRecordList,
                     RowOfText(source, CAPXFormView::kRecordList, "STD1"), Qt::ControlModifier);
    ASSERT_TRUE(fwtest::SendCommand(ID_EDIT_COPY));
    ASSERT_EQ(apx::app::RecordClipboard::Get().Records().size(), 2u);

    CStaticDoc* scen2 = app_.MainFrame()->OpenTableDocument(IDR_GRID_TEMPLATE, "SCEN2", TRUE);
    ASSERT_NE(scen2, nullptr) << testing::PrintToString(script_.Texts());
    form_ = FindView<CGridForm>(scen2);
    ASSERT_NE(form_, nullptr);
    // Paste acts on the active window, so SCEN2's frame must be the active one.
    ASSERT_EQ(app_.MainFrame()->MDIGetActive(), form_->GetParentFrame());
    EXPECT_TRUE(fwtest::IsEnabled(ID_EDIT_PASTE));
    ASSERT_TRUE(fwtest::SendCommand(ID_EDIT_PASTE));
    // The paste added no message beyond those already counted.
    EXPECT_EQ(script_.Messages().size(), copied) << testing::PrintToString(script_.Texts());
    EXPECT_EQ(Keys(scen2), (std::vector<std::string>{"CONTOUR", "STD1"}));
    EXPECT_EQ(RowTexts(form_, CAPXFormView::kRecordList),
              (std::vector<std::string>{"CONTOUR", "STD1"}));
    // Stored reads doc_, so it is pointed at SCEN2's table.
    doc_ = dynamic_cast<CGridDoc*>(scen2);
    const auto std1 = Stored("STD1    ");
    ASSERT_NE(std1, nullptr);
    EXPECT_STREQ(std1->x, "  -3.0000");
    EXPECT_STREQ(std1->countI, "  7");

    // Again, with the copied standard grid given a threshold of 99 dB by another program.
    ASSERT_TRUE(fwtest::SendCommand(ID_EDIT_DELETE_RECORDS));  // the current grid goes
    ASSERT_EQ(Keys(scen2).size(), 1u);
    // The clipboard hands out its own records, so changing them here changes what the next paste
    // inserts. Only the standard grid gets the threshold of 99.
    for (apx::core::CTDbfObj* copied : apx::app::RecordClipboard::Get().Records())
        if (auto* grid = dynamic_cast<CTGrid*>(copied); grid != nullptr && grid->type == 'S')
            grid->threshold = " 99.0";
    ASSERT_TRUE(fwtest::SendCommand(ID_EDIT_PASTE));
    // Counting from `copied` includes the first paste, which added no messages, so each message
    // below comes from this second paste.
    EXPECT_EQ(Count("The numeric value of '99' is not allowed for Fixed Threshold field.", copied),
              1)
        << testing::PrintToString(script_.Texts());
    EXPECT_EQ(Count("STD1    \nA valid value is required in field THRESH", copied), 1)
        << testing::PrintToString(script_.Texts());
    EXPECT_EQ(Count("CONTOUR \nA record with this key is already stored in the database", copied),
              1)
        << testing::PrintToString(script_.Texts());
    // Only the grid left after the delete remains. The refused STD1 and the duplicate CONTOUR were
    // both left out.
    EXPECT_EQ(Keys(scen2).size(), 1u) << "neither the refused grid nor the one already there";
    EXPECT_FALSE(fwtest::SavePng(*form_->GetParentFrame(), "grid_form_pasted").isEmpty());
}

}  // namespace
}  // namespace casestest
