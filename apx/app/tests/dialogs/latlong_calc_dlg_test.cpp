// View > Lat/Long Calculator in the program on the demo study (origin 39.75, -98.5): both
// conversions about the study origin and about a typed one, kilometres in a metric study,
// the input errors under "Calculator error", points the study map refuses, and several
// calculators open at once.
#include <gtest/gtest.h>

#include "apx/app/dialogs/latlong_calc_dlg.h"
#include "apx/app/frame/frame_commands.h"
#include "apx/app/testing/app_driver.h"
#include "apx/res/ids.h"
#include "platform/qt/testing/fwtest.h"

namespace {

using Texts = std::vector<std::string>;

class LatLongCalculator : public ::testing::Test {
protected:
    // Each command creates another modeless calculator, and LastLatLongCalculator gives the newest
    // one. Open therefore reads it straight after its own command.
    CLatLongCalcDlg& Open() {
        EXPECT_TRUE(fwtest::SendCommand(ID_VIEW_LATLONG_CALCULATOR));
        CLatLongCalcDlg* dlg = CMainFrameCommands::LastLatLongCalculator();
        EXPECT_NE(dlg, nullptr);
        return *dlg;
    }
    static std::string Text(CWnd& dlg, int id) {
        CString text;
        dlg.GetDlgItemText(id, text);
        return text.str();
    }
    // Typing nothing over a selection leaves it: an empty text is a deleted one.
    static void Enter(CWnd& dlg, int id, const char* text) {
        if (*text == '\0')
            dlg.SetDlgItemText(id, "");
        else
            fwtest::Type(&dlg, id, text);
    }
    // The latitude is entered before the longitude, and each origin edit empties X and Y, as the
    // first test shows.
    static void SetOrigin(CWnd& dlg, const char* lat, const char* lon) {
        Enter(dlg, IDC_LLC_ORIGIN_LAT, lat);
        Enter(dlg, IDC_LLC_ORIGIN_LON, lon);
    }
    static void ToLatLong(CWnd& dlg, const char* x, const char* y) {
        Enter(dlg, IDC_LLC_X, x);
        Enter(dlg, IDC_LLC_Y, y);
        fwtest::Click(&dlg, IDC_LLC_TO_LATLONG);
    }
    static void ToXY(CWnd& dlg, const char* lat, const char* lon) {
        Enter(dlg, IDC_LLC_LAT, lat);
        Enter(dlg, IDC_LLC_LON, lon);
        fwtest::Click(&dlg, IDC_LLC_TO_XY);
    }
    // A calculator left open goes with its window, as at the end of the program.
    void TearDown() override {
        while (CLatLongCalcDlg* open = CMainFrameCommands::LastLatLongCalculator()) open->OnCancel();
    }

    // Message boxes shown while the calculators run are collected here. Tests compare Texts with
    // an empty list to show that no error was raised.
    fwtest::Script script;
    apptest::AppDriver app;
};

// About (0, 0) the map's radii are a = 3443.9184665 nmi and M = b^2 / a = 3420.8651 nmi:
// 1 nmi north is 1/M rad = 0.016749 degrees, 3 nmi east 3/a rad = 0.049910 degrees.
TEST_F(LatLongCalculator, ConvertsAboutTheStudyOriginAndATypedOne) {
    ASSERT_TRUE(app.StartOnDemoCopy());
    CLatLongCalcDlg& dlg = Open();
    EXPECT_TRUE(dlg.IsWindowVisible());
    // Latitude and longitude are shown with six decimals, while X and Y are shown with four, as in
    // "3.0000".
    EXPECT_EQ(Text(dlg, IDC_LLC_ORIGIN_LAT), "39.750000");
    EXPECT_EQ(Text(dlg, IDC_LLC_ORIGIN_LON), "-98.500000");
    EXPECT_EQ(Text(dlg, IDC_LLC_X_LABEL), "X (nmi)");
    EXPECT_EQ(Text(dlg, IDC_LLC_Y_LABEL), "Y (nmi)");

    // The point (0, 0) is the origin itself, so it converts back to exactly the study origin.
    ToLatLong(dlg, "0", "0");
    EXPECT_EQ(Text(dlg, IDC_LLC_LAT), "39.750000");
    EXPECT_EQ(Text(dlg, IDC_LLC_LON), "-98.500000");
    EXPECT_FALSE(fwtest::SavePng(dlg, "latlong_calculator").isEmpty());

    // Typing into the origin clears X and Y at once but leaves the point's latitude and longitude.
    fwtest::Type(&dlg, IDC_LLC_ORIGIN_LAT, "0");
    EXPECT_EQ(Text(dlg, IDC_LLC_X), "") << "a new origin empties X and Y";
    EXPECT_EQ(Text(dlg, IDC_LLC_Y), "");
    EXPECT_EQ(Text(dlg, IDC_LLC_LAT), "39.750000") << "but not the point's latitude and longitude";
    fwtest::Type(&dlg, IDC_LLC_ORIGIN_LON, "0");

    ToLatLong(dlg, "0", "1");
    EXPECT_EQ(Text(dlg, IDC_LLC_LAT), "0.016749");
    EXPECT_EQ(Text(dlg, IDC_LLC_LON), "0.000000");
    // The round trip is checked at four decimals: the two degree values give back X 3.0000 and Y
    // 1.0000.
    ToXY(dlg, "0.016749", "0.049910");
    EXPECT_EQ(Text(dlg, IDC_LLC_X), "3.0000");
    EXPECT_EQ(Text(dlg, IDC_LLC_Y), "1.0000");
    EXPECT_EQ(script.Texts(), Texts{});
}

// Setting units to 1 in the copied study header makes the program read and show X and Y in
// kilometres.
TEST_F(LatLongCalculator, AMetricStudyReadsAndShowsKilometres) {
    const auto study = app.CopyDemo();
    ASSERT_TRUE(apptest::EditStudyHeader(study / "study.apx", [](StudyHeader& h) { h.units = 1; }));
    ASSERT_TRUE(app.Start({(study / "study.apx").string()}));
    CLatLongCalcDlg& dlg = Open();
    EXPECT_EQ(Text(dlg, IDC_LLC_X_LABEL), "X (km)");
    EXPECT_EQ(Text(dlg, IDC_LLC_Y_LABEL), "Y (km)");
    SetOrigin(dlg, "0", "0");
    ToLatLong(dlg, "0", "1.852");
    EXPECT_EQ(Text(dlg, IDC_LLC_LAT), "0.016749") << "1.852 km is 1 nmi";
    ToXY(dlg, "0.016749", "0.049910");
    // 3 nmi times 1.852 gives 5.556 km for X, and 1 nmi gives 1.852 km for Y, both shown with four
    // decimals.
    EXPECT_EQ(Text(dlg, IDC_LLC_X), "5.5560");
    EXPECT_EQ(Text(dlg, IDC_LLC_Y), "1.8520");
    EXPECT_EQ(script.Texts(), Texts{});
}

TEST_F(LatLongCalculator, InputErrorsAreBoxesAndRefusedPointsGiveNothing) {
    ASSERT_TRUE(app.StartOnDemoCopy());
    CLatLongCalcDlg& dlg = Open();
    struct Case {
        const char* name;
        const char* originLat;
        const char* originLon;
        bool toLatLong;
        const char* first;  // X or latitude
        const char* second;  // Y or longitude
        Texts boxes;
    } const cases[] = {
        {"empty origin latitude", "", "-98.5", true, "0", "0",
         {"Calculator error|A valid value is required in field Origin Latitude"}},
        {"empty origin longitude", "39.75", " ", true, "0", "0",
         {"Calculator error|A valid value is required in field Origin Longitude"}},
        {"origin latitude not a number", "4x", "-98.5", false, "39", "-98",
         {"Calculator error|Valid values are required in fields Lat/Long."}},
        {"origin longitude out of range", "39.75", "-181", true, "0", "0",
         {"Calculator error|Valid values are required in fields Lat/Long."}},
        {"empty X", "39.75", "-98.5", true, "", "0", {"Calculator error|A valid value is required in field X"}},
        {"Y not a number", "39.75", "-98.5", true, "1", "12x", {"Calculator error|The value 12x is invalid."}},
        {"X beyond the format", "39.75", "-98.5", true, "1000", "0", {"Calculator error|The value 1000 is invalid."}},
        {"X the map refuses", "39.75", "-98.5", true, "998", "0", {}},
        {"empty latitude", "39.75", "-98.5", false, "", "-98", {"Calculator error|A valid value is required in field Latitude"}},
        {"longitude out of range", "39.75", "-98.5", false, "39", "200", {"Calculator error|The value 200 is invalid."}},
        {"a point the map refuses", "39.75", "-98.5", false, "70", "-98.5", {}},
    };
    // One dialog serves every case. Each case sets its own origin first, so the origin left by the
    // case before cannot carry over.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The number of boxes is taken before the case, so only the boxes this case raises are
        // compared.
        const size_t shown = script.Messages().size();
        SetOrigin(dlg, c.originLat, c.originLon);
        // Stale results from before must not survive a failed conversion.
        fwtest::Type(&dlg, c.toLatLong ? IDC_LLC_LAT : IDC_LLC_X, "1");
        fwtest::Type(&dlg, c.toLatLong ? IDC_LLC_LON : IDC_LLC_Y, "1");
        if (c.toLatLong)
            ToLatLong(dlg, c.first, c.second);
        else
            ToXY(dlg, c.first, c.second);
        const Texts all = script.Texts();
        // The boxes after the saved count are sliced off. An empty expected list, as for the
        // points the map refuses, means no box was shown, yet the result fields are still blanked.
        EXPECT_EQ(Texts(all.begin() + static_cast<long>(shown), all.end()), c.boxes);
        // The result fields were set to "1" just above, so an empty text here proves the failed
        // conversion cleared them.
        EXPECT_EQ(Text(dlg, c.toLatLong ? IDC_LLC_LAT : IDC_LLC_X), "");
        EXPECT_EQ(Text(dlg, c.toLatLong ? IDC_LLC_LON : IDC_LLC_Y), "");
        EXPECT_EQ(Text(dlg, c.toLatLong ? IDC_LLC_X : IDC_LLC_LAT), c.first) << "the inputs stay";
    }
}

// Two commands give two separate calculators. Cancelling the first leaves the second open, still
// registered as the last one, and still using its own origin 10, 20.
TEST_F(LatLongCalculator, EachCommandOpensAnotherAndCancelDestroysOnlyThatOne) {
    ASSERT_TRUE(app.StartOnDemoCopy());
    CLatLongCalcDlg& first = Open();
    CLatLongCalcDlg& second = Open();
    ASSERT_NE(&first, &second);
    SetOrigin(second, "10", "20");
    fwtest::Click(&first, IDCANCEL);
    EXPECT_EQ(CMainFrameCommands::LastLatLongCalculator(), &second) << "the last one stays the application's";
    EXPECT_TRUE(second.IsWindowVisible());
    ToLatLong(second, "0", "0");
    EXPECT_EQ(Text(second, IDC_LLC_LAT), "10.000000");
    EXPECT_EQ(Text(second, IDC_LLC_LON), "20.000000");
    fwtest::Click(&second, IDCANCEL);
    // Once both are cancelled none is left, so the TearDown loop has nothing to close.
    EXPECT_EQ(CMainFrameCommands::LastLatLongCalculator(), nullptr);
}

}  // namespace
