// One field edited changes one field: the record forms of the tables with values in units,
// driven offscreen on a copy of the demo study kept in feet and on one kept in metres. A
// record edited in one box and committed keeps every other field of its row byte for byte
// (a metric study shows rounded values, and converting them back would change what the
// user never touched); the box edited is stored as typed, converted once. The same for a
// rename, for a copy pasted under a new name and for aircraft included from the system data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "apx/app/doc_lists.h"
#include "apx/app/documents/apx_doc.h"
#include "apx/app/frame/main_frame.h"
#include "apx/app/study/study_doc.h"
#include "apx/app/study/study_services.h"
#include "apx/app/study/study_settings.h"
#include "apx/app/testing/app_driver.h"
#include "apx/app/views/apx_form_view.h"
#include "apx/profiles/calc_profile_pt_doc.h"
#include "apx/res/ids.h"
#include "platform/base/testing/temp_dir.h"
#include "platform/qt/dialog.h"
#include "platform/qt/listbox.h"
#include "platform/qt/testing/fwtest.h"

namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string()
                                      : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::size_t Word(const std::string& bytes, std::size_t at) {
    return static_cast<unsigned char>(bytes[at]) |
           static_cast<std::size_t>(static_cast<unsigned char>(bytes[at + 1])) << 8;
}

// A table as its file holds it: the field names and each row's field texts as they stand.
class Table {
public:
    explicit Table(const fs::path& path) : m_bytes(apx::testing::readFile(path)) {
        if (m_bytes.size() < 32) return;
        m_count = Word(m_bytes, 4) | Word(m_bytes, 6) << 16;
        m_header = Word(m_bytes, 8);
        m_recordLength = Word(m_bytes, 10);
        std::size_t offset = 1;  // after the deletion mark
        for (std::size_t at = 32; at + 32 <= m_header && m_bytes[at] != '\x0d'; at += 32) {
            names.push_back(m_bytes.substr(at, 11).c_str());
            m_numeric.push_back(m_bytes[at + 11] == 'N');
            m_widths.push_back(static_cast<unsigned char>(m_bytes[at + 16]));
            m_offsets.push_back(offset);
            offset += m_widths.back();
        }
        if (m_bytes.size() < m_header + m_count * m_recordLength) m_count = 0;
    }
    std::size_t Count() const { return m_count; }
    Strings Row(std::size_t row) const {
        Strings fields;
        for (std::size_t f = 0; f < names.size(); ++f)
            fields.push_back(m_bytes.substr(At(row, f), m_widths[f]));
        return fields;
    }
    // The row whose first fields, blanks cut, are `key`; -1 when none is.
    int Find(const Strings& key) const {
        for (std::size_t row = 0; row < m_count; ++row) {
            const Strings fields = Row(row);
            bool same = key.size() <= fields.size();
            for (std::size_t f = 0; same && f < key.size(); ++f)
                same = Trimmed(fields[f]) == key[f];
            if (same) return static_cast<int>(row);
        }
        return -1;
    }
    int Field(const std::string& name) const {
        for (std::size_t f = 0; f < names.size(); ++f)
            if (names[f] == name) return static_cast<int>(f);
        return -1;
    }
    // A number right-justified, a text left-justified.
    void Set(std::size_t row, std::size_t f, const std::string& text) {
        const std::string pad(m_widths[f] - std::min(text.size(), m_widths[f]), ' ');
        m_bytes.replace(At(row, f), m_widths[f], m_numeric[f] ? pad + text : text + pad);
    }
    // Only the rows `keep` chooses.
    void KeepRows(const std::function<bool(const Strings&)>& keep) {
        std::string records;
        std::size_t kept = 0;
        for (std::size_t row = 0; row < m_count; ++row)
            if (keep(Row(row))) {
                records += m_bytes.substr(m_header + row * m_recordLength, m_recordLength);
                ++kept;
            }
        m_bytes = m_bytes.substr(0, m_header) + records + '\x1a';
        m_count = kept;
        for (int i = 0; i < 4; ++i) m_bytes[4 + i] = static_cast<char>(kept >> (8 * i) & 0xff);
    }
    void Write(const fs::path& path) const {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << m_bytes;
    }

    Strings names;

private:
    std::size_t At(std::size_t row, std::size_t f) const {
        return m_header + row * m_recordLength + m_offsets[f];
    }

    std::string m_bytes;
    std::vector<bool> m_numeric;
    std::vector<std::size_t> m_offsets, m_widths;
    std::size_t m_count = 0, m_header = 0, m_recordLength = 0;
};

// Sets a field of the row with `key` in a table file.
void SetField(const fs::path& path, const Strings& key, const std::string& field,
              const std::string& text) {
    Table table(path);
    const int row = table.Find(key);
    const int f = table.Field(field);
    ASSERT_GE(row, 0) << path;
    ASSERT_GE(f, 0) << field;
    table.Set(static_cast<std::size_t>(row), static_cast<std::size_t>(f), text);
    table.Write(path);
}

fs::path SystemTable(const std::string& table) {
    return fs::path(APX_BIN_DIR) / "sys_data" / fs::path(table).filename();
}

// Rows of the user's own for the study: the system data's rows of `table` whose first
// fields are one of `keys`, with `field` renamed to `name`.
void WriteUserRows(const fs::path& study, const std::string& table,
                   const std::vector<Strings>& keys, const std::string& field,
                   const std::string& name) {
    Table rows(SystemTable(table));
    rows.KeepRows([&keys](const Strings& row) {
        for (const Strings& key : keys) {
            bool same = true;
            for (std::size_t f = 0; same && f < key.size(); ++f) same = Trimmed(row[f]) == key[f];
            if (same) return true;
        }
        return false;
    });
    ASSERT_GT(rows.Count(), 0u) << table;
    const int f = rows.Field(field);
    ASSERT_GE(f, 0) << field;
    for (std::size_t row = 0; row < rows.Count(); ++row)
        rows.Set(row, static_cast<std::size_t>(f), name);
    rows.Write(study / table);
}

// The row with `key` of one of the study's tables, as it stands in its file; a standard row
// the study does not hold yet as the system data has it.
Strings RowNow(const fs::path& study, const std::string& table, const Strings& key) {
    for (const fs::path& path : {study / table, SystemTable(table)}) {
        const Table rows(path);
        if (const int row = rows.Find(key); row >= 0)
            return rows.Row(static_cast<std::size_t>(row));
    }
    return {};
}

// The tables an airplane's copy takes along, each with the leading fields that key its rows
// (the airplane first). A thrust coefficient row holds its values right-justified, in its
// character columns too, whereas the system data's files hold those left-justified.
struct ChildTable {
    const char* table;
    std::size_t keyFields;
    bool valuesRightJustified = false;
};
const ChildTable kChildTables[] = {
    {"profile.dbf", 4},        {"procedur.dbf", 5},      {"prof_pts.dbf", 5},
    {"flaps.dbf", 3},          {"thr_jet.dbf", 2, true}, {"thr_prop.dbf", 2, true},
    {"thr_gnrl.dbf", 2, true},
};

using KeyedRows = std::map<Strings, Strings>;

Strings KeyOf(const Strings& row, std::size_t fields) {
    Strings key;
    for (std::size_t f = 0; f < fields; ++f) key.push_back(Trimmed(row[f]));
    return key;
}

// Airplane `id`'s rows of a table as the study has them: its own file's, then the system
// data's under the keys the file does not hold.
KeyedRows AirplaneRows(const fs::path& study, const ChildTable& child, const std::string& id) {
    KeyedRows rows;
    for (const fs::path& path : {study / child.table, SystemTable(child.table)}) {
        const Table table(path);
        for (std::size_t r = 0; r < table.Count(); ++r) {
            const Strings row = table.Row(r);
            if (Trimmed(row[0]) == id) rows.emplace(KeyOf(row, child.keyFields), row);
        }
    }
    return rows;
}

// A row of an airplane as its copy `copy` holds it: the copy's identifier in the airplane's
// field, and a profile identifier of the standard data (field `profile`, when >= 0) marked
// as the user's own: STANDARD is STANDAR*.
Strings AsCopy(Strings row, std::size_t airplane, int profile, const std::string& copy) {
    row[airplane] = copy + std::string(row[airplane].size() - copy.size(), ' ');
    if (profile >= 0 && Trimmed(row[static_cast<std::size_t>(profile)]) == "STANDARD")
        row[static_cast<std::size_t>(profile)] = "STANDAR*";
    return row;
}

// The points flight in mode P computes for airplane `id`'s departures off runway 09 in
// CASE1, as calc_prof_pts.dbf holds them (airplane in field 2, profile in field 5), sorted.
std::vector<Strings> FlownDepartures(const fs::path& study, const std::string& id) {
    const apx::profiles::ProfileGraphKey key{id.c_str(), "CASE1", "09", 'D'};
    std::string message;
    EXPECT_TRUE(apx::profiles::IsFlightSuccess(apx::profiles::RunProfileFlight(key, message)))
        << id << ": " << message;
    const Table table(study / "calc_prof_pts.dbf");
    std::vector<Strings> rows;
    for (std::size_t r = 0; r < table.Count(); ++r) rows.push_back(table.Row(r));
    std::sort(rows.begin(), rows.end());
    return rows;
}

// One edit made in a form: a box of a listed record typed into and the record committed.
struct Edit {
    const char* what;
    UINT form;                                        // the form's document template
    const char* folder;                               // its case or scenario folder, or none
    const char* table;                                // within the study
    Strings key;                                      // the leading fields of the row, blanks cut
    std::vector<std::pair<int, const char*>> choose;  // combo boxes set before the row
    const char* row;                                  // how its list row starts
    int box;
    const char* typedFeet;
    const char* typedMetres;
    const char* field;      // the field the box edits
    const char* stored;     // what that field then holds, blanks cut, in either study
    Strings keyAfter = {};  // the row's key after a rename
};

// Feet study: typed in feet, pounds, knots, nautical miles; metric one: metres, kilograms,
// km/h, kilometres. Values stored: 460 m is 1509.19 ft, 46 m 150.92 ft, 200000 kg 440924.5
// lb, 12 m 39.37 ft, 100 m 328.08 ft, 2 km 1.07991 nmi, -15 km/h -8.0994 kt, 140000 kg
// 308646.9 lb. The case is committed a second time with its headwind shown as -15.0 km/h.
const std::vector<Edit>& Edits() {
    static const std::vector<Edit> edits = {
        {"runway end: glide slope",
         IDR_RWY_END_TEMPLATE,
         nullptr,
         "rwy_end.dbf",
         {"27"},
         {},
         "27",
         IDC_END_GLIDE,
         "3.5",
         "3.5",
         "GLIDE",
         "3.5"},
        {"runway end: elevation",
         IDR_RWY_END_TEMPLATE,
         nullptr,
         "rwy_end.dbf",
         {"27"},
         {},
         "27",
         IDC_END_ELEV,
         "1509.2",
         "460.0",
         "ELEV",
         "1509.2"},
        {"runway: airport",
         IDR_RUNWAY_TEMPLATE,
         nullptr,
         "runway.dbf",
         {"09"},
         {},
         "09",
         IDC_RWY_AIRPORT,
         "XDMA",
         "XDMA",
         "AIRPORT",
         "XDMA"},
        {"runway: width",
         IDR_RUNWAY_TEMPLATE,
         nullptr,
         "runway.dbf",
         {"04"},
         {},
         "04",
         IDC_RWY_WIDTH,
         "151",
         "46",
         "WIDTH",
         "151"},
        {"airplane: description",
         IDR_AIRPLANE_TEMPLATE,
         nullptr,
         "aircraft.dbf",
         {"JETLG1"},
         {},
         "JETLG1",
         IDC_ACFT_DESC,
         "Edited large jet",
         "Edited large jet",
         "DESCRIP",
         "Edited large jet"},
        {"airplane: takeoff weight",
         IDR_AIRPLANE_TEMPLATE,
         nullptr,
         "aircraft.dbf",
         {"JETLG1"},
         {},
         "JETLG1",
         IDC_ACFT_MGTW,
         "440925",
         "200000",
         "MGTW",
         "440925"},
        {"helicopter: description",
         IDR_HELO_TEMPLATE,
         nullptr,
         "helicopter.dbf",
         {"HELO01"},
         {},
         "HELO01",
         IDC_HELO_DESC,
         "Edited light helicopter",
         "Edited light helicopter",
         "DESCRIP",
         "Edited light helicopter"},
        {"helicopter: description of the heavier",
         IDR_HELO_TEMPLATE,
         nullptr,
         "helicopter.dbf",
         {"HELO02"},
         {},
         "HELO02",
         IDC_HELO_DESC,
         "Edited medium helicopter",
         "Edited medium helicopter",
         "DESCRIP",
         "Edited medium helicopter"},
        {"helicopter: diameter",
         IDR_HELO_TEMPLATE,
         nullptr,
         "helicopter.dbf",
         {"HELO01"},
         {},
         "HELO01",
         IDC_HELO_DIAM,
         "39.4",
         "12.0",
         "DIAM",
         "39.4"},
        {"location point: latitude",
         IDR_LOCATION_POINTS,
         nullptr,
         "loc_pts.dbf",
         {"SCHL01"},
         {},
         "SCHL01",
         IDC_PT_X,
         "39.770000",
         "39.770000",
         "LATITUDE",
         "39.770000"},
        {"location point: height",
         IDR_LOCATION_POINTS,
         nullptr,
         "loc_pts.dbf",
         {"CHRC01"},
         {},
         "CHRC01",
         IDC_LOC_HEIGHT,
         "328",
         "100",
         "HEIGHT",
         "328"},
        {"grid: threshold",
         IDR_GRID_TEMPLATE,
         "SCEN1",
         "SCEN1/grid.dbf",
         {"STD1"},
         {},
         "STD1",
         IDC_GRID_THRESHOLD,
         "80.0",
         "80.0",
         "THRESH",
         "80.0"},
        {"grid: spacing",
         IDR_GRID_TEMPLATE,
         "SCEN1",
         "SCEN1/grid.dbf",
         {"STD1"},
         {},
         "STD1",
         IDC_GRID_DI,
         "1.0799",
         "2.0000",
         "DIST_I",
         "1.0799"},
        {"case: description",
         IDR_CASE_TEMPLATE,
         nullptr,
         "case.dbf",
         {"CASE1"},
         {},
         "CASE1",
         IDC_CASE_DESCRIPTION,
         "Edited day",
         "Edited day",
         "DESCRIP",
         "Edited day"},
        {"case: headwind",
         IDR_CASE_TEMPLATE,
         nullptr,
         "case.dbf",
         {"CASE1"},
         {},
         "CASE1",
         IDC_CASE_HEADWIND,
         "-8.1",
         "-15",
         "HEADWIND",
         "-8.1"},
        {"case: committed again",
         IDR_CASE_TEMPLATE,
         nullptr,
         "case.dbf",
         {"CASE1"},
         {},
         "CASE1",
         IDC_CASE_DESCRIPTION,
         "Edited twice",
         "Edited twice",
         "DESCRIP",
         "Edited twice"},
        {"profile: renamed",
         IDR_CIVIL_PROFILE_IDENTIFIERS,
         nullptr,
         "profile.dbf",
         {"JETLG1", "D", "MINE", "1"},
         {{IDC_PROF_ACFT, "JETLG1      "}},
         "DEP-MINE    1",
         IDC_PROF_ID,
         "MINE2",
         "MINE2",
         "PROFILE",
         "MINE2",
         {"JETLG1", "D", "MINE2", "1"}},
        {"profile: weight",
         IDR_CIVIL_PROFILE_IDENTIFIERS,
         nullptr,
         "profile.dbf",
         {"JETLG1", "D", "MINE2", "1"},
         {{IDC_PROF_ACFT, "JETLG1      "}},
         "DEP-MINE2   1",
         IDC_PROF_WEIGHT,
         "308647",
         "140000",
         "WEIGHT",
         "308647"},
        {"fixed point: thrust",
         IDR_CIVIL_FIXED_POINT_PROFILES,
         nullptr,
         "prof_pts.dbf",
         {"JETSM1", "D", "MINE", "1", "4"},
         {{IDC_PTS_ACFT, "JETSM1"}, {IDC_PTS_PROFILE, "DEP-MINE    1"}},
         "  4",
         IDC_PTS_THRUST,
         "63.00",
         "63.00",
         "THRUST",
         "63.00"},
        {"run-up: heading",
         IDR_RUNUP_TEMPLATE,
         "CASE1",
         "CASE1/ops_rnup.dbf",
         {"JETLG1", "PAD1"},
         {{IDC_RNUP_ACFT, "JETLG1"}},
         "PAD1",
         IDC_RNUP_HEADING,
         "260.0",
         "260.0",
         "HEADING",
         "260.0"},
        {"airplane: renamed",
         IDR_AIRPLANE_TEMPLATE,
         nullptr,
         "aircraft.dbf",
         {"JETSM1"},
         {},
         "JETSM1",
         IDC_ACFT_ID,
         "JETSM9",
         "JETSM9",
         "ACFT",
         "JETSM9",
         {"JETSM9"}},
    };
    return edits;
}

class EditedFields : public ::testing::TestWithParam<bool> {
protected:
    bool Metric() const { return GetParam(); }
    // The demo copy in the study's units, with values whose display in metres is rounded:
    // a location point 100 ft high, CASE1's headwind at the range's end (-9.9 kt), and
    // profiles of the user's own (JETLG1 and JETSM1 "MINE", the latter flown by points)
    // made of the system data's.
    void StartStudy(const std::function<void(const fs::path&)>& prepare = {}) {
        study_ = app_.CopyDemo();
        ASSERT_FALSE(study_.empty());
        if (Metric()) {
            ASSERT_TRUE(apptest::EditStudyHeader(study_ / "study.apx", [](StudyHeader& h) {
                h.units = 1;
                h.elevation = 457.2f;  // 1500 ft
            }));
        }
        ASSERT_NO_FATAL_FAILURE(SetField(study_ / "loc_pts.dbf", {"SCHL01"}, "HEIGHT", "100"));
        ASSERT_NO_FATAL_FAILURE(SetField(study_ / "case.dbf", {"CASE1"}, "HEADWIND", "-9.9"));
        ASSERT_NO_FATAL_FAILURE(WriteUserRows(
            study_, "profile.dbf",
            {{"JETLG1", "D", "STANDARD", "1"}, {"JETSM1", "D", "POINTS", "1"}}, "PROFILE", "MINE"));
        ASSERT_NO_FATAL_FAILURE(WriteUserRows(study_, "prof_pts.dbf",
                                              {{"JETSM1", "D", "POINTS", "1"}}, "PROFILE", "MINE"));
        if (prepare) prepare(study_);
        ASSERT_TRUE(app_.Start({(study_ / "study.apx").string()}));
    }
    CAPXFormView* OpenForm(UINT templateId, const char* folder) {
        CStaticDoc* doc = app_.MainFrame()->OpenTableDocument(templateId, folder, TRUE);
        if (doc == nullptr) return nullptr;
        for (POSITION pos = doc->GetFirstViewPosition(); pos != nullptr;)
            if (auto* form = dynamic_cast<CAPXFormView*>(doc->GetNextView(pos))) return form;
        return nullptr;
    }
    static int RowStarting(CWnd* form, const char* start) {
        const Strings rows = fwtest::ListRows(form, CAPXFormView::kRecordList);
        for (std::size_t row = 0; row < rows.size(); ++row)
            if (rows[row].rfind(start, 0) == 0) return static_cast<int>(row);
        return -1;
    }
    std::string Messages() const { return testing::PrintToString(script_.Texts()); }
    // After the edit, the row holds `edit.stored` in the field edited and every other field
    // as `before`; the table's other rows are as `others` held them.
    void ExpectOnlyTheFieldChanged(const Edit& edit, const Strings& before, const Table& others) {
        const Table after(study_ / edit.table);
        const int row = after.Find(edit.keyAfter.empty() ? edit.key : edit.keyAfter);
        ASSERT_GE(row, 0) << edit.table << " holds no row of the edit";
        const Strings now = after.Row(static_cast<std::size_t>(row));
        ASSERT_EQ(now.size(), before.size());
        for (std::size_t f = 0; f < now.size(); ++f) {
            if (after.names[f] == edit.field)
                EXPECT_EQ(Trimmed(now[f]), edit.stored) << edit.field;
            else
                EXPECT_EQ(now[f], before[f]) << after.names[f] << " not edited";
        }
        for (std::size_t other = 0; other < others.Count(); ++other) {
            const Strings old = others.Row(other);
            Strings key;
            for (std::size_t f = 0; f < edit.key.size(); ++f) key.push_back(Trimmed(old[f]));
            if (key == edit.key) continue;
            const int same = after.Find(key);
            ASSERT_GE(same, 0) << "row " << testing::PrintToString(key) << " lost";
            EXPECT_EQ(after.Row(static_cast<std::size_t>(same)), old);
        }
    }
    void MakeEdit(const Edit& edit) {
        SCOPED_TRACE(edit.what);
        const Strings before = RowNow(study_, edit.table, edit.key);
        ASSERT_FALSE(before.empty()) << edit.table;
        const Table others(study_ / edit.table);
        CAPXFormView* form = OpenForm(edit.form, edit.folder);
        ASSERT_NE(form, nullptr);
        for (const auto& [combo, entry] : edit.choose) fwtest::Select(form, combo, entry);
        const int row = RowStarting(form, edit.row);
        ASSERT_GE(row, 0) << testing::PrintToString(
            fwtest::ListRows(form, CAPXFormView::kRecordList));
        fwtest::ClickRow(form, CAPXFormView::kRecordList, row);
        const std::size_t shown = script_.Texts().size();
        fwtest::Type(form, edit.box, Metric() ? edit.typedMetres : edit.typedFeet);
        ASSERT_TRUE(fwtest::SendCommand(ID_EDIT_COMMIT_RECORD));
        EXPECT_EQ(script_.Texts().size(), shown) << Messages();
        ASSERT_TRUE(form->GetDocument()->OnSaveDocument(nullptr));
        ExpectOnlyTheFieldChanged(edit, before, others);
    }

    fwtest::Script script_;
    apptest::AppDriver app_;
    fs::path study_;
};

TEST_P(EditedFields, EachFormStoresTheFieldEditedAndKeepsTheOthers) {
    ASSERT_NO_FATAL_FAILURE(StartStudy());
    for (const Edit& edit : Edits()) ASSERT_NO_FATAL_FAILURE(MakeEdit(edit));
    // The case as it now shows: a headwind of -15 km/h is -15.0 again.
    CAPXFormView* cases = OpenForm(IDR_CASE_TEMPLATE, nullptr);
    ASSERT_NE(cases, nullptr);
    fwtest::ClickRow(cases, CAPXFormView::kRecordList, 0);
    CString headwind;
    cases->GetDlgItemText(IDC_CASE_HEADWIND, headwind);
    EXPECT_EQ(Trimmed(headwind.str()), Metric() ? "-15.0" : "-8.1");
    EXPECT_FALSE(fwtest::SavePng(*cases->GetParentFrame(),
                                 Metric() ? "edited_case_metres" : "edited_case_feet")
                     .isEmpty());
}

// An airplane copied and pasted under a new name: the copy holds the original's numbers,
// and so do the profiles it takes along.
TEST_P(EditedFields, APastedCopyHoldsTheOriginalsNumbers) {
    ASSERT_NO_FATAL_FAILURE(StartStudy());
    CAPXFormView* form = OpenForm(IDR_AIRPLANE_TEMPLATE, nullptr);
    ASSERT_NE(form, nullptr);
    fwtest::ClickRow(form, CAPXFormView::kRecordList, RowStarting(form, "JETLG1"));
    ASSERT_TRUE(fwtest::SendCommand(ID_EDIT_COPY));
    script_.OnDialog([](CDialog& d) {
        fwtest::Type(&d, IDC_COPY_AS_ID, "JETLGC");
        fwtest::Click(&d, IDOK);
    });
    ASSERT_TRUE(fwtest::SendCommand(ID_EDIT_PASTE));
    ASSERT_TRUE(form->GetDocument()->OnSaveDocument(nullptr));
    CStaticDoc* profiles =
        app_.MainFrame()->OpenTableDocument(IDR_CIVIL_PROFILE_IDENTIFIERS, nullptr, FALSE);
    ASSERT_NE(profiles, nullptr);
    ASSERT_TRUE(profiles->OnSaveDocument(nullptr));

    Strings copy = RowNow(study_, "aircraft.dbf", {"JETLGC"});
    ASSERT_FALSE(copy.empty()) << Messages();
    copy[0] = RowNow(study_, "aircraft.dbf", {"JETLG1"})[0];
    EXPECT_EQ(copy, RowNow(study_, "aircraft.dbf", {"JETLG1"}));
    for (const char* stage : {"1", "2"}) {
        Strings profile = RowNow(study_, "profile.dbf", {"JETLGC", "D", "STANDAR*", stage});
        ASSERT_FALSE(profile.empty()) << stage;
        const Strings original = RowNow(study_, "profile.dbf", {"JETLG1", "D", "STANDARD", stage});
        profile[0] = original[0];
        profile[2] = original[2];
        EXPECT_EQ(profile, original) << stage;
    }
}

// Airplanes copied and pasted under new names take their profiles along, and each copied
// profile its procedure steps or fixed points, under the key the profile is stored with
// (STANDARD marked STANDAR* as the user's own), and their flaps and thrust coefficients:
// every row the original has, byte for byte but for the key. The originals keep theirs, and
// flight computes the same profile points for a copy as for its original.
TEST_P(EditedFields, APastedAirplanesProfilesKeepTheirStepsAndPoints) {
    ASSERT_NO_FATAL_FAILURE(StartStudy([](const fs::path& study) {
        // Steps of the user's own for JETLG1's profile MINE.
        WriteUserRows(study, "procedur.dbf", {{"JETLG1", "D", "STANDARD", "1"}}, "PROFILE", "MINE");
    }));
    // Steps, flaps, jet and general thrust (JETLG1, JETSM1), fixed points (JETSM1, PISTN1),
    // propeller thrust (TPROP1).
    const std::vector<std::pair<std::string, std::string>> copies = {
        {"JETLG1", "JETLGC"}, {"JETSM1", "JETSMC"}, {"PISTN1", "PISTNC"}, {"TPROP1", "TPROPC"}};
    std::map<std::pair<std::string, std::string>, KeyedRows> before;
    for (const auto& [original, copy] : copies)
        for (const ChildTable& child : kChildTables)
            before[{original, child.table}] = AirplaneRows(study_, child, original);

    CAPXFormView* form = OpenForm(IDR_AIRPLANE_TEMPLATE, nullptr);
    ASSERT_NE(form, nullptr);
    for (const auto& [original, copy] : copies) {
        const int row = RowStarting(form, original.c_str());
        ASSERT_GE(row, 0) << original;
        fwtest::ClickRow(form, CAPXFormView::kRecordList, row,
                         original == copies.front().first ? Qt::NoModifier : Qt::ControlModifier);
    }
    ASSERT_TRUE(fwtest::SendCommand(ID_EDIT_COPY));
    for (std::size_t i = 0; i < copies.size(); ++i)
        script_.OnDialog([&copies](CDialog& d) {
            CString label;
            d.GetDlgItemText(IDC_COPY_AS_LABEL, label);
            for (const auto& [original, copy] : copies)
                if (label.str().find(original) != std::string::npos)
                    fwtest::Type(&d, IDC_COPY_AS_ID, copy.c_str());
            fwtest::Click(&d, IDOK);
        });
    ASSERT_TRUE(fwtest::SendCommand(ID_EDIT_PASTE));
    // The user looks at the copies' profiles, then saves the study.
    ASSERT_NE(OpenForm(IDR_CIVIL_PROFILE_IDENTIFIERS, nullptr), nullptr);
    ASSERT_TRUE(app_.App().SaveStudy(nullptr));
    EXPECT_TRUE(script_.Texts().empty()) << Messages();

    for (const auto& [original, copy] : copies) {
        SCOPED_TRACE(copy);
        std::size_t rows = 0;
        for (const ChildTable& child : kChildTables) {
            SCOPED_TRACE(child.table);
            const KeyedRows& originals = before[{original, child.table}];
            EXPECT_EQ(AirplaneRows(study_, child, original), originals);
            const int profile = Table(SystemTable(child.table)).Field("PROFILE");
            KeyedRows expected;
            for (const auto& [key, row] : originals) {
                Strings copied = AsCopy(row, 0, profile, copy);
                for (std::size_t f = child.keyFields; child.valuesRightJustified && f < row.size();
                     ++f) {
                    const std::string value = Trimmed(copied[f]);
                    copied[f] = std::string(copied[f].size() - value.size(), ' ') + value;
                }
                expected.emplace(KeyOf(copied, child.keyFields), copied);
            }
            EXPECT_EQ(AirplaneRows(study_, child, copy), expected);
            rows += originals.size();
        }
        EXPECT_GT(rows, 0u);
        std::vector<Strings> expected;
        for (const Strings& point : FlownDepartures(study_, original))
            expected.push_back(AsCopy(point, 1, 4, copy));
        std::sort(expected.begin(), expected.end());
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(FlownDepartures(study_, copy), expected);
    }
}

// Aircraft included from the system data: the study's rows are the system data's, byte
// for byte, whatever the units the study shows.
TEST_P(EditedFields, IncludedAircraftHoldTheSystemDatasNumbers) {
    ASSERT_NO_FATAL_FAILURE(StartStudy([](const fs::path& study) {
        // The operations of the aircraft taken out and included again.
        fs::remove(study / "CASE1" / "ops_flt.dbf");
        fs::remove(study / "CASE1" / "ops_aprt.dbf");
        fs::remove(study / "CASE1" / "ops_helo.dbf");
    }));
    CStudyDoc* study = app_.App().GetOpenStudy();
    ASSERT_NE(study, nullptr);
    struct Include {
        int list;
        UINT setup;
        const char* id;
        const char* table;
    } const includes[] = {
        {apx::app::kListCivil, ID_SETUP_CIVIL_AIRPLANES, "TPROP1", "aircraft.dbf"},
        {apx::app::kListHelicopters, ID_SETUP_HELICOPTERS, "HELO02", "helicopter.dbf"},
        {apx::app::kListMilitary, ID_SETUP_MILITARY_AIRPLANES, "MILJET1", "milacft.dbf"},
    };
    for (const Include& include : includes) {
        SCOPED_TRACE(include.id);
        CString id(include.id);
        while (id.GetLength() < apx::app::kAircraftIdWidth) id += " ";
        auto* table = dynamic_cast<CAPXDoc*>(app_.App().OpenDocumentById(
            apx::app::kListStudy, apx::app::AircraftListTemplate(include.list)));
        ASSERT_NE(table, nullptr);
        if (study->IsAircraftInStudy(id, include.list) != 0) {
            ASSERT_EQ(study->RemoveAircraftRecords({id}, include.list), 1) << Messages();
        }
        script_.OnDialog([&include](CDialog& d) {
            const Strings rows = fwtest::ListRows(&d, IDC_AVAILABLE_LIST);
            for (std::size_t row = 0; row < rows.size(); ++row)
                if (rows[row].rfind(include.id, 0) == 0)
                    fwtest::ClickRow(&d, IDC_AVAILABLE_LIST, static_cast<int>(row));
            fwtest::Click(&d, IDC_INCLUDE);
            fwtest::Click(&d, IDOK);
        });
        ASSERT_TRUE(fwtest::SendCommand(include.setup));
        ASSERT_TRUE(table->HasKey(id)) << Messages();
        ASSERT_TRUE(table->OnSaveDocument(nullptr));
        const Table system(SystemTable(include.table));
        const int original = system.Find({include.id});
        ASSERT_GE(original, 0);
        const Table saved(study_ / include.table);
        const int row = saved.Find({include.id});
        ASSERT_GE(row, 0) << include.table;
        EXPECT_EQ(saved.Row(static_cast<std::size_t>(row)),
                  system.Row(static_cast<std::size_t>(original)));
    }
}

INSTANTIATE_TEST_SUITE_P(Units, EditedFields, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Metres" : "Feet";
                         });

}  // namespace
