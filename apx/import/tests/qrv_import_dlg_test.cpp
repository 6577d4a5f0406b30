// The Import QRV File dialog driven offscreen on a copy of the demo study (the demo's helipad
// H1 carries CASE1's helicopter operations, so the imports name other helipads): what it
// shows, a helipad imported in X/Y and Lat/Long mode and again, the offsets reset by the
// mode, the refusals of bad input and the closing messages.
#include "apx/import/qrv_import_dlg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "apx/core/tests/dbf_test_support.h"
#include "apx/core/values/apx_map.h"
#include "apx/res/ids.h"
#include "platform/qt/listbox.h"
#include "qrv_test_support.h"

namespace qrvtest {
namespace {

using Strings = std::vector<std::string>;

// This is the smallest file that imports: helipad H2 in feet at X 100, Y 200.
constexpr const char* kHelipadH2 = "BEGIN.\nFT.\nRUNWAYS\nRW H2 100 200\nEND.\n";
// Kept with its trailing newline because tests compare it exactly against the last box's text.
constexpr const char* kSuccess = "QRV data successfully imported.\n";

CString Text(CWnd& dlg, int id) {
    CString text;
    dlg.GetDlgItemText(id, text);
    return text;
}

// The texts of the boxes shown since `from` boxes had been.
Strings TextsSince(const fwtest::Script& script, std::size_t from) {
    // Starting at `from` lets a test compare only the boxes that its own step raised.
    Strings out;
    for (std::size_t i = from; i < script.Messages().size(); ++i)
        out.push_back(script.Messages()[i].text);
    return out;
}

std::string LastText(const fwtest::Script& script) {
    // Returns an empty string when no box has appeared yet, so the comparison fails instead of
    // reading from an empty list.
    return script.Messages().empty() ? std::string() : script.Messages().back().text;
}

// Comparing with FALSE turns the BOOL into a bool that EXPECT_EQ can match against `degrees`.
bool Shown(CWnd& dlg, int id) { return dlg.GetDlgItem(id)->IsWindowVisible() != FALSE; }

// Both offsets 0 with the labels of the mode: degrees (Lat/Long) or nautical miles (X/Y).
void ExpectOffsetMode(CWnd& dlg, bool degrees) {
    // Lat/Long offsets are shown with six decimals and X/Y offsets with four, so each mode switch
    // must write its own form of zero.
    const CString zero = degrees ? "0.000000" : "0.0000";
    EXPECT_EQ(Text(dlg, IDC_QRV_X_OFFSET), zero);
    EXPECT_EQ(Text(dlg, IDC_QRV_Y_OFFSET), zero);
    EXPECT_EQ(Shown(dlg, IDC_QRV_LAT_LABEL), degrees);
    EXPECT_EQ(Shown(dlg, IDC_QRV_LON_LABEL), degrees);
    EXPECT_EQ(Shown(dlg, IDC_QRV_X_LABEL), !degrees);
    EXPECT_EQ(Shown(dlg, IDC_QRV_Y_LABEL), !degrees);
}

// X and Y of a rwy_end.dbf dump row.
std::pair<double, double> Position(const std::string& row) {
    // a, b and c are the first three '|' separators, so X lies between a and b and Y between b and
    // c. For example, "H2|0.0165|0.0329|..." gives 0.0165 and 0.0329.
    const std::size_t a = row.find('|'), b = row.find('|', a + 1), c = row.find('|', b + 1);
    return {std::stod(row.substr(a + 1, b - a - 1)), std::stod(row.substr(b + 1, c - b - 1))};
}

class QrvImportDialog : public QrvStudy {};

TEST_F(QrvImportDialog, ItShowsTheStudyOriginTheCasesAndLatLongMode) {
    StartStudy();
    bool shown = false;
    // The handler runs when the command opens the dialog modally; `shown` proves that it ran.
    script.OnDialog([&](CDialog& dlg) {
        shown = true;
        EXPECT_STREQ(dlg.GetRuntimeClass()->m_lpszClassName, "CQRVImportDlg");
        EXPECT_EQ(Text(dlg, IDC_QRV_ORIGIN_LAT), CString("39.750000"));
        EXPECT_EQ(Text(dlg, IDC_QRV_ORIGIN_LON), CString("-98.500000"));
        EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_QRV_LATLONG), 1u);
        EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_QRV_XY), 0u);
        ExpectOffsetMode(dlg, true);
        auto& cases = dlg.GetDlgItemAs<CListBox>(IDC_QRV_CASES);
        // The demo copy holds one case, so the list has exactly one row.
        ASSERT_EQ(cases.GetCount(), 1);
        CString name;
        cases.GetText(0, name);
        EXPECT_EQ(name, CString("CASE1"));
        EXPECT_FALSE(fwtest::SavePng(dlg, "qrv_import_dialog").isEmpty());
        // Cancelling ends the modal loop, so SendCommand returns without importing.
        dlg.EndDialog(IDCANCEL);
    });
    ASSERT_TRUE(fwtest::IsEnabled(ID_IMPORT_QRV));
    ASSERT_TRUE(fwtest::SendCommand(ID_IMPORT_QRV));
    EXPECT_TRUE(shown);
}

TEST_F(QrvImportDialog, SwitchingToXYAndBackResetsBothOffsets) {
    StartStudy();
    script.OnDialog([](CDialog& dlg) {
        fwtest::Type(&dlg, IDC_QRV_X_OFFSET, "0.5");
        fwtest::Type(&dlg, IDC_QRV_Y_OFFSET, "0.25");
        // The non-zero offsets are typed before the switch, so the check confirms the switch
        // resets them rather than that they started at zero.
        fwtest::Click(&dlg, IDC_QRV_XY);
        ExpectOffsetMode(dlg, false);
        EXPECT_FALSE(fwtest::SavePng(dlg, "qrv_import_dialog_xy").isEmpty());
        // Only X is changed before switching back, which shows that one edited offset is also
        // reset.
        fwtest::Type(&dlg, IDC_QRV_X_OFFSET, "2");
        fwtest::Click(&dlg, IDC_QRV_LATLONG);
        ExpectOffsetMode(dlg, true);
        dlg.EndDialog(IDCANCEL);
    });
    ASSERT_TRUE(fwtest::SendCommand(ID_IMPORT_QRV));
}

TEST_F(QrvImportDialog, AHelipadInFeetIsImportedOnceInXYModeWithZeroOffsets) {
    StartStudy();
    const fs::path file = WriteQrv("h2.inp", kHelipadH2);
    // A second import of the same file must still leave one H2 row in each table, not two.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        ImportThroughDialog({file.string()});
        ASSERT_EQ(LastText(script), kSuccess) << Messages();
        // 100 ft and 200 ft are 0.016458 and 0.032916 nautical miles.
        EXPECT_EQ(RowsOf("rwy_end.dbf", "H2"), Strings{"H2|0.0165|0.0329|0.0|0|0|3.0|50.0|0.0|Y"});
        EXPECT_EQ(RowsOf("runway.dbf", "H2"), Strings{"H2|H2     $|XDMO|0|N"});
    }
    // The demo's own helipad and its runways are as they were.
    EXPECT_EQ(RowsOf("rwy_end.dbf", "H1"), Strings{"H1|0.5000|0.4000|1502.0|0|0|0.0|0.0|0.0|Y"});
    EXPECT_EQ(RowsOf("runway.dbf", "09").size(), 1u);
}

TEST_F(QrvImportDialog, LatLongOffsetsMoveTheHelipadByDegrees) {
    StartStudy();
    const fs::path file = WriteQrv("h2.inp", kHelipadH2);
    // The second field false selects Lat/Long mode, with an X offset of 0.01 and a Y offset of
    // 0.02 degrees.
    ImportThroughDialog({file.string(), false, "0.01", "0.02"});
    ASSERT_EQ(LastText(script), kSuccess) << Messages();
    const Strings rows = RowsOf("rwy_end.dbf", "H2");
    ASSERT_EQ(rows.size(), 1u);
    const auto [x, y] = Position(rows[0]);
    const apx::core::ApxMap& map = apx::core::StudyMap();
    double lat0 = 0.0, lon0 = 0.0, lat = 0.0, lon = 0.0;
    ASSERT_TRUE(
        map.XYToLatLong(100.0 * 0.3048 / 1852.0, 200.0 * 0.3048 / 1852.0, &lat0, &lon0, false));
    ASSERT_TRUE(map.XYToLatLong(x, y, &lat, &lon, false));
    // Four decimals of a nautical mile are within 2e-6 degrees.
    EXPECT_NEAR(lat - lat0, 0.02, 2e-6);
    EXPECT_NEAR(lon - lon0, 0.01, 2e-6);
}

TEST_F(QrvImportDialog, BadInputIsRefusedAndChangesNoTable) {
    StartStudy();
    const fs::path file = WriteQrv("h2.inp", kHelipadH2);
    // These bytes are captured once before any attempt, and every refused case must leave the file
    // byte-for-byte equal to them.
    const auto ends = apx::core::testing::ReadFile(Study("rwy_end.dbf"));
    struct Case {
        DialogInput input;
        Strings texts;
        const char* caption;  // of the first box
    } cases[] = {
        {{"", true}, {"Please select QRV input file."}, "Error"},
        {{file.string(), true, "", "", false}, {"Please select one or more cases."}, "Error"},
        {{file.string(), true, " ", "0"}, {"Please enter the X offset distance."}, "Error"},
        {{file.string(), true, "0", " "}, {"Please enter the Y offset distance."}, "Error"},
        {{(app.Home().root / "missing.inp").string()},
         {"Cannot open QRV input file.", "Error importing QRV data.\n"},
         "ERROR"},
        // The range is checked before anything is read; the dialog stays open.
        {{file.string(), false, "200", "0"},
         {"Please enter a number between -180 and 180."},
         nullptr},
    };
    for (const Case& c : cases) {
        // The trace names the file and the X offset because several cases share the same file.
        SCOPED_TRACE(c.input.file + " x=" + c.input.xOffset);
        const std::size_t before = script.Messages().size();
        ImportThroughDialog(c.input);
        EXPECT_EQ(TextsSince(script, before), c.texts);
        // The caption is checked only when the case names one and a box actually appeared; the
        // range case passes nullptr.
        if (c.caption != nullptr && script.Messages().size() > before) {
            EXPECT_EQ(script.Messages()[before].caption, c.caption);
        }
        EXPECT_EQ(apx::core::testing::ReadFile(Study("rwy_end.dbf")), ends);
    }
}

TEST_F(QrvImportDialog, OkAfterTheRangePromptImportsOnce) {
    StartStudy();
    const fs::path file = WriteQrv("h2.inp", kHelipadH2);
    const auto ends = apx::core::testing::ReadFile(Study("rwy_end.dbf"));
    script.OnDialog([&](CDialog& dlg) {
        // The Y offset of -91 falls outside the ±90 latitude range, while the X offset is checked
        // against ±180.
        fwtest::Type(&dlg, IDC_QRV_FILE, file.string().c_str());
        fwtest::ClickRow(&dlg, IDC_QRV_CASES, 0);
        fwtest::Type(&dlg, IDC_QRV_Y_OFFSET, "-91");
        fwtest::Click(&dlg, IDOK);
        // The range prompt leaves the dialog open for correction instead of closing it.
        ASSERT_TRUE(dlg.IsModalRunning());
        EXPECT_EQ(LastText(script), "Please enter a number between -90 and 90.");
        EXPECT_EQ(apx::core::testing::ReadFile(Study("rwy_end.dbf")), ends);
        fwtest::Type(&dlg, IDC_QRV_Y_OFFSET, "0.02");
        fwtest::Click(&dlg, IDOK);
        EXPECT_FALSE(dlg.IsModalRunning());
        // This ends the modal loop if the second OK did not, so SendCommand still returns when the
        // expectation above fails.
        if (dlg.IsModalRunning()) dlg.EndDialog(IDCANCEL);
    });
    ASSERT_TRUE(fwtest::SendCommand(ID_IMPORT_QRV));
    // Exactly two boxes, the prompt and one success, show that the first OK imported nothing and
    // the second imported once.
    EXPECT_EQ(TextsSince(script, 0),
              (Strings{"Please enter a number between -90 and 90.", kSuccess}));
    EXPECT_EQ(RowsOf("runway.dbf", "H2").size(), 1u);
}

TEST_F(QrvImportDialog, TheClosingMessageCountsTheSkippedLines) {
    StartStudy();
    // Compared with kHelipadH2, this file adds a HEADER line and a lowercase rw line, and the
    // closing message must report 2 skipped lines.
    const fs::path file =
        WriteQrv("skips.inp", "BEGIN.\nHEADER\nFT.\nRUNWAYS\nRW H2 100 200\nrw H3 0 0\nEND.\n");
    ImportThroughDialog({file.string()});
    EXPECT_EQ(LastText(script),
              "QRV data imported.\n2 lines of the file could not be read and were skipped.\n");
    // The skipped lines do not stop the valid H2 line from being imported.
    EXPECT_EQ(RowsOf("runway.dbf", "H2").size(), 1u);
}

// Every file of the study folder and its subfolders with its bytes.
std::map<std::string, std::vector<unsigned char>> FilesOf(const fs::path& folder) {
    // Keys are paths relative to `folder`, so snapshots taken before and after an import compare
    // by name, including files in case subfolders.
    std::map<std::string, std::vector<unsigned char>> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).string()] =
                apx::core::testing::ReadFile(entry.path());
    return files;
}

TEST_F(QrvImportDialog, AFileWithNothingUsableSaysSoAndChangesNoFile) {
    StartStudy();
    const std::string damaged =
        std::string("\x01\x7f\xff QRV\n") + "RUNWAYS\nRW\nTAKEOFFS\nTRACK\nEND.\n";
    int n = 0;
    // The three inputs are an empty file, a BEGIN./END. pair with CRLF line ends, and a damaged
    // header followed by keywords with no values.
    for (const std::string& text : {std::string(), std::string("BEGIN.\r\nEND.\r\n"), damaged}) {
        SCOPED_TRACE(n);
        // Each input gets its own file name.
        const fs::path file = WriteQrv("nothing" + std::to_string(n++) + ".inp", text);
        const auto before = FilesOf(study_);
        const std::size_t shown = script.Messages().size();
        ImportThroughDialog({file.string()});
        // Each attempt must raise exactly one box.
        ASSERT_EQ(script.Messages().size(), shown + 1) << Messages();
        EXPECT_EQ(LastText(script), "The file holds no QRV data that could be imported.\n");
        const auto after = FilesOf(study_);
        for (const auto& [name, bytes] : after)
            EXPECT_TRUE(before.count(name) != 0 && before.at(name) == bytes) << name << " written";
        // Every file afterwards matched a file from before, and the counts are equal, so no file
        // was added, removed or changed.
        EXPECT_EQ(after.size(), before.size());
    }
}

// A file cut before its END. line, or holding a NUL byte, a number that is not finite or a
// length beyond its field (which the field would take as its bound), would be imported in
// part or changed: refused with the file and the damage named, and no study file changes.
TEST_F(QrvImportDialog, ACutOrDamagedFileIsRefusedByNameAndChangesNoFile) {
    StartStudy();
    const std::string heliport =
        "BEGIN.\nFT.\nRUNWAYS\nRW H2 2000 1000\nAIRCRAFT:\n  ID        STAGES\nAC HELO01\nSTAGE "
        "1_DEP1\n"
        "PROFILES TAKEOFF\nPF DEP1 SEGMENTS= 2 W 0\nDISTANCES 0 1000\nALTITUDES 0 100\nSPEEDS 30 "
        "60\n"
        "THRUSTS GIDLE ACLC\nTAKEOFFS\nTRACK HD2 X H2 Y 90\nSTRAIGHT 6076.1155\n"
        "OPER HELO01 X 1_DEP1 D 2 GHDT 90 x 90\n";
    const struct {
        std::string text;
        std::string damage;
    } cases[] = {
        {heliport, "ends before its END. line"},
        {heliport.substr(0, heliport.find("OPER")), "ends before its END. line"},
        {std::string(heliport).replace(heliport.find("2000"), 4, "-inf") + "END.\n",
         "holds the number -inf, which is not finite (line 4)"},
        {std::string(heliport).replace(heliport.find("D 2"), 3, "D nan") + "END.\n",
         "holds the number nan, which is not finite (line 18)"},
        {std::string(heliport).replace(heliport.find("ALTITUDES 0 100"), 15, "ALTITUDES 0 1e999") +
             "END.\n",
         "holds the number 1e999, which is not finite (line 12)"},
        {std::string(heliport).replace(heliport.find("2000"), 4, "1e308") + "END.\n",
         "holds the length 1e308, which lies beyond its field (line 4)"},
        // 7000000 feet is 1152 nautical miles: no runway end lies that far out.
        {std::string(heliport).replace(heliport.find("1000\n"), 4, "7000000") + "END.\n",
         "holds the length 7000000, which lies beyond its field (line 4)"},
        {std::string(heliport).replace(heliport.find("6076.1155"), 9, "1e308") + "END.\n",
         "holds the length 1e308, which lies beyond its field (line 17)"},
        {std::string(heliport).replace(heliport.find("D 2"), 3,
                                       std::string("D \0"
                                                   "2",
                                                   4)) +
             "END.\n",
         "holds a NUL byte (line 18)"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.damage);
        // Each case gets its own file name, because the expected message names the file by its
        // full path.
        const fs::path file = WriteQrv("damaged" + std::to_string(n++) + ".inp", c.text);
        const auto before = FilesOf(study_);
        const std::size_t shown = script.Messages().size();
        ImportThroughDialog({file.string()});
        ASSERT_EQ(script.Messages().size(), shown + 1) << Messages();
        EXPECT_EQ(LastText(script), "Error importing QRV data.\nThe file " + file.string() + " " +
                                        c.damage + ": nothing was imported.\n");
        // Comparing the whole map catches any added, removed or rewritten study file.
        EXPECT_EQ(FilesOf(study_), before);
    }
    // The same file whole is imported.
    ImportThroughDialog({WriteQrv("whole.inp", heliport + "END.\n").string()});
    // The same text, completed with END., imports successfully, so each refusal above came from
    // its damage alone.
    EXPECT_EQ(LastText(script), kSuccess);
}

// Helipad H2 with a takeoff track flown by both helicopters, CASE1's counts given.
std::string HeliportWithCounts(const char* day1, const char* day2) {
    // day1 and day2 become the D counts of HELO01's and HELO02's OPER lines. For example, ("2",
    // "1") stores 2.000000 and 1.000000.
    return std::string(
               "BEGIN.\nFT.\nRUNWAYS\nRW H2 2000 1000\nAIRCRAFT:\n  ID        STAGES\n"
               "AC HELO01\nSTAGE 1_DEP1\nAC HELO02\nSTAGE 1_DEP1\n"
               "PROFILES TAKEOFF\nPF DEP1 SEGMENTS= 6 W 0\n"
               "DISTANCES 0 0 0 1000 3000 10000\nALTITUDES 0 0 100 100 500 500\n"
               "SPEEDS 30 10 20 60 80 80\nTHRUSTS GIDLE HIGE VASC ACLH ACLC LFLO\n"
               "TAKEOFFS\nTRACK HD2 X H2 Y 90\nSTRAIGHT 6076.1155\n"
               "OPER HELO01 X 1_DEP1 D ") +
           day1 + " GHDT 90 x 90\nOPER HELO02 X 1_DEP1 D " + day2 + " GHDT 90 x 90\nEND.\n";
}

TEST_F(QrvImportDialog, ImportingAFileAgainAsksOnceAboutTheOperationsStored) {
    StartStudy();
    ImportThroughDialog({WriteQrv("first.inp", HeliportWithCounts("2", "1")).string()});
    ASSERT_EQ(LastText(script), kSuccess) << Messages();
    const Strings first = {"HELO01|D|DEP1|1|H2|HD2|2.000000|0.000000|0.000000",
                           "HELO02|D|DEP1|1|H2|HD2|1.000000|0.000000|0.000000"};
    // Only rows on helipad H2 are kept, so the demo's H1 operations in CASE1 do not affect the
    // comparison.
    const auto rows = [this] {
        Strings out;
        for (const char* helicopter : {"HELO01", "HELO02"})
            for (const std::string& row : RowsOf("CASE1/ops_helo.dbf", helicopter))
                if (row.find("|H2|") != std::string::npos) out.push_back(row);
        return out;
    };
    ASSERT_EQ(rows(), first);
    const std::string question =
        "Operations of this file are already stored in the selected cases.\nDo you want to replace "
        "them?";
    const fs::path again = WriteQrv("again.inp", HeliportWithCounts("5", "3"));

    // Kept: one question, and the case's operations file stays as it was.
    const auto operations = apx::core::testing::ReadFile(Study("CASE1") / "ops_helo.dbf");
    std::size_t before = script.Messages().size();
    // The next question box is answered No.
    script.Answer(IDNO);
    ImportThroughDialog({again.string()});
    EXPECT_EQ(TextsSince(script, before), (Strings{question, kSuccess}));
    EXPECT_EQ(script.Messages()[before].caption, "Import QRV File");
    // The whole file is compared byte for byte, so answering No writes nothing to the case's
    // operations.
    EXPECT_EQ(apx::core::testing::ReadFile(Study("CASE1") / "ops_helo.dbf"), operations);
    EXPECT_EQ(rows(), first);

    // Replaced: one question, and the file's counts.
    before = script.Messages().size();
    // Answering Yes must replace the stored counts 2 and 1 with 5 and 3, not add new rows beside
    // them.
    script.Answer(IDYES);
    ImportThroughDialog({again.string()});
    EXPECT_EQ(TextsSince(script, before), (Strings{question, kSuccess}));
    EXPECT_EQ(rows(), (Strings{"HELO01|D|DEP1|1|H2|HD2|5.000000|0.000000|0.000000",
                               "HELO02|D|DEP1|1|H2|HD2|3.000000|0.000000|0.000000"}));
}

TEST_F(QrvImportDialog, BrowseChoosesTheInputFile) {
    StartStudy();
    const fs::path file = WriteQrv("chosen.inp", kHelipadH2);
    script.OnDialog([&](CDialog& dlg) {
        // Browse opens a second modal dialog, which the handler registered next answers by
        // choosing the file, before the path is checked here.
        fwtest::Click(&dlg, IDC_QRV_BROWSE);
        EXPECT_EQ(Text(dlg, IDC_QRV_FILE), CString(file.string()));
        dlg.EndDialog(IDCANCEL);
    });
    script.OnDialog([&](CDialog& browse) { fwtest::ChooseFile(browse, file.string().c_str()); });
    ASSERT_TRUE(fwtest::SendCommand(ID_IMPORT_QRV));
}

}  // namespace
}  // namespace qrvtest
