// The location- and population-point forms driven as a user drives them, offscreen on a copy
// of the demo study: a point typed in X/Y stored as latitude and longitude, the display
// switched, empty and unplaceable boxes named by their fields, and both windows rendered.
#include "apx/airport/point_forms.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "apx/airport/point_docs.h"
#include "apx/airport/point_records.h"
#include "apx/core/values/format_table.h"
#include "apx/core/values/study_table_fields.h"
#include "apx/res/ids.h"
#include "layout_test_support.h"
#include "platform/qt/combobox.h"
#include "platform/qt/listbox.h"

namespace airporttest {
namespace {

using apx::airport::CTLocPt;
using apx::airport::CTPopPt;

// The fixture adds TypeLocation, which enters a new location point through the form's boxes as a
// user would.
class PointForms : public LayoutStudy {
protected:
    // A new location point typed in: id, category and the two position boxes as shown.
    void TypeLocation(CLocPtForm* form, const char* id, const char* first, const char* second,
                      bool xy) {
        // The add command must succeed first: the boxes typed into below belong to the new record
        // it creates.
        ASSERT_TRUE(fwtest::SendCommand(ID_EDIT_ADD_RECORD));
        fwtest::Type(form, IDC_PT_ID, id);
        fwtest::Select(form, IDC_LOC_CATEGORY, "Hospital");
        // Clicking the X/Y button before typing makes the two position boxes take X and Y offsets
        // instead of latitude and longitude.
        if (xy) fwtest::Click(form, IDC_PT_SHOW_XY);
        fwtest::Type(form, IDC_PT_X, first);
        fwtest::Type(form, IDC_PT_Y, second);
        fwtest::Type(form, IDC_LOC_HEIGHT, "35");
    }
};

TEST_F(PointForms, APointTypedInXYIsStoredAsLatitudeAndLongitude) {
    // An origin at (0, 0) puts the point one nautical mile east on the equator, so its latitude
    // stays 0.
    SetStudyOrigin(0.0, 0.0);
    StartStudy(false);
    auto* form = OpenForm<CLocPtForm>(IDR_LOCATION_POINTS);
    ASSERT_NE(form, nullptr);
    // The height label shows feet in this study.
    EXPECT_STREQ(Text(form, IDC_LOC_HEIGHT_LABEL), "Height (ft)");
    TypeLocation(form, "twr1", "1.0", "0.0", true);
    EXPECT_STREQ(Text(form, IDC_PT_X_LABEL), "X (nmi)");
    ASSERT_NO_FATAL_FAILURE(CommitQuietly());

    // The typed "twr1" is stored upper-cased and padded to the six-character key.
    const auto stored = StoredIn<CLocPtDoc, CTLocPt>("loc_pts.dbf", "TWR1  ");
    ASSERT_NE(stored, nullptr);
    // One nautical mile east on the equator: 1/3443.918 rad of longitude.
    EXPECT_STREQ(stored->latitude, "  0.000000");
    // 1/3443.918 rad × 57.29578 °/rad = 0.016637°, right-aligned in the 11-character longitude
    // field.
    EXPECT_STREQ(stored->longitude, "   0.016637");
    // 'N' records that the point is shown as X/Y. A point shown as latitude and longitude carries
    // 'Y', as the population point below does.
    EXPECT_EQ(stored->coordLetter, 'N');
    EXPECT_EQ(stored->category, 'H');
    EXPECT_STREQ(stored->height, "   35");

    // Shown again: as X and Y, within the rounding of six decimals of a degree.
    fwtest::ClickRow(form, CAPXFormView::kRecordList, RowOf(form, "SCHL01"));
    EXPECT_STREQ(Text(form, IDC_PT_X_LABEL), "Latitude");
    EXPECT_STREQ(Text(form, IDC_PT_X), " 39.766667");
    fwtest::ClickRow(form, CAPXFormView::kRecordList, RowOf(form, "TWR1"));
    // Reselecting TWR1 restores the X/Y button from the stored letter 'N'.
    EXPECT_TRUE(form->IsDlgButtonChecked(IDC_PT_SHOW_XY));
    EXPECT_STREQ(Text(form, IDC_PT_X_LABEL), "X (nmi)");
    EXPECT_STREQ(Text(form, IDC_PT_Y_LABEL), "Y (nmi)");
    // One millionth of a degree is 6e-5 nmi, so rounding the stored degrees to six decimals keeps
    // X and Y within the 1e-4 tolerance.
    EXPECT_NEAR(std::atof(Text(form, IDC_PT_X)), 1.0, 1e-4);
    EXPECT_NEAR(std::atof(Text(form, IDC_PT_Y)), 0.0, 1e-4);

    // Switching the display changes only the boxes.
    fwtest::Click(form, IDC_PT_SHOW_LATLONG);
    EXPECT_STREQ(Text(form, IDC_PT_X_LABEL), "Latitude");
    // The box shows the stored longitude text unchanged, since the display switch does not
    // recompute the record.
    EXPECT_STREQ(Text(form, IDC_PT_Y), "   0.016637");
    fwtest::Click(form, IDC_PT_SHOW_XY);
    EXPECT_NEAR(std::atof(Text(form, IDC_PT_X)), 1.0, 1e-4);
    // The display switch was not committed, so the stored letter stays 'N'.
    EXPECT_EQ((StoredIn<CLocPtDoc, CTLocPt>("loc_pts.dbf", "TWR1  ")->coordLetter), 'N');
}

TEST_F(PointForms, EmptyOrUnplaceableBoxesAreNamedByTheirFields) {
    SetStudyOrigin(0.0, 0.0);
    StartStudy(false);
    auto* form = OpenForm<CLocPtForm>(IDR_LOCATION_POINTS);
    ASSERT_NE(form, nullptr);
    // The X/Y format takes 999.0; the study map places nothing that far.
    TypeLocation(form, "far1", "999.0", "0.0", true);
    // The commit command is handled even though the record is refused.
    EXPECT_EQ(fwtest::SendCommand(ID_EDIT_COMMIT_RECORD), true);
    // An offset that cannot be placed is named by the field the first box holds as latitude, and a
    // bad second box names LONGITUDE.
    EXPECT_TRUE(SawMessage("A valid value is required in field LATITUDE"))
        << ::testing::PrintToString(script.Texts());
    fwtest::Type(form, IDC_PT_X, "0.0");
    fwtest::Type(form, IDC_PT_Y, "-999.0");
    fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
    EXPECT_TRUE(SawMessage("A valid value is required in field LONGITUDE"))
        << ::testing::PrintToString(script.Texts());
    fwtest::Type(form, IDC_PT_Y, "0.0");
    // A blank height is refused as a required value.
    fwtest::Type(form, IDC_LOC_HEIGHT, " ");
    fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
    EXPECT_TRUE(SawMessage("A valid value is required in field HEIGHT"))
        << ::testing::PrintToString(script.Texts());
    CLocPtDoc* points = dynamic_cast<CLocPtDoc*>(OpenTable("loc_pts.dbf"));
    ASSERT_NE(points, nullptr);
    // None of the three refused commits stored the point.
    EXPECT_EQ(Stored<CTLocPt>(*points, "FAR1  "), nullptr);
}

// A location point at latitude 95, which the flight engine refuses, is refused by the form by
// the same range: the one both take from the latitude's field format.
TEST_F(PointForms, ALatitudeTheEnginesRefuseIsRefusedByTheSameRange) {
    // Field 3 of the location table is LATITUDE: POINT, CATEGORY, LATITUDE counted from 1.
    const apx::core::StudyTableField* latitude =
        apx::core::FindStudyTableForm("loc_pts.dbf")->Field(3);
    ASSERT_NE(latitude, nullptr);
    ASSERT_EQ(latitude->formats,
              std::vector<const apx::core::FieldFormat*>{&apx::core::LatitudeFormat});
    // The range lets 89.999999 through and stops 95, so the form's check and the table's field
    // agree on the same limit.
    ASSERT_TRUE(apx::core::OutsideStudyRanges("LATITUDE", 95.0, latitude->ranges));
    ASSERT_FALSE(apx::core::OutsideStudyRanges("LATITUDE", 89.999999, latitude->ranges));
    StartStudy(false);
    auto* form = OpenForm<CLocPtForm>(IDR_LOCATION_POINTS);
    ASSERT_NE(form, nullptr);
    // Passing false keeps latitude/longitude display, so 95.0 goes straight into the latitude.
    TypeLocation(form, "far2", "95.0", "-98.5", false);
    fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
    // The message quotes the value as typed, "95.0", not in its stored six-decimal form.
    EXPECT_TRUE(MessageNames("The numeric value of 95.0  of field LATITUDE  is incorrect."))
        << ::testing::PrintToString(script.Texts());
    CLocPtDoc* points = dynamic_cast<CLocPtDoc*>(OpenTable("loc_pts.dbf"));
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(Stored<CTLocPt>(*points, "FAR2  "), nullptr);
}

TEST_F(PointForms, APopulationPointIsTypedInLatitudeAndLongitude) {
    StartStudy(false);
    auto* form = OpenForm<CPopPtForm>(IDR_POPULATION_POINTS_TEMPLATE);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(fwtest::SendCommand(ID_EDIT_ADD_RECORD));
    // A new population point shows the default land use XXX before anything is typed.
    EXPECT_STREQ(Text(form, IDC_POP_LAND_USE), "XXX");
    fwtest::Type(form, IDC_PT_ID, "hamlet");
    fwtest::Type(form, IDC_PT_X, "39.7");
    fwtest::Type(form, IDC_PT_Y, "-98.5");
    fwtest::Type(form, IDC_POP_POPULATION, "120");
    fwtest::Type(form, IDC_POP_AREA, "0.75");
    fwtest::Type(form, IDC_POP_LAND_USE, "agr");
    ASSERT_NO_FATAL_FAILURE(CommitQuietly());
    const auto stored = StoredIn<CPopPtDoc, CTPopPt>("pop_pts.dbf", "HAMLET         ");
    ASSERT_NE(stored, nullptr);
    // Both coordinates are stored with six decimals and padded to the widths of 10 and 11.
    EXPECT_STREQ(stored->latitude, " 39.700000");
    EXPECT_STREQ(stored->longitude, " -98.500000");
    EXPECT_STREQ(stored->area, "   0.750");
    // The typed "agr" is stored upper-cased.
    EXPECT_STREQ(stored->landUse, "AGR");
    // A population point typed in latitude and longitude carries the display letter 'Y'.
    EXPECT_EQ(stored->coordLetter, 'Y');
}

TEST_F(PointForms, BothFormsRender) {
    // In the study opened this way, heights read in metres and X/Y offsets in kilometres, as the
    // labels below show.
    StartStudy(false, true);
    auto* locations = OpenForm<CLocPtForm>(IDR_LOCATION_POINTS);
    ASSERT_NE(locations, nullptr);
    fwtest::ClickRow(locations, CAPXFormView::kRecordList, RowOf(locations, "HOSP01"));
    EXPECT_STREQ(Text(locations, IDC_LOC_HEIGHT_LABEL), "Height (m)");
    // SavePng gives a non-empty result only when the rendered frame was written out.
    EXPECT_FALSE(fwtest::SavePng(*locations->GetParentFrame(), "loc_pts_form").isEmpty());
    fwtest::Click(locations, IDC_PT_SHOW_XY);
    EXPECT_STREQ(Text(locations, IDC_PT_X_LABEL), "X (km)");
    EXPECT_FALSE(fwtest::SavePng(*locations->GetParentFrame(), "loc_pts_form_xy").isEmpty());

    auto* population = OpenForm<CPopPtForm>(IDR_POPULATION_POINTS_TEMPLATE);
    ASSERT_NE(population, nullptr);
    fwtest::ClickRow(population, CAPXFormView::kRecordList, RowOf(population, "TOWN-WEST"));
    EXPECT_FALSE(fwtest::SavePng(*population->GetParentFrame(), "pop_pts_form").isEmpty());
}

}  // namespace
}  // namespace airporttest
