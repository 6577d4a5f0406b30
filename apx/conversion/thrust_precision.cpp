/*
 * Rewrites a thrust-coefficient table of the new study so that each coefficient fits its current
 * field format. TruncateThrustCoefficients copies each record into a table built from the
 * program's template, and FormatThrustCoefficient reprints the coefficient fields. While doing so
 * it gathers a count and a log of each value cut or clamped in one ThrustCuts. Only after the
 * rewritten table closes are the gathered cuts reported, in one box and one log block.
 */
#include "apx/conversion/thrust_precision.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <span>

#include "apx/conversion/conversion_steps.h"
#include "apx/conversion/conversion_text.h"
#include "apx/core/values/number_text.h"
#include "apx/res/ids.h"

namespace apx::conversion {

namespace fs = std::filesystem;

namespace {

// The coefficient fields of the thrust tables with their current field formats; the jet
// table holds the first three.
constexpr ThrustCoefficient kThrustCoefficients[] = {
    {5, "GA", 20, 5, -1000.0, 2000.0},
    {6, "GB", 20, 5, -100.0, 100.0},
    {7, "H", 10, 3, -99999.9, 100000.0},
    {8, "K1a or K2", 12, 5, -99999.0, 500000.0},
    {9, "K1b or K3", 12, 5, -99999.0, 500000.0},
};
// The jet table's fields are GA, GB and H, the first three rows above; the general table takes all
// five.
constexpr size_t kJetCoefficients = 3;

std::span<const ThrustCoefficient> CoefficientsOf(const std::string& table) {
    const std::span<const ThrustCoefficient> all(kThrustCoefficients);
    return table == TemplateTableName(IDR_JET_THRUST_COEFFICIENTS) ? all.first(kJetCoefficients) : all;
}

// The decimals a stored text calls for: the field's, moved by an exponent part (e+05, e-07)
// at its end.
int DecimalsFor(const ThrustCoefficient& coefficient, const std::string& text) {
    const size_t n = text.size();
    const bool exponent = n >= 4 && (text[n - 4] == 'e' || text[n - 4] == 'E') &&
                          (text[n - 3] == '+' || text[n - 3] == '-') && std::isdigit(static_cast<unsigned char>(text[n - 2])) &&
                          std::isdigit(static_cast<unsigned char>(text[n - 1]));
    if (!exponent) return coefficient.decimals;
    // Only a two-digit exponent is read; "1.5e+03" in GA (5 decimals) gives 5-3 = 2 decimals, and
    // "2.0e-07" gives 5+7 = 12.
    const int e = (text[n - 2] - '0') * 10 + (text[n - 1] - '0');
    return text[n - 3] == '+' ? coefficient.decimals - e : coefficient.decimals + e;
}

// "%.*f" without the locale; six decimals for a negative count, as printf takes it.
std::string PrintCoefficient(double value, int decimals) {
    char printed[400];
    // A large positive exponent can make the count negative, e.g. "1.0e+07" in GA gives -2,
    // printed with six decimals. A failed conversion yields an empty text.
    const auto r = std::to_chars(printed, printed + sizeof printed, value, std::chars_format::fixed,
                                 decimals < 0 ? 6 : decimals);
    return r.ec == std::errc() ? std::string(printed, r.ptr) : std::string();
}

// Whether the digits before the point (and the sign) need more than the field's width.
bool IntegerPartTooWide(const std::string& printed, int width) {
    // With no point the whole text counts, so "1000000000000.000" in H has 13 integer characters
    // against a width of 10.
    return static_cast<int>(std::min(printed.find('.'), printed.size())) > width;
}

// Each call adds one line and one to the count; the count alone decides whether
// TruncateThrustCoefficients reports anything.
void LogCut(ThrustCuts& cuts, const ThrustCoefficient& coefficient, const std::string& aircraftId,
            const std::string& text, const std::string& written) {
    cuts.log += std::string("The ") + coefficient.label + " user-defined thrust coefficient " + text +
                " for the aircraft \"" + aircraftId + "\" been truncated to " + written + ".\n";
    ++cuts.count;
}

// Texts already at or past the width come back unchanged, never shortened here.
std::string RightAligned(const std::string& text, int width) {
    return static_cast<int>(text.size()) >= width ? text : std::string(width - text.size(), ' ') + text;
}

}  // namespace

std::string FormatThrustCoefficient(const ThrustCoefficient& coefficient, const std::string& aircraftId,
                                    const std::string& text, ThrustCuts& cuts) {
    // A blank field stays blank and is never logged.
    if (text.find_first_not_of(' ') == std::string::npos) return {};
    const double value = core::LeadingDouble(text);
    std::string printed = PrintCoefficient(value, DecimalsFor(coefficient, text));
    // In H, 1e12 clamps to 100000.0 and is written "100000.000", and that clamped text is what the
    // log shows.
    if (IntegerPartTooWide(printed, coefficient.width)) {
        // Cutting would keep the leading digits of a far larger number.
        printed = PrintCoefficient(std::clamp(value, coefficient.minimum, coefficient.maximum), coefficient.decimals);
        LogCut(cuts, coefficient, aircraftId, text, printed);
    } else if (static_cast<int>(printed.size()) > coefficient.width) {
        // The returned text keeps every digit; only the logged text is cut to the width. "1.0e-20"
        // in GA prints 25 decimals (27 characters), of which the first 20 are logged.
        LogCut(cuts, coefficient, aircraftId, text, printed.substr(0, coefficient.width));
    }
    return RightAligned(printed, coefficient.width);
}

bool HoldsThrustCoefficients(const std::string& table) {
    return table == TemplateTableName(IDR_JET_THRUST_COEFFICIENTS) || table == TemplateTableName(IDR_GENERAL_THRUST_COEFFICIENTS);
}

// Reads the table from the new study folder and builds the replacement at that same path from the
// template. It returns false, after a box where one is shown, when it cannot open, create, append
// or close.
bool TruncateThrustCoefficients(const ConversionStepContext& context, const std::string& table) {
    const fs::path path = context.folders.newStudy / table;
    core::DbfFile source;
    if (!source.Open(core::DbfFile::kRead, path.c_str())) {
        ShowConversionError("Cannot open \"" + path.string() + "\".");
        return false;
    }
    ConvertedTable rewritten(path);
    if (!rewritten.Create(TemplateFolder(context.folders.program) / table)) {
        source.Close();
        ShowConversionError("Cannot copy \"" + path.string() + "\" to new directory.");
        return false;
    }
    ThrustCuts cuts;
    core::DbfFile& file = rewritten.File();
    bool written = true;
    // The first failed append stops the loop; records already appended are then discarded with the
    // rest.
    while (written && source.ReadNext()) {
        source.CopyRecordTo(file);
        // Field 1 names the aircraft in each logged line.
        const std::string aircraftId = FieldText(source, 1);
        for (const ThrustCoefficient& coefficient : CoefficientsOf(table)) {
            const std::string text = FormatThrustCoefficient(coefficient, aircraftId, FieldText(source, coefficient.field), cuts);
            file.SetField(coefficient.field, text.c_str());
        }
        written = rewritten.Append();
    }
    source.Close();
    if (!written) {
        rewritten.Discard();
        return false;
    }
    if (!rewritten.Close()) return false;
    // The box and the log block come only after a successful close, so a failed rewrite reports no
    // cuts.
    if (cuts.count > 0) {
        ShowConversionError("The APX 7.0 database structure cannot support the full precision of one or more "
                            "user-defined coefficients in \"" + table +
                            "\", therefore, the values have been truncated. Error information is in the version.txt file.");
        context.log.Line((LogBlockStart(path) + cuts.log).c_str());
    }
    return true;
}

}  // namespace apx::conversion
