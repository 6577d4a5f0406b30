#pragma once
// The names of the folders a conversion makes in the new study: one per case (its name in upper
// case), one per scenario made from a case ("SCENARIO_<case>") and one per output setup (its
// identifier). The converted study refuses, when it opens, a record whose name another kind
// already takes in any letter case, since both would share one folder: so no two of them may
// meet. Cases keep their names; an output setup whose identifier a case or an earlier output
// setup takes, and a scenario whose name a case or an output setup takes, get the first free name
// that adds "_2", "_3", ... (cut to fit the key field), and every record naming them follows.
// A scenario name longer than the key field (a case name of 32 to 40 characters) is cut to fit,
// without the blanks the cut leaves at its end, table and folder alike; where the cut name is
// taken, by any of these or by a scenario whose name fits whole, it takes the first free name
// the same way.
#include <map>
#include <string>
#include <vector>

namespace apx::conversion {

struct ConversionFolders;

// A name the conversion gave in place of the one it would have made.
struct FolderRename {
    std::string natural;  // the name it would have had
    std::string given;    // the free name it has
    std::string holder;   // what holds the name: "the case 'X'", "the output setup 'Y'"; empty
                          // for a name that is only cut
    std::string cut;      // the natural name cut to fit the key (trailing blanks dropped), when
                          // it is longer; else empty
};

class StudyFolderNames {
public:
    StudyFolderNames() = default;
    // `cases`: the case names in upper case, in table order; `outputs`: the output setup
    // identifiers by record of the older output.dbf (empty for a record without one).
    StudyFolderNames(const std::vector<std::string>& cases,
                     const std::vector<std::string>& outputs);

    // The name of the scenario made from the case: its key, its folder and every record
    // naming it take this one.
    std::string ScenarioOf(const std::string& caseName) const;
    // The identifier of the output setup of the older output.dbf's 1-based `record`, read as `id`.
    std::string OutputOf(int record, const std::string& id) const;

    // The rename of the case's scenario, of the record's output setup; null for none.
    const FolderRename* ScenarioRename(const std::string& caseName) const;
    const FolderRename* OutputRename(int record) const;

private:
    std::map<std::string, FolderRename> m_scenarios;  // by case name
    std::map<int, FolderRename> m_outputs;            // by record
};

// The names planned from the case and output setup tables of the older study; a table that
// cannot be read gives no names (the step that converts it reports it).
StudyFolderNames PlanStudyFolderNames(const ConversionFolders& folders);

// The log line of a rename: "\tThe <what> was named '<given>': '<natural>' names the folder of
// <holder>.\n"; for a cut name "... '<natural>' is longer than the 40 characters of a name.\n",
// and with the holder of the cut name "..., and '<cut>' names the folder of <holder>.\n".
std::string FolderRenameLine(const std::string& what, const FolderRename& rename);

}  // namespace apx::conversion
