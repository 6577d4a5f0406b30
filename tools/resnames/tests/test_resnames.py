"""resnames on a small tree: what it names, what it rewrites, what it leaves alone."""
import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

TOOL = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "resnames.py")

STRINGS = """\
# strings
931\tIDS_YOUR_DESCRIPTION\tYour description
932\tXXXX
1447\tThe record is not needed for the study database.
10012\t\\nAircraft\\nCivil Airplane Data\\naircraft.dbf\\n.dbf
10097\t\\nAcft Changes\\nAcft Changes\\nDeleted_aircraft.dbf\\n.dbf
10098\t\\nAcft Changes\\nAcft Changes\\nDeleted_acft_sub.dbf\\n.dbf
10100\tGrids or points in a contour-only run.
12626\tThe value %s is invalid.
12675\tThere is no Civil Airplane for this record.
12680\tThere is no Military Airplane for this record.
13722\tThere are no groups.
32982\tCreate a new study
"""

DIALOGS = """\
dialog IDD_FLIGHT_OPS_FORM=118 "" 0 0 336 152 font 8 style child
  combobox  IDC_FLT_ACFT=651  ""  42 7 110 100 dropdownlist
  edittext  IDC_FLT_DAY=486   ""  144 120 54 12 border
end
dialog IDD_AIRPORT_OPS_FORM=117 "" 0 0 336 152 font 8 style child
  combobox  IDC_APRT_ACFT=651 ""  42 7 110 100 dropdownlist
  edittext  IDC_APRT_DAY=486  ""  144 120 54 12 border
  ltext     IDC_APRT_NOTE=700 ""  8 8 40 8
end
"""

MENUS = """\
menu 101
  popup "&File"
    item ID_FILE_NEW_STUDY=32982 "&New Study..."
  end
end
"""


class ResNamesTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.root = self.dir.name
        self.put("apx/res/strings.txt", STRINGS)
        self.put("apx/res/dialogs/forms.dlg", DIALOGS)
        self.put("apx/res/menus.txt", MENUS)

    def tearDown(self):
        self.dir.cleanup()

    def put(self, path, text):
        full = os.path.join(self.root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write(textwrap.dedent(text))

    def get(self, path):
        with open(os.path.join(self.root, path)) as f:
            return f.read()

    def run_tool(self, *args):
        done = subprocess.run([sys.executable, TOOL, "--root", self.root, *args], capture_output=True, text=True)
        return done.returncode, done.stdout

    def string_names(self):
        names = {}
        for line in self.get("apx/res/strings.txt").split("\n"):
            fields = line.split("\t")
            if len(fields) == 3:
                names[int(fields[0])] = fields[1]
        return names

    def test_local_stand_ins_go_and_their_uses_take_the_name(self):
        self.put("apx/ops/ops_doc.cpp", """\
            #include "apx/ops/ops_doc.h"

            namespace {

            constexpr unsigned kNoAirplane = 12675;

            }  // namespace

            unsigned Check(bool known) {
                // Refused (12675) when the airplane is not stored.
                return known ? 0 : kNoAirplane;
            }
            """)
        self.assertEqual(self.run_tool()[0], 0)
        self.assertEqual(self.get("apx/ops/ops_doc.cpp"), textwrap.dedent("""\
            #include "apx/ops/ops_doc.h"
            #include "apx/res/ids.h"

            unsigned Check(bool known) {
                // Refused (IDS_NO_AIRPLANE) when the airplane is not stored.
                return known ? 0 : IDS_NO_AIRPLANE;
            }
            """))
        self.assertEqual(self.string_names()[12675], "IDS_NO_AIRPLANE")

    def test_a_header_stand_in_goes_across_the_tree_and_later_uses_follow(self):
        self.put("apx/core/messages.h", """\
            #pragma once
            #include "apx/core/base.h"

            namespace apx::core {
            inline constexpr unsigned kMsgValueInvalid = 12626;  // "The value %s is invalid."
            }  // namespace apx::core
            """)
        self.put("apx/aircraft/record.cpp", """\
            #include "apx/core/messages.h"
            using apx::core::kMsgValueInvalid;
            unsigned Validate() { return apx::core::kMsgValueInvalid; }
            unsigned Again() { return core::kMsgValueInvalid; }
            unsigned Third() { return kMsgValueInvalid; }
            """)
        self.run_tool()
        self.assertNotIn("kMsgValueInvalid", self.get("apx/core/messages.h"))
        self.assertEqual(self.get("apx/aircraft/record.cpp"), textwrap.dedent("""\
            #include "apx/core/messages.h"
            #include "apx/res/ids.h"
            unsigned Validate() { return IDS_VALUE_INVALID; }
            unsigned Again() { return IDS_VALUE_INVALID; }
            unsigned Third() { return IDS_VALUE_INVALID; }
            """))
        # Code merged in later still spells the stand-in: a second run follows it.
        self.put("apx/noise/curve.cpp", """\
            #include "apx/core/messages.h"
            unsigned Check() { return apx::core::kMsgValueInvalid; }
            """)
        self.run_tool()
        self.assertIn("return IDS_VALUE_INVALID;", self.get("apx/noise/curve.cpp"))

    def test_a_stand_in_declared_with_other_numbers_elsewhere_keeps_its_name(self):
        self.put("apx/ops/civil.h", """\
            #pragma once
            struct Civil {
                static constexpr unsigned kNoGroup = 12675;
            };
            """)
        self.put("apx/ops/military.h", """\
            #pragma once
            struct Military {
                static constexpr unsigned kNoGroup = 12680;
            };
            """)
        self.run_tool()
        self.assertIn("static constexpr unsigned kNoGroup = IDS_NO_GROUP;", self.get("apx/ops/civil.h"))
        self.assertIn("static constexpr unsigned kNoGroup = IDS_NO_MILITARY_AIRPLANE_RECORD;", self.get("apx/ops/military.h"))

    def test_bare_numbers_take_names_only_where_they_are_ids(self):
        self.put("apx/app/tests/checks_test.cpp", """\
            #include <gtest/gtest.h>

            TEST(Checks, Messages) {
                EXPECT_EQ(Validate(), 12626);
                EXPECT_EQ(Check(), 1447u);
                EXPECT_EQ(platform::loadString(932), "XXXX");
                EXPECT_EQ(OpenDocument(10012)->Title(), "Aircraft");
                EXPECT_EQ(Weight(), 10100);  // 12680 lb, not a message
                EXPECT_EQ(Sum(), 12626 + 1);
                EXPECT_STREQ(Text(), "12626");
                EXPECT_EQ(ExitCode(), 10100);
                EXPECT_EQ(Command(), 32982);
                EXPECT_EQ(Width(), 931);
            }
            """)
        code, report = self.run_tool("--all")
        self.assertEqual(code, 0)
        names = self.string_names()
        self.assertEqual(names[12626], "IDS_VALUE_INVALID")
        self.assertEqual(names[10012], "IDR_CIVIL_AIRPLANE_DATA")
        self.assertEqual(self.get("apx/app/tests/checks_test.cpp"), textwrap.dedent("""\
            #include <gtest/gtest.h>

            #include "apx/res/ids.h"

            TEST(Checks, Messages) {
                EXPECT_EQ(Validate(), IDS_VALUE_INVALID);
                EXPECT_EQ(Check(), IDS_RECORD_NOT_NEEDED_STUDY);
                EXPECT_EQ(platform::loadString(IDS_XXXX), "XXXX");
                EXPECT_EQ(OpenDocument(IDR_CIVIL_AIRPLANE_DATA)->Title(), "Aircraft");
                EXPECT_EQ(Weight(), 10100);  // 12680 lb, not a message
                EXPECT_EQ(Sum(), 12626 + 1);
                EXPECT_STREQ(Text(), "12626");
                EXPECT_EQ(ExitCode(), 10100);
                EXPECT_EQ(Command(), 32982);
                EXPECT_EQ(Width(), 931);
            }
            """))
        for reason in ("10100 left alone: a round figure", "12680 left alone: a quantity",
                       "12626 left alone: in arithmetic"):
            self.assertIn(reason, report)
        # Numbers that are no resource id by rule are listed only when asked for.
        self.assertEqual(self.run_tool("--check"), (0, ""))

    def test_a_round_figure_is_an_id_only_where_resources_are_named(self):
        self.put("apx/app/round.cpp", """\
            enum Caption { kNote = 10100, kGroups = IDS_NO_GROUPS };
            const unsigned kFiles[] = {IDS_YOUR_DESCRIPTION, 10100};
            bool Menu() { return LoadMenu(10100); }  // string 10100 names it
            int Weight() { return 10100; }  // 10100 lb
            """)
        self.run_tool()
        self.assertEqual(self.get("apx/app/round.cpp"), textwrap.dedent("""\
            #include "apx/res/ids.h"

            enum Caption { kNote = IDS_GRIDS_POINTS_CONTOUR_ONLY, kGroups = IDS_NO_GROUPS };
            const unsigned kFiles[] = {IDS_YOUR_DESCRIPTION, IDS_GRIDS_POINTS_CONTOUR_ONLY};
            bool Menu() { return LoadMenu(IDS_GRIDS_POINTS_CONTOUR_ONLY); }  // string IDS_GRIDS_POINTS_CONTOUR_ONLY names it
            int Weight() { return 10100; }  // 10100 lb
            """))

    def test_template_names_tell_apart_by_their_table(self):
        self.put("apx/app/changes.cpp", "const unsigned kChanges[] = {10097, 10098};\n")
        self.run_tool()
        names = self.string_names()
        self.assertEqual((names[10097], names[10098]), ("IDR_ACFT_CHANGES", "IDR_DELETED_ACFT_SUB"))

    def test_controls_take_the_name_their_dialog_gives(self):
        self.put("apx/ops/flight_form.h", """\
            #pragma once
            struct FlightForm {
                static constexpr int kAircraftCombo = 651;
                static constexpr int kNoteLabel = 700;
            };
            """)
        self.put("apx/ops/flight_form.cpp", """\
            #include "apx/ops/flight_form.h"
            FlightForm::FlightForm() : Form(IDD_FLIGHT_OPS_FORM) { Fill(kAircraftCombo); }
            """)
        self.put("apx/ops/ops_base.h", """\
            #pragma once
            struct OpsBase {
                static constexpr int kDayEdit = 486;
            };
            """)
        code, report = self.run_tool()
        self.assertIn("Fill(IDC_FLT_ACFT)", self.get("apx/ops/flight_form.cpp"))
        self.assertNotIn("kAircraftCombo", self.get("apx/ops/flight_form.h"))
        self.assertNotIn("kNoteLabel", self.get("apx/ops/flight_form.h"))  # one name in all the dialogs
        # No dialog tells which of two names the base means: it stays, and is listed.
        self.assertIn("static constexpr int kDayEdit = 486;", self.get("apx/ops/ops_base.h"))
        self.assertIn("486 left alone: control named differently in the dialogs (IDC_APRT_DAY, IDC_FLT_DAY)", report)

    def test_a_control_role_names_what_shared_code_means(self):
        self.put("apx/res/dialogs/roles.dlg", """\
            role IDC_DAY_OPS=486 edittext
              IDD_FLIGHT_OPS_FORM IDD_AIRPORT_OPS_FORM
            end
            role IDC_OPS_ACFT_COMBO=651 combobox
              IDD_AIRPORT_OPS_FORM
            end
            role IDC_FLT_ACFT=651 combobox
              IDD_FLIGHT_OPS_FORM
            end
            """)
        self.put("apx/ops/ops_base.h", """\
            #pragma once
            struct OpsBase {
                static constexpr int kDayEdit = 486;
                static constexpr int kAircraftCombo = 651;
            };
            """)
        self.put("apx/ops/ops_base.cpp", "void OpsBase::Show() { Set(kDayEdit); }\n")
        self.put("apx/ops/airport_form.cpp", """\
            namespace {
            constexpr int kAircraftCombo = 651;
            }  // namespace
            AirportForm::AirportForm() : Form(IDD_AIRPORT_OPS_FORM) { Fill(kAircraftCombo); }
            """)
        code, report = self.run_tool()
        self.assertEqual(code, 0)
        self.assertNotIn("kDayEdit", self.get("apx/ops/ops_base.h"))
        self.assertIn("Set(IDC_DAY_OPS)", self.get("apx/ops/ops_base.cpp"))
        # Two roles of 651 and no dialog named: the base keeps it, and it is listed.
        self.assertIn("kAircraftCombo = 651;", self.get("apx/ops/ops_base.h"))
        self.assertIn("651 left alone: control named differently in the dialogs", report)
        self.assertEqual(self.run_tool("--check")[0], 1)
        # A form that names its dialog takes the dialog's own name for it.
        self.assertIn("Fill(IDC_APRT_ACFT)", self.get("apx/ops/airport_form.cpp"))

    def test_traits_members_keep_their_names_and_commands_take_their_prompts_name(self):
        self.put("apx/res/strings.txt", STRINGS.replace("32982\t", "32982\tID_FILE_NEW_STUDY\t") +
                 "33063\tID_OPS_HELICOPTER_FLIGHTS\tDisplay helicopter operations\n")
        self.put("apx/res/menus.txt", "")
        self.put("apx/ops/tests/family_test.cpp", """\
            struct Civil {
                static constexpr unsigned kCommand = ID_FILE_NEW_STUDY;
                static constexpr int kDayEdit = 700;
            };
            struct Helo {
                static constexpr unsigned kCommand = 33063;
                static constexpr int kDayEdit = 486;
            };
            """)
        self.put("apx/res/dialogs/roles.dlg", "role IDC_DAY_OPS=486 edittext\n  IDD_FLIGHT_OPS_FORM\nend\n")
        self.run_tool()
        self.assertEqual(self.get("apx/ops/tests/family_test.cpp"), textwrap.dedent("""\
            #include "apx/res/ids.h"

            struct Civil {
                static constexpr unsigned kCommand = ID_FILE_NEW_STUDY;
                static constexpr int kDayEdit = IDC_APRT_NOTE;
            };
            struct Helo {
                static constexpr unsigned kCommand = ID_OPS_HELICOPTER_FLIGHTS;
                static constexpr int kDayEdit = IDC_DAY_OPS;
            };
            """))

    def test_a_control_stand_in_of_another_form_keeps_its_own_meaning(self):
        self.put("apx/ops/flight_form.h", """\
            #pragma once
            struct FlightForm {
                static constexpr int kAircraftCombo = 651;
            };
            """)
        self.put("apx/ops/flight_form.cpp", "FlightForm::FlightForm() : Form(IDD_FLIGHT_OPS_FORM) {}\n")
        other = "namespace {\nconstexpr int kAircraftCombo = 651;\n}  // namespace\nvoid G() { Fill(kAircraftCombo); }\n"
        self.put("apx/ops/other_form.cpp", other)
        self.run_tool()
        self.assertEqual(self.get("apx/ops/other_form.cpp"), other)
        self.assertIn("static constexpr int kAircraftCombo = IDC_FLT_ACFT;", self.get("apx/ops/flight_form.h"))

    def test_a_second_run_changes_nothing(self):
        self.put("apx/ops/doc.cpp", """\
            namespace {
            constexpr unsigned kNoGroups = 13722;
            }  // namespace
            unsigned F() { return kNoGroups; }  // 13722 when the study has none
            """)
        self.assertEqual(self.run_tool()[0], 0)
        first = self.get("apx/ops/doc.cpp"), self.get("apx/res/strings.txt")
        self.assertEqual(self.run_tool("--check")[0], 0)
        self.assertEqual(self.run_tool()[0], 0)
        self.assertEqual((self.get("apx/ops/doc.cpp"), self.get("apx/res/strings.txt")), first)
        self.assertEqual(first[0], '#include "apx/res/ids.h"\n\nunsigned F() { return IDS_NO_GROUPS; }'
                                   '  // IDS_NO_GROUPS when the study has none\n')


if __name__ == "__main__":
    unittest.main()
