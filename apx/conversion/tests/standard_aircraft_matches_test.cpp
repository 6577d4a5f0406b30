// The study's aircraft that equal the previous or the current standard data set apart, and
// the scratch table of its own aircraft, on small older studies and the build's standard data.
#include "apx/conversion/standard_aircraft_matches.h"

#include "apx/conversion/noise_tables.h"
#include "apx/conversion/tests/conversion_test_support.h"

namespace apx::conversion::testing {
namespace {

// Header of the previous aircraft layout shared by the support code, which still has a group field
// (JETS) after the description.
const std::string kOldAircraftLayout = testing::kOldAircraftLayout;
// The standard JETLG1 of the build's system data, in the previous layout.
std::string OldJetLg1(const std::string& id = "JETLG1", const std::string& w = "H",
                      const std::string& noise = "NJLG1", const std::string& thrust = "55000") {
    // Fields in order: identifier, description, group, the W field, then fixed fields, the noise
    // identifier, and fixed weights up to the trailing thrust; only the four parameters vary.
    return id + "\tMy own description\tJETS\t" + w + "\tC\tJ\t3\t" + noise +
           "\t2\tN\t400000\t320000\t6000\tJ\t" + thrust + "\n";
}

class StandardMatchTest : public ConversionTest {
protected:
    // Sets up old, new and program folders plus a work folder, and builds the standard lists from
    // the program folder once per test, before any study table is written.
    void SetUp() override {
        ConversionTest::SetUp();
        folders_ = {root_ / "old", root_ / "new", testing::MakeProgramFolder(root_)};
        work_ = root_ / "work";
        fs::create_directories(work_);
        fs::create_directories(folders_.newStudy);
        ASSERT_TRUE(BuildStandardLists(folders_.program, standard_));
    }

    // Adds a change item to the chosen change list under the old identifier, with its new
    // identifier and a kind that defaults to "C".
    void Rename(int list, const char* from, const char* to, const char* third = "C") {
        auto* change = new ChangeItem(from, changes_[list]);
        change->SetSlot(kChangeNewId, to);
        change->SetSlot(kChangeKind, third);
    }
    // Gathers the folders, work folder, change lists, standard lists and the noise and deleted
    // lists that every finder reads.
    StandardMatchInputs Inputs() const {
        return {folders_, work_, changes_, standard_, renamedNoiseIds_, deletedAircraft_};
    }
    // Keys in the array's order, which lets a test compare the whole match list at once.
    std::vector<std::string> Keys(const core::SortedKeyArray& list) const {
        std::vector<std::string> keys;
        for (int i = 0; i < list.GetCount(); ++i) keys.emplace_back(list.GetAt(i)->TextKey());
        return keys;
    }

    ConversionFolders folders_;
    fs::path work_;
    StandardLists standard_;
    ChangeLists changes_;
    core::SortedKeyArray renamedNoiseIds_;
    core::SortedKeyArray deletedAircraft_;
    StandardMatchLists matches_;
};

TEST_F(StandardMatchTest, RecordsEqualTheCurrentStandardRow) {
    struct Case {
        const char* what;
        std::string record;
        bool equal;
    };
    // Numbers match within 5.0 either way, inclusive: 55005.00 and 54995.00 pass against 55000 and
    // 55005.01 fails. Texts and noise identifiers compare case-sensitively, and a renamed old
    // identifier is matched under its new one.
    const Case cases[] = {
        {"the standard record, any description", OldJetLg1(), true},
        {"a number off by exactly 5.0", OldJetLg1("JETLG1", "H", "NJLG1", "55005.00"), true},
        {"a number off by 5.0 below", OldJetLg1("JETLG1", "H", "NJLG1", "54995.00"), true},
        {"a number off by 5.01", OldJetLg1("JETLG1", "H", "NJLG1", "55005.01"), false},
        {"a text differing in case", OldJetLg1("JETLG1", "h"), false},
        {"a noise identifier differing in case", OldJetLg1("JETLG1", "H", "njlg1"), false},
        {"an aircraft the change list renames", OldJetLg1("B727"), true},
        {"the old spelling is no standard aircraft", OldJetLg1("b727"), false},
        {"a noise identifier the NPD changes rename", OldJetLg1("JETLG1", "H", "OLDNOISE"), true},
    };
    // Both renames are in place before the loop, so every case sees them; "b727" is not found by
    // the upper-case change key.
    Rename(kAircraftChanges, "B727", "JETLG1");
    Rename(kNpdChanges, "OLDNOISE", "NJLG1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh match list per case stops one case's match from showing up in the next.
        StandardMatchLists matches;
        testing::WriteTable(folders_.oldStudy / "aircraft.dbf", kOldAircraftLayout + c.record);
        EXPECT_EQ(FindAircraftEqualToStandard(Inputs(), matches), 0);
        if (!c.equal) {
            EXPECT_EQ(matches.StdEqualAircraft.GetCount(), 0);
            continue;
        }
        // A match is filed under the standard identifier and keeps the study's own identifier, the
        // record's first field, so the B727 case stores "B727".
        ASSERT_EQ(Keys(matches.StdEqualAircraft), (std::vector<std::string>{"JETLG1"}));
        const auto* match = static_cast<const StdMatchItem*>(matches.StdEqualAircraft.GetAt(0));
        EXPECT_EQ(std::string(match->GetSlot(kMatchPreviousId)),
                  c.record.substr(0, c.record.find('\t')));
        // NJLG1 is a standard civil noise identifier.
        EXPECT_EQ(match->GetFlag(kMatchCivilNoise), 1);
        EXPECT_EQ(match->GetFlag(kMatchMilitaryNoise), 0);
    }
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(StandardMatchTest, ADeletedStandardRowNeverMatches) {
    testing::WriteTable(folders_.oldStudy / "aircraft.dbf", kOldAircraftLayout + OldJetLg1());
    // JETLG1 listed as deleted keeps the identical record from matching.
    new core::SortedKeyItem("JETLG1", &deletedAircraft_);
    EXPECT_EQ(FindAircraftEqualToStandard(Inputs(), matches_), 0);
    EXPECT_EQ(matches_.StdEqualAircraft.GetCount(), 0);
}

TEST_F(StandardMatchTest, AStudyNoiseGroupMarksTheMatchByItsKind) {
    // The standard row's noise identifier is also a study military group: military wins.
    (new ConvPairItem("NJLG1", renamedNoiseIds_))->SetFlag(kNoiseMilitary, 1);
    // NJLG1 is also flagged as a study military noise group, so the match is marked military and
    // not civil, though NJLG1 is a standard civil identifier.
    testing::WriteTable(folders_.oldStudy / "aircraft.dbf", kOldAircraftLayout + OldJetLg1());
    EXPECT_EQ(FindAircraftEqualToStandard(Inputs(), matches_), 0);
    ASSERT_EQ(matches_.StdEqualAircraft.GetCount(), 1);
    const auto* match = static_cast<const StdMatchItem*>(matches_.StdEqualAircraft.GetAt(0));
    EXPECT_EQ(match->GetFlag(kMatchMilitaryNoise), 1);
    EXPECT_EQ(match->GetFlag(kMatchCivilNoise), 0);
}

// The noise identifier a standard row is expected to carry, from the system's change tables:
// NoiseIdChange.dbf names the replacement for an aircraft in its field 4; a rename of the
// record's own noise identifier in NpdChange.dbf wins over it.
TEST_F(StandardMatchTest, NoiseIdentifierChangesGiveTheExpectedNoiseIdentifier) {
    const std::string layout = testing::kChangeLayout;
    // AcftChange renames B727 to JETLG1; NoiseIdChange gives JETLG1 the noise NJLG1 and TPROP1 the
    // noise WRONG in its fourth field; NpdChange renames RENAMED to NTP1.
    testing::SetArchiveTables(folders_.program,
                              {{"AcftChange.dbf", layout + "B727\t\tJETLG1\tC\n"},
                               {"NoiseIdChange.dbf", layout + "JETLG1\tOLDN\t\tNJLG1\nTPROP1\tNTP1\t\tWRONG\n"},
                               {"NpdChange.dbf", layout + "RENAMED\t\tNTP1\tC\n"}});
    // The change lists are read from the archive through the work folder.
    ASSERT_TRUE(LoadChangeLists(folders_.program, work_, changes_));
    // A TPROP1 record that equals the standard TPROP1 row except, possibly, its noise identifier.
    const auto turboprop = [](const std::string& noise) {
        return "TPROP1\tOwn\tPROPS\tL\tC\tT\t0\t" + noise + "\t2\tN\t48000\t46000\t3500\tP\t8000\n";
    };
    struct Case {
        const char* what;
        std::string record;
        std::vector<std::string> matched;
    };
    const std::vector<std::string> jet{"JETLG1"};
    // Traced: OLDN or OTHER on JETLG1 is replaced by NJLG1, which equals the standard row. B727 is
    // found as JETLG1. Thrust 60000 is 5000 off. TPROP1 with NTP1 expects WRONG and misses;
    // RENAMED is renamed to NTP1, which wins over WRONG and matches.
    const Case cases[] = {
        {"the aircraft's noise identifier replaced", OldJetLg1("JETLG1", "H", "OLDN"), jet},
        {"any previous noise identifier of the aircraft replaced", OldJetLg1("JETLG1", "H", "OTHER"), jet},
        {"looked up by the converted identifier", OldJetLg1("B727", "H", "OLDN"), jet},
        {"the replacement does not make other fields equal", OldJetLg1("JETLG1", "H", "OLDN", "60000"), {}},
        {"a replacement the standard row lacks", turboprop("NTP1"), {}},
        {"a rename of the record's noise identifier wins", turboprop("RENAMED"), {"TPROP1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StandardMatchLists matches;
        testing::WriteTable(folders_.oldStudy / "aircraft.dbf", kOldAircraftLayout + c.record);
        EXPECT_EQ(FindAircraftEqualToStandard(Inputs(), matches), 0);
        EXPECT_EQ(Keys(matches.StdEqualAircraft), c.matched);
    }
    EXPECT_TRUE(BoxTexts().empty()) << ::testing::PrintToString(BoxTexts());
}

// The previous standard data of JETLG1 and JETSM1, with rows: the archive's table is empty.
class PreviousStandardTest : public StandardMatchTest {
protected:
    void SetUp() override {
        StandardMatchTest::SetUp();
        // The previous standard layout has no group field, unlike the old study layout.
        const std::string layout =
            "ACFT:C:12\tDESCRIP:C:40\tW:C:1\tO:C:1\tE:C:1\tS:C:1\tNOISE:C:12\tENGINES:N:1\tATR:C:"
            "1\tMGTW:N:7\t"
            "MGLW:N:7\tSTOP:N:5\tCOEF_TYPE:C:1\tTHRUST:N:6\n";
        // The previous JETLG1 data differ from the current in MGTW (390000 against 400000) and
        // thrust (50000 against 55000).
        testing::SetArchiveTables(
            folders_.program,
            {{"AcftDataChange.dbf", layout + "JETLG1\tOlder\tH\tC\tJ\t3\tNJLG1\t2\tN\t390000\t"
                                             "320000\t6000\tJ\t50000\n"}});
    }
};

TEST_F(PreviousStandardTest, OwnAircraftLeaveOutThoseEqualToEitherStandard) {
    // The first row equals the previous data, B727 equals the current data once renamed, and MYJET
    // and JETSM1 are the study's own. JETSM1 carries JETLG1's fields, not its own standard data.
    testing::WriteTable(
        folders_.oldStudy / "aircraft.dbf",
        kOldAircraftLayout +
            // equal to the previous standard data
            "JETLG1\tOld JETLG1\tJETS\tH\tC\tJ\t3\tNJLG1\t2\tN\t390000\t320000\t6000\tJ\t50000\n" +
            // equal to the current standard data under its new identifier
            OldJetLg1("B727") +
            // the study's own
            OldJetLg1("MYJET") + OldJetLg1("JETSM1"));
    Rename(kAircraftChanges, "B727", "JETLG1");
    // Snapshot of the old study, to show the three steps only read it.
    const auto before = apx::testing::readFilesBelow(folders_.oldStudy);
    const StandardMatchInputs in = Inputs();
    // The finders run before the writer, which leaves out the aircraft found in either match list.
    EXPECT_EQ(FindPreviousStdDataAircraft(in, matches_), 0);
    EXPECT_EQ(FindAircraftEqualToStandard(in, matches_), 0);
    EXPECT_EQ(WriteOwnAircraftTable(in, matches_), 0);
    EXPECT_TRUE(BoxTexts().empty()) << ::testing::PrintToString(BoxTexts());

    ASSERT_EQ(Keys(matches_.StdDataMatches), (std::vector<std::string>{"JETLG1"}));
    const auto* previous = static_cast<const StdMatchItem*>(matches_.StdDataMatches.GetAt(0));
    // The previous-data match keeps the identifier the record converts to, here unchanged.
    EXPECT_EQ(std::string(previous->GetSlot(kMatchConvertedId)), "JETLG1");
    ASSERT_EQ(Keys(matches_.StdEqualAircraft), (std::vector<std::string>{"JETLG1"}));
    EXPECT_EQ(std::string(static_cast<const StdMatchItem*>(matches_.StdEqualAircraft.GetAt(0))
                              ->GetSlot(kMatchPreviousId)),
              "B727");

    // Copied by name: the group identifier has no field in the current layout.
    const Rows own = TableRows(OwnAircraftTablePath(work_));
    // Two rows are written, in the old table's order (MYJET before JETSM1) rather than key order.
    ASSERT_EQ(own.size(), 2u) << ::testing::PrintToString(own);
    EXPECT_EQ(own[0],
              (std::vector<std::string>{"MYJET", "My own description", "H", "C", "J", "3", "NJLG1",
                                        "2", "N", "400000", "320000", "6000", "J", "55000"}));
    EXPECT_EQ(own[1][0], "JETSM1");
    EXPECT_EQ(apx::testing::readFilesBelow(folders_.oldStudy), before);
    // The previous data are extracted into the work folder under an upper-case .DBF name and
    // removed afterwards.
    EXPECT_FALSE(fs::exists(work_ / "AcftDataChange.DBF")) << "the extracted table is removed";
}

}  // namespace
}  // namespace apx::conversion::testing
