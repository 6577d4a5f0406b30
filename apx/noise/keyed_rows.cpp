/*
 * Implements a row keyed by an identifier plus one letter code per code list, carrying a list of
 * values. Its shape comes from a KeyedRowLayout that the row holds by pointer, so the layout must
 * outlive the row. CTKeyedRow is the text form: key, letters and formatted value strings.
 * CKeyedRow holds the values as floats, and SetFromRecord and SetFromText convert between the two.
 * In the table, field 1 is the identifier, fields from 2 are the letters, and values start at the
 * layout's FirstValueField().
 */
#include "apx/noise/keyed_rows.h"

#include <cstdlib>

#include "apx/core/tables/dbf_stream.h"
#include "apx/core/tables/record_keys.h"
#include "apx/core/tables/record_messages.h"
#include "apx/core/text/general_helpers.h"
#include "apx/res/ids.h"
#include "platform/base/string_source.h"

namespace apx::noise {
namespace {

// false selects non-metric formatting, so values never depend on the record's units.
CString FormatValue(const core::RealFieldFormat& format, double value) {
    CString out;
    format.Format(out, value, false);
    return out;
}

}  // namespace

// CString::Left returns the whole string when the key is shorter than the identifier width.
CString IdentifierOf(const CString& key) { return key.Left(kHeloIdWidth); }

// ---- CTKeyedRow

CTKeyedRow::CTKeyedRow(const KeyedRowLayout& layout, std::uint8_t flags, bool placeholderKey)
    : CTDbfObj(flags, placeholderKey), m_layout(&layout) {
    // Each letter starts as the first code of its list, and each value starts as the format's
    // default in text form.
    for (core::CodeListId list : layout.letterLists) letters += core::StandardCodeList(list).CodeAt(0);
    values.assign(static_cast<std::size_t>(layout.valueCount),
                  FormatValue(*layout.valueFormat, layout.valueFormat->GetDefault()));
    if (placeholderKey) m_key = platform::loadString(IDS_PLACEHOLDER_KEY).c_str();
    Normalize(true);
}

// The key and letters are filled with the fill character. The values are sized to valueCount but
// left empty.
CTKeyedRow::CTKeyedRow(const KeyedRowLayout& layout, char fill) : CTDbfObj(fill), m_layout(&layout) {
    m_key = CString(fill, kHeloIdWidth);
    letters.assign(static_cast<std::size_t>(layout.LetterCount()), fill);
    values.resize(static_cast<std::size_t>(layout.valueCount));
}

// The pattern is the identifier followed by one wildcard per letter, so it matches every row of
// that identifier.
CString CTKeyedRow::IdentifierPattern(const CString& id, int letterCount) {
    return core::IndexKeyPart(id, kHeloIdWidth) + CString(core::kKeyWildcard, letterCount);
}

void CTKeyedRow::SetFromRecord(const core::CDbfObj* record) {
    CTDbfObj::SetFromRecord(record);
    const auto* row = static_cast<const CKeyedRow*>(record);
    // Only as many values as both rows hold are converted. Extra text values keep their current
    // content.
    for (std::size_t i = 0; i < values.size() && i < row->values.size(); ++i)
        values[i] = FormatValue(*m_layout->valueFormat, row->values[i]);
    Normalize(true);
}

void CTKeyedRow::Copy(const core::CTDbfObj& other) {
    CTDbfObj::Copy(other);
    const auto& row = static_cast<const CTKeyedRow&>(other);
    letters = row.letters;
    values = row.values;
}

bool CTKeyedRow::IsEqual(const core::CTDbfObj* other) const {
    if (!CTDbfObj::IsEqual(other)) return false;
    const auto* row = static_cast<const CTKeyedRow*>(other);
    return letters == row->letters && values == row->values;
}

// SetKey expects the letters to start at position kHeloIdWidth. A key and letters round-trip only
// when m_key is exactly that wide.
void CTKeyedRow::GetKey(CString& out) const { out = m_key + CString(letters.c_str()); }

// Letters are replaced only where the text reaches their position. With three letters and a
// 13-character text, only the first letter changes. The result is false when the identifier is
// empty, for example all blanks with bTrim.
bool CTKeyedRow::SetKey(const CString& text, bool bTrim) {
    CString id = text.Left(kHeloIdWidth);
    if (bTrim) {
        id.TrimLeft(' ');
        id.TrimRight(' ');
    }
    m_key = id;
    for (int i = 0; i < m_layout->LetterCount(); ++i) {
        const int at = kHeloIdWidth + i;
        if (at < text.GetLength()) letters[static_cast<std::size_t>(i)] = text.GetAt(at);
    }
    return !id.IsEmpty();
}

void CTKeyedRow::GetIndexKey(CString& out) const {
    out = core::IndexKeyPart(m_key, kHeloIdWidth) + CString(letters.c_str());
}

// The key is always normalized. Values are left-padded to the format's width only when bAll is
// set.
void CTKeyedRow::Normalize(bool bAll) {
    m_key = core::NormalizedKey(m_key, kHeloIdWidth);
    if (!bAll) return;
    for (CString& value : values) core::PadLeft(value, m_layout->valueFormat->GetWidth(), ' ');
}

bool CTKeyedRow::Read(core::DbfStream* stream, int n) {
    if (!CTDbfObj::Read(stream, n)) return false;
    stream->GetFieldString(1, m_key);
    for (int i = 0; i < m_layout->LetterCount(); ++i) stream->GetFieldChar(2 + i, &letters[static_cast<std::size_t>(i)]);
    for (int i = 0; i < m_layout->valueCount; ++i)
        stream->GetFieldString(m_layout->FirstValueField() + i, values[static_cast<std::size_t>(i)]);
    Normalize(true);
    return true;
}

void CTKeyedRow::Write(core::DbfStream* stream) {
    // Normalizing first means the values are written at the format's width.
    Normalize(true);
    CTDbfObj::Write(stream);
    stream->SetFieldString(1, m_key);
    for (int i = 0; i < m_layout->LetterCount(); ++i) stream->SetFieldChar(2 + i, letters[static_cast<std::size_t>(i)]);
    for (int i = 0; i < m_layout->valueCount; ++i)
        stream->SetFieldString(m_layout->FirstValueField() + i, values[static_cast<std::size_t>(i)]);
}

CString CTKeyedRow::GetRangeText(int field) const {
    // Only value fields have a range; the key and letter fields give empty text.
    if (field < m_layout->FirstValueField() || field > m_layout->FieldCount()) return CString();
    return core::RangeText(*m_layout->valueFormat, false);
}

int CTKeyedRow::CheckLetters(int* pField) const {
    for (int i = 0; i < m_layout->LetterCount(); ++i) {
        const char code = letters[static_cast<std::size_t>(i)];
        // A code fails if it is '\0' or missing from its code list. The first failing letter
        // reports field 2 plus its index.
        if (code == '\0' || core::StandardCodeList(m_layout->letterLists[static_cast<std::size_t>(i)]).IndexOfCode(code) < 0) {
            if (pField != nullptr) *pField = 2 + i;
            return static_cast<int>(IDS_VALUE_INVALID_TYPE);
        }
    }
    return 0;
}

int CTKeyedRow::CheckValue(int index, int* pField) {
    const int id = m_layout->valueFormat->Parse(values[static_cast<std::size_t>(index)], false);
    // The field is set only on failure. A non-zero result is the message id.
    if (id != 0 && pField != nullptr) *pField = m_layout->FirstValueField() + index;
    return id;
}

// ---- CKeyedRow

CKeyedRow::CKeyedRow(const KeyedRowLayout& layout, std::uint8_t flags)
    : CDbfObj(flags), values(static_cast<std::size_t>(layout.valueCount), static_cast<float>(layout.valueFormat->GetDefault())) {}

// The numeric row takes the text row's value count. Text atof cannot parse becomes 0.
void CKeyedRow::SetFromText(const core::CTDbfObj* text) {
    CDbfObj::SetFromText(text);
    const auto* row = static_cast<const CTKeyedRow*>(text);
    values.resize(row->values.size());
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<float>(std::atof(row->values[i]));
}

void CKeyedRow::Copy(const core::CDbfObj& other) {
    CDbfObj::Copy(other);
    values = static_cast<const CKeyedRow&>(other).values;
}

}  // namespace apx::noise
