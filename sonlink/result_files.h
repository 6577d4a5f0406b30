#pragma once
// The result files of a computation: copied from the working folder into the case folder
// after a success, deleted from the case folder after a failure. Patterns are wildcards
// compared without regard to letter case; of the files they match only those named as the
// computation names its results are copied or deleted, and only regular files, never through
// a link.
#include <string>
#include <string_view>

namespace apx::sonlink {

// One of the case tables that no clean-up deletes.
bool IsProtectedTable(std::string_view name);

// A name the computation gives a file it writes (in any letter case).
bool IsComputationResult(std::string_view name);

bool MatchesResultPattern(std::string_view pattern, std::string_view name);

// Copies the results matching "grid", "contour*" and "*.dbf", in this order, from the working
// folder into the case folder; a file already there is replaced whole. Throws
// CFileException for a failed copy and raises error 8 when a folder cannot be listed;
// a failure with the second or third pattern deletes the case results first.
void CopyCaseResults(const std::string& workingFolder, const std::string& caseFolder);

// Deletes the results matching "*.dtx", "grid", "contour*" and "*.dbf" from the case folder,
// never a protected table. A file that cannot be deleted, or a folder that cannot be
// listed, ends the work on that pattern without a message.
void DeleteCaseResults(const std::string& caseFolder);

}  // namespace apx::sonlink
