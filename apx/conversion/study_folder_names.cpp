#include "apx/conversion/study_folder_names.h"

#include <set>

#include "apx/conversion/conversion_text.h"
#include "apx/conversion/table_conversion.h"
#include "apx/conversion/table_copies.h"
#include "apx/core/tables/dbf_file.h"
#include "apx/core/text/general_helpers.h"
#include "apx/res/ids.h"

namespace apx::conversion {

namespace {

// The key field of the case, scenario and output setup tables.
constexpr std::size_t kKeyWidth = 40;

// Names as the study's key tree compares them: in any letter case.
class Names {
public:
    void Add(const std::string& name) { m_names.insert(UpperCaseText(name)); }
    bool Has(const std::string& name) const { return m_names.count(UpperCaseText(name)) != 0; }

private:
    std::set<std::string> m_names;
};

// "<natural>_2", "<natural>_3", ... (the natural name cut to leave room for the number in the
// key field): the first that none of `taken` holds.
std::string FreeFolderName(const std::string& natural, const Names& taken) {
    for (int number = 2;; ++number) {
        const std::string suffix = "_" + std::to_string(number);
        const std::string name = natural.substr(0, kKeyWidth - suffix.size()) + suffix;
        if (!taken.Has(name)) return name;
    }
}

// A scenario's name as a key holds it: cut to the key field and without the trailing blanks a
// key drops when read, so that its folder and every record naming it take the same name.
std::string KeyCut(const std::string& name) {
    std::string key = name.substr(0, kKeyWidth);
    key.erase(key.find_last_not_of(' ') + 1);
    return key;
}

// The cases, each once, whose scenario names fit the key before those whose names are cut: a cut
// name never takes a name that fits whole.
std::vector<std::string> ScenarioOrder(const std::vector<std::string>& cases) {
    std::vector<std::string> order;
    std::set<std::string> seen;
    for (const bool cut : {false, true})
        for (const std::string& name : cases)
            if ((ScenarioNameOf(name).size() > kKeyWidth) == cut && seen.insert(name).second)
                order.push_back(name);
    return order;
}

// Field 1 of every record of an older table, as read; none when it cannot be read.
std::vector<std::string> FirstFields(const ConversionFolders& folders, unsigned templateId) {
    const TablePaths paths = StudyTablePaths(folders, TemplateTableName(templateId));
    std::vector<std::string> names;
    core::DbfFile table;
    if (!table.Open(core::DbfFile::kRead, paths.oldTable.c_str())) return names;
    while (table.ReadNext()) names.push_back(FieldText(table, 1));
    table.Close();
    return names;
}

}  // namespace

StudyFolderNames::StudyFolderNames(const std::vector<std::string>& cases,
                                   const std::vector<std::string>& outputs) {
    // What holds a name: a case, or the output setup that kept or was given it.
    std::map<std::string, std::string> holders;
    const auto hold = [&holders](const std::string& name, const std::string& holder) {
        holders.try_emplace(UpperCaseText(name), holder);
    };
    const auto holderOf = [&holders](const std::string& name) -> const std::string* {
        const auto found = holders.find(UpperCaseText(name));
        return found == holders.end() ? nullptr : &found->second;
    };
    // A free name is none that any table would give a folder as it stands.
    Names taken;
    for (const std::string& name : cases) {
        hold(name, "the case '" + name + "'");
        taken.Add(name);
        taken.Add(KeyCut(ScenarioNameOf(name)));
    }
    for (const std::string& id : outputs)
        if (!core::IsBlank(id.c_str())) taken.Add(id);

    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const std::string& id = outputs[i];
        if (core::IsBlank(id.c_str())) continue;
        std::string given = id;
        if (const std::string* holder = holderOf(id)) {
            given = FreeFolderName(id, taken);
            taken.Add(given);
            m_outputs[static_cast<int>(i + 1)] = {id, given, *holder, std::string()};
        }
        hold(given, "the output setup '" + given + "'");
    }
    for (const std::string& name : ScenarioOrder(cases)) {
        const std::string natural = ScenarioNameOf(name);
        const std::string fitted = KeyCut(natural);
        const std::string* holder = holderOf(fitted);
        std::string given = fitted;
        if (holder != nullptr) {
            given = FreeFolderName(fitted, taken);
            taken.Add(given);
        }
        if (given != natural)
            m_scenarios[name] = {natural, given, holder != nullptr ? *holder : std::string(),
                                 fitted != natural ? fitted : std::string()};
        hold(given, "the scenario of case '" + name + "'");
    }
}

std::string StudyFolderNames::ScenarioOf(const std::string& caseName) const {
    const FolderRename* renamed = ScenarioRename(caseName);
    return renamed != nullptr ? renamed->given : KeyCut(ScenarioNameOf(caseName));
}

std::string StudyFolderNames::OutputOf(int record, const std::string& id) const {
    const FolderRename* renamed = OutputRename(record);
    return renamed != nullptr ? renamed->given : id;
}

const FolderRename* StudyFolderNames::ScenarioRename(const std::string& caseName) const {
    const auto found = m_scenarios.find(caseName);
    return found == m_scenarios.end() ? nullptr : &found->second;
}

const FolderRename* StudyFolderNames::OutputRename(int record) const {
    const auto found = m_outputs.find(record);
    return found == m_outputs.end() ? nullptr : &found->second;
}

StudyFolderNames PlanStudyFolderNames(const ConversionFolders& folders) {
    std::vector<std::string> cases = FirstFields(folders, IDR_CASE_TEMPLATE);
    for (std::string& name : cases) name = UpperCaseText(name);
    return StudyFolderNames(cases, FirstFields(folders, IDR_OUTPUT_SETUP_TABLE));
}

std::string FolderRenameLine(const std::string& what, const FolderRename& rename) {
    std::string line =
        "\tThe " + what + " was named '" + rename.given + "': '" + rename.natural + "' ";
    if (rename.cut.empty()) return line + "names the folder of " + rename.holder + ".\n";
    line += "is longer than the " + std::to_string(kKeyWidth) + " characters of a name";
    if (!rename.holder.empty())
        line += ", and '" + rename.cut + "' names the folder of " + rename.holder;
    return line + ".\n";
}

}  // namespace apx::conversion
