/*
 * Formats numeric field values into fixed-width text and checks typed text against a field's
 * range. The bounds are held in the unit GetUnit(false) gives and are converted whenever the text
 * is metric. Integer fields clamp on output and refuse out-of-range input; real fields do the same
 * through IsBelowMin and IsAboveMax and round to their decimals. Checks return 0 or a string-table
 * id naming the first problem met, in the order empty, bad format, too long, then below or above
 * the range. Numbers are written and read with to_chars and from_chars, so the locale never
 * changes the decimal point.
 */
#include "apx/core/values/field_format.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "apx/core/text/general_helpers.h"
#include "apx/res/ids.h"

namespace apx::core {
namespace {

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// "%#*.*f" without the locale: the program's field texts always use '.'.
std::string FormatFixed(double x, int decimals, int width) {
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, x + 0.0,  // no "-0.0"
                                 std::chars_format::fixed, decimals);
    std::string text(buf, r.ptr);
    // With no decimals a trailing point is added, as printf's '#' flag does: 42 at width 5 becomes
    // "  42.".
    if (decimals == 0) text += '.';
    // Text longer than the width is left whole; only RealTextFormat cuts it.
    if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), ' ');
    return text;
}

// A decimal number, optionally signed, with an optional exponent; nothing else.
bool ParseDecimal(std::string_view text, double* value) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    // Only '+' is skipped before from_chars, which takes '-' but not '+'.
    const std::size_t numberStart = text[0] == '+' ? 1 : 0;
    std::size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    }
    // The mantissa needs at least one digit: "." and "-" fail, while "5." and ".5" pass.
    if (digits == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        const std::size_t expStart = i;
        while (i < text.size() && IsDigit(text[i])) ++i;
        // An 'e' needs digits after its optional sign, so "1e" and "1e+" fail.
        if (i == expStart) return false;
    }
    if (i != text.size()) return false;
    const char* first = text.data() + numberStart;
    const auto r = std::from_chars(first, text.data() + text.size(), *value);
    // Overflow such as "1e999" makes from_chars report an error, so it fails.
    return r.ec == std::errc() && r.ptr == text.data() + text.size() && std::isfinite(*value);
}

// Sign and digits only, with at least one digit.
bool IsIntegerText(std::string_view text) {
    // Callers pass only non-empty text, as they test for emptiness first.
    std::size_t i = (text[0] == '+' || text[0] == '-') ? 1 : 0;
    if (i == text.size()) return false;
    return std::all_of(text.begin() + i, text.end(), IsDigit);
}

CString Trimmed(const CString& text) {
    CString copy = text;
    TrimBlanks(copy);
    return copy;
}

}  // namespace

// The value is converted from the unit of one flag to the unit of the other.
double FieldFormat::ConvertValue(double x, bool bFromMetric, bool bToMetric) const {
    return ConvertUnits(x, GetUnit(bFromMetric), GetUnit(bToMetric));
}

int IntFieldFormat::Format(CString& out, long value, bool bMetric) const {
    long lo = m_min, hi = m_max;
    // The bounds are in base units, so for metric output they are converted and rounded before
    // clamping.
    if (bMetric) {
        lo = ConvertUnitsRounded(m_min, GetUnit(false), GetUnit(true));
        hi = ConvertUnitsRounded(m_max, GetUnit(false), GetUnit(true));
    }
    // Out-of-range values are clamped, not refused.
    value = std::clamp(value, lo, hi);
    // %*ld right-aligns within the width and never cuts a wider number.
    out.Format("%*ld", GetWidth(), value);
    return out.GetLength();
}

int IntFieldFormat::Validate(CString& text, bool bMetric) const {
    const CString copy = Trimmed(text);
    if (copy.IsEmpty()) return IDS_VALUE_REQUIRED;
    // Inner blanks fail, so "1 2" is refused instead of read as 1.
    if (copy.Find(' ') >= 0) return IDS_VALUE_BAD_FORMAT;
    // In metric mode the limit may be wider than the field width, so that converted bounds fit.
    if (copy.GetLength() > GetTextWidth(bMetric)) return IDS_VALUE_TOO_LONG;
    // A lone sign is no number, though the original check let it through as 0.
    if (!IsIntegerText(copy.str())) return IDS_VALUE_BAD_FORMAT;

    long value = std::stol(copy.str());
    // Converted to base units before the range test, since m_min and m_max hold base values.
    value = ConvertUnitsRounded(static_cast<int>(value), GetUnit(bMetric), GetUnit(false));
    if (value < m_min) return IDS_VALUE_BELOW_MINIMUM;
    if (value > m_max) return IDS_VALUE_ABOVE_MAXIMUM;

    CString justified = copy;
    // Right-justified to the shorter of the original text length and the field width: " 12 " (4
    // characters) at width 6 becomes "  12".
    PadLeft(justified, static_cast<std::uint8_t>(std::min<int>(text.GetLength(), GetWidth())), ' ');
    text = justified;
    return 0;
}

int IntFieldFormat::GetTextWidth(bool bMetric) const {
    // When metric changes the unit, a converted bound can need more characters; the widest of the
    // field width and the two formatted bounds is used.
    if (!bMetric || GetUnit(false) == GetUnit(true)) return GetWidth();
    CString low, high;
    Format(low, ConvertUnitsRounded(m_min, GetUnit(false), GetUnit(true)), true);
    Format(high, ConvertUnitsRounded(m_max, GetUnit(false), GetUnit(true)), true);
    return std::max({static_cast<int>(GetWidth()), low.GetLength(), high.GetLength()});
}

int RealFieldFormat::Format(CString& out, double x, bool bMetric) const {
    // The range test is made in base units; a clamped value is the bound converted back to the
    // display unit.
    const double t = bMetric ? ConvertValue(x, true, false) : x;
    if (IsBelowMin(t))
        x = ConvertValue(m_min, false, bMetric);
    else if (IsAboveMax(t))
        x = ConvertValue(m_max, false, bMetric);
    x = RoundToDecimals(x, m_decimals);
    out = FormatFixed(x, m_decimals, GetWidth());
    return out.GetLength();
}

int RealFieldFormat::CheckText(const CString& text, bool bMetric, double* value) const {
    const CString copy = Trimmed(text);
    if (copy.IsEmpty()) return IDS_VALUE_REQUIRED;
    // The length test comes before parsing, so overlong text is reported as too long even if
    // malformed.
    if (copy.GetLength() > GetTextWidth(bMetric)) return IDS_VALUE_TOO_LONG;
    if (!ParseDecimal(copy.str(), value)) return IDS_VALUE_BAD_FORMAT;
    // Only the range test uses base units; *value stays in the unit the text was entered in.
    const double t = ConvertValue(*value, bMetric, false);
    if (IsBelowMin(t)) return IDS_VALUE_BELOW_MINIMUM;
    if (IsAboveMax(t)) return IDS_VALUE_ABOVE_MAXIMUM;
    return 0;
}

int RealFieldFormat::Parse(CString& text, bool bMetric) const {
    double value = 0;
    const int result = CheckText(text, bMetric, &value);
    // A valid entry is rewritten in standard form: "+3.14159" with two decimals becomes "3.14",
    // right-aligned to the width.
    if (result == 0) Format(text, value, bMetric);
    return result;
}

int RealFieldFormat::GetTextWidth(bool bMetric) const {
    if (!bMetric || GetUnit(false) == GetUnit(true)) return GetWidth();
    CString low, high;
    Format(low, ConvertValue(m_min, false, true), true);
    Format(high, ConvertValue(m_max, false, true), true);
    return std::max({static_cast<int>(GetWidth()), low.GetLength(), high.GetLength()});
}

// Returns true when in range. Out of range with bClamp, *value becomes the nearer bound in the
// caller's unit.
bool RealFieldFormat::CheckRange(double* value, bool bMetric, bool bClamp) const {
    const double t = ConvertValue(*value, bMetric, false);
    const bool below = IsBelowMin(t);
    if (!below && !IsAboveMax(t)) return true;
    if (bClamp) *value = ConvertValue(below ? m_min : m_max, false, bMetric);
    return false;
}

bool RealFieldFormat::CheckRangeFloat(float* value, bool bMetric, bool bClamp) const {
    double v = *value;
    const bool inRange = CheckRange(&v, bMetric, bClamp);
    // The float is written back only after a clamp.
    if (!inRange && bClamp) *value = static_cast<float>(v);
    return inRange;
}

// The unit flag is ignored: no clamping or unit conversion, only fixed formatting.
int RealTextFormat::Format(CString& out, double x, bool) const {
    std::string text = FormatFixed(x, GetDecimals(), GetWidth());
    // Cut to the width: 12345.678 with two decimals at width 6 becomes "12345.68", then "12345.".
    if (static_cast<int>(text.size()) > GetWidth()) text.resize(GetWidth());
    out = text;
    return out.GetLength();
}

int RealTextFormat::Parse(CString& text, bool bMetric) const {
    double value = 0;
    // Only checks; the text keeps what was typed.
    return CheckText(text, bMetric, &value);
}

CString RangeText(const IntFieldFormat& format, bool bMetric) {
    // Each bound is converted to the display unit and rounded half away from zero before Format;
    // -2.5 after conversion gives -3.
    auto bound = [&](long value) {
        CString out;
        format.Format(out,
                      static_cast<long>(format.ConvertValue(value, false, bMetric) +
                                        (value < 0 ? -0.5 : 0.5)),
                      bMetric);
        return out;
    };
    return bound(format.GetMin()) + "  and  " + bound(format.GetMax());
}

CString RangeText(const RealFieldFormat& format, bool bMetric) {
    CString low, high;
    // Both bounds are converted to the display unit and then clamped and rounded by Format like
    // any value.
    format.Format(low, format.ConvertValue(format.GetMin(), false, bMetric), bMetric);
    format.Format(high, format.ConvertValue(format.GetMax(), false, bMetric), bMetric);
    return low + "  and  " + high;
}

}  // namespace apx::core
