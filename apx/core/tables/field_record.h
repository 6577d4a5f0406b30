#pragma once
// Records that declare their fields once. A family lists the fields of its table (ordinal,
// kind, width, code list or number format, whether the value follows the record's units,
// how its length is checked) with the members that hold them in the text record and in the
// typed record; TFieldRecord then reads, writes, copies, compares, normalises, checks and
// gives the range texts of the text record from that table, and TFieldValues fills and
// converts the typed record. A family keeps code of its own only for a rule of its own.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

#include "apx/core/tables/dbf_record.h"
#include "apx/core/tables/dbf_stream.h"
#include "apx/core/tables/record_keys.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/values/code_list.h"
#include "apx/core/values/field_format.h"
#include "apx/core/values/format_table.h"
#include "apx/core/values/units.h"
#include "apx/res/ids.h"

namespace apx::core {

// Key: the record's key text (m_key). Text: blank-padded to its width on normalising.
// Id: an identifier, upper case and blank-padded to its width at every normalising.
// Code: one character of a code list. Int and Real: numbers kept as their field texts.
// Plain: a text the record shapes and checks itself (a latitude, say): read, written,
// copied and compared only.
enum class FieldKind : std::uint8_t { Key, Text, Id, Code, Int, Real, Plain };

// When Validate checks a text's length: not at all; for the user's input only (exactly the
// width, or at most the width), before the record's own rule; or always, in field order
// among the numbers.
enum class LengthCheck : std::uint8_t { None, Exact, Max, AlwaysExact };

template <class R, class T>
struct FieldSpec {
    int ordinal = 0;
    FieldKind kind = FieldKind::Text;
    std::function<CString&(R&)> text;   // Text, Id, Int, Real
    std::function<char&(R&)> code;      // Code
    std::function<CString&(T&)> value;  // Text, Id, Real kept as text: the typed record's copy
    std::function<std::int32_t&(T&)> number;  // Code (its index), Int
    std::function<float&(T&)> real;           // Real
    std::function<char&(T&)> letter;          // Code the typed record keeps as its letter
    // None of the three: the typed record has no member of its own (a key part).
    int width = 0;
    const CodeList* list = nullptr;
    const IntFieldFormat* intFormat = nullptr;
    const RealFieldFormat* realFormat = nullptr;
    bool converts = false;  // the value follows the record's units
    bool upper = true;      // a code or key upper-cased on normalising
    char missing = '\0';    // a code whose index is in no list
    bool checked = true;    // a number checked by Validate (else the family checks it)
    char column = 'C';      // a code's column type ('N': a one-digit number column)
    bool compared = true;   // compared by IsEqual (else a showing choice, say)
    bool ranged = true;     // a number whose range text the record gives
    bool stored = true;     // a column of the table (else a value the form sets, say)
    LengthCheck length = LengthCheck::None;

    // The number format's width (Int, Real) or the text's.
    int Width() const {
        if (intFormat != nullptr) return intFormat->GetWidth();
        if (realFormat != nullptr) return realFormat->GetWidth();
        return width;
    }
};

// A member a record keeps when another record is copied into it (the family it was made
// for, say): copied on construction, left as it is by assignment.
template <class T>
class Kept {
public:
    Kept(T value = T()) : m_value(value) {}  // NOLINT: converts like the value it holds
    Kept(const Kept&) = default;
    Kept& operator=(const Kept&) { return *this; }
    operator T() const { return m_value; }  // NOLINT

private:
    T m_value;
};

// The builders of a family's table.
template <class R, class T>
struct FieldTable {
    using Spec = FieldSpec<R, T>;
    using Specs = std::vector<Spec>;

    static Spec Key(int width, LengthCheck check = LengthCheck::Exact, int ordinal = 1) {
        Spec s;
        s.ordinal = ordinal;
        s.kind = FieldKind::Key;
        s.width = width;
        s.length = check;
        return s;
    }
    template <class R2 = R, class T2 = T>
    static Spec Text(int ordinal, CString R2::*text, CString T2::*value, int width,
                     LengthCheck check = LengthCheck::Max) {
        Spec s = Texts(ordinal, text, value, width, check);
        s.kind = FieldKind::Text;
        return s;
    }
    // value null: a key part the typed record keeps in its key.
    template <class R2 = R, class T2 = T>
    static Spec Id(int ordinal, CString R2::*text, CString T2::*value, int width,
                   LengthCheck check = LengthCheck::Exact) {
        Spec s = Texts(ordinal, text, value, width, check);
        s.kind = FieldKind::Id;
        return s;
    }
    template <class R2 = R>
    static Spec Id(int ordinal, CString R2::*text, std::nullptr_t, int width,
                   LengthCheck check = LengthCheck::Exact) {
        return Id(ordinal, text, static_cast<CString T::*>(nullptr), width, check);
    }
    // index null: a key part the typed record keeps in its key.
    template <class R2 = R, class T2 = T>
    static Spec Code(int ordinal, char R2::*code, std::int32_t T2::*index, const CodeList& list,
                     bool upper = true) {
        Spec s;
        s.ordinal = ordinal;
        s.kind = FieldKind::Code;
        s.code = [code](R& r) -> char& { return static_cast<R2&>(r).*code; };
        if (index != nullptr)
            s.number = [index](T& t) -> std::int32_t& { return static_cast<T2&>(t).*index; };
        s.list = &list;
        s.upper = upper;
        s.width = 1;
        return s;
    }
    template <class R2 = R>
    static Spec Code(int ordinal, char R2::*code, std::nullptr_t, const CodeList& list,
                     bool upper = true) {
        return Code(ordinal, code, static_cast<std::int32_t T::*>(nullptr), list, upper);
    }
    // A letter the typed record keeps as it is (not as an index); a list, when given, is
    // checked on reading a file.
    template <class R2 = R, class T2 = T>
    static Spec Letter(int ordinal, char R2::*code, char T2::*value, const CodeList* list,
                       bool upper) {
        Spec s;
        s.ordinal = ordinal;
        s.kind = FieldKind::Code;
        s.code = [code](R& r) -> char& { return static_cast<R2&>(r).*code; };
        s.letter = [value](T& t) -> char& { return static_cast<T2&>(t).*value; };
        s.list = list;
        s.upper = upper;
        s.width = 1;
        return s;
    }
    // One character of no list (a digit, say), checked by the record.
    template <class R2 = R>
    static Spec Char(int ordinal, char R2::*code, bool upper) {
        Spec s;
        s.ordinal = ordinal;
        s.kind = FieldKind::Code;
        s.code = [code](R& r) -> char& { return static_cast<R2&>(r).*code; };
        s.upper = upper;
        s.width = 1;
        return s;
    }
    template <class R2 = R, class T2 = T>
    static Spec Int(int ordinal, CString R2::*text, std::int32_t T2::*value,
                    const IntFieldFormat& format, bool converts) {
        Spec s;
        s.ordinal = ordinal;
        s.kind = FieldKind::Int;
        s.text = [text](R& r) -> CString& { return static_cast<R2&>(r).*text; };
        s.number = [value](T& t) -> std::int32_t& { return static_cast<T2&>(t).*value; };
        s.intFormat = &format;
        s.converts = converts;
        return s;
    }
    template <class R2 = R, class T2 = T>
    static Spec Real(int ordinal, CString R2::*text, float T2::*value,
                     const RealFieldFormat& format, bool converts) {
        Spec s = Reals(ordinal, format, converts);
        s.text = [text](R& r) -> CString& { return static_cast<R2&>(r).*text; };
        s.real = [value](T& t) -> float& { return static_cast<T2&>(t).*value; };
        return s;
    }
    // A number the typed record keeps as its text.
    template <class R2 = R, class T2 = T>
    static Spec RealText(int ordinal, CString R2::*text, CString T2::*value,
                         const RealFieldFormat& format) {
        Spec s = Reals(ordinal, format, false);
        s.text = [text](R& r) -> CString& { return static_cast<R2&>(r).*text; };
        s.value = [value](T& t) -> CString& { return static_cast<T2&>(t).*value; };
        return s;
    }
    // A text the record shapes itself, stored as a number column of `format` (a latitude,
    // say) or as a character column of `width`.
    template <class R2 = R>
    static Spec Plain(int ordinal, CString R2::*text, const RealFieldFormat& format) {
        Spec s = Plain(ordinal, text, format.GetWidth());
        s.realFormat = &format;
        return s;
    }
    template <class R2 = R, class T2 = T>
    static Spec Plain(int ordinal, CString R2::*text, int width, CString T2::*value = nullptr) {
        Spec s = Texts(ordinal, text, value, width, LengthCheck::None);
        s.kind = FieldKind::Plain;
        return s;
    }
    // A field reached through accessors (a member of an array of structures, say).
    static Spec IdBy(int ordinal, std::function<CString&(R&)> text,
                     std::function<CString&(T&)> value, int width,
                     LengthCheck check = LengthCheck::Exact) {
        Spec s;
        s.ordinal = ordinal;
        s.kind = FieldKind::Id;
        s.text = std::move(text);
        s.value = std::move(value);
        s.width = width;
        s.length = check;
        return s;
    }
    static Spec RealBy(int ordinal, std::function<CString&(R&)> text,
                       std::function<float&(T&)> value, const RealFieldFormat& format,
                       bool converts) {
        Spec s = Reals(ordinal, format, converts);
        s.text = std::move(text);
        s.real = std::move(value);
        return s;
    }
    // Element i of an array member.
    template <std::size_t N>
    static Spec RealAt(int ordinal, CString (R::*text)[N], float (T::*value)[N], std::size_t i,
                       const RealFieldFormat& format, bool converts) {
        Spec s = Reals(ordinal, format, converts);
        s.text = [text, i](R& r) -> CString& { return (r.*text)[i]; };
        s.real = [value, i](T& t) -> float& { return (t.*value)[i]; };
        return s;
    }

private:
    template <class R2, class T2>
    static Spec Texts(int ordinal, CString R2::*text, CString T2::*value, int width,
                      LengthCheck check) {
        Spec s;
        s.ordinal = ordinal;
        s.text = [text](R& r) -> CString& { return static_cast<R2&>(r).*text; };
        if (value != nullptr)
            s.value = [value](T& t) -> CString& { return static_cast<T2&>(t).*value; };
        s.width = width;
        s.length = check;
        return s;
    }
    static Spec Reals(int ordinal, const RealFieldFormat& format, bool converts) {
        Spec s;
        s.ordinal = ordinal;
        s.kind = FieldKind::Real;
        s.realFormat = &format;
        s.converts = converts;
        return s;
    }
};

namespace field_record {

inline char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

inline CString Justified(const CString& text, int width, bool right) {
    CString out = text;
    TrimBlanks(out);
    if (right)
        PadLeft(out, static_cast<std::uint8_t>(width), ' ');
    else
        PadRight(out, static_cast<std::uint8_t>(width), ' ');
    return out;
}

inline char CodeAt(const CodeList& list, int index, char missing = '\0') {
    return index >= 0 && index < list.GetCount() ? list.CodeAt(index) : missing;
}
inline int IndexOfCode(const CodeList& list, char code) {
    return code != '\0' ? list.IndexOfCode(code) : -1;
}

// An integer default in the record's units (converted and rounded for metric records).
inline long IntDefault(const IntFieldFormat& format, bool metric) {
    const long value = format.GetDefault();
    if (!metric) return value;
    return ConvertUnitsRounded(static_cast<int>(value), format.GetUnit(false),
                               format.GetUnit(true));
}

inline int Fail(int* pField, int field, int id) {
    if (pField != nullptr) *pField = field;
    return id;
}

}  // namespace field_record

// The columns a family's table has, in field order: character columns of the texts'
// widths (a code one character, or a one-digit number column), numeric columns of the
// numbers' formats, character columns of their widths for numbers kept as text.
template <class Specs>
std::vector<DbfFieldCheck> TableLayout(const Specs& fields) {
    std::vector<const typename Specs::value_type*> ordered;
    for (const auto& f : fields)
        if (f.stored) ordered.push_back(&f);
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto* a, const auto* b) { return a->ordinal < b->ordinal; });
    std::vector<DbfFieldCheck> layout;
    for (const auto* f : ordered) {
        if (f->intFormat != nullptr)
            layout.push_back(DbfFieldCheck::Int(*f->intFormat));
        else if (f->realFormat != nullptr && !f->value)
            layout.push_back(DbfFieldCheck::Real(*f->realFormat));
        else
            layout.push_back(DbfFieldCheck::Plain(f->column, f->Width()));
    }
    return layout;
}

// The text record of a family whose fields Derived::Fields() lists; Typed is its typed
// record (over TFieldValues).
template <class Derived, class Typed, class Base = CTDbfObj>
class TFieldRecord : public Base {
public:
    using Table = FieldTable<Derived, Typed>;
    using Spec = typename Table::Spec;
    using Specs = typename Table::Specs;
    using Base::Base;

    void SetFromRecord(const CDbfObj* record) override {
        Base::SetFromRecord(record);
        auto& typed = const_cast<Typed&>(static_cast<const Typed&>(*record));
        const bool metric = record->IsMetric();
        for (const Spec& f : GetFields()) {
            if (f.value)
                f.text(Self()) = f.value(typed);
            else if (f.kind == FieldKind::Code && f.number)
                f.code(Self()) = field_record::CodeAt(*f.list, f.number(typed), f.missing);
            else if (f.letter)
                f.code(Self()) = f.letter(typed);
            else if (f.kind == FieldKind::Int)
                f.intFormat->Format(f.text(Self()), f.number(typed), metric && f.converts);
            else if (f.kind == FieldKind::Real && f.real)
                f.realFormat->Format(f.text(Self()), f.real(typed), metric && f.converts);
        }
        this->Normalize(true);
    }
    // Every field, and the base's key, flags and link.
    void Copy(const CTDbfObj& other) override {
        if (&other == this) return;
        Base::Copy(other);
        auto& from = const_cast<Derived&>(static_cast<const Derived&>(other));
        for (const Spec& f : GetFields()) {
            if (f.kind == FieldKind::Code)
                f.code(Self()) = f.code(from);
            else if (f.kind != FieldKind::Key)
                f.text(Self()) = f.text(from);
        }
    }
    bool IsEqual(const CTDbfObj* other) const override {
        if (!Base::IsEqual(other)) return false;
        auto& mine = const_cast<Derived&>(static_cast<const Derived&>(*this));
        auto& theirs = const_cast<Derived&>(static_cast<const Derived&>(*other));
        for (const Spec& f : GetFields()) {
            if (f.kind == FieldKind::Key || !f.compared) continue;
            if (f.kind == FieldKind::Code ? f.code(mine) != f.code(theirs)
                                          : f.text(mine) != f.text(theirs))
                return false;
        }
        return true;
    }
    // Every text field but the key; codes never convert.
    void KeepUneditedFields(const CTDbfObj& edited, const CTDbfObj& shown,
                            const CTDbfObj& shownHere, const CTDbfObj& kept) override {
        Base::KeepUneditedFields(edited, shown, shownHere, kept);
        const auto same = [](const CTDbfObj& other) -> Derived& {
            return const_cast<Derived&>(static_cast<const Derived&>(other));
        };
        for (const Spec& f : GetFields())
            if (f.kind != FieldKind::Key && f.kind != FieldKind::Code)
                KeepUneditedText(f.text(Self()), f.text(same(edited)), f.text(same(shown)),
                                 f.text(same(shownHere)), f.text(same(kept)));
    }
    void GetIndexKey(CString& out) const override {
        out = IndexKeyPart(this->m_key, KeySpec().width);
    }
    // From a file the codes must be in their lists; typed by the user the texts must have
    // their lengths; then the record's own rule; then, in field order, the numbers and the
    // identifiers always checked.
    int Validate(bool bFromFile, int* pField) override {
        using field_record::Fail;
        for (const Spec& f : GetFields()) {
            if (bFromFile && f.kind == FieldKind::Code && f.list != nullptr &&
                field_record::IndexOfCode(*f.list, f.code(Self())) < 0)
                return Fail(pField, f.ordinal, IDS_VALUE_INVALID_TYPE);
            if (!bFromFile && (f.length == LengthCheck::Exact || f.length == LengthCheck::Max)) {
                const int length = TextOf(f).GetLength();
                if (f.length == LengthCheck::Exact && length != f.width)
                    return Fail(pField, f.ordinal, IDS_LENGTH_INCORRECT);
                if (f.length == LengthCheck::Max && length > f.width)
                    return Fail(pField, f.ordinal, IDS_VALUE_TOO_LONG);
            }
        }
        if (const int id = ValidateRule(bFromFile, pField); id != 0) return id;
        return ValidateValues(pField);
    }
    void Normalize(bool bAll) override {
        for (const Spec& f : GetFields()) switch (f.kind) {
                case FieldKind::Key:
                    // A key that is not upper-cased (a folder name, say) is only padded.
                    this->m_key = f.upper ? NormalizedKey(this->m_key, f.width)
                                          : field_record::Justified(this->m_key, f.width, false);
                    break;
                case FieldKind::Id:
                    f.text(Self()) = NormalizedKey(f.text(Self()), f.width);
                    break;
                case FieldKind::Code:
                    if (f.upper) f.code(Self()) = field_record::Upper(f.code(Self()));
                    break;
                case FieldKind::Text:
                    if (bAll)
                        f.text(Self()) = field_record::Justified(f.text(Self()), f.width, false);
                    break;
                case FieldKind::Int:
                case FieldKind::Real:
                    if (bAll)
                        f.text(Self()) = field_record::Justified(f.text(Self()), f.Width(), true);
                    break;
                case FieldKind::Plain:
                    break;
            }
    }
    bool Read(DbfStream* stream, int n) override {
        if (!Base::Read(stream, n)) return false;
        ReadFields(stream);
        this->Normalize(true);
        return true;
    }
    void Write(DbfStream* stream) override {
        this->Normalize(true);
        Base::Write(stream);
        WriteFields(stream);
    }
    // "min  and  max" of a number field in the record's units; empty for other fields.
    CString GetRangeText(int field) const override {
        for (const Spec& f : GetFields()) {
            if (f.ordinal != field || !f.ranged) continue;
            const bool metric = IsMetric() && f.converts;
            if (f.kind == FieldKind::Int) return RangeText(*f.intFormat, metric);
            if (f.kind == FieldKind::Real) return RangeText(*f.realFormat, metric);
        }
        return CString();
    }

    bool IsMetric() const { return (this->m_flags & kRecordMetric) != 0; }
    // The family's fields; a family of several layouts gives each its own.
    virtual const Specs& GetFields() const { return Derived::Fields(); }
    // The text of a field by ordinal (a Code field's character by FieldCode).
    CString& FieldText(int field) { return TextOf(SpecOf(field)); }
    const CString& FieldText(int field) const {
        return const_cast<TFieldRecord*>(this)->FieldText(field);
    }
    char& FieldCode(int field) { return SpecOf(field).code(Self()); }
    // The text of a number field; null for other fields.
    CString* NumberText(int field) {
        for (const Spec& f : GetFields())
            if (f.ordinal == field && (f.kind == FieldKind::Int || f.kind == FieldKind::Real))
                return &f.text(Self());
        return nullptr;
    }
    char FieldCode(int field) const { return const_cast<TFieldRecord*>(this)->FieldCode(field); }

protected:
    // The record's own rule, checked between the lengths and the numbers; 0 when it holds.
    virtual int ValidateRule(bool /*bFromFile*/, int* /*pField*/) { return 0; }
    // Every code its list's first, every number its default in the record's units.
    void SetDefaults() {
        const bool metric = IsMetric();
        for (const Spec& f : GetFields()) switch (f.kind) {
                case FieldKind::Code:
                    if (f.list != nullptr) f.code(Self()) = field_record::CodeAt(*f.list, 0);
                    break;
                case FieldKind::Int:
                    f.intFormat->Format(
                        f.text(Self()),
                        field_record::IntDefault(*f.intFormat, metric && f.converts),
                        metric && f.converts);
                    break;
                case FieldKind::Real:
                    f.realFormat->Format(f.text(Self()), f.realFormat->GetDefault(),
                                         metric && f.converts);
                    break;
                default:
                    break;
            }
    }
    // A table of an earlier layout: the fields as in the current one, then `adapt` (which
    // renames identifiers, say) before normalising.
    template <class Adapt>
    bool ReadPrevious(DbfStream* stream, int version, int currentVersion, Adapt&& adapt) {
        if (version >= currentVersion) return this->Read(stream, -1);
        if (!Base::Read(stream, -1)) return false;
        ReadFields(stream);
        adapt();
        this->Normalize(true);
        return true;
    }
    // The fields as the stream holds them, not normalised.
    void ReadFields(DbfStream* stream) {
        for (const Spec& f : GetFields()) {
            if (!f.stored)
                continue;
            else if (f.kind == FieldKind::Code)
                stream->GetFieldChar(f.ordinal, &f.code(Self()));
            else
                stream->GetFieldString(f.ordinal, TextOf(f));
        }
    }
    // The fields as they stand, not normalised.
    void WriteFields(DbfStream* stream) {
        for (const Spec& f : GetFields()) {
            if (!f.stored)
                continue;
            else if (f.kind == FieldKind::Code)
                stream->SetFieldChar(f.ordinal, f.code(Self()));
            else
                stream->SetFieldString(f.ordinal, TextOf(f));
        }
    }
    // The numbers and the always-checked identifiers, in field order.
    int ValidateValues(int* pField) {
        using field_record::Fail;
        for (const Spec& f : GetFields()) {
            const bool metric = IsMetric() && f.converts;
            int id = 0;
            if (!f.checked)
                continue;
            else if (f.kind == FieldKind::Int)
                id = f.intFormat->Validate(f.text(Self()), metric);
            else if (f.kind == FieldKind::Real)
                id = f.realFormat->Parse(f.text(Self()), metric);
            else if (f.length == LengthCheck::AlwaysExact && TextOf(f).GetLength() != f.width)
                id = IDS_LENGTH_INCORRECT;
            if (id != 0) return Fail(pField, f.ordinal, id);
        }
        return 0;
    }
    // A text field's member (the key for Key).
    CString& TextOf(const Spec& f) {
        return f.kind == FieldKind::Key ? this->m_key : f.text(Self());
    }
    const Spec& KeySpec() const {
        for (const Spec& f : GetFields())
            if (f.kind == FieldKind::Key) return f;
        return GetFields().front();
    }
    const Spec& SpecOf(int field) const {
        for (const Spec& f : GetFields())
            if (f.ordinal == field) return f;
        return GetFields().front();
    }

private:
    Derived& Self() { return static_cast<Derived&>(*this); }
};

// The typed record of a family whose text record Text lists the fields.
template <class Derived, class Text, class Base = CDbfObj>
class TFieldValues : public Base {
public:
    using Spec = typename Text::Spec;
    using Base::Base;

    void SetFromText(const CTDbfObj* text) override {
        Base::SetFromText(text);
        auto& row = const_cast<Text&>(static_cast<const Text&>(*text));
        for (const Spec& f : GetFields()) {
            if (f.value)
                f.value(Self()) = f.text(row);
            else if (f.kind == FieldKind::Code && f.number)
                f.number(Self()) = field_record::IndexOfCode(*f.list, f.code(row));
            else if (f.letter)
                f.letter(Self()) = f.code(row);
            else if (f.kind == FieldKind::Int)
                f.number(Self()) = std::atoi(f.text(row));
            else if ((f.kind == FieldKind::Real || f.kind == FieldKind::Plain) && f.real)
                f.real(Self()) = static_cast<float>(std::atof(f.text(row)));
        }
    }
    virtual const typename Text::Specs& GetFields() const { return Text::Fields(); }
    // Every value, and the base's key and flags.
    void Copy(const CDbfObj& other) override {
        if (&other == this) return;
        Base::Copy(other);
        auto& from = const_cast<Derived&>(static_cast<const Derived&>(other));
        for (const Spec& f : GetFields()) {
            if (f.value) f.value(Self()) = f.value(from);
            if (f.number) f.number(Self()) = f.number(from);
            if (f.real) f.real(Self()) = f.real(from);
            if (f.letter) f.letter(Self()) = f.letter(from);
        }
    }
    // The values that follow the record's units are converted (integers rounded).
    void SetUnits(int bMetric) override {
        if (bMetric != 0 && bMetric != 1) return;
        if ((bMetric == 1) == this->IsMetric()) return;
        const bool from = this->IsMetric(), to = bMetric == 1;
        for (const Spec& f : GetFields()) {
            if (!f.converts) continue;
            if (f.kind == FieldKind::Int)
                f.number(Self()) = ConvertUnitsRounded(f.number(Self()), f.intFormat->GetUnit(from),
                                                       f.intFormat->GetUnit(to));
            else if (f.kind == FieldKind::Real && f.real)
                f.real(Self()) = static_cast<float>(ConvertUnits(
                    f.real(Self()), f.realFormat->GetUnit(from), f.realFormat->GetUnit(to)));
        }
        Base::SetUnits(bMetric);
    }

protected:
    // The integers their defaults in the record's units; with `reals` the real numbers too.
    void SetDefaults(bool reals = false) {
        for (const Spec& f : GetFields())
            if (f.kind == FieldKind::Int)
                f.number(Self()) = static_cast<std::int32_t>(
                    field_record::IntDefault(*f.intFormat, this->IsMetric() && f.converts));
            else if (reals && f.kind == FieldKind::Real && f.real)
                f.real(Self()) = static_cast<float>(f.realFormat->GetDefault());
    }

private:
    Derived& Self() { return static_cast<Derived&>(*this); }
};

}  // namespace apx::core
