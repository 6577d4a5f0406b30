// The substitution records: equal equivalents merged and the percents rescaled to 100, the
// packing of the typed record, the identifier and percent checks and the combo texts.
#include "apx/aircraft/acft_sub_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apx/core/tests/record_test_support.h"
#include "apx/res/ids.h"

namespace {

using apx::aircraft::CAcftSub;
using apx::aircraft::CTAcftSub;
using namespace apx::core::testing::records;

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Builds a typed substitution row through Made. It sets the key and fills the equivalent slots in
// the order given, and later slots keep their defaults. The tests read the row as Made hands it
// back, so the merging and rescaling they expect have already happened.
CTAcftSub Row(const char* key, const Pairs& pairs) {
    return Made<CTAcftSub>(kUser, [&](CTAcftSub& row) {
        row.SetKey(key, true);
        for (std::size_t i = 0; i < pairs.size(); ++i)
            row.equivalents[i] = {pairs[i].first.c_str(), pairs[i].second.c_str()};
    });
}

// Flattens every slot, unused ones included, into its identifier and percent texts in slot order,
// so a whole row compares against one vector.
Pairs PairsOf(const CTAcftSub& row) {
    Pairs out;
    for (const auto& e : row.equivalents) out.emplace_back(e.id.str(), e.percent.str());
    return out;
}

// The five equivalents a row holds: those given, then unused ones.
Pairs Slots(Pairs given) {
    // Pads the list up to five with the unused slot's texts: the padded -NONE- identifier and a
    // 0.0 percent.
    given.resize(5, {"-NONE-      ", "  0.0"});
    return given;
}

// A repeat is added into the equivalent's first slot, and its own slot is left unused rather than
// later slots moving forward, so JETSM1 stays in slot three. Rescaling multiplies by 100 over the
// total of the parseable percents in use: 20 and 20 total 40, so each becomes 50.0; three 1s total
// 3, so each becomes 33.3. D's x and the -none- slot's 7 are not counted and keep their text,
// right-aligned in five places. A zero total leaves each 0.0.
TEST(AcftSubRecord, NormalizingMergesEqualEquivalentsAndRescalesToAHundred) {
    const std::string none = "-NONE-      ";
    struct Case {
        const char* name;
        Pairs in;
        Pairs out;
    };
    const Case cases[] = {
        {"merged then scaled",
         {{"JETLG1", "30"}, {"JETLG1", "20"}, {"JETSM1", "50"}},
         Slots({{"JETLG1      ", " 50.0"}, {none, "  0.0"}, {"JETSM1      ", " 50.0"}})},
        {"two of twenty",
         {{"jetlg1", "20"}, {"JETSM1", "20"}},
         Slots({{"JETLG1      ", " 50.0"}, {"JETSM1      ", " 50.0"}})},
        {"all zero kept",
         {{"JETLG1", "0.0"}, {"JETSM1", "0.0"}},
         Slots({{"JETLG1      ", "  0.0"}, {"JETSM1      ", "  0.0"}})},
        {"a third each, unparsable kept",
         {{"A", "1"}, {"B", "1"}, {"C", "1"}, {"D", "x"}, {"-none-", "7"}},
         {{"A           ", " 33.3"},
          {"B           ", " 33.3"},
          {"C           ", " 33.3"},
          {"D           ", "    x"},
          {none, "    7"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PairsOf(Row("sub1", c.in)), c.out);
    }
}

// A defaulted row pads its key to twelve characters and its description to forty, and every slot
// is unused.
TEST(AcftSubRecord, ANewRowHasNoEquivalentsAndTheNoneKey) {
    const CTAcftSub row(kUser, true);
    EXPECT_STREQ(KeyOf(row), "-NONE-      ");
    EXPECT_STREQ(row.description, "Your description                        ");
    for (const auto& e : row.equivalents) {
        EXPECT_STREQ(e.id, "-NONE-      ");
        EXPECT_STREQ(e.percent, "  0.0");
    }
}

// Fields run 1 for the key and 2 for the description, then an identifier and a percent for each
// slot, so slot n's percent is field 4 + 2n: slot 1 gives 6, slot 4 gives 12. Percents must lie in
// 0 to 100 and fit five places, so 100 passes while 100.1 and 100.00 do not. A long description is
// refused only when typed, but a bad percent is refused from a file too.
TEST(AcftSubRecord, ValidationRefusesTheNoneKeyALongDescriptionAndABadPercentInAnySlot) {
    struct Case {
        const char* name;
        const char* key;
        std::string description;
        int slot;  // of the percent typed
        const char* percent;
        bool fromFile;
        int result, field;
    };
    const Case cases[] = {
        {"valid", "SUB1", "d", 0, "40", false, 0, 0},
        {"none key", "-none-", "d", 0, "40", false, IDS_VALUE_INVALID, 1},
        {"long description", "SUB1", std::string(41, 'x'), 0, "40", false, IDS_VALUE_TOO_LONG, 2},
        {"long description read from a file", "SUB1", std::string(41, 'x'), 0, "40", true, 0, 0},
        {"percent above 100", "SUB1", "d", 0, "100.1", false, IDS_VALUE_ABOVE_MAXIMUM, 4},
        {"percent below 0", "SUB1", "d", 0, "-1", false, IDS_VALUE_BELOW_MINIMUM, 4},
        {"percent not a number", "SUB1", "d", 0, "ab", false, IDS_VALUE_BAD_FORMAT, 4},
        {"percent empty", "SUB1", "d", 0, "", false, IDS_VALUE_REQUIRED, 4},
        {"second percent above 100", "SUB1", "d", 1, "150", false, IDS_VALUE_ABOVE_MAXIMUM, 6},
        {"second percent not a number", "SUB1", "d", 1, "x", false, IDS_VALUE_BAD_FORMAT, 6},
        {"third percent below 0", "SUB1", "d", 2, "-0.5", false, IDS_VALUE_BELOW_MINIMUM, 8},
        {"fourth percent too long", "SUB1", "d", 3, "100.00", false, IDS_VALUE_TOO_LONG, 10},
        {"fifth percent read from a file", "SUB1", "d", 4, "x", true, IDS_VALUE_BAD_FORMAT, 12},
        {"fifth percent at 100", "SUB1", "d", 4, "100", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTAcftSub row(kUser, false);
        row.SetKey(c.key, true);
        // Only the key is normalized; the description and equivalents are set afterwards, so Check
        // sees them as typed.
        row.Normalize(false);
        row.description = c.description.c_str();
        row.equivalents[0] = {"JETLG1      ", "40"};
        // For slot 0 this replaces the JETLG1 entry, so the typed percent is the only one in use.
        row.equivalents[static_cast<std::size_t>(c.slot)] = {"JETSM1      ", c.percent};
        EXPECT_EQ(Check(row, c.fromFile), (Failure{c.result, c.field}));
    }
}

// A percent counts only beside an equivalent in use: an unused slot's blank percent reads
// as 0.0, and nothing there is refused.
TEST(AcftSubRecord, AnUnusedEquivalentsPercentIsNeitherCheckedNorLeftBlank) {
    // An empty identifier counts as unused just as -NONE- does in either case.
    CTAcftSub row = Row("SUB1", {{"JETLG1", "100"}, {"-NONE-", ""}, {"", "  "}, {"-none-", "x"}});
    EXPECT_STREQ(row.equivalents[0].percent, "100.0");
    EXPECT_STREQ(row.equivalents[1].percent, "  0.0");
    EXPECT_STREQ(row.equivalents[2].percent, "  0.0");
    EXPECT_STREQ(row.equivalents[4].percent, "  0.0");
    EXPECT_EQ(Check(row, true).id, 0);
    EXPECT_EQ(Check(row, false), Failure{});

    // In use, the same blank is refused.
    row.equivalents[1] = {"JETSM1      ", ""};
    row.Normalize(false);
    // Slot 1's percent is field 6.
    EXPECT_EQ(Check(row, false), (Failure{IDS_VALUE_REQUIRED, 6}));
}

// Packing works on the stored record's float percents. Repeats are added, so JETLG1's 30 and 50
// give 80. Used slots move to the front in the order first seen, the rest become -NONE-, and the
// number of used slots is returned.
TEST(AcftSubRecord, PackingMovesUsedEquivalentsForwardAndMergesRepeats) {
    CAcftSub sub(kUser);
    sub.equivalents[1] = {"JETLG1      ", 30.0F};
    sub.equivalents[2] = {"JETSM1      ", 20.0F};
    sub.equivalents[4] = {"JETLG1      ", 50.0F};
    EXPECT_EQ(sub.PackEquivalents(), 2);
    EXPECT_STREQ(sub.equivalents[0].id, "JETLG1      ");
    EXPECT_FLOAT_EQ(sub.equivalents[0].percent, 80.0F);
    EXPECT_STREQ(sub.equivalents[1].id, "JETSM1      ");
    EXPECT_FLOAT_EQ(sub.equivalents[1].percent, 20.0F);
    for (int i = 2; i < 5; ++i)
        EXPECT_STREQ(sub.equivalents[static_cast<std::size_t>(i)].id, "-NONE-      ");
    CString id = "kept", percent = "kept";
    // Slots count from 0, so 5 is past the end and leaves both outputs as they were; slot 1's
    // float 20 comes back as five places with one decimal.
    sub.GetEquivalent(5, id, percent);
    EXPECT_STREQ(id, "kept");
    sub.GetEquivalent(1, id, percent);
    EXPECT_STREQ(percent, " 20.0");
}

// Control 651's text follows the padded key with the first equivalent in parentheses, control
// 484's is the key alone, and reading a 651 text back drops the parentheses. GetDroppedEquivalents
// lists the calling row's equivalents missing from the argument, first member the padded
// identifier. A percent field such as 6 ranges 0.0 to 100.0; identifier field 5 has no range text.
TEST(AcftSubRecord, ComboTextsAndDroppedEquivalents) {
    const CTAcftSub now = Row("SUBJT2", {{"JETLG1", "30"}, {"JETSM1", "70"}});
    const CTAcftSub before = Row("SUBJT2", {{"JETLG1", "30"}, {"TPROP1", "70"}});
    CString text;
    now.GetAircraftComboText(text, 651);
    EXPECT_STREQ(text, "SUBJT2       (JETLG1)");
    now.GetAircraftComboText(text, 484);
    EXPECT_STREQ(text, "SUBJT2      ");
    const auto dropped = before.GetDroppedEquivalents(now);
    ASSERT_EQ(dropped.size(), 1U);
    EXPECT_STREQ(dropped[0].first, "TPROP1      ");
    EXPECT_TRUE(now.GetDroppedEquivalents(now).empty());
    CTAcftSub keyed(kUser, false);
    keyed.SetKeyFromComboText("SUBJT2       (JETLG1)", 651);
    EXPECT_STREQ(KeyOf(keyed), "SUBJT2      ");
    EXPECT_STREQ(keyed.GetRangeText(6), "  0.0  and  100.0");
    EXPECT_STREQ(keyed.GetRangeText(5), "");
}

}  // namespace
