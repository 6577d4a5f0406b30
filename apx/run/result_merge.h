#pragma once
// The result tables of a case computed in parts: the parts' tables merged into the case's
// four tables, the base copies kept after a scenario's run, and the removal of old results.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/folder_handle.h"

namespace apx::run {

struct CaseReceivers;

// What a case's computation asked for (the scenario's run options).
struct ResultKinds {
    bool standard = false;
    bool detailed = false;
    bool population = false;
    bool location = false;
};

// How the part tables of one kind are named and how many there are: "grid_std_NN.dbf" for
// a local split, "grid_std.dbfNNNNNN" for the cells of a distributed run.
struct PartNaming {
    bool local = true;
    int detailed = 0;
    int location = 0;
    int population = 0;
    int standard = 0;
    // The receivers of a distributed case's cells: every part is held against its cell's
    // before anything is merged. `cellServers` names the server of each cell for messages.
    const CaseReceivers* receivers = nullptr;
    std::vector<std::string> cellServers;
    // The most detailed rows one receiver can have (one per operation and metric); -1 when
    // not known. A server's part larger than its cell's rows can be is refused unread.
    long long detailedRowsPerReceiver = -1;
};

// A folder of the study opened once, without following a link on the way below the study
// (outside a study, below its parent folder); not open when a link is on the way.
platform::FolderHandle OpenStudyFolder(const std::filesystem::path& folder);
// Whether the folder the results of `what` ("Case 'CASE1'") were written to is still where
// its path leads; false after a message saying it was moved or replaced.
bool StillTheFolderWritten(const platform::FolderHandle& folder, const std::string& what);

// Merges the case folder's part tables into its result tables; 1, or 0 after a reported
// failure. `studyFolder` holds the study's point tables, read through the folder (a link in a
// table's place is refused); `templates` holds the empty tables.
// The case folder is opened once and every part is read, every table written and every
// part removed by its name there; parts are read only when they are regular files (never
// through a link), and the case's tables are replaced whole, a link in their place replaced
// rather than written through. Every number merged must go whole into its field. When the
// folder is found moved or replaced at the end, the merge fails.
int MergeCaseResults(const std::string& caseFolder, const std::string& caseId,
                     const std::string& studyFolder, const std::string& templates,
                     const ResultKinds& kinds, const PartNaming& naming);

// The clean-ups below match the names of results in any letter case, and close the windows
// open on a table before it goes.
// Removes a case's results before it is computed again.
void DeleteCaseResultFiles(const std::string& scenario, const std::string& caseId);
// Removes the scenario's own result tables, annualized from an earlier run's copies, before
// the scenario is computed again: no window or command then shows them beside the new run.
// Only the four tables of their fixed names go (in any letter case); other files named like
// them are not the run's and stay.
void DeleteAnnualizedTables(const std::string& scenarioFolder);
// Closes the windows open on the calculated operations a run of the scenario rewrites or
// makes old, before its flight paths are calculated: its cases' (flight writes them anew), its
// sum (the operations check writes it anew) and its annualized operations (made from its
// cases'). None would show the operations of this run.
void CloseOperationsWindows(const std::string& scenarioFolder,
                            const std::vector<std::string>& caseIds);
// Removes a failed scenario's results: every file named like its base copies and merged
// tables, and like the results and flight-path files of each of its cases and the contouring
// grids made from them.
void DeleteScenarioFiles(const std::string& scenarioFolder,
                         const std::vector<std::string>& caseIds);
// Removes what runs of the scenario made under their own names, and nothing else of the
// folders: its annualized tables, its cases' base copies and grids converted for contouring
// and its weighted case grids; in each case's folder the result tables, the engine's grids and
// the flight paths, whole or as the parts of a local or distributed run, and the converted
// grid. The analyst's files named like them (pop_nois_2019.dbf, loc_nois.dbf.bak) stay.
void DeleteRunResults(const std::string& scenarioFolder, const std::vector<std::string>& caseIds);
// The files of the scenario's folder and its cases' folders that DeleteScenarioFiles would
// remove (every file named like results, the analyst's too), each by its path from the
// scenario folder ("CASE1/pop_nois_2019.dbf"). The cases' flight paths, which each run writes
// anew, are not among them.
std::vector<std::string> FilesNamedLikeResults(const std::string& scenarioFolder,
                                               const std::vector<std::string>& caseIds);
// Whether one of the files (paths from the scenario folder) is no longer there.
bool AnyFileGone(const std::string& scenarioFolder, const std::vector<std::string>& files);

// Keeps a copy "BASE_<case>_<table>" in the scenario folder of each result table of the
// cases, each written whole and renamed into place (over an earlier copy in the case it has);
// the tables are found in any letter case. A copy that fails (or whose table is not a regular
// file) is shown and the next goes ahead; a case without a table of the kind is shown too and
// keeps no earlier copy of it. The folders are opened once and every copy goes through them.
// Returns 1, or 0 after the messages when a table could not be copied or a folder was found
// moved or replaced.
int SaveBaseCopies(const std::string& scenarioFolder, const std::vector<std::string>& caseIds,
                   const ResultKinds& kinds);

}  // namespace apx::run
