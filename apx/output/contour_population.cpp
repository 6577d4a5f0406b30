/*
 * Fills the POPULATION column of the contour areas table. Each point's population from the study
 * points table is added to every level at or below the noise computed at that point, with the two
 * tables paired row by row and checked by identifier. The levels come from the table's existing
 * rows. When the table has no rows, they come from a lowest/highest/spacing range and one row is
 * appended per level.
 */
#include "apx/output/contour_population.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "apx/core/tables/dbf_file.h"
#include "apx/output/contour_layer.h"
#include "apx/res/ids.h"
#include "platform/base/message_sink.h"
#include "platform/base/string_source.h"

namespace apx::output {

namespace {

// Caps both the levels read from existing rows and the levels made from a range.
constexpr size_t kMostPopulationLevels = 50;
constexpr const char* kCountMismatch =
    "The number of population points in the Study POP_PTS.DBF file must be equal to the number of "
    "points in the Case "
    "POP_NOIS.DBF file";
constexpr const char* kIdMismatch =
    "A population point identifier in the Study POP_PTS.DBF file did not match the corresponding "
    "identifier in the "
    "Case POP_NOIS.DBF file";

// Column numbers of pop_conr.dbf as this code uses them; new rows get 0 in the area columns 4
// through 7.
enum PopulationField { kPopLevel = 1, kPopOk, kPopCount, kPopFirstArea, kPopLastArea = 7 };

void ShowPopulationMessage(const char* text) {
    platform::showMessage(text, platform::loadString(kProgramTitleId), MB_OK);
}

// Field n's text with leading and trailing blanks cut; an all-blank field gives an empty string,
// so two blank identifiers compare equal.
std::string FieldTrimmed(const core::DbfFile& table, int n) {
    CString text;
    table.GetField(n, text);
    std::string s = text.str();
    const size_t first = s.find_first_not_of(' ');
    return first == std::string::npos ? std::string()
                                      : s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// Count is trunc((highest - lowest) / spacing + 1.1), capped at 50: lowest 65, highest 75 and
// spacing 5 give 2 + 1.1 = 3.1, so the levels are 65, 70 and 75. Without a rising range and a
// positive spacing, the only level is lowest.
std::vector<double> LevelsFromRange(double lowest, double highest, double spacing) {
    size_t count = 1;
    if (lowest < highest && spacing > 0)
        count = std::min(kMostPopulationLevels,
                         static_cast<size_t>(std::trunc((highest - lowest) / spacing + 1.1)));
    std::vector<double> levels;
    for (size_t j = 0; j < count; ++j) levels.push_back(lowest + static_cast<double>(j) * spacing);
    return levels;
}

// Each level's population: the points whose noise is at the level or above. False (after the
// message) when the two tables do not pair up.
bool SumPopulation(core::DbfFile& points, core::DbfFile& noise, const std::vector<double>& levels,
                   std::vector<double>& sums) {
    // One running total per level, in the order of levels, started at zero on each call.
    sums.assign(levels.size(), 0.0);
    // Rows are paired by position, so both tables must list the points in the same order; an
    // unreadable row counts as a mismatch.
    for (int i = 0; i < points.GetRecordCount(); ++i) {
        if (!points.ReadRecord(i) || !noise.ReadRecord(i) ||
            FieldTrimmed(points, 1) != FieldTrimmed(noise, 1)) {
            ShowPopulationMessage(kIdMismatch);
            return false;
        }
        std::int32_t population = 0;
        double level = 0.0;
        // Population is column 4 of the points table and the level is column 2 of the noise table:
        // a point at 67 adds to levels 60 and 65 but not to 70.
        points.GetFieldLong(4, &population);
        noise.GetFieldDouble(2, &level);
        for (size_t j = 0; j < levels.size(); ++j)
            if (levels[j] <= level) sums[j] += population;
    }
    return true;
}

}  // namespace

bool HasContourRows(const std::string& contourAreas) {
    core::DbfFile areas;
    return areas.Open(core::DbfFile::kRead, contourAreas.c_str()) && areas.GetRecordCount() > 0;
}

int CountContourPopulation(const std::string& contourAreas, const std::string& contourAreasTemplate,
                           double lowest, double highest, double spacing,
                           const std::string& populationPoints, const std::string& pointNoise) {
    core::DbfFile points, noise;
    if (!points.Open(core::DbfFile::kRead, populationPoints.c_str()) ||
        !noise.Open(core::DbfFile::kRead, pointNoise.c_str()))
        return 0;
    if (points.GetRecordCount() != noise.GetRecordCount()) {
        ShowPopulationMessage(kCountMismatch);
        return 0;
    }
    core::DbfFile areas;
    std::vector<double> levels;
    // A table that opens but has no rows is kept and filled by appending; only a table that cannot
    // be opened is created from the template.
    const bool opened = areas.Open(core::DbfFile::kUpdate, contourAreas.c_str());
    const bool update = opened && areas.GetRecordCount() > 0;
    if (update) {
        // At most 50 existing rows take part, and a row that cannot be read gives level 0.0.
        const int rows = std::min(areas.GetRecordCount(), static_cast<int>(kMostPopulationLevels));
        for (int j = 0; j < rows; ++j) {
            double level = 0.0;
            if (areas.ReadRecord(j)) areas.GetFieldDouble(kPopLevel, &level);
            levels.push_back(level);
        }
    } else {
        if (!opened &&
            !areas.Open(core::DbfFile::kCreate, contourAreasTemplate.c_str(), contourAreas.c_str()))
            return IDS_CONTOUR_AREAS_OPEN_ERROR;
        levels = LevelsFromRange(lowest, highest, spacing);
    }
    std::vector<double> sums;
    // On a mismatch the table is discarded instead of closed, and 0 is returned as for missing
    // input.
    if (!SumPopulation(points, noise, levels, sums)) {
        areas.Discard();
        return 0;
    }
    bool written = true;
    for (size_t j = 0; j < levels.size(); ++j) {
        const int row = static_cast<int>(j);
        // Existing rows keep every column but POPULATION. Once any read or write fails, written
        // stays false and the short-circuit skips the later rows' reads and writes.
        if (update) {
            written = written && areas.ReadRecord(row);
            areas.SetFieldDouble(kPopCount, sums[j]);
            written = written && areas.WriteRecord(row);
            continue;
        }
        // New rows carry the level, the 'Y' flag and the population, with the area columns zeroed.
        areas.BlankRecord();
        areas.SetFieldDouble(kPopLevel, levels[j]);
        areas.SetFieldChar(kPopOk, 'Y');
        areas.SetFieldDouble(kPopCount, sums[j]);
        for (int n = kPopFirstArea; n <= kPopLastArea; ++n) areas.SetFieldDouble(n, 0.0);
        written = written && areas.AppendRecord();
    }
    if (!written) {
        areas.Discard();
        return IDS_CONTOUR_AREAS_OPEN_ERROR;
    }
    // Close can still fail after every row was written, and that is reported as the same open
    // error.
    return areas.Close() ? 0 : IDS_CONTOUR_AREAS_OPEN_ERROR;
}

}  // namespace apx::output
