#pragma once
// Strings that refuse texts breaking a rule: restricted strings and file names, and token
// lists joined by one separator. What is refused leaves the object empty (assignments)
// or unchanged (appends).
#include <string>
#include <vector>

#include "apx/core/text/string_ex.h"

namespace apx::core {

// File-system kinds: 0 other, 1 FAT with short names, 2 FAT with long names, 3 NTFS.
const char* GetInvalidFileNameChars(int fileSystemKind);
// Ids of the document-template strings.
bool IsDocTemplateStringId(unsigned stringId);

class CRestrictedString : public CStringEx {
public:
    using CStringEx::CStringEx;
    using CStringEx::operator=;

    bool LoadString(unsigned stringId) override;
    CStringEx& AssignChar(char ch) override;
    CStringEx& Assign(const char* text) override;
    CStringEx& AddChar(char ch) override;
    CStringEx& Append(const char* text) override;
    using CStringEx::AssignString;

    // Null checks the own text. An empty text is valid.
    virtual bool IsValid(const char* text = nullptr) const;
    virtual bool IsValidChar(char ch) const;
    virtual const char* GetInvalidChars() const = 0;
};

class CFileName : public CRestrictedString {
public:
    static constexpr unsigned kMaxLength = 255;
    CFileName() = default;
    CFileName(const CFileName& other) : CRestrictedString() { Assign(other.GetData()); }
    CFileName& operator=(const CFileName& other) {
        AssignString(other);
        return *this;
    }
    virtual CFileName& AssignName(const CFileName& other);

    CStringEx& AssignChar(char ch) override;
    CStringEx& Assign(const char* text) override;
    bool AppendResource(unsigned stringId) override;
    CStringEx& AddChar(char ch) override;
    CStringEx& Append(const char* text) override;
    unsigned GetMaxLength() const override { return kMaxLength; }
    bool IsValid(const char* text = nullptr) const override;
    const char* GetInvalidChars() const override;
};

class CTableFileName : public CFileName {
public:
    CTableFileName() = default;
    explicit CTableFileName(unsigned stringId) { LoadString(stringId); }
    explicit CTableFileName(const CFileName& other) { Assign(other.GetData()); }
    explicit CTableFileName(const char* text) { Assign(text); }

    bool LoadString(unsigned stringId) override;
    virtual CTableFileName& AssignName(const CTableFileName& other);
    using CFileName::AssignName;

    // The name up to its last '.' (the whole name without one).
    void GetTitle(CFileName& title) const;
    void RemoveExtension();
    // Turns name.ext into name.ex1 ... name.ex9, the first digit free in `directory`
    // (any digit without one). False, and the name unchanged, when none is free.
    bool MakeBackupName(const char* directory, bool allowExisting);
};

// A list of non-empty tokens joined by one separator; at most one separator at the end.
class CPathBase : public CStringEx {
public:
    using CStringEx::operator=;

    virtual CPathBase& AssignName(const CRestrictedString& name);
    CStringEx& AssignString(const CStringEx& other) override;
    virtual CPathBase& AppendName(const CRestrictedString& name);
    virtual CPathBase& AppendPath(const CPathBase& other);
    virtual char GetSeparator() const = 0;
    virtual bool IsValidToken(const std::string& token, unsigned index) const = 0;
    virtual bool IsValid(const char* text = nullptr) const;
    virtual unsigned GetTokenCount(const char* text = nullptr) const;
    virtual unsigned GetToken(CStringEx& out, unsigned index, const char* text = nullptr) const;
    virtual const char* FindToken(unsigned index, unsigned& length, const char* text = nullptr) const;
    virtual const char* GetLastToken(const char* text = nullptr) const;
    virtual unsigned GetTokens(std::vector<std::string>& tokens, const char* text = nullptr) const;
    virtual unsigned GetShortened(CStringEx& out, unsigned maxLength) const;

    bool LoadString(unsigned stringId) override;
    CStringEx& AssignChar(char ch) override;
    CStringEx& Assign(const char* text) override;
    bool AppendResource(unsigned stringId) override;
    CStringEx& AddChar(char ch) override;
    CStringEx& Append(const char* text) override;
    CStringEx& RemoveLast() override;

    const char* GetFirstToken(unsigned& length, const char* text = nullptr) const;
    const char* GetNextToken(const char* token, unsigned& length) const;
    bool HasTrailingSeparator() const;
    void AddTrailingSeparator();

protected:
    // Characters before the first token that belong to no token (a path's root).
    virtual unsigned PrefixLength(const char* /*text*/) const { return 0; }
    // The tokens after the prefix; false when one is empty or the text starts with the
    // separator after the prefix.
    bool SplitTokens(const char* text, std::vector<std::string>* tokens) const;
    const char* TextOrOwn(const char* text) const { return text ? text : GetData(); }
    // Appends without the checks of Append.
    void AppendRaw(const char* text) { CStringEx::Append(text); }
};

class CPipeTokens : public CPathBase {
public:
    CPipeTokens() = default;
    explicit CPipeTokens(const char* text) { Assign(text); }
    virtual CPipeTokens& AssignTokens(const CPipeTokens& other);
    CStringEx& AssignChar(char ch) override;
    char GetSeparator() const override { return '|'; }
    bool IsValidToken(const std::string& token, unsigned index) const override;
    bool IsValid(const char* text = nullptr) const override;
    using CPathBase::Assign;
    // With true, ends the filter with "||" (pairs of description and pattern only); with
    // false, removes every '|' at its end.
    bool TerminateFilter(bool terminate);
};

// Tokens between one separator character, the text trimmed of it at both ends; a token is
// printable text without the separator.
template <char Separator>
class TSeparatedTokens : public CPathBase {
public:
    TSeparatedTokens() = default;
    explicit TSeparatedTokens(const char* text) { Assign(text); }
    virtual TSeparatedTokens& AssignTokens(const TSeparatedTokens& other);
    CStringEx& AssignChar(char ch) override { return CPathBase::AssignChar(ch); }
    CStringEx& Assign(const char* text) override;
    char GetSeparator() const override { return Separator; }
    bool IsValidToken(const std::string& token, unsigned index) const override;
};

using CBlankTokens = TSeparatedTokens<' '>;
using CCommaTokens = TSeparatedTokens<','>;

}  // namespace apx::core
