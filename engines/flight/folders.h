#pragma once
// Command-line words and the folders they name.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/folder_handle.h"

namespace apx::flight {

// An argument's text: leading double quotes skipped, then up to the next double quote.
std::string argumentText(const char* arg);

std::string upperCase(std::string_view text);

// A folder word: '\' read as '/', trailing blanks cut, ending in '/'. Case is kept.
std::string folderWord(std::string_view text);

// The folder `name` (a case or scenario word) inside `parent`: the exact name first,
// else one that differs only in case. Empty when there is none or the name would lead
// outside `parent`.
std::optional<std::filesystem::path> findChildFolder(const std::filesystem::path& parent,
                                                     std::string_view name);

// The folder `name` in the open folder `parent`, opened without following a link: the exact
// name first, else one that differs only in case. Not open when there is none, it is a link
// or the name would lead outside `parent`.
platform::FolderHandle openChildFolder(const platform::FolderHandle& parent, std::string_view name);

// Whether a path from the command line or study.csv names something that exists.
bool isAccessiblePath(std::string_view text);
bool isAccessibleFolder(std::string_view text);

// A folder path as a word: generic form ending in '/'.
std::string asFolderWord(const std::filesystem::path& folder);

}  // namespace apx::flight
