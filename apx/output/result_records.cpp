/*
 * Describes each result table's fields as a ResultLayout and implements two record forms over it.
 * CTResultRecord keeps every field as text, with field 1 in m_key; it reads and writes table rows,
 * pads key parts into keys and index keys, and checks texts against the field formats.
 * CResultRecord keeps the same fields as doubles plus one latitude/longitude position and converts
 * them between English and metric units. SetFromRecord and SetFromText carry the non-key fields
 * between the two forms. Each table's subclasses fix its layout, its starting texts or values, how
 * a key text is split and accepted, and the order its fields are validated in.
 */
#include "apx/output/result_records.h"

#include <cmath>
#include <cstdlib>

#include "apx/airport/layout_values.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/values/lat_long_text.h"
#include "apx/core/values/units.h"
#include "apx/res/ids.h"
#include "platform/base/string_source.h"

namespace apx::output {

namespace rf = resultfmt;
using Field = ResultField;

namespace {

// A level: a 6-wide real in the kLevel format, a key part only when asked.
Field Level(const char* heading, bool key = false) { return {Field::kReal, 6, heading, key, &rf::kLevel}; }
Field Real(const char* heading, const core::RealFieldFormat& format, bool key = false) {
    return {Field::kReal, format.GetWidth(), heading, key, &format};
}
Field Int(const char* heading, const core::IntFieldFormat& format, bool key = false) {
    return {Field::kInt, format.GetWidth(), heading, key, nullptr, &format};
}
Field Text(const char* heading, int width, bool key) { return {Field::kText, width, heading, key}; }
// A one-character code: with letters its value is the letter's character code, without them it is
// a yes/no value, as SetFromRecord and SetFromText treat it.
Field Code(const char* heading, const char* letters = nullptr) {
    return {Field::kCode, 1, heading, false, nullptr, nullptr, letters};
}
// Never key parts; a latitude field must be followed directly by its longitude, since Normalize,
// CheckPosition and SetFromText read the pair at n and n + 1.
Field Latitude() { return {Field::kLatitude, 10, "  LATITUDE"}; }
Field Longitude() { return {Field::kLongitude, 11, "  LONGITUDE"}; }
// The standard grid's metric columns: their records keep six characters whatever the width.
Field GridMetric(const char* heading, const core::RealFieldFormat& format) {
    Field f = Real(heading, format);
    f.textWidth = 6;
    return f;
}

CString Trimmed(const CString& text) {
    CString copy = text;
    core::TrimBlanks(copy);
    return copy;
}

// Stores the failing field number when pField is given and passes the message id through, so
// checks can return it directly.
int Fail(int* pField, int field, int id) {
    if (pField != nullptr) *pField = field;
    return id;
}

// The number check of a field's text on a copy: the record's text is left as it is.
int CheckNumberText(const Field& f, CString text, bool metric) {
    if (f.kind == Field::kInt) return f.integer->Validate(text, metric);
    // A textWidth over the format's width, such as the 6 of the grid metrics or the 9 of the area
    // percent, is parsed with a copy of the format widened to it, keeping its decimals, units,
    // limits and default.
    if (f.textWidth > f.real->GetWidth()) {
        const core::RealFieldFormat wide(static_cast<std::uint8_t>(f.textWidth), f.real->GetDecimals(),
                                         f.real->GetUnits(), f.real->GetMin(), f.real->GetMax(),
                                         f.real->GetDefault());
        return wide.Parse(text, metric);
    }
    return f.real->Parse(text, metric);
}

CString FormatNumber(const Field& f, double value, bool metric) {
    CString out;
    // Integer fields round half away from zero before formatting, e.g. 2.5 shows as 3.
    if (f.kind == Field::kInt)
        f.integer->Format(out, std::lround(value), metric);
    else
        f.real->Format(out, value, metric);
    return out;
}

const core::FieldFormat& FormatOf(const Field& f) {
    return f.kind == Field::kInt ? static_cast<const core::FieldFormat&>(*f.integer) : *f.real;
}

}  // namespace

bool ResultField::HasUnits() const {
    if (!IsNumber()) return false;
    return FormatOf(*this).GetUnits().english != core::kUnitNone;
}

std::vector<core::DbfFieldCheck> ResultLayout::FieldChecks() const {
    std::vector<core::DbfFieldCheck> checks;
    // One check per field in layout order, so check n matches table field n; latitude and
    // longitude are numeric 10.6 and 11.6, and text and code fields are character fields of their
    // width.
    for (const Field& f : fields) {
        if (f.kind == Field::kReal) checks.push_back(core::DbfFieldCheck::Real(*f.real));
        else if (f.kind == Field::kInt) checks.push_back(core::DbfFieldCheck::Int(*f.integer));
        else if (f.kind == Field::kLatitude) checks.push_back(core::DbfFieldCheck::Plain('N', 10, 6));
        else if (f.kind == Field::kLongitude) checks.push_back(core::DbfFieldCheck::Plain('N', 11, 6));
        else checks.push_back(core::DbfFieldCheck::Plain('C', f.width));
    }
    return checks;
}

const ResultLayout& ContourPtLayout() {
    // Level, IS, X and Y form the key; the trailing true marks a contour table, whose ReadVersion
    // skips the version read.
    static const ResultLayout layout{{Level(" LEVEL", true), Int("IS", rf::kTwoDigits, true), Code("PN", "PN"),
                                      Real("  X-COORD", rf::kCoordinate, true), Real("  Y-COORD", rf::kCoordinate, true),
                                      Code("OK"), Latitude(), Longitude()},
                                     true};
    return layout;
}

const ResultLayout& ContourPopLayout() {
    // Only the level is a key part; CContourPopDoc checks the first five fields at open.
    static const ResultLayout layout{{Level(" LEVEL", true), Code("OK"), Int("POPULATION", rf::kPopulation),
                                      Real("    SQ.KM", rf::kSmallArea), Real("    SQ.MI", rf::kSmallArea),
                                      Real("  M.SQ.FT", rf::kLargeArea), Real("    ACRES", rf::kAcres)},
                                     true};
    return layout;
}

const ResultLayout& ContourBoundLayout() {
    static const ResultLayout layout = [] {
        Field percent = Real("   % OF AREA  ", rf::kAreaPercent);
        percent.textWidth = 9;
        return ResultLayout{{Level(" LEVEL", true), Code(" CONTOUR OK "), Code(" BOUNDARY OK "), percent}, true};
    }();
    return layout;
}

const ResultLayout& StandardGridLayout() {
    static const ResultLayout layout = [] {
        ResultLayout l{{Text("GRID    ", 8, true), Int("  I", rf::kGridIndex, true), Int("  J", rf::kGridIndex, true),
                        Real("  X-COORD", rf::kCoordinate), Real("  Y-COORD", rf::kCoordinate),
                        Real("    ELEV", rf::kElevation), Latitude(), Longitude(), Level(" METRIC")}};
        // The time-above metrics (TALA, TAPNL, TALC) reach beyond 999.9.
        const struct {
            const char* heading;
            const core::RealFieldFormat* format;
        } metrics[] = {{"  DNL", &rf::kShortLevel},  {" CNEL", &rf::kShortLevel}, {" LAEQ", &rf::kShortLevel},
                       {"LAEQD", &rf::kShortLevel},  {"LAEQN", &rf::kShortLevel}, {"  SEL", &rf::kShortLevel},
                       {"LAMAX", &rf::kShortLevel},  {"  TALA", &rf::kLevel},     {"  NEF", &rf::kShortLevel},
                       {"WECPNL", &rf::kShortLevel}, {" EPNL", &rf::kShortLevel}, {"PNLTM", &rf::kShortLevel},
                       {" TAPNL", &rf::kLevel},      {" CEXP", &rf::kShortLevel}, {"LCMAX", &rf::kShortLevel},
                       {"  TALC", &rf::kLevel}};
        for (const auto& m : metrics) l.fields.push_back(GridMetric(m.heading, *m.format));
        return l;
    }();
    return layout;
}

const ResultLayout& DetailGridLayout() {
    // Twenty fields: the first eleven, METRIC through the second S, are key parts, and Validate
    // checks numbers from field 12.
    static const ResultLayout layout{
        {Text("METRIC", 6, true), Text("GRID    ", 8, true), Int("  I", rf::kGridIndex, true),
         Int("  J", rf::kGridIndex, true), Text("ACFT ", 12, true), Text("OP", 1, true), Text("PROFILE ", 8, true),
         Text("S", 1, true), Text("RWY", 8, true), Text("TRACK   ", 8, true), Text("S", 1, true),
         Real(" DISTANCE", rf::kDistance), Int("  ALT", rf::kAltitude), Real(" ANG", rf::kAngle),
         Real("SPEED", rf::kSpeed), Real("  THRUST", rf::kThrust), Real("  EQUIVAL", rf::kEquivalent),
         Level("   ONE"), Level("   ALL"), Real("PERCENT", rf::kPercent)}};
    return layout;
}

const ResultLayout& NoisePopLayout() {
    static const ResultLayout layout{{Text("POPULATN-POINT ", 15, true), Level("METRIC")}};
    return layout;
}

const ResultLayout& NoiseLocLayout() {
    static const ResultLayout layout{{Text("POINT ", 6, true), Level("METRIC")}};
    return layout;
}

// ---- CTResultRecord

CTResultRecord::CTResultRecord(const ResultLayout& layout, std::uint8_t flags, bool bDefaults)
    : CTDbfObj(flags, bDefaults), m_layout(&layout), m_texts(layout.fields.size()) {}

// Field 1 lives in m_key and m_texts[0] stays unused; callers pass field numbers from 1 to
// FieldCount.
CString& CTResultRecord::TextRef(int field) { return field == 1 ? m_key : m_texts[static_cast<std::size_t>(field - 1)]; }

const CString& CTResultRecord::Text(int field) const {
    return field == 1 ? m_key : m_texts[static_cast<std::size_t>(field - 1)];
}

void CTResultRecord::SetText(int field, const CString& text) { TextRef(field) = text; }

// Numbers get their format's default in the record's units and positions 0.0 in decimal degrees;
// text and code fields keep what the constructor set.
void CTResultRecord::FillDefaults() {
    for (int n = 1; n <= FieldCount(); ++n) {
        const Field& f = m_layout->fields[static_cast<std::size_t>(n - 1)];
        if (f.kind == Field::kReal)
            TextRef(n) = FormatNumber(f, f.real->GetDefault(), IsMetric());
        else if (f.kind == Field::kInt)
            TextRef(n) = FormatNumber(f, f.integer->GetDefault(), IsMetric());
        else if (f.kind == Field::kLatitude || f.kind == Field::kLongitude)
            core::FormatLatLongText(TextRef(n), 0.0, f.kind == Field::kLongitude, core::kDecimalDegrees);
    }
}

void CTResultRecord::SetFromRecord(const core::CDbfObj* record) {
    CTDbfObj::SetFromRecord(record);
    // record is cast without a check, so it must be a CResultRecord of the same table; its values
    // are indexed by this layout's field numbers and formatted in its units.
    const auto* typed = static_cast<const CResultRecord*>(record);
    const bool metric = typed->IsMetric();
    for (int n = 1; n <= FieldCount(); ++n) {
        const Field& f = m_layout->fields[static_cast<std::size_t>(n - 1)];
        if (f.key) continue;
        CString& text = TextRef(n);
        switch (f.kind) {
        case Field::kReal:
        case Field::kInt: text = FormatNumber(f, typed->Value(n), metric); break;
        case Field::kCode:
            // A lettered code shows its stored character, 0 giving an empty text; a yes/no code
            // shows Y for 1.0 and N for anything else.
            if (f.letters != nullptr) {
                const char letter = static_cast<char>(typed->Value(n));
                text = letter != '\0' ? CString(letter) : CString();
            } else {
                text = CString(typed->Value(n) == 1.0 ? 'Y' : 'N');
            }
            break;
        case Field::kLatitude:
            core::FormatLatLongText(text, typed->Position().Latitude(), false, core::kDecimalDegrees);
            break;
        case Field::kLongitude:
            core::FormatLatLongText(text, typed->Position().Longitude(), true, core::kDecimalDegrees);
            break;
        case Field::kText: break;
        }
    }
}

void CTResultRecord::Copy(const core::CTDbfObj& other) {
    if (&other == this) return;
    CTDbfObj::Copy(other);
    // m_layout is kept, so other must be of the same table.
    m_texts = static_cast<const CTResultRecord&>(other).m_texts;
}

bool CTResultRecord::IsEqual(const core::CTDbfObj* other) const {
    if (!CTDbfObj::IsEqual(other)) return false;
    const auto* o = static_cast<const CTResultRecord*>(other);
    // Starts at 2 because field 1 is m_key; key parts are skipped too, so only non-key texts are
    // compared after the base check.
    for (int n = 2; n <= FieldCount(); ++n)
        if (!IsKeyPart(n) && Text(n) != o->Text(n)) return false;
    return true;
}

void CTResultRecord::GetKey(CString& out) const {
    out.Empty();
    // Key parts joined in field order as stored; Normalize keeps the wider ones padded to their
    // widths.
    for (int n = 1; n <= FieldCount(); ++n)
        if (IsKeyPart(n)) out += Text(n);
}

bool CTResultRecord::SetKey(const CString& text, bool bTrim) { return CTDbfObj::SetKey(text, bTrim); }

std::vector<int> CTResultRecord::SplitKey(const CString& text) {
    std::vector<int> lengths;
    int offset = 0;
    // Cuts text into consecutive slices of each key part's width, storing each and returning its
    // real length; a part starting past the end is emptied and counts 0. E.g. 12 characters of a
    // standard grid key give 8, 3, 1.
    for (int n = 1; n <= FieldCount(); ++n) {
        if (!IsKeyPart(n)) continue;
        const int width = m_layout->fields[static_cast<std::size_t>(n - 1)].width;
        TextRef(n) = offset < text.GetLength() ? text.Mid(offset, width) : CString();
        lengths.push_back(TextRef(n).GetLength());
        offset += width;
    }
    return lengths;
}

void CTResultRecord::GetIndexKey(CString& out) const {
    out.Empty();
    for (int n = 1; n <= FieldCount(); ++n) {
        const Field& f = m_layout->fields[static_cast<std::size_t>(n - 1)];
        if (!f.key) continue;
        // One-letter parts as they are.
        CString part = f.width == 1 ? Text(n) : Trimmed(Text(n));
        const auto width = static_cast<std::uint8_t>(f.width);
        if (part.IsEmpty()) {
            // Grid indexes are always padded with blanks; other empty parts sort first.
            part = CString(f.integer == &rf::kGridIndex ? ' ' : core::kKeyWildcard, f.width);
        } else if (f.IsNumber()) {
            core::PadLeft(part, width, ' ');
        } else {
            core::PadRight(part, width, ' ');
        }
        out += part;
    }
}

void CTResultRecord::Normalize(bool bAll) {
    for (int n = 1; n <= FieldCount(); ++n) {
        const Field& f = m_layout->fields[static_cast<std::size_t>(n - 1)];
        CString& text = TextRef(n);
        const auto width = static_cast<std::uint8_t>(f.width);
        // Wider key parts are always trimmed and re-padded, numbers to the right and texts to the
        // left; one-character parts stay as they are. Non-key numbers are padded only with bAll,
        // which Read passes and the constructors do not.
        if (f.key && f.width > 1) {
            core::TrimBlanks(text);
            if (f.IsNumber()) core::PadLeft(text, width, ' ');
            else core::PadRight(text, width, ' ');
        } else if (bAll && f.IsNumber()) {
            core::TrimBlanks(text);
            core::PadLeft(text, width, ' ');
        }
    }
    if (!bAll) return;
    // Stops one short of the end so n + 1 names the longitude after each latitude, which is
    // justified with it.
    for (int n = 1; n < FieldCount(); ++n)
        if (m_layout->fields[static_cast<std::size_t>(n - 1)].kind == Field::kLatitude)
            core::JustifyLatLongText(TextRef(n), TextRef(n + 1), core::kDecimalDegrees);
}

bool CTResultRecord::Read(core::DbfStream* stream, int n) {
    if (!CTDbfObj::Read(stream, n)) return false;
    for (int i = 1; i <= FieldCount(); ++i) {
        const Field& f = m_layout->fields[static_cast<std::size_t>(i - 1)];
        CString& text = TextRef(i);
        // A code is read as one character, NUL giving an empty text, which Write then leaves
        // unset.
        if (f.kind == Field::kCode) {
            char c = '\0';
            stream->GetFieldChar(i, &c);
            text = c != '\0' ? CString(c) : CString();
            continue;
        }
        stream->GetFieldString(i, text);
        // Numbers and wider texts are trimmed here and re-padded by Normalize(true); one-character
        // texts keep a blank as read.
        if (f.IsNumber() || (f.kind == Field::kText && f.width > 1)) core::TrimBlanks(text);
    }
    Normalize(true);
    return true;
}

bool CTResultRecord::ReadVersion(core::DbfStream* stream, int version) {
    // The contour tables are made anew by every contouring, whatever the study's version.
    if (m_layout->contour) return true;
    return CTDbfObj::ReadVersion(stream, version);
}

void CTResultRecord::Write(core::DbfStream* stream) {
    CTDbfObj::Write(stream);
    for (int n = 1; n <= FieldCount(); ++n) {
        const Field& f = m_layout->fields[static_cast<std::size_t>(n - 1)];
        if (f.kind == Field::kCode) {
            if (!Text(n).IsEmpty()) stream->SetFieldChar(n, Text(n)[0]);
        } else {
            stream->SetFieldString(n, Text(n));
        }
    }
}

int CTResultRecord::CheckNumber(int field, int* pField) {
    // Checked on a copy of the text, so a parse that reformats leaves the record unchanged.
    const int id = CheckNumberText(m_layout->fields[static_cast<std::size_t>(field - 1)], Text(field), IsMetric());
    return id != 0 ? Fail(pField, field, id) : 0;
}

int CTResultRecord::CheckLevelKey(int* pField) {
    CString key = m_key;
    // Parsed in English units; only on success does the parsed text replace m_key, and a failure
    // reports field 1 and leaves the key as it was.
    const int id = rf::kLevel.Parse(key, false);
    if (id != 0) return Fail(pField, 1, id);
    m_key = key;
    return 0;
}

int CTResultRecord::CheckYesNo(int field, int* pField) const {
    const CString& text = Text(field);
    // Passes only a single yes/no letter; empty text fails as an invalid type.
    if (text.GetLength() == 1 && airport::IsYesNoLetter(text[0])) return 0;
    return Fail(pField, field, IDS_VALUE_INVALID_TYPE);
}

int CTResultRecord::CheckLength(int field, int length, int* pField) const {
    return Text(field).GetLength() != length ? Fail(pField, field, IDS_LENGTH_INCORRECT) : 0;
}

int CTResultRecord::CheckPosition(int latField, int* pField) const {
    CString lat = Text(latField), lon = Text(latField + 1);
    bool lonBad = false;
    const int id = core::ValidateLatLongText(lat, lon, core::kDecimalDegrees, &lonBad);
    // A longitude fault is reported at latField + 1, anything else at latField.
    return id != 0 ? Fail(pField, lonBad ? latField + 1 : latField, id) : 0;
}

// ---- CResultRecord

CResultRecord::CResultRecord(const ResultLayout& layout, std::uint8_t flags)
    : CDbfObj(flags), m_layout(&layout), m_values(layout.fields.size(), 0.0) {
    // Values start at 0 and non-key reals at their format's default; ints, codes and key fields
    // stay 0.
    for (std::size_t i = 0; i < layout.fields.size(); ++i)
        if (layout.fields[i].kind == Field::kReal && !layout.fields[i].key) m_values[i] = layout.fields[i].real->GetDefault();
}

void CResultRecord::SetFromText(const core::CTDbfObj* text) {
    CDbfObj::SetFromText(text);
    // text is cast without a check and must be of the same table; key fields are skipped as in
    // SetFromRecord.
    const auto* t = static_cast<const CTResultRecord*>(text);
    for (int n = 1; n <= t->FieldCount(); ++n) {
        const Field& f = m_layout->fields[static_cast<std::size_t>(n - 1)];
        if (f.key) continue;
        switch (f.kind) {
        // atof and atol give 0 for text that is not a number, so no error comes from here.
        case Field::kReal: SetValue(n, std::atof(t->Text(n))); break;
        case Field::kInt: SetValue(n, static_cast<double>(std::atol(t->Text(n)))); break;
        case Field::kCode: {
            const char c = t->Text(n).IsEmpty() ? '\0' : t->Text(n)[0];
            // A lettered code stores the character's code, so P is stored as 'P'; a yes/no code
            // stores its index in YesNoList.
            SetValue(n, f.letters != nullptr ? static_cast<double>(c) : airport::YesNoList().IndexOfCode(c));
            break;
        }
        case Field::kLatitude: {
            // The pair is parsed here from fields n and n + 1 into a reset position, so the
            // longitude case below does nothing.
            CString lat = t->Text(n), lon = t->Text(n + 1);
            int error = 0;
            bool lonBad = false;
            m_position = core::LatLongPoint();
            m_position.SetFromText(lat, lon, &error, core::kDecimalDegrees, &lonBad);
            break;
        }
        case Field::kLongitude:
        case Field::kText: break;
        }
    }
}

void CResultRecord::Copy(const core::CDbfObj& other) {
    if (&other == this) return;
    CDbfObj::Copy(other);
    const auto& o = static_cast<const CResultRecord&>(other);
    m_values = o.m_values;
    m_position = o.m_position;
}

void CResultRecord::ConvertValues(bool bMetric) {
    // from is the current units. Key fields are skipped, so CContourPt converts its key
    // coordinates itself, and unitless fields never change.
    const bool from = IsMetric();
    for (std::size_t i = 0; i < m_layout->fields.size(); ++i) {
        const Field& f = m_layout->fields[i];
        if (f.key || !f.HasUnits()) continue;
        const core::FieldFormat& format = FormatOf(f);
        // Integer fields are converted with rounding and stay whole.
        if (f.kind == Field::kInt)
            m_values[i] = core::ConvertUnitsRounded(static_cast<int>(std::lround(m_values[i])), format.GetUnit(from),
                                                    format.GetUnit(bMetric));
        else
            m_values[i] = format.ConvertValue(m_values[i], from, bMetric);
    }
}

void CResultRecord::SetUnits(int bMetric) {
    // Only 0 and 1 are taken, and asking for the current units does nothing; values convert before
    // the base call because ConvertValues reads IsMetric as the source units.
    if (bMetric != 0 && bMetric != 1) return;
    if ((bMetric == 1) == IsMetric()) return;
    ConvertValues(bMetric == 1);
    CDbfObj::SetUnits(bMetric);
}

// ---- conr_pts.dbf

CTContourPt::CTContourPt(std::uint8_t flags, bool bDefaults) : CTResultRecord(ContourPtLayout(), flags, bDefaults) {
    // P and the first yes/no letter are set whether or not defaults are filled.
    SetText(3, "P");
    SetText(6, CString(airport::YesNoLetter(0)));
    if (bDefaults) {
        FillDefaults();
        // The study origin replaces the 0.0 position that FillDefaults wrote.
        double lat = 0.0, lon = 0.0;
        airport::StudyOrigin(lat, lon);
        CString latText, lonText;
        core::FormatLatLongText(latText, lat, false, core::kDecimalDegrees);
        core::FormatLatLongText(lonText, lon, true, core::kDecimalDegrees);
        SetText(7, latText);
        SetText(8, lonText);
    }
    Normalize(false);
}

bool CTContourPt::SetKey(const CString& text, bool) {
    const std::vector<int> lengths = SplitKey(text);
    int total = 0;
    for (int length : lengths) total += length;
    // True only when the slices add up to 26 characters.
    return total == 26;
}

int CTContourPt::Validate(bool, int* pField) {
    // Fields are checked in order 1 to 8 and the first failure is returned; PN must be exactly P
    // or N.
    if (const int id = CheckLevelKey(pField)) return id;
    if (const int id = CheckNumber(2, pField)) return id;
    if (Text(3) != "P" && Text(3) != "N") return Fail(pField, 3, IDS_VALUE_INVALID_TYPE);
    for (int n : {4, 5})
        if (const int id = CheckNumber(n, pField)) return id;
    if (const int id = CheckYesNo(6, pField)) return id;
    return CheckPosition(7, pField);
}

CContourPt::CContourPt(std::uint8_t flags) : CResultRecord(ContourPtLayout(), flags) {
    // Value 3 holds the character code of P and value 6 is 1, which SetFromRecord shows as Y.
    SetValue(3, 'P');
    SetValue(6, 1);
}

void CContourPt::SetUnits(int bMetric) {
    if (bMetric != 0 && bMetric != 1) return;
    const bool to = bMetric == 1;
    if (to == IsMetric()) return;
    // One scratch record serves every conversion: unit switching is not reentrant.
    static CTContourPt scratch(3, false);
    // X and Y are key parts held only in m_key, out of ConvertValues' reach: the key is split on
    // the scratch record, level and IS are kept as they are, and X and Y are converted and
    // reformatted in the new units.
    scratch.SetKey(m_key, false);
    CString key = scratch.Text(1) + scratch.Text(2);
    for (int n : {4, 5}) {
        const double value = rf::kCoordinate.ConvertValue(std::atof(scratch.Text(n)), IsMetric(), to);
        CString text;
        rf::kCoordinate.Format(text, value, to);
        key += text;
    }
    m_key = key;
    // The base call then converts the non-key values.
    CResultRecord::SetUnits(bMetric);
}

// ---- pop_conr.dbf and pct_area.dbf

namespace {

// The level key of the contour-level tables: the text as given, whole when 6 long.
bool SetLevelKey(CTResultRecord& record, const CString& text) {
    record.SetText(1, text);
    // The text is stored whatever its length, but only a 6-character level, the field's width, is
    // accepted.
    return text.GetLength() == 6;
}

}  // namespace

CTContourPop::CTContourPop(std::uint8_t flags, bool bDefaults) : CTResultRecord(ContourPopLayout(), flags, bDefaults) {
    SetText(2, CString(airport::YesNoLetter(0)));
    if (bDefaults) FillDefaults();
    Normalize(false);
}

bool CTContourPop::SetKey(const CString& text, bool) { return SetLevelKey(*this, text); }

int CTContourPop::Validate(bool, int* pField) {
    if (const int id = CheckLevelKey(pField)) return id;
    // Numbers 3 to 7 come before OK, so a bad number is reported first.
    for (int n = 3; n <= 7; ++n)
        if (const int id = CheckNumber(n, pField)) return id;
    return CheckYesNo(2, pField);
}

CContourPop::CContourPop(std::uint8_t flags) : CResultRecord(ContourPopLayout(), flags) { SetValue(2, 1); }

CTContourBound::CTContourBound(std::uint8_t flags, bool bDefaults)
    : CTResultRecord(ContourBoundLayout(), flags, bDefaults) {
    SetText(2, CString(airport::YesNoLetter(0)));
    SetText(3, CString(airport::YesNoLetter(0)));
    if (bDefaults) FillDefaults();
    Normalize(false);
}

bool CTContourBound::SetKey(const CString& text, bool) { return SetLevelKey(*this, text); }

int CTContourBound::Validate(bool, int* pField) {
    if (const int id = CheckLevelKey(pField)) return id;
    if (const int id = CheckNumber(4, pField)) return id;
    if (const int id = CheckYesNo(2, pField)) return id;
    return CheckYesNo(3, pField);
}

CContourBound::CContourBound(std::uint8_t flags) : CResultRecord(ContourBoundLayout(), flags) {}

// ---- grid_std.dbf

CTStandardGrid::CTStandardGrid(std::uint8_t flags, bool bDefaults)
    : CTResultRecord(StandardGridLayout(), flags, bDefaults) {
    if (bDefaults) {
        FillDefaults();
        // The default grid name replaces field 1 after FillDefaults; Normalize then pads it to 8.
        SetText(1, platform::loadString(IDS_DEFAULT_GRID_ID).c_str());
    }
    Normalize(false);
}

bool CTStandardGrid::SetKey(const CString& text, bool) {
    const std::vector<int> lengths = SplitKey(text);
    return lengths == std::vector<int>{8, 3, 3};
}

int CTStandardGrid::Validate(bool bLenient, int* pField) {
    // bLenient skips only the grid name's length; numbers 2 to 6, the position in 7 and 8 and
    // every metric from 9 are always checked.
    if (!bLenient)
        if (const int id = CheckLength(1, 8, pField)) return id;
    for (int n = 2; n <= 6; ++n)
        if (const int id = CheckNumber(n, pField)) return id;
    if (const int id = CheckPosition(7, pField)) return id;
    for (int n = 9; n <= FieldCount(); ++n)
        if (const int id = CheckNumber(n, pField)) return id;
    return 0;
}

CStandardGrid::CStandardGrid(std::uint8_t flags) : CResultRecord(StandardGridLayout(), flags) {
    float xy[2] = {0.0f, 0.0f};
    // The position as constructed is turned into study X/Y, or 0, 0 when that fails; the X/Y is
    // taken as English and converted to the record's units.
    if (!m_position.ToStudyXY(xy)) xy[0] = xy[1] = 0.0f;
    SetValue(4, rf::kCoordinate.ConvertValue(xy[0], false, IsMetric()));
    SetValue(5, rf::kCoordinate.ConvertValue(xy[1], false, IsMetric()));
}

// ---- grid_dtl.dbf

CTDetailGrid::CTDetailGrid(std::uint8_t flags, bool bDefaults) : CTResultRecord(DetailGridLayout(), flags, bDefaults) {
    // OP starts as the first operation type code and both S fields as one blank.
    SetText(6, CString(airport::OperationTypeList().CodeAt(0)));
    SetText(8, " ");
    SetText(11, " ");
    if (bDefaults) {
        // Defaults name the grid, aircraft, runway and track from the string table, with STANDARD
        // as profile and 1 and 0 in the two S fields.
        FillDefaults();
        SetText(2, platform::loadString(IDS_DEFAULT_GRID_ID).c_str());
        SetText(5, platform::loadString(IDS_PLACEHOLDER_AIRCRAFT).c_str());
        SetText(7, "STANDARD");
        SetText(8, "1");
        SetText(9, platform::loadString(IDS_PLACEHOLDER_RUNWAY).c_str());
        SetText(10, platform::loadString(IDS_PLACEHOLDER_TRACK).c_str());
        SetText(11, "0");
    }
    Normalize(false);
}

bool CTDetailGrid::SetKey(const CString& text, bool) {
    SplitKey(text);
    // Grid, I, J, aircraft, profile, runway and track must be non-blank; METRIC, OP and both S
    // fields may be blank.
    for (int n : {2, 3, 4, 5, 7, 9, 10})
        if (core::IsBlank(Text(n))) return false;
    return true;
}

int CTDetailGrid::Validate(bool bLenient, int* pField) {
    // Strict mode holds the text key parts to their exact widths; OP and the S fields are never
    // checked.
    if (!bLenient) {
        const struct {
            int field, length;
        } lengths[] = {{1, 6}, {2, 8}, {5, 12}, {7, 8}, {9, 8}, {10, 8}};
        for (const auto& l : lengths)
            if (const int id = CheckLength(l.field, l.length, pField)) return id;
    }
    for (int n : {3, 4})
        if (const int id = CheckNumber(n, pField)) return id;
    // Numbers are checked in I, J and fields 12 to 20 only.
    for (int n = 12; n <= FieldCount(); ++n)
        if (const int id = CheckNumber(n, pField)) return id;
    return 0;
}

CDetailGrid::CDetailGrid(std::uint8_t flags) : CResultRecord(DetailGridLayout(), flags) {}

// ---- pop_nois.dbf and loc_nois.dbf

int CTNoisePoint::Validate(bool, int* pField) {
    // The name must fill its field exactly: 15 characters for population points, 6 for locations.
    if (const int id = CheckLength(1, Layout().fields[0].width, pField)) return id;
    return CheckNumber(2, pField);
}

CTNoisePopPt::CTNoisePopPt(std::uint8_t flags, bool bDefaults) : CTNoisePoint(NoisePopLayout(), flags, bDefaults) {
    if (bDefaults) FillDefaults();
    Normalize(false);
}

CTNoiseLocPt::CTNoiseLocPt(std::uint8_t flags, bool bDefaults) : CTNoisePoint(NoiseLocLayout(), flags, bDefaults) {
    if (bDefaults) FillDefaults();
    Normalize(false);
}

CNoisePopPt::CNoisePopPt(std::uint8_t flags) : CNoisePoint(NoisePopLayout(), flags) {}

CNoiseLocPt::CNoiseLocPt(std::uint8_t flags) : CNoisePoint(NoiseLocLayout(), flags) {}

}  // namespace apx::output
