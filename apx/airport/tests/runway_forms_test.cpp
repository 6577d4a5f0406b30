// The runway and runway-end forms driven as a user drives them, offscreen on a copy of the
// demo study: a helipad added, a stored runway's type fixed, required boxes named by their
// fields, latitude/longitude shown and typed, the read-only mode, and both windows rendered.
#include "apx/airport/runway_forms.h"

#include <gtest/gtest.h>

#include "apx/core/values/apx_map.h"
#include "apx/core/values/study_table_fields.h"
#include "apx/res/ids.h"
#include "layout_test_support.h"
#include "platform/base/resources.h"
#include "platform/qt/combobox.h"
#include "platform/qt/listbox.h"

namespace airporttest {
namespace {

class RunwayForms : public LayoutStudy {
protected:
    CListBox& List(CWnd* form) const {
        return form->GetDlgItemAs<CListBox>(CAPXFormView::kRecordList);
    }
};

// A new record opens as a runway with empty end and width boxes. The airport box is filled from
// the study. Only while the record is new can the helipad button be pressed.
TEST_F(RunwayForms, AHelipadIsAddedByItsName) {
    StartStudy(false);
    auto* form = OpenForm<CRwyForm>(IDR_RUNWAY_TEMPLATE);
    ASSERT_NE(form, nullptr);
    // Each runway row is its two ends, each padded to eight characters. A helipad row has only its
    // one name.
    EXPECT_EQ(Rows(form), (Strings{"04      -22      ", "09      -27      ", "H1      "}));
    ASSERT_TRUE(fwtest::SendCommand(ID_EDIT_ADD_RECORD));
    EXPECT_TRUE(form->IsDlgButtonChecked(IDC_RWY_IS_RUNWAY));
    EXPECT_STREQ(Text(form, IDC_RWY_END1), "");
    EXPECT_STREQ(Text(form, IDC_RWY_WIDTH), "");
    EXPECT_STREQ(Text(form, IDC_RWY_AIRPORT), "XDMO");
    EXPECT_TRUE(Enabled(form, IDC_RWY_IS_HELIPAD));

    // Choosing helipad hides the second-end and width boxes with their labels, and relabels the
    // first-end box for the helipad's name.
    fwtest::Click(form, IDC_RWY_IS_HELIPAD);
    EXPECT_FALSE(Visible(form, IDC_RWY_END2));
    EXPECT_FALSE(Visible(form, IDC_RWY_WIDTH));
    EXPECT_FALSE(Visible(form, IDC_RWY_END2_LABEL));
    EXPECT_FALSE(Visible(form, IDC_RWY_WIDTH_LABEL));
    EXPECT_STREQ(Text(form, IDC_RWY_END1_LABEL), "Helipad Name");
    // The name is typed in lower case, yet the record is looked up below under an upper-case key.
    // So the commit folds the name to upper case.
    fwtest::Type(form, IDC_RWY_END1, "h2");
    ASSERT_NO_FATAL_FAILURE(CommitQuietly());

    CRwyDoc* runways = CRwyDoc::GetOpen();
    // A helipad is committed with width "  0" and type 'N'. Only its one end, "H2      ", appears
    // in the runway-end document; no "$" end is made.
    const auto stored = Stored<CTRunway>(*runways, "H2      H2     $");
    ASSERT_NE(stored, nullptr);
    EXPECT_STREQ(stored->width, "  0");
    EXPECT_EQ(stored->type, 'N');
    EXPECT_NE(RowOf(form, "H2      "), -1);
    CRwyEndDoc* ends = CRwyEndDoc::GetOpen();
    ASSERT_NE(ends, nullptr);
    EXPECT_NE(Stored<CTRwyEnd>(*ends, "H2      "), nullptr);
    EXPECT_EQ(Stored<CTRwyEnd>(*ends, "H2     $"), nullptr);

    // Once the record is stored, both type buttons are disabled, so a stored record can't switch
    // between runway and helipad.
    fwtest::Click(form, IDC_RWY_IS_RUNWAY);  // disabled now: nothing changes
    EXPECT_FALSE(Enabled(form, IDC_RWY_IS_RUNWAY));
    EXPECT_FALSE(form->IsDlgButtonChecked(IDC_RWY_IS_RUNWAY));
}

// Selecting a stored runway fills the ends and width, and gives the boxes their runway labels.
// Both type buttons are disabled, so its type stays as stored.
TEST_F(RunwayForms, AStoredRunwayKeepsItsType) {
    StartStudy(false);
    auto* form = OpenForm<CRwyForm>(IDR_RUNWAY_TEMPLATE);
    ASSERT_NE(form, nullptr);
    fwtest::ClickRow(form, CAPXFormView::kRecordList, RowOf(form, "09      -27      "));
    EXPECT_STREQ(Text(form, IDC_RWY_END1), "09");
    EXPECT_STREQ(Text(form, IDC_RWY_END2), "27");
    EXPECT_STREQ(Text(form, IDC_RWY_WIDTH), "150");
    EXPECT_STREQ(Text(form, IDC_RWY_WIDTH_LABEL), "Width (ft)");
    EXPECT_STREQ(Text(form, IDC_RWY_END1_LABEL), "Runway End #1");
    EXPECT_TRUE(form->IsDlgButtonChecked(IDC_RWY_IS_RUNWAY));
    EXPECT_FALSE(Enabled(form, IDC_RWY_IS_RUNWAY));
    EXPECT_FALSE(Enabled(form, IDC_RWY_IS_HELIPAD));
    EXPECT_TRUE(Enabled(form, IDC_RWY_END1));

    // An empty second end is named by its field.
    ExpectEmptyBoxRefused(form, IDC_RWY_END2, "RWY2");
}

TEST_F(RunwayForms, AMetricStudyShowsMetres) {
    // The second argument starts a metric study. Widths and heights are then shown and typed in
    // metric units, while records keep feet.
    StartStudy(false, true);
    auto* form = OpenForm<CRwyForm>(IDR_RUNWAY_TEMPLATE);
    ASSERT_NE(form, nullptr);
    EXPECT_STREQ(Text(form, IDC_RWY_WIDTH_LABEL), "Width (m)");
    ASSERT_TRUE(fwtest::SendCommand(ID_EDIT_ADD_RECORD));
    fwtest::Type(form, IDC_RWY_END1, "18");
    fwtest::Type(form, IDC_RWY_END2, "36");
    // 46 m is 46 / 0.3048 = 150.92 ft. It is stored rounded, as "151".
    fwtest::Type(form, IDC_RWY_WIDTH, "46");
    ASSERT_TRUE(fwtest::SendCommand(ID_EDIT_COMMIT_RECORD));
    const auto stored = Stored<CTRunway>(*CRwyDoc::GetOpen(), "18      36      ");
    ASSERT_NE(stored, nullptr);
    EXPECT_STREQ(stored->width, "151");  // kept in feet

    auto* ends = OpenForm<CRwyEndForm>(IDR_RWY_END_TEMPLATE);
    ASSERT_NE(ends, nullptr);
    fwtest::ClickRow(ends, CAPXFormView::kRecordList, RowOf(ends, "18      "));
    // Stored feet are shown in metres to one decimal, for example 50 ft × 0.3048 = 15.24 → "
    // 15.2", and 1500 ft → 457.2. In a metric study the X position is in kilometres.
    EXPECT_STREQ(Text(ends, IDC_END_TCH), " 15.2");
    EXPECT_STREQ(Text(ends, IDC_END_ELEV), " 457.2");
    EXPECT_STREQ(Text(ends, IDC_END_X_LABEL), "X (km)");
    EXPECT_STREQ(Text(ends, IDC_END_TCH_LABEL), "Thresh. Crossing Height (m)");
}

// On the runway-end form the end's name is shown but can't be edited. For a runway end, the
// distance boxes and the runway marker are shown and the helipad marker is hidden.
TEST_F(RunwayForms, RequiredRunwayEndBoxesAreNamedByTheirFields) {
    StartStudy(false);
    auto* form = OpenForm<CRwyEndForm>(IDR_RWY_END_TEMPLATE);
    ASSERT_NE(form, nullptr);
    fwtest::ClickRow(form, CAPXFormView::kRecordList, RowOf(form, "27      "));
    EXPECT_STREQ(Text(form, IDC_END_ID), "27");
    EXPECT_FALSE(Enabled(form, IDC_END_ID));
    EXPECT_STREQ(Text(form, IDC_END_APP), " 500");
    EXPECT_TRUE(Visible(form, IDC_END_APP));
    EXPECT_TRUE(Visible(form, IDC_END_IS_RUNWAY));
    EXPECT_FALSE(Visible(form, IDC_END_IS_HELIPAD));

    // Each required box is checked in turn. The previous box is refilled before the next check, so
    // only one box is empty at each commit.
    ExpectEmptyBoxRefused(form, IDC_END_APP, "APP_DISP");
    form->SetDlgItemText(IDC_END_APP, "500");
    ExpectEmptyBoxRefused(form, IDC_END_TKO, "TO_DISP");
    form->SetDlgItemText(IDC_END_TKO, "200");
    ASSERT_TRUE(fwtest::SendCommand(ID_EDIT_COMMIT_RECORD));
    const auto stored = Stored<CTRwyEnd>(*CRwyEndDoc::GetOpen(), "27      ");
    ASSERT_NE(stored, nullptr);
    // The takeoff value is stored right-aligned in its four-character field.
    EXPECT_STREQ(stored->takeoff, " 200");

    // The runway-end form adds and deletes nothing.
    const int rows = List(form).GetCount();
    // Ends come and go only with their runways. The count stays at the demo's five ends: 04, 22,
    // 09, 27 and H1.
    fwtest::SendCommand(ID_EDIT_ADD_RECORD);
    fwtest::SendCommand(ID_EDIT_DELETE_RECORDS);
    EXPECT_EQ(List(form).GetCount(), rows);
    EXPECT_EQ(Keys(*CRwyEndDoc::GetOpen()).size(), 5u);
}

// A runway end at -999.9 ft, which the flight engine refuses, is refused by the form by the
// same range: the one both take from the elevation's field format.
TEST_F(RunwayForms, AnElevationTheEnginesRefuseIsRefusedByTheSameRange) {
    // Field 4 of the runway-end table is the elevation. Its single format must be a
    // RealFieldFormat, or the reference dynamic_cast throws. That one format gives the range the
    // message is checked against below.
    const apx::core::StudyTableField* elevation =
        apx::core::FindStudyTableForm("rwy_end.dbf")->Field(4);
    ASSERT_NE(elevation, nullptr);
    ASSERT_EQ(elevation->formats.size(), 1u);
    const auto& format = dynamic_cast<const apx::core::RealFieldFormat&>(*elevation->formats[0]);
    // The value is first shown to lie outside the field's own ranges, so the form's refusal below
    // is checked against the same rule.
    ASSERT_TRUE(apx::core::OutsideStudyRanges("ELEV", -999.9, elevation->ranges));
    StartStudy(false);
    auto* form = OpenForm<CRwyEndForm>(IDR_RWY_END_TEMPLATE);
    ASSERT_NE(form, nullptr);
    fwtest::ClickRow(form, CAPXFormView::kRecordList, RowOf(form, "27      "));
    form->SetDlgItemText(IDC_END_ELEV, "-999.9");
    fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
    // The expected message is built from RangeText of the same format, so the test follows the
    // field's range if that range changes.
    EXPECT_TRUE(MessageNames("The numeric value of  field ELEV  should be between " +
                             apx::core::RangeText(format, false).str() + "."))
        << ::testing::PrintToString(script.Texts());
    // The refused commit leaves the stored elevation as it was.
    EXPECT_STREQ(Stored<CTRwyEnd>(*CRwyEndDoc::GetOpen(), "27      ")->elevation, "1505.0");
}

TEST_F(RunwayForms, AHelipadsEndHasNoThresholds) {
    CRwyDoc* runways = StartWithRunways(false);
    ASSERT_NE(runways, nullptr);
    // Add returns 0 when the record is accepted. Adding the helipad this way also gives it an end
    // in the runway-end document.
    ASSERT_EQ(Add(*runways, *NewHelipad("H2")), 0u);
    auto* form = OpenForm<CRwyEndForm>(IDR_RWY_END_TEMPLATE);
    ASSERT_NE(form, nullptr);
    fwtest::ClickRow(form, CAPXFormView::kRecordList, RowOf(form, "H2      "));
    // A helipad's end has no approach, takeoff, glide slope, crossing height or wind values, so
    // all of those boxes are hidden.
    for (int id :
         {IDC_END_APP, IDC_END_TKO, IDC_END_GLIDE, IDC_END_TCH, IDC_END_WIND, IDC_END_THRESHOLDS})
        EXPECT_FALSE(Visible(form, id)) << id;
    EXPECT_TRUE(Visible(form, IDC_END_ELEV));
    EXPECT_TRUE(Visible(form, IDC_END_IS_HELIPAD));
    EXPECT_FALSE(Visible(form, IDC_END_IS_RUNWAY));
    // Values are typed into the hidden boxes. After the commit they are stored as zeros in each
    // field's width, and only the visible elevation is kept.
    form->SetDlgItemText(IDC_END_APP, "");
    form->SetDlgItemText(IDC_END_GLIDE, "5.0");
    form->SetDlgItemText(IDC_END_ELEV, "1510.0");
    ASSERT_NO_FATAL_FAILURE(CommitQuietly());
    const auto stored = Stored<CTRwyEnd>(*CRwyEndDoc::GetOpen(), "H2      ");
    ASSERT_NE(stored, nullptr);
    EXPECT_STREQ(stored->elevation, "1510.0");
    EXPECT_STREQ(stored->approach, "   0");
    EXPECT_STREQ(stored->glideSlope, "0.0");
    EXPECT_STREQ(stored->crossingHeight, "  0.0");
}

TEST_F(RunwayForms, KeyCombosListRunwayEndsOrHelipads) {
    StartStudy(false);
    ASSERT_EQ(Add(*Runways(), *NewHelipad("H2")), 0u);
    auto* form = OpenForm<CRwyEndForm>(IDR_RWY_END_TEMPLATE);
    ASSERT_NE(form, nullptr);
    // A combo box is built from a template with id 677 so FillKeyCombo can be called on it. Each
    // call returns the number of entries it added.
    DlgItemTemplate item;
    item.kind = DlgItemKind::ComboBox;
    item.id = 677;
    item.style = TPL_DROPDOWNLIST | TPL_VSCROLL;
    auto* combo = new CComboBox;  // the form owns it
    combo->CreateFromTemplate(item, form, QRect(0, 0, 80, 80), true);
    // Reads the combo's entries back, trimmed of the key padding, so they can be compared with
    // plain names.
    const auto entries = [combo] {
        Strings out;
        for (int i = 0; i < combo->GetCount(); ++i) {
            CString text;
            combo->GetLBText(i, text);
            text.TrimRight();
            out.push_back(text.str());
        }
        return out;
    };
    const CRwyEndDoc* ends = CRwyEndDoc::GetOpen();
    // The id decides which keys are listed. With 677, the four runway ends are listed. With 884,
    // the two helipads. With 400, all six. Each call replaces what the previous one added.
    EXPECT_EQ(ends->FillKeyCombo(combo, 677u), 4);
    EXPECT_EQ(entries(), (Strings{"04", "09", "22", "27"}));
    EXPECT_EQ(ends->FillKeyCombo(combo, 884u), 2);
    EXPECT_EQ(entries(), (Strings{"H1", "H2"}));
    EXPECT_EQ(ends->FillKeyCombo(combo, 400u), 6);
}

TEST_F(RunwayForms, PositionsAreShownAndTypedAsLatitudeAndLongitude) {
    StartStudy(false);
    auto* form = OpenForm<CRwyEndForm>(IDR_RWY_END_TEMPLATE);
    ASSERT_NE(form, nullptr);
    // Origin latitude 0°, longitude 10°. The expected longitude below is computed from that 10.
    apx::core::StudyMap().SetOrigin(0.0, 10.0, false);
    fwtest::ClickRow(form, CAPXFormView::kRecordList, RowOf(form, "09      "));
    // In nautical miles until latitude/longitude is chosen.
    EXPECT_STREQ(Text(form, IDC_END_X), "  -0.7406");
    EXPECT_STREQ(Text(form, IDC_END_X_LABEL), "X (nmi)");
    // In latitude/longitude mode, the X box shows latitude and the Y box shows longitude. End 09
    // has Y 0, so its latitude is 0.
    fwtest::Click(form, IDC_END_SHOW_LATLONG);
    EXPECT_STREQ(Text(form, IDC_END_X_LABEL), "Lat");
    EXPECT_STREQ(Text(form, IDC_END_Y_LABEL), "Long");
    EXPECT_STREQ(Text(form, IDC_END_X), "  0.000000");
    // X −0.7406 nmi is 1371.59 m east. That is 1371.59 / 6378137 rad on the equatorial radius,
    // about 0.012321°. The expected longitude is therefore about 9.987679, written the way the box
    // formats it.
    char lon[16];
    std::snprintf(lon, sizeof lon, "%11.6f",
                  10.0 - 0.7406 * 1852.0 / 6378137.0 * 180.0 / 3.141592653589793);
    EXPECT_STREQ(Text(form, IDC_END_Y), lon);

    // A latitude the map cannot place is refused at field 2, and nothing is stored.
    form->SetDlgItemText(IDC_END_X, "45.0");
    fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
    EXPECT_TRUE(MessageNames("A valid value is required in field X"))
        << ::testing::PrintToString(script.Texts());
    // The refused commit stores nothing: X keeps its nautical-mile value.
    EXPECT_STREQ(Stored<CTRwyEnd>(*CRwyEndDoc::GetOpen(), "09      ")->x, "  -0.7406");

    // Typed as latitude and longitude, stored as X/Y with the display letter N.
    form->SetDlgItemText(IDC_END_X, "0.0");
    // Latitude 0 and the longitude computed above convert back to the stored X −0.7406 and Y 0.
    form->SetDlgItemText(IDC_END_Y, lon);
    ASSERT_TRUE(fwtest::SendCommand(ID_EDIT_COMMIT_RECORD));
    const auto stored = Stored<CTRwyEnd>(*CRwyEndDoc::GetOpen(), "09      ");
    EXPECT_STREQ(stored->x, "  -0.7406");
    EXPECT_STREQ(stored->y, "   0.0000");
    EXPECT_EQ(stored->displayLetter, 'N');
    fwtest::Click(form, IDC_END_SHOW_XY);
    EXPECT_STREQ(Text(form, IDC_END_X), "  -0.7406");
    EXPECT_STREQ(Text(form, IDC_END_X_LABEL), "X (nmi)");
    // StudyMap is shared by every test, so the default map is put back. Later tests would
    // otherwise inherit this origin.
    apx::core::StudyMap() = apx::core::ApxMap();
}

TEST_F(RunwayForms, ReadOnlyFormsChangeNothingTheEditorDraws) {
    StartStudy(false);
    auto* form = OpenForm<CRwyForm>(IDR_RUNWAY_TEMPLATE);
    ASSERT_NE(form, nullptr);
    fwtest::ClickRow(form, CAPXFormView::kRecordList, RowOf(form, "04      -22      "));
    // The width is typed but not committed before read-only mode is turned on.
    fwtest::Type(form, IDC_RWY_WIDTH, "120");
    form->SetReadOnly(TRUE);
    EXPECT_STREQ(Text(form, IDC_RWY_WIDTH), "100");  // the edit is dropped
    EXPECT_FALSE(Enabled(form, IDC_RWY_END1));
    EXPECT_FALSE(Enabled(form, IDC_RWY_END2));
    EXPECT_FALSE(Enabled(form, IDC_RWY_WIDTH));
    // In read-only mode the airport box still reports enabled, while the end and width boxes do
    // not.
    EXPECT_TRUE(Enabled(form, IDC_RWY_AIRPORT));

    const Strings before = Rows(form);
    // None of these edit commands changes the rows or the stored runways, which stay at the demo's
    // three.
    fwtest::SendCommand(ID_EDIT_ADD_RECORD);
    fwtest::SendCommand(ID_EDIT_DELETE_RECORDS);
    fwtest::SendCommand(ID_EDIT_COPY);
    fwtest::SendCommand(ID_EDIT_CUT);
    fwtest::SendCommand(ID_EDIT_PASTE);
    EXPECT_EQ(Rows(form), before);
    EXPECT_EQ(Keys(*CRwyDoc::GetOpen()).size(), 3u);
    // The Edit menu shows Add Record as disabled while the form is read-only.
    const Strings edit = fwtest::MenuItems("&Edit");
    EXPECT_NE(std::find(edit.begin(), edit.end(), "&Add Record (disabled)"), edit.end())
        << ::testing::PrintToString(edit);

    // Leaving read-only mode enables the boxes and Add Record again. The new record shows as a
    // fourth row before any commit.
    form->SetReadOnly(FALSE);
    EXPECT_TRUE(Enabled(form, IDC_RWY_WIDTH));
    fwtest::SendCommand(ID_EDIT_ADD_RECORD);
    EXPECT_EQ(List(form).GetCount(), 4);

    auto* ends = OpenForm<CRwyEndForm>(IDR_RWY_END_TEMPLATE);
    ASSERT_NE(ends, nullptr);
    // On the end form, read-only mode disables the position and distance boxes, while the
    // elevation box still reports enabled.
    ends->SetReadOnly(TRUE);
    for (int id : {IDC_END_X, IDC_END_Y, IDC_END_APP, IDC_END_TKO})
        EXPECT_FALSE(Enabled(ends, id)) << id;
    EXPECT_TRUE(Enabled(ends, IDC_END_ELEV));
}

// Each SavePng call renders the form's frame offscreen and must return a non-empty result.
TEST_F(RunwayForms, BothFormsRender) {
    StartStudy(false);
    auto* form = OpenForm<CRwyForm>(IDR_RUNWAY_TEMPLATE);
    ASSERT_NE(form, nullptr);
    fwtest::ClickRow(form, CAPXFormView::kRecordList, RowOf(form, "09      -27      "));
    EXPECT_FALSE(fwtest::SavePng(*form->GetParentFrame(), "runway_form").isEmpty());
    fwtest::SendCommand(ID_EDIT_ADD_RECORD);
    fwtest::Click(form, IDC_RWY_IS_HELIPAD);
    fwtest::Type(form, IDC_RWY_END1, "H2");
    EXPECT_FALSE(fwtest::SavePng(*form->GetParentFrame(), "runway_form_helipad").isEmpty());
    // The helipad is committed here so the end form below can select its row.
    fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);

    auto* ends = OpenForm<CRwyEndForm>(IDR_RWY_END_TEMPLATE);
    ASSERT_NE(ends, nullptr);
    fwtest::ClickRow(ends, CAPXFormView::kRecordList, RowOf(ends, "27      "));
    EXPECT_FALSE(fwtest::SavePng(*ends->GetParentFrame(), "rwy_end_form").isEmpty());
    fwtest::ClickRow(ends, CAPXFormView::kRecordList, RowOf(ends, "H2      "));
    fwtest::Click(ends, IDC_END_SHOW_LATLONG);
    EXPECT_FALSE(fwtest::SavePng(*ends->GetParentFrame(), "rwy_end_form_helipad").isEmpty());
}

}  // namespace
}  // namespace airporttest
