/*
 * Names the progress file and writes each grid's progress to it. Every public writer passes its
 * fixed kind line to write, which turns done and total into a percent. It then replaces the file
 * only when the kind or the whole percent changes, or when the work is finished. The last kind and
 * percent written are kept in mutable members, so the const writers can skip repeats.
 */
#include "progress_file.h"

#include <cstdio>

#include "engines/common/replaced_file.h"

namespace apx::compute {

// With suffix "B" this gives update_status_B.txt; an empty suffix gives update_status.txt.
std::string makeProgressFileName(std::string_view partSuffix) {
    std::string name = "update_status";
    if (!partSuffix.empty()) {
        name += '_';
        name += partSuffix;
    }
    name += ".txt";
    return name;
}

void ProgressFile::write(std::string_view kindLine, int done, int total) const {
    // An empty grid reads as 0 % rather than a division by zero.
    const double percent = total > 0 ? done * 100.0 / total : 0.0;
    const int whole = static_cast<int>(percent);
    // A total of 0 or less counts as finished, so an empty grid is written at every call.
    const bool finished = done >= total;
    if (kindLine == writtenKind_ && whole == writtenWholePercent_ && !finished) return;
    char figure[64];
    std::snprintf(figure, sizeof figure, "%f", percent);
    // Only a sign of how far the run has got: it need not wait for the disk.
    if (!engines::replaceFile(folder_, name_, std::string(kindLine) + figure,
                              platform::NameCase::Any, engines::ReplacedFile::Sync::None))
        return;
    // Recorded only after a successful replace, so a failed write is tried again at the next
    // update.
    writtenKind_ = kindLine;
    writtenWholePercent_ = whole;
    ++writes_;
}

void ProgressFile::writeContourProgress(int done, int /*total*/) const {
    // With N = 10, 25 finished cells write 25 %.
    write("CONTOUR GRID\n", done, contourCellsPerSide_ * contourCellsPerSide_);
}
void ProgressFile::writeDetailedProgress(int done, int total) const {
    write("DETAILED POINT GRID\n", done, total);
}
void ProgressFile::writeStandardProgress(int done, int total) const {
    write("STANDARD POINT GRID\n", done, total);
}
void ProgressFile::writeFixedProgress(int done, int total) const {
    write("FIXED POINT GRID\n", done, total);
}
void ProgressFile::writeScreeningProgress(int done, int total) const {
    write("SCREENING POINT GRID\n", done, total);
}
void ProgressFile::writePopulationProgress(int done, int total) const {
    write("POPULATION POINT GRID\n", done, total);
}
void ProgressFile::writeLocationProgress(int done, int total) const {
    write("LOCATION POINT GRID\n", done, total);
}

}  // namespace apx::compute
