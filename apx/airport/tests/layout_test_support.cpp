/*
 * Helpers for the airport layout tests. They run the build's programs, write dBase tables through
 * dbftool or byte by byte, edit the demo copy's study header before the start, and reach the
 * study's table documents, form controls and the messages the script answered. `study_` is filled
 * lazily from `app.CopyDemo()` by `SetStudyOrigin` or `StartStudy`, so header edits must come
 * before `StartStudy` and document lookups after it. `TableRows` and `FileBytes` read the saved
 * files on disk, not the open documents.
 */
#include "layout_test_support.h"

#include <QProcess>
#include <QStringList>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

#include "apx/airport/layout_values.h"
#include "apx/app/doc_lists.h"
#include "apx/app/study/study_header.h"
#include "apx/app/views/apx_form_view.h"
#include "apx/core/tables/dbf_record.h"
#include "apx/res/ids.h"
#include "platform/base/process.h"
#include "platform/qt/listbox.h"

namespace airporttest {

std::string RunProgram(const std::string& program, const QStringList& args, int* status) {
    QProcess p;
    // Programs are looked up in APX_BIN_DIR, not on PATH.
    p.start(QString::fromStdString(std::string(APX_BIN_DIR) + "/" + program), args);
    // A run that does not finish within 120 s, or that crashes, yields this marker instead of its
    // output, and `status` is left untouched.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit)
        return "<did not end>";
    if (status != nullptr) *status = p.exitCode();
    return p.readAllStandardOutput().toStdString();
}

fs::path LayoutStudy::UseOwnProgramFolder() {
    const fs::path program = app.Home().root / "program";
    fs::create_directories(program / "usr_data");
    // Every build entry except usr_data is linked in, so usr_data stays a real folder of the
    // test's own; entries already present are skipped, so a second call does not fail on existing
    // links.
    for (const auto& entry : fs::directory_iterator(APX_BIN_DIR))
        if (entry.path().filename() != "usr_data" && !fs::exists(program / entry.path().filename()))
            fs::create_symlink(entry.path(), program / entry.path().filename());
    // The last argument 1 overwrites any inherited APX_HOME, so the next start uses this folder.
    setenv("APX_HOME", program.c_str(), 1);
    return program / "usr_data";
}

void LayoutStudy::MakeTable(const fs::path& file, const std::vector<std::string>& fields,
                            const std::vector<std::vector<std::string>>& rows) {
    const fs::path tool = fs::path(APX_BIN_DIR) / "dbftool";
    std::vector<std::string> create = {"create", file.string()};
    create.insert(create.end(), fields.begin(), fields.end());
    // One dbftool run creates the table, then one run per row appends to it; a failed ASSERT
    // returns only from this helper.
    ASSERT_EQ(apx::platform::runProgram(tool, create), 0) << file;
    for (const auto& row : rows) {
        std::vector<std::string> append = {"append", file.string()};
        append.insert(append.end(), row.begin(), row.end());
        ASSERT_EQ(apx::platform::runProgram(tool, append), 0) << file;
    }
}

void LayoutStudy::MakeRawTable(const fs::path& file, const std::vector<std::string>& fields,
                               const std::vector<std::vector<std::string>>& rows) {
    apx::core::testing::TableSpec spec;
    for (const std::string& field : fields) {
        std::vector<std::string> parts;
        std::stringstream text(field);
        // A field such as "WIDTH:N:6:1" splits into name "WIDTH", type 'N', width 6 and 1 decimal;
        // without a fourth part the decimals are 0.
        for (std::string part; std::getline(text, part, ':');) parts.push_back(part);
        ASSERT_GE(parts.size(), 3u) << field;
        spec.fields.push_back({parts[0], parts[1].at(0), std::stoi(parts[2]),
                               parts.size() > 3 ? std::stoi(parts[3]) : 0});
    }
    for (const auto& row : rows) {
        // A dBase record starts with its deletion flag, where a blank marks a live record.
        std::string record = " ";
        for (std::size_t i = 0; i < spec.fields.size(); ++i) {
            const auto& f = spec.fields[i];
            // A row shorter than the field list gets empty values, written as all blanks.
            const std::string value = i < row.size() ? row[i] : std::string();
            // Numbers are right- and texts left-justified: with width 5, "12" in an N field
            // becomes "   12" and "abc" in a C field becomes "abc  ".
            const std::string pad(static_cast<std::size_t>(f.width) -
                                      std::min(value.size(), static_cast<std::size_t>(f.width)),
                                  ' ');
            record += f.type == 'N' ? pad + value : value + pad;
        }
        spec.records.push_back(record);
    }
    apx::core::testing::WriteFile(file, apx::core::testing::MakeTable(spec));
}

// The text must equal the loader's box exactly, since tests compare it with whole message texts.
std::string LayoutStudy::RefusedRow(const std::string& key, const std::string& message, int row) {
    return "Error in record: " + key + "\n" + message + "\nRecord # " + std::to_string(row) +
           "\n\nDo you want to continue input? \nIf 'yes', the record will be deleted.";
}

std::vector<std::string> LayoutStudy::RefusedRows() const {
    std::vector<std::string> texts;
    for (const auto& m : script.Messages())
        if (m.text.rfind("Error in record: ", 0) == 0) texts.push_back(m.text);
    return texts;
}

void LayoutStudy::SetStudyOrigin(double latDegrees, double lonDegrees) {
    if (study_.empty()) study_ = app.CopyDemo();
    ASSERT_TRUE(apptest::EditStudyHeader(study_ / "study.apx", [&](StudyHeader& header) {
        // The header keeps the origin in radians: 45 degrees becomes π/4.
        header.origin = {latDegrees * M_PI / 180.0, lonDegrees * M_PI / 180.0};
    }));
}

void LayoutStudy::KeepStudyInMetres() {
    ASSERT_TRUE(apptest::EditStudyHeader(study_ / "study.apx", [](StudyHeader& header) {
        // Units 1 turns the header to metres; 457.2 m is the same elevation as before, now
        // expressed in metres.
        header.units = 1;
        header.elevation = 457.2f;  // 1500 ft
    }));
}

void LayoutStudy::StartStudy(bool emptyLayout, bool metric) {
    // A copy already made by `SetStudyOrigin` is reused, so its header edit survives.
    if (study_.empty()) study_ = app.CopyDemo();
    ASSERT_FALSE(study_.empty());
    if (metric) KeepStudyInMetres();
    if (emptyLayout) {
        // Runways and their ends are removed together.
        fs::remove(study_ / "runway.dbf");
        fs::remove(study_ / "rwy_end.dbf");
    }
    ASSERT_TRUE(app.Start({(study_ / "study.apx").string()}));
}

CAPXDoc* LayoutStudy::OpenTable(const std::string& name) {
    // Null when the table did not open or its document is no `CAPXDoc`.
    return dynamic_cast<CAPXDoc*>(
        apx::app::DocumentLists::Current()->OpenDocWithParents((study_ / name).string()));
}

CRwyDoc* LayoutStudy::Runways() { return dynamic_cast<CRwyDoc*>(OpenTable("runway.dbf")); }

CRwyEndDoc* LayoutStudy::Ends() { return dynamic_cast<CRwyEndDoc*>(OpenTable("rwy_end.dbf")); }

CTrackDoc* LayoutStudy::Tracks() { return dynamic_cast<CTrackDoc*>(OpenTable("track.dbf")); }

CTrackSegDoc* LayoutStudy::Segments() {
    return dynamic_cast<CTrackSegDoc*>(OpenTable("trk_segs.dbf"));
}

std::vector<std::string> LayoutStudy::Keys(const CStaticDoc& doc) {
    std::vector<CString> keys;
    doc.GetKeyList(keys, 1);
    std::vector<std::string> out;
    for (CString key : keys) {
        // Stored keys are blank-padded to their field width.
        key.TrimRight();
        out.push_back(key.str());
    }
    return out;
}

std::vector<std::string> LayoutStudy::TableRows(const char* table) const {
    std::istringstream dump(
        RunProgram("dbftool", {"dump", QString::fromStdString(Study(table).string())}));
    std::vector<std::string> rows;
    for (std::string line; std::getline(dump, line);) rows.push_back(line);
    return rows;
}

std::vector<std::string> LayoutStudy::TableRows(const char* table, const std::string& part) const {
    std::vector<std::string> rows = TableRows(table);
    // Only rows containing `part` are kept.
    std::erase_if(rows,
                  [&](const std::string& row) { return row.find(part) == std::string::npos; });
    return rows;
}

std::string LayoutStudy::FileBytes(const char* name) const {
    std::ifstream in(Study(name), std::ios::binary);
    // A file that cannot be opened gives an empty string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::unique_ptr<CTRunway> LayoutStudy::NewRunway(const char* first, const char* second,
                                                 const char* width) {
    // The flags mark the record as new user data, as a form's record is.
    auto runway =
        std::make_unique<CTRunway>(apx::core::kRecordUserData | apx::core::kRecordNew, true);
    runway->SetFirstEnd(first);
    runway->secondEnd = second;
    runway->width = width;
    // Normalized only after both ends and the width are set.
    runway->Normalize(true);
    return runway;
}

std::unique_ptr<CTRunway> LayoutStudy::NewHelipad(const char* name) {
    auto helipad = NewRunway(name, "", "0");
    helipad->type = 'N';
    // The second id is derived from `FirstEnd()` as read after `NewRunway` has normalized the
    // record.
    helipad->secondEnd = apx::airport::HelipadSecondId(helipad->FirstEnd());
    return helipad;
}

CString LayoutStudy::Text(CWnd* form, int id) {
    CString text;
    form->GetDlgItemText(id, text);
    return text;
}

std::vector<std::string> LayoutStudy::Rows(CWnd* form) {
    return fwtest::ListRows(form, CAPXFormView::kRecordList);
}

int LayoutStudy::RowOf(CWnd* form, const std::string& text) {
    const auto trimmed = [](std::string s) {
        // For an all-blank string, `find_last_not_of` gives npos, and npos + 1 wraps to 0, so the
        // string is cleared.
        s.erase(s.find_last_not_of(' ') + 1);
        return s;
    };
    const Strings rows = Rows(form);
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (trimmed(rows[i]) == trimmed(text)) return static_cast<int>(i);
    return -1;
}

bool LayoutStudy::MessageNames(const std::string& text) const {
    for (const auto& m : script.Messages())
        if (m.text.find(text) != std::string::npos) return true;
    return false;
}

void LayoutStudy::CommitQuietly() {
    ASSERT_TRUE(fwtest::SendCommand(ID_EDIT_COMMIT_RECORD));
    // Messages from before the commit also fail this check.
    EXPECT_TRUE(script.Messages().empty()) << ::testing::PrintToString(script.Texts());
}

void LayoutStudy::ExpectEmptyBoxRefused(CWnd* form, int id, const std::string& field) {
    form->SetDlgItemText(id, "");
    // The result is not asserted, since the commit is meant to be refused.
    fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
    EXPECT_TRUE(MessageNames("A valid value is required in field " + field))
        << ::testing::PrintToString(script.Texts());
}

bool LayoutStudy::SawMessage(const std::string& part) const {
    for (const auto& m : script.Messages())
        if (m.text.find(part) != std::string::npos || m.caption.find(part) != std::string::npos)
            return true;
    return false;
}

}  // namespace airporttest
