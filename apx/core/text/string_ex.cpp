/*
 * Implements CStringEx, a length-capped text string that lives either in a heap block it owns or
 * in the shared one-byte g_emptyText, with m_free counting the unused bytes. Each growth goes
 * through Reserve, which takes a block from the process-wide BlockCache before allocating and
 * hands the old block back; Release and the destructor give blocks back the same way. Methods that
 * may reallocate first copy any argument lying inside the string's own buffer. Assignment,
 * appending, insertion, placeholder filling, trimming, wildcard matching and line reading are
 * built on these steps, with lengths capped by GetMaxLength.
 */
#include "apx/core/text/string_ex.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>
#include <string>

#include "platform/base/string_source.h"

namespace apx::core {
namespace {

// Every string without a block of its own points here; Release and Reserve never hand it to the
// cache.
char g_emptyText[1] = {'\0'};

// Free blocks by size class (6-11, 12-17, 18-23, 24-29, 30 and more bytes), newest
// first. The list is kept beside the blocks: a pointer does not fit into a 6-byte block.
class BlockCache {
public:
    static constexpr unsigned kClasses = 5;
    static constexpr unsigned kPerClass = 16;

    // Example: 6 gives class 0, 17 gives 1, and 40 gives 5, clamped to 4; below 6, 0 - 1 wraps to
    // the largest unsigned value and also lands in class 4.
    static unsigned classOf(unsigned size) { return std::min(size / 6 - 1, kClasses - 1); }

    bool enabled = true;

    // The first cached block of size's class that holds `size` bytes, or null.
    char* take(unsigned& size) {
        // When disabled, every request falls through to new[].
        if (!enabled) return nullptr;
        List& list = m_lists[classOf(size)];
        // Only the class of `size` is searched, so a 12-byte request never takes a 30-byte block
        // of class 4; newest-first order lets the most recently returned fitting block win.
        for (unsigned i = 0; i < list.count; ++i) {
            if (list.blocks[i].size < size) continue;
            Block b = list.blocks[i];
            std::copy(list.blocks + i + 1, list.blocks + list.count, list.blocks + i);
            --list.count;
            // Example: a request for 20 searches class 2, skips a cached 18, takes a 22 and sets
            // size to 22, so the caller works with the block's real size.
            size = b.size;
            // A reused block comes back zeroed, with no text left from an earlier string.
            std::memset(b.data, 0, size);
            return b.data;
        }
        return nullptr;
    }

    void giveBack(char* data, unsigned size) {
        // A block under 6 bytes, a full class or a disabled cache means the block is freed.
        if (enabled && size >= 6) {
            List& list = m_lists[classOf(size)];
            if (list.count < kPerClass) {
                // Existing entries shift up one so that the returned block goes first.
                std::copy_backward(list.blocks, list.blocks + list.count,
                                   list.blocks + list.count + 1);
                list.blocks[0] = {data, size};
                ++list.count;
                return;
            }
        }
        delete[] data;
    }

    void clear() {
        for (List& list : m_lists) {
            for (unsigned i = 0; i < list.count; ++i) delete[] list.blocks[i].data;
            list.count = 0;
        }
    }

    unsigned count(unsigned sizeClass) const {
        // An out-of-range class reports 0.
        return sizeClass < kClasses ? m_lists[sizeClass].count : 0;
    }

    ~BlockCache() { clear(); }

private:
    struct Block {
        char* data;
        unsigned size;
    };
    struct List {
        Block blocks[kPerClass];
        unsigned count = 0;
    };
    List m_lists[kClasses];
};

// One cache serves every CStringEx in the process; it has no lock.
BlockCache g_cache;

bool isOwnText(const char* text, const char* buffer, unsigned capacity) {
    // The upper bound includes the terminator's position: with buffer at 100 and capacity 10, 100
    // through 110 count as own text.
    return text >= buffer && text <= buffer + capacity;
}

}  // namespace

CStringEx::CStringEx() : m_text(g_emptyText) {}

CStringEx::CStringEx(unsigned stringId) : CStringEx() { LoadString(stringId); }

CStringEx::CStringEx(char fill, unsigned count) : CStringEx() {
    count = std::min(count, kMaxLength);
    // Reserve(count + 1) leaves m_free one short of the block size, and the filled characters then
    // come off it.
    if (fill == '\0' || count == 0 || !Reserve(count + 1, false)) return;
    std::memset(m_text, fill, count);
    m_text[count] = '\0';
    m_free -= count;
}

CStringEx::CStringEx(const CStringEx& other) : CStringEx() { SetText(other.m_text, other.GetLength()); }

CStringEx::~CStringEx() { Release(); }

// strlen runs on each call, so a length costs a scan and ends at the first '\0'.
unsigned CStringEx::GetLength() const { return static_cast<unsigned>(std::strlen(m_text)); }

unsigned CStringEx::GetFreeSpace() const {
    return (m_text == g_emptyText && m_free > 0) ? m_free - 1 : m_free;
}

char CStringEx::GetAt(unsigned index) const { return index < GetLength() ? m_text[index] : '\0'; }

void CStringEx::Empty() {
    // The shared buffer is left alone; an owned block keeps its size and gets the text's length
    // back as free space.
    if (m_text == g_emptyText) return;
    m_free += GetLength();
    m_text[0] = '\0';
}

bool CStringEx::Reserve(unsigned size, bool keep) {
    // `size` counts the terminator and is at least kGrowth; a string that already has that room
    // keeps its block.
    size = std::max(size, kGrowth);
    if (GetCapacity() >= size) return true;
    char* block = g_cache.take(size);
    if (!block) {
        block = new (std::nothrow) char[size];
        // When allocation fails, the string is left unchanged.
        if (!block) return false;
    }
    unsigned length = keep ? GetLength() : 0;
    // With keep false no bytes are copied, so the new block starts empty.
    std::memcpy(block, m_text, length);
    block[length] = '\0';
    // The old block goes back while m_free still describes it, so GetCapacity() + 1 is its size.
    if (m_text != g_emptyText) g_cache.giveBack(m_text, GetCapacity() + 1);
    m_text = block;
    // Uses the size that take may have enlarged: Reserve(20), served by a 22-byte block with 5
    // characters kept, gives m_free = 22 - 1 - 5 = 16.
    m_free = size - 1 - length;
    return true;
}

bool CStringEx::SetText(const char* text, unsigned length) {
    if (length == 0) {
        Empty();
        return true;
    }
    if (length >= GetCapacity()) {
        // Reserve would free the buffer that text points into, so the text is copied out first and
        // the call repeated on the copy.
        if (isOwnText(text, m_text, GetCapacity())) {
            std::string copy(text, length);
            return SetText(copy.c_str(), length);
        }
        if (!Reserve(length + 1, false)) return false;
    }
    unsigned capacity = GetCapacity();
    // memmove, because text may overlap m_text, as in Trim's call.
    std::memmove(m_text, text, length);
    m_text[length] = '\0';
    m_free = capacity - length;
    return true;
}

void CStringEx::Release() {
    if (m_text != g_emptyText) g_cache.giveBack(m_text, GetCapacity() + 1);
    m_text = g_emptyText;
    m_free = 0;
}

bool CStringEx::SetBlockCache(bool enable) {
    // Clearing frees every cached block either way; a disabled cache then frees each returned
    // block at once.
    g_cache.clear();
    g_cache.enabled = enable;
    return enable;
}

unsigned CStringEx::CachedBlockCount(unsigned sizeClass) { return g_cache.count(sizeClass); }

bool CStringEx::LoadString(unsigned stringId) {
    auto text = platform::stringSource().find(stringId);
    if (!text) {
        Empty();
        return false;
    }
    Assign(text->c_str());
    return true;
}

CStringEx& CStringEx::AssignChar(char ch) {
    if (ch == '\0') return *this;
    // A string on the shared buffer has no room for even one character, so it gets a block first.
    if (GetCapacity() < 1 && !Reserve(kGrowth, false)) return *this;
    unsigned capacity = GetCapacity();
    m_text[0] = ch;
    m_text[1] = '\0';
    m_free = capacity - 1;
    return *this;
}

CStringEx& CStringEx::Assign(const char* text) {
    if (!text || !*text) {
        Empty();
        return *this;
    }
    if (text == m_text) return *this;
    // strnlen caps the length, so longer text is cut at GetMaxLength characters.
    SetText(text, static_cast<unsigned>(strnlen(text, GetMaxLength())));
    return *this;
}

CStringEx& CStringEx::AssignString(const CStringEx& other) {
    if (&other != this) Assign(other.m_text);
    return *this;
}

unsigned CStringEx::AppendPart(const char* text, unsigned count) {
    if (!text) return 0;
    unsigned length = GetLength();
    // room is what GetMaxLength still allows; the part is cut to min(count, room) and stops at the
    // text's own terminator, so "abcdef" with count 3 appends "abc".
    unsigned room = GetMaxLength() > length ? GetMaxLength() - length : 0;
    unsigned added = static_cast<unsigned>(strnlen(text, std::min(count, room)));
    if (added == 0) return 0;
    if (GetFreeSpace() < added) {
        if (isOwnText(text, m_text, GetCapacity())) {
            std::string copy(text, added);
            return AppendPart(copy.c_str(), added);
        }
        // Growth keeps the current text; the extra byte holds the terminator.
        if (!Reserve(GetCapacity() + added + 1, true)) return 0;
    }
    std::memmove(m_text + length, text, added);
    m_text[length + added] = '\0';
    m_free -= added;
    return added;
}

unsigned CStringEx::AssignPart(const char* text, unsigned count) {
    if (!text || count == 0) {
        Empty();
        return 0;
    }
    unsigned length = static_cast<unsigned>(strnlen(text, std::min(count, GetMaxLength())));
    return SetText(text, length) ? length : 0;
}

bool CStringEx::Insert(const CStringEx& other, unsigned position) {
    return Insert(other.m_text, position);
}

bool CStringEx::Insert(const char* text, unsigned position) {
    if (!text || !*text) return false;
    unsigned length = GetLength();
    unsigned added = static_cast<unsigned>(std::strlen(text));
    // An empty string, a position at or past the end, or a result reaching GetMaxLength rejects
    // the insertion and changes nothing, so Insert cannot append.
    if (length == 0 || position >= length || length + added >= GetMaxLength()) return false;
    std::string copy(text, added);  // text may lie in our own buffer
    if (GetFreeSpace() < added && !Reserve(GetCapacity() + added + 1, true)) return false;
    // The tail moves along with its terminator: "abcd" with "XY" inserted at 1 gives "aXYbcd".
    std::memmove(m_text + position + added, m_text + position, length - position + 1);
    std::memcpy(m_text + position, copy.data(), added);
    m_free -= added;
    return true;
}

bool CStringEx::FillPlaceholder(const CStringEx& other) { return FillPlaceholder(other.m_text); }

bool CStringEx::FillPlaceholder(const char* text) {
    if (const char* at = std::strstr(m_text, "%s")) {
        unsigned position = static_cast<unsigned>(at - m_text);
        std::string copy = text ? text : "";
        // Insert refuses empty text, so a null or empty fill returns false and leaves "%s" in
        // place.
        if (!Insert(copy.c_str(), position)) return false;
        // Example: "File %s missing" filled with "a": Insert at 5 gives "File a%s missing", then
        // Delete(6, 2) gives "File a missing".
        Delete(position + static_cast<unsigned>(copy.size()), 2);
        return true;
    }
    char* at = std::strstr(m_text, "%S");
    if (!at) return false;
    std::string upper = text ? text : "";
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // "%S" takes the text in upper case: the marker becomes "%s" and the branch above fills it.
    at[1] = 's';
    if (FillPlaceholder(upper.c_str())) return true;
    // Nothing was filled: leave the placeholder as it was.
    std::strstr(m_text, "%s")[1] = 'S';
    return false;
}

bool CStringEx::Remove(const CStringEx& other) { return Remove(other.m_text); }

bool CStringEx::Remove(const char* text) {
    const char* at = FindString(text);
    if (!at) return false;
    // Only the first occurrence goes.
    Delete(static_cast<unsigned>(at - m_text), static_cast<unsigned>(std::strlen(text)));
    return true;
}

bool CStringEx::AppendResource(unsigned stringId) {
    CStringEx loaded;
    if (!loaded.LoadString(stringId)) return false;
    AppendString(loaded);
    return true;
}

CStringEx& CStringEx::AddChar(char ch) {
    char text[2] = {ch, '\0'};
    // A '\0' adds nothing, because strnlen finds no character.
    AppendPart(text, 1);
    return *this;
}

CStringEx& CStringEx::Append(const char* text) {
    if (!text) return *this;
    unsigned length = GetLength();
    if (length == 0) return Assign(text);
    unsigned added = static_cast<unsigned>(std::strlen(text));
    // Unlike AppendPart, text is added whole or not at all: a result that would reach GetMaxLength
    // leaves the string unchanged.
    if (added == 0 || length + added >= GetMaxLength()) return *this;
    if (GetFreeSpace() < added) {
        if (isOwnText(text, m_text, GetCapacity())) {
            std::string copy(text, added);
            return Append(copy.c_str());
        }
        // The extra kGrowth spares the next few appends a reallocation.
        if (!Reserve(length + added + kGrowth + 1, true)) return *this;
    }
    // added + 1 copies the terminator as well.
    std::memmove(m_text + length, text, added + 1);
    m_free -= added;
    return *this;
}

CStringEx& CStringEx::AppendString(const CStringEx& other) { return Append(other.m_text); }

CStringEx& CStringEx::RemoveLast() {
    unsigned length = GetLength();
    if (length > 0) {
        m_text[length - 1] = '\0';
        ++m_free;
    }
    return *this;
}

// Null text compares as "".
bool CStringEx::IsEqual(const char* text) const { return std::strcmp(m_text, text ? text : "") == 0; }
bool CStringEx::IsEqual(const CStringEx& other) const { return IsEqual(other.m_text); }
bool CStringEx::IsNotEqual(const char* text) const { return !IsEqual(text); }
bool CStringEx::IsNotEqual(const CStringEx& other) const { return !IsEqual(other); }

unsigned CStringEx::Delete(unsigned position, unsigned count) {
    unsigned length = GetLength();
    if (position >= length) return length;
    // Example: "abcdef" with Delete(2, 10) removes 4 characters and returns 2; a position past the
    // end changes nothing and returns the length.
    unsigned removed = std::min(count, length - position);
    std::memmove(m_text + position, m_text + position + removed, length - position - removed + 1);
    m_free += removed;
    return length - removed;
}

unsigned CStringEx::GetMaxLength() const { return kMaxLength; }

// For '\0', strchr would find the terminator; null is returned instead.
const char* CStringEx::Locate(char ch) const { return ch ? std::strchr(m_text, ch) : nullptr; }
const char* CStringEx::ReverseLocate(char ch) const { return ch ? std::strrchr(m_text, ch) : nullptr; }

int CStringEx::Find(char ch) const {
    const char* at = Locate(ch);
    return at ? static_cast<int>(at - m_text) : -1;
}

int CStringEx::ReverseFind(char ch) const {
    const char* at = ReverseLocate(ch);
    return at ? static_cast<int>(at - m_text) : -1;
}

const char* CStringEx::FindOneOf(const char* set, unsigned start) const {
    if (!set || !*set || start >= GetLength()) return nullptr;
    const char* at = std::strpbrk(m_text + start, set);
    return at;
}

const char* CStringEx::FindString(const char* text) const {
    if (!text || !*text || IsEmpty()) return nullptr;
    return std::strstr(m_text, text);
}

bool CStringEx::LoadStringParam(unsigned stringId, const CStringEx& other) {
    return LoadStringParam(stringId, other.m_text);
}

bool CStringEx::LoadStringParam(unsigned stringId, const char* text) {
    if (!LoadString(stringId)) return false;
    // InsertParam's result is not checked; true only means the string loaded.
    InsertParam(text);
    return true;
}

int CStringEx::InsertParam(const char* text) {
    bool filled = FillPlaceholder(text);
    // Returns 1 when a placeholder took the text, and 0 for null text that filled nothing.
    if (filled || !text) return filled;
    char punctuation = '\0';
    unsigned length = GetLength();
    // Example: "Cannot open." with "x.dbf" loses its period, gains " (x.dbf)" and gets the period
    // back: "Cannot open (x.dbf)."
    if (length > 0 && std::strchr(".,;", m_text[length - 1])) {
        punctuation = m_text[length - 1];
        RemoveLast();
    }
    length = GetLength();
    if (length > 0 && m_text[length - 1] != ' ') Append(" ");
    Append("(");
    Append(text);
    Append(")");
    if (punctuation) AddChar(punctuation);
    return 1;
}

int CStringEx::InsertParam(const CStringEx& other) { return InsertParam(other.m_text); }

unsigned CStringEx::PadRight(unsigned length, char fill) {
    length = std::min(length, GetMaxLength());
    unsigned current = GetLength();
    if (fill == '\0' || current >= length) return current;
    unsigned missing = length - current;
    // Growth is at least kGrowth; failure returns 0 and leaves the string unchanged. Example: "ab"
    // padded to 5 with '.' gives "ab...".
    if (GetFreeSpace() < missing && !Reserve(GetCapacity() + std::max(missing, kGrowth) + 1, true))
        return 0;
    std::memset(m_text + current, fill, missing);
    m_text[length] = '\0';
    m_free -= missing;
    return length;
}

void CStringEx::Trim(bool left, bool right, char ch) {
    unsigned length = GetLength();
    unsigned end = length;
    if (right)
        while (end > 0 && m_text[end - 1] == ch) --end;
    // end is found first and begin never passes it, so a string made only of ch becomes empty
    // through SetText's zero length.
    unsigned begin = 0;
    if (left)
        while (begin < end && m_text[begin] == ch) ++begin;
    if (begin == 0 && end == length) return;
    SetText(m_text + begin, end - begin);
}

unsigned CStringEx::Truncate(unsigned length) {
    unsigned current = GetLength();
    if (length >= current) return current;
    m_text[length] = '\0';
    m_free += current - length;
    return length;
}

unsigned CStringEx::DistanceToChar(unsigned position, char ch) const {
    if (position >= GetLength() || ch == '\0') return 0;
    const char* at = std::strchr(m_text + position, ch);
    // Example: "a,b" from position 0 to ',' gives 1; a missing ch gives 0.
    return at ? static_cast<unsigned>(at - m_text) - position : 0;
}

bool CStringEx::MatchWildcard(const CStringEx& pattern, bool caseSensitive) const {
    // An empty text or an empty pattern counts as a match.
    if (IsEmpty() || pattern.IsEmpty()) return true;
    auto same = [caseSensitive](char a, char b) {
        if (caseSensitive) return a == b;
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    };
    // Iterative matching with one backtrack point: the last '*' seen.
    const char* t = m_text;
    const char* p = pattern.m_text;
    const char* star = nullptr;
    const char* resume = nullptr;
    // Example: "abcd" against "a*d": 'a' matches, and '*' records star with resume at "bcd"; 'd'
    // fails on 'b' and on 'c', moving resume to "d", where 'd' matches and the pattern ends: true.
    while (*t) {
        if (*p == '*') {
            star = p++;
            resume = t;
        } else if (*p && (*p == '?' || same(*p, *t))) {
            ++p;
            ++t;
        } else if (star) {
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    while (*p == '*') ++p;
    // Trailing stars match nothing, so "ab" matches "ab**".
    return *p == '\0';
}

std::ostream& operator<<(std::ostream& out, const CStringEx& s) { return out << s.GetData(); }

namespace {
std::istream& readLine(std::istream& in, CStringEx& s, bool dropCr) {
    if (!in) return in;
    unsigned length = s.GetLength();
    // room is how many characters GetMaxLength still allows after the current length, capped at
    // 500 per read.
    unsigned room = s.GetMaxLength() - std::min(length, s.GetMaxLength());
    room = room <= 500 ? room : 500;
    std::string buffer(room, '\0');
    // get stores at most room - 1 characters and a terminator, stopping before '\n'.
    if (room > 0) in.get(buffer.data(), room, '\n');
    // The buffer is cut back to what get actually stored.
    buffer.resize(std::strlen(buffer.c_str()));
    // ReadTextLine drops a trailing '\r' of CRLF text; operator>> keeps it.
    if (dropCr && !buffer.empty() && buffer.back() == '\r') buffer.pop_back();
    // The line read replaces the string's text.
    s.Assign(buffer.c_str());
    return in;
}
}  // namespace

std::istream& operator>>(std::istream& in, CStringEx& s) { return readLine(in, s, false); }
std::istream& ReadTextLine(std::istream& in, CStringEx& s) { return readLine(in, s, true); }

}  // namespace apx::core
