#pragma once
// The converter steps the driver runs between the table copies and the new header, in its
// order. Each writes its own log block and reports its own failures; the driver goes on.
#include <filesystem>
#include <string>

#include "apx/conversion/aircraft_groups.h"
#include "apx/conversion/conversion_lists.h"
#include "apx/conversion/identifier_requests.h"
#include "apx/conversion/profile_lists.h"
#include "apx/conversion/standard_aircraft_matches.h"
#include "apx/conversion/standard_data_merge.h"
#include "apx/conversion/system_tables.h"
#include "apx/conversion/table_conversion.h"
#include "apx/core/tables/sorted_key_array.h"
#include "apx/import/process_line.h"

namespace apx::conversion {

class ConversionErrors;
class StudyConversionMaps;

// The lists the converters fill and read, for the whole conversion.
struct ConverterLists {
    DeletedKeyLists deleted;
    AircraftStepLists aircraft;
    StudyKeyLists studyKeys;
    ProfileLists profiles;
    // Every noise identifier of the study's groups with its kind (ConvPairItem).
    core::SortedKeyArray RenamedNoiseIds;
    StandardMatchLists matches;
    // The new identifiers of renamed clashing aircraft, flagged military or civil (ConvListItem).
    core::SortedKeyArray SubstitutionChanges;
    // Per aircraft given a civil copy of a standard military noise identifier (ConvPairItem).
    core::SortedKeyArray StdIdsAdded;
    // The user's rename-automatically answer (1) and whether the aircraft question was asked.
    int AutoRenameProfiles = 0;
    int aircraftQuestionAsked = 0;
    // Whether the profile question is still to be asked at the first clashing profile.
    int AskBeforeProfileRename = 1;
    // Non-zero once the standard data merge appended a record.
    int added = 0;
    // The aircraft groups and the groups' percentages by case.
    GroupLists groups;
};

struct ConversionStepContext {
    const import::ProcessLog& log;
    const ConversionFolders& folders;
    // The conversion's private folder for extracted and scratch tables.
    const std::filesystem::path& workFolder;
    const core::SortedKeyArray& caseNames;
    // The identifier steps take renamed aircraft off the old header's substitutions too.
    StudyConversionMaps& oldHeader;
    StudyConversionMaps& newHeader;
    const ChangeLists& changes;
    const StandardLists& standard;
    ConverterLists& lists;
    // Where a converter asks for a new identifier; null: nothing is asked.
    IdentifierRequests* identifiers = nullptr;
    // Where a converter that stops without a box of its own counts its error; null: nowhere.
    ConversionErrors* errors = nullptr;
};

// Terrain, noise tables, aircraft, runways and tracks, thrust and groups of the study.
void RunStudyLevelSteps(const ConversionStepContext& context);
// Operations and group percentages of one case.
void RunCaseLevelSteps(const ConversionStepContext& context, const std::string& caseName);
// Airport operations without group percentages, standard data, profiles, thrust precision
// and track segment order.
void RunFinalSteps(const ConversionStepContext& context);

}  // namespace apx::conversion
