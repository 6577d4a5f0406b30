#pragma once
// The framework's 8-bit string class, over std::string. Indexes and counts are ints and
// are clamped the way the framework clamps them, so callers never see an exception.
#include <compare>
#include <string>
#include <string_view>

class CString {
public:
    CString() = default;
    CString(const char* text) : s_(text ? text : "") {}
    CString(const char* text, int length);
    explicit CString(char ch, int repeat = 1);
    CString(std::string text) : s_(std::move(text)) {}
    CString(std::string_view text) : s_(text) {}

    int GetLength() const { return static_cast<int>(s_.size()); }
    bool IsEmpty() const { return s_.empty(); }
    void Empty() { s_.clear(); }

    // Out of range: GetAt gives 0 and SetAt does nothing.
    char GetAt(int index) const;
    char operator[](int index) const { return GetAt(index); }
    void SetAt(int index, char ch);

    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Left(int count) const;
    CString Right(int count) const;
    CString SpanIncluding(const char* set) const;
    CString SpanExcluding(const char* set) const;

    // -1 when absent.
    int Find(char ch, int start = 0) const;
    int Find(const char* sub, int start = 0) const;
    int ReverseFind(char ch) const;
    int FindOneOf(const char* set) const;

    void MakeUpper();
    void MakeLower();
    void MakeReverse();

    // Without an argument blanks, tabs and line breaks are trimmed.
    void TrimLeft();
    void TrimLeft(char ch);
    void TrimLeft(const char* set);
    void TrimRight();
    void TrimRight(char ch);
    void TrimRight(const char* set);

    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Each returns the number of replacements or removals.
    int Replace(char oldCh, char newCh);
    int Replace(const char* oldText, const char* newText);
    int Remove(char ch);
    // Each returns the new length.
    int Insert(int index, char ch);
    int Insert(int index, const char* text);
    int Delete(int index, int count = 1);

    int Compare(const char* other) const;
    int CompareNoCase(const char* other) const;

    CString& operator=(const char* text);
    CString& operator+=(const CString& other);
    CString& operator+=(const char* text);
    CString& operator+=(char ch);

    // A writable buffer of at least minLength characters; ReleaseBuffer ends the edit,
    // taking the length up to the first NUL when newLength is -1.
    char* GetBuffer(int minLength);
    char* GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);

    // The numbered text of the string source in use (string_source.h); false (and empty)
    // when the number has no text.
    bool LoadString(unsigned id);

    operator const char*() const { return s_.c_str(); }
    const char* GetString() const { return s_.c_str(); }
    const std::string& str() const { return s_; }

    friend bool operator==(const CString& a, const CString& b) { return a.s_ == b.s_; }
    friend bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
    friend std::strong_ordering operator<=>(const CString& a, const CString& b) {
        return a.s_.compare(b.s_) <=> 0;
    }
    friend std::strong_ordering operator<=>(const CString& a, const char* b) {
        return a.Compare(b) <=> 0;
    }

private:
    int clampIndex(int index) const;
    std::string s_;
};

CString operator+(const CString& a, const CString& b);
CString operator+(const CString& a, const char* b);
CString operator+(const char* a, const CString& b);
CString operator+(const CString& a, char b);
CString operator+(char a, const CString& b);
