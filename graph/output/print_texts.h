#pragma once
// What a printed page of a graphics view says and how its settings change for the printer:
// the title block's three lines, the output legend's area unit and area texts, the world
// distance of one paper unit, and the colour words a monochrome printer gets. Qt-free.
#include <array>
#include <cstdint>
#include <ctime>
#include <string>

#include "graph/output/output_options.h"

namespace graph::output {

// World units of the print scale.
enum PrintWorldUnit : int { kPrintNmi = 0, kPrintMi = 1, kPrintFt = 2, kPrintKm = 3, kPrintM = 4 };

// The longest output folder the title block shows.
inline constexpr std::size_t kPrintFolderChars = 40;

// Nautical miles that one paper unit shows: the paper length in its world unit.
double NmiPerPaperUnit(int worldUnit, float paperLength);

// Line 1: "APX 7.0  " and the local time of *now (of now when null) as "%d-%b-%y  %H:%M".
std::string PrintTitleLine(const std::time_t* now);
// Line 2: the output folder without its trailing separator, its leading components dropped
// while it is longer than 40 characters.
std::string PrintFolderLine(const std::string& folder);
// A view's scaled-printing settings.
struct PrintScale {
    int scaled = 0;
    int paperUnit = 0;      // 0 inch, otherwise centimetre
    float paperLength = 0;  // world distance of one paper unit, in the world unit
    int worldUnit = kPrintNmi;
};
PrintScale PrintScaleOf(const OutputOptions& options);

// Line 3: the scale of scaled printing ("Scale 1 cm = 2 ft"), else the grid size of the
// axis interval (nmi) in kilometres or nautical miles.
std::string PrintScaleLine(const PrintScale& scale, bool kilometres, float axisInterval);
std::string PrintScaleLine(const OutputOptions& options, float axisInterval);

// The legend's area unit: by the world unit with scaled printing ("sq.mi", "Msq.ft",
// "sq.km"), else by the cursor unit.
const char* LegendAreaUnit(const OutputOptions& options);
// An enclosed area (square nmi) in that unit, as the legend shows it.
std::string LegendAreaText(float areaSqNmi, const std::string& unit);

// The colour words a page is printed with: item 0 white (15); on a monochrome printer every
// other item's colour word and the CAD colour words in palette entry 0, patterns kept.
template <typename Word, std::size_t Items, std::size_t CadLayers>
void MapColorsForPrinter(std::array<Word, Items>& items, std::array<Word, CadLayers>& cad, bool monochrome) {
    const auto patternOnly = [](Word& word) { word = static_cast<Word>(word / 32 * 32); };
    if (monochrome) {
        for (std::size_t item = 1; item < Items; ++item) patternOnly(items[item]);
        for (Word& word : cad) patternOnly(word);
    }
    items[0] = 15;
}
void MapColorsForPrinter(OutputOptions& options, bool monochrome);

}  // namespace graph::output
