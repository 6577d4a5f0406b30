// The printed page's texts and the printer's colour words: the three title lines, the
// legend's area unit and area texts, the scale in nautical miles per paper unit, and the
// monochrome mapping.
#include "graph/output/print_texts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace graph::output {
namespace {

// The local time zone set for one test and put back afterwards.
class ZoneScope {
public:
    // Keeps the earlier TZ value only when one was set, so the destructor can tell an unset
    // variable from a set one; tzset makes the C library's local time conversions read the new
    // zone.
    explicit ZoneScope(const char* zone) {
        if (const char* old = std::getenv("TZ")) m_old = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ZoneScope() {
        // Puts back the earlier value, or removes TZ when there was none, and calls tzset again so
        // later tests get the machine's own zone.
        if (m_old)
            setenv("TZ", m_old->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    // Empty when TZ was unset on entry.
    std::optional<std::string> m_old;
};

TEST(PrintTexts, TitleLineNamesTheProgramThenDateAndTime) {
    // With the zone fixed to UTC, the formatted local time does not depend on the machine running
    // the test.
    ZoneScope utc("UTC");
    const std::time_t when = 1204726020;  // 2008-03-05 14:07 UTC
    // The expected line is the program's name, two spaces, the day as two digits, the month's
    // abbreviation and a two-digit year joined by hyphens, two spaces, then hours and minutes.
    EXPECT_EQ(PrintTitleLine(&when), "APX 7.0  05-Mar-08  14:07");
}

TEST(PrintTexts, FolderLineDropsLeadingComponentsBeyondFortyCharacters) {
    struct Case {
        const char* folder;
        const char* line;
    };
    // Across the cases, a trailing separator is dropped wherever there is one, and a folder of 40
    // characters or fewer keeps its leading separator. Backslashes count as separators, so the
    // third folder, 42 characters without its trailing one, loses C: and its separator to reach
    // exactly 40. A last component longer than forty is kept whole.
    const Case cases[] = {
        // 45 characters with the separator: the leading empty component and "studies" go.
        {"/studies/airport_demo_2008/scenario1/OUT1234/", "airport_demo_2008/scenario1/OUT1234"},
        {"/data/short/OUT1/", "/data/short/OUT1"},
        {"C:\\apx\\studies\\airport_demo_2008\\scen\\OUT1\\", "apx\\studies\\airport_demo_2008\\scen\\OUT1"},
        {"/a_single_component_longer_than_forty_characters", "a_single_component_longer_than_forty_characters"},
    };
    for (const Case& c : cases) {
        const std::string line = PrintFolderLine(c.folder);
        EXPECT_EQ(line, c.line) << c.folder;
    }
    // The size check holds for the first case's 35-character result; the last case shows that a
    // lone long component can go past kPrintFolderChars.
    EXPECT_LE(PrintFolderLine("/studies/airport_demo_2008/scenario1/OUT1234/").size(), kPrintFolderChars);
}

TEST(PrintTexts, ScaleLineAndAreaUnitFollowTheSettings) {
    OutputOptions o;
    // scaledPrint 1 selects the "Scale 1 <paper unit> = <length> <world unit>" form; 0, further
    // down, selects the grid size form.
    o.scaledPrint = 1;
    o.paperUnit = 1;
    o.worldUnit = kPrintFt;
    o.paperLength = 2;
    EXPECT_EQ(PrintScaleLine(o, 5), "Scale 1 cm = 2 ft");
    EXPECT_STREQ(LegendAreaUnit(o), "Msq.ft");

    struct Case {
        std::int16_t paperUnit, worldUnit;
        float length;
        const char* line;
        const char* area;
    };
    // Paper unit 0 prints "in" and the other values here (1 and 7) print "cm". Lengths in nmi, mi
    // and km get two decimals, while ft and m print whole. The area unit follows the world unit:
    // Msq.ft for ft, sq.mi for nmi and mi, sq.km for km and m.
    const Case cases[] = {
        {0, kPrintNmi, 1.5F, "Scale 1 in = 1.50 nmi", "sq.mi"}, {0, kPrintMi, 2, "Scale 1 in = 2.00 mi", "sq.mi"},
        {1, kPrintKm, 0.25F, "Scale 1 cm = 0.25 km", "sq.km"},  {7, kPrintM, 250, "Scale 1 cm = 250 m", "sq.km"},
    };
    for (const Case& c : cases) {
        o.paperUnit = c.paperUnit;
        o.worldUnit = c.worldUnit;
        o.paperLength = c.length;
        EXPECT_EQ(PrintScaleLine(o, 5), c.line);
        EXPECT_STREQ(LegendAreaUnit(o), c.area) << c.line;
    }

    // Unscaled, the second argument is the grid size in nmi, shown in the cursor unit: 2 keeps
    // 5.00 nmi, while 1 gives 5 × 1.852 = 9.26 km. The area unit then follows the cursor unit, not
    // the world unit.
    o.scaledPrint = 0;
    o.cursorUnit = 2;
    EXPECT_EQ(PrintScaleLine(o, 5), "Grid Size 5.00 nmi");
    EXPECT_STREQ(LegendAreaUnit(o), "sq.mi");
    o.cursorUnit = 1;
    EXPECT_EQ(PrintScaleLine(o, 5), "Grid Size 9.26 km");
    EXPECT_STREQ(LegendAreaUnit(o), "sq.km");
}

TEST(PrintTexts, AreasAndScaleConvertFromNauticalMiles) {
    // One square nmi: (1852 / 0.3048)^2 ft^2 = 36.92 million, (1852 / 1609.344)^2 = 1.3243
    // square miles, 1.852^2 = 3.4299 square kilometres.
    EXPECT_EQ(LegendAreaText(1, "Msq.ft"), "36.9");
    EXPECT_EQ(LegendAreaText(1, "sq.mi"), "1.32");
    EXPECT_EQ(LegendAreaText(1, "sq.km"), "3.43");
    EXPECT_EQ(LegendAreaText(10, "sq.mi"), "13.24");

    // The paper length given in a world unit comes back in nmi: 2 ft is 2 × 0.3048 / 1852 nmi and
    // 1852 m is 1 nmi. The km case's float argument sets its looser tolerance.
    EXPECT_DOUBLE_EQ(NmiPerPaperUnit(kPrintNmi, 3), 3);
    EXPECT_NEAR(NmiPerPaperUnit(kPrintMi, 1), 1609.344 / 1852, 1e-9);
    EXPECT_NEAR(NmiPerPaperUnit(kPrintFt, 2), 2 * 0.3048 / 1852, 1e-12);
    EXPECT_NEAR(NmiPerPaperUnit(kPrintKm, 1.852F), 1, 1e-7);
    EXPECT_NEAR(NmiPerPaperUnit(kPrintM, 1852), 1, 1e-9);
}

TEST(PrintTexts, AMonochromePrinterGetsPaletteEntryZeroWithThePatternsKept) {
    OutputOptions o;
    for (int item = 0; item < kOutputItemCount; ++item)
        o.itemColor[static_cast<size_t>(item)] = static_cast<std::uint16_t>(70 + item % 5);
    for (std::uint16_t& word : o.cadLayerColor) word = 45;
    // Copied before mapping so that the colour printer's case starts from the same words.
    OutputOptions colour = o;

    MapColorsForPrinter(o, true);
    EXPECT_EQ(o.itemColor[0], 15);
    // On a monochrome printer item 0 becomes 15, every other item 64 and every CAD layer 32.
    for (int item = 1; item < kOutputItemCount; ++item) EXPECT_EQ(o.itemColor[static_cast<size_t>(item)], 64) << item;
    for (std::uint16_t word : o.cadLayerColor) EXPECT_EQ(word, 32);

    // With colour kept, only item 0 changes to 15; item 1 keeps 71 and the CAD layers keep 45.
    MapColorsForPrinter(colour, false);
    EXPECT_EQ(colour.itemColor[0], 15);
    EXPECT_EQ(colour.itemColor[1], 71);
    EXPECT_EQ(colour.cadLayerColor[0], 45);
}

}  // namespace
}  // namespace graph::output
