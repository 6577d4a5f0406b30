#pragma once
// The progress file run control polls while a case is computed: the kind of grid or point
// set in hand and the percentage done, rewritten whole at every visible update.
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/base/folder_handle.h"

namespace apx::compute {

// "update_status" [+ "_" + suffix] + ".txt".
std::string makeProgressFileName(std::string_view partSuffix);

class ProgressFile {
public:
    ProgressFile() = default;
    // The progress file of the open case folder, rewritten in it by name.
    ProgressFile(const platform::FolderHandle& caseFolder, std::string_view partSuffix)
        : folder_(caseFolder), name_(makeProgressFileName(partSuffix)) {}

    const std::string& name() const { return name_; }
    std::filesystem::path path() const { return folder_.PathOf(name_); }
    // N of the contour grid: its progress counts finished top cells out of N x N.
    void setContourCellsPerSide(int n) { contourCellsPerSide_ = n; }

    // Run control shows the whole percent: an update is written when the kind or the whole
    // percent changes from what the file holds, and always when everything is done.
    // The second argument of the contour writer is ignored: the total is N x N.
    void writeContourProgress(int done, int total) const;
    void writeDetailedProgress(int done, int total) const;
    void writeStandardProgress(int done, int total) const;
    void writeFixedProgress(int done, int total) const;
    void writeScreeningProgress(int done, int total) const;
    void writePopulationProgress(int done, int total) const;
    void writeLocationProgress(int done, int total) const;

    // How many times the file has been rewritten.
    int writeCount() const { return writes_; }

private:
    // An update that cannot be written is skipped; it never ends the run. Each replaces the
    // file whole, so that run control never reads half of one.
    void write(std::string_view kindLine, int done, int total) const;

    platform::FolderHandle folder_;
    std::string name_;
    int contourCellsPerSide_ = 0;
    // What the file holds: its kind line (one of the writers' literals) and whole percent
    // (-1 before the first write).
    mutable std::string_view writtenKind_;
    mutable int writtenWholePercent_ = -1;
    mutable int writes_ = 0;
};

}  // namespace apx::compute
