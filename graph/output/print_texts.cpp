/*
 * Builds the texts of the printed title block and contour legend, converting nautical-mile figures
 * into the unit chosen for printing with fixed conversion factors. PrintScaleOf gathers the four
 * scaled-printing fields, and both the scale line and the page setup in printing read them. The
 * overloads that take OutputOptions pick kilometre or mile wording from the cursor unit when
 * printing is unscaled, and from the world unit when it is scaled.
 */
#include "graph/output/print_texts.h"

#include <cstdio>

#include "apx/core/text/general_helpers.h"

namespace graph::output {

namespace {

// 1852 m per nautical mile over 0.3048 m per foot gives about 6076.1 ft, and dividing that by 5280
// gives about 1.1508 statute miles.
constexpr double kFeetPerNmi = 1852.0 / 0.3048;
constexpr double kMilesPerNmi = kFeetPerNmi / 5280.0;
constexpr double kKmPerNmi = 1.852;

// Output longer than 63 characters is cut short by snprintf.
std::string Formatted(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Cursor unit 1 selects kilometre figures in these texts; any other value gives miles.
bool KmMode(const OutputOptions& options) { return options.cursorUnit == 1; }

}  // namespace

// Divides the paper length by the world unit's size in nautical miles. For example, 1 paper unit
// showing 2 km gives 2 / 1.852, which is about 1.08 nmi. Any unlisted unit returns the length
// unchanged, as nautical miles.
double NmiPerPaperUnit(int worldUnit, float paperLength) {
    switch (worldUnit) {
    case kPrintMi: return paperLength / kMilesPerNmi;
    case kPrintFt: return paperLength / kFeetPerNmi;
    case kPrintKm: return paperLength / kKmPerNmi;
    case kPrintM: return paperLength / (kKmPerNmi * 1000);
    default: return paperLength;
    }
}

// The first blank in the stamp is doubled; a stamp with no blank is used as it is.
std::string PrintTitleLine(const std::time_t* now) {
    // The program's "dd-Mon-yy hh:mm" with the title's two blanks between date and time.
    CString stamp;
    apx::core::FormatDateTime(stamp, now);
    std::string text = stamp.str();
    if (const size_t blank = text.find(' '); blank != std::string::npos) text.insert(blank, 1, ' ');
    return "APX 7.0  " + text;
}

// One trailing separator is removed. Then leading components are dropped until the text fits
// kPrintFolderChars. With a limit of 10, "a/bb/cccccccccc" becomes "bb/cccccccccc" and then
// "cccccccccc". If the last component alone is too long, it comes back whole.
std::string PrintFolderLine(const std::string& folder) {
    std::string line = folder;
    if (!line.empty() && (line.back() == '/' || line.back() == '\\')) line.pop_back();
    while (line.size() > kPrintFolderChars) {
        const size_t separator = line.find_first_of("/\\");
        if (separator == std::string::npos) break;
        line.erase(0, separator + 1);
    }
    return line;
}

PrintScale PrintScaleOf(const OutputOptions& options) {
    return {options.scaledPrint, options.paperUnit, options.paperLength, options.worldUnit};
}

// Unscaled printing reports the axis interval. In kilometres it is multiplied by 1.852, so 0.5 nmi
// reads "Grid Size 0.93 km".
std::string PrintScaleLine(const PrintScale& scale, bool kilometres, float axisInterval) {
    if (scale.scaled == 0) {
        return kilometres ? Formatted("Grid Size %.2f km", axisInterval * kKmPerNmi)
                          : Formatted("Grid Size %.2f nmi", axisInterval);
    }
    static const char* const kFormats[] = {"%.2f nmi", "%.2f mi", "%.0f ft", "%.2f km", "%.0f m"};
    const int unit = scale.worldUnit;
    // A world unit outside 0 to kPrintM leaves the length empty, so the line ends after "=".
    const std::string length = unit >= 0 && unit <= kPrintM ? Formatted(kFormats[unit], scale.paperLength) : "";
    // Paper unit 0 reads as inches; any other value reads as centimetres.
    return (scale.paperUnit == 0 ? "Scale 1 in = " : "Scale 1 cm = ") + length;
}

std::string PrintScaleLine(const OutputOptions& options, float axisInterval) {
    return PrintScaleLine(PrintScaleOf(options), KmMode(options), axisInterval);
}

const char* LegendAreaUnit(const OutputOptions& options) {
    if (options.scaledPrint == 0) return KmMode(options) ? "sq.km" : "sq.mi";
    switch (options.worldUnit) {
    case kPrintNmi:
    case kPrintMi: return "sq.mi";
    case kPrintFt: return "Msq.ft";
    default: return "sq.km";
    }
}

// Any unit other than "Msq.ft" and "sq.km" falls through to square statute miles. For example, 1
// square nmi prints as "3.43" in sq.km and "1.32" in sq.mi.
std::string LegendAreaText(float areaSqNmi, const std::string& unit) {
    if (unit == "Msq.ft") return Formatted("%.1f", areaSqNmi * kFeetPerNmi * kFeetPerNmi * 1e-6);
    if (unit == "sq.km") return Formatted("%.2f", areaSqNmi * kKmPerNmi * kKmPerNmi);
    return Formatted("%.2f", areaSqNmi * kMilesPerNmi * kMilesPerNmi);
}

void MapColorsForPrinter(OutputOptions& options, bool monochrome) {
    MapColorsForPrinter(options.itemColor, options.cadLayerColor, monochrome);
}

}  // namespace graph::output
