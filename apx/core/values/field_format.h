#pragma once
// Field formats: the width, units, limits, default and decimals of a numeric field, and the
// formatting, checking and normalising of its text. Values are held in the English unit of
// the pair; the metric unit serves for display and input.
#include <cstdint>

#include "apx/core/text/general_helpers.h"
#include "apx/core/values/units.h"
#include "platform/base/cstring.h"

namespace apx::core {

// English unit first, metric second; {0, 0}: no unit.
struct UnitPair {
    int english;
    int metric;
};

inline constexpr UnitPair kNoUnitPair{kUnitNone, kUnitNone};
inline constexpr UnitPair kFeetMetres{kUnitFt, kUnitM};
inline constexpr UnitPair kNmiKm{kUnitNmi, kUnitKm};
inline constexpr UnitPair kPoundsKg{kUnitLb, kUnitKg};
inline constexpr UnitPair kKnotsKmh{kUnitKt, kUnitKmh};
inline constexpr UnitPair kFpmMPerMin{kUnitFpm, kUnitMPerMin};
inline constexpr UnitPair kFahrenheitCelsius{kUnitF, kUnitC};
inline constexpr UnitPair kInHgMmHg{kUnitInHg, kUnitMmHg};

class FieldFormat {
public:
    constexpr FieldFormat(std::uint8_t width, const UnitPair& units)
        : m_width(width), m_units(&units) {}
    // constexpr, so the shared formats are made at compile time, before anything runs. The
    // destructors have bodies because GCC 12 rejects defaulted constexpr virtual ones.
    constexpr virtual ~FieldFormat() {}

    constexpr std::uint8_t GetWidth() const { return m_width; }
    constexpr const UnitPair& GetUnits() const { return *m_units; }
    // The metric unit when bMetric, else the English one.
    constexpr int GetUnit(bool bMetric) const {
        return bMetric ? m_units->metric : m_units->english;
    }
    double ConvertValue(double x, bool bFromMetric, bool bToMetric) const;

private:
    std::uint8_t m_width;
    const UnitPair* m_units;
};

// 32-bit integer fields. The text checks return 0 or a message id.
class IntFieldFormat : public FieldFormat {
public:
    constexpr IntFieldFormat(std::uint8_t width, const UnitPair& units, std::int32_t min,
                             std::int32_t max, std::int32_t def)
        : FieldFormat(width, units), m_min(min), m_max(max), m_default(def) {}
    constexpr ~IntFieldFormat() override {}

    constexpr std::int32_t GetMin() const { return m_min; }
    constexpr std::int32_t GetMax() const { return m_max; }
    constexpr std::int32_t GetDefault() const { return m_default; }

    // The value (in display units) clamped to the limits in those units and right-justified
    // to the width. Returns the length.
    int Format(CString& out, long value, bool bMetric) const;
    // Trims and checks the text; a valid text is right-justified in its former length, but
    // no wider than the field.
    int Validate(CString& text, bool bMetric) const;
    // The widest text of a value in those units: the field's width, or the width its
    // bounds take in metric units where that is more.
    int GetTextWidth(bool bMetric) const;

private:
    std::int32_t m_min;
    std::int32_t m_max;
    std::int32_t m_default;
};

// The same operations for the larger ranges.
class LongFieldFormat : public IntFieldFormat {
public:
    using IntFieldFormat::IntFieldFormat;
    constexpr ~LongFieldFormat() override {}
};

class RealFieldFormat : public FieldFormat {
public:
    constexpr RealFieldFormat(std::uint8_t width, std::uint8_t decimals, const UnitPair& units,
                              double min, double max, double def)
        : FieldFormat(width, units),
          m_min(min),
          m_max(max),
          m_default(def),
          m_halfUnit(0.5 / PowerOfTen(decimals)),
          m_decimals(decimals) {}
    constexpr ~RealFieldFormat() override {}

    constexpr double GetMin() const { return m_min; }
    constexpr double GetMax() const { return m_max; }
    constexpr double GetDefault() const { return m_default; }
    constexpr double GetHalfUnit() const { return m_halfUnit; }
    constexpr std::uint8_t GetDecimals() const { return m_decimals; }

    // The value (in display units), clamped to the limits and rounded half away from zero,
    // as "%#*.*f" in the width: always with a decimal point. Returns the length.
    virtual int Format(CString& out, double x, bool bMetric) const;
    // Checks the typed text; a valid one is rewritten by Format. 0 or a message id.
    virtual int Parse(CString& text, bool bMetric) const;
    // The widest text of a value in those units: the field's width, or the width its
    // bounds take in metric units where that is more (-9.9 kt is "-18.3" km/h).
    int GetTextWidth(bool bMetric) const;
    // English units. Within half a unit of the last decimal outside the range is accepted.
    virtual bool IsAboveMax(double x) const { return x - m_max > m_halfUnit; }
    virtual bool IsBelowMin(double x) const { return m_min - x > m_halfUnit; }

    // True when the value is within range; otherwise false, and with bClamp the value
    // becomes the violated limit in its own units.
    bool CheckRange(double* value, bool bMetric, bool bClamp) const;
    bool CheckRangeFloat(float* value, bool bMetric, bool bClamp) const;

protected:
    // The checks shared by the real formats: trimmed length, number and range.
    int CheckText(const CString& text, bool bMetric, double* value) const;

private:
    static constexpr double PowerOfTen(int n) { return n <= 0 ? 1.0 : 10.0 * PowerOfTen(n - 1); }

    double m_min;
    double m_max;
    double m_default;
    double m_halfUnit;
    std::uint8_t m_decimals;
};

// Latitudes and longitudes in decimal degrees.
class LatLongFieldFormat : public RealFieldFormat {
public:
    using RealFieldFormat::RealFieldFormat;
    constexpr ~LatLongFieldFormat() override {}
};

// Numbers kept in text fields: formatted without conversion or clamping, and left as typed
// when valid.
class RealTextFormat : public RealFieldFormat {
public:
    using RealFieldFormat::RealFieldFormat;
    constexpr ~RealTextFormat() override {}

    int Format(CString& out, double x, bool bMetric) const override;
    int Parse(CString& text, bool bMetric) const override;
};

// The format's bounds in the units asked for, each formatted by the format, joined by
// "  and  " (integer bounds rounded half away from zero).
CString RangeText(const IntFieldFormat& format, bool bMetric);
CString RangeText(const RealFieldFormat& format, bool bMetric);

}  // namespace apx::core
