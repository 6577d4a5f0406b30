/*
 * Tests of CodeLists, the fixed set of choice lists. In each list the Nth display text is paired
 * with the Nth one-character code and, through kCodeListRanges, with a range of ids. A
 * RecordingCombo stands in for a combo box and records each text and item value it is given. The
 * tests cover lookups of codes and texts inside and outside the choices, full and bit-masked
 * fills, and fills filtered by operation and step type for fixed-wing and helicopter steps. Item
 * data in every fill is the choice's index in its list.
 */
#include "apx/core/values/code_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace apx::core {
namespace {

// A combo box that keeps what it was given.
class RecordingCombo : public apx::platform::ComboFiller {
public:
    // Clearing both vectors lets a test compare the whole recorded list after a fill. Those
    // comparisons pass only because each fill resets the box before adding its items.
    void ResetContent() override { texts.clear(), data.clear(); }
    int AddString(const std::string& text, long itemData) override {
        texts.push_back(text);
        data.push_back(itemData);
        // Returns the new item's index, as a combo box does.
        return GetCount() - 1;
    }
    int GetCount() const override { return static_cast<int>(texts.size()); }

    std::vector<std::string> texts;
    std::vector<long> data;
};

// In every row here, last minus first equals the number of choices; for example, 160 to 165 holds
// the five operation types. codes has one character per name, in the same order.
struct ListRow {
    unsigned first;
    unsigned last;
    std::vector<std::string> names;
    const char* codes;
};

// The application's lists in the order they are made: ids, choice texts and codes.
const ListRow kLists[] = {
    {419, 421, {"No", "Yes"}, "NY"},
    {160, 165, {"DEP", "APP", "TGO", "OVF", "CIR"}, "DATVF"},
    {275, 293, {"MaxTakeOff", "MaxClimb", "MaxContinuous", "ReduceTakeoff", "ReduceClimb", "MaxTakeoffHiTemp", "MaxClimbHiTemp", "MaxContinuousHiTemp", "ReduceTakeoffHiTemp", "ReduceClimbHiTemp", "IdleApproach", "IdleApproachHiTemp", "MinimumThrust", "UserCutback", "UserValue", "ReverseThrust", "NormalThrust", "None"}, "TCNHQSBMGPIJRKUVL "},
    {294, 296, {"EPR", "N1%"}, "EN"},
    {320, 334, {"Level", "Descend", "Land", "Decelerate", "Takeoff", "Climb", "Accelerate", "Cruise-Climb", "Level-Stretch", "Level-Decel", "Level-Idle", "Descend-Decel", "Descend-Idle", "Accel-Percent"}, "VDLBTCAMSUWEFP"},
    {224, 227, {"Small", "Large", "Heavy"}, "SLH"},
    {228, 232, {"Commercial", "Military ", "Gen-Aviation", "Multi-Config "}, "CMGS"},
    {233, 236, {"Jet", "TurboProp", "Piston"}, "JTP"},
    {237, 239, {"TurboShaft", "Piston"}, "TP"},
    {256, 260, {"None", "Stage1", "Stage2", "Stage3"}, "0123"},
    {261, 266, {"1", "2", "3", "4", "8"}, "12348"},
    {181, 184, {"A-weighted", "Perceived", "C-weighted"}, "APC"},
    {185, 188, {"Exposure", "Max-Level", "Time-Above"}, "EMT"},
    {176, 180, {"SEL", "LAMAX", "EPNL", "PNLTM"}, "SMEP"},
    {192, 208, {"DNL", "CNEL", "LAEQ", "LAEQD", "LAEQN", "SEL", "LAMAX", "TALA", "NEF", "WECPNL", "EPNL", "PNLTM", "TAPNL", "CEXP", "LCMAX", "TALC"}, "DCQXNSATFWEPLCMZ"},
    {352, 354, {"Vectors", "Points"}, "VP"},
    {425, 428, {"pounds", "percent", "other"}, "LPX"},
    {429, 443, {"C_TIT", "EPR", "ESHP", "IN_HG", "LBS", "LBS/HR", "%NC", "NF", "%NF", "%N1", "PLA", "RPM", "%RPM", "other"}, "CEHIBSNFVOAMRX"},
    {422, 424, {"APX", "NOISEMAP"}, "IN"},
    {464, 467, {"Approach", "Depart", "Level/Afterburner"}, "ADX"},
    {468, 470, {"All-Soft-Ground", "No-Prop-Attenuation"}, "SN"},
    {680, 696, {"Approach", "Depart", "LevelFly", "GndIdle", "FltIdle", "HovInGE", "HovOutGE", "DepVertInGE", "DepVert.OutGE", "AppVertInGE", "AppVert.OutGE", "AppHorDec", "AppDesDec", "DepHorAcc", "DepClmAcc", "Taxi"}, "ADLGHIJVWYZBCEFX"},
    {706, 710, {"Static", "Left", "Center", "Right"}, "SLCR"},
    {711, 713, {"Soft", "Hard"}, "SH"},
    {719, 723, {"GndIdle", "FltIdle", "HovInGE", "HovOutGE"}, "GHIJ"},
    {714, 718, {"APP", "DEP", "TAX", "OVF"}, "ADXV"},
    {728, 742, {"Start Altitude", "Level Fly", "App Const Speed", "App Desc Decel", "App Horiz Decel", "App Vertical", "Hover", "Taxi", "Ground Idle", "Flight Idle", "Dep Vertical", "Dep Horiz Accel", "Dep Climb Accel", "Dep Const Speed"}, "SLACBYIXGHVEFD"},
    {753, 756, {"Civil", "Military", "Helicopter"}, "CMH"},
    {355, 359, {"Straight", "Left-Turn", "Right-Turn", "Points"}, "SLRP"},
    {272, 274, {"Jet", "Prop"}, "JP"},
    {391, 394, {"Single-Metric", "Ambient Screening", "Audibility"}, "SCA"},
    {416, 418, {"English", "Metric"}, "EM"},
    {384, 390, {"Contour", "Standard", "Detailed", "Location", "Populatn", "Screen"}, "CSDLPA"},
    {395, 399, {"OneScenario", "Difference", "Log-Add", "Merge"}, "SDAM"},
    {368, 382, {"School", "Religious", "Hospital", "Building", "VOR", "VORTAC", "VOR/DME", "NDB", "NDB/DME", "DME", "TACAN", "Fix", "Other", "Text"}, "SCHBUVWNMDTFXA"},
    {471, 483, {"No Terrain", "3CD/3TX", "3CD/3TX with LOS Blockage", "3CD/3TX with LOS Blockage and water coverage", "GridFloat", "GridFloat with LOS Blockage", "GridFloat with LOS Blockage and water coverage", "Digital Elevation Model (DEM)", "Digital Elevation Model (DEM) with LOS Blockage", "Digital Elevation Model (DEM) with LOS Blockage and water coverage", "GridFloat with Fill-In-Terrain", "Digital Elevation Model (DEM) with Fill-In-Terrain"}, "NYABCDEFGHIJ"},
    {484, 487, {"3CD/3TX", "GridFloat", "Digital Elevation Model (DEM)"}, "3GD"},
    {488, 493, {"No Contours", "Recursive Grid", "Recursive Grid with Boundary", "Fixed Grid", "Fixed Grid with Boundary"}, "NYABC"},
};

// m_lists is const, so everything tested must work through const methods. The single m_combo is
// reused by each fill within a test.
class CodeListTest : public ::testing::Test {
protected:
    const CodeLists m_lists;
    RecordingCombo m_combo;
};

// The table must list every code list, and in the order the lists are made, since list i is
// checked against row i. SCOPED_TRACE labels a failure with that list's code string.
TEST_F(CodeListTest, EveryListIsMadeInOrderWithItsTextsAndCodes) {
    ASSERT_EQ(std::size(kLists), static_cast<std::size_t>(kCodeListCount));
    for (int i = 0; i < kCodeListCount; ++i) {
        const ListRow& row = kLists[i];
        SCOPED_TRACE(row.codes);
        EXPECT_EQ(kCodeListRanges[i].firstId, row.first);
        EXPECT_EQ(kCodeListRanges[i].lastId, row.last);
        const CodeList& list = m_lists.At(i);
        EXPECT_EQ(list.GetCodes(), row.codes);
        // FillCombo returns the number of items added. Because the box is reset, only this list's
        // texts remain to compare with row.names.
        EXPECT_EQ(list.FillCombo(m_combo), static_cast<int>(row.names.size()));
        EXPECT_EQ(m_combo.texts, row.names);
        for (int c = 0; c < list.GetCount(); ++c) {
            EXPECT_EQ(list.GetTextAt(c).str(), row.names[c]);
            EXPECT_EQ(list.CodeAt(c), row.codes[c]);
            EXPECT_EQ(m_combo.data[c], c);
        }
    }
}

// The codes of OperationTypes are "DATVF". IndexOfCode is case-sensitive, so 'd' is not found, and
// it never matches '\0'. CodeAt gives '\0' for -1, for the count and beyond. GetTextAt gives an
// empty text for -1 and past the count, but at exactly the count it gives the code string "DATVF".
TEST_F(CodeListTest, CodesAndTextsOutsideTheChoices) {
    const CodeList& ops = m_lists.Get(CodeListId::OperationTypes);
    EXPECT_EQ(ops.IndexOfCode('d'), -1);
    EXPECT_EQ(ops.IndexOfCode('V'), 3);
    EXPECT_EQ(ops.IndexOfCode('\0'), -1);
    EXPECT_EQ(ops.CodeAt(ops.GetCount()), '\0');
    EXPECT_EQ(ops.CodeAt(-1), '\0');
    EXPECT_EQ(ops.CodeAt(6), '\0');
    EXPECT_EQ(ops.GetTextAt(ops.GetCount()), "DATVF");
    EXPECT_EQ(ops.GetTextAt(-1), "");
    EXPECT_EQ(ops.GetTextAt(6), "");

    // Unlike '\0', a blank is a real code: it is the code of None, the last thrust choice.
    const CodeList& thrust = m_lists.Get(CodeListId::ThrustTypes);
    EXPECT_EQ(thrust.CodeAt(17), ' ');  // None
    EXPECT_EQ(thrust.IndexOfCode(' '), 17);
}

// Bit n of the mask selects choice n. 0x8005 has bits 0, 2 and 15 set, giving DNL, LAEQ and TALC,
// whose item data stays their list indices 0, 2 and 15. A mask of 0 adds nothing.
TEST_F(CodeListTest, MaskedFillTakesTheChoicesWhoseBitIsSet) {
    const CodeList& metrics = m_lists.Get(CodeListId::StandardMetrics);
    EXPECT_EQ(metrics.FillComboMasked(m_combo, 0x8005), 3);
    EXPECT_EQ(m_combo.texts, (std::vector<std::string>{"DNL", "LAEQ", "TALC"}));
    EXPECT_EQ(m_combo.data, (std::vector<long>{0, 2, 15}));
    EXPECT_EQ(metrics.FillComboMasked(m_combo, 0), 0);
}

// The operation index follows the order of the operation list: DEP, APP, TGO, OVF, CIR. APP offers
// nine steps in its own order, not the list's, with Cruise-Climb first. The other operations offer
// 6, 7, 3 and 10 steps, and index 5, past the operations, offers none.
TEST_F(CodeListTest, StepTypesByOperation) {
    const CodeList& steps = m_lists.Get(CodeListId::StepTypes);
    steps.FillStepTypeCombo(m_combo, 1);  // APP
    EXPECT_EQ(m_combo.texts,
              (std::vector<std::string>{"Cruise-Climb", "Level", "Level-Decel", "Level-Idle",
                                        "Descend", "Descend-Decel", "Descend-Idle", "Land",
                                        "Decelerate"}));
    EXPECT_EQ(steps.FillStepTypeCombo(m_combo, 0), 6);
    EXPECT_EQ(steps.FillStepTypeCombo(m_combo, 2), 7);
    EXPECT_EQ(steps.FillStepTypeCombo(m_combo, 3), 3);
    EXPECT_EQ(steps.FillStepTypeCombo(m_combo, 4), 10);
    EXPECT_EQ(m_combo.texts[5], "Level-Stretch");
    EXPECT_EQ(steps.FillStepTypeCombo(m_combo, 5), 0);
}

// Coefficient fills offer the first 12 thrust types, through IdleApproachHiTemp, or only the two
// maximums when the argument is true. In the step cases, the step type is an index into the step
// list (4 Takeoff, 13 Accel-Percent, 3 Decelerate, 12 Descend-Idle, 10 Level-Idle, 7 Cruise-Climb,
// 2 Land). For example, a takeoff on a departure (0, 4) offers six thrust types. Step 14, past the
// list's end, offers none.
TEST_F(CodeListTest, ThrustTypesForCoefficientsAndSteps) {
    const CodeList& thrust = m_lists.Get(CodeListId::ThrustTypes);
    EXPECT_EQ(thrust.FillThrustTypeCombo(m_combo, false), 12);
    EXPECT_EQ(m_combo.texts.back(), "IdleApproachHiTemp");
    EXPECT_EQ(thrust.FillThrustTypeCombo(m_combo, true), 2);
    EXPECT_EQ(m_combo.texts, (std::vector<std::string>{"MaxTakeOff", "MaxClimb"}));

    struct Case {
        int operation;
        int stepType;
        std::vector<std::string> offered;
    } cases[] = {
        {0, 4, {"MaxTakeOff", "MaxClimb", "MaxContinuous", "ReduceTakeoff", "ReduceClimb",
                "UserValue"}},
        {4, 13, {"MaxTakeOff", "MaxClimb", "MaxContinuous", "ReduceTakeoff", "ReduceClimb",
                 "MinimumThrust", "UserCutback", "UserValue"}},
        {1, 4, {}},                                          // takeoff on an approach
        {1, 3, {"NormalThrust", "ReverseThrust"}},           // decelerate
        {0, 3, {}},
        {1, 12, {"IdleApproach"}},                           // descend-idle
        {4, 10, {}},
        {3, 7, {"None"}},                                    // cruise-climb
        {2, 2, {"None"}},                                    // land
        {0, 14, {}},
    };
    // Each fill replaces the previous texts, so the cases that expect nothing also prove the box
    // was emptied.
    for (const auto& c : cases) {
        thrust.FillStepThrustTypeCombo(m_combo, c.operation, c.stepType);
        EXPECT_EQ(m_combo.texts, c.offered) << c.operation << "/" << c.stepType;
    }
}

// The helicopter operation index follows APP, DEP, TAX, OVF. These give 9, 8, 5 and 12 steps, and
// -1 gives none.
TEST_F(CodeListTest, HelicopterStepTypesByOperation) {
    const CodeList& steps = m_lists.Get(CodeListId::HeloStepTypes);
    steps.FillHeloStepTypeCombo(m_combo, 2);  // TAX
    EXPECT_EQ(m_combo.texts, (std::vector<std::string>{"Taxi", "Ground Idle", "Flight Idle",
                                                       "App Vertical", "Dep Vertical"}));
    EXPECT_EQ(steps.FillHeloStepTypeCombo(m_combo, 0), 9);
    EXPECT_EQ(steps.FillHeloStepTypeCombo(m_combo, 1), 8);
    EXPECT_EQ(steps.FillHeloStepTypeCombo(m_combo, 3), 12);
    EXPECT_EQ(steps.FillHeloStepTypeCombo(m_combo, -1), 0);
}

// The digit list is kept apart from the numbered code lists and holds "0" through "9" in order.
TEST_F(CodeListTest, DigitListFillsTheTenDigits) {
    EXPECT_EQ(m_lists.Digits().FillCombo(m_combo), 10);
    EXPECT_EQ(m_combo.texts.front(), "0");
    EXPECT_EQ(m_combo.texts.back(), "9");
}

}  // namespace
}  // namespace apx::core
