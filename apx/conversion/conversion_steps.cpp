#include "apx/conversion/conversion_steps.h"

#include "apx/conversion/table_copies.h"

namespace apx::conversion {

// The system change and deleted-records tables are not read yet: every list stays empty,
// so nothing is renamed and no removed standard record is brought back.
bool LoadChangeLists(const std::filesystem::path&, ChangeLists&) { return true; }
bool LoadDeletedKeys(const std::filesystem::path&) { return true; }

void RunStudyLevelSteps(const ConversionStepContext& context) {
    for (const char* table : {"track.dbf", "runway.dbf", "trk_segs.dbf"})
        ConvertRunwayTrackTable(context.log, table, context.folders);
}

// The case tables stay as copied.
void RunCaseLevelSteps(const ConversionStepContext&, const std::string&) {}

// The converted tables stay as they are.
void RunFinalSteps(const ConversionStepContext&) {}

}  // namespace apx::conversion
