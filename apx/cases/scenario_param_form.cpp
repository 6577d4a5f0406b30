/*
 * Runs the annualization form for one scenario's cases. On opening, it records every stored row's
 * percentage, scale and switch by case key. ValidateRecord moves the edited texts into the row on
 * show, and ShowRecord adds the sum of all stored percentages. OK checks every row, rewrites each
 * one with switch 'Y', annualizes the four outputs, then saves and closes. Cancel drops the
 * pending edit, rewrites the rows from the recorded values, then saves and closes. The report
 * buttons warn of a changed case through the check installed by SetCaseChangeCheck, run the same
 * checks, write the annualized operations and open the report.
 */
#include "apx/cases/scenario_param_form.h"

#include <cmath>
#include <filesystem>

#include "apx/app/doc_lists.h"
#include "apx/app/doc_templates.h"
#include "apx/app/documents/apx_doc.h"
#include "apx/app/frame/frame_operations.h"
#include "apx/app/frame/main_frame.h"
#include "apx/app/program_folders.h"
#include "apx/cases/annual_operations.h"
#include "apx/cases/case_fields.h"
#include "apx/cases/record_files.h"
#include "apx/cases/scenario_records.h"
#include "apx/core/text/general_helpers.h"
#include "apx/res/ids.h"
#include "platform/qt/controls.h"
#include "platform/qt/winapp.h"

namespace fs = std::filesystem;
namespace fmt = apx::cases::fmt;
using apx::cases::CScenarioParam;
using apx::cases::CTScenarioParam;

namespace {

// OnOk annualizes each of these output templates with one AnnualizeScenarioOutput call, in this
// order.
constexpr unsigned kAnnualizedOutputs[] = {IDR_GRID_STD_TEMPLATE, IDR_GRID_DTL_TEMPLATE, IDR_POP_NOIS_TEMPLATE, IDR_LOC_NOIS_TEMPLATE};

// One check is shared by every instance of the form. While it is null, WarnOfChangedCase returns
// at once.
CScenarioParamForm::CaseChangeCheck g_caseChangeCheck = nullptr;

void Tell(const CString& text) { apx::core::ShowMessageBox(text, nullptr, nullptr, MB_OK); }

CString RangeMessage(const char* what, const apx::core::RealFieldFormat& format) {
    return CString("The ") + what + " must be between " + apx::cases::FormatReal(format, format.GetMin(), false) +
           " and " + apx::cases::FormatReal(format, format.GetMax(), false) + ".";
}

// The stored 4-byte value against the format's bounds in the same precision.
bool IsWithin(float value, const apx::core::RealFieldFormat& format) {
    // A bound held as a double can differ from the float that stores it: a bound of 0.1 becomes
    // 0.1f, which is 0.1000000015. Compared as doubles, a value stored at that bound would fail.
    return value >= static_cast<float>(format.GetMin()) && value <= static_cast<float>(format.GetMax());
}

double RoundTo(double value, int decimals) {
    // With decimals 2 the scale is 100, so 99.996 becomes round(9999.6) / 100 = 100.
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;  // half away from zero
}

}  // namespace

IMPLEMENT_DYNCREATE(CScenarioParamForm, CAPXFormView)

BEGIN_MESSAGE_MAP(CScenarioParamForm, CAPXFormView)
ON_BN_CLICKED(IDC_SCENPAR_OK, OnOk)
ON_BN_CLICKED(IDCANCEL, OnCancelParameters)
ON_BN_CLICKED(IDC_SCENPAR_SUMMARY, OnSummaryReport)
ON_BN_CLICKED(IDC_SCENPAR_DETAILED, OnDetailedReport)
END_MESSAGE_MAP()

CScenarioParamForm::CScenarioParamForm() : CAPXFormView(IDD_SCENARIO_PARAM_FORM) {}

// Returning the previous check lets a caller put it back later.
CScenarioParamForm::CaseChangeCheck CScenarioParamForm::SetCaseChangeCheck(CaseChangeCheck check) {
    const CaseChangeCheck previous = g_caseChangeCheck;
    g_caseChangeCheck = check;
    return previous;
}

// Keys whose record is not a CScenarioParam are skipped. With no document the snapshot stays
// empty, and Cancel then restores nothing.
void CScenarioParamForm::TakeSnapshot() {
    m_snapshot.RemoveAll();
    CStaticDoc* doc = GetTableDoc();
    if (doc == nullptr) return;
    std::vector<CString> keys;
    doc->GetKeyList(keys, 1);
    for (const CString& key : keys) {
        const auto* stored = dynamic_cast<const CScenarioParam*>(doc->FindRecord(key));
        if (stored == nullptr) continue;
        auto* row = new SnapshotRow(key.GetString());
        row->percentage = stored->percentage;
        row->scale = stored->scale;
        row->useSwitch = stored->useSwitch;
        m_snapshot.Add(row);
    }
}

void CScenarioParamForm::OnInitialUpdate() {
    // The snapshot is taken before the base class fills the window, so it holds the table as it
    // was when the window opened.
    TakeSnapshot();
    CAPXFormView::OnInitialUpdate();
    // The edits cannot take more characters than the fields' formats are wide.
    GetDlgItemAs<CEdit>(IDC_SCENPAR_PERCENT).LimitText(fmt::kPercentage.GetWidth());
    GetDlgItemAs<CEdit>(IDC_SCENPAR_SCALE).LimitText(fmt::kScaleFactor.GetWidth());
    // A null record makes ShowRecord fall back to the current record. If there is none, every
    // field is cleared.
    ShowRecord(nullptr);
}

CString CScenarioParamForm::ScenarioId() const {
    const CStaticDoc* doc = GetTableDoc();
    if (doc == nullptr) return {};
    // The parent folder of the table names the scenario, so a table at .../S1/scen_par.dbf gives
    // "S1". With no document the result is empty.
    return CString(fs::path(doc->GetPathName().str()).parent_path().filename().string());
}

// The value returned is the number of the first empty field: 1 for the case (or a record that is
// not a text row), 2 for the percentage, 3 for the scale. The result is 0 once the texts are
// taken.
int CScenarioParamForm::ValidateRecord(CTDbfObj* record) {
    auto* row = dynamic_cast<CTScenarioParam*>(record);
    if (row == nullptr) return 1;
    CString id;
    CString percentage;
    CString scale;
    GetDlgItemText(kRecordList, id);
    GetDlgItemText(IDC_SCENPAR_PERCENT, percentage);
    GetDlgItemText(IDC_SCENPAR_SCALE, scale);
    if (id.IsEmpty()) return 1;
    if (percentage.IsEmpty()) return 2;
    if (scale.IsEmpty()) return 3;
    // Only a text that differs marks the row as used. An unchanged row keeps its switch.
    if (percentage != row->percentage) {
        row->percentage = percentage;
        row->useSwitch = 'Y';
    }
    if (scale != row->scale) {
        row->scale = scale;
        row->useSwitch = 'Y';
    }
    row->Normalize(true);
    return 0;
}

void CScenarioParamForm::ShowRecord(CTDbfObj* record) {
    if (record == nullptr) record = GetCurrentRecord();
    auto* row = dynamic_cast<CTScenarioParam*>(record);
    if (row == nullptr) {
        for (int id : {kRecordList, IDC_SCENPAR_PERCENT, IDC_SCENPAR_SCALE, IDC_SCENPAR_TOTAL}) SetDlgItemText(id, "");
    } else {
        CString key;
        row->GetKey(key);
        SetDlgItemText(kRecordList, key);
        SetDlgItemText(IDC_SCENPAR_PERCENT, row->percentage);
        SetDlgItemText(IDC_SCENPAR_SCALE, row->scale);
        // The total adds up the stored rows, not the edits on show, so an uncommitted edit does
        // not change it.
        double total = 0.0;
        if (CStaticDoc* doc = GetTableDoc()) {
            std::vector<CString> keys;
            doc->GetKeyList(keys, 1);
            for (const CString& k : keys)
                if (const auto* stored = dynamic_cast<const CScenarioParam*>(doc->FindRecord(k)))
                    total += static_cast<double>(stored->percentage);
        }
        // The total is kept in the text row for display only; its field spec is marked as not
        // stored.
        row->total = apx::cases::FormatReal(fmt::kTotalPercentage, total, false);
        SetDlgItemText(IDC_SCENPAR_TOTAL, row->total);
    }
    CAPXFormView::ShowRecord(record);
}

int CScenarioParamForm::CheckAnnualizationParameters() {
    // The row on show is committed first, so its edited numbers are among those checked.
    CommitRecord(TRUE);
    CStaticDoc* doc = GetTableDoc();
    if (doc == nullptr) return 0;
    std::vector<CString> keys;
    doc->GetKeyList(keys, 1);
    double sum = 0.0;
    for (const CString& key : keys) {
        const auto* row = dynamic_cast<const CScenarioParam*>(doc->FindRecord(key));
        if (row == nullptr) continue;
        // Checking stops at the first row out of range, with one message. Within a row the
        // percentage is tested before the scale.
        if (!IsWithin(row->percentage, fmt::kPercentage)) {
            Tell(RangeMessage("Annualization Percentage", fmt::kPercentage));
            return 0;
        }
        sum += static_cast<double>(row->percentage);
        if (!IsWithin(row->scale, fmt::kScaleFactor)) {
            Tell(RangeMessage("Scale Factor", fmt::kScaleFactor));
            return 0;
        }
    }
    // The sum is taken as the total shows it; a hundredth either way is allowed.
    if (std::fabs(RoundTo(sum, fmt::kTotalPercentage.GetDecimals()) - 100.0) > 0.01 + 1e-9) {
        // If the total shows two decimals, percentages of 50 and 49.995 round to 100.00 and pass.
        // Percentages of 50 and 49.98 give 99.98, which is 0.02 off, and fail.
        Tell(" The Sum of Percentages for All cases should be 100%. ");
        return 0;
    }
    return 1;
}

// Builds a fresh text row from the numbers, then replaces every stored row with that key by it.
// Nothing happens without an editable document.
void CScenarioParamForm::RewriteRow(const CString& key, float percentage, float scale, char useSwitch) {
    auto* doc = GetEditableDoc();
    if (doc == nullptr) return;
    CTScenarioParam row(apx::core::kRecordUserData, false);
    row.SetKey(key, true);
    row.percentage = apx::cases::FormatReal(fmt::kPercentage, percentage, false);
    row.scale = apx::cases::FormatReal(fmt::kScaleFactor, scale, false);
    row.useSwitch = useSwitch;
    row.Normalize(true);
    doc->DeleteRecordsWithKey(nullptr, &row, FALSE, nullptr);
    // The qualified call uses CAPXDoc's AddRecord even where the document's class overrides it.
    doc->CAPXDoc::AddRecord(nullptr, &row, FALSE, TRUE);
}

void CScenarioParamForm::SaveAndClose() {
    CStaticDoc* doc = GetTableDoc();
    if (doc == nullptr) return;
    // The modified flag is set so that the save writes the table even when no change was flagged.
    // Closing the document with its dependants also closes this view.
    doc->SetModifiedFlag(TRUE);
    doc->OnSaveDocument(nullptr);
    if (apx::app::DocumentLists* lists = apx::app::DocumentLists::Current()) lists->CloseDocWithDependants(doc);
}

void CScenarioParamForm::OnOk() {
    if (CheckAnnualizationParameters() == 0) return;
    CStaticDoc* doc = GetTableDoc();
    if (doc == nullptr) return;
    std::vector<CString> keys;
    doc->GetKeyList(keys, 1);
    // Each row is rewritten with its switch set to 'Y' before the outputs are annualized from the
    // table.
    for (const CString& key : keys)
        if (const auto* row = dynamic_cast<const CScenarioParam*>(doc->FindRecord(key)))
            RewriteRow(key, row->percentage, row->scale, 'Y');
    const CString scenario = ScenarioId();
    {
        // The wait cursor covers all four annualizations and ends with this block, before the
        // window closes.
        CWaitCursor wait;
        for (unsigned id : kAnnualizedOutputs)
            apx::app::FrameOperations::Current().AnnualizeScenarioOutput(scenario.GetString(), id);
    }
    SaveAndClose();  // this window is gone from here on
    Tell("Standard, Detailed, Location and Population point output has been annualized according to your new "
         "parameters.");
}

void CScenarioParamForm::OnCancelParameters() {
    // The pending edit is dropped first. Keys missing from the snapshot keep their stored values.
    RevertRecord();
    CStaticDoc* doc = GetTableDoc();
    if (doc == nullptr) return;
    std::vector<CString> keys;
    doc->GetKeyList(keys, 1);
    for (const CString& key : keys)
        if (const auto* kept = static_cast<const SnapshotRow*>(m_snapshot.FindText(key.GetString())))
            RewriteRow(key, kept->percentage, kept->scale, kept->useSwitch);
    m_snapshot.RemoveAll();
    SaveAndClose();
}

// Each case key is trimmed of trailing blanks before it goes into the list of weights. The table's
// name is part 3 of the detailed report's template string, and the template comes from the
// program's system dbf folder. The result is 0 without a document or a study folder, or when the
// write fails.
int CScenarioParamForm::WriteAnnualizedOperations(const CString& scenario) {
    CStaticDoc* doc = GetTableDoc();
    if (doc == nullptr) return 0;
    std::vector<apx::cases::CaseWeight> cases;
    std::vector<CString> keys;
    doc->GetKeyList(keys, 1);
    for (CString key : keys) {
        const auto* row = dynamic_cast<const CScenarioParam*>(doc->FindRecord(key));
        if (row == nullptr) continue;
        key.TrimRight(' ');
        cases.push_back({key.str(), row->percentage, row->scale});
    }
    CString id = scenario;
    id.TrimRight(' ');
    const auto folder = apx::cases::StudyChildFolder(id);
    const std::string table = apx::app::TemplateStringPart(IDS_DETAILED_REPORT, 3);
    const fs::path tpl = fs::path(apx::app::ProgramFolder()) / apx::app::kSysDbfFolder / table;
    if (!folder || !apx::cases::WriteAnnualizedOperations(apx::cases::StudyFolder(), *folder, cases, tpl))
        return 0;
    // A report window open on the table shows the operations just written, not the ones it read.
    apx::cases::ReloadDocumentOn(*folder / table);
    return 1;
}

void CScenarioParamForm::WarnOfChangedCase(const CString& scenario) {
    CStaticDoc* doc = GetTableDoc();
    if (doc == nullptr || g_caseChangeCheck == nullptr) return;
    std::vector<CString> keys;
    doc->GetKeyList(keys, 1);
    // The loop stops at the first case the check reports, so one call gives at most one warning.
    for (const CString& key : keys)
        if (g_caseChangeCheck(TRUE, scenario, key)) return;
}

// Runs the warning, then the checks (which commit the row on show), then the write. Only a failed
// check returns 0; the report is opened only when the main window is a CMainFrame.
int CScenarioParamForm::OpenReport(UINT templateId) {
    const CString scenario = ScenarioId();
    WarnOfChangedCase(scenario);
    if (CheckAnnualizationParameters() == 0) return 0;
    WriteAnnualizedOperations(scenario);
    auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    if (frame != nullptr) frame->OpenTableDocument(templateId, scenario.GetString(), TRUE);
    return 1;
}

void CScenarioParamForm::OnSummaryReport() { OpenReport(IDS_SUMMARY_REPORT); }

void CScenarioParamForm::OnDetailedReport() { OpenReport(IDS_DETAILED_REPORT); }
