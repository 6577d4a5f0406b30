/*
 * Implements CString over the std::string member s_. Every int index and count is clamped into
 * range instead of throwing, and a null const char* is treated as empty text through orEmpty. Case
 * changes touch only ASCII letters, so all other bytes pass through unchanged. Format measures its
 * output with one vsnprintf pass and writes it with a second. LoadString takes numbered text from
 * the string source in use.
 */
#include "cstring.h"

#include <strings.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/base/string_source.h"

namespace {

// Each method that takes a const char* passes it through here, so a null pointer behaves as ""
// instead of reaching strlen, strcmp or a std::string constructor.
const char* orEmpty(const char* text) { return text ? text : ""; }

// The mapping is fixed and ignores the locale: only a-z and A-Z change, and bytes above 127 stay
// as they are.
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr const char* kWhitespace = " \t\n\v\f\r";

}  // namespace

// A null text, or a length of zero or less, leaves the string empty. Otherwise exactly length
// bytes are copied, so text must hold that many.
CString::CString(const char* text, int length) {
    if (text && length > 0) s_.assign(text, static_cast<size_t>(length));
}

CString::CString(char ch, int repeat) {
    if (repeat > 0) s_.assign(static_cast<size_t>(repeat), ch);
}

// The range 0..GetLength() includes the length itself, so an index may name the position just past
// the end, which Insert and Mid rely on.
int CString::clampIndex(int index) const { return std::clamp(index, 0, GetLength()); }

char CString::GetAt(int index) const {
    return (index >= 0 && index < GetLength()) ? s_[static_cast<size_t>(index)] : '\0';
}

void CString::SetAt(int index, char ch) {
    if (index >= 0 && index < GetLength()) s_[static_cast<size_t>(index)] = ch;
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const {
    // Example: on "abcdef", Mid(4, 10) keeps first at 4 and clamps count to 6 - 4 = 2, giving
    // "ef". Mid(-3, 2) starts at 0 and gives "ab".
    first = clampIndex(first);
    count = std::clamp(count, 0, GetLength() - first);
    return CString(s_.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

CString CString::Left(int count) const { return Mid(0, count); }

CString CString::Right(int count) const {
    // Right(10) on "abc" clamps count to 3 and takes Mid(0, 3). A negative count clamps to 0 and
    // gives an empty string.
    count = clampIndex(count);
    return Mid(GetLength() - count, count);
}

CString CString::SpanIncluding(const char* set) const {
    // When every character is in the set, find_first_not_of gives npos and substr(0, npos) keeps
    // the whole string. A null or empty set on a non-empty string gives 0, so the result is empty.
    size_t n = s_.find_first_not_of(orEmpty(set));
    return CString(s_.substr(0, n));
}

CString CString::SpanExcluding(const char* set) const {
    // With no character of the set present, or a null set, n is npos and the whole string is
    // returned.
    size_t n = s_.find_first_of(orEmpty(set));
    return CString(s_.substr(0, n));
}

int CString::Find(char ch, int start) const {
    // A start at or past the end gives -1 at once. The text overload allows a start equal to the
    // length, where an empty sub matches.
    if (start < 0 || start >= GetLength()) return -1;
    size_t at = s_.find(ch, static_cast<size_t>(start));
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::Find(const char* sub, int start) const {
    if (!sub || start < 0 || start > GetLength()) return -1;
    size_t at = s_.find(sub, static_cast<size_t>(start));
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(char ch) const {
    size_t at = s_.rfind(ch);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::FindOneOf(const char* set) const {
    if (!set || !*set) return -1;
    size_t at = s_.find_first_of(set);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

void CString::MakeUpper() { std::transform(s_.begin(), s_.end(), s_.begin(), upper); }
void CString::MakeLower() { std::transform(s_.begin(), s_.end(), s_.begin(), lower); }
void CString::MakeReverse() { std::reverse(s_.begin(), s_.end()); }

void CString::TrimLeft() { TrimLeft(kWhitespace); }
// If every character equals ch, the position is npos, and erase(0, npos) empties the string.
void CString::TrimLeft(char ch) { s_.erase(0, s_.find_first_not_of(ch)); }
void CString::TrimLeft(const char* set) { s_.erase(0, s_.find_first_not_of(orEmpty(set))); }

void CString::TrimRight() { TrimRight(kWhitespace); }
void CString::TrimRight(char ch) {
    // keep is the last character that stays. npos means every character matched, so the whole
    // string is erased.
    size_t keep = s_.find_last_not_of(ch);
    s_.erase(keep == std::string::npos ? 0 : keep + 1);
}
void CString::TrimRight(const char* set) {
    size_t keep = s_.find_last_not_of(orEmpty(set));
    s_.erase(keep == std::string::npos ? 0 : keep + 1);
}

void CString::Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    // The measuring vsnprintf consumes args, so the second pass needs its own copy. Writing size()
    // + 1 bytes is in range because std::string keeps room for a NUL after size(). A result of
    // zero or less leaves the string empty.
    va_copy(again, args);
    int n = std::vsnprintf(nullptr, 0, orEmpty(format), args);
    va_end(args);
    std::string out;
    if (n > 0) {
        out.resize(static_cast<size_t>(n));
        std::vsnprintf(out.data(), out.size() + 1, orEmpty(format), again);
    }
    va_end(again);
    s_ = std::move(out);
}

int CString::Replace(char oldCh, char newCh) {
    int n = 0;
    for (char& c : s_)
        if (c == oldCh) {
            c = newCh;
            ++n;
        }
    return n;
}

int CString::Replace(const char* oldText, const char* newText) {
    if (!oldText || !*oldText) return 0;
    const std::string_view from(oldText), to(orEmpty(newText));
    int n = 0;
    // The search resumes after the inserted text, so new text containing the old is not replaced
    // again. Replacing "a" by "aa" in "aa" gives "aaaa" and returns 2.
    for (size_t at = s_.find(from); at != std::string::npos; at = s_.find(from, at + to.size())) {
        s_.replace(at, from.size(), to);
        ++n;
    }
    return n;
}

int CString::Remove(char ch) {
    // std::remove moves the kept characters forward and returns their new end. The distance from
    // there to the real end is the count removed, taken before erase drops the tail.
    auto end = std::remove(s_.begin(), s_.end(), ch);
    int n = static_cast<int>(s_.end() - end);
    s_.erase(end, s_.end());
    return n;
}

int CString::Insert(int index, char ch) {
    // An index past the end appends, and a negative index inserts at the front.
    s_.insert(static_cast<size_t>(clampIndex(index)), 1, ch);
    return GetLength();
}

int CString::Insert(int index, const char* text) {
    s_.insert(static_cast<size_t>(clampIndex(index)), orEmpty(text));
    return GetLength();
}

int CString::Delete(int index, int count) {
    index = std::max(index, 0);
    // erase trims count to the characters left, so Delete(3, 100) on "abcdef" leaves "abc". An
    // index at or past the end changes nothing.
    if (count > 0 && index < GetLength())
        s_.erase(static_cast<size_t>(index), static_cast<size_t>(count));
    return GetLength();
}

int CString::Compare(const char* other) const { return std::strcmp(s_.c_str(), orEmpty(other)); }

int CString::CompareNoCase(const char* other) const {
    return ::strcasecmp(s_.c_str(), orEmpty(other));
}

CString& CString::operator=(const char* text) {
    s_ = orEmpty(text);
    return *this;
}

CString& CString::operator+=(const CString& other) {
    s_ += other.s_;
    return *this;
}

CString& CString::operator+=(const char* text) {
    s_ += orEmpty(text);
    return *this;
}

CString& CString::operator+=(char ch) {
    s_ += ch;
    return *this;
}

char* CString::GetBuffer(int minLength) {
    // The buffer only grows, never shrinks. Bytes added by resize are NUL, so ReleaseBuffer() cuts
    // back to the first of them when the caller writes fewer.
    if (minLength > GetLength()) s_.resize(static_cast<size_t>(minLength));
    return s_.data();
}

char* CString::GetBufferSetLength(int length) {
    s_.resize(static_cast<size_t>(std::max(length, 0)));
    return s_.data();
}

void CString::ReleaseBuffer(int newLength) {
    // Any negative length measures up to the first NUL. A given length can shorten the string but
    // never lengthen it past its current size.
    if (newLength < 0)
        s_.resize(std::strlen(s_.c_str()));
    else
        s_.resize(std::min(static_cast<size_t>(newLength), s_.size()));
}

bool CString::LoadString(unsigned id) {
    std::optional<std::string> text = apx::platform::stringSource().find(id);
    // A number without text still clears the previous contents.
    s_ = text ? std::move(*text) : std::string();
    return text.has_value();
}

CString operator+(const CString& a, const CString& b) { return CString(a.str() + b.str()); }
CString operator+(const CString& a, const char* b) { return CString(a.str() + orEmpty(b)); }
CString operator+(const char* a, const CString& b) { return CString(orEmpty(a) + b.str()); }
CString operator+(const CString& a, char b) { return CString(a.str() + b); }
CString operator+(char a, const CString& b) { return CString(std::string(1, a) + b.str()); }
