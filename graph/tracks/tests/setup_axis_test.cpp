// The Setup Axis dialog driven through its runner.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "graph/tracks/graph_classes.h"
#include "graph/tracks/testing/dialog_fixture.h"
#include "graph/tracks/setup_axis_dlg.h"
#include "platform/qt/combobox.h"
#include "platform/qt/testing/fwtest.h"

namespace {

using namespace graph;

// The nine caller values.
struct Axis {
    // The values are in nautical miles, as the runner returns them; Run passes each one by pointer
    // so the dialog can write it back on OK.
    float dotInterval = 2.0F;
    BYTE dotSubdiv = 4;
    float ringInterval = 5.0F;
    BYTE ringCount = 10;
    BOOL rings = TRUE;
    BOOL fullGrid = FALSE;
    int scale = 24000;
    BOOL scaled = TRUE;

    // Unit 1 shows distances in km and unit 0 in nmi, as the label checks below show.
    BOOL Run(int unit) {
        return RunSetupAxisDlg(&dotInterval, &dotSubdiv, &ringInterval, &ringCount, &rings, &fullGrid, unit, &scale,
                               &scaled);
    }
};

using graphtest::DlgItemText;

// Types both intervals and the scale, picks the subdivision and ring count, and toggles the
// rings, full grid and scaled display check boxes.
struct EveryField {
    const char *dotInterval, *ringInterval, *dotSubdiv, *ringCount, *scale;
    // The ids follow the field names: 2024 and 2026 take the intervals, 2020 and 2021 are the
    // combo boxes and 2304 takes the scale. The three clicks toggle the three check boxes once
    // each.
    void Enter(CDialog& dlg) const {
        fwtest::Type(&dlg, 2024, dotInterval);
        fwtest::Type(&dlg, 2026, ringInterval);
        fwtest::Select(&dlg, 2020, dotSubdiv);
        fwtest::Select(&dlg, 2021, ringCount);
        fwtest::Click(&dlg, 2022);
        fwtest::Click(&dlg, 2023);
        fwtest::Click(&dlg, 2030);
        fwtest::Type(&dlg, 2304, scale);
    }
};

using SetupAxis = graphtest::GraphDialogTest;

TEST_F(SetupAxis, KilometresAreShownAndNauticalMilesReturned) {
    Axis axis;
    script.OnDialog([](CDialog& dlg) {
        // 2 nmi shows as 3.704 km and 5 nmi as 9.26 km, i.e. times 1.852.
        EXPECT_EQ(DlgItemText(dlg, 2024).str().substr(0, 5), "3.704");
        EXPECT_EQ(DlgItemText(dlg, 2026).str().substr(0, 4), "9.26");
        EXPECT_EQ(DlgItemText(dlg, 2025), "km");
        EXPECT_EQ(DlgItemText(dlg, 2027), "km");
        EXPECT_EQ(dlg.IsDlgButtonChecked(2030), 0u);  // "Scaled Display" opens unchecked
        EXPECT_EQ(DlgItemText(dlg, 2304), "24000");
        auto& rings = dlg.GetDlgItemAs<CComboBox>(2021);
        // There are 15 ring counts and 6 subdivisions, and each selected index equals the value
        // passed in, 10 and 4.
        EXPECT_EQ(rings.GetCount(), 15);
        EXPECT_EQ(rings.GetCurSel(), 10);
        auto& subdiv = dlg.GetDlgItemAs<CComboBox>(2020);
        EXPECT_EQ(subdiv.GetCount(), 6);
        EXPECT_EQ(subdiv.GetCurSel(), 4);
        fwtest::Click(&dlg, IDOK);
    });
    // OK with no edits converts back to within 1e-5 of the nmi values. Scaled comes back FALSE
    // because its box opened unchecked, while the scale stays 24000.
    EXPECT_TRUE(axis.Run(1));
    EXPECT_NEAR(axis.dotInterval, 2.0F, 1e-5);
    EXPECT_NEAR(axis.ringInterval, 5.0F, 1e-5);
    EXPECT_EQ(axis.dotSubdiv, 4);
    EXPECT_EQ(axis.ringCount, 10);
    EXPECT_EQ(axis.scaled, FALSE);
    EXPECT_EQ(axis.scale, 24000);
}

TEST_F(SetupAxis, OkStoresEveryFieldInNauticalMiles) {
    Axis axis;
    script.OnDialog([](CDialog& dlg) {
        EXPECT_EQ(DlgItemText(dlg, 2025), "nmi");
        // In nmi the typed values are stored as they are. The clicks turn rings off and full grid
        // on, and check the scaled box that opened unchecked.
        EveryField{"0.5", "3", "2", "14", "100000"}.Enter(dlg);
        fwtest::Click(&dlg, IDOK);
    });
    EXPECT_TRUE(axis.Run(0));
    EXPECT_FLOAT_EQ(axis.dotInterval, 0.5F);
    EXPECT_FLOAT_EQ(axis.ringInterval, 3.0F);
    EXPECT_EQ(axis.dotSubdiv, 2);
    EXPECT_EQ(axis.ringCount, 14);
    EXPECT_EQ(axis.rings, FALSE);
    EXPECT_EQ(axis.fullGrid, TRUE);
    EXPECT_EQ(axis.scaled, TRUE);
    EXPECT_EQ(axis.scale, 100000);
}

TEST_F(SetupAxis, CancelAfterChangingEveryFieldLeavesAllValues) {
    Axis axis;
    script.OnDialog([](CDialog& dlg) {
        EveryField{"7", "8", "0", "3", "1"}.Enter(dlg);
        fwtest::Click(&dlg, IDCANCEL);
    });
    // Cancel returns FALSE, and every value still equals the defaults of a fresh Axis.
    EXPECT_FALSE(axis.Run(1));
    const Axis before;
    EXPECT_EQ(axis.dotInterval, before.dotInterval);
    EXPECT_EQ(axis.dotSubdiv, before.dotSubdiv);
    EXPECT_EQ(axis.ringInterval, before.ringInterval);
    EXPECT_EQ(axis.ringCount, before.ringCount);
    EXPECT_EQ(axis.rings, before.rings);
    EXPECT_EQ(axis.fullGrid, before.fullGrid);
    EXPECT_EQ(axis.scale, before.scale);
    EXPECT_EQ(axis.scaled, before.scaled);
}

TEST_F(SetupAxis, AnIntervalOutOfRangeKeepsTheDialogOpen) {
    Axis axis;
    script.OnDialog([this](CDialog& dlg) {
        // 0.05 is rejected, while 0.1 is accepted below.
        fwtest::Type(&dlg, 2024, "0.05");
        fwtest::Click(&dlg, IDOK);
        // Exactly one message asks for a number in range, and the dialog still has a window, so OK
        // didn't close it.
        ASSERT_EQ(script.Messages().size(), 1u);
        EXPECT_NE(script.Messages()[0].text.find("Please enter a number between"), std::string::npos);
        EXPECT_NE(dlg.GetSafeHwnd(), HWND{});
        fwtest::Type(&dlg, 2024, "0.1");
        fwtest::Click(&dlg, IDOK);
    });
    EXPECT_TRUE(axis.Run(0));
    EXPECT_FLOAT_EQ(axis.dotInterval, 0.1F);
    // The accepted second try adds no message.
    EXPECT_EQ(script.Messages().size(), 1u);
}

TEST_F(SetupAxis, PictureOfTheDialog) {
    Axis axis;
    script.OnDialog([](CDialog& dlg) {
        // Saves a PNG of the dialog under the name setup_axis and checks that a path came back;
        // Cancel then closes the dialog so Run returns.
        const QString png = fwtest::SavePng(dlg, "setup_axis");
        EXPECT_FALSE(png.isEmpty());
        fwtest::Click(&dlg, IDCANCEL);
    });
    axis.Run(1);
}

}  // namespace
