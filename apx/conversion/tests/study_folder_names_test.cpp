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

}  // namespace
}  // namespace apx::conversion
