#pragma once
// The two record bases of every table: the text record (CTDbfObj), whose members are the
// field texts as they stand in the file and which reads, writes, normalises and validates
// itself, and the typed record (CDbfObj), which holds the row as values in display units.
// Both carry the key and the flags byte shared by the whole system.
#include <cstdint>

#include "platform/base/cstring.h"

namespace apx::core {

class DbfStream;
class CTDbfObj;

// The record flags byte.
inline constexpr std::uint8_t kRecordUserData = 0x01;  // clear: standard data
inline constexpr std::uint8_t kRecordEdited = 0x02;    // set with 0x01 on edited rows
inline constexpr std::uint8_t kRecordModified = 0x04;
inline constexpr std::uint8_t kRecordNew = 0x08;
inline constexpr std::uint8_t kRecordNotProcessed = 0x10;
inline constexpr std::uint8_t kRecordMetric = 0x20;
inline constexpr std::uint8_t kRecordSelected = 0x80;

// In an index key, an empty key part is filled with this character, which matches any
// character in a key search and sorts below every printable one.
inline constexpr char kKeyWildcard = 0x1F;

class CDbfObj {
public:
    explicit CDbfObj(std::uint8_t flags) : m_flags(flags) {}
    explicit CDbfObj(const CTDbfObj* text);
    virtual ~CDbfObj() = default;

    virtual void SetFromText(const CTDbfObj* text);
    virtual void Copy(const CDbfObj& other);
    // 1 sets the metric flag, 0 clears it, other values change nothing; families convert
    // their values first.
    virtual void SetUnits(int bMetric);

    // Fills the text record in the requested units; this record keeps its own.
    CTDbfObj* CopyToText(CTDbfObj* text, bool bMetric);

    const CString& GetKey() const { return m_key; }
    void SetKeyText(const CString& key) { m_key = key; }
    std::uint8_t GetFlags() const { return m_flags; }
    void SetFlags(std::uint8_t flags) { m_flags = flags; }
    bool HasFlag(std::uint8_t flag) const { return (m_flags & flag) != 0; }
    bool IsMetric() const { return HasFlag(kRecordMetric); }

protected:
    CDbfObj(const CDbfObj&) = default;
    CDbfObj& operator=(const CDbfObj&) = default;

    CString m_key;
    std::uint8_t m_flags;
};

class CTDbfObj {
public:
    // bDefaults asks a family to fill in its default key and values.
    CTDbfObj(std::uint8_t flags, bool bDefaults);
    explicit CTDbfObj(const CString& key) : m_key(key) {}
    // A search pattern: families fill their key parts with `fill` (the key wildcard).
    explicit CTDbfObj(char fill);
    CTDbfObj(const CTDbfObj&) = default;
    virtual ~CTDbfObj() = default;

    virtual void SetFromRecord(const CDbfObj* record);
    virtual void Copy(const CTDbfObj& other);
    // Same family and keys equal ignoring case; families compare their fields first.
    virtual bool IsEqual(const CTDbfObj* other) const;
    virtual void GetKey(CString& out) const;
    // An empty result (after trimming blanks with bTrim) keeps the key and gives false.
    virtual bool SetKey(const CString& text, bool bTrim);
    // The fixed-width key: parts padded with blanks, empty parts filled with the wildcard.
    virtual void GetIndexKey(CString& out) const = 0;
    // 0, or the message id of the first invalid field with its number in *pField.
    virtual int Validate(bool bKey, int* pField) = 0;
    virtual void Normalize(bool bAll) = 0;
    // Record n (-1: the next), asking whether to retry a failed read.
    virtual bool Read(DbfStream* stream, int n);
    // Study versions 600 and 700 read the next record; others are refused.
    virtual bool ReadVersion(DbfStream* stream, int version);
    // Blanks the stream's record; families then set their fields.
    virtual void Write(DbfStream* stream);
    // Write and the record write, asking whether to retry a failed one.
    virtual bool WriteChecked(DbfStream* stream);
    // This record is an edit converted to its own units; `edited` is that edit and `shown`
    // the record it was made from, both in the units shown, `shownHere` is `shown` converted
    // as the edit was, and `kept` the stored record in this record's units. A field the edit
    // left as shown, and whose meaning no other edit changed (it converts alike), takes
    // `kept`'s text again: the text shown is rounded, and converting it back would change a
    // value the user never touched. By default every field stays converted.
    virtual void KeepUneditedFields(const CTDbfObj& edited, const CTDbfObj& shown,
                                    const CTDbfObj& shownHere, const CTDbfObj& kept);
    virtual void GetComboText(CString& out, unsigned controlId) const;
    virtual void SetKeyFromComboText(const CString& text, unsigned controlId);
    virtual CString GetRangeText(int field) const;

    std::uint8_t GetFlags() const { return m_flags; }
    void SetFlags(std::uint8_t flags) { m_flags = flags; }
    const CDbfObj* GetSource() const { return m_source; }

protected:
    CTDbfObj& operator=(const CTDbfObj&) = default;

    CString m_key;
    std::uint8_t m_flags = 0;
    const CDbfObj* m_source = nullptr;  // the typed record last copied from; not owned
};

// One field of KeepUneditedFields: `here` (the edit's text converted) becomes `kept` when
// the edit's text is the one shown, blanks aside, and `here` is what `shown` converts to.
void KeepUneditedText(CString& here, const CString& edited, const CString& shown,
                      const CString& shownHere, const CString& kept);

}  // namespace apx::core
