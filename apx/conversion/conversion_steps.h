#pragma once
// The converter steps the driver runs between the table copies and the new header, in its
// order. Each writes its own log block and reports its own failures; the driver goes on.
#include <filesystem>
#include <string>

#include "apx/conversion/conversion_lists.h"
#include "apx/conversion/table_conversion.h"
#include "apx/core/tables/sorted_key_array.h"
#include "apx/import/process_line.h"

namespace apx::conversion {

struct ConversionStepContext {
    const import::ProcessLog& log;
    const ConversionFolders& folders;
    // The conversion's private folder for extracted and scratch tables.
    const std::filesystem::path& workFolder;
    const core::SortedKeyArray& caseNames;
};

// The system change tables; false when one cannot be read (after its box).
bool LoadChangeLists(const std::filesystem::path& programFolder, ChangeLists& changes);
// The keys of the standard records removed since the previous version; false at the first
// table that cannot be read.
bool LoadDeletedKeys(const std::filesystem::path& programFolder);

// Terrain, noise tables, aircraft, runways and tracks, thrust and groups of the study.
void RunStudyLevelSteps(const ConversionStepContext& context);
// Operations and group percentages of one case.
void RunCaseLevelSteps(const ConversionStepContext& context, const std::string& caseName);
// Airport operations without group percentages, standard data, profiles, thrust precision
// and track segment order.
void RunFinalSteps(const ConversionStepContext& context);

}  // namespace apx::conversion
