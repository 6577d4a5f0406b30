#pragma once
// output.bin in the study folder: for every output that was prepared, the settings it was
// prepared with (identifier, metric, type letter, five scenario slots, contour levels), so
// that a later preparation can tell whether the output must be built again. Qt-free.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace apx::output {

inline constexpr std::size_t kOutputBinTextLimit = 40;
inline constexpr std::size_t kOutputBinMetricLimit = 6;

struct OutputBinRecord {
    std::string identifier;  // as the row holds them: blank padded
    std::string metric;
    char type = 'S';
    std::array<std::string, 5> scenarios;
    float low = 0.0f;
    float high = 0.0f;
    float step = 0.0f;

    // The record as it is stored, field by field.
    std::string Bytes() const;
};

struct OutputBinContents {
    std::vector<OutputBinRecord> records;
    // The file went on past its last readable record: a text over its limit or a record
    // cut short ends what can be read.
    bool damaged = false;
};

// The records of the file; nothing when it cannot be opened.
std::optional<OutputBinContents> ReadOutputBin(const std::filesystem::path& path);

// Puts `current` into the file: every record with its identifier (in any letter case)
// takes its settings and keeps its place and stored identifier; without one it is
// appended. Records after a damaged part are dropped. The file is replaced whole through
// `tempName` in the same folder; false, with the file unchanged, when it cannot be.
bool UpdateOutputBinFile(const std::filesystem::path& path, const OutputBinRecord& current,
                         const std::string& tempName);

// Whether the file could be opened; *changed is 1 when the file holds no record of the
// output, a record of it that differs (texts in any letter case, the type exactly, levels
// by more than 0.001), or is damaged.
bool MatchesOutputBin(const std::filesystem::path& path, const OutputBinRecord& current, int* changed);

}  // namespace apx::output
