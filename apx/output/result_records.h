#pragma once
// The records of the seven result tables of an output: contour points, contour area and
// population, area contour coverage, standard and detailed grids, and the noise at
// population and location points. Each table has a text record (the field texts as stored)
// and a typed record (the values, in the study's units when switched to metric). Both are
// driven by the table's field layout; the classes add what differs: key rules, defaults,
// the order of the checks and the contour point's coordinates inside its key.
#include <vector>

#include "apx/core/tables/dbf_record.h"
#include "apx/core/tables/dbf_stream.h"
#include "apx/core/values/field_format.h"
#include "apx/core/values/lat_long_point.h"

namespace apx::output {

namespace resultfmt {
using core::IntFieldFormat;
using core::RealFieldFormat;
inline constexpr RealFieldFormat kLevel{6, 1, core::kNoUnitPair, -99.9, 9999.9, 0.0};
inline constexpr RealFieldFormat kShortLevel{5, 1, core::kNoUnitPair, -99.9, 999.9, 0.0};
inline constexpr IntFieldFormat kTwoDigits{2, core::kNoUnitPair, 1, 99, 1};
inline constexpr IntFieldFormat kGridIndex{3, core::kNoUnitPair, 1, 999, 1};
inline constexpr RealFieldFormat kCoordinate{9, 4, core::kNmiKm, -999.0, 999.0, 0.0};
inline constexpr RealFieldFormat kElevation{7, 1, core::kFeetMetres, -9999.0, 60000.0, 0.0};
inline constexpr IntFieldFormat kPopulation{6, core::kNoUnitPair, 0, 999999, 0};
inline constexpr RealFieldFormat kSmallArea{9, 3, core::kNoUnitPair, 0.0, 99999.999, 0.0};
inline constexpr RealFieldFormat kLargeArea{9, 2, core::kNoUnitPair, 0.0, 999999.99, 0.0};
inline constexpr RealFieldFormat kAcres{9, 1, core::kNoUnitPair, 0.0, 9999999.9, 0.0};
inline constexpr RealFieldFormat kAreaPercent{6, 2, core::kNoUnitPair, -99.0, 100.0, 0.0};
inline constexpr RealFieldFormat kDistance{9, 1, core::kFeetMetres, 0.0, 9999999.0, 0.0};
inline constexpr IntFieldFormat kAltitude{5, core::kFeetMetres, -9999, 60000, 0};
inline constexpr RealFieldFormat kAngle{4, 1, core::kNoUnitPair, 0.0, 90.0, 0.0};
inline constexpr RealFieldFormat kSpeed{5, 1, core::kKnotsKmh, 0.0, 600.0, 0.0};
inline constexpr RealFieldFormat kThrust{9, 2, core::kNoUnitPair, 0.0, 999999.0, 1.0};
inline constexpr RealFieldFormat kEquivalent{11, 6, core::kNoUnitPair, 0.0, 9999.999999, 0.0};
inline constexpr RealFieldFormat kPercent{7, 3, core::kNoUnitPair, 0.0, 100.0, 0.0};
}  // namespace resultfmt

// One field of a result table: how it is stored, shown and checked.
struct ResultField {
    enum Kind { kText, kCode, kReal, kInt, kLatitude, kLongitude };
    Kind kind;
    int width;            // the dBase width
    const char* heading;  // the column heading; its blanks place the text
    bool key = false;
    const core::RealFieldFormat* real = nullptr;
    const core::IntFieldFormat* integer = nullptr;
    // A code field's letters, kept as the letter in the typed record; null: the Yes/No
    // codes, kept as their index.
    const char* letters = nullptr;
    // A number's text may be this long when its record keeps more characters than the
    // format's width; 0: the format's width.
    int textWidth = 0;

    bool IsNumber() const { return kind == kReal || kind == kInt; }
    bool HasUnits() const;
};

struct ResultLayout {
    std::vector<ResultField> fields;
    bool contour = false;  // contour tables are read in any study version
    // The dBase field checks of the table's header, in field order.
    std::vector<core::DbfFieldCheck> FieldChecks() const;
};

const ResultLayout& ContourPtLayout();
const ResultLayout& ContourPopLayout();
const ResultLayout& ContourBoundLayout();
const ResultLayout& StandardGridLayout();
const ResultLayout& DetailGridLayout();
const ResultLayout& NoisePopLayout();
const ResultLayout& NoiseLocLayout();

class CResultRecord;

// The text record: every field's text by ordinal; field 1 is the base's key text.
class CTResultRecord : public core::CTDbfObj {
public:
    const ResultLayout& Layout() const { return *m_layout; }
    int FieldCount() const { return static_cast<int>(m_layout->fields.size()); }
    const CString& Text(int field) const;
    void SetText(int field, const CString& text);
    bool IsMetric() const { return (m_flags & core::kRecordMetric) != 0; }

    void SetFromRecord(const core::CDbfObj* record) override;
    void Copy(const core::CTDbfObj& other) override;
    bool IsEqual(const core::CTDbfObj* other) const override;
    void GetKey(CString& out) const override;
    bool SetKey(const CString& text, bool bTrim) override;
    void GetIndexKey(CString& out) const override;
    void Normalize(bool bAll) override;
    bool Read(core::DbfStream* stream, int n) override;
    bool ReadVersion(core::DbfStream* stream, int version) override;
    void Write(core::DbfStream* stream) override;

protected:
    CTResultRecord(const ResultLayout& layout, std::uint8_t flags, bool bDefaults);

    // Each key part split off the full key by its width; the parts' lengths.
    std::vector<int> SplitKey(const CString& text);
    // The checks shared by the classes: 0, or the message id with the field in *pField.
    int CheckNumber(int field, int* pField);
    int CheckYesNo(int field, int* pField) const;
    int CheckLength(int field, int length, int* pField) const;
    int CheckPosition(int latField, int* pField) const;
    // The level key checked as it stands, rewritten in its normal form when valid.
    int CheckLevelKey(int* pField);
    // Every number with its format's default, latitude and longitude 0.
    void FillDefaults();

private:
    bool IsKeyPart(int field) const { return m_layout->fields[static_cast<std::size_t>(field - 1)].key; }
    CString& TextRef(int field);

    const ResultLayout* m_layout;
    std::vector<CString> m_texts;  // by field ordinal - 1; [0] unused (the key text)
};

// The typed record: numbers by field ordinal, codes as indexes, latitude and longitude as a
// point. Key parts stay inside the key text.
class CResultRecord : public core::CDbfObj {
public:
    const ResultLayout& Layout() const { return *m_layout; }
    double Value(int field) const { return m_values[static_cast<std::size_t>(field - 1)]; }
    void SetValue(int field, double value) { m_values[static_cast<std::size_t>(field - 1)] = value; }
    const core::LatLongPoint& Position() const { return m_position; }

    void SetFromText(const core::CTDbfObj* text) override;
    void Copy(const core::CDbfObj& other) override;
    void SetUnits(int bMetric) override;

protected:
    CResultRecord(const ResultLayout& layout, std::uint8_t flags);
    // The unit-bearing values converted from the current to the requested units.
    void ConvertValues(bool bMetric);

    core::LatLongPoint m_position;

private:
    const ResultLayout* m_layout;
    std::vector<double> m_values;  // numbers, and codes as their list index
};

// ---- conr_pts.dbf: LEVEL, IS, X-COORD and Y-COORD make the key.

class CTContourPt : public CTResultRecord {
public:
    CTContourPt(std::uint8_t flags, bool bDefaults);
    bool SetKey(const CString& text, bool bTrim) override;
    int Validate(bool bLenient, int* pField) override;
};

class CContourPt : public CResultRecord {
public:
    explicit CContourPt(std::uint8_t flags);
    // Converts the coordinates inside the key text.
    void SetUnits(int bMetric) override;
};

// ---- pop_conr.dbf and pct_area.dbf: one row per contour level.

class CTContourPop : public CTResultRecord {
public:
    CTContourPop(std::uint8_t flags, bool bDefaults);
    bool SetKey(const CString& text, bool bTrim) override;
    int Validate(bool bLenient, int* pField) override;
};

class CContourPop : public CResultRecord {
public:
    explicit CContourPop(std::uint8_t flags);
};

class CTContourBound : public CTResultRecord {
public:
    CTContourBound(std::uint8_t flags, bool bDefaults);
    bool SetKey(const CString& text, bool bTrim) override;
    int Validate(bool bLenient, int* pField) override;
};

class CContourBound : public CResultRecord {
public:
    explicit CContourBound(std::uint8_t flags);
};

// ---- grid_std.dbf: GRID, I and J make the key.

class CTStandardGrid : public CTResultRecord {
public:
    CTStandardGrid(std::uint8_t flags, bool bDefaults);
    bool SetKey(const CString& text, bool bTrim) override;
    int Validate(bool bLenient, int* pField) override;
};

class CStandardGrid : public CResultRecord {
public:
    explicit CStandardGrid(std::uint8_t flags);
};

// ---- grid_dtl.dbf: the first eleven fields make the key.

class CTDetailGrid : public CTResultRecord {
public:
    CTDetailGrid(std::uint8_t flags, bool bDefaults);
    bool SetKey(const CString& text, bool bTrim) override;
    int Validate(bool bLenient, int* pField) override;
};

class CDetailGrid : public CResultRecord {
public:
    explicit CDetailGrid(std::uint8_t flags);
};

// ---- pop_nois.dbf and loc_nois.dbf: a point identifier and its value.

class CTNoisePoint : public CTResultRecord {
public:
    int Validate(bool bLenient, int* pField) override;

protected:
    using CTResultRecord::CTResultRecord;
};

class CTNoisePopPt : public CTNoisePoint {
public:
    CTNoisePopPt(std::uint8_t flags, bool bDefaults);
};

class CTNoiseLocPt : public CTNoisePoint {
public:
    CTNoiseLocPt(std::uint8_t flags, bool bDefaults);
};

class CNoisePoint : public CResultRecord {
public:
    // Nothing has units: the record stays as it is, flag included.
    void SetUnits(int) override {}

protected:
    using CResultRecord::CResultRecord;
};

class CNoisePopPt : public CNoisePoint {
public:
    explicit CNoisePopPt(std::uint8_t flags);
};

class CNoiseLocPt : public CNoisePoint {
public:
    explicit CNoiseLocPt(std::uint8_t flags);
};

}  // namespace apx::output
