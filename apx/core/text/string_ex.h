#pragma once
// CStringEx: the text class of names, paths and string-table messages. Subclasses
// validate what is assigned or appended by overriding the virtual operations, which
// call one another virtually so that an override always applies.
#include <cstdint>
#include <istream>
#include <ostream>

namespace apx::core {

class CStringEx {
public:
    static constexpr unsigned kMaxLength = 65533;
    static constexpr unsigned kGrowth = 6;

    CStringEx();
    explicit CStringEx(unsigned stringId);
    CStringEx(char fill, unsigned count);
    // Copies never share buffers.
    CStringEx(const CStringEx& other);
    CStringEx& operator=(const CStringEx& other) { return AssignString(other); }
    virtual ~CStringEx();

    virtual bool LoadString(unsigned stringId);
    virtual CStringEx& AssignChar(char ch);
    virtual CStringEx& Assign(const char* text);
    virtual CStringEx& AssignString(const CStringEx& other);
    virtual unsigned AppendPart(const char* text, unsigned count);
    virtual unsigned AssignPart(const char* text, unsigned count);
    virtual bool Insert(const CStringEx& other, unsigned position);
    virtual bool Insert(const char* text, unsigned position);
    virtual bool FillPlaceholder(const CStringEx& other);
    virtual bool FillPlaceholder(const char* text);
    virtual bool Remove(const CStringEx& other);
    virtual bool Remove(const char* text);
    virtual bool AppendResource(unsigned stringId);
    virtual CStringEx& AddChar(char ch);
    virtual CStringEx& Append(const char* text);
    virtual CStringEx& AppendString(const CStringEx& other);
    virtual CStringEx& RemoveLast();
    virtual bool IsEqual(const char* text) const;
    virtual bool IsEqual(const CStringEx& other) const;
    virtual bool IsNotEqual(const char* text) const;
    virtual bool IsNotEqual(const CStringEx& other) const;
    virtual unsigned Delete(unsigned position, unsigned count);
    virtual unsigned GetMaxLength() const;
    virtual const char* Locate(char ch) const;
    virtual const char* ReverseLocate(char ch) const;
    virtual int Find(char ch) const;
    virtual int ReverseFind(char ch) const;
    virtual const char* FindOneOf(const char* set, unsigned start) const;
    virtual const char* FindString(const char* text) const;
    virtual bool LoadStringParam(unsigned stringId, const CStringEx& other);
    virtual bool LoadStringParam(unsigned stringId, const char* text);
    virtual int InsertParam(const char* text);
    virtual int InsertParam(const CStringEx& other);

    unsigned GetLength() const;
    unsigned GetFreeSpace() const;
    unsigned GetCapacity() const { return GetLength() + GetFreeSpace(); }
    const char* GetData() const { return m_text; }
    char GetAt(unsigned index) const;
    bool IsEmpty() const { return m_text[0] == '\0'; }
    void Empty();

    unsigned PadRight(unsigned length, char fill);
    void Trim(bool left, bool right, char ch);
    unsigned Truncate(unsigned length);
    unsigned DistanceToChar(unsigned position, char ch) const;
    bool MatchWildcard(const CStringEx& pattern, bool caseSensitive) const;
    void Release();

    // Program-wide cache of small text buffers; switching frees every cached block.
    static bool SetBlockCache(bool enable);
    static unsigned CachedBlockCount(unsigned sizeClass);

protected:
    // Room for `size` bytes including the NUL; keeps the text when asked. False (and the
    // string unchanged) when no buffer could be had.
    bool Reserve(unsigned size, bool keep);
    // Replaces the whole text by `length` characters of `text` (which may lie in the
    // own buffer), reusing the buffer while the text is shorter than the capacity.
    bool SetText(const char* text, unsigned length);

private:
    char* m_text;
    uint32_t m_free = 0;
};

std::ostream& operator<<(std::ostream& out, const CStringEx& s);
std::istream& operator>>(std::istream& in, CStringEx& s);
// One line as operator>> reads it, without a trailing CR.
std::istream& ReadTextLine(std::istream& in, CStringEx& s);

}  // namespace apx::core
