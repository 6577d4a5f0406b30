// The names of the folders a conversion makes, told apart before any is made.
#include "apx/conversion/study_folder_names.h"

#include <gtest/gtest.h>

namespace apx::conversion {
namespace {

// A free name passes over every name a table of the study gives a folder, in any letter case
// (the case DNL65_2 and the output setup Dnl65_3 leave dnl65_4 to the output setup dnl65), and
// is cut to leave room for its number in the 40 characters of a key, for an output setup and a
// scenario alike. Names no other record takes stay.
TEST(StudyFolderNames, AFreeNamePassesOverEveryTakenNameAndFitsTheKey) {
    const std::string c31(31, 'C');
    const std::string l40(40, 'l');
    const StudyFolderNames names({"DNL65", "DNL65_2", c31, "SCENARIO_" + c31, std::string(40, 'L')},
                                 {"dnl65", "Dnl65_3", " ", l40});

    const FolderRename* dnl = names.OutputRename(1);
    ASSERT_NE(dnl, nullptr);
    EXPECT_EQ(dnl->natural, "dnl65");
    EXPECT_EQ(dnl->given, "dnl65_4");
    EXPECT_EQ(dnl->holder, "the case 'DNL65'");
    EXPECT_EQ(names.OutputOf(1, "dnl65"), "dnl65_4");
    EXPECT_EQ(names.OutputRename(2), nullptr);
    EXPECT_EQ(names.OutputOf(2, "Dnl65_3"), "Dnl65_3");
    EXPECT_EQ(names.OutputRename(3), nullptr);
    EXPECT_EQ(names.OutputOf(4, l40), std::string(38, 'l') + "_2");

    EXPECT_EQ(names.ScenarioOf("DNL65"), "SCENARIO_DNL65");
    EXPECT_EQ(names.ScenarioRename("DNL65"), nullptr);
    const FolderRename* cut = names.ScenarioRename(c31);
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->given, ("SCENARIO_" + c31).substr(0, 38) + "_2");
    EXPECT_EQ(cut->holder, "the case 'SCENARIO_" + c31 + "'");
    EXPECT_EQ(names.ScenarioOf(c31), cut->given);
}

// A scenario name longer than the 40 characters of a key is cut to fit. A name that fits
// whole keeps it even against a cut one before it in the table; cut names alike take the free
// names after it in table order, and each is logged with why.
TEST(StudyFolderNames, AScenarioNameLongerThanAKeyIsCutAndTakesAFreeNameWhereTheCutOneIsHeld) {
    const std::string prefix = "A_CASE_WITH_A_NAME_OF_35_CHARAC";  // 31 characters
    const std::string first = prefix + "TERS", twin = prefix + "TEXS";
    const StudyFolderNames names({first, twin, prefix, std::string(40, 'L')}, {});

    const std::string cut = "SCENARIO_" + prefix;
    EXPECT_EQ(names.ScenarioOf(prefix), cut);
    EXPECT_EQ(names.ScenarioRename(prefix), nullptr);
    const struct {
        std::string caseName, given, line;
    } renamed[] = {
        {first, "SCENARIO_A_CASE_WITH_A_NAME_OF_35_CHAR_2",
         "\tThe scenario of case '" + first +
             "' was named 'SCENARIO_A_CASE_WITH_A_NAME_OF_35_CHAR_2': 'SCENARIO_" + first +
             "' is longer than the 40 characters of a name, and '" + cut +
             "' names the folder of the scenario of case '" + prefix + "'.\n"},
        {twin, "SCENARIO_A_CASE_WITH_A_NAME_OF_35_CHAR_3",
         "\tThe scenario of case '" + twin +
             "' was named 'SCENARIO_A_CASE_WITH_A_NAME_OF_35_CHAR_3': 'SCENARIO_" + twin +
             "' is longer than the 40 characters of a name, and '" + cut +
             "' names the folder of the scenario of case '" + prefix + "'.\n"},
        {std::string(40, 'L'), "SCENARIO_" + std::string(31, 'L'),
         "\tThe scenario of case '" + std::string(40, 'L') + "' was named 'SCENARIO_" +
             std::string(31, 'L') + "': 'SCENARIO_" + std::string(40, 'L') +
             "' is longer than the 40 characters of a name.\n"},
    };
    for (const auto& r : renamed) {
        SCOPED_TRACE(r.caseName);
        EXPECT_EQ(names.ScenarioOf(r.caseName), r.given);
        const FolderRename* rename = names.ScenarioRename(r.caseName);
        ASSERT_NE(rename, nullptr);
        EXPECT_EQ(FolderRenameLine("scenario of case '" + r.caseName + "'", *rename), r.line);
    }
}

// A cut that ends in blanks drops them: the key drops them when read, and the folder and every
// record naming the scenario must take the key's name. The name so trimmed is the one that
// must be free: a case, an output setup, a scenario that fits whole or another cut name taking
// it gives the scenario the first free name after it.
TEST(StudyFolderNames, ACutNameEndingInBlanksDropsThemBeforeItIsToldApartFromTheOthers) {
    const std::string with = "ALTERNATIVE 3A NORTH FLOW 2030 WITH";  // the 31st a blank
    const std::string trimmed = "SCENARIO_ALTERNATIVE 3A NORTH FLOW 2030";
    const std::string free = "SCENARIO_ALTERNATIVE 3A NORTH FLOW 203_2";
    const struct {
        const char* name;
        std::vector<std::string> cases, outputs;
        std::string caseName, given, holder;
    } rows[] = {
        {"one blank", {with}, {}, with, trimmed, ""},
        {"three blanks",
         {"ALTERNATIVE 3A NORTH FLOW 20   WITH"},
         {},
         "ALTERNATIVE 3A NORTH FLOW 20   WITH",
         "SCENARIO_ALTERNATIVE 3A NORTH FLOW 20",
         ""},
        {"a case named like the trimmed name",
         {with, trimmed},
         {},
         with,
         free,
         "the case '" + trimmed + "'"},
        {"an output setup named like it in lower case",
         {with},
         {"scenario_alternative 3a north flow 2030"},
         with,
         free,
         "the output setup 'scenario_alternative 3a north flow 2030'"},
        {"the scenario of a case that fits whole",
         {with, "ALTERNATIVE 3A NORTH FLOW 2030"},
         {},
         with,
         free,
         "the scenario of case 'ALTERNATIVE 3A NORTH FLOW 2030'"},
        {"an earlier cut name trimmed alike",
         {with, "ALTERNATIVE 3A NORTH FLOW 2030 WEST"},
         {},
         "ALTERNATIVE 3A NORTH FLOW 2030 WEST",
         free,
         "the scenario of case '" + with + "'"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const StudyFolderNames names(r.cases, r.outputs);
        EXPECT_EQ(names.ScenarioOf(r.caseName), r.given);
        const FolderRename* rename = names.ScenarioRename(r.caseName);
        ASSERT_NE(rename, nullptr);
        EXPECT_EQ(rename->natural, "SCENARIO_" + r.caseName);
        EXPECT_EQ(rename->holder, r.holder);
        const std::string cut = r.holder.empty() ? r.given : trimmed;
        EXPECT_EQ(rename->cut, cut);
        std::string line = "\tThe scenario of case '" + r.caseName + "' was named '" + r.given +
                           "': 'SCENARIO_" + r.caseName +
                           "' is longer than the 40 characters of a name";
        if (!r.holder.empty()) line += ", and '" + cut + "' names the folder of " + r.holder;
        EXPECT_EQ(FolderRenameLine("scenario of case '" + r.caseName + "'", *rename), line + ".\n");
    }
}

}  // namespace
}  // namespace apx::conversion
