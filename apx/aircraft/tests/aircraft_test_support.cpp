/*
 * Prepares and inspects a copied apx study for the aircraft tests. CopyStudy sets study_, and
 * every later helper builds its paths from it, so CopyStudy comes first. The table writers,
 * SetAircraftList and UseLooseProfilesWithout change files on disk and so must run before Start.
 * The later helpers open documents through the current DocumentLists, add or copy records, and
 * read form controls. SawMessage and SawMessageUnder search the message boxes that script
 * recorded. ReadForFlight runs flight's own set-up and readers on the same folder, and Dump runs
 * the build's dbftool on a table file.
 */
#include "aircraft_test_support.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "apx/app/doc_lists.h"
#include "apx/app/views/apx_form_view.h"
#include "apx/core/tests/dbf_test_support.h"
#include "apx/noise/noise_curve_record.h"
#include "apx/res/ids.h"
#include "platform/qt/listbox.h"

namespace aircrafttest {

// Trimming makes rows easy to compare with plain literals. A row of only blanks becomes empty,
// because find_last_not_of returns npos and npos + 1 wraps to 0.
std::vector<std::string> RecordRows(CWnd* form) {
    std::vector<std::string> rows = fwtest::ListRows(form, CAPXFormView::kRecordList);
    for (std::string& row : rows) row.erase(row.find_last_not_of(' ') + 1);
    return rows;
}

using apx::core::testing::FieldSpec;
using apx::core::testing::TableSpec;

namespace {

// Pads a character field to its exact width, cutting longer text. For example, Left("JETX", 12)
// gives "JETX" followed by eight blanks.
std::string Left(const std::string& text, std::size_t width) {
    std::string out = text.substr(0, width);
    out.resize(width, ' ');
    return out;
}

// Right-aligns a numeric field the way dBASE stores numbers. For example, Right("5000", 7) gives "
// 5000". Text longer than the width keeps only its first width characters.
std::string Right(const std::string& text, std::size_t width) {
    return text.size() >= width ? text.substr(0, width)
                                : std::string(width - text.size(), ' ') + text;
}

}  // namespace

void AircraftStudy::CopyStudy() {
    // The later helpers treat an empty path as "no study", so the test stops here when the demo
    // could not be copied.
    study_ = app.CopyDemo();
    ASSERT_FALSE(study_.empty());
}

void AircraftStudy::Start() { ASSERT_TRUE(app.Start({(study_ / "study.apx").string()})); }

void AircraftStudy::UseLooseProfilesWithout(const char* airplane, char op, const char* stage) {
    // The folder that UseLinkedProgramFolder returns is where the reduced profile.dbf is written.
    const fs::path program = apptest::UseLinkedProgramFolder(app.Home());
    const auto trimmed = [](std::string text) {
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    };
    ASSERT_TRUE(apptest::WriteLooseSystemTable(
        program, "profile.dbf", [&](const apx::engines::DbfTable& record, auto&) {
            // The filter is true for every row except one that matches the airplane, the operation
            // character and the stage all at once. Only those profiles are left out of the loose
            // table.
            return trimmed(record.get_text(1)) != airplane || record.get_char(2) != op ||
                   trimmed(record.get_text(4)) != stage;
        }));
    // This checks that no sys_data folder exists under the data folder yet, as on a first start.
    ASSERT_FALSE(fs::exists(app.Home().data / "apx" / "sys_data"));
}

void AircraftStudy::WriteAirplanes(const std::vector<AirplaneRow>& rows, const char* table) {
    TableSpec spec;
    // The widths add up to 96 characters. With the leading flag byte, each record string must be
    // exactly 97 characters long.
    spec.fields = {{"ACFT", 'C', 12},     {"DESCRIP", 'C', 40}, {"W", 'C', 1},
                   {"O", 'C', 1},         {"E", 'C', 1},        {"S", 'C', 1},
                   {"NOISE", 'C', 12},    {"ENGINES", 'N', 1},  {"ATR", 'C', 1},
                   {"MGTW", 'N', 7},      {"MGLW", 'N', 7},     {"STOP", 'N', 5},
                   {"COEF_TYPE", 'C', 1}, {"THRUST", 'N', 6}};
    // The leading blank is the dBASE deletion flag, where a blank marks a live record.
    // One-character fields are added as single chars. Character fields are left-aligned and
    // numeric fields right-aligned, each at its declared width.
    for (const AirplaneRow& r : rows)
        spec.records.push_back(" " + Left(r.id, 12) + Left(r.description, 40) + r.weight + r.owner +
                               r.engine + r.stage + Left(r.noise, 12) + r.engines + r.restoration +
                               Right(r.mgtw, 7) + Right(r.mglw, 7) + Right(r.stop, 5) +
                               r.coefficients + Right(r.thrust, 6));
    apx::core::testing::WriteFile(study_ / table, apx::core::testing::MakeTable(spec));
}

void AircraftStudy::WriteDependant(const std::string& name,
                                   const std::vector<std::string>& airplanes) {
    TableSpec spec;
    spec.fields = {{"ACFT", 'C', 12}, {"OP", 'C', 1}};
    // Each record is a blank flag, the 12-character identifier and the operation character "A".
    for (const std::string& id : airplanes) spec.records.push_back(" " + Left(id, 12) + "A");
    apx::core::testing::WriteFile(study_ / name, apx::core::testing::MakeTable(spec));
}

void AircraftStudy::SetAircraftList(const std::string& name, const std::vector<std::string>& ids) {
    // Binary mode keeps the file's CRLF line ends, so the replacement below can find them.
    std::ifstream in(study_ / "study.csv", std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    std::string csv = all.str();
    // For example, the name CIVIL_AIRCRAFT with ids {"A", "B"} gives "CIVIL_AIRCRAFT, 2, A, B".
    std::string line = name + ", " + std::to_string(ids.size());
    for (const std::string& id : ids) line += ", " + id;
    const std::size_t at = csv.find(name + ",");
    ASSERT_NE(at, std::string::npos) << name;
    // Only the text from the name up to its CRLF is replaced, so the line end stays. If no CRLF
    // follows, the count runs past the end and the rest of the file is replaced.
    csv.replace(at, csv.find("\r\n", at) - at, line);
    std::ofstream(study_ / "study.csv", std::ios::binary | std::ios::trunc) << csv;
}

CAcftDoc* AircraftStudy::Airplanes() {
    return dynamic_cast<CAcftDoc*>(
        apx::app::DocumentLists::Current()->OpenDocWithParents((study_ / "aircraft.dbf").string()));
}

CNoiseGroupDoc* AircraftStudy::NoiseGroups() {
    return dynamic_cast<CNoiseGroupDoc*>(
        apx::app::DocumentLists::Current()->OpenDocWithParents((study_ / "nois_grp.dbf").string()));
}

unsigned AircraftStudy::AddNoiseGroup(CAPXDoc& groups, const char* id, char thrust, char model,
                                      int app, int dep, int afb) {
    // A new user record: the same flags the application gives a record typed in by hand.
    apx::noise::CTNoiseGroup group(apx::core::kRecordUserData | apx::core::kRecordNew, false);
    group.SetId(id);
    group.thrustType = thrust;
    group.modelType = model;
    group.approach = apx::noise::FormatSpectralClass(app);
    group.departure = apx::noise::FormatSpectralClass(dep);
    group.afterburner = apx::noise::FormatSpectralClass(afb);
    // Normalize puts the fields set above into the record's stored form before AddRecord checks
    // them.
    group.Normalize(true);
    return groups.AddRecord(nullptr, &group, TRUE, FALSE);
}

unsigned AircraftStudy::CopyAs(CAPXDoc& doc, CView* view, const char* key, const char* newKey) {
    std::unique_ptr<apx::core::CTDbfObj> source = Stored<apx::core::CTDbfObj>(doc, key);
    // Returning 1 keeps "source not found" apart from AddRecord's 0, which means success.
    if (source == nullptr) return 1;
    std::unique_ptr<apx::core::CTDbfObj> copy(doc.NewRecord(apx::core::kRecordUserData, FALSE));
    copy->Copy(*source);
    copy->SetKey(newKey, true);
    copy->Normalize(true);
    // The copy is marked as user data and modified, on top of whatever flags Copy brought over
    // from the source.
    copy->SetFlags(static_cast<std::uint8_t>(copy->GetFlags() | apx::core::kRecordUserData |
                                             apx::core::kRecordModified));
    // The source goes in alongside the pasted record, in the same position, so InsertRecords is
    // given both the copy and its original.
    CAPXDoc::Records pasted{copy.get()}, sources{source.get()};
    return doc.InsertRecords(view, pasted, TRUE, &sources);
}

void AircraftStudy::TypeAirplane(CWnd* form, const AirplaneRow& row) {
    fwtest::Type(form, IDC_ACFT_ID, row.id.c_str());
    fwtest::Type(form, IDC_ACFT_DESC, row.description.c_str());
    // The combo entries are found by the 12-character padded identifier. For example, "NJLG1" is
    // selected as "NJLG1" followed by seven blanks.
    fwtest::Select(form, IDC_ACFT_NOISE,
                   (row.noise + std::string(12 - row.noise.size(), ' ')).c_str());
    fwtest::Type(form, IDC_ACFT_MGTW, row.mgtw.c_str());
    fwtest::Type(form, IDC_ACFT_MGLW, row.mglw.c_str());
    fwtest::Type(form, IDC_ACFT_STOP, row.stop.c_str());
    fwtest::Type(form, IDC_ACFT_THRUST, row.thrust.c_str());
}

CString AircraftStudy::Selected(CWnd* form, int id) {
    CString text;
    CAPXFormView::GetComboCurSelText(form, id, text);
    return text;
}

// Unlike RecordRows, this compares the list text exactly, trailing blanks included.
int AircraftStudy::RowOf(CWnd* form, const char* text) {
    auto& list = form->GetDlgItemAs<CListBox>(CAPXFormView::kRecordList);
    for (int i = 0; i < list.GetCount(); ++i) {
        CString row;
        list.GetText(i, row);
        if (row == text) return i;
    }
    return -1;
}

Strings AircraftStudy::ComboItems(CComboBox& combo) {
    Strings items;
    for (int i = 0; i < combo.GetCount(); ++i) {
        CString text;
        combo.GetLBText(i, text);
        items.push_back(text.str());
    }
    return items;
}

void AircraftStudy::ExpectDeleteRefused(CAPXDoc& doc, apx::core::CTDbfObj& used,
                                        const char* message, const char* key) {
    CAPXDoc::Records records{&used};
    // A nonzero result is the refusal. The two checks that follow make sure the message was shown
    // and the record was not removed.
    EXPECT_NE(doc.DeleteRecords(nullptr, records, TRUE, FALSE), 0u);
    EXPECT_TRUE(SawMessageUnder(message, "Input error")) << Messages();
    EXPECT_TRUE(doc.HasKey(key));
}

void AircraftStudy::ExpectFileReadError(const std::string& message) const {
    EXPECT_TRUE(SawMessage(message)) << Messages();
    EXPECT_TRUE(SawMessage("File read error")) << Messages();
}

int AircraftStudy::CountOf(CStaticDoc& doc, const char* id) {
    CString pattern;
    // The curve record's index key for the identifier becomes the search pattern. The helper
    // returns what FindRecords returns for it.
    apx::noise::CTNoiseCurve::Pattern(id).GetIndexKey(pattern);
    std::vector<CStaticDoc::CDbfObj*> found;
    return doc.FindRecords(pattern, found);
}

bool AircraftStudy::SawMessage(const std::string& part) const {
    for (const auto& m : script.Messages())
        if (m.text.find(part) != std::string::npos || m.caption.find(part) != std::string::npos)
            return true;
    return false;
}

bool AircraftStudy::SawMessageUnder(const std::string& text, const std::string& caption) const {
    for (const auto& m : script.Messages())
        if (m.text == text && m.caption.rfind(caption, 0) == 0) return true;
    return false;
}

bool AircraftStudy::ReadForFlight(
    const std::function<void(apx::flight::Global&, apx::flight::Study&)>& read) {
    apx::flight::Global global;
    apx::flight::Study s;
    const std::vector<std::string> args = {
        "flight", "O", std::string(APX_BIN_DIR) + "/", study_.string() + "/", "CASE1", "token"};
    std::vector<const char*> argv;
    for (const auto& a : args) argv.push_back(a.c_str());
    // The name and mode are set from the same argv before construct reads it again.
    global.set_name_and_mode(static_cast<int>(argv.size()), argv.data());
    ::testing::internal::CaptureStdout();
    // Stdout is captured so flight's console text does not reach the test log. The capture ends
    // before `read` runs, so a callback that wants quiet output has to capture again itself.
    const bool ready =
        global.construct(static_cast<int>(argv.size()), argv.data(), s) && s.read_study(global);
    ::testing::internal::GetCapturedStdout();
    // finish runs even when set-up failed, so flight always gets to end after construct has been
    // tried.
    if (ready) read(global, s);
    ::testing::internal::CaptureStdout();
    global.finish(0, s);
    ::testing::internal::GetCapturedStdout();
    return ready;
}

std::string AircraftStudy::Dump(const fs::path& table) {
    // 2>&1 merges dbftool's error text into the output, so a failed dump still shows up in the
    // returned string.
    const std::string command =
        std::string("\"") + APX_BIN_DIR + "/dbftool\" dump \"" + table.string() + "\" 2>&1";
    std::string out;
    // If popen fails, the result is an empty string.
    if (std::FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
        pclose(pipe);
    }
    return out;
}

}  // namespace aircrafttest
