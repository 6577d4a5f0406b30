#include "apx/conversion/conversion_steps.h"

#include <utility>

#include "apx/conversion/aircraft_id_clashes.h"
#include "apx/conversion/aircraft_tables.h"
#include "apx/conversion/case_operations.h"
#include "apx/conversion/case_profiles.h"
#include "apx/conversion/conversion_text.h"
#include "apx/conversion/duplicate_operations.h"
#include "apx/conversion/group_percent_checks.h"
#include "apx/conversion/group_percent_keys.h"
#include "apx/conversion/group_percent_tables.h"
#include "apx/conversion/military_separation.h"
#include "apx/conversion/military_noise_copies.h"
#include "apx/conversion/noise_tables.h"
#include "apx/conversion/profile_identifiers.h"
#include "apx/conversion/table_copies.h"
#include "apx/conversion/terrain_file.h"
#include "apx/conversion/thrust_precision.h"
#include "apx/conversion/track_segment_order.h"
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

// The profile lists loaded, the standard profile identifiers renamed through the step and
// point tables, then the profile tables written back from the lists.
void ConvertProfiles(const ConversionStepContext& context) {
    const ConversionFolders& folders = context.folders;
    ProfileLists& profiles = context.lists.profiles;
    for (bool civil : {true, false}) {
        LoadProfileTable(folders.newStudy, civil, folders.program, profiles);
        LoadStandardStepsAndPoints(civil, folders.program, profiles);
    }
    context.lists.AskBeforeProfileRename = 1;
    for (const char* table : {"profile.dbf", "milprofile.dbf"}) RenameStandardProfileIds(context, table);
    ConvertProfileStepTable(context, true, "procedur.dbf");
    ConvertProfileStepTable(context, true, "prof_pts.dbf");
    ConvertProfileStepTable(context, false, "milprof_pts.dbf");
    for (bool civil : {true, false}) WriteProfileTable(folders.program, context.log, folders.newStudy, civil, profiles);
}

// Every case's operations and group percentages made to name the converted profiles.
void ConvertCaseProfiles(const ConversionStepContext& context) {
    core::SortedKeyArray groupProfileChanges;
    for (int i = 0; i < context.caseNames.GetCount(); ++i) {
        const std::string caseName = context.caseNames.GetAt(i)->TextKey();
        for (bool civil : {true, false}) ConvertFlightOpProfiles(context, civil, caseName);
        for (bool civil : {true, false}) {
            ConvertGroupPercentProfiles(context, civil, caseName, groupProfileChanges);
            AddStandardProfilesForAirportOps(context, civil, caseName, groupProfileChanges);
        }
    }
}

// The civil and military noise groups and curves split out of the previous single tables.
void SplitNoiseTables(const ConversionStepContext& context) {
    core::SortedKeyArray& noiseIds = context.lists.RenamedNoiseIds;
    for (unsigned id : {IDR_NOISE_TEMPLATE, IDR_MIL_NOISE_TEMPLATE})
        SplitNoiseGroupTable(context.log, context.folders, noiseIds, TemplateTableName(id));
    for (unsigned id : {IDR_CIVIL_NPD_DATA, IDR_MILITARY_NPD_DATA})
        ConvertNpdTable(context.log, context.folders, noiseIds, context.changes, TemplateTableName(id));
}

// The aircraft equal to the previous or current standard data set apart; the clashes of the
// study's own identifiers with standard ones resolved; then the others go into the scratch
// table of the study's own aircraft.
void SetApartStandardAircraft(const ConversionStepContext& context) {
    ConverterLists& lists = context.lists;
    const StandardMatchInputs inputs{context.folders,  context.workFolder,    context.changes,
                                     context.standard, lists.RenamedNoiseIds, lists.deleted[0]};
    FindPreviousStdDataAircraft(inputs, lists.matches);
    FindAircraftEqualToStandard(inputs, lists.matches);
    lists.AutoRenameProfiles = 0;
    lists.aircraftQuestionAsked = 0;
    for (const char* table : {kCivilAircraftTableName, kSubstitutionTableName}) ResolveStandardAircraftClashes(context, table);
    CopyNoisemapNoiseData(context);
    WriteOwnAircraftTable(inputs, lists.matches);
}

// The aircraft-keyed tables before the runways and tracks, and after them; the military
// airplanes leave the aircraft, profile and profile-point tables as soon as each is converted.
void ConvertAircraftTables(const ConversionStepContext& context) {
    ConvertAircraftDataTable(context, kCivilAircraftTableName, kFirstFieldOnly);
    SplitMilitaryAircraft(context);
    ConvertAircraftDataTable(context, kSubstitutionTableName, kSubstitutionIdFields);
    for (const char* table : {"flaps.dbf", "procedur.dbf"}) ConvertAircraftDataTable(context, table, kFirstFieldOnly);
    for (const auto& [civil, military] : {std::pair{"prof_pts.dbf", "milprof_pts.dbf"}, std::pair{"profile.dbf", "milprofile.dbf"}}) {
        ConvertAircraftDataTable(context, civil, kFirstFieldOnly);
        SplitMilitaryProfileRows(context, civil, military);
    }
}

void ConvertThrustTables(const ConversionStepContext& context) {
    for (const char* table : {"thr_gnrl.dbf", "thr_jet.dbf", "thr_prop.dbf"})
        ConvertAircraftDataTable(context, table, kFirstFieldOnly);
}

// Every aircraft's group and kind, the groups the cases give percentages, and the mixed
// groups split by kind; then the group table.
void BuildGroups(const ConversionStepContext& context) {
    GroupLists& groups = context.lists.groups;
    CollectGroupPercentKeys(context, groups.GroupPercentKeys);
    BuildAircraftGroupLists(context, groups);
    ResolveGroupClashes(context, groups);
    WriteGroupTable(context, groups);
}

}  // namespace

void RunStudyLevelSteps(const ConversionStepContext& context) {
    ConvertTerrainFile(context);
    SplitNoiseTables(context);
    SetApartStandardAircraft(context);
    ConvertAircraftTables(context);
    for (const char* table : {"track.dbf", "runway.dbf", "trk_segs.dbf"})
        ConvertRunwayTrackTable(context.log, table, context.folders);
    ConvertThrustTables(context);
    BuildGroups(context);
}

void RunCaseLevelSteps(const ConversionStepContext& context, const std::string& caseName) {
    ConvertCaseOperationsTable(context, "ops_flt.dbf", caseName);
    MergeDuplicateFlightOps(context, caseName, "ops_flt.dbf");
    MoveMilitaryOperations(context, "ops_flt.dbf", caseName, "milops_flt.dbf");
    MergeDuplicateFlightOps(context, caseName, "milops_flt.dbf");
    MoveMilitaryOperations(context, "ops_rnup.dbf", caseName, "milops_rnup.dbf");
    MergeDuplicateRunupOps(context, caseName, "milops_rnup.dbf");
    ConvertCaseOperationsTable(context, "ops_rnup.dbf", caseName);
    MergeDuplicateRunupOps(context, caseName, "ops_rnup.dbf");
    ConvertCaseOperationsTable(context, "ops_aprt.dbf", caseName);
    MergeDuplicateAirportOps(context, caseName, "ops_aprt.dbf");
    ConvertGroupPercentTable(context, context.lists.groups, caseName);
}

void RunFinalSteps(const ConversionStepContext& context) {
    DropAirportOpsWithoutGroupPercents(context, context.lists.groups);
    AddStandardData(context);
    AddStdMilitaryNoiseRecords(context, "milnois_grp.dbf", "nois_grp.dbf");
    AddStdMilitaryNoiseRecords(context, "milnpd_curv.dbf", "npd_curv.dbf");
    ConvertProfiles(context);
    ConvertCaseProfiles(context);
    for (const char* table : {"thr_jet.dbf", "thr_gnrl.dbf"}) TruncateThrustCoefficients(context, table);
    ReorderTrackSegments(context);
}

}  // namespace apx::conversion
