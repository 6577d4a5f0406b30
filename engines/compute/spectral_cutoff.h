#pragma once
// The spectral cutoff table of a case: per NPD curve (airplanes first, then helicopters) a
// level limit, read from the case folder's cutoff file after its heading line.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "npd_blocks.h"
#include "platform/base/folder_handle.h"

namespace apx::compute {

// One data line of the cutoff file. Only the identifier and the level are used by the
// engine; the other columns are read as they come.
struct SpectralCutoffRow {
    int32_t number = 0;
    std::string identifier;  // at most 12 characters
    char firstLetter = 0;
    float value = 0;
    char secondLetter = 0;
    int32_t secondNumber = 0;
    float level = kNoCutoff;  // kNoCutoff when the file's column is not above 0
};

inline constexpr std::size_t kCutoffIdentifierLength = 12;

// The data lines of a cutoff file, in file order; none when it cannot be read.
std::optional<std::vector<SpectralCutoffRow>> readSpectralCutoffFile(
    const std::filesystem::path& file);

// What the NPD blocks read of the rows.
std::vector<SpectralCutoffEntry> cutoffEntries(const std::vector<SpectralCutoffRow>& rows);

// Appends to the case folder's cutoff log the line that records the cutoff's use now.
void logSpectralCutoffUse(const platform::FolderHandle& caseFolder);

}  // namespace apx::compute
