// The helicopters and their noise data driven offscreen on a copy of the demo study: the
// helicopter form with a copied helicopter saved for flight, the helicopter document's checks
// and the identifier documents' cascades into their rows, and the five forms as PNGs.
#include "apx/aircraft/helo_form.h"

#include <gtest/gtest.h>

#include <fstream>

#include "apx/aircraft/helo_record.h"
#include "apx/core/tests/dbf_test_support.h"
#include "apx/noise/directivity_record.h"
#include "apx/noise/helo_noise_forms.h"
#include "apx/noise/helo_noise_record.h"
#include "apx/res/ids.h"
#include "engines/flight/aircraft.h"
#include "engines/flight/global.h"
#include "engines/flight/helicopter_input.h"
#include "engines/flight/study.h"
#include "helo_test_support.h"
#include "platform/qt/combobox.h"
#include "platform/qt/controls.h"
#include "platform/qt/dialog.h"

namespace aircrafttest {
namespace {

using apx::aircraft::CTHelo;
using apx::core::testing::FieldSpec;
using apx::noise::CTDirectivGroup;
using apx::noise::CTHNoise;
using apx::noise::CTHNoiseGroup;

// Drives the helicopter, helicopter-noise and directivity forms and documents on a copy of the
// demo study through the HeloStudy fixture. Most tests call StartStudy, reach a document through
// accessors such as Helicopters or NpdCurves, open its form with OpenByMenu, and steer it with the
// fwtest click, type and command helpers. script.OnDialog and script.Answer queue the replies for
// the next modal dialog or message box, and SawMessage or Messages check what was shown. Two tests
// write their own dBase table before Start to test how file rows are read. Line returns the
// number-th line of a file, read in binary so any carriage return stays on it, and returns an
// empty string past the end.
std::string Line(const fs::path& file, int number) {
    std::ifstream in(file, std::ios::binary);
    std::string line;
    for (int i = 0; i < number; ++i) std::getline(in, line);
    return line;
}

// Builds the helicopter table's field layout: eleven named fields, then fifteen numeric ones, for
// twenty-six fields in all.
std::vector<FieldSpec> HelicopterFields() {
    std::vector<FieldSpec> fields = {
        {"HELO", 'C', 12},     {"DESCRIP", 'C', 40},   {"C", 'C', 1},      {"E", 'C', 1},
        {"R", 'N', 1},         {"DIAM", 'N', 6, 1},    {"RPM", 'N', 6, 1}, {"MAXTOW", 'N', 7},
        {"NOISE_ID", 'C', 12}, {"DIRECT_ID", 'C', 12}, {"W", 'C', 1}};
    // Indexes 0 to 8 give the nine "B" fields of width 10 with two decimals, and indexes 9 to 14
    // give the six "DB" fields of width 5 with one decimal.
    for (int i = 0; i < 15; ++i)
        fields.push_back({i < 9 ? "B" : "DB", 'N', i < 9 ? 10 : 5, i < 9 ? 2 : 1});
    return fields;
}

// Builds one fixed-width record in the field order of HelicopterFields. The leading space is the
// dBase flag of a live, undeleted record. id must be at most 12 characters, because it is padded
// to the 12-wide HELO field. The description takes 14 characters plus 26 spaces, which fills its
// 40 columns. "CT" fills C and E, rotors fills the 1-wide R field, and the literal fills DIAM "
// 36.0", RPM " 400.0", MAXTOW "   5000", both 12-wide identifiers and W.
std::string HelicopterRow(const std::string& id, char rotors) {
    std::string row = " " + id + std::string(12 - id.size(), ' ') + "Own helicopter" +
                      std::string(26, ' ') + "CT" + rotors +
                      "  36.0 400.0   5000HELO01      DIRH01      N";
    // Nine 10-wide "0.00" values fill the B fields.
    for (int i = 0; i < 9; ++i) row += "      0.00";
    // Six 5-wide "1.0" values fill the DB fields.
    for (int i = 0; i < 6; ++i) row += "  1.0";
    return row;
}

// Edit > Paste on the helicopter form asks the copy's identifier: blanks alone keep the
// dialog open, Cancel pastes nothing, a name pastes the copy under it as the study's own.
TEST_F(HeloStudy, PasteAsksTheCopysIdentifierAndBlanksKeepTheDialogOpen) {
    StartStudy();
    CHeloDoc* doc = Helicopters();
    auto* form = OpenByMenu<CHeloForm>(kHelicopterData, doc);
    ASSERT_NE(form, nullptr);
    // Selects HELO01 as the record to copy.
    fwtest::ClickRow(form, CAPXFormView::kRecordList, 0);
    ASSERT_TRUE(fwtest::SendCommand(ID_EDIT_COPY));
    // The first paste is answered with Cancel, so the row list must stay unchanged.
    script.OnDialog([](CDialog& dlg) { fwtest::Click(&dlg, IDCANCEL); });
    ASSERT_TRUE(fwtest::SendCommand(ID_EDIT_PASTE));
    EXPECT_EQ(Rows(form), (Strings{"HELO01", "HELO02"})) << "cancelled: nothing pasted";

    // Reads the frame's caption so the dialog's title can be checked against its first 29
    // characters.
    CString caption;
    form->GetParentFrame()->GetWindowText(caption);
    script.OnDialog([&caption](CDialog& dlg) {
        CString text;
        dlg.GetWindowText(text);
        EXPECT_STREQ(text, caption.Left(29));
        dlg.GetDlgItemText(IDC_COPY_AS_LABEL, text);
        EXPECT_EQ(text.str().rfind("Copy HELO01", 0), 0u) << text.str();
        EXPECT_EQ(dlg.GetDlgItemAs<CEdit>(IDC_COPY_AS_ID).GetLimitText(), 12);
        EXPECT_FALSE(fwtest::SavePng(dlg, "copy_as").isEmpty());
        // An identifier of blanks only is refused and the dialog stays modal, so the handler can
        // type a second value in the same dialog.
        fwtest::Type(&dlg, IDC_COPY_AS_ID, "   ");
        fwtest::Click(&dlg, IDOK);
        EXPECT_TRUE(dlg.IsModalRunning()) << "blanks alone are no identifier";
        // The leading and trailing blanks and the lower case are dropped, so the row appears as
        // HELO04.
        fwtest::Type(&dlg, IDC_COPY_AS_ID, " helo04 ");
        fwtest::Click(&dlg, IDOK);
    });
    ASSERT_TRUE(fwtest::SendCommand(ID_EDIT_PASTE));
    EXPECT_EQ(Rows(form), (Strings{"HELO01", "HELO02", "HELO04"})) << Messages();
    const auto copy = Stored<CTHelo>(*doc, "HELO04");
    ASSERT_NE(copy, nullptr);
    // The pasted copy carries the user-data flag, which marks it as the study's own record.
    EXPECT_EQ(copy->GetFlags() & apx::core::kRecordUserData, apx::core::kRecordUserData);
}

TEST_F(HeloStudy, ACopiedHelicopterWithANewRotorSpeedIsSavedAndReadByFlight) {
    StartStudy();
    CHeloDoc* doc = Helicopters();
    auto* form = OpenByMenu<CHeloForm>(kHelicopterData, doc);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(Rows(form), (Strings{"HELO01", "HELO02"}));
    // The diameter label is in feet, and the model combo box is not shown for helicopters.
    EXPECT_STREQ(Text(form, IDC_HELO_DIAM_LABEL), "Diameter (ft)");
    EXPECT_FALSE(form->GetDlgItem(IDC_HELO_MODEL)->IsWindowVisible())
        << "the model combo box is hidden";

    // CopyAs returns 0 on success; its third row (index 2) is then the copy.
    ASSERT_EQ(CopyAs(*doc, form, "HELO01", "HELO03"), 0u) << Messages();
    const Strings rows = Rows(form);
    ASSERT_EQ(rows, (Strings{"HELO01", "HELO02", "HELO03"}));
    fwtest::ClickRow(form, CAPXFormView::kRecordList, 2);
    ASSERT_STREQ(Text(form, IDC_HELO_ID), "HELO03");
    // Unlike the standard records, the copy's rotor speed edit is enabled.
    EXPECT_TRUE(form->GetDlgItem(IDC_HELO_RPM)->IsWindowEnabled()) << "the copy is the study's own";
    fwtest::Type(form, IDC_HELO_RPM, "410.0");
    fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
    const auto stored = Stored<CTHelo>(*doc, "HELO03");
    ASSERT_NE(stored, nullptr);
    // Stored values keep their field widths: RPM is 6 wide, so 410.0 reads " 410.0", and the noise
    // identifier is padded to 12.
    EXPECT_STREQ(stored->rotorSpeed, " 410.0") << Messages();
    EXPECT_STREQ(stored->noiseId, "HELO01      ");
    EXPECT_FALSE(fwtest::SavePng(*form->GetParentFrame(), "helo_form").isEmpty());

    // The helicopter document is saved before the study, and the dump then shows HELO03 with every
    // other field copied from HELO01, including its description and flags.
    ASSERT_TRUE(doc->OnSaveDocument(nullptr));
    ASSERT_TRUE(StudyDoc()->OnSaveDocument(Study("study.apx").c_str()));
    const std::string dump = Dump(Study("helicopter.dbf"));
    EXPECT_NE(dump.find("HELO03|Fictitious light "
                        "helicopter|G|T|1|36.0|410.0|5000|HELO01|DIRH01|N|0.00|0.00|0.00|0.00|"
                        "0.00|0.00|0.00|0.00|0.00|1.0|1.0|0.5|1.0|0.5|1.0\n"),
              std::string::npos)
        << dump;
    // The third line of study.csv lists the three helicopters. The trailing "\r" remains because
    // Line reads in binary mode and getline stops only at the newline.
    EXPECT_EQ(Line(Study("study.csv"), 3), "HELICOPTERS, 3, HELO01, HELO02, HELO03\r");

    using namespace apx::flight;
    // Registers HELO03 as a helicopter ('H') and reads the noise groups before the helicopters.
    // The helicopter's heloNoise link then resolves to group HELO01, whose third reference speed
    // is 120.0.
    const bool ready = ReadForFlight([](Global& global, apx::flight::Study& s) {
        s.aircraft.emplace("HELO03", 'H');
        readHeloNoiseGroups(global, s);
        readHelicopters(global, s);
        const Aircraft* read = s.aircraft.find("HELO03");
        ASSERT_NE(read, nullptr);
        EXPECT_TRUE(read->read);
        EXPECT_DOUBLE_EQ(read->rotorSpeed, 410.0);
        EXPECT_DOUBLE_EQ(read->rotorDiameter, 36.0);
        EXPECT_DOUBLE_EQ(read->maxWeight, 5000.0);
        EXPECT_EQ(read->rotorCount, 1);
        EXPECT_EQ(read->directivityId, "DIRH01");
        ASSERT_NE(read->heloNoise, nullptr);
        EXPECT_EQ(read->heloNoise->key, "HELO01");
        EXPECT_DOUBLE_EQ(read->referenceSpeeds[2], 120.0);
    });
    ASSERT_TRUE(ready);
}

// JETLG1 is already a key in the study, so the copy is refused with IDS_NOT_ALL_PROCESSED and
// nothing is added to the document or to the study's list.
TEST_F(HeloStudy, AHelicopterMayNotTakeACivilAirplanesIdentifier) {
    StartStudy();
    CHeloDoc* doc = Helicopters();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(CopyAs(*doc, nullptr, "HELO01", "JETLG1"),
              static_cast<unsigned>(IDS_NOT_ALL_PROCESSED));
    EXPECT_TRUE(SawMessage("A record with this key is already stored in the database"))
        << Messages();
    EXPECT_FALSE(doc->HasKey("JETLG1      "));
    EXPECT_EQ(StudyDoc()->IsAircraftInStudy("JETLG1      ", 3), 0);
}

// Writes a helicopter table whose first row has five rotors before the study starts.
TEST_F(HeloStudy, AFileRowWithFiveRotorsIsOfferedForDeletion) {
    CopyStudy();
    apx::core::testing::TableSpec spec;
    spec.fields = HelicopterFields();
    spec.records = {HelicopterRow("HELO05", '5'), HelicopterRow("HELO06", '2')};
    apx::core::testing::WriteFile(Study("helicopter.dbf"), apx::core::testing::MakeTable(spec));
    Start();
    // Two Yes answers are queued: the first accepts deleting the invalid HELO05 row, and the
    // second adds HELO06 to the study.
    script.Answer(IDYES);
    script.Answer(IDYES);  // HELO06 is not in the study's list: added
    CHeloDoc* doc = Helicopters();
    ASSERT_NE(doc, nullptr);
    // The R value is reported padded ("5 ") together with its record number, counted from 1.
    EXPECT_TRUE(SawMessage("The value 5  of field R is invalid for this type.\nRecord # 1"))
        << Messages();
    EXPECT_FALSE(doc->HasKey("HELO05      "));
    EXPECT_TRUE(doc->HasKey("HELO06      "));
    EXPECT_TRUE(
        SawMessage("Helicopter HELO06 is not part of your study. Do you want to add it now?"))
        << Messages();
    EXPECT_EQ(StudyDoc()->IsAircraftInStudy("HELO06      ", 3), 3);
}

// Three character fields plus 24 numeric ones make a 27-field directivity table. Start refuses it
// with a format error and leaves no directivity document.
TEST_F(HeloStudy, ADirectivityTableOf27FieldsIsRefused) {
    CopyStudy();
    apx::core::testing::TableSpec spec;
    spec.fields = {{"DIRECTIV", 'C', 12}, {"T", 'C', 1}, {"M", 'C', 1}};
    for (int i = 0; i < 24; ++i) spec.fields.push_back({"V", 'N', 5, 1});
    apx::core::testing::WriteFile(Study("directivity.dbf"), apx::core::testing::MakeTable(spec));
    Start();
    EXPECT_EQ(Directivity(), nullptr);
    ExpectFileReadError("Incorrect file format for this database.");
}

TEST_F(HeloStudy, NoiseIdentifierChecksNameTheirFieldsAndRanges) {
    StartStudy();
    CHNoiseGroupDoc* ids = NoiseIds();
    ASSERT_NE(ids, nullptr);
    // Value 5 of the group is set to 251, one above the range of 10.0 to 250.0 that the message
    // names. Normalize runs before each AddRecord.
    CTHNoiseGroup group(apx::core::kRecordUserData, false);
    group.SetId("HN9");
    group.Value(5) = "251";
    group.Normalize(true);
    // On an identifier document, AddRecord returns 0 when the record is stored, or else the string
    // identifier of the refusal.
    EXPECT_EQ(ids->AddRecord(nullptr, &group, TRUE, FALSE), IDS_VALUE_ABOVE_MAXIMUM);
    EXPECT_TRUE(SawMessage("  10.0  and   250.0")) << Messages();
    group.Value(5) = "250.0";
    ASSERT_EQ(ids->AddRecord(nullptr, &group, TRUE, FALSE), 0u) << Messages();

    CHNoiseDoc* curves = NpdCurves();
    ASSERT_NE(curves, nullptr);
    CTHNoise curve(apx::core::kRecordUserData, false);
    curve.SetId("HN9");
    // Ten levels with the second (80.1) above the first (80.0) break the rule of decreasing noise.
    // Ten equal levels pass, so the check only refuses a rise.
    curve.letters = "SAL";
    for (int i = 0; i < 10; ++i)
        curve.values[static_cast<std::size_t>(i)] = i == 1 ? "80.1" : "80.0";
    curve.Normalize(true);
    EXPECT_EQ(curves->AddRecord(nullptr, &curve, TRUE, FALSE), IDS_NOISE_DECREASE_MONOTONICALLY);
    EXPECT_TRUE(SawMessage("Noise should decrease monotonically (")) << Messages();
    curve.values[1] = "80.0";
    EXPECT_EQ(curves->AddRecord(nullptr, &curve, TRUE, FALSE), 0u)
        << "ten equal levels" << Messages();
    // A curve whose identifier has no noise group is refused.
    curve.SetId("NOSUCH");
    curve.Normalize(true);
    EXPECT_EQ(curves->AddRecord(nullptr, &curve, TRUE, FALSE), IDS_NO_NOISE_GROUP);
    EXPECT_TRUE(SawMessage("There is no Noise Group for this record.")) << Messages();
}

// A value typed out of range in the first or the last value edit of the NPD and directivity
// forms is refused with its field's range; nothing is stored until every value is in range.
TEST_F(HeloStudy, OutOfRangeValuesOfEveryFieldAreRefusedWithTheirRange) {
    StartStudy();
    CTHNoiseGroup noiseId(apx::core::kRecordUserData, false);
    noiseId.SetId("HN9");
    noiseId.Normalize(true);
    ASSERT_EQ(NoiseIds()->AddRecord(nullptr, &noiseId, TRUE, FALSE), 0u) << Messages();
    CTDirectivGroup directivityId(apx::core::kRecordUserData, false);
    directivityId.SetKey("DU9", true);
    directivityId.Normalize(true);
    ASSERT_EQ(DirectivityIds()->AddRecord(nullptr, &directivityId, TRUE, FALSE), 0u) << Messages();

    // Each family pairs a row document with its menu command, identifier combo box, padded
    // identifier and a full set of in-range values.
    struct Family {
        CHeloRowsDoc* rows;
        UINT command;
        int idCombo;
        const char* id;
        std::vector<std::string> values;  // in range, from the first edit (559) on
        int letters;
    };
    // A case types one bad value into one edit and expects the given range message.
    struct Case {
        int family;  // 0 NPD curves, 1 directivity
        int edit;
        const char* typed;
        const char* message;
    };
    const Family families[] = {
        {NpdCurves(),
         kHelicopterNpd,
         IDC_HNPD_ID,
         "HN9         ",
         {"91.0", "87.5", "85.3", "82.9", "78.8", "74.2", "71.0", "67.1", "62.3", "56.0"},
         3},
        {Directivity(), kDirectivity, IDC_DIR_ID, "DU9         ",
         std::vector<std::string>(25, "0.5"), 2},
    };
    // The levels lie between -50.0 and 999.9 dB, the directivity values between -99.9 and 999.9.
    const Case cases[] = {
        {0, 559, "1000", "The numeric value of  field L200  should be between -50.0  and  999.9."},
        {0, 568, "-60", "The numeric value of  field L25000  should be between -50.0  and  999.9."},
        {1, 559, "-100", "The numeric value of  field L180  should be between -99.9  and  999.9."},
        {1, 583, "1000", "The numeric value of  field R180  should be between -99.9  and  999.9."},
    };
    // Types every value of the family into edits 559 onward, with the bad text only in badEdit,
    // and then commits. With badEdit 0 no edit matches, so every value is in range and bad is
    // never read.
    const auto typeAll = [](CWnd* form, const Family& f, int badEdit, const char* bad) {
        for (std::size_t i = 0; i < f.values.size(); ++i) {
            const int edit = 559 + static_cast<int>(i);
            fwtest::Type(form, edit, edit == badEdit ? bad : f.values[i].c_str());
        }
        fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
    };
    for (int which = 0; which < 2; ++which) {
        const Family& f = families[which];
        ASSERT_NE(f.rows, nullptr);
        // The edit numbers run 559 to 568 for the ten NPD levels and 559 to 583 for the 25
        // directivity values, so cases 568 and 583 are the last edits.
        auto* form = OpenByMenu<CHeloRowsForm>(f.command, f.rows);
        ASSERT_NE(form, nullptr) << Messages();
        // Selects the new identifier and starts a new record before each case is typed.
        fwtest::Select(form, f.idCombo, f.id);
        ASSERT_TRUE(fwtest::SendCommand(ID_EDIT_ADD_RECORD));
        for (const Case& c : cases) {
            if (c.family != which) continue;
            SCOPED_TRACE(c.message);
            // Counts the texts shown so far, so that only the message from this commit is checked.
            const std::size_t shown = script.Texts().size();
            typeAll(form, f, c.edit, c.typed);
            ASSERT_GT(script.Texts().size(), shown);
            EXPECT_NE(script.Texts()[shown].find(c.message), std::string::npos) << Messages();
            // A refused commit stores no row for the identifier.
            EXPECT_EQ(RowsOf(*f.rows, f.id, f.letters), 0);
        }
        EXPECT_FALSE(fwtest::SavePng(*form->GetParentFrame(),
                                     which == 0 ? "helo_npd_refused" : "directivity_refused")
                         .isEmpty());
        // With every value in range, exactly one row is stored.
        typeAll(form, f, 0, nullptr);
        EXPECT_EQ(RowsOf(*f.rows, f.id, f.letters), 1) << Messages();
    }
}

TEST_F(HeloStudy, IdentifierChangesReachTheirRows) {
    StartStudy();
    struct Family {
        CHeloIdDoc* ids;
        CHeloRowsDoc* rows;
        const char* source;
        int letters;
    };
    CHNoiseGroupDoc* noise = NoiseIds();
    CHNoiseDoc* curves = NpdCurves();
    CDirectivGroupDoc* directivityIds = DirectivityIds();
    CDirectivDoc* directivity = Directivity();
    ASSERT_TRUE(noise && curves && directivityIds && directivity);
    for (const Family& f :
         {Family{noise, curves, "HELO01", 3}, Family{directivityIds, directivity, "DIRH02", 2}}) {
        // The source identifier must have more than one row, so that the counts below show the
        // copying, moving and deleting of several rows.
        const int rows = RowsOf(*f.rows, f.source, f.letters);
        ASSERT_GT(rows, 1) << f.source;
        ASSERT_EQ(CopyAs(*f.ids, nullptr, f.source, "COPIED"), 0u) << Messages();
        EXPECT_EQ(RowsOf(*f.rows, "COPIED", f.letters), rows)
            << "copy-as copies the rows of " << f.source;
        EXPECT_EQ(RowsOf(*f.rows, f.source, f.letters), rows);

        // Renaming the copied identifier through UpdateRecord moves all of its rows to the new key
        // and leaves the source's rows untouched.
        auto copied = Stored<apx::core::CTDbfObj>(*f.ids, "COPIED");
        ASSERT_NE(copied, nullptr);
        copied->SetKey("MOVED", true);
        copied->Normalize(true);
        ASSERT_EQ(f.ids->UpdateRecord(nullptr, copied.get(), TRUE, FALSE), 0u) << Messages();
        EXPECT_EQ(RowsOf(*f.rows, "COPIED", f.letters), 0);
        EXPECT_EQ(RowsOf(*f.rows, "MOVED", f.letters), rows) << "a new key moves the rows";

        auto moved = Stored<apx::core::CTDbfObj>(*f.ids, "MOVED");
        ASSERT_NE(moved, nullptr);
        // Deleting the identifier also deletes its rows, while the source keeps its original
        // count.
        CAPXDoc::Records gone{moved.get()};
        ASSERT_EQ(f.ids->DeleteRecords(nullptr, gone, TRUE, FALSE), 0u) << Messages();
        EXPECT_EQ(RowsOf(*f.rows, "MOVED", f.letters), 0)
            << "deleting the identifier deletes its rows";
        EXPECT_EQ(RowsOf(*f.rows, f.source, f.letters), rows);
    }
}

TEST_F(HeloStudy, AnIdentifierAHelicopterUsesIsNotDeleted) {
    StartStudy();
    ASSERT_NE(Helicopters(), nullptr);
    CHNoiseGroupDoc* noise = NoiseIds();
    // HELO02 is used by a helicopter, so DeleteRecords returns nonzero and the identifier, the
    // helicopter and the curve rows all remain.
    auto used = Stored<apx::core::CTDbfObj>(*noise, "HELO02");
    ASSERT_NE(used, nullptr);
    CAPXDoc::Records gone{used.get()};
    EXPECT_NE(noise->DeleteRecords(nullptr, gone, TRUE, FALSE), 0u);
    EXPECT_TRUE(noise->HasKey("HELO02      "));
    EXPECT_TRUE(Helicopters()->HasKey("HELO02      ")) << "the helicopter of the same name stays";
    EXPECT_GT(RowsOf(*NpdCurves(), "HELO02", 3), 0);
}

TEST_F(HeloStudy, TheNpdFormListsTheCurvesOfTheChosenIdentifier) {
    StartStudy();
    CHNoiseDoc* curves = NpdCurves();
    auto* form = OpenByMenu<CHNoiseForm>(kHelicopterNpd, curves);
    ASSERT_NE(form, nullptr);
    auto& ids = form->GetDlgItemAs<CComboBox>(IDC_HNPD_ID);
    // The combo box holds the two demo identifiers and starts on HELO01, padded to 12. The list
    // shows exactly that identifier's curves.
    ASSERT_EQ(ids.GetCount(), 2);
    EXPECT_STREQ(form->SelectedIdentifier(), "HELO01      ");
    const Strings rows = Rows(form);
    EXPECT_EQ(static_cast<int>(rows.size()), RowsOf(*curves, "HELO01", 3));
    EXPECT_EQ(rows.front(), "EPNL   Approach      Center");
    EXPECT_TRUE(IsEnabled(form, ID_EDIT_ADD_RECORD));
    EXPECT_FALSE(fwtest::SavePng(*form->GetParentFrame(), "helo_npd_form").isEmpty());

    // As a study without helicopter noise identifiers shows it.
    ids.ResetContent();
    // With the combo box emptied, FillList(nullptr) leaves the list empty and disables adding a
    // record.
    form->FillList(nullptr);
    EXPECT_TRUE(Rows(form).empty());
    EXPECT_FALSE(IsEnabled(form, ID_EDIT_ADD_RECORD));
}

TEST_F(HeloStudy, TheIdentifierAndDirectivityFormsShowTheDemoData) {
    StartStudy();
    auto* noise = OpenByMenu<CHNoiseGroupForm>(kHelicopterNoiseIds, NoiseIds());
    ASSERT_NE(noise, nullptr);
    EXPECT_EQ(Rows(noise), (Strings{"HELO01", "HELO02"}));
    EXPECT_STREQ(Text(noise, IDC_HNOISE_LEV_SPEED), "120.0");
    // The demo identifiers are standard records, so their identifier edit is disabled and deleting
    // is not offered.
    EXPECT_FALSE(noise->GetDlgItem(IDC_HNOISE_ID)->IsWindowEnabled())
        << "standard identifiers are not edited";
    EXPECT_FALSE(IsEnabled(noise, ID_EDIT_DELETE_RECORDS));
    EXPECT_FALSE(fwtest::SavePng(*noise->GetParentFrame(), "helo_noise_group_form").isEmpty());

    auto* groups = OpenByMenu<CDirectivGroupForm>(kDirectivityIds, DirectivityIds());
    ASSERT_NE(groups, nullptr);
    EXPECT_EQ(Rows(groups), (Strings{"DIRH01", "DIRH02"}));
    EXPECT_FALSE(fwtest::SavePng(*groups->GetParentFrame(), "directivity_group_form").isEmpty());

    auto* rows = OpenByMenu<CDirectivForm>(kDirectivity, Directivity());
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(Rows(rows).front(), "Soft-GndIdle");
    // Edit 559, the first value edit, shows L180 of the first directivity row.
    EXPECT_STREQ(Text(rows, 559), "-2.0") << "L180 of DIRH01";
    EXPECT_FALSE(fwtest::SavePng(*rows->GetParentFrame(), "directivity_form").isEmpty());
}

}  // namespace
}  // namespace aircrafttest
