// A heliport's QRV file imported offscreen through File > Import Data into Study > QRV Input
// File into a copy of the demo study for two cases (the second made by Case Copy): the
// study's tables hold the new helipad's tracks, profiles and steps and both cases its
// operations beside the demo's, and flight computes every case with them.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <QApplication>

#include "apx/res/ids.h"
#include "engines/common/start_token.h"
#include "platform/base/process.h"
#include "qrv_test_support.h"

namespace qrvtest {
namespace {

using Strings = std::vector<std::string>;

// heliport.inp: helipad H2 (the demo's H1 is in use) with a takeoff and a landing track, both
// helicopters flying one departure and one approach profile.
const fs::path kHeliport = fs::path(APX_SOURCE_DIR) / "apx/import/tests/heliport.inp";

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}


// The number after `label` in pthinfo's account; -1 when it is not there.
long long NumberAfter(const std::string& text, const std::string& label) {
    const std::size_t at = text.find(label);
    return at == std::string::npos ? -1 : std::atoll(text.c_str() + at + label.size());
}

// The helicopter segments pthinfo counted.
long long HeloSegments(const std::string& info) {
    const std::size_t curves = info.find("helicopter curves");
    return curves == std::string::npos ? -1 : NumberAfter(info.substr(curves), "segments: ");
}

struct FlightRun {
    int optionsExit = -1;  // flight O
    int pathsExit = -1;    // flight F
    std::string info;      // pthinfo's account of the case's flight paths
};

class QrvHeliport : public QrvStudy {
protected:
    // A case's helicopter operations, in text order.
    Strings Operations(const std::string& caseName) const {
        Strings rows = RowsOf(caseName + "/ops_helo.dbf", "HELO01");
        for (const std::string& row : RowsOf(caseName + "/ops_helo.dbf", "HELO02")) rows.push_back(row);
        return Sorted(rows);
    }

    static FlightRun RunFlight(const fs::path& study, const std::string& caseName) {
        FlightRun run;
        const std::string program = std::string(APX_BIN_DIR) + "/";
        apx::platform::ProcessOptions options;
        options.stdoutFile = study / ("flight_" + caseName + ".txt");
        const fs::path flight = fs::path(APX_BIN_DIR) / "flight";
        run.optionsExit = apx::platform::runProgram(
            flight, {"O", program, study.string() + "/", caseName, apx::engines::buildStartToken("")},
            options);
        // The case's folder of the scenario's outputs, as run control makes it.
        fs::create_directories(study / "SCEN1" / caseName);
        run.pathsExit = apx::platform::runProgram(
            flight,
            {"F", program, study.string() + "/", "SCEN1", caseName, apx::engines::buildStartToken("")},
            options);
        options.stdoutFile = study / ("pthinfo_" + caseName + ".txt");
        apx::platform::runProgram(fs::path(APX_BIN_DIR) / "pthinfo",
                                  {(study / "SCEN1" / caseName / "flight.pth").string()}, options);
        run.info = ReadAll(options.stdoutFile);
        return run;
    }

    // Setup > Case Copy: CASE1 copied as `name`.
    void CopyCaseThroughDialog(const char* name) {
        ASSERT_TRUE(fwtest::SendCommand(ID_SETUP_CASE_COPY));
        CWnd* dialog = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            CWnd* wnd = CWnd::FromWidget(w);
            if (wnd != nullptr && w->isVisible() &&
                std::string(wnd->GetRuntimeClass()->m_lpszClassName) == "CCaseCopyDlg")
                dialog = wnd;
        }
        ASSERT_NE(dialog, nullptr);
        fwtest::ClickRow(dialog, IDC_COPY_LIST, 0);
        fwtest::Type(dialog, IDC_COPY_NAME, name);
        fwtest::Click(dialog, IDC_COPY);
        dialog->SendMessage(WM_COMMAND, IDCANCEL);
        ASSERT_TRUE(SawMessage("Case Copy Completed.")) << Messages();
    }
};

TEST_F(QrvHeliport, AHeliportIsImportedIntoTwoCasesAndFlightComputesThem) {
    StartStudy();
    CopyCaseThroughDialog("CASE2");
    const fs::path pristine = app.CopyDemo("pristine");
    const FlightRun demo = RunFlight(pristine, "CASE1");
    ASSERT_EQ(demo.pathsExit, 0) << ReadAll(pristine / "flight_CASE1.txt");
    const Strings demoOperations = Operations("CASE1");
    ASSERT_EQ(demoOperations.size(), 4u);

    const fs::path file = WriteQrv("heliport.inp", ReadAll(kHeliport));
    ImportThroughDialog(DialogInput(file.string()),
                        [](CDialog& dlg) { fwtest::ClickRow(&dlg, IDC_QRV_CASES, 1); });
    ASSERT_TRUE(SawMessage("QRV data successfully imported.\n")) << Messages();

    EXPECT_EQ(RowsOf("runway.dbf", "H2"), Strings{"H2|H2     $|XDMO|0|N"});
    EXPECT_EQ(RowsOf("rwy_end.dbf", "H2"), Strings{"H2|0.3292|0.1646|0.0|0|0|3.0|50.0|0.0|Y"});
    EXPECT_EQ(RowsOf("track.dbf", "H2"),
              (Strings{"H2|A|HA2|0|100.00|V|270.0", "H2|D|HD2|0|100.00|V|90.0"}));
    EXPECT_EQ(RowsOf("trk_segs.dbf", "H2"),
              (Strings{"H2|A|HA2|0|1|S|1.0000|0.0000", "H2|D|HD2|0|1|S|1.0000|0.0000",
                       "H2|D|HD2|0|2|R|90.0|0.5000", "H2|D|HD2|0|3|S|2.0000|0.0000"}));
    // Each helicopter its own rows, weighing its maximum weight.
    EXPECT_EQ(RowsOf("prof_helo.dbf", "HELO01"),
              (Strings{"HELO01|A|APP1|1|5000|Y|N|0.0|0.0|270.0|270.0",
                       "HELO01|D|DEP1|1|5000|Y|N|90.0|90.0|0.0|0.0"}));
    EXPECT_EQ(RowsOf("prof_helo.dbf", "HELO02"),
              (Strings{"HELO02|A|APP1|1|11000|Y|N|0.0|0.0|270.0|270.0",
                       "HELO02|D|DEP1|1|11000|Y|N|90.0|90.0|0.0|0.0"}));
    // The approach slows to a hover before its vertical descent.
    const Strings steps = RowsOf("proc_helo.dbf", "HELO01");
    const Strings approach(steps.begin(), steps.begin() + std::min<std::size_t>(steps.size(), 8));
    EXPECT_EQ(approach, (Strings{"HELO01|A|APP1|1|1|S|1.0|0.0|1000.0|80.0",
                                 "HELO01|A|APP1|1|2|L|1.0|3000.0|1000.0|80.0",
                                 "HELO01|A|APP1|1|3|C|1.0|3000.0|300.0|60.0",
                                 "HELO01|A|APP1|1|4|C|1.0|2000.0|50.0|0.0",
                                 "HELO01|A|APP1|1|5|I|15.0|0.0|50.0|0.0",
                                 "HELO01|A|APP1|1|6|Y|10.0|0.0|0.0|0.0",
                                 "HELO01|A|APP1|1|7|H|0.1|0.0|0.0|0.0",
                                 "HELO01|A|APP1|1|8|G|14.9|0.0|0.0|0.0"}));
    EXPECT_EQ(steps.size(), 15u);
    Strings helo02Steps;
    for (std::string row : RowsOf("proc_helo.dbf", "HELO02")) helo02Steps.push_back("HELO01" + row.substr(6));
    EXPECT_EQ(helo02Steps, steps);
    for (const char* caseName : {"CASE1", "CASE2"}) {
        SCOPED_TRACE(caseName);
        Strings expected = demoOperations;
        for (const char* row : {"HELO01|D|DEP1|1|H2|HD2|2.000000|0.000000|1.000000",
                                "HELO02|D|DEP1|1|H2|HD2|1.000000|0.000000|0.000000",
                                "HELO01|A|APP1|1|H2|HA2|3.000000|0.000000|0.500000",
                                "HELO02|A|APP1|1|H2|HA2|1.000000|0.000000|0.000000"})
            expected.push_back(row);
        EXPECT_EQ(Operations(caseName), Sorted(expected));
    }

    const long long demoOps = NumberAfter(demo.info, "numb_helo_ops     = ");
    ASSERT_EQ(demoOps, 4) << demo.info;
    long long firstSegments = -1;
    for (const std::string caseName : {"CASE1", "CASE2"}) {
        SCOPED_TRACE(caseName);
        const FlightRun run = RunFlight(study_, caseName);
        const std::string log = ReadAll(study_ / ("flight_" + caseName + ".txt"));
        EXPECT_EQ(run.optionsExit, 0) << log;
        EXPECT_EQ(run.pathsExit, 0) << log;
        // The four imported operations fly their own segments besides the demo's.
        EXPECT_EQ(NumberAfter(run.info, "numb_helo_ops     = "), demoOps + 4) << run.info;
        EXPECT_GT(HeloSegments(run.info), HeloSegments(demo.info)) << run.info;
        // Both cases fly the same operations.
        if (firstSegments < 0) firstSegments = HeloSegments(run.info);
        EXPECT_EQ(HeloSegments(run.info), firstSegments);
        EXPECT_NE(run.info.find("size ok"), std::string::npos) << run.info;
    }
}

}  // namespace
}  // namespace qrvtest
