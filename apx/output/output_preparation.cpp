/*
 * Prepares output records for display. PrepareOutputs builds an OutputGraphicsPreProcessor, whose
 * constructor shows a wait box, loads the named rows and runs ProcessOutput on each through
 * current_. ProcessOutput checks that the folders belong to the study, converts with a Convertor,
 * and for combining types first prepares each scenario's output with a fresh preprocessor. When
 * anything is new or out of date, it closes the output's windows, deletes its old tables and
 * builds the contours. results_ and windows_ record per row whether it was prepared and whether a
 * window should open; prepared rows get their repeat letter reset.
 */
#include <algorithm>
#include <filesystem>
#include <new>
#include <system_error>

#include "apx/app/documents/apx_doc.h"
#include "apx/app/documents/doc_registry.h"
#include "apx/app/documents/static_doc.h"
#include "apx/app/frame/frame_operations.h"
#include "apx/cases/case_fields.h"
#include "apx/cases/case_records.h"
#include "apx/cases/scenario_doc.h"
#include "apx/core/text/error_report.h"
#include "apx/core/text/general_helpers.h"
#include "apx/output/contour_output.h"
#include "apx/output/convertor.h"
#include "apx/output/output_preprocessor.h"
#include "apx/res/ids.h"
#include "apx/run/run_wait_dlgs.h"
#include "platform/base/file_lookup.h"
#include "platform/base/message_sink.h"
#include "platform/base/safe_path.h"
#include "platform/base/string_source.h"
#include "platform/qt/winapp.h"

namespace apx::output {

namespace {

// Kind thrown by PrepareAll when there is no output document to load from; the constructor's catch
// logs it.
constexpr int kNoOutputRecords = 5;  // the "No Data" software error
constexpr char kRepeatNo = 'N';      // the first code of the No/Yes list
constexpr const char* kSetupFailure = "Could not setup input for Zontra ";
constexpr const char* kMultipleCaseFailure = "Could not process multiple-case output";

// The key as stored, padding included, for log lines; TrimmedKey strips the trailing blanks for
// folder names and messages.
std::string KeyText(const CTOutputSetup& output) { return OutputKey(output).str(); }

std::string TrimmedKey(const CTOutputSetup& output) {
    CString key = OutputKey(output);
    key.TrimRight();
    return key.str();
}

void Show(const char* text) { core::ShowMessageBox(CString(text), nullptr, nullptr, MB_OK); }

// The modeless "Zontra calculating contours." box and the wait cursor, for one preparation.
class PreparationWait {
public:
    // The box is built with its text, then created modeless and shown only if Create succeeds. The
    // destructor destroys it only when it has a window.
    PreparationWait()
        : box_(platform::loadString(IDS_CALCULATING_CONTOURS).c_str(), IDD_RUN_MESSAGE,
               AfxGetMainWnd()) {
        if (box_.Create(IDD_RUN_MESSAGE, AfxGetMainWnd())) box_.ShowWindow(SW_SHOW);
    }
    ~PreparationWait() {
        if (box_.GetSafeHwnd() != 0) box_.DestroyWindow();
    }
    PreparationWait(const PreparationWait&) = delete;
    PreparationWait& operator=(const PreparationWait&) = delete;

private:
    // Declared before box_, so the wait cursor is set before the box is made and restored only
    // after the box is destroyed.
    CWaitCursor cursor_;
    CMessageDlg box_;
};

// The output's folder and the folders of its scenarios and their cases are folders of the
// study, none of them a link (an analyst's folder kept elsewhere): true, or false after a
// message naming the first that is. Nothing of the output is prepared through one.
bool FoldersAreTheStudys(const CTOutputSetup& output) {
    // Lists the output's folder, each named scenario's folder and, when the scenario table opens,
    // each of that scenario's case folders. Scenario names are trimmed on the right to form folder
    // names.
    const std::filesystem::path study = cases::StudyFolder();
    std::vector<std::filesystem::path> folders{study / TrimmedKey(output)};
    auto* scenarios =
        dynamic_cast<CScenarioDoc*>(cases::FindOrOpenStudyTable(cases::kScenarioTemplate));
    for (int slot = 0; slot < kScenarioSlots; ++slot) {
        const auto name = GetOutputScenarioName(output, slot);
        if (!name) continue;
        CString scenario(name->c_str());
        scenario.TrimRight();
        folders.push_back(study / scenario.str());
        if (scenarios == nullptr) continue;
        for (const std::string& c : scenarios->GetScenarioCases(scenario))
            folders.push_back(study / scenario.str() / c);
    }
    // linkOnTheWay gives an empty path when nothing on the way from the study folder to the folder
    // is a link. The first link found ends the check.
    for (const std::filesystem::path& folder : folders) {
        const std::filesystem::path link = platform::linkOnTheWay(study, folder);
        if (link.empty()) continue;
        platform::showMessage("'" + link.string() +
                                  "' is a link, not a folder of the study: nothing of Output '" +
                                  TrimmedKey(output) + "' is prepared through it.",
                              "ERROR", MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

}  // namespace

OutputGraphicsPreProcessor::OutputGraphicsPreProcessor() = default;

OutputGraphicsPreProcessor::OutputGraphicsPreProcessor(const std::vector<CString>& names,
                                                       int mode) {
    // The wait box lasts the whole preparation. A software error leaving PrepareAll is logged, not
    // passed on, so PrepareOutputs still reads whatever names and flags were gathered.
    PreparationWait wait;
    try {
        PrepareAll(names, mode);
    } catch (const core::CSoftwareException&) {
        core::WriteErrorLogLine("OutputGraphicsPreProcessor", kSetupFailure);
    }
}

OutputGraphicsPreProcessor::~OutputGraphicsPreProcessor() = default;

void OutputGraphicsPreProcessor::PrepareAll(const std::vector<CString>& names, int mode) {
    if (LoadOutputRecords(names) < 0) {
        Show("Could not load output records ");
        core::ThrowSoftwareError(kNoOutputRecords);
    }
    // Rows are processed in load order. results_ takes whether ProcessOutput returned nonzero, and
    // windows_ whether that run got past conversion, which clears stopped_.
    for (std::size_t i = 0; i < records_.size(); ++i) {
        current_ = records_[i].get();
        results_[i] = static_cast<unsigned char>(ProcessOutput(mode) != 0);
        windows_[i] = static_cast<unsigned char>(!stopped_);
    }
    current_ = nullptr;
    ClearRepeatLetters();
}

// A prepared output needs no repeat until its settings change; the document and its form
// hold the new letter.
void OutputGraphicsPreProcessor::ClearRepeatLetters() {
    // Rows that failed keep their letter, so they are prepared again next time. Each prepared row
    // is written back through UpdateRecord, walking from the last row to the first.
    auto* outputs = dynamic_cast<CAPXDoc*>(app::GetOutputSetupDoc());
    if (outputs == nullptr) return;
    for (std::size_t i = records_.size(); i-- > 0;) {
        if (results_[i] == 0) continue;
        records_[i]->repeat = kRepeatNo;
        outputs->UpdateRecord(nullptr, records_[i].get(), TRUE, TRUE);
    }
}

// Each name becomes an index key of kKeyWidth and may match several rows. A row that is a
// CTOutputSetup is released to records_, with its key at the same index in keys_; other rows are
// freed with rows. Returns the count, or -1 without an output document.
int OutputGraphicsPreProcessor::LoadOutputRecords(const std::vector<CString>& names) {
    CStaticDoc* outputs = app::GetOutputSetupDoc();
    if (outputs == nullptr) return -1;
    for (const CString& name : names) {
        std::vector<std::unique_ptr<core::CTDbfObj>> rows;
        outputs->GetRecords(nullptr, rows, cases::IndexKey(name, cases::kKeyWidth).GetString());
        for (auto& row : rows) {
            auto* output = dynamic_cast<CTOutputSetup*>(row.get());
            if (output == nullptr) continue;
            row.release();
            records_.emplace_back(output);
            keys_.push_back(OutputKey(*output));
        }
    }
    // Both flag lists start at 0 per row, so a row never processed reads as not prepared and with
    // no window.
    results_.assign(records_.size(), 0);
    windows_.assign(records_.size(), 0);
    return static_cast<int>(records_.size());
}

// Null past the last row, which ends the name loop in PrepareOutputs.
const char* OutputGraphicsPreProcessor::GetOutputName(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= records_.size()) return nullptr;
    return keys_[index].GetString();
}

bool OutputGraphicsPreProcessor::WasPrepared(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < results_.size() && results_[index] != 0;
}

bool OutputGraphicsPreProcessor::HasWindow(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < windows_.size() && windows_[index] != 0;
}

int OutputGraphicsPreProcessor::ProcessOutput(int mode) {
    // Any failure leaves the output unprepared: its repeat letter kept, not recorded. A box
    // already shown has said why; the general one is for a failure that said nothing.
    const unsigned long told = platform::shownMessageCount();
    // stopped_ stays true through any return before Convert, so HasWindow is false for such a row.
    stopped_ = true;
    if (!FoldersAreTheStudys(*current_)) return 0;
    try {
        ownConverter_ = std::make_unique<Convertor>(current_);
        converter_ = ownConverter_.get();
        // A type other than the code for scenario kind 0 combines scenarios. Roads are checked and
        // the component outputs prepared before this output is converted.
        const bool combining = current_->type != app::GetScenarioKindCode(0);
        OutputRows components;
        if (combining) {
            ContourOutputBuilder(converter_).CheckRoads();
            auto prepared = PrepareComponentOutputs(mode);
            if (!prepared) return 0;
            components = std::move(*prepared);
        }
        const BOOL converted = converter_->Convert(mode);
        stopped_ = false;
        int regenerated = 0;
        const int annualized = AnnualizeScenarios(&regenerated);
        const bool combine = combining && CombinationOutOfDate(components);
        // Nothing is rebuilt unless annualizing returned 1 with regenerated set to 1, the
        // conversion did something, or the combination is out of date; otherwise the annualize
        // result is returned.
        if (!((annualized == 1 && regenerated == 1) || converted || combine)) return annualized;
        // A combining output takes its prepared components. A single one without its grid file
        // gathers its scenarios' outputs through ProcessMultipleCaseOutput and stops when none are
        // found.
        if (combining) {
            for (auto& component : components) converter_->AddComponentOutput(std::move(component));
        } else if (!converter_->OutputFileExists(IDS_ZONTRA_GRD) &&
                   ProcessMultipleCaseOutput() == 0) {
            return annualized;
        }
        // A road the output cannot take fails before its old tables go.
        ContourOutputBuilder builder(converter_);
        builder.CheckRoads();
        // Its contours and tables are made anew, or go: no window keeps the old ones.
        app::FrameOperations::Current().CloseOutputWindows(OutputKey(*current_));
        for (unsigned id : {IDS_CONR_PTS_DBF, IDS_POP_CONR_DBF, IDS_PCT_AREA_DBF})
            converter_->DeleteOutputFile(id, FALSE);
        builder.Process(mode);
        // Only an UpdateOutputBin result of 1 counts as prepared.
        return UpdateOutputBin() == 1 ? 1 : 0;
    } catch (const std::exception&) {
        // The general box is shown only when no box has appeared since this call began, as counted
        // by shownMessageCount.
        core::WriteErrorLogLine(KeyText(*current_).c_str(), kSetupFailure);
        if (platform::shownMessageCount() == told) Show(kSetupFailure);
        return 0;
    }
}

std::optional<OutputGraphicsPreProcessor::OutputRows>
OutputGraphicsPreProcessor::FindComponentOutputs() {
    OutputRows found;
    // slot is declared outside the loop so that the catch can name the scenario of the slot that
    // threw. Empty slots are skipped.
    int slot = 0;
    try {
        for (; slot < kScenarioSlots; ++slot)
            if (GetOutputScenarioName(*current_, slot))
                found.push_back(FindSingleScenarioOutput(*current_, slot));
    } catch (const core::CSoftwareException& error) {
        core::WriteErrorLogLine(KeyText(*current_).c_str(), kMultipleCaseFailure);
        // A scenario without an output of its own gets a report naming it and this output; any
        // other software error gets the general box.
        if (error.GetKind() == static_cast<int>(IDS_DOCUMENT_CONTAINS_NO_OUTPUT)) {
            CString scenario(GetOutputScenarioName(*current_, slot).value_or("").c_str());
            scenario.TrimRight();
            core::ReportSoftwareError(IDS_CREATE_OUTPUT_FIRST, scenario.GetString(),
                                      TrimmedKey(*current_).c_str(), 0);
        } else {
            Show(kMultipleCaseFailure);
        }
        return std::nullopt;
    }
    return found;
}

int OutputGraphicsPreProcessor::ProcessMultipleCaseOutput() {
    auto found = FindComponentOutputs();
    // Returns 1 when at least one component was found and handed to the converter, and 0 when the
    // lookup failed or every slot was empty.
    if (!found || found->empty()) return 0;
    for (auto& component : *found) converter_->AddComponentOutput(std::move(component));
    return 1;
}

std::optional<OutputGraphicsPreProcessor::OutputRows>
OutputGraphicsPreProcessor::PrepareComponentOutputs(int mode) {
    auto found = FindComponentOutputs();
    if (!found) return std::nullopt;
    for (const auto& component : *found) {
        const unsigned long told = platform::shownMessageCount();
        // Each component runs in a fresh preprocessor whose current_ points at the component row.
        // It never runs PrepareAll, so no component's repeat letter changes. The first failure
        // ends the whole combination.
        OutputGraphicsPreProcessor own;
        own.current_ = component.get();
        if (own.ProcessOutput(mode) != 0) continue;
        if (platform::shownMessageCount() == told) Show(kSetupFailure);
        return std::nullopt;
    }
    return found;
}

namespace {

// When the file of the id in the output's folder was last written; none when it is missing.
std::optional<std::filesystem::file_time_type> OutputFileTime(const CTOutputSetup& output,
                                                              unsigned id) {
    // A missing output folder, or a file whose time cannot be read, both give none, which
    // CombinationOutOfDate treats as out of date.
    const auto folder = cases::StudyChildFolder(OutputKey(output));
    if (!folder) return std::nullopt;
    std::error_code ec;
    const auto time = std::filesystem::last_write_time(
        platform::namedFilePath(*folder, platform::loadString(id)), ec);
    return ec ? std::nullopt : std::optional(time);
}

}  // namespace

bool OutputGraphicsPreProcessor::CombinationOutOfDate(const OutputRows& components) const {
    // The grid is stored just before the contour layer is written: a grid written later is
    // not the combination the layer shows.
    const auto layer = OutputFileTime(*current_, IDS_APX_BIN);
    const auto grid = OutputFileTime(*current_, IDS_ZONTRA_GRD);
    // A grid written after the layer makes the combination out of date. So does any component
    // whose layer is missing or newer than this output's layer.
    if (!layer || !grid || *grid > *layer) return true;
    return std::any_of(components.begin(), components.end(), [&](const auto& component) {
        const auto contoured = OutputFileTime(*component, IDS_APX_BIN);
        return !contoured || *contoured > *layer;
    });
}

std::vector<CString> PrepareOutputs(const std::vector<CString>& names, int mode) {
    std::vector<CString> loaded;
    try {
        OutputGraphicsPreProcessor preparation(names, mode);
        // A name is collected only for rows whose run got past conversion. GetOutputName's null
        // past the last row ends the loop.
        for (int i = 0; const char* name = preparation.GetOutputName(i); ++i)
            if (preparation.HasWindow(i)) loaded.emplace_back(name);
    } catch (const std::bad_alloc&) {
        // The command shows the box and ends.
        core::WriteErrorLogLine("OutputGraphicsPreProcessor", kSetupFailure);
        // Running out of memory is logged and rethrown. The software errors the constructor
        // catches never reach this point.
        throw;
    }
    return loaded;
}

}  // namespace apx::output
