// Edit > Delete Records and Edit > Cut Records in every record form that offers them, on a
// copy of the demo study holding rows of the user's own in each table: the record leaves its
// table, and every other row is saved byte for byte as before. The records a form hands to
// its document are its own and freed as the form hears of the deletion; a document reading
// one afterwards is caught by the sanitizers of the test build. Forms where Delete or Cut do
// nothing (runway ends, which follow their runways; cases and scenarios, whose Cut is off)
// keep the table as it was. A record cut and pasted back, or copied and pasted into another
// study, comes with the rows that hang on it in other tables as they were when it was copied.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "apx/app/documents/static_doc.h"
#include "apx/app/frame/main_frame.h"
#include "apx/app/testing/app_driver.h"
#include "apx/app/views/apx_form_view.h"
#include "apx/app/views/record_clipboard.h"
#include "apx/res/ids.h"
#include "platform/qt/listbox.h"
#include "platform/qt/testing/fwtest.h"

namespace formsdelete {
namespace {

namespace fs = std::filesystem;
using Rows = std::vector<std::string>;

// ---- Tables as bytes: the header (descriptors and their end mark) and the records.

struct RawTable {
    std::string header;
    Rows rows;
};

std::optional<RawTable> ReadRaw(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 32) return std::nullopt;
    std::uint32_t count = 0;
    std::uint16_t headerLength = 0, recordLength = 0;
    std::memcpy(&count, bytes.data() + 4, 4);
    std::memcpy(&headerLength, bytes.data() + 8, 2);
    std::memcpy(&recordLength, bytes.data() + 10, 2);
    if (recordLength == 0 || bytes.size() < headerLength + std::size_t{count} * recordLength)
        return std::nullopt;
    RawTable table{bytes.substr(0, headerLength), {}};
    for (std::uint32_t i = 0; i < count; ++i)
        table.rows.push_back(
            bytes.substr(headerLength + std::size_t{i} * recordLength, recordLength));
    return table;
}

void WriteRaw(const fs::path& path, const RawTable& table) {
    std::string bytes = table.header;
    const auto count = static_cast<std::uint32_t>(table.rows.size());
    std::memcpy(bytes.data() + 4, &count, 4);
    for (const std::string& row : table.rows) bytes += row;
    bytes += '\x1A';
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Whether a record (deletion mark first) starts with `key`.
bool HasKey(const std::string& row, const std::string& key) {
    return row.compare(1, key.size(), key) == 0;
}

// The rows of a table that the program wrote; empty when it cannot be read.
Rows TableRows(const fs::path& path) {
    const std::optional<RawTable> table = ReadRaw(path);
    return table ? table->rows : Rows{};
}

Rows Without(Rows rows, const std::string& key) {
    std::erase_if(rows, [&](const std::string& row) { return HasKey(row, key); });
    return rows;
}

// Appends to a study table (made from the source's layout when missing) the rows of
// `source` whose key starts with `from`, that start put as `to` (of the same length).
void CopyRows(const fs::path& source, const fs::path& table, const std::string& from,
              const std::string& to) {
    ASSERT_EQ(from.size(), to.size());
    const std::optional<RawTable> rows = ReadRaw(source);
    ASSERT_TRUE(rows) << source;
    RawTable target =
        fs::exists(table) ? ReadRaw(table).value_or(RawTable{}) : RawTable{rows->header, {}};
    ASSERT_FALSE(target.header.empty()) << table;
    const std::size_t before = target.rows.size();
    for (std::string row : rows->rows)
        if (HasKey(row, from)) target.rows.push_back(row.replace(1, to.size(), to));
    ASSERT_GT(target.rows.size(), before) << from << " in " << source;
    WriteRaw(table, target);
}

// Puts a line of the study's settings in place of the one starting with the same name.
void SetStudyList(const fs::path& study, const std::string& line) {
    std::ifstream in(study / "study.csv", std::ios::binary);
    std::ostringstream out;
    const std::string name = line.substr(0, line.find(','));
    for (std::string each; std::getline(in, each);)
        out << (each.rfind(name + ",", 0) == 0 ? line : each) << '\n';
    in.close();
    std::ofstream(study / "study.csv", std::ios::binary | std::ios::trunc) << out.str();
}

std::string Padded(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

// The user's own rows of every family whose form is tried, beside the demo's, none of
// them used by the demo's operations (which would keep them): two more civil airplanes and
// helicopters, three military airplanes, a civil departure with the eight steps of JETLG1's
// and an approach with its six, a fixed-point departure of JETSM1, a helicopter departure
// with five steps, a military departure of six points, a runway and a helipad with their
// ends, two tracks with their segments, and two cases and two scenarios with folders of
// their own. JETSM2 has profiles of its own (a departure with JETSM1's steps and one of
// JETSM1's points), flaps and thrust rows, HELO03 a departure with steps and MILJET2 a
// departure with points.
void WriteOwnRows(const fs::path& study) {
    const fs::path sys = fs::path(APX_BIN_DIR) / "sys_data";
    for (const char* id : {"JETSM2", "JETSM3"})
        CopyRows(study / "aircraft.dbf", study / "aircraft.dbf", "JETSM1 ", std::string(id) + " ");
    SetStudyList(study, "CIVIL_AIRCRAFT, 6, JETLG1, JETSM1, TPROP1, PISTN1, JETSM2, JETSM3");
    for (const char* id : {"HELO03", "HELO04"})
        CopyRows(study / "helicopter.dbf", study / "helicopter.dbf", "HELO01 ",
                 std::string(id) + " ");
    SetStudyList(study, "HELICOPTERS, 4, HELO01, HELO02, HELO03, HELO04");
    for (const char* id : {"MILJET2", "MILJET3", "MILJET4"})
        CopyRows(sys / "milacft.dbf", study / "milacft.dbf", "MILJET1 ", std::string(id) + " ");
    SetStudyList(study, "MILITARY_AIRCRAFT, 4, MILJET1, MILJET2, MILJET3, MILJET4");
    const std::string jetlg1 = Padded("JETLG1", 12), jetsm1 = Padded("JETSM1", 12);
    for (const char* table : {"profile.dbf", "procedur.dbf"}) {
        CopyRows(sys / table, study / table, jetlg1 + "DSTANDARD1", jetlg1 + "DOWNDEP  1");
        CopyRows(sys / table, study / table, jetlg1 + "ASTANDARD1", jetlg1 + "AOWNAPP  1");
    }
    for (const char* table : {"profile.dbf", "prof_pts.dbf"})
        CopyRows(sys / table, study / table, jetsm1 + "DPOINTS  1", jetsm1 + "DOWNPTS  1");
    const std::string jetsm2 = Padded("JETSM2", 12);
    for (const char* table : {"profile.dbf", "procedur.dbf"})
        CopyRows(sys / table, study / table, jetsm1 + "DSTANDARD1", jetsm2 + "DOWNDEP  1");
    for (const char* table : {"profile.dbf", "prof_pts.dbf"})
        CopyRows(sys / table, study / table, jetsm1 + "DPOINTS  1", jetsm2 + "DOWNPTS  1");
    for (const char* table : {"flaps.dbf", "thr_jet.dbf", "thr_gnrl.dbf"})
        CopyRows(sys / table, study / table, jetsm1, jetsm2);
    const std::string helo01 = Padded("HELO01", 12), miljet1 = Padded("MILJET1", 12);
    for (const char* table : {"prof_helo.dbf", "proc_helo.dbf"}) {
        CopyRows(sys / table, study / table, helo01 + "DSTANDARD1", helo01 + "DOWNDEP  1");
        CopyRows(sys / table, study / table, helo01 + "DSTANDARD1",
                 Padded("HELO03", 12) + "DOWNDEP  1");
    }
    for (const char* table : {"milprofile.dbf", "milprof_pts.dbf"}) {
        CopyRows(sys / table, study / table, miljet1 + "DNOISEMAP1", miljet1 + "DOWNMIL  1");
        CopyRows(sys / table, study / table, miljet1 + "DNOISEMAP1",
                 Padded("MILJET2", 12) + "DOWNMIL  1");
    }
    const auto copyEnds = [&](const char* table, const char* from, const char* to) {
        CopyRows(study / table, study / table, Padded(from, 8), Padded(to, 8));
    };
    CopyRows(study / "runway.dbf", study / "runway.dbf", "04      22      ", "05      23      ");
    CopyRows(study / "runway.dbf", study / "runway.dbf", "H1      H1     $", "H2      H2     $");
    copyEnds("rwy_end.dbf", "04", "05");
    copyEnds("rwy_end.dbf", "22", "23");
    copyEnds("rwy_end.dbf", "H1", "H2");
    for (const char* table : {"track.dbf", "trk_segs.dbf"}) {
        CopyRows(study / table, study / table, "27      DDN      0", "27      DDX      0");
        CopyRows(study / table, study / table, "27      AAS      0", "27      AAX      0");
    }
    for (const char* folder : {"CASE2", "CASE3"}) {
        CopyRows(study / "case.dbf", study / "case.dbf", "CASE1 ", std::string(folder) + " ");
        fs::copy(study / "CASE1", study / folder, fs::copy_options::recursive);
    }
    for (const char* folder : {"SCEN2", "SCEN3"}) {
        CopyRows(study / "scenario.dbf", study / "scenario.dbf", "SCEN1 ",
                 std::string(folder) + " ");
        fs::copy(study / "SCEN1", study / folder, fs::copy_options::recursive);
    }
}

// Three outputs of the user's, entered in the output form.
void AddOutputs(CAPXFormView& form) {
    for (const char* id : {"OUT1", "OUT2", "OUT3"}) {
        ASSERT_TRUE(fwtest::SendCommand(ID_EDIT_ADD_RECORD));
        fwtest::Type(&form, IDC_OUTPUT_ID, id);
        fwtest::Select(&form, IDC_OUTPUT_METRIC, "DNL   ");
        fwtest::Type(&form, IDC_OUTPUT_MIN, "55");
        fwtest::Type(&form, IDC_OUTPUT_MAX, "75");
        fwtest::Type(&form, IDC_OUTPUT_INC, "5");
        ASSERT_TRUE(fwtest::SendCommand(ID_EDIT_COMMIT_RECORD));
    }
}

// One form: the table it edits, what the user chooses before its list shows the rows, and
// the rows deleted and cut: their text in the list and the start of their row in the table.
// A null key: the command does nothing in this form and the table stays as it was.
struct Command {
    std::string listed;
    std::optional<std::string> key;
};

struct FormCase {
    const char* name;
    UINT form;
    const char* folder;  // the scenario of a scenario's table, else null
    const char* table;
    std::vector<std::pair<int, const char*>> choices;
    Command deleted;
    Command cut;
    UINT alsoOpen = 0;  // another form of the document, opened after this one
    std::function<void(CAPXFormView&)> prepare = nullptr;
    // The files left in a folder deleted with its record are asked about: Yes to All.
    bool asksAboutFiles = false;
};

void PrintTo(const FormCase& c, std::ostream* out) { *out << c.name; }

std::string Trimmed(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

int RowOf(CAPXFormView& form, const std::string& listed) {
    const std::vector<std::string> rows = fwtest::ListRows(&form, CAPXFormView::kRecordList);
    for (std::size_t row = 0; row < rows.size(); ++row)
        if (Trimmed(rows[row]) == Trimmed(listed)) return static_cast<int>(row);
    return -1;
}

std::string Listed(CAPXFormView& form) {
    return testing::PrintToString(fwtest::ListRows(&form, CAPXFormView::kRecordList));
}

// The form of the window opened last.
CAPXFormView* ActiveForm(CMainFrame& frame) {
    CMDIChildWnd* child = frame.MDIGetActive();
    return child != nullptr ? dynamic_cast<CAPXFormView*>(child->GetActiveView()) : nullptr;
}

class FormsDeleteAndCut : public ::testing::TestWithParam<FormCase> {
protected:
    // The table as the program saves it now.
    Rows Saved(CStaticDoc& doc) {
        EXPECT_TRUE(fwtest::SendCommand(ID_FILE_SAVE_STUDY));
        EXPECT_FALSE(doc.IsModified()) << Messages();
        return TableRows(study_ / GetParam().table);
    }
    // Clicks the listed row and gives the command; its row leaves the list unless the form
    // does nothing with it.
    void Give(CAPXFormView& form, UINT command, const Command& what) {
        const int row = RowOf(form, what.listed);
        ASSERT_GE(row, 0) << what.listed << " not in " << Listed(form) << Messages();
        fwtest::ClickRow(&form, CAPXFormView::kRecordList, row);
        ASSERT_TRUE(fwtest::SendCommand(command));
        EXPECT_EQ(RowOf(form, what.listed) < 0, what.key.has_value()) << Listed(form) << Messages();
    }
    std::string Messages() const { return testing::PrintToString(script_.Texts()); }

    fwtest::Script script_;
    apptest::AppDriver app_;
    fs::path study_;
};

TEST_P(FormsDeleteAndCut, TheRecordLeavesItsTableAndEveryOtherRowIsSavedAsItWas) {
    const FormCase& c = GetParam();
    study_ = app_.CopyDemo();
    ASSERT_FALSE(study_.empty());
    ASSERT_NO_FATAL_FAILURE(WriteOwnRows(study_));
    ASSERT_TRUE(app_.Start({(study_ / "study.apx").string()}));
    CStaticDoc* doc = app_.MainFrame()->OpenTableDocument(c.form, c.folder, TRUE);
    ASSERT_NE(doc, nullptr) << Messages();
    CAPXFormView* form = ActiveForm(*app_.MainFrame());
    ASSERT_NE(form, nullptr);
    if (c.alsoOpen != 0) {
        ASSERT_EQ(app_.MainFrame()->OpenTableDocument(c.alsoOpen, c.folder, TRUE), doc);
        ASSERT_NE(ActiveForm(*app_.MainFrame()), form);
        app_.MainFrame()->MDIActivate(form->GetParentFrame());
        ASSERT_EQ(ActiveForm(*app_.MainFrame()), form);
    }
    if (c.prepare) c.prepare(*form);
    for (const auto& [id, text] : c.choices) fwtest::Select(form, id, text);
    script_.Answer(IDYES).Answer(IDYES);
    if (c.asksAboutFiles)
        script_.OnDialog([](CDialog& dlg) { fwtest::Click(&dlg, IDC_YES_TO_ALL); });

    // What the program writes of the table before anything is deleted.
    doc->SetModifiedTime(TRUE);
    const Rows before = Saved(*doc);
    for (const Command& command : {c.deleted, c.cut}) {
        if (!command.key) continue;
        ASSERT_EQ(before.size() - Without(before, *command.key).size(), 1u)
            << *command.key << " in " << testing::PrintToString(before);
    }

    Give(*form, ID_EDIT_DELETE_RECORDS, c.deleted);
    const Rows deleted = c.deleted.key ? Without(before, *c.deleted.key) : before;
    EXPECT_EQ(Saved(*doc), deleted) << Messages();

    apx::app::RecordClipboard::Get().Clear();
    Give(*form, ID_EDIT_CUT, c.cut);
    EXPECT_EQ(Saved(*doc), c.cut.key ? Without(deleted, *c.cut.key) : deleted) << Messages();
    EXPECT_FALSE(
        fwtest::SavePng(*form->GetParentFrame(), std::string("forms_delete_") + c.name).isEmpty());
    // Nothing was refused or went wrong: the only boxes were the confirmations asked.
    for (const auto& box : script_.Messages())
        EXPECT_EQ(box.text,
                  "Do you want to delete the selected record(s) and any associated data?");
    if (!c.cut.key) return;
    // The record cut is the one on the clipboard, ready to be pasted into this table.
    const apx::app::RecordClipboard& clipboard = apx::app::RecordClipboard::Get();
    ASSERT_EQ(clipboard.Records().size(), 1u);
    EXPECT_EQ(clipboard.GetClass(), doc->GetRuntimeClass());
    CString key;
    clipboard.Records().front()->GetKey(key);
    EXPECT_EQ(Trimmed(key.str()), Trimmed(*c.cut.key));
}

const std::string kJetlg1 = Padded("JETLG1", 12);
const std::string kJetsm1 = Padded("JETSM1", 12);
const std::string kJetsm2 = Padded("JETSM2", 12);
const std::string kHelo01 = Padded("HELO01", 12);
const std::string kMiljet1 = Padded("MILJET1", 12);
const std::string kOwnDep = kJetlg1 + "DOWNDEP  1";
const std::string kOwnPoints = kJetsm1 + "DOWNPTS  1";
const std::string kHeloDep = kHelo01 + "DOWNDEP  1";
const std::string kMilDep = kMiljet1 + "DOWNMIL  1";

const std::vector<FormCase> kForms = {
    {"CivilAirplanes",
     IDR_AIRPLANE_TEMPLATE,
     nullptr,
     "aircraft.dbf",
     {},
     {"JETSM3", "JETSM3 "},
     {"JETSM2", "JETSM2 "}},
    {"MilitaryAirplanes",
     IDR_MILITARY_AIRPLANE_DATA,
     nullptr,
     "milacft.dbf",
     {},
     {"MILJET3", "MILJET3 "},
     {"MILJET2", "MILJET2 "}},
    {"Helicopters",
     IDR_HELO_TEMPLATE,
     nullptr,
     "helicopter.dbf",
     {},
     {"HELO04", "HELO04 "},
     {"HELO03", "HELO03 "}},
    {"CivilProfiles",
     IDR_CIVIL_PROFILE_IDENTIFIERS,
     nullptr,
     "profile.dbf",
     {{484, "JETLG1      "}},
     {"DEP-OWNDEP  1", kOwnDep},
     {"APP-OWNAPP  1", kJetlg1 + "AOWNAPP  1"}},
    // Step 8 of a profile of the user's own, as a user deleting a step would.
    {"CivilProcedureSteps",
     IDR_CIVIL_PROCEDURAL_PROFILES,
     nullptr,
     "procedur.dbf",
     {{484, "JETLG1"}, {491, "DEP-OWNDEP  1"}},
     {" 8", kOwnDep + " 8"},
     {" 3", kOwnDep + " 3"}},
    {"HelicopterProcedureSteps",
     IDR_HELICOPTER_PROCEDURAL_PROFILES,
     nullptr,
     "proc_helo.dbf",
     {{871, "HELO01      "}, {491, "DEP-OWNDEP  1"}},
     {" 5", kHeloDep + " 5"},
     {" 2", kHeloDep + " 2"}},
    {"CivilFixedPoints",
     IDR_CIVIL_FIXED_POINT_PROFILES,
     nullptr,
     "prof_pts.dbf",
     {{484, "JETSM1"}, {491, "DEP-OWNPTS  1"}},
     {"  7", kOwnPoints + "  7"},
     {"  3", kOwnPoints + "  3"}},
    {"MilitaryFixedPoints",
     IDR_MIL_POINT_TEMPLATE,
     nullptr,
     "milprof_pts.dbf",
     {{484, "MILJET1"}, {491, "DEP-OWNMIL  1"}},
     {"  6", kMilDep + "  6"},
     {"  2", kMilDep + "  2"}},
    {"Tracks",
     IDR_TRACK_TEMPLATE,
     nullptr,
     "track.dbf",
     {{677, "27      "}},
     {"D-DX      -0", "27      DDX      0"},
     {"A-AX      -0", "27      AAX      0"}},
    {"TrackSegments",
     IDR_TRACK_SEGMENTS,
     nullptr,
     "trk_segs.dbf",
     {{677, "27      "}, {700, "D-DW      -1"}},
     {"  3", "27      DDW      1  3"},
     {"  2", "27      DDW      1  2"}},
    {"Runways",
     IDR_RUNWAY_TEMPLATE,
     nullptr,
     "runway.dbf",
     {},
     {"05      -23      ", "05      23 "},
     {"H2      ", "H2      H2     $"}},
    {"RunwayEnds",
     IDR_RWY_END_TEMPLATE,
     nullptr,
     "rwy_end.dbf",
     {},
     {"04", std::nullopt},
     {"22", std::nullopt}},
    {"LocationPoints",
     IDR_LOCATION_POINTS,
     nullptr,
     "loc_pts.dbf",
     {},
     {"HOSP01", "HOSP01"},
     {"SCHL01", "SCHL01"}},
    {"PopulationPoints",
     IDR_POPULATION_POINTS_TEMPLATE,
     nullptr,
     "pop_pts.dbf",
     {},
     {"TOWN-EAST", "TOWN-EAST "},
     {"FARMS-NORTH", "FARMS-NORTH "}},
    {"Grids",
     IDR_GRID_TEMPLATE,
     "SCEN1",
     "SCEN1/grid.dbf",
     {},
     {"STD1", "STD1 "},
     {"LOCATION", "LOCATION"}},
    {"Cases",
     IDR_CASE_TEMPLATE,
     nullptr,
     "case.dbf",
     {},
     {"CASE3", "CASE3 "},
     {"CASE2", std::nullopt}},
    // The run options are a second form of the scenarios: it hears of the deletion too.
    {"ScenariosBesideTheirRunOptions",
     IDR_SCENARIO_TABLE,
     nullptr,
     "scenario.dbf",
     {},
     {"SCEN3", "SCEN3 "},
     {"SCEN2", std::nullopt},
     IDR_RUN_OPTIONS,
     nullptr,
     true},
    {"Outputs",
     IDR_OUTPUT_SETUP_TABLE,
     nullptr,
     "output.dbf",
     {},
     {"OUT2", "OUT2 "},
     {"OUT3", "OUT3 "},
     0,
     AddOutputs},
};

INSTANTIATE_TEST_SUITE_P(EveryForm, FormsDeleteAndCut, ::testing::ValuesIn(kForms),
                         [](const ::testing::TestParamInfo<FormCase>& info) {
                             return info.param.name;
                         });

// ---- Families: the rows that hang on a record in other tables.

// A record with rows of its own in other tables, all starting with its key: cut and pasted
// back, and copied into a second study, where it is pasted under another key (of the same
// length). The airplane forms ask the pasted identifier (Copy As); a track takes the runway
// chosen.
struct FamilyCase {
    const char* name;
    UINT form;
    const char* table;
    std::vector<std::pair<int, const char*>> choices;
    std::string listed;
    std::string key;
    std::vector<const char*> familyTables;
    std::string otherKey;
    std::vector<std::pair<int, const char*>> otherChoices;
    bool asksCopyAs;
};

void PrintTo(const FamilyCase& c, std::ostream* out) { *out << c.name; }

// A record as its field values, each followed by '|': texts trimmed, numbers as values (the
// program writes a number with its format's decimals and a text to one side of its field,
// where the writer of the system data may have put them otherwise).
std::string FieldValues(const std::string& header, const std::string& row) {
    std::string values;
    std::size_t at = 1;  // after the deletion mark
    for (std::size_t field = 32; field + 32 <= header.size() && header[field] != '\x0D';
         field += 32) {
        const char type = header[field + 11];
        const auto width = static_cast<unsigned char>(header[field + 16]);
        std::string text = row.substr(at, width);
        at += width;
        text.erase(0, text.find_first_not_of(' '));
        text.erase(text.find_last_not_of(' ') + 1);
        double number = 0;
        if ((type == 'N' || type == 'F') &&
            std::from_chars(text.data(), text.data() + text.size(), number).ec == std::errc{}) {
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "%.10g", number);
            text = buffer;
        }
        values += text + '|';
    }
    return values;
}

// The records of a table that start with `key`, that start put as `as`, as field values in
// order.
Rows FamilyRows(const fs::path& table, const std::string& key, const std::string& as) {
    const std::optional<RawTable> raw = ReadRaw(table);
    Rows rows;
    if (!raw) return rows;
    for (std::string row : raw->rows)
        if (HasKey(row, key))
            rows.push_back(FieldValues(raw->header, row.replace(1, as.size(), as)));
    std::sort(rows.begin(), rows.end());
    return rows;
}

void DropRows(const fs::path& table, const std::string& key) {
    std::optional<RawTable> rows = ReadRaw(table);
    ASSERT_TRUE(rows) << table;
    rows->rows = Without(rows->rows, key);
    WriteRaw(table, *rows);
}

class FamilyPastes : public ::testing::TestWithParam<FamilyCase> {
protected:
    // A copy of the demo study with the user's rows.
    fs::path MakeStudy(const std::string& name) {
        const fs::path study = app_.CopyDemo(name);
        EXPECT_FALSE(study.empty());
        WriteOwnRows(study);
        return study;
    }
    // The record's family in a study, by table, its key put as `as`.
    std::map<std::string, Rows> Family(const fs::path& study, const std::string& key,
                                       const std::string& as) {
        std::map<std::string, Rows> family;
        for (const char* table : GetParam().familyTables)
            family[table] = FamilyRows(study / table, key, as);
        return family;
    }
    // The record's form with the choices made.
    CAPXFormView* OpenForm(const std::vector<std::pair<int, const char*>>& choices) {
        if (app_.MainFrame()->OpenTableDocument(GetParam().form, nullptr, TRUE) == nullptr)
            return nullptr;
        CAPXFormView* form = ActiveForm(*app_.MainFrame());
        if (form != nullptr)
            for (const auto& [id, text] : choices) fwtest::Select(form, id, text);
        return form;
    }
    void Give(CAPXFormView& form, UINT command) {
        const int row = RowOf(form, GetParam().listed);
        ASSERT_GE(row, 0) << GetParam().listed << " not in " << Listed(form) << Messages();
        fwtest::ClickRow(&form, CAPXFormView::kRecordList, row);
        ASSERT_TRUE(fwtest::SendCommand(command));
    }
    // Pastes, typing the identifier `key` starts with when the form asks one, and saves.
    void PasteAs(const std::string& key) {
        if (GetParam().asksCopyAs)
            script_.OnDialog([id = Trimmed(key)](CDialog& dlg) {
                fwtest::Type(&dlg, IDC_COPY_AS_ID, id.c_str());
                fwtest::Click(&dlg, IDOK);
            });
        ASSERT_TRUE(fwtest::SendCommand(ID_EDIT_PASTE));
        ASSERT_TRUE(fwtest::SendCommand(ID_FILE_SAVE_STUDY));
    }
    std::string Messages() const { return testing::PrintToString(script_.Texts()); }

    fwtest::Script script_;
    apptest::AppDriver app_;
};

TEST_P(FamilyPastes, ARecordCutAndPastedBackKeepsEveryRowOfItsFamily) {
    const FamilyCase& c = GetParam();
    const fs::path study = MakeStudy("study");
    const Rows record = FamilyRows(study / c.table, c.key, c.key);
    const std::map<std::string, Rows> family = Family(study, c.key, c.key);
    for (const auto& [table, rows] : family) ASSERT_FALSE(rows.empty()) << table;
    ASSERT_TRUE(app_.Start({(study / "study.apx").string()}));
    CAPXFormView* form = OpenForm(c.choices);
    ASSERT_NE(form, nullptr) << Messages();

    ASSERT_NO_FATAL_FAILURE(Give(*form, ID_EDIT_CUT));
    ASSERT_LT(RowOf(*form, c.listed), 0) << Listed(*form) << Messages();
    ASSERT_TRUE(fwtest::SendCommand(ID_FILE_SAVE_STUDY));
    for (const auto& [table, rows] : family)
        ASSERT_TRUE(FamilyRows(study / table, c.key, c.key).empty()) << table << " after the Cut";

    ASSERT_NO_FATAL_FAILURE(PasteAs(c.key));
    EXPECT_GE(RowOf(*form, c.listed), 0) << Listed(*form) << Messages();
    EXPECT_EQ(FamilyRows(study / c.table, c.key, c.key), record);
    for (const auto& [table, rows] : family)
        EXPECT_EQ(FamilyRows(study / table, c.key, c.key), rows) << table;
    EXPECT_TRUE(script_.Messages().empty()) << Messages();
}

TEST_P(FamilyPastes, ARecordCopiedIntoAnotherStudyTakesItsFamilyAndNotTheRowsThereOfItsKey) {
    const FamilyCase& c = GetParam();
    const fs::path first = MakeStudy("study");
    const std::map<std::string, Rows> family = Family(first, c.key, c.otherKey);
    // The second study holds a record of the same key, without rows of its own elsewhere.
    const fs::path second = MakeStudy("second");
    for (const char* table : c.familyTables)
        ASSERT_NO_FATAL_FAILURE(DropRows(second / table, c.key));
    ASSERT_TRUE(app_.Start({(first / "study.apx").string()}));
    CAPXFormView* form = OpenForm(c.choices);
    ASSERT_NE(form, nullptr) << Messages();
    ASSERT_NO_FATAL_FAILURE(Give(*form, ID_EDIT_COPY));

    ASSERT_TRUE(fwtest::SendCommand(ID_FILE_CLOSE_STUDY));
    ASSERT_TRUE(app_.App().OpenStudy((second / "study.apx").string())) << Messages();
    form = OpenForm(c.otherChoices);
    ASSERT_NE(form, nullptr) << Messages();
    ASSERT_NO_FATAL_FAILURE(PasteAs(c.otherKey));
    EXPECT_FALSE(
        fwtest::SavePng(*form->GetParentFrame(), std::string("family_paste_") + c.name).isEmpty());
    for (const auto& [table, rows] : family) {
        EXPECT_EQ(FamilyRows(second / table, c.otherKey, c.otherKey), rows) << table;
        EXPECT_TRUE(FamilyRows(second / table, c.key, c.key).empty()) << table;
    }
    EXPECT_TRUE(script_.Messages().empty()) << Messages();
}

const std::vector<FamilyCase> kFamilies = {
    {"CivilAirplane",
     IDR_AIRPLANE_TEMPLATE,
     "aircraft.dbf",
     {},
     "JETSM2",
     kJetsm2,
     {"profile.dbf", "procedur.dbf", "prof_pts.dbf", "flaps.dbf", "thr_jet.dbf", "thr_gnrl.dbf"},
     Padded("JETSM5", 12),
     {},
     true},
    {"Helicopter",
     IDR_HELO_TEMPLATE,
     "helicopter.dbf",
     {},
     "HELO03",
     Padded("HELO03", 12),
     {"prof_helo.dbf", "proc_helo.dbf"},
     Padded("HELO05", 12),
     {},
     true},
    {"MilitaryAirplane",
     IDR_MILITARY_AIRPLANE_DATA,
     "milacft.dbf",
     {},
     "MILJET2",
     Padded("MILJET2", 12),
     {"milprofile.dbf", "milprof_pts.dbf"},
     Padded("MILJET5", 12),
     {},
     true},
    {"Track",
     IDR_TRACK_TEMPLATE,
     "track.dbf",
     {{677, "27      "}},
     "A-AX      -0",
     "27      AAX      0",
     {"trk_segs.dbf"},
     "05      AAX      0",
     {{677, "05      "}},
     false},
};

INSTANTIATE_TEST_SUITE_P(Tables, FamilyPastes, ::testing::ValuesIn(kFamilies),
                         [](const ::testing::TestParamInfo<FamilyCase>& info) {
                             return info.param.name;
                         });

// A helicopter whose steps' table cannot be read cannot take its family along: Cut puts
// nothing on the clipboard and deletes nothing, and says why.
TEST(FamilyPastesRefused, ARecordWhoseFamilyCannotBeReadIsNeitherCopiedNorCut) {
    fwtest::Script script;
    apptest::AppDriver app;
    const fs::path study = app.CopyDemo();
    ASSERT_FALSE(study.empty());
    ASSERT_NO_FATAL_FAILURE(WriteOwnRows(study));
    std::ofstream(study / "proc_helo.dbf", std::ios::binary | std::ios::trunc) << "not a table";
    const Rows helicopter = FamilyRows(study / "helicopter.dbf", "HELO03 ", "HELO03 ");
    const Rows profiles = FamilyRows(study / "prof_helo.dbf", "HELO03 ", "HELO03 ");
    ASSERT_FALSE(helicopter.empty());
    ASSERT_FALSE(profiles.empty());
    ASSERT_TRUE(app.Start({(study / "study.apx").string()}));
    ASSERT_NE(app.MainFrame()->OpenTableDocument(IDR_HELO_TEMPLATE, nullptr, TRUE), nullptr);
    CAPXFormView* form = ActiveForm(*app.MainFrame());
    ASSERT_NE(form, nullptr);

    fwtest::ClickRow(form, CAPXFormView::kRecordList, RowOf(*form, "HELO03"));
    ASSERT_TRUE(fwtest::SendCommand(ID_EDIT_CUT));
    const std::vector<std::string> texts = script.Texts();
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const std::string& text) {
        return text.find("Could not open related child file") != std::string::npos;
    })) << testing::PrintToString(texts);
    EXPECT_GE(RowOf(*form, "HELO03"), 0);
    EXPECT_TRUE(apx::app::RecordClipboard::Get().IsEmpty());
    ASSERT_TRUE(fwtest::SendCommand(ID_FILE_SAVE_STUDY));
    EXPECT_EQ(FamilyRows(study / "helicopter.dbf", "HELO03 ", "HELO03 "), helicopter);
    EXPECT_EQ(FamilyRows(study / "prof_helo.dbf", "HELO03 ", "HELO03 "), profiles);
}

}  // namespace
}  // namespace formsdelete
