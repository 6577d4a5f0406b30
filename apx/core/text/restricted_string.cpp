/*
 * Implements the string classes that refuse texts breaking a rule: restricted strings test texts
 * and characters against a set of invalid characters, file names also trim or refuse spaces, and
 * table file names read names from resource strings and derive backup names. CPathBase treats its
 * text as a separator-joined token list, and every count, lookup and validity test goes through
 * SplitTokens, with subclasses supplying the separator, the prefix length and the per-token rule
 * through virtuals. Because Assign and Append call the virtual IsValid, each subclass's own rules
 * apply when the base methods run. Resource texts come from platform::stringSource().
 */
#include "apx/core/text/restricted_string.h"

#include <cctype>
#include <cstring>
#include <filesystem>

#include "platform/base/file_lookup.h"
#include "platform/base/string_source.h"

namespace apx::core {
namespace {

// The long-name set is this list without its first four characters, so long names may hold ' ',
// '[', ']' and '+'.
constexpr const char* kShortNameChars = " []+;,=?*<>:/|\\\"";
constexpr const char* kLongNameChars = kShortNameChars + 4;

// `text` without the runs of `ch` at both ends.
std::string trimmed(const char* text, char ch) {
    // Null reads as empty, and a text made only of `ch` gives an empty result; trimmed("  a b ", '
    // ') gives "a b".
    std::string s = text ? text : "";
    size_t begin = s.find_first_not_of(ch);
    if (begin == std::string::npos) return std::string();
    return s.substr(begin, s.find_last_not_of(ch) - begin + 1);
}

bool isPrintableToken(const std::string& token, char separator) {
    // The cast to unsigned char keeps negative char values out of std::isprint, where they are
    // undefined.
    for (char c : token)
        if (c == separator || !std::isprint(static_cast<unsigned char>(c))) return false;
    return true;
}

}  // namespace

const char* GetInvalidFileNameChars(int fileSystemKind) {
    // Only kinds 2 and 3 get the long-name set; any other kind, including unknown numbers, gets
    // the stricter short-name set.
    return (fileSystemKind == 2 || fileSystemKind == 3) ? kLongNameChars : kShortNameChars;
}

// The range includes both ends: 10000 and 10256 are template ids.
bool IsDocTemplateStringId(unsigned stringId) { return stringId >= 10000 && stringId <= 10256; }

// ---- CRestrictedString

bool CRestrictedString::IsValid(const char* text) const {
    text = text ? text : GetData();
    // An empty text has nothing for strpbrk to find, so it is valid.
    return std::strpbrk(text, GetInvalidChars()) == nullptr;
}

bool CRestrictedString::IsValidChar(char ch) const {
    // '\0' is never valid, since it cannot be stored in the text.
    return ch != '\0' && std::strchr(GetInvalidChars(), ch) == nullptr;
}

bool CRestrictedString::LoadString(unsigned stringId) {
    auto text = platform::stringSource().find(stringId);
    Assign(text ? text->c_str() : nullptr);
    // True only when the string exists, is not empty and was accepted; a refused text leaves the
    // object empty through Assign.
    return text && !text->empty() && !IsEmpty();
}

CStringEx& CRestrictedString::AssignChar(char ch) {
    if (!IsValidChar(ch)) {
        Empty();
        return *this;
    }
    return CStringEx::AssignChar(ch);
}

CStringEx& CRestrictedString::Assign(const char* text) {
    if (!text || !IsValid(text)) {
        Empty();
        return *this;
    }
    return CStringEx::Assign(text);
}

CStringEx& CRestrictedString::AddChar(char ch) {
    if (IsValidChar(ch)) CStringEx::AddChar(ch);
    return *this;
}

CStringEx& CRestrictedString::Append(const char* text) {
    if (text && IsValid(text)) CStringEx::Append(text);
    return *this;
}

// ---- CFileName

CFileName& CFileName::AssignName(const CFileName& other) {
    // Copies without trimming or a validity test, unlike Assign.
    CStringEx::Assign(other.GetData());
    return *this;
}

CStringEx& CFileName::AssignChar(char ch) {
    // A lone space would be a name that starts and ends with a space, which IsValid refuses.
    if (ch == ' ') {
        Empty();
        return *this;
    }
    return CRestrictedString::AssignChar(ch);
}

CStringEx& CFileName::Assign(const char* text) {
    if (!text) return CRestrictedString::Assign(text);
    // Spaces are trimmed before the test, so "  a.txt " is stored as "a.txt"; inner spaces stay.
    return CRestrictedString::Assign(trimmed(text, ' ').c_str());
}

bool CFileName::AppendResource(unsigned stringId) {
    auto text = platform::stringSource().find(stringId);
    if (!text) return false;
    std::string name = trimmed(text->c_str(), ' ');
    if (!IsValid(name.c_str())) return false;
    // The trimmed text is appended directly, bypassing the trimming in Append; a missing or
    // refused string leaves the name unchanged.
    CStringEx::Append(name.c_str());
    return true;
}

CStringEx& CFileName::AddChar(char ch) {
    // Spaces are dropped when added one at a time, so a name built this way holds none, even
    // inside.
    if (ch != ' ') CRestrictedString::AddChar(ch);
    return *this;
}

CStringEx& CFileName::Append(const char* text) {
    if (!text) return *this;
    return CRestrictedString::Append(trimmed(text, ' ').c_str());
}

bool CFileName::IsValid(const char* text) const {
    text = text ? text : GetData();
    size_t length = std::strlen(text);
    if (length > 0 && (text[0] == ' ' || text[length - 1] == ' ')) return false;
    return CRestrictedString::IsValid(text);
}

const char* CFileName::GetInvalidChars() const { return kLongNameChars; }

// ---- CTableFileName

bool CTableFileName::LoadString(unsigned stringId) {
    // Emptied first so that every failure below leaves the name empty.
    Empty();
    if (!IsDocTemplateStringId(stringId)) return CFileName::LoadString(stringId);
    auto text = platform::stringSource().find(stringId);
    if (!text) return false;
    // The fourth '\n'-separated part of a template string is its table file name.
    size_t begin = 0;
    for (int part = 0; part < 3; ++part) {
        begin = text->find('\n', begin);
        if (begin == std::string::npos) return false;
        ++begin;
    }
    // With "a\nb\nc\nTAB.DAT\ne" this takes "TAB.DAT"; without a fourth '\n', the count find(...)
    // - begin covers the rest of the text. Assign then trims and tests it.
    Assign(text->substr(begin, text->find('\n', begin) - begin).c_str());
    return !IsEmpty();
}

CTableFileName& CTableFileName::AssignName(const CTableFileName& other) {
    CStringEx::Assign(other.GetData());
    return *this;
}

void CTableFileName::GetTitle(CFileName& title) const {
    // "data.tab" gives "data"; ".tab" gives an empty title, since the dot is at 0.
    int dot = ReverseFind('.');
    if (dot < 0)
        title.Assign(GetData());
    else
        title.AssignPart(GetData(), static_cast<unsigned>(dot));
}

void CTableFileName::RemoveExtension() {
    // The dot goes too: "a.b.c" becomes "a.b".
    int dot = ReverseFind('.');
    if (dot >= 0) Truncate(static_cast<unsigned>(dot));
}

bool CTableFileName::MakeBackupName(const char* directory, bool allowExisting) {
    namespace fs = std::filesystem;
    if (IsEmpty()) return false;
    std::error_code ec;
    if (directory && !fs::is_directory(directory, ec)) return false;

    std::string name = GetData();
    size_t dot = name.rfind('.');
    std::string candidate;
    // "study" and ".cfg" get ".bk_", "study." gets "bk_", and a name with an extension keeps it;
    // the loop then overwrites the last character, so "study.tab" becomes "study.ta1" and "study"
    // becomes "study.bk1".
    if (dot == 0 || dot == std::string::npos)
        candidate = name + ".bk_";
    else if (dot + 1 == name.size())
        candidate = name + "bk_";
    else
        candidate = name;

    for (char digit = '1'; digit <= '9'; ++digit) {
        candidate.back() = digit;
        // A name differing only in case counts as taken: studies move between systems.
        auto existing = directory ? platform::findNamedFile(directory, candidate) : std::nullopt;
        // With allowExisting, a taken name is still accepted when it is a regular file, never when
        // it is a directory.
        if (!existing || (allowExisting && fs::is_regular_file(*existing, ec))) {
            Assign(candidate.c_str());
            return true;
        }
    }
    return false;
}

// ---- CPathBase

bool CPathBase::SplitTokens(const char* text, std::vector<std::string>* tokens) const {
    const char sep = GetSeparator();
    const char* p = text + PrefixLength(text);
    // A separator right after the prefix means an empty first token; "a//b" fails on the empty
    // middle token, while one trailing separator ends the loop: "a/b/" gives "a" and "b".
    if (*p == sep) return false;
    while (*p) {
        const char* end = std::strchr(p, sep);
        if (!end) end = p + std::strlen(p);
        if (end == p) return false;
        if (tokens) tokens->emplace_back(p, end);
        p = *end ? end + 1 : end;
    }
    return true;
}

bool CPathBase::IsValid(const char* text) const {
    text = TextOrOwn(text);
    if (!*text) return true;
    std::vector<std::string> tokens;
    if (!SplitTokens(text, &tokens)) return false;
    // The index lets a subclass apply a different rule to a token by its position.
    for (unsigned i = 0; i < tokens.size(); ++i)
        if (!IsValidToken(tokens[i], i)) return false;
    return true;
}

unsigned CPathBase::GetTokenCount(const char* text) const {
    std::vector<std::string> tokens;
    // A text SplitTokens refuses counts 0, the same as an empty text.
    return SplitTokens(TextOrOwn(text), &tokens) ? static_cast<unsigned>(tokens.size()) : 0;
}

const char* CPathBase::FindToken(unsigned index, unsigned& length, const char* text) const {
    text = TextOrOwn(text);
    length = 0;
    const char sep = GetSeparator();
    const char* p = text + PrefixLength(text);
    // Walks without validation and stops at an empty token, so an index at or past it gives null
    // with length 0.
    for (unsigned i = 0; *p && *p != sep; ++i) {
        const char* end = std::strchr(p, sep);
        if (!end) end = p + std::strlen(p);
        if (i == index) {
            length = static_cast<unsigned>(end - p);
            return p;
        }
        p = *end ? end + 1 : end;
    }
    return nullptr;
}

unsigned CPathBase::GetToken(CStringEx& out, unsigned index, const char* text) const {
    unsigned length = 0;
    const char* token = FindToken(index, length, text);
    if (!token) {
        out.Empty();
        return 0;
    }
    // A missing token leaves `out` empty and returns 0.
    return out.AssignPart(token, length);
}

const char* CPathBase::GetLastToken(const char* text) const {
    unsigned count = GetTokenCount(text);
    unsigned length = 0;
    // The returned pointer runs to the end of the text, including any trailing separator.
    return count ? FindToken(count - 1, length, text) : nullptr;
}

unsigned CPathBase::GetTokens(std::vector<std::string>& tokens, const char* text) const {
    tokens.clear();
    // A refused text gives no tokens rather than the ones split before the failure.
    if (!SplitTokens(TextOrOwn(text), &tokens)) tokens.clear();
    return static_cast<unsigned>(tokens.size());
}

unsigned CPathBase::GetShortened(CStringEx& out, unsigned maxLength) const {
    unsigned length = GetLength();
    if (length == 0 || length <= maxLength) {
        out.Assign(GetData());
        return out.GetLength();
    }
    std::vector<std::string> tokens;
    const char* last = GetLastToken();
    unsigned lastLength = last ? static_cast<unsigned>(std::strlen(last)) : 0;
    if (!last || lastLength > maxLength || !SplitTokens(GetData(), &tokens)) {
        out.Empty();
        return 0;
    }
    unsigned prefix = PrefixLength(GetData());
    // Room must also hold the prefix and "..." plus its separator (the 4).
    unsigned room = maxLength - lastLength;
    if (room < 4 + prefix) {
        out.Assign(last);
        return out.GetLength();
    }
    room -= 4 + prefix;
    // Tokens alternately from the front and from the back while they fit.
    int front = 0, back = static_cast<int>(tokens.size()) - 2;
    unsigned frontTaken = 0;
    const char* tail = last;
    for (bool fromFront = true; front <= back; fromFront = !fromFront) {
        const std::string& token = tokens[static_cast<size_t>(fromFront ? front : back)];
        if (token.size() + 1 > room) break;
        room -= static_cast<unsigned>(token.size()) + 1;
        if (fromFront) {
            ++front;
            ++frontTaken;
        } else {
            unsigned ignored = 0;
            tail = FindToken(static_cast<unsigned>(back--), ignored);
        }
        // "abc/defg/hi/jk/lmn" with maxLength 14: room 14-3-4 = 7, "abc" costs 4 (room 3), "jk"
        // costs 3 (room 0), giving "abc/.../jk/lmn", exactly 14 characters.
        if (room == 0) break;
    }
    // Only the first front token can fail here, and then the result is the last token alone, with
    // no ellipsis.
    if (frontTaken == 0) {
        out.Assign(tail);
        return out.GetLength();
    }
    const char sep[2] = {GetSeparator(), '\0'};
    std::string result(GetData(), prefix);
    for (unsigned i = 0; i < frontTaken; ++i) result += tokens[i] + sep;
    result += std::string("...") + sep + tail;
    out.Assign(result.c_str());
    return out.GetLength();
}

CPathBase& CPathBase::AssignName(const CRestrictedString& name) {
    // An invalid name leaves the path unchanged; a name the path rules refuse empties it through
    // Assign.
    if (name.IsValid()) Assign(name.GetData());
    return *this;
}

CStringEx& CPathBase::AssignString(const CStringEx& other) {
    // Assigning an object to itself does nothing.
    if (&other != this) Assign(other.GetData());
    return *this;
}

CPathBase& CPathBase::AppendName(const CRestrictedString& name) {
    if (name.IsValid()) Append(name.GetData());
    return *this;
}

CPathBase& CPathBase::AppendPath(const CPathBase& other) {
    Append(other.GetData());
    return *this;
}

bool CPathBase::LoadString(unsigned stringId) {
    // True only when the resource exists and passes this class's rules.
    Empty();
    auto text = platform::stringSource().find(stringId);
    if (text) Assign(text->c_str());
    return !IsEmpty();
}

CStringEx& CPathBase::AssignChar(char ch) {
    // A lone separator is never stored, as SplitTokens would refuse it.
    if (ch == GetSeparator()) {
        Empty();
        return *this;
    }
    return CStringEx::AssignChar(ch);
}

CStringEx& CPathBase::Assign(const char* text) {
    if (!text || !IsValid(text)) {
        Empty();
        return *this;
    }
    return CStringEx::Assign(text);
}

bool CPathBase::AppendResource(unsigned stringId) {
    auto text = platform::stringSource().find(stringId);
    if (!text || !IsValid(text->c_str())) return false;
    Append(text->c_str());
    return true;
}

bool CPathBase::HasTrailingSeparator() const {
    unsigned length = GetLength();
    return length > 0 && GetData()[length - 1] == GetSeparator();
}

void CPathBase::AddTrailingSeparator() {
    // An empty list stays empty, since a lone separator is no valid list.
    if (!IsEmpty() && !HasTrailingSeparator()) AddChar(GetSeparator());
}

CStringEx& CPathBase::AddChar(char ch) {
    if (ch == '\0') return *this;
    const char sep[2] = {GetSeparator(), '\0'};
    // A character added after a token starts a new token: "ab" plus 'c' gives "ab/c". A separator
    // is added only when missing, so it is never doubled and never starts the text.
    bool needsSeparator = !IsEmpty() && !HasTrailingSeparator();
    if (ch == sep[0]) {
        if (needsSeparator) AppendRaw(sep);
        return *this;
    }
    if (needsSeparator) AppendRaw(sep);
    const char text[2] = {ch, '\0'};
    AppendRaw(text);
    return *this;
}

CStringEx& CPathBase::Append(const char* text) {
    if (!text || !*text || !IsValid(text)) return *this;
    if (IsEmpty()) return Assign(text);
    unsigned added = static_cast<unsigned>(std::strlen(text));
    if (HasTrailingSeparator()) return CStringEx::Append(text);
    // The result with its added separator must stay below GetMaxLength; otherwise the text is
    // unchanged.
    if (GetLength() + 1 + added >= GetMaxLength()) return *this;
    const char sep[2] = {GetSeparator(), '\0'};
    AppendRaw(sep);
    return CStringEx::Append(text);
}

CStringEx& CPathBase::RemoveLast() {
    // Lists of one token, and texts counting 0, become empty.
    if (GetTokenCount() < 2) {
        Empty();
        return *this;
    }
    // Cuts at the start of the last token, keeping the separator before it: "a/b/c" becomes
    // "a/b/".
    Truncate(static_cast<unsigned>(GetLastToken() - GetData()));
    return *this;
}

const char* CPathBase::GetFirstToken(unsigned& length, const char* text) const {
    text = TextOrOwn(text);
    length = 0;
    if (!*text) return nullptr;
    const char* end = std::strchr(text, GetSeparator());
    // Unlike FindToken, this skips no prefix: the first token starts at the first character.
    length = static_cast<unsigned>(end ? end - text : static_cast<long>(std::strlen(text)));
    return text;
}

const char* CPathBase::GetNextToken(const char* token, unsigned& length) const {
    length = 0;
    if (!token) return nullptr;
    const char* sep = std::strchr(token, GetSeparator());
    // Null when `token` is the last one or only a trailing separator follows it.
    if (!sep || !sep[1]) return nullptr;
    return GetFirstToken(length, sep + 1);
}

// ---- token lists

CPipeTokens& CPipeTokens::AssignTokens(const CPipeTokens& other) {
    if (&other != this) CStringEx::Assign(other.GetData());
    return *this;
}

CStringEx& CPipeTokens::AssignChar(char ch) { return CPathBase::AssignChar(ch); }

bool CPipeTokens::IsValidToken(const std::string& token, unsigned) const {
    return token.find('|') == std::string::npos;
}

bool CPipeTokens::IsValid(const char* text) const {
    std::string s = TextOrOwn(text);
    // A closing "||" is tested as one trailing bar, which SplitTokens accepts; "||" elsewhere is
    // an empty token and fails.
    if (s.size() >= 2 && s.compare(s.size() - 2, 2, "||") == 0) s.pop_back();
    return CPathBase::IsValid(s.c_str());
}

bool CPipeTokens::TerminateFilter(bool terminate) {
    unsigned length = GetLength();
    const char* text = GetData();
    if (!terminate) {
        while (length > 0 && text[length - 1] == '|') --length;
        Truncate(length);
        return true;
    }
    unsigned bars = (length >= 1 && text[length - 1] == '|') + (length >= 2 && text[length - 2] == '|');
    if (bars == 2) return true;
    unsigned count = GetTokenCount();
    // Filters are description and pattern pairs, so an odd or zero count fails; "Text|*.txt"
    // becomes "Text|*.txt||".
    if (count == 0 || count % 2 != 0) return false;
    // The second bar goes in unchecked: "||" is only valid at the very end.
    for (; bars < 2; ++bars) CStringEx::AddChar('|');
    return true;
}

template <char Separator>
TSeparatedTokens<Separator>& TSeparatedTokens<Separator>::AssignTokens(
    const TSeparatedTokens& other) {
    if (&other != this) CStringEx::Assign(other.GetData());
    return *this;
}

template <char Separator>
CStringEx& TSeparatedTokens<Separator>::Assign(const char* text) {
    if (!text) return CPathBase::Assign(text);
    // "  a b  " becomes "a b" for blank tokens, but "a  b" still holds an empty token and leaves
    // the list empty.
    return CPathBase::Assign(trimmed(text, Separator).c_str());
}

template <char Separator>
bool TSeparatedTokens<Separator>::IsValidToken(const std::string& token, unsigned) const {
    // For blank tokens a tab is not printable, so it is refused rather than read as a separator.
    return isPrintableToken(token, Separator);
}

// The member definitions exist only here, so other files can use these two separators only.
template class TSeparatedTokens<' '>;
template class TSeparatedTokens<','>;

}  // namespace apx::core
