// Group Assignment on a copy of the demo study, reached through Setup > Aircraft Group
// Assignment: the lists of a group, what OK and Next Group write, Cancel restoring group.dbf
// and the open groups document, and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>

#include "apx/app/dialogs/group_dlg.h"
#include "apx/app/doc_lists.h"
#include "apx/app/documents/groups_doc.h"
#include "apx/app/frame/main_frame.h"
#include "apx/app/testing/app_driver.h"
#include "apx/app/tests/dialogs/list_entries.h"
#include "apx/core/tables/dbf_stream.h"
#include "apx/core/text/safe_file.h"
#include "apx/res/ids.h"
#include "platform/base/testing/temp_dir.h"
#include "platform/qt/combobox.h"
#include "platform/qt/listbox.h"
#include "platform/qt/testing/fwtest.h"
#include "apx/core/tests/shown_text.h"

namespace fs = std::filesystem;

namespace {

using dlgtest::ComboEntries;
using dlgtest::Entries;
using dlgtest::Texts;
using Rows = std::multiset<std::string>;

// A message box's text without its caption.
std::string BoxText(const std::string& shown) { return shown.substr(shown.find('|') + 1); }

bool Enabled(CDialog& dlg, int id) { return dlg.GetDlgItem(id)->IsWindowEnabled() != FALSE; }

// Choosing: combos and Continue usable, OK and Next Group not.
void ExpectChoosing(CDialog& d) {
    EXPECT_TRUE(Enabled(d, IDC_GROUP_KIND));
    EXPECT_TRUE(Enabled(d, IDC_GROUP_NAME));
    EXPECT_FALSE(Enabled(d, IDC_GROUP_OK));
    EXPECT_FALSE(Enabled(d, IDC_GROUP_NEXT));
}

// The rows of a table as "field|field|..." with the blanks trimmed.
Rows TableRows(const fs::path& path) {
    Rows rows;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return rows;
    apx::core::FileByteStream bytes(file);
    apx::core::DbfStream stream(&bytes, path.c_str());
    if (stream.ReadHeader() > 0) {
        for (int i = 0; i < stream.GetRecordCount(); ++i) {
            if (stream.ReadRecord(-1) != apx::core::kDbfRecordOk) break;
            std::string row;
            for (int f = 1; f <= stream.GetFieldCount(); ++f) {
                CString field;
                stream.GetFieldString(f, field);
                field.TrimLeft();
                field.TrimRight();
                row += (f > 1 ? "|" : "") + field.str();
            }
            rows.insert(row);
        }
    }
    std::fclose(file);
    return rows;
}

const Rows kDemoGroups = {"JETLG1|JETS|C", "JETSM1|JETS|C", "TPROP1|PROPS|C", "PISTN1|PROPS|C"};

class GroupAssignment : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(app.StartOnDemoCopy());
        table = app.StudyCopy() / "group.dbf";
        backup = app.StudyCopy() / "group.dbf1";
        ASSERT_EQ(TableRows(table), kDemoGroups);
    }
    CGroupsDoc* Groups() {
        return dynamic_cast<CGroupsDoc*>(apx::app::DocumentLists::Current()->FindOpenDocByPath(table.string()));
    }
    CString GroupOf(const char* aircraft) {
        CString group;
        const auto* record = dynamic_cast<const CGroups*>(Groups()->FindRecord(aircraft));
        if (record != nullptr) record->GetGroupId(group);
        return group;
    }
    // The group typed and Continue pressed.
    static void Start(CDialog& d, const char* group) {
        fwtest::Type(&d, IDC_GROUP_NAME, group);
        fwtest::Click(&d, IDC_GROUP_CONTINUE);
    }

    fwtest::Script script;
    apptest::AppDriver app;
    fs::path table;
    fs::path backup;
};

// Opening the dialog makes group.dbf1 at once. Continue lists the JETS members as Selected and the
// ungrouped aircraft as Available. Removing one moves it to Available with a "(-)" mark. OK
// applies the change to the open groups document, but group.dbf itself only changes on Save Study.
TEST_F(GroupAssignment, ContinueListsTheGroupAndOkWithSaveLeavesTheOthers) {
    script.OnDialog([this](CDialog& d) {
        CString title;
        d.GetWindowText(title);
        EXPECT_EQ(title.str(), "Group Assignment");
        EXPECT_EQ(ComboEntries(d, IDC_GROUP_KIND), (Texts{"Civil", "Military", "Helicopter"}));
        CString label;
        d.GetDlgItemText(IDC_GROUP_KIND_LABEL, label);
        EXPECT_EQ(label.str(), "     Civil Aircraft");
        // Group names are shown padded to twelve characters, as they are stored in the table, so
        // "JETS" appears as "JETS        ".
        EXPECT_EQ(ComboEntries(d, IDC_GROUP_NAME), (Texts{"JETS        ", "PROPS       "}));
        ExpectChoosing(d);
        EXPECT_TRUE(fs::exists(backup)) << "backed up on opening";

        // After Continue the phase flips: both combos are locked and only OK and Next Group finish
        // the group.
        Start(d, "JETS");
        EXPECT_EQ(Entries(d, IDC_SELECTED_LIST), (Texts{"JETLG1      ", "JETSM1      "}));
        EXPECT_EQ(Entries(d, IDC_AVAILABLE_LIST), Texts{}) << "the others are in PROPS";
        EXPECT_FALSE(Enabled(d, IDC_GROUP_KIND));
        EXPECT_FALSE(Enabled(d, IDC_GROUP_NAME));
        EXPECT_TRUE(Enabled(d, IDC_GROUP_OK));
        EXPECT_TRUE(Enabled(d, IDC_GROUP_NEXT));
        fwtest::ClickRow(&d, IDC_SELECTED_LIST, 0);
        fwtest::Click(&d, IDC_REMOVE);
        // The mark is appended after the padded id with one blank: "JETLG1      " plus " (-)"
        // gives "JETLG1       (-)".
        EXPECT_EQ(Entries(d, IDC_AVAILABLE_LIST), (Texts{"JETLG1       (-)"}));
        EXPECT_FALSE(fwtest::SavePng(d, "group_assignment").isEmpty());
        fwtest::Click(&d, IDC_GROUP_OK);
    });
    // The handler runs inside the modal dialog, so SendCommand returns only after OK has closed it
    // and the checks below see its results.
    ASSERT_TRUE(fwtest::SendCommand(ID_SETUP_GROUP_ASSIGNMENT));
    EXPECT_FALSE(fs::exists(backup)) << "OK drops the backup";
    // An aircraft taken out of its group has no group left in the open document, so GroupOf gives
    // the empty string.
    EXPECT_EQ(GroupOf("JETLG1      "), "");
    ASSERT_TRUE(fwtest::SendCommand(ID_FILE_SAVE_STUDY));
    // The removed aircraft's row is gone from the saved table rather than kept with a blank group:
    // four rows become three.
    EXPECT_EQ(TableRows(table), (Rows{"JETSM1|JETS|C", "TPROP1|PROPS|C", "PISTN1|PROPS|C"}));
}

// Next Group writes the current group into the open document at once and returns to choosing, so a
// later group starts from the changed assignments.
TEST_F(GroupAssignment, NextGroupAppliesBeforeTheNextGroupIsChosen) {
    script.OnDialog([this](CDialog& d) {
        Start(d, "JETS");
        fwtest::ClickRow(&d, IDC_SELECTED_LIST, 0);
        fwtest::Click(&d, IDC_REMOVE);
        fwtest::Click(&d, IDC_GROUP_NEXT);
        ExpectChoosing(d);
        EXPECT_EQ(Entries(d, IDC_SELECTED_LIST), Texts{});
        EXPECT_EQ(GroupOf("JETLG1      "), "") << "applied at once";

        // The typed name "heavy " has lower case and a trailing blank. The checks after OK show it
        // stored as "HEAVY" padded to twelve.
        Start(d, "heavy ");
        EXPECT_EQ(Entries(d, IDC_AVAILABLE_LIST), (Texts{"JETLG1      "})) << "the aircraft just taken out";
        EXPECT_EQ(Entries(d, IDC_SELECTED_LIST), Texts{});
        // A double-click on an Available row includes it, just as selecting it and pressing
        // Include does.
        fwtest::DoubleClickRow(&d, IDC_AVAILABLE_LIST, 0);
        fwtest::Click(&d, IDC_GROUP_NEXT);

        // By now JETLG1 is in HEAVY and JETSM1 in JETS, so the lower-case "jets" finds neither
        // list filled.
        Start(d, "jets");
        EXPECT_EQ(Entries(d, IDC_SELECTED_LIST), Texts{}) << "letter case counts";
        EXPECT_EQ(Entries(d, IDC_AVAILABLE_LIST), Texts{});
        fwtest::Click(&d, IDC_GROUP_OK);
    });
    ASSERT_TRUE(fwtest::SendCommand(ID_SETUP_GROUP_ASSIGNMENT));
    EXPECT_EQ(GroupOf("JETLG1      "), "HEAVY       ") << "stored upper case";
    EXPECT_EQ(GroupOf("JETSM1      "), "JETS        ");
    ASSERT_TRUE(fwtest::SendCommand(ID_FILE_SAVE_STUDY));
    // All four aircraft keep a row; only JETLG1's group differs from the demo rows.
    EXPECT_EQ(TableRows(table), (Rows{"JETLG1|HEAVY|C", "JETSM1|JETS|C", "TPROP1|PROPS|C", "PISTN1|PROPS|C"}));
}

// Cancel copies group.dbf1 back over group.dbf and brings the open document back to the old
// groups. This holds even after a Next Group and a save made while the dialog was open.
TEST_F(GroupAssignment, CancelAfterNextGroupRestoresTheFileAndTheOpenDocument) {
    // This is read before the dialog opens, so it holds the demo table's bytes that Cancel must
    // restore.
    const std::string before = apx::testing::readFile(table);
    script.OnDialog([this](CDialog& d) {
        Start(d, "PROPS");
        EXPECT_EQ(Entries(d, IDC_SELECTED_LIST), (Texts{"PISTN1      ", "TPROP1      "}));
        fwtest::ClickRow(&d, IDC_SELECTED_LIST, 0);
        // The Ctrl-click adds the second row to the selection, so one Remove takes both PROPS
        // members out.
        fwtest::ClickRow(&d, IDC_SELECTED_LIST, 1, Qt::ControlModifier);
        fwtest::Click(&d, IDC_REMOVE);
        fwtest::Click(&d, IDC_GROUP_NEXT);
        EXPECT_EQ(GroupOf("PISTN1      "), "");
        // A save while the dialog is open writes the changed groups; Cancel still goes back.
        EXPECT_TRUE(Groups()->OnSaveDocument(nullptr));
        // The backup still holds the bytes from when the dialog opened, so after this save the two
        // files differ.
        EXPECT_NE(apx::testing::readFile(table), apx::testing::readFile(backup));
        fwtest::Click(&d, IDCANCEL);
    });
    ASSERT_TRUE(fwtest::SendCommand(ID_SETUP_GROUP_ASSIGNMENT));
    EXPECT_EQ(apx::testing::readFile(table), before) << "byte-identical";
    EXPECT_FALSE(fs::exists(backup));
    EXPECT_EQ(GroupOf("PISTN1      "), "PROPS       ") << "the open document shows the old groups";
    EXPECT_EQ(GroupOf("TPROP1      "), "PROPS       ");
    // With the document unmodified, Save Study has nothing of the cancelled edit left to write,
    // which the last check confirms.
    EXPECT_FALSE(Groups()->IsModified());
    ASSERT_TRUE(fwtest::SendCommand(ID_FILE_SAVE_STUDY));
    EXPECT_EQ(apx::testing::readFile(table), before) << "a later save writes no cancelled groups";
}

TEST_F(GroupAssignment, AnInvalidGroupNameIsRefusedAndThePhaseStays) {
    // The refused names contain a semicolon, an asterisk or a double quote, or are only blanks.
    for (const char* name : {"a;b", "   ", "x*y", "a\"b"}) {
        script.OnDialog([name](CDialog& d) {
            fwtest::Type(&d, IDC_GROUP_NAME, name);
            fwtest::Click(&d, IDC_GROUP_CONTINUE);
            ExpectChoosing(d);
            EXPECT_EQ(Entries(d, IDC_SELECTED_LIST), Texts{});
            fwtest::Click(&d, IDCANCEL);
        });
        // The count is taken before each command, so every pass checks for exactly one new box,
        // whatever earlier passes showed.
        const size_t shown = script.Texts().size();
        ASSERT_TRUE(fwtest::SendCommand(ID_SETUP_GROUP_ASSIGNMENT));
        ASSERT_EQ(script.Texts().size(), shown + 1) << name;
        EXPECT_EQ(BoxText(script.Texts().back()), "Please enter a valid Group Identifier.\n") << name;
    }
    // Four refusals and four Cancels leave the demo table's rows as they were.
    EXPECT_EQ(TableRows(table), kDemoGroups);
}

// With the civil group-percent form of CASE1 open, the dialog still opens. It shows a warning box
// and keeps Continue disabled, so only Cancel is left.
TEST_F(GroupAssignment, AnOpenGroupPercentFormDisablesContinue) {
    ASSERT_NE(app.MainFrame()->OpenTableDocument(IDR_CIVIL_GROUP_PERCENTS, "CASE1", TRUE), nullptr);
    script.OnDialog([](CDialog& d) {
        EXPECT_FALSE(Enabled(d, IDC_GROUP_CONTINUE));
        EXPECT_TRUE(Enabled(d, IDCANCEL));
        fwtest::Click(&d, IDCANCEL);
    });
    ASSERT_TRUE(fwtest::SendCommand(ID_SETUP_GROUP_ASSIGNMENT));
    ASSERT_EQ(script.Texts().size(), 1u);
    EXPECT_EQ(BoxText(script.Texts()[0]), "Please, close GroupPercent view first.");
    // MB_ICONMASK keeps only the icon bits of the box type, so the check ignores the button flags.
    EXPECT_EQ(script.Messages()[0].type & MB_ICONMASK, MB_ICONWARNING);
}

TEST_F(GroupAssignment, WithoutABackupNothingCanBeEdited) {
    // A folder in the backup's place: the copy cannot be made.
    fs::create_directory(backup);
    script.OnDialog([](CDialog& d) {
        EXPECT_FALSE(Enabled(d, IDC_GROUP_CONTINUE));
        fwtest::Click(&d, IDCANCEL);
    });
    ASSERT_TRUE(fwtest::SendCommand(ID_SETUP_GROUP_ASSIGNMENT));
    ASSERT_EQ(script.Texts().size(), 1u);
    EXPECT_EQ(BoxText(script.Texts()[0]), apx::core::testing::Shown("Could not create a back up file for " + table.string() + "."));
    // Because the backup could not be made, Cancel leaves the folder in place and the table keeps
    // the demo rows.
    EXPECT_TRUE(fs::is_directory(backup)) << "Cancel does not restore from what is not a backup";
    EXPECT_EQ(TableRows(table), kDemoGroups);
}

// Choosing Helicopter relabels the kind and refills the group combo, which is empty because the
// demo table holds no helicopter group. The Available list then offers the helicopters.
TEST_F(GroupAssignment, KindChangeRelabelsAndListsThatKindsGroups) {
    script.OnDialog([](CDialog& d) {
        fwtest::Select(&d, IDC_GROUP_KIND, "Helicopter");
        CString label;
        d.GetDlgItemText(IDC_GROUP_KIND_LABEL, label);
        EXPECT_EQ(label.str(), "     Helicopters");
        EXPECT_EQ(ComboEntries(d, IDC_GROUP_NAME), Texts{});
        Start(d, "ROTOR");
        EXPECT_EQ(Entries(d, IDC_AVAILABLE_LIST), (Texts{"HELO01      ", "HELO02      "}));
        // Row 1 of Available is HELO02, so only that helicopter joins ROTOR.
        fwtest::ClickRow(&d, IDC_AVAILABLE_LIST, 1);
        fwtest::Click(&d, IDC_INCLUDE);
        fwtest::Click(&d, IDC_GROUP_OK);
    });
    ASSERT_TRUE(fwtest::SendCommand(ID_SETUP_GROUP_ASSIGNMENT));
    EXPECT_EQ(GroupOf("HELO02      "), "ROTOR       ");
    EXPECT_TRUE(Groups()->HasGroupsOfKind(2));
    EXPECT_FALSE(Groups()->HasGroupsOfKind(1));
}

}  // namespace
