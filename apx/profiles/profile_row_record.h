#pragma once
// CTProfileRow: the text record of a numbered row of one profile (a fixed point or a
// procedure step). Its key is the profile's key (owner 12, operation 1, identifier 8,
// stage 1) and the row number, right-justified in its own width. The row families differ
// in their operation list, their number width and their data fields.
#include <cstdint>
#include <vector>

#include "apx/core/tables/dbf_record.h"
#include "apx/core/tables/field_record.h"
#include "apx/core/values/code_list.h"
#include "apx/profiles/profile_record.h"

namespace apx::profiles {

inline constexpr int kRowOwnerWidth = 12;
// The row number's field, after the four fields of the profile key.
inline constexpr int kRowNumberField = 5;
// The number of a procedure step, civil or helicopter.
inline constexpr int kStepNumberWidth = 2;

namespace rows {
CString Trimmed(CString text);
// Trimmed and right-justified in `width`.
CString Justified(CString text, int width);
// Left-justified in `width`.
CString Padded(CString text, int width);
char Upper(char c);
// Names the failing field and returns the message id.
int Fail(int* pField, int field, int id);
// The lengths of a profile key: a typed row's owner, then every row's identifier; 0 when
// they hold.
int KeyLengthFailure(bool bFromFile, const CString& owner, const CString& profileId, int* pField);
}  // namespace rows

class CTProfileRow : public core::CTDbfObj {
public:
    void Copy(const core::CTDbfObj& other) override;
    void GetKey(CString& out) const override;
    bool SetKey(const CString& text, bool bTrim) override;
    // A blank row number (or stage) matches any.
    void GetIndexKey(CString& out) const override;
    bool Read(core::DbfStream* stream, int n) override;
    // "DEP-STANDARD1" in the profile list; the owner elsewhere.
    void GetComboText(CString& out, unsigned controlId) const override;
    void SetKeyFromComboText(const CString& text, unsigned controlId) override;

    // The profile part of the key: owner, operation, identifier, stage.
    CString ProfileKey() const;
    void SetProfileKey(const CString& profileKey);
    // The row number as the key holds it.
    virtual CString& Number() = 0;
    const CString& Number() const { return const_cast<CTProfileRow*>(this)->Number(); }
    virtual const core::CodeList& OperationList() const = 0;
    int GetOperationIndex() const { return OperationList().IndexOfCode(opCode); }

    const CString& Aircraft() const { return m_key; }
    void SetAircraft(const CString& id) { m_key = id; }
    // Whether the last Validate marked a reserved identifier as the user's own.
    bool WasRenamed() const { return m_renamed; }

    char opCode = 'D';
    CString profileId;
    char stage = '1';

protected:
    CTProfileRow(std::uint8_t flags, bool bDefaults, int numberWidth);
    // A search bound: every key part `fill` (the number is the family's to fill).
    CTProfileRow(char fill, int numberWidth);
    template <class Row>
    static Row PatternOfProfile(const CString& profileKey) {
        Row pattern(core::kKeyWildcard);
        pattern.SetProfileKey(profileKey);
        return pattern;
    }
    template <class Row>
    static Row PatternOfAirplane(const CString& aircraft) {
        Row pattern(core::kKeyWildcard);
        pattern.SetAircraft(rows::Padded(aircraft, kRowOwnerWidth));
        return pattern;
    }

    void NormalizeKey();
    // Reads the data fields after the key fields.
    virtual void ReadFields(core::DbfStream* stream) = 0;
    void ReadKeyFields(core::DbfStream* stream, bool renameOld);
    void WriteKeyFields(core::DbfStream* stream);
    // Rows of the previous layout carry the airplanes' previous identifiers.
    bool ReadRenamingPreviousIds(core::DbfStream* stream, int version);
    // Whether SetKey judges the key as trimmed rather than as given.
    virtual bool ChecksTrimmedKey() const { return false; }
    // The operation a profile-list text with an unknown operation name gives.
    virtual char UnknownOperationCode() const { return opCode; }

    int m_numberWidth;
    bool m_renamed = false;
};

// A row family whose data fields, after the five key fields, Derived::Fields() lists: the
// key is the row's, read and written before the fields; the number's range comes from
// Derived::NumberFormat().
template <class Derived, class Typed>
class TProfileRow : public core::TFieldRecord<Derived, Typed, CTProfileRow> {
    using Base = core::TFieldRecord<Derived, Typed, CTProfileRow>;

public:
    using Base::Base;

    void GetIndexKey(CString& out) const override { CTProfileRow::GetIndexKey(out); }
    bool Read(core::DbfStream* stream, int n) override { return CTProfileRow::Read(stream, n); }
    void Write(core::DbfStream* stream) override {
        core::CTDbfObj::Write(stream);
        this->WriteKeyFields(stream);
        this->WriteFields(stream);
    }
    // The table's columns: the key's, then the data fields'.
    static std::vector<core::DbfFieldCheck> TableColumns() {
        using core::DbfFieldCheck;
        const DbfFieldCheck code = DbfFieldCheck::Plain('C', 1);
        std::vector<DbfFieldCheck> columns = {DbfFieldCheck::Plain('C', kProfileAcftWidth), code,
                                              DbfFieldCheck::Plain('C', kProfileIdWidth), code,
                                              DbfFieldCheck::Int(Derived::NumberFormat())};
        for (const DbfFieldCheck& column : core::TableLayout(Derived::Fields()))
            columns.push_back(column);
        return columns;
    }
    CString GetRangeText(int field) const override {
        if (field == kRowNumberField) return core::RangeText(Derived::NumberFormat(), false);
        return Base::GetRangeText(field);
    }

protected:
    // A code the table does not hold (a thrust type, say) is taken as its missing code.
    void ReadFields(core::DbfStream* stream) override {
        for (const auto& f : this->GetFields())
            if (!f.stored && f.kind == core::FieldKind::Code)
                f.code(static_cast<Derived&>(*this)) = f.missing;
        Base::ReadFields(stream);
        this->Normalize(true);
    }
};

}  // namespace apx::profiles
