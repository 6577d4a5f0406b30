/*
 * Backs the QrvStudy fixture. StartStudy runs the app driver on a demo copy and can switch it to
 * metric first. UseSystemDataWithThirdHelicopter copies a helicopter row into rewritten system
 * data. Tables are read back by running dbftool dump into a file that is then deleted. The import
 * is driven either through its scripted dialog or directly through QrvReader, with Read keeping
 * the reader's left-out operations and damage text for LeftOut and Damage. TearDown clears
 * APX_HOME only when UseSystemDataWithThirdHelicopter has set ownProgram_.
 */
#include "qrv_test_support.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "apx/app/study/study_header.h"
#include "apx/import/qrv_import_dlg.h"
#include "apx/res/ids.h"
#include "platform/base/process.h"
#include "platform/qt/dialog.h"

namespace qrvtest {

namespace {

// The whole file is read as bytes; a file that cannot be opened gives an empty string.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// getline splits on '\n' only, so a '\r' stays at the end of its line; a last line with no newline
// is still kept, and a trailing newline adds no empty line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

}  // namespace

// Takes the rows by value so the caller's vector is left as it was; the sort is plain byte order,
// so "B|" comes before "a|".
std::vector<std::string> Sorted(std::vector<std::string> rows) {
    std::sort(rows.begin(), rows.end());
    return rows;
}

void QrvStudy::TearDown() {
    // APX_HOME is cleared only after this fixture pointed the program at its own folder, so tests
    // that never did leave the environment alone.
    if (ownProgram_) unsetenv("APX_HOME");
}

void QrvStudy::StartStudy(bool metric) {
    // The demo is copied only once per fixture, so a second StartStudy reuses the same copy along
    // with any edits already made to it.
    if (study_.empty()) study_ = app.CopyDemo();
    ASSERT_FALSE(study_.empty());
    if (metric) {
        // The header is edited on disk before the start so the program reads the metric units and
        // the elevation when it opens the study.
        ASSERT_TRUE(apptest::EditStudyHeader(study_ / "study.apx", [](StudyHeader& header) {
            header.units = 1;
            header.elevation = 457.2f;  // 1500 ft
        }));
    }
    ASSERT_TRUE(app.Start({(study_ / "study.apx").string()}));
}

void QrvStudy::UseSystemDataWithThirdHelicopter() {
    const fs::path program = apptest::UseLinkedProgramFolder(app.Home());
    ownProgram_ = true;
    // HELO01's row added again as HELO03.
    ASSERT_TRUE(apptest::RewriteSystemArchive(
        app.Home(), program, [](const fs::path& unpacked, std::vector<std::string>&) {
            const fs::path helicopters = unpacked / "helicopter.dbf";
            std::vector<std::string> append = {"append", helicopters.string()};
            for (const std::string& row : Lines(Dump(helicopters))) {
                // rfind at position 0 is a prefix test, so only rows that begin with the key
                // HELO01 and its separator are copied.
                if (row.rfind("HELO01|", 0) != 0) continue;
                std::istringstream fields(row);
                for (std::string field; std::getline(fields, field, '|');)
                    append.push_back(append.size() == 2 ? "HELO03" : field);
            }
            // A size still at 2 means no row matched, and dbftool is never run.
            ASSERT_GT(append.size(), 2u) << "no HELO01 in the system data";
            ASSERT_EQ(apx::platform::runProgram(fs::path(APX_BIN_DIR) / "dbftool", append), 0);
        }));
}

fs::path QrvStudy::WriteQrv(const std::string& name, const std::string& text) {
    const fs::path path = app.Home().root / name;
    // The temporary stream overwrites any earlier file of that name and is closed at the end of
    // the statement, before the path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

std::string QrvStudy::Dump(const fs::path& table) {
    apx::platform::ProcessOptions options;
    // dbftool's standard output goes to "<table>.dump" beside the table; that file is read and
    // then removed.
    options.stdoutFile = table.string() + ".dump";
    EXPECT_EQ(apx::platform::runProgram(fs::path(APX_BIN_DIR) / "dbftool", {"dump", table.string()},
                                        options),
              0)
        << table;
    const std::string text = ReadText(options.stdoutFile);
    fs::remove(options.stdoutFile);
    return text;
}

std::vector<std::string> QrvStudy::RowsOf(const std::string& table, const std::string& key) const {
    std::vector<std::string> out;
    for (const std::string& row : Lines(Dump(Study(table))))
        if (row.rfind(key + "|", 0) == 0) out.push_back(row);
    return out;
}

void QrvStudy::ImportThroughDialog(const DialogInput& input,
                                   const std::function<void(CDialog&)>& more) {
    script.OnDialog([input, more](CDialog& dlg) {
        // The handler fills the dialog in this order: file, XY mode, offsets, first case row, the
        // caller's extra steps, then OK.
        fwtest::Type(&dlg, IDC_QRV_FILE, input.file.c_str());
        if (input.xyMode) fwtest::Click(&dlg, IDC_QRV_XY);
        if (!input.xOffset.empty()) fwtest::Type(&dlg, IDC_QRV_X_OFFSET, input.xOffset.c_str());
        if (!input.yOffset.empty()) fwtest::Type(&dlg, IDC_QRV_Y_OFFSET, input.yOffset.c_str());
        if (input.selectCase) fwtest::ClickRow(&dlg, IDC_QRV_CASES, 0);
        if (more) more(dlg);
        fwtest::Click(&dlg, IDOK);
        // When OK is refused the dialog is still modal; cancelling it lets the ID_IMPORT_QRV
        // command return instead of waiting on the dialog.
        if (dlg.IsModalRunning()) dlg.EndDialog(IDCANCEL);
    });
    ASSERT_TRUE(fwtest::SendCommand(ID_IMPORT_QRV));
}

int QrvStudy::Read(const fs::path& file, apx::import::QrvImportContext& context,
                   apx::import::QrvImportOptions options, int* skipped) {
    // options arrives by value, so setting the input file here leaves the caller's copy untouched.
    options.inputFile = file.string();
    apx::import::QrvReader reader(options);
    const int result = reader.ReadQrvFile(context);
    // The skipped-line count is reported only when the caller asks for it.
    if (skipped != nullptr) *skipped = reader.SkippedLines();
    // Both values are overwritten on every Read, so LeftOut and Damage always describe the last
    // file read.
    leftOut_ = reader.LeftOutOperations();
    damage_ = reader.Damage();
    return result;
}

bool QrvStudy::SawMessage(const std::string& text) const {
    for (const auto& m : script.Messages())
        if (m.text == text) return true;
    return false;
}

std::string QrvStudy::Messages() const {
    std::string all;
    for (const std::string& text : script.Texts()) all += text + "\n";
    return all;
}

}  // namespace qrvtest
