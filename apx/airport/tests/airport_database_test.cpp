// The system airport database on fixture tables made with dbftool in the user-data folder of
// a program folder of the test's own: the tables' sizes, the airport list of View Airports,
// the loading of one airport's runways (too far north, a runway too far away, an unreadable
// end), and Study Setup's View Airports bringing an airport into a copy of the demo study.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <cmath>

#include "apx/airport/aprt_docs.h"
#include "apx/airport/aprt_records.h"
#include "apx/airport/point_docs.h"
#include "apx/airport/point_records.h"
#include "apx/airport/view_airports_dlg.h"
#include "apx/app/doc_lists.h"
#include "apx/app/study/study_doc.h"
#include "apx/core/tests/dbf_test_support.h"
#include "apx/res/ids.h"
#include "layout_test_support.h"
#include "platform/qt/listbox.h"

namespace airporttest {
namespace {

using apx::airport::CTAprt;
using apx::airport::CTLocPt;

// Radians per degree: the study header keeps its origin in radians, so the expected 10 and 20
// degrees are scaled by this.
constexpr double kDeg = M_PI / 180.0;

// Each spec reads NAME:TYPE:WIDTH[:DECIMALS]. With the deletion mark, a row is 1 + 4 + 25 + 2 + 10
// + 11 + 4 + 4 + 6 = 67 bytes, and the header is 32 + 8 * 32 + 1 = 289 bytes; the first test
// checks both numbers.
const std::vector<std::string> kAirportFields = {"AIRPORT:C:4", "NAME:C:25",   "CODE:C:2",  "LATITUDE:N:10:6",
                                                 "LONGITUDE:N:11:6", "ELEV:N:4", "VALUE7:N:4", "VALUE8:N:6"};
// A runway row holds the airport, the length and the width, then the same seven fields for each
// end: id, latitude, longitude, elevation, approach threshold, glide slope and crossing height.
// That makes 17 fields, rows of 107 bytes and a 577-byte header.
const std::vector<std::string> kRunwayFields = {
    "AIRPORT:C:4", "LENGTH:N:5", "WIDTH:N:3",   "END1:C:8",    "LAT1:N:10:6",  "LON1:N:11:6",
    "ELEV1:N:6:1", "APP1:N:4",   "GLIDE1:N:3:1", "TCH1:N:5:1",  "END2:C:8",     "LAT2:N:10:6",
    "LON2:N:11:6", "ELEV2:N:6:1", "APP2:N:4",    "GLIDE2:N:3:1", "TCH2:N:5:1"};

class AirportDatabase : public LayoutStudy {
protected:
    // sys_aprt.dbf and sys_rwy.dbf in a user-data folder of the test's own.
    void MakeDatabase() {
        // The tables must lie in this folder's user data, so the path is kept for later calls to
        // SystemRunways.
        usrData_ = UseOwnProgramFolder();
        // XTST is the working airport, XPOL lies at 74 degrees north, and XBAD's only runway has
        // an unreadable end.
        MakeTable(usrData_ / "sys_aprt.dbf", kAirportFields,
                  {{"XTST", "Test Field", "TS", "10.000000", "20.000000", "500", "900", "0"},
                   {"XPOL", "Polar Strip", "PS", "74.000000", "20.000000", "100", "900", "0"},
                   {"XBAD", "Broken Field", "B", "30.000000", "40.000000", "0", "900", "0"}});
        // XTST 09/27 sits symmetric about the airport at longitudes 19.99 and 20.01; its end 27
        // has glide slope and crossing height 0. XTST 18/36 puts end 36 at longitude 37, far from
        // the airport. XTST 04/22 carries glide slopes and heights of its own. The fifth row,
        // XBAD, has an empty LAT1.
        MakeTable(usrData_ / "sys_rwy.dbf", kRunwayFields,
                  {{"XTST", "8000", "150", "09", "10.000000", "19.990000", "500.0", "0", "3.0", "50.0", "27",
                    "10.000000", "20.010000", "510.0", "200", "0.0", "0.0"},
                   {"XPOL", "4000", "100", "01", "74.000000", "20.000000", "100.0", "0", "3.0", "50.0", "19",
                    "74.010000", "20.000000", "100.0", "0", "3.0", "50.0"},
                   {"XTST", "6000", "100", "18", "10.010000", "20.000000", "505.0", "0", "3.0", "50.0", "36",
                    "10.000000", "37.000000", "505.0", "0", "3.0", "50.0"},
                   {"XTST", "5000", "75", "04", "9.990000", "19.990000", "498.0", "0", "2.5", "40.0", "22",
                    "10.010000", "20.010000", "502.0", "0", "3.5", "55.0"},
                   {"XBAD", "3000", "100", "01", "", "40.000000", "0.0", "0", "3.0", "50.0", "19",
                    "30.010000", "40.000000", "0.0", "0", "3.0", "50.0"}});
    }
    // The study started beside the database, and its system runways.
    CAprtRwyDoc* StartWithDatabase() {
        // The tables must exist before the study starts, or the study would not find the database
        // beside it.
        MakeDatabase();
        StartStudy(false);
        return SystemRunways();
    }
    CAprtRwyDoc* SystemRunways() {
        // The cast yields null if the opened document is not a system-runway document; callers
        // assert on that.
        return dynamic_cast<CAprtRwyDoc*>(
            apx::app::DocumentLists::Current()->OpenStandardDataDocument((usrData_ / "sys_rwy.dbf").string()));
    }
    // A search airport carries only the id and the position; LoadAirportRunways is given nothing
    // else.
    static CTAprt Airport(const char* id, const char* lat, const char* lon) {
        CTAprt airport;
        airport.SetId(id);
        airport.latitude = lat;
        airport.longitude = lon;
        return airport;
    }

    fs::path usrData_;
};

TEST_F(AirportDatabase, TheFixtureHasTheTablesSizes) {
    MakeDatabase();
    // The header length sits in bytes 8-9 and the record length in bytes 10-11, each
    // little-endian; the expected values are the sums worked out at the field lists.
    for (auto [name, header, record] : {std::tuple{"sys_aprt.dbf", 289, 67}, std::tuple{"sys_rwy.dbf", 577, 107}}) {
        const auto bytes = apx::core::testing::ReadFile(usrData_ / name);
        ASSERT_GE(bytes.size(), 12u) << name;
        EXPECT_EQ(bytes[8] | bytes[9] << 8, header) << name;
        EXPECT_EQ(bytes[10] | bytes[11] << 8, record) << name;
    }
}

TEST_F(AirportDatabase, AnAirportTooFarNorthLoadsNoRunway) {
    CAprtRwyDoc* runways = StartWithDatabase();
    ASSERT_NE(runways, nullptr);
    // Opening the system runway table reads no rows; rows come only from LoadAirportRunways.
    EXPECT_EQ(Keys(*runways), Strings{}) << "opened without reading a row";
    EXPECT_EQ(runways->LoadAirportRunways(Airport("XPOL", "74.000000", "20.000000")), 0);
    EXPECT_EQ(Keys(*runways), Strings{});
    // The northern airport is refused without any message.
    EXPECT_TRUE(script.Messages().empty()) << ::testing::PrintToString(script.Texts());
}

TEST_F(AirportDatabase, ARunwayTooFarFromTheAirportIsLeftOut) {
    CAprtRwyDoc* runways = StartWithDatabase();
    ASSERT_NE(runways, nullptr);
    EXPECT_EQ(runways->LoadAirportRunways(Airport("XTST", "10.000000", "20.000000")), 1);
    // A system key is the airport id, end 1 padded to 8 characters, then end 2. The keys sort 04
    // before 09, and runway 18/36 is absent because of end 36.
    EXPECT_EQ(Keys(*runways), (Strings{"XTST04      22", "XTST09      27"}));
    ASSERT_EQ(script.Texts().size(), 1u) << ::testing::PrintToString(script.Texts());
    const std::string text = script.Texts()[0];
    EXPECT_NE(text.find("Runway 36|Latitude 10.000000 and longitude 37.000000 are too distant to be used."),
              std::string::npos)
        << text;

    // The ends lie about the airport: end 09 is 0.01 degree of longitude west of it, which
    // at 10 degrees north is N cos(10) * 0.01 degree = 3444.27 * 0.98481 * 0.000174533 nmi.
    const auto row = Stored<apx::airport::CTAprtRwy>(*runways, "XTST09      27      ");
    ASSERT_NE(row, nullptr);
    EXPECT_NEAR(std::atof(row->end1.x), -0.5920, 2e-4);
    // Both ends lie on the airport's latitude, so y is 0.
    EXPECT_NEAR(std::atof(row->end1.y), 0.0, 2e-4);
    EXPECT_NEAR(std::atof(row->end2.x), 0.5920, 2e-4);
    // Stored values are right-aligned to their field widths: ELEV2 is 6 wide, WIDTH 3 and LENGTH
    // 5.
    EXPECT_STREQ(row->end2.elevation, " 510.0");
    EXPECT_STREQ(row->runway.width, "150");
    EXPECT_STREQ(row->length, " 8000");
}

TEST_F(AirportDatabase, AnUnreadableEndStopsTheLoadingNamingItsFieldAndRow) {
    CAprtRwyDoc* runways = StartWithDatabase();
    ASSERT_NE(runways, nullptr);
    // The bad row stops the loading, so XBAD keeps no runway.
    EXPECT_EQ(runways->LoadAirportRunways(Airport("XBAD", "30.000000", "40.000000")), 0);
    ASSERT_EQ(script.Texts().size(), 1u) << ::testing::PrintToString(script.Texts());
    const std::string text = script.Texts()[0];
    EXPECT_NE(text.find("LAT1"), std::string::npos) << text;
    // Rows count from 1, so the XBAD row is record 5.
    EXPECT_NE(text.find("Record # 5"), std::string::npos) << text;
}

TEST_F(AirportDatabase, ViewAirportsListsTheAirportsAndFlagsOKWithoutAChoice) {
    MakeDatabase();
    StartStudy(false);
    script.OnDialog([&](CDialog& dlg) {
        auto& list = dlg.GetDlgItemAs<CListBox>(IDC_AIRPORT_LIST);
        // Each of the three airports is listed, in table order.
        ASSERT_EQ(list.GetCount(), 3);
        CString first;
        list.GetText(0, first);
        // A list row shows the code, a tab, the name padded to 25 characters, a tab, then the
        // airport id.
        EXPECT_STREQ(first, "TS\tTest Field               \tXTST");
        EXPECT_EQ(list.GetCurSel(), 0);
        EXPECT_FALSE(fwtest::SavePng(dlg, "view_airports").isEmpty());
        // Clearing the selection before OK leaves the dialog with no airport chosen; the result
        // then carries flag 0x10.
        list.SetCurSel(-1);
        fwtest::Click(&dlg, IDC_AIRPORTS_OK);
    });
    CViewAirportsDlg dialog;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetAirport().GetFlags() & 0x10, 0x10);

    script.OnDialog([&](CDialog& dlg) {
        // Row 2, counted from 0, is XBAD.
        fwtest::ClickRow(&dlg, IDC_AIRPORT_LIST, 2);
        fwtest::Click(&dlg, IDC_AIRPORTS_OK);
    });
    CViewAirportsDlg chosen;
    EXPECT_EQ(chosen.DoModal(), IDOK);
    EXPECT_EQ(chosen.GetAirport().GetFlags() & 0x10, 0);
    EXPECT_STREQ(chosen.GetAirport().Id(), "XBAD");
    CTAprt normalized = chosen.GetAirport();
    // Normalize pads the one-letter code to the 2-character field.
    normalized.Normalize(true);
    EXPECT_STREQ(normalized.code, "B ");
    EXPECT_TRUE(script.Messages().empty()) << ::testing::PrintToString(script.Texts());
}

TEST_F(AirportDatabase, WithoutTheDatabaseViewAirportsSaysSoAndEnds) {
    // Only the folder is made here, with no tables in it, so the dialog reports the missing file
    // and returns kNoDatabase.
    UseOwnProgramFolder();
    StartStudy(false);
    CViewAirportsDlg dialog;
    EXPECT_EQ(dialog.DoModal(), CViewAirportsDlg::kNoDatabase);
    EXPECT_TRUE(SawMessage("Could not open file")) << ::testing::PrintToString(script.Texts());
}

TEST_F(AirportDatabase, StudySetupTakesTheChosenAirportWithItsRunways) {
    MakeDatabase();
    // VOR1 lies 0.1 degree from XTST; VOR2 lies a full degree north of it and is expected to be
    // left out.
    MakeTable(usrData_ / "loc_pts.dbf",
              {"POINT:C:6", "CATEGORY:C:1", "LATITUDE:N:10:6", "LONGITUDE:N:11:6", "HEIGHT:N:5", "LATLONG:C:1"},
              {{"VOR1", "U", "10.100000", "20.100000", "30", "Y"}, {"VOR2", "U", "11.000000", "20.000000", "0", "Y"}});
    StartStudy(true);
    CStudyDoc* study = app.App().GetOpenStudy();
    ASSERT_NE(study, nullptr);
    // Handlers answer dialogs in the order they are registered. The View Airports click inside
    // this Study Setup handler opens the dialog that the next handler answers, and only then are
    // the fields read back.
    script.OnDialog([&](CDialog& dlg) {
        ASSERT_TRUE(dlg.GetDlgItem(IDC_VIEW_AIRPORTS)->IsWindowEnabled());
        fwtest::Click(&dlg, IDC_VIEW_AIRPORTS);
        CString text;
        dlg.GetDlgItemText(IDC_STUDY_AIRPORT, text);
        EXPECT_STREQ(text, "XTST");
        dlg.GetDlgItemText(IDC_STUDY_LATITUDE, text);
        EXPECT_STREQ(text, "10.000000");
        dlg.GetDlgItemText(IDC_STUDY_ELEVATION, text);
        EXPECT_STREQ(text, "500.0");
        fwtest::Click(&dlg, IDC_STUDY_SETUP_OK);
    });
    // OK with the initial selection takes row 0, XTST.
    script.OnDialog([&](CDialog& dlg) { fwtest::Click(&dlg, IDC_AIRPORTS_OK); });  // the first airport
    study->SetupStudy(FALSE);

    const StudyHeader& header = study->GetHeader();
    EXPECT_STREQ(header.airport, "XTST");
    EXPECT_NEAR(header.origin.lat, 10.0 * kDeg, 1e-12);
    EXPECT_NEAR(header.origin.lon, 20.0 * kDeg, 1e-12);
    EXPECT_FLOAT_EQ(header.elevation, 500.0f);

    CRwyDoc* runways = Runways();
    CRwyEndDoc* ends = Ends();
    ASSERT_NE(runways, nullptr);
    ASSERT_NE(ends, nullptr);
    // In the study the runway keys drop the airport prefix, and runway 18/36 stays out here too.
    EXPECT_EQ(Keys(*runways), (Strings{"04      22", "09      27"}));
    // Each end becomes its own record, keyed by its id.
    EXPECT_EQ(Keys(*ends), (Strings{"04", "09", "22", "27"}));
    const auto runway = Stored<CTRunway>(*runways, "09      27      ");
    ASSERT_NE(runway, nullptr);
    EXPECT_STREQ(runway->airport, "XTST");
    const auto end27 = Stored<CTRwyEnd>(*ends, "27      ");
    ASSERT_NE(end27, nullptr);
    EXPECT_STREQ(end27->glideSlope, "3.0");      // 0 in the database
    EXPECT_STREQ(end27->crossingHeight, " 50.0");  // 0 in the database
    EXPECT_STREQ(end27->approach, " 200");
    // The end keeps the same x as the system-table row.
    EXPECT_NEAR(std::atof(end27->x), 0.5920, 2e-4);
    const auto end22 = Stored<CTRwyEnd>(*ends, "22      ");
    ASSERT_NE(end22, nullptr);
    EXPECT_STREQ(end22->glideSlope, "3.5");
    EXPECT_STREQ(end22->crossingHeight, " 55.0");
    ASSERT_TRUE(runways->OnSaveDocument(nullptr));
    ASSERT_TRUE(ends->OnSaveDocument(nullptr));
    // The header is 32 + 10 * 32 + 1 = 353 bytes, so the table has 10 fields. Then come four
    // 56-byte end records and one closing byte.
    EXPECT_EQ(apx::core::testing::ReadFile(Study("rwy_end.dbf")).size(), 353u + 4u * 56u + 1u);

    // The location points near the airport came with it, at ground level.
    auto* points = dynamic_cast<CLocPtDoc*>(OpenTable("loc_pts.dbf"));
    ASSERT_NE(points, nullptr);
    const auto vor = Stored<CTLocPt>(*points, "VOR1  ");
    ASSERT_NE(vor, nullptr);
    // The point's height of 30 becomes 0, ground level.
    EXPECT_STREQ(vor->height, "    0");
    EXPECT_EQ(Stored<CTLocPt>(*points, "VOR2  "), nullptr);
    // Then both tables show themselves.
    QCoreApplication::processEvents();
    // The form views are created only once the posted events run.
    EXPECT_NE(points->GetViewOfClass(CRuntimeClass::FromName("CLocPtForm")), nullptr);
    EXPECT_NE(ends->GetViewOfClass(CRuntimeClass::FromName("CRwyEndForm")), nullptr);

    // The one message: the runway too far from the airport.
    ASSERT_EQ(script.Texts().size(), 1u) << ::testing::PrintToString(script.Texts());
    EXPECT_NE(script.Texts()[0].find("are too distant to be used."), std::string::npos);
}

}  // namespace
}  // namespace airporttest
