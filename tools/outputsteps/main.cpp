// outputsteps: what an analyst does in the windowed program from a run to its contours, done
// by the program's own code without a screen (offscreen): the study opened, a scenario run
// (Run Start: flight paths, then noise), an output of it set up when the study has none of
// that name, the output prepared as Output Graphics prepares it (the contouring grid, the
// contour layer and the contour tables), its window opened (what it shows printed: runways,
// tracks and the noise at the study's origin) and its layers exported as shapefiles
// (File > Export as ShapeFile). Boxes are printed and answered with their default
// button; the study is saved and closed at the end. The program's profile goes to a scratch
// folder, so the user's stays as it was.
//
// Usage: outputsteps STUDY_APX SCENARIO OUTPUT METRIC LOW HIGH STEP SHAPEFILE_FOLDER
// An output of that name the study already holds is taken as it is only when it is the one
// asked for: an output of one scenario, of that scenario, metric and levels. Otherwise the
// tool ends at once, before the run, with 1 and a line naming what differs; the study's
// output is never set up anew.
// Exits 0 when every step succeeded; otherwise ends after the first step that failed, with
// 1 and a line naming it: the run that did not compute the scenario, the output whose
// contour layer was not written or whose settings were not recorded (output.bin), a dialog
// that refused what it was given, the export that wrote no contour shapefile. The engines'
// consoles are the tool's.
#include <QApplication>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "apx/app/doc_lists.h"
#include "apx/app/frame/frame_operations.h"
#include "apx/app/frame/main_frame.h"
#include "apx/app/program.h"
#include "apx/app/study_app.h"
#include "apx/cases/case_fields.h"
#include "apx/cases/case_records.h"
#include "apx/core/text/general_helpers.h"
#include "apx/output/output_doc.h"
#include "apx/output/output_records.h"
#include "apx/res/ids.h"
#include "apx/run/run_manager.h"
#include "graph/output/contour_file.h"
#include "graph/output/grid_probe.h"
#include "graph/output/output_view.h"
#include "graph/res/graph_ids.h"
#include "platform/base/file_lookup.h"
#include "platform/base/message_sink.h"
#include "platform/base/string_source.h"
#include "platform/qt/dialog.h"
#include "platform/qt/frame.h"

namespace fs = std::filesystem;

namespace {

// Every box on standard output, answered with its default button.
class PrintedBoxes final : public apx::platform::MessageSink {
public:
    int show(const std::string& text, const std::string& caption, unsigned type) override {
        std::printf("  [%s] %s\n", caption.c_str(), text.c_str());
        ++shown;
        return apx::platform::defaultButton(type);
    }
    int shown = 0;
};

// Run Start with the scenario chosen.
class ChosenScenario final : public apx::run::RunStartChoice {
public:
    explicit ChosenScenario(const char* scenario) : m_scenario(scenario) {}
    intptr_t DoModal() override { return IDOK; }
    std::vector<CString> SelectedScenarios() const override { return {m_scenario}; }

private:
    CString m_scenario;
};

struct Arguments {
    std::string study, scenario, output, metric, low, high, step, shapes;
};

int Fail(const std::string& what) {
    std::fprintf(stderr, "outputsteps: %s\n", what.c_str());
    return 1;
}

// When a file was last written; none when it is not a regular file.
std::optional<fs::file_time_type> LastWrite(const fs::path& file) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return std::nullopt;
    const fs::file_time_type time = fs::last_write_time(file, ec);
    return ec ? std::nullopt : std::optional(time);
}

// Whether a step wrote the file: it is there, not empty, and not the one it found.
bool Written(const fs::path& file, const std::optional<fs::file_time_type>& before) {
    const std::optional<fs::file_time_type> now = LastWrite(file);
    std::error_code ec;
    return now && fs::file_size(file, ec) > 0 && !ec && now != before;
}

// The contour layer the preparation writes into the output's folder.
fs::path ContourLayer(const Arguments& a) {
    const std::optional<fs::path> folder = apx::cases::StudyChildFolder(a.output.c_str());
    return folder ? apx::platform::namedFilePath(*folder, "_apx.bin") : fs::path();
}

// The study's record of the settings each output was prepared with.
fs::path OutputRecords(CStudyApp& app) {
    return apx::platform::namedFilePath(app.GetDocumentLists().GetStudyPath(),
                                        apx::platform::loadString(IDS_OUTPUT_BIN));
}

COutputSetupDoc* OutputSetups(CStudyApp& app) {
    return dynamic_cast<COutputSetupDoc*>(
        app.OpenDocumentById(apx::app::kListStudy, IDR_OUTPUT_SETUP_TABLE));
}

const apx::output::COutputSetup* StoredOutput(COutputSetupDoc& outputs, const Arguments& a) {
    return dynamic_cast<const apx::output::COutputSetup*>(
        outputs.FindRecord(apx::cases::IndexKey(a.output.c_str(), apx::cases::kKeyWidth)));
}

std::string Upper(CString text) {
    apx::core::TrimBlanks(text);
    text.MakeUpper();
    return text.str();
}

std::string Number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

bool SameLevel(float stored, const std::string& asked) {
    return std::fabs(static_cast<double>(stored) - std::atof(asked.c_str())) < 0.005;
}

// What of the study's output of that name differs from the output asked for, each part
// named; empty when it is that output or the study has none of that name.
std::string OutputMismatch(const apx::output::COutputSetup& stored, const Arguments& a) {
    std::vector<std::string> parts;
    if (stored.type != 0) parts.push_back("is not an output of one scenario");
    if (Upper(stored.scenarios[0]) != Upper(a.scenario.c_str()))
        parts.push_back("is of scenario " + Upper(stored.scenarios[0]) + ", not " + a.scenario);
    if (Upper(stored.metric) != Upper(a.metric.c_str()))
        parts.push_back("is of metric " + Upper(stored.metric) + ", not " + a.metric);
    if (!SameLevel(stored.lowLevel, a.low) || !SameLevel(stored.highLevel, a.high) ||
        !SameLevel(stored.step, a.step))
        parts.push_back("has levels " + Number(stored.lowLevel) + " to " +
                        Number(stored.highLevel) + " by " + Number(stored.step) + ", not " + a.low +
                        " to " + a.high + " by " + a.step);
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : "; ") + part;
    return text.empty() ? text : "the study's output " + a.output + " " + text;
}

// The output row, added when the study has none of that name: 0, or an error id.
unsigned SetUpOutput(CStudyApp& app, const Arguments& a) {
    COutputSetupDoc* outputs = OutputSetups(app);
    if (outputs == nullptr) return IDR_OUTPUT_SETUP_TABLE;
    if (StoredOutput(*outputs, a) != nullptr) return 0;
    apx::output::CTOutputSetup row(apx::core::kRecordUserData, true);
    row.SetKey(a.output.c_str(), false);
    row.metric = a.metric.c_str();
    row.type = 'S';
    row.scenarios[0] = a.scenario.c_str();
    row.lowLevel = a.low.c_str();
    row.highLevel = a.high.c_str();
    row.step = a.step.c_str();
    row.Normalize(true);
    return outputs->AddRecord(nullptr, &row, TRUE, TRUE);
}

// The active window's view when it is the output window.
COutputVw* OutputWindow() {
    auto* frame = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    CMDIChildWnd* child = frame != nullptr ? frame->MDIGetActive() : nullptr;
    return child != nullptr ? dynamic_cast<COutputVw*>(child->GetActiveView()) : nullptr;
}

// What the output window shows: its runways and tracks, and the noise under a cursor at the
// study's origin, read from the grid the window probes (blank when it probes none).
void PrintWindow(COutputVw& view, const Arguments& a) {
    CString noise(" ");
    if (const CString& grid = view.GetProbe().GetPath(); !grid.IsEmpty())
        noise = graph::output::GridProbe(grid).PaneText(true, FPOINT{0.0F, 0.0F},
                                                        CString(a.metric.c_str()));
    std::printf("== Output window: %zu runways, %zu tracks, noise at the origin '%s'\n",
                view.GetRunways().size(), view.GetTracks().size(), noise.GetString());
}

int Run(CStudyApp& app, const Arguments& a) {
    COutputSetupDoc* outputs = OutputSetups(app);
    if (outputs == nullptr) return Fail("the study's outputs cannot be read");
    if (const auto* stored = StoredOutput(*outputs, a))
        if (const std::string mismatch = OutputMismatch(*stored, a); !mismatch.empty())
            return Fail(mismatch);

    std::printf("== Run Start: %s\n", a.scenario.c_str());
    auto* runs = dynamic_cast<apx::run::RunManager*>(app.GetRunManager());
    if (runs == nullptr) return Fail("no run manager");
    ChosenScenario chosen(a.scenario.c_str());
    if (runs->SelectScenariosToRun(chosen) == 0) return Fail("the scenario cannot run");
    runs->DoRunStart();
    if (!runs->LastRunComputedEveryScenario())
        return Fail("Run Start: the run of " + a.scenario + " failed");

    std::printf("== Output %s: %s of %s, %s to %s by %s\n", a.output.c_str(), a.metric.c_str(),
                a.scenario.c_str(), a.low.c_str(), a.high.c_str(), a.step.c_str());
    if (const unsigned error = SetUpOutput(app, a); error != 0)
        return Fail("the output cannot be set up");
    AfxGetMainWnd()->SendMessage(WM_COMMAND, ID_FILE_SAVE_STUDY);
    // Output Graphics: the output prepared, then its window opened.
    apx::app::FrameOperations& operations = apx::app::FrameOperations::Current();
    // The preparation names its output, prepared or not: the layer it writes tells, and the
    // record of the output's settings it writes last.
    const fs::path layer = ContourLayer(a);
    const std::optional<fs::file_time_type> oldLayer = LastWrite(layer);
    const fs::path record = OutputRecords(app);
    const std::optional<fs::file_time_type> oldRecord = LastWrite(record);
    const std::vector<CString> prepared =
        operations.PrepareOutputGraphics({CString(a.output.c_str())}, 0);
    graph::output::ContourFileReader contours;
    if (prepared.empty() || !Written(layer, oldLayer) || !contours.Open(layer))
        return Fail("Output Graphics: the contour layer of " + a.output + " was not written");
    if (!Written(record, oldRecord))
        return Fail("Output Graphics: the settings of " + a.output + " were not recorded in " +
                    record.string());
    app.SetOutputGraphicsDir(prepared.front());
    operations.OpenOutputGraphicsWindow(CString(a.output.c_str()));
    COutputVw* view = OutputWindow();
    if (view == nullptr) return Fail("the output window did not open");
    PrintWindow(*view, a);

    std::printf("== Export as ShapeFile: %s\n", a.shapes.c_str());
    std::error_code madeFolder;
    fs::create_directories(a.shapes, madeFolder);
    // The export says it finished even when a layer could not be read.
    const fs::path shapes(a.shapes);
    std::vector<std::pair<fs::path, std::optional<fs::file_time_type>>> contourFiles;
    for (const char* extension : {".shp", ".shx", ".dbf"}) {
        const fs::path file = shapes / (std::string("Noise-Contours") + extension);
        contourFiles.emplace_back(file, LastWrite(file));
    }
    // A dialog that refuses what it is given waits for a user who never comes: it is
    // cancelled, and the tool ends naming it.
    const char* refused = nullptr;
    CDialog::SetModalHook([&a, &refused](CDialog& dlg) {
        const char* name = nullptr;
        if (dlg.GetTemplateId() == IDD_OUTPUT_LAYERS) {
            // The receiver grids stay out: a scenario's grids carry their noise once its cases
            // are annualized, which a scenario on a recursive grid is not.
            dlg.CheckDlgButton(IDC_OL_GRIDS, 0);
            name = "Output Layers";
        } else if (dlg.GetTemplateId() == IDD_EXPORT_SHAPEFILE) {
            dlg.SetDlgItemText(IDC_EXPORT_PATH, (a.shapes + "/").c_str());
            dlg.SetDlgItemText(IDC_EXPORT_PREFIX, "");
            name = "Export as ShapeFile";
        } else {
            return;
        }
        dlg.OnOK();
        if (!dlg.IsModalRunning()) return;
        refused = name;
        dlg.OnCancel();
    });
    view->SendMessage(WM_COMMAND, graph::output::ID_OUTPUT_LAYERS);
    if (refused == nullptr)
        view->SendMessage(WM_COMMAND, graph::output::ID_OUTPUT_EXPORT_SHAPEFILE);
    CDialog::SetModalHook(nullptr);
    if (refused != nullptr)
        return Fail(std::string(refused) + ": the dialog refused what it was given (export into " +
                    a.shapes + "/)");
    for (const auto& [file, before] : contourFiles)
        if (!Written(file, before))
            return Fail("Export as ShapeFile: " + file.string() + " was not written");
    return app.CloseStudy() ? 0 : Fail("the study was not saved");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 9) {
        std::fprintf(
            stderr,
            "usage: outputsteps STUDY_APX SCENARIO OUTPUT METRIC LOW HIGH STEP SHAPEFILE_FOLDER\n");
        return 2;
    }
    const Arguments a{argv[1], argv[2], argv[3], argv[4],
                      argv[5], argv[6], argv[7], fs::absolute(argv[8]).string()};
    // Each line as it comes, in its place among the engines' lines.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    char profile[] = "/tmp/outputsteps-XXXXXX";
    if (mkdtemp(profile) == nullptr) return Fail("no scratch folder for the profile");
    setenv("XDG_CONFIG_HOME", profile, 1);
    setenv("XDG_DATA_HOME", profile, 1);
    setenv("XDG_RUNTIME_DIR", profile, 1);
    // Qt's notes on what an offscreen window cannot do are no part of the steps.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });

    int status = 1;
    {
        QApplication qapp(argc, argv);
        apx::app::PrepareProgram();
        PrintedBoxes boxes;
        apx::platform::setMessageSink(&boxes);
        CStudyApp app;
        app.SetCommandLine({a.study});
        if (!app.InitInstance() || app.GetOpenStudy() == nullptr)
            status = Fail("the study did not open");
        else
            status = Run(app, a);
        app.CloseAllDocuments(TRUE);
        if (app.m_pMainWnd != nullptr) app.m_pMainWnd->DestroyWindow();
        apx::platform::setMessageSink(nullptr);
    }
    std::error_code ignored;
    fs::remove_all(profile, ignored);
    return status;
}
