#pragma once
// Small text and path operations, the message boxes by string id, and the removal of a
// directory's files. They keep no state. Paths may use '/' or '\' (studies made on
// Windows); the "last separator" is the last of either.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "apx/core/text/date_platform.h"
#include "platform/base/cstring.h"

namespace apx::core {

// --- Text and paths ---------------------------------------------------------------

// The text after the last separator, without its extension unless bWithExtension; empty
// when the path has no separator.
CString GetFileNameFromPath(const CString& path, bool bWithExtension);
// The text before the last separator (a path without one is returned whole); with
// bFolderNameOnly, only the last component of that folder.
CString GetPathFolder(const CString& path, bool bFolderNameOnly);
// path loses the prefix when it starts with it (ignoring case); otherwise it is emptied.
void StripPathPrefix(const CString& prefix, CString& path);
// The text after the last '.'; empty when there is none or it has 40 characters or more.
CString GetFileExtension(const CString& path);
// Fill characters in front, or appended, until the text is width long; longer texts stay.
void PadLeft(CString& s, std::uint8_t width, char fill);
void PadRight(CString& s, std::uint8_t width, char fill);
// Leading and trailing blanks (the space character only).
void TrimBlanks(CString& s);
// Trailing '0's after the '.' while more than minDecimals characters follow it.
void TrimTrailingZeros(CString& s, std::uint8_t minDecimals);
// True for null, the empty text and blanks only.
bool IsBlank(const char* text);

// Results of the text checks of dates and field values: ids of the messages the forms show.

// --- Date and time -----------------------------------------------------------------------

// The local time of *time (of now when null) as "%d-%b-%y %H:%M" with the C locale's month
// names ("05-Mar-08 14:07"); true when the text has exactly 15 characters, empty when the
// local time cannot be had.
bool FormatDateTime(CString& out, const std::time_t* time);
// Checks a text of that form (a one-digit day followed by a trailing blank also passes) and
// gives its date; 0 or a message id. A day beyond the month's length is refused.
int ParseDateTime(const char* text, CDate* out);

// --- Messages ------------------------------------------------------------------------

inline constexpr int kMsgOwnPlaceholder = 13915;

// The longest text a message box shows once its argument is put in; the rest is cut.
inline constexpr std::size_t kMaxMessageLength = 255;

// The text with each "%s" left out, and the blank before it: a message shown without the
// value its placeholder stands for ("The value is invalid for this type.").
std::string WithoutPlaceholders(std::string text);
// The first "%s" of text takes the argument (at most 255 characters result); any other "%s",
// or every one without an argument, is left out. A missing caption becomes the application's
// name. Returns the button.
int ShowMessageBox(const CString& text, const char* caption, const char* argument, unsigned type);
// The error box: caption by id (with " - name"), message by id with " (argument)" or a
// full stop. 0 after the fatal fallback.
int ShowErrorMessage(unsigned messageId, unsigned captionId, const char* argument,
                     const char* name);
// A question with the caller's buttons and icon; texts as ShowErrorMessage without suffix.
int AskQuestion(unsigned messageId, unsigned captionId, const char* argument, unsigned type);
// True for the ids of the program's message texts.
bool IsMessageId(int id);
// What a form puts into a field's message (the value of %s) for the text `value` of the
// field: the value and the field, for a value out of range followed by "  is incorrect"
// ("The numeric value of 95  of field LATITUDE  is incorrect.").
CString FieldMessageArgument(unsigned messageId, const CString& value, const CString& field);

// The question dialog with Yes, Yes to All, No and Cancel (IDYES, IDC_YES_TO_ALL, IDNO,
// IDCANCEL). The windowed program installs its dialog; by default the question goes to the
// message sink as a Yes/No/Cancel box.
using YesToAllQuestion = int (*)(const std::string& text, const std::string& caption);
void SetYesToAllQuestion(YesToAllQuestion question);

// --- Directories ---------------------------------------------------------------------

// Attribute bits of a listed entry, as the program has always tested them. Dot files count
// as hidden.
inline constexpr std::uint32_t kAttrReadOnly = 0x01;
inline constexpr std::uint32_t kAttrHidden = 0x02;
inline constexpr std::uint32_t kAttrSystem = 0x04;
inline constexpr std::uint32_t kAttrDirectory = 0x10;
inline constexpr std::uint32_t kAttrArchive = 0x20;
inline constexpr std::uint32_t kAttrNormal = 0x80;

struct DirectoryEntry {
    std::string name;
    std::uint32_t attributes = 0;
    std::uint64_t size = 0;
    std::int64_t modified = 0;  // seconds since 1970
};

// Appends the entries matching pattern ("*" when null; case ignored) whose attributes
// share a bit with mask, without "." and "..". Returns the number appended, or -1 when the
// directory cannot be read.
int ListDirectoryEntries(std::vector<DirectoryEntry>& out, const char* directory,
                         const char* pattern, std::uint32_t mask);
// True when the directory holds nothing (also when it cannot be read).
bool IsDirectoryEmpty(const char* directory);
// Removes the directory; 0 or the message id of the reason it could not.
int RemoveDirectoryChecked(const char* directory);
// Deletes the directory's files matching pattern (all when null). Nothing is deleted when a
// subdirectory, a hidden file or (with bKeepReadOnly) a non-empty read-only file is found;
// with bLeaveSubfolders subdirectories are passed over and stay. Interactive: every file is
// confirmed and problems are shown. 0 or a message id.
int DeleteDirectoryFiles(const char* directory, const char* pattern, bool bKeepReadOnly,
                         bool bInteractive, bool bLeaveSubfolders = false);

}  // namespace apx::core
