/*
 * Helpers for path strings, padding and trimming, the fixed "dd-Mon-yy HH:MM" date format, message
 * boxes built from string ids, and listing and deleting folder contents. A string that is missing
 * or empty counts as absent, so captions fall back to the application title and messages to the
 * unknown-error text; when even those are missing, a fixed fatal box is shown. A box text takes at
 * most one argument, in place of its first "%s", and every other "%s" is removed rather than
 * shown. Each folder entry is given attribute bits derived from lstat. DeleteDirectoryFiles lists
 * the entries and checks all of them before deleting any, optionally asking before each file
 * through a callback that can be replaced.
 */
#include "apx/core/text/general_helpers.h"

#include <dirent.h>
#include <fnmatch.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>

#include "apx/res/ids.h"
#include "platform/base/message_sink.h"
#include "platform/base/string_source.h"

namespace apx::core {
namespace {

// The inclusive upper end of the range IsMessageId accepts.
constexpr int kLastMessageId = 28670;
// An extension of 40 or more characters is treated as no extension.
constexpr int kMaxExtensionLength = 40;
// AttributesOf marks every entry as either Directory or Archive, so this mask admits all entries;
// taking Directory out of it admits only non-directories.
constexpr std::uint32_t kDeletableMask = kAttrDirectory | kAttrArchive | kAttrNormal;
constexpr const char* kFatalText = "Fatal application error. Please exit program.";
constexpr const char* kFatalCaption = "APX";
// The length of "dd-Mon-yy HH:MM": 2+1+3+1+2+1+5 = 15.
constexpr int kDateTimeLength = 15;
// The C locale's month abbreviations, which the record dates have always used.
constexpr const char* kMonthAbbreviations[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

int LastSeparator(const CString& path) {
    for (int i = path.GetLength() - 1; i >= 0; --i)
        if (IsSeparator(path[i])) return i;
    return -1;
}

// An empty text is treated as missing, so the caller's fallback applies.
std::optional<std::string> FindString(unsigned id) {
    auto text = platform::stringSource().find(id);
    if (text && text->empty()) return std::nullopt;
    return text;
}

std::string ApplicationName() { return FindString(IDS_APP_TITLE).value_or(kFatalCaption); }

// Caption and message of a box by id; nothing when even the fallbacks are missing.
bool LoadBoxTexts(unsigned messageId, unsigned captionId, std::string& text, std::string& caption) {
    auto cap = FindString(captionId);
    if (!cap) cap = FindString(IDS_APP_TITLE);
    auto msg = FindString(messageId);
    if (!msg) msg = FindString(IDS_UNKNOWN_ERROR);
    if (!cap || !msg) return false;
    caption = *cap;
    text = *msg;
    return true;
}

int ShowFatalFallback() {
    platform::showMessage(kFatalText, kFatalCaption, MB_OK);
    return 0;
}

int DefaultYesToAllQuestion(const std::string& text, const std::string& caption) {
    return platform::showMessage(text, caption, MB_YESNOCANCEL | MB_ICONQUESTION);
}

// Replaced through SetYesToAllQuestion; passing null restores the default.
YesToAllQuestion g_yesToAll = DefaultYesToAllQuestion;

// A separator is added only when the directory does not already end in one; an empty directory
// gives "/name".
std::string JoinPath(const std::string& directory, const std::string& name) {
    if (!directory.empty() && IsSeparator(directory.back())) return directory + name;
    return directory + '/' + name;
}

// The owner write bit decides ReadOnly, but a link's own mode is ignored; names beginning with a
// dot are marked Hidden.
std::uint32_t AttributesOf(const std::string& name, const struct stat& st) {
    std::uint32_t attributes = S_ISDIR(st.st_mode) ? kAttrDirectory : kAttrArchive;
    if (!(st.st_mode & S_IWUSR) && !S_ISLNK(st.st_mode)) attributes |= kAttrReadOnly;
    if (name[0] == '.') attributes |= kAttrHidden;
    return attributes;
}

// The first problem that forbids deleting the listed files; 0 when there is none.
int CheckDeletable(const std::string& directory, const DirectoryEntry& entry, bool bKeepReadOnly) {
    if (entry.attributes & kAttrDirectory) return IDS_CANNOT_DELETE_DIRECTORY;
    if (entry.attributes & (kAttrHidden | kAttrSystem)) return IDS_COULD_NOT_DELETE_FILE;
    // A read-only file is refused only when it must be kept and is not empty. Otherwise it is made
    // owner-writable here, during the check, so that the later unlink is not refused.
    if (entry.attributes & kAttrReadOnly) {
        if (bKeepReadOnly && entry.size > 0) return IDS_COULD_NOT_DELETE_FILE;
        const std::string path = JoinPath(directory, entry.name);
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0 || ::chmod(path.c_str(), st.st_mode | S_IWUSR) != 0)
            return IDS_COULD_NOT_DELETE_FILE;
    }
    return 0;
}

// Asks before each file unless Yes to All was answered; false on Cancel.
bool ConfirmDelete(const std::string& directory, const std::string& name, bool* yesToAll,
                   bool* skip) {
    *skip = false;
    if (*yesToAll) return true;
    std::string text = FindString(IDS_CONFIRM_DELETE_FILE).value_or("");
    // The file's whole path: a short form without a drive would read as another path here.
    const std::string argument = JoinPath(directory, name);
    // Only the first "%s" is replaced.
    if (const auto pos = text.find("%s"); pos != std::string::npos) text.replace(pos, 2, argument);
    auto caption = FindString(IDS_ACTION_CONFIRMATION);
    if (!caption) caption = FindString(IDS_ERROR);
    // Yes deletes this file. Yes to All deletes it and the remaining files without asking again
    // during this call. No skips the file. Any other answer, such as Cancel, stops the deletion.
    switch (g_yesToAll(text, caption.value_or(""))) {
        case IDYES:
            return true;
        case IDC_YES_TO_ALL:
            *yesToAll = true;
            return true;
        case IDNO:
            *skip = true;
            return true;
        default:
            return false;
    }
}

int DeleteListedFiles(const std::string& directory, const std::vector<DirectoryEntry>& entries,
                      bool bInteractive) {
    bool yesToAll = false;
    for (const auto& entry : entries) {
        bool skip = false;
        // Cancel stops the loop; files deleted before it stay deleted.
        if (bInteractive && !ConfirmDelete(directory, entry.name, &yesToAll, &skip))
            return IDS_DIRECTORY_HAS_FILES;
        if (skip) continue;
        const std::string path = JoinPath(directory, entry.name);
        // The first failed unlink stops the loop, and earlier deletions remain.
        if (::unlink(path.c_str()) != 0) {
            if (bInteractive)
                ShowErrorMessage(IDS_COULD_NOT_DELETE_FILE, IDS_FILE_ERROR, path.c_str(), nullptr);
            return IDS_COULD_NOT_DELETE_FILE;
        }
    }
    return 0;
}

bool IsDigitAt(const char* text, int i) {
    return std::isdigit(static_cast<unsigned char>(text[i])) != 0;
}

// The caller must have checked both digits: "07" gives 7.
int TwoDigits(const char* text, int i) { return (text[i] - '0') * 10 + (text[i + 1] - '0'); }

// Compares the first three characters without regard to case; returns 0 when no month matches.
int MonthFromAbbreviation(const char* text) {
    for (int m = 0; m < 12; ++m)
        if (::strncasecmp(text, kMonthAbbreviations[m], 3) == 0) return m + 1;
    return 0;
}

int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Gregorian rule: 2000 is a leap year and 1900 is not. The month must be between 1 and 12.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// Hours below 24 and minutes below 60 in "HH:MM" at text[i].
bool IsTimeAt(const char* text, int i) {
    // Hours are read at i and i+1 and minutes at i+3 and i+4; only these four positions are
    // tested.
    return IsDigitAt(text, i) && IsDigitAt(text, i + 1) && IsDigitAt(text, i + 3) &&
           IsDigitAt(text, i + 4) && TwoDigits(text, i) < 24 && TwoDigits(text, i + 3) < 60;
}

}  // namespace

CString GetFileNameFromPath(const CString& path, bool bWithExtension) {
    const int sep = LastSeparator(path);
    // Without a separator the result is empty, even for a bare file name.
    if (sep < 0) return {};
    CString name = path.Mid(sep + 1);
    if (!bWithExtension) {
        // The dot is searched in the name only: "a.d/file" gives "file" and "a/b.txt" gives "b".
        const int dot = name.ReverseFind('.');
        if (dot >= 0) name = name.Left(dot);
    }
    return name;
}

CString GetPathFolder(const CString& path, bool bFolderNameOnly) {
    const int sep = LastSeparator(path);
    // Without a separator the path is returned unchanged. "a/b/c.txt" gives "a/b", or "b" with
    // bFolderNameOnly.
    if (sep < 0) return path;
    CString folder = path.Left(sep);
    if (bFolderNameOnly) {
        const int inner = LastSeparator(folder);
        if (inner >= 0) folder = folder.Mid(inner + 1);
    }
    return folder;
}

void StripPathPrefix(const CString& prefix, CString& path) {
    const int n = prefix.GetLength();
    bool matches = path.GetLength() >= n;
    for (int i = 0; matches && i < n; ++i) {
        const char a = prefix[i], b = path[i];
        // Any separator matches any other, and letters are compared without case: prefix "C:\data"
        // strips "c:/data/x" to "/x".
        matches =
            (IsSeparator(a) && IsSeparator(b)) || std::tolower(static_cast<unsigned char>(a)) ==
                                                      std::tolower(static_cast<unsigned char>(b));
    }
    // On a mismatch the path is emptied rather than left as it was.
    if (matches)
        path = path.Mid(n);
    else
        path.Empty();
}

CString GetFileExtension(const CString& path) {
    // The last dot anywhere in the path counts, so "a.b/c" gives "b/c".
    const int dot = path.ReverseFind('.');
    if (dot < 0) return {};
    CString extension = path.Mid(dot + 1);
    if (extension.GetLength() >= kMaxExtensionLength) return {};
    return extension;
}

void PadLeft(CString& s, std::uint8_t width, char fill) {
    // The width is at most 255. Padding "7" to 3 with '0' gives "007"; longer strings are not
    // shortened.
    if (s.GetLength() < width) s = CString(fill, width - s.GetLength()) + s;
}

void PadRight(CString& s, std::uint8_t width, char fill) {
    if (s.GetLength() < width) s += CString(fill, width - s.GetLength());
}

void TrimBlanks(CString& s) {
    s.TrimLeft(' ');
    s.TrimRight(' ');
}

void TrimTrailingZeros(CString& s, std::uint8_t minDecimals) {
    const int dot = s.Find('.');
    if (dot < 0) return;
    int end = s.GetLength();
    while (end - dot - 1 > minDecimals && s[end - 1] == '0') --end;
    s = s.Left(end);
}

bool IsBlank(const char* text) {
    // A null or empty text counts as blank.
    if (text == nullptr) return true;
    for (; *text; ++text)
        if (*text != ' ') return false;
    return true;
}

bool FormatDateTime(CString& out, const std::time_t* time) {
    out.Empty();
    // A null time means now, converted in the local time zone.
    const std::time_t when = time ? *time : std::time(nullptr);
    std::tm local{};
    if (::localtime_r(&when, &local) == nullptr) return false;
    // The C locale gives the English three-letter month names regardless of the process locale.
    const locale_t c = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    if (c == static_cast<locale_t>(0)) return false;
    char buf[kDateTimeLength + 1];
    const std::size_t n = ::strftime_l(buf, sizeof buf, "%d-%b-%y %H:%M", &local, c);
    ::freelocale(c);
    out = CString(buf, static_cast<int>(n));
    // Returns true only when exactly 15 characters were written; out keeps whatever was written
    // either way.
    return n == kDateTimeLength;
}

int ParseDateTime(const char* text, CDate* out) {
    const int length = static_cast<int>(std::strlen(text));
    // For example, "07-Mar-24 13:45" passes the length checks with 15 characters.
    if (length > kDateTimeLength) return IDS_VALUE_TOO_LONG;
    if (length == 0) return IDS_VALUE_REQUIRED;
    if (length != kDateTimeLength) return IDS_VALUE_BAD_FORMAT;

    const int lastDash = static_cast<int>(std::strrchr(text, '-') - text);
    // The last dash must have more than seven characters after it (the year, a blank and the time)
    // and more than four before it, room for the day and a three-letter month.
    if (std::strrchr(text, '-') == nullptr || length - lastDash - 1 <= 7 || lastDash <= 4)
        return IDS_VALUE_BAD_FORMAT;
    if (!IsDigitAt(text, lastDash + 1) || !IsDigitAt(text, lastDash + 2))
        return IDS_VALUE_BAD_FORMAT;
    int year = TwoDigits(text, lastDash + 1);
    // Years 00 to 94 become 2000 to 2094, and 95 to 99 become 1995 to 1999: "24" gives 2024.
    year += year < 95 ? 2000 : 1900;
    const int month = MonthFromAbbreviation(text + lastDash - 3);
    if (month == 0) return IDS_VALUE_BAD_FORMAT;

    const int firstDash = static_cast<int>(std::strchr(text, '-') - text);
    if (firstDash < 1 || !IsDigitAt(text, 0) || !IsDigitAt(text, firstDash - 1))
        return IDS_VALUE_BAD_FORMAT;
    // atoi stops at the first dash, so "07-..." gives day 7, which is then checked against the
    // month's length.
    const int day = std::atoi(text) % 256;
    if (day == 0 || day > DaysInMonth(year, month)) return IDS_VALUE_BAD_FORMAT;

    // The time is read at the end of the text, one place further left when the text ends in a
    // blank: index 10 gives "13:45".
    const int timeAt = text[length - 1] == ' ' ? length - 6 : length - 5;
    if (!IsTimeAt(text, timeAt)) return IDS_VALUE_BAD_FORMAT;
    // A null out only validates the text. The result is 0 on success and otherwise a string id.
    if (out) *out = CDate(year, month, day);
    return 0;
}

std::string WithoutPlaceholders(std::string text) {
    for (auto pos = text.find("%s"); pos != std::string::npos; pos = text.find("%s", pos)) {
        const bool blankBefore = pos > 0 && text[pos - 1] == ' ';
        // Each "%s" is removed together with one blank before it: "File %s missing" becomes "File
        // missing".
        text.erase(blankBefore ? pos - 1 : pos, blankBefore ? 3 : 2);
        if (blankBefore) --pos;
    }
    return text;
}

int ShowMessageBox(const CString& text, const char* caption, const char* argument, unsigned type) {
    std::string shown = text.str();
    // The text is never a printf format: only its first "%s" takes the argument, and a
    // placeholder without one is left out rather than shown.
    const auto pos = argument != nullptr ? shown.find("%s") : std::string::npos;
    if (pos != std::string::npos) {
        shown = shown.substr(0, pos) + argument + WithoutPlaceholders(shown.substr(pos + 2));
        // Only a text that received an argument is cut to kMaxMessageLength.
        if (shown.size() > kMaxMessageLength) shown.resize(kMaxMessageLength);
    } else {
        shown = WithoutPlaceholders(std::move(shown));
    }
    // A null caption is replaced by the application name.
    return platform::showMessage(shown, caption ? std::string(caption) : ApplicationName(), type);
}

int ShowErrorMessage(unsigned messageId, unsigned captionId, const char* argument,
                     const char* name) {
    std::string text, caption;
    if (!LoadBoxTexts(messageId, captionId, text, caption)) return ShowFatalFallback();
    if (name != nullptr) caption += std::string(" - ") + name;
    // Messages other than kMsgOwnPlaceholder end in " (%s)" when an argument is given and in "."
    // otherwise: "Text" with "x" shows "Text (x)".
    if (messageId != static_cast<unsigned>(kMsgOwnPlaceholder)) text += argument ? " (%s)" : ".";
    return ShowMessageBox(CString(text), caption.c_str(), argument, MB_ICONEXCLAMATION | MB_OK);
}

CString FieldMessageArgument(unsigned messageId, const CString& value, const CString& field) {
    const bool range = messageId == IDS_VALUE_ABOVE_MAXIMUM || messageId == IDS_VALUE_BELOW_MINIMUM;
    // Value "12" of field "Depth" gives "12  of field Depth  is incorrect" for the range messages,
    // with the double blanks as written.
    return range ? value + "  of field " + field + "  is incorrect" : value + "  of field " + field;
}

int AskQuestion(unsigned messageId, unsigned captionId, const char* argument, unsigned type) {
    std::string text, caption;
    if (!LoadBoxTexts(messageId, captionId, text, caption)) return ShowFatalFallback();
    return ShowMessageBox(CString(text), caption.c_str(), argument, type);
}

bool IsMessageId(int id) { return id >= IDS_FILE_READ_ERROR && id <= kLastMessageId; }

void SetYesToAllQuestion(YesToAllQuestion question) {
    g_yesToAll = question ? question : DefaultYesToAllQuestion;
}

int ListDirectoryEntries(std::vector<DirectoryEntry>& out, const char* directory,
                         const char* pattern, std::uint32_t mask) {
    // Entries are appended to out without clearing it. The result is the number added, or -1 when
    // the folder cannot be opened.
    DIR* dir = ::opendir(directory);
    if (dir == nullptr) return -1;
    const char* glob = pattern ? pattern : "*";
    int count = 0;
    while (const dirent* d = ::readdir(dir)) {
        const std::string name = d->d_name;
        if (name == "." || name == "..") continue;
        // FNM_CASEFOLD makes the pattern match without regard to case.
        if (::fnmatch(glob, name.c_str(), FNM_CASEFOLD) != 0) continue;
        struct stat st {};
        // lstat describes a link itself rather than its target; entries that vanish before this
        // call are skipped.
        if (::lstat(JoinPath(directory, name).c_str(), &st) != 0) continue;
        const std::uint32_t attributes = AttributesOf(name, st);
        if ((attributes & mask) == 0) continue;
        out.push_back({name, attributes, static_cast<std::uint64_t>(st.st_size),
                       static_cast<std::int64_t>(st.st_mtime)});
        ++count;
    }
    ::closedir(dir);
    // Name order, as the program's folders have always been listed.
    std::sort(out.end() - count, out.end(),
              [](const DirectoryEntry& x, const DirectoryEntry& y) { return x.name < y.name; });
    return count;
}

bool IsDirectoryEmpty(const char* directory) {
    std::vector<DirectoryEntry> entries;
    // A folder that cannot be opened also counts as empty.
    return ListDirectoryEntries(entries, directory, nullptr, ~0u) <= 0;
}

int RemoveDirectoryChecked(const char* directory) {
    // The causes are examined only after rmdir fails; stat here follows a link.
    if (::rmdir(directory) == 0) return 0;
    struct stat st {};
    if (::stat(directory, &st) != 0 || !S_ISDIR(st.st_mode)) return IDS_CANNOT_ACCESS_DIRECTORY;
    if (::access(directory, W_OK) != 0) return IDS_DIRECTORY_NOT_WRITABLE;
    if (IsDirectoryEmpty(directory)) return IDS_CANNOT_DELETE_DIRECTORY;
    return IDS_DIRECTORY_HAS_FILES;
}

int DeleteDirectoryFiles(const char* directory, const char* pattern, bool bKeepReadOnly,
                         bool bInteractive, bool bLeaveSubfolders) {
    std::vector<DirectoryEntry> entries;
    // Without bLeaveSubfolders, subfolders are listed too, and CheckDeletable refuses them, so any
    // subfolder stops the deletion before a single file is removed.
    const std::uint32_t mask = bLeaveSubfolders ? kDeletableMask & ~kAttrDirectory : kDeletableMask;
    if (ListDirectoryEntries(entries, directory, pattern, mask) < 0)
        return IDS_CANNOT_ACCESS_DIRECTORY;
    int result = 0;
    // Every entry is checked before anything is deleted, so one refused entry leaves all files in
    // place.
    for (const auto& entry : entries) {
        const int problem = CheckDeletable(directory, entry, bKeepReadOnly);
        if (problem == 0) continue;
        if (bInteractive) {
            const std::string path = JoinPath(directory, entry.name);
            ShowErrorMessage(problem, IDS_FILE_ERROR, path.c_str(), nullptr);
        }
        // Interactive callers see the specific problem in the box and receive the general
        // has-files id; others receive the problem id itself.
        result = bInteractive ? IDS_DIRECTORY_HAS_FILES : problem;
        break;
    }
    if (result == 0) result = DeleteListedFiles(directory, entries, bInteractive);
    // In interactive mode, any failure, including Cancel, ends with a second box naming the
    // folder.
    if (result != 0 && bInteractive) ShowErrorMessage(result, IDS_FILE_ERROR, directory, nullptr);
    return result;
}

}  // namespace apx::core
