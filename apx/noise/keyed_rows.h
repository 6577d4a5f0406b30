#pragma once
// Rows keyed by an identifier and a few code letters, followed by a run of numbers of one
// format that carry no unit: the helicopter NPD curves (type, mode, side; ten levels) and
// the directivity rows (ground type, mode; 25 values). The text record keeps the identifier
// as its key and the letters beside it; its full key, and the typed record's key, is the
// identifier followed by the letters.
#include <cstdint>
#include <string>
#include <vector>

#include "apx/core/tables/dbf_record.h"
#include "apx/core/values/code_list.h"
#include "apx/core/values/field_format.h"

namespace apx::noise {

inline constexpr int kHeloIdWidth = 12;

// What a family of keyed rows is made of: the code list of each letter (fields 2, 3, ...)
// and the format of every value (the fields after the letters).
struct KeyedRowLayout {
    std::vector<core::CodeListId> letterLists;
    const core::RealFieldFormat* valueFormat;
    int valueCount;
    int LetterCount() const { return static_cast<int>(letterLists.size()); }
    int FirstValueField() const { return 2 + LetterCount(); }
    int FieldCount() const { return 1 + LetterCount() + valueCount; }
};

class CTKeyedRow : public core::CTDbfObj {
public:
    // The letters their lists' first codes, the values the format's default; the key "XX"
    // when `placeholderKey`, else empty.
    CTKeyedRow(const KeyedRowLayout& layout, std::uint8_t flags, bool placeholderKey);
    // A search bound: the identifier 12 times `fill`, the letters `fill`.
    CTKeyedRow(const KeyedRowLayout& layout, char fill);

    void SetFromRecord(const core::CDbfObj* record) override;
    void Copy(const core::CTDbfObj& other) override;
    bool IsEqual(const core::CTDbfObj* other) const override;
    // Identifier followed by the letters.
    void GetKey(CString& out) const override;
    // The first 12 characters the identifier (trimmed when asked), the next the letters.
    bool SetKey(const CString& text, bool bTrim) override;
    void GetIndexKey(CString& out) const override;
    // The identifier trimmed, upper-cased and padded; with bAll the values padded on the left.
    void Normalize(bool bAll) override;
    bool Read(core::DbfStream* stream, int n) override;
    void Write(core::DbfStream* stream) override;
    // "min  and  max" of the value format for the value fields; empty for the others.
    CString GetRangeText(int field) const override;

    const KeyedRowLayout& Layout() const { return *m_layout; }
    const CString& Id() const { return m_key; }
    void SetId(const CString& id) { m_key = id; }
    // The pattern matching every row of an identifier.
    static CString IdentifierPattern(const CString& id, int letterCount);

    std::string letters;         // one per letter field
    std::vector<CString> values;  // one per value field

protected:
    // 0 or the message id, with the field's ordinal: the letters in their lists.
    int CheckLetters(int* pField) const;
    // 0 or the message id, with the field's ordinal: each value by the format.
    int CheckValue(int index, int* pField);

private:
    const KeyedRowLayout* m_layout;
};

class CKeyedRow : public core::CDbfObj {
public:
    CKeyedRow(const KeyedRowLayout& layout, std::uint8_t flags);

    void SetFromText(const core::CTDbfObj* text) override;
    void Copy(const core::CDbfObj& other) override;
    // The values carry no unit.
    void SetUnits(int bMetric) override { CDbfObj::SetUnits(bMetric); }

    std::vector<float> values;
};

// The identifier of a row's full key (its first 12 characters).
CString IdentifierOf(const CString& key);

}  // namespace apx::noise
