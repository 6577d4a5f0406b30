#pragma once
// The QRV import tests' study: apx started offscreen on a copy of the demo study (helipad H1,
// one case CASE1, helicopters HELO01 and HELO02), QRV files written beside it, the import
// run through its dialog, and the saved tables read back with dbftool.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "apx/app/testing/app_driver.h"
#include "apx/import/qrv_reader.h"
#include "platform/qt/testing/fwtest.h"

namespace qrvtest {

namespace fs = std::filesystem;

// What a test types into the Import QRV File dialog before it presses OK.
struct DialogInput {
    DialogInput(std::string path, bool xy = true, std::string x = {}, std::string y = {},
                bool select = true)
        : file(std::move(path)),
          xyMode(xy),
          xOffset(std::move(x)),
          yOffset(std::move(y)),
          selectCase(select) {}

    std::string file;
    bool xyMode;
    std::string xOffset;  // empty: as the dialog shows it
    std::string yOffset;
    bool selectCase;
};

// The rows in text order.
std::vector<std::string> Sorted(std::vector<std::string> rows);

class QrvStudy : public ::testing::Test {
protected:
    void TearDown() override;
    // Starts on the demo copy, in metres (the tables stay in feet) when `metric`.
    void StartStudy(bool metric = false);
    // A program folder of links to the build's whose system data holds a third helicopter,
    // HELO03, copied from HELO01; used by the next start.
    void UseSystemDataWithThirdHelicopter();
    // A QRV file of these lines (LF ends) beside the study.
    fs::path WriteQrv(const std::string& name, const std::string& text);
    fs::path Study(const std::string& name) const { return study_ / name; }

    // A table file as `dbftool dump` prints it, and its rows whose first field is `key`.
    static std::string Dump(const fs::path& table);
    std::vector<std::string> RowsOf(const std::string& table, const std::string& key) const;

    // File > Import Data into Study > QRV Input File with `input` typed, then OK; a dialog
    // still open after OK is cancelled. `more` acts on the dialog before OK.
    void ImportThroughDialog(const DialogInput& input,
                             const std::function<void(CDialog&)>& more = {});
    // The reader run on a file with these options (the dialog's defaults: Lat/Long, 0, 0).
    int Read(const fs::path& file, apx::import::QrvImportContext& context,
             apx::import::QrvImportOptions options = {}, int* skipped = nullptr);

    // What the last Read left out of the operations, and why it refused the file.
    const std::vector<std::string>& LeftOut() const { return leftOut_; }
    const std::string& Damage() const { return damage_; }

    bool SawMessage(const std::string& text) const;
    std::string Messages() const;

    fwtest::Script script;  // before the application: it answers every box and dialog
    apptest::AppDriver app;
    fs::path study_;
    bool ownProgram_ = false;
    std::vector<std::string> leftOut_;
    std::string damage_;
};

}  // namespace qrvtest
