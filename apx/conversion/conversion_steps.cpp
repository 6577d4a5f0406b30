#include "apx/conversion/conversion_steps.h"

#include "apx/conversion/conversion_text.h"
#include "apx/conversion/noise_tables.h"
#include "apx/conversion/table_copies.h"
#include "apx/res/ids.h"

namespace apx::conversion {

namespace {

// The standard data the study still needs appended to its tables.
void AddStandardData(const ConversionStepContext& context) {
    ConverterLists& lists = context.lists;
    MergeStandardData(StandardDataMerge{context.log, context.folders, context.workFolder, context.changes,
                                        lists.deleted, context.standard.StdAircraftList, context.oldHeader,
                                        lists.aircraft, lists.studyKeys, lists.added});
}

// The profile lists loaded, then the profile tables written back from them. The profile
// identifiers are not renamed yet: the tables keep their rows.
void ConvertProfiles(const ConversionStepContext& context) {
    const ConversionFolders& folders = context.folders;
    ProfileLists& profiles = context.lists.profiles;
    for (bool civil : {true, false}) {
        LoadProfileTable(folders.newStudy, civil, folders.program, profiles);
        LoadStandardStepsAndPoints(civil, folders.program, profiles);
    }
    for (bool civil : {true, false}) WriteProfileTable(folders.program, context.log, folders.newStudy, civil, profiles);
}

// The civil and military noise groups and curves split out of the previous single tables.
void SplitNoiseTables(const ConversionStepContext& context) {
    core::SortedKeyArray& noiseIds = context.lists.RenamedNoiseIds;
    for (unsigned id : {IDR_NOISE_TEMPLATE, IDR_MIL_NOISE_TEMPLATE})
        SplitNoiseGroupTable(context.log, context.folders, noiseIds, TemplateTableName(id));
    for (unsigned id : {IDR_CIVIL_NPD_DATA, IDR_MILITARY_NPD_DATA})
        ConvertNpdTable(context.log, context.folders, noiseIds, context.changes, TemplateTableName(id));
}

// The aircraft equal to the previous or current standard data set apart; the others go
// into the scratch table of the study's own aircraft.
void SetApartStandardAircraft(const ConversionStepContext& context) {
    ConverterLists& lists = context.lists;
    const StandardMatchInputs inputs{context.folders,  context.workFolder,    context.changes,
                                     context.standard, lists.RenamedNoiseIds, lists.deleted[0]};
    FindPreviousStdDataAircraft(inputs, lists.matches);
    FindAircraftEqualToStandard(inputs, lists.matches);
    WriteOwnAircraftTable(inputs, lists.matches);
}

}  // namespace

void RunStudyLevelSteps(const ConversionStepContext& context) {
    SplitNoiseTables(context);
    SetApartStandardAircraft(context);
    for (const char* table : {"track.dbf", "runway.dbf", "trk_segs.dbf"})
        ConvertRunwayTrackTable(context.log, table, context.folders);
}

// The case tables stay as copied.
void RunCaseLevelSteps(const ConversionStepContext&, const std::string&) {}

void RunFinalSteps(const ConversionStepContext& context) {
    AddStandardData(context);
    ConvertProfiles(context);
}

}  // namespace apx::conversion
