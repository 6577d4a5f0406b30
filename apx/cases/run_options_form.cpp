/*
 * Shows and reads the run options of one scenario record. OnInitialUpdate fills the combo lists,
 * caps the edit widths and sets the first checks, and only then lets the base show the first
 * record. ShowRecord copies a record's code letters and texts into the controls and calls the
 * show, hide and enable handlers, which decide what stays visible. A run type change resets every
 * option to its default. ValidateRecord reads the controls back into the record's codes and texts,
 * and AskCommitIfChanged blanks the last run and duration of a committed change. m_bAudibility,
 * set once at start-up, both trims the run type list and turns stored Audibility scenarios into
 * Single-Metric ones.
 */
#include "apx/cases/run_options_form.h"

#include <cstdlib>

#include "apx/app/study/study_header.h"
#include "apx/app/study/study_services.h"
#include "apx/app/study_app.h"
#include "apx/cases/case_fields.h"
#include "apx/cases/run_options_controls.h"
#include "apx/cases/scenario_doc.h"
#include "apx/cases/scenario_records.h"
#include "apx/cases/study_metric.h"
#include "apx/core/text/general_helpers.h"
#include "apx/res/ids.h"
#include "platform/qt/combobox.h"
#include "platform/qt/controls.h"
#include "platform/qt/winapp.h"

using apx::cases::CTScenario;
using apx::core::CodeListId;
namespace cases = apx::cases;
namespace fmt = apx::cases::fmt;
using namespace apx::cases::runopt;

namespace {

// Shown when Audibility is picked for a scenario whose key has more than one case in the scenario
// document.
constexpr const char* kAudibilityOneCase =
    "Audibility is not available for scenarios with more than one case.";
// This and the next fragment are joined by FillInMessage around a reason such as "is missing.".
constexpr const char* kFillInField = "The value for field: \"Fill In Missing Terrain\" ";
constexpr const char* kPleaseEnter = "\nPlease enter a valid value.";
// Character limits of the two edits that only show the record's last run and duration.
constexpr int kLastRunWidth = 15;
constexpr int kDurationShownWidth = 9;

// The grid and point boxes in the order of fields 8 to 12.
constexpr int kGridBoxes[] = {IDC_RUNOPT_STANDARD, IDC_RUNOPT_DETAILED, IDC_RUNOPT_SAVE_100,
                              IDC_RUNOPT_POPULATION, IDC_RUNOPT_LOCATION};
// What Audibility keeps of the grid group.
constexpr int kAudibilityBoxes[] = {IDC_RUNOPT_STANDARD, IDC_RUNOPT_DETAILED, IDC_RUNOPT_POPULATION,
                                    IDC_RUNOPT_LOCATION};
// Shown for every run type but Ambient Screening; the contour handlers may hide them again.
constexpr int kCutoffControls[] = {IDC_RUNOPT_LOW_LABEL, IDC_RUNOPT_LOW, IDC_RUNOPT_HIGH_LABEL,
                                   IDC_RUNOPT_HIGH};

// Works on a copy, so the caller's text keeps its blanks.
CString Trimmed(const CString& text) {
    CString out = text;
    apx::core::TrimBlanks(out);
    return out;
}

// The key without blanks is what the name edit shows and what the case lookup in HasSeveralCases
// uses.
CString TrimmedKey(const CTScenario& scenario) {
    CString key;
    scenario.GetKey(key);
    return Trimmed(key);
}

// The study metric table's keys, as the metric list shows them.
std::vector<CString> StudyMetricNames() {
    std::vector<CString> names;
    // When the metric table can be neither found nor opened, the list stays empty and the metric
    // combo is left with no entries.
    if (const CStaticDoc* metrics = cases::FindOrOpenStudyTable(IDR_METRIC_TEMPLATE)) {
        metrics->GetKeyList(names, 1);
        for (CString& name : names) name = Trimmed(name);
    }
    return names;
}

// The noise family letter of a study metric; 0 when the table has no such row.
char StudyMetricFamily(const CString& name) {
    const cases::CStudyMetric* row = cases::FindStudyMetric(name);
    // row->family is an index into the noise weighting list; the '\0' result lets ValidateRecord
    // leave the stored family letter untouched.
    return row != nullptr ? cases::CodeAt(CodeListId::NoiseWeightings, row->family) : '\0';
}

// The system metric of a metric name (trimmed, any case); -1 for another name.
int SystemMetricIndex(const CString& name) {
    // Trimmed and upper-cased before an exact compare, so a match needs the list text itself to be
    // upper case.
    CString wanted = Trimmed(name);
    wanted.MakeUpper();
    const apx::core::CodeList& metrics = cases::List(CodeListId::StandardMetrics);
    // Only the first kSystemMetricCount entries are searched, and the index found is also the
    // offset into kMetricBoxes and into the metric codes from kScenFirstMetric.
    for (int i = 0; i < cases::kSystemMetricCount; ++i)
        if (metrics.GetTextAt(i) == wanted) return i;
    return -1;
}

CString SystemMetricName(int i) { return cases::List(CodeListId::StandardMetrics).GetTextAt(i); }

// The record becomes a Single-Metric run of the first system metric.
void MakeSingleMetric(CTScenario& scenario) {
    // Changes the record itself, not a copy.
    scenario.codes[cases::kScenRunType] = cases::CodeAt(CodeListId::RunKinds, kSingleMetric);
    scenario.texts[cases::kScenMetric] = SystemMetricName(0);
    scenario.Normalize(false);
}

// The fill-in message of a format check's answer.
CString FillInMessage(int id) {
    // Any id other than the four named gets the generic "invalid." text.
    switch (id) {
        case IDS_VALUE_REQUIRED:
            return CString(kFillInField) + "is missing." + kPleaseEnter;
        case IDS_VALUE_ABOVE_MAXIMUM:
            return CString(kFillInField) + "is too large." + kPleaseEnter;
        case IDS_VALUE_BELOW_MINIMUM:
            return CString(kFillInField) + "is too small." + kPleaseEnter;
        case IDS_VALUE_BAD_FORMAT:
            return "The format of field: \"Fill In Missing Terrain\" is incorrect.";
        default:
            return CString(kFillInField) + "invalid." + kPleaseEnter;
    }
}

}  // namespace

IMPLEMENT_DYNCREATE(CCaseForm2, CAPXFormView)

BEGIN_MESSAGE_MAP(CCaseForm2, CAPXFormView)
ON_CBN_SELCHANGE(IDC_RUNOPT_RUN_TYPE, OnRunTypeChange)
ON_CBN_SELCHANGE(IDC_RUNOPT_METRIC, OnMetricChange)
ON_CBN_SELCHANGE(IDC_RUNOPT_FORMAT, OnTerrainFormatChange)
ON_BN_CLICKED(IDC_RUNOPT_LINE_OF_SIGHT, OnLineOfSightClicked)
ON_BN_CLICKED(IDC_RUNOPT_FILL_IN, OnFillInTerrainClicked)
ON_BN_CLICKED(IDC_RUNOPT_DO_TERRAIN, OnDoTerrainClicked)
ON_BN_CLICKED(IDC_RUNOPT_DO_CONTOURS, OnDoContoursClicked)
ON_BN_CLICKED(IDC_RUNOPT_RECURSIVE, OnRecursiveGridButton)
ON_BN_CLICKED(IDC_RUNOPT_FIXED_GRID, OnFixedGridButton)
ON_BN_CLICKED(IDC_RUNOPT_REFINEMENT_BY, OnRefinementButton)
ON_BN_CLICKED(IDC_RUNOPT_SPACING_BY, OnFixedSpacingButton)
ON_BN_CLICKED(IDC_RUNOPT_DETAILED, OnDetailedGridsClicked)
ON_CBN_SELCHANGE(IDC_RUNOPT_REFINEMENT, OnRefinementChange)
END_MESSAGE_MAP()

CCaseForm2::CCaseForm2() : CAPXFormView(IDD_RUN_OPTIONS_FORM) {}

// ---- Control helpers

void CCaseForm2::Show(int id, bool show) {
    // A missing control is skipped, so the shared id arrays may name controls this template lacks.
    if (CWnd* control = GetDlgItem(id)) control->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CCaseForm2::Enable(int id, bool enable) {
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(enable);
}

void CCaseForm2::Check(int id, bool check) {
    CheckDlgButton(id, check ? BST_CHECKED : BST_UNCHECKED);
}

bool CCaseForm2::Checked(int id) const { return IsDlgButtonChecked(id) == BST_CHECKED; }

bool CCaseForm2::Visible(int id) const {
    // A missing control counts as hidden.
    const CWnd* control = GetDlgItem(id);
    return control != nullptr && control->IsWindowVisible();
}

CString CCaseForm2::Text(int id) const {
    CString text;
    GetDlgItemText(id, text);
    return text;
}

CTScenario* CCaseForm2::ShownScenario() const {
    // Null both when there is no current record and when it is not a scenario.
    return dynamic_cast<CTScenario*>(GetCurrentRecord());
}

CString CCaseForm2::ShownKey() const {
    const CTScenario* scenario = ShownScenario();
    return scenario != nullptr ? TrimmedKey(*scenario) : CString();
}

bool CCaseForm2::HasSeveralCases() const {
    const auto* scenarios = dynamic_cast<const CScenarioDoc*>(GetTableDoc());
    const CString key = ShownKey();
    // False without a scenario document, without a shown key, or with at most one case.
    return scenarios != nullptr && !key.IsEmpty() && scenarios->GetScenarioCases(key).size() > 1;
}

// ---- Preparing and showing

void CCaseForm2::OnInitialUpdate() {
    // Audibility needs an ambient file the program can read.
    auto* app = dynamic_cast<CStudyApp*>(AfxGetApp());
    // Any answer but -1 from the ambient file check counts as readable; without the study app
    // Audibility is not offered.
    m_bAudibility = app != nullptr && app->CheckAmbientFileNearStudy() != -1;
    auto& runTypes = GetDlgItemAs<CComboBox>(IDC_RUNOPT_RUN_TYPE);
    cases::List(CodeListId::RunKinds).FillCombo(runTypes);
    // The entry removed is the list's last, which in the RunType order is Audibility, so index 2
    // cannot be picked.
    if (!m_bAudibility) runTypes.DeleteString(static_cast<UINT>(runTypes.GetCount() - 1));

    auto& metrics = GetDlgItemAs<CComboBox>(IDC_RUNOPT_METRIC);
    metrics.ResetContent();
    for (const CString& name : StudyMetricNames()) metrics.AddString(name.GetString());
    metrics.SetCurSel(0);
    auto& families = GetDlgItemAs<CComboBox>(IDC_RUNOPT_FAMILY);
    cases::List(CodeListId::NoiseWeightings).FillCombo(families);
    families.SetCurSel(0);
    auto& ground = GetDlgItemAs<CComboBox>(IDC_RUNOPT_GROUND);
    cases::List(CodeListId::GroundOptions).FillCombo(ground);
    ground.SetCurSel(0);
    // The three formats the terrain letters tell apart.
    auto& formats = GetDlgItemAs<CComboBox>(IDC_RUNOPT_FORMAT);
    cases::List(CodeListId::TerrainFileTypes).FillCombo(formats);
    // Drops any file type after the first three, which are the formats the terrain letters tell
    // apart.
    while (formats.GetCount() > kTerrainFormatCount)
        formats.DeleteString(static_cast<UINT>(formats.GetCount() - 1));
    formats.SetCurSel(0);

    const struct {
        int id;
        int width;
    } limits[] = {{IDC_RUNOPT_NAME, cases::kKeyWidth},
                  {IDC_RUNOPT_TOLERANCE, fmt::kTolerance.GetWidth()},
                  {IDC_RUNOPT_LOW, fmt::kLowCutoff.GetWidth()},
                  {IDC_RUNOPT_HIGH, fmt::kHighCutoff.GetWidth()},
                  {IDC_RUNOPT_SPACING, fmt::kSpacing.GetWidth()},
                  {IDC_RUNOPT_FILL_IN_VALUE, fmt::kFillInElevation.GetWidth()},
                  {IDC_RUNOPT_LAST_RUN, kLastRunWidth},
                  {IDC_RUNOPT_DURATION, kDurationShownWidth}};
    // Limits come from the field formats, so no typed value is wider than its field.
    for (const auto& limit : limits) GetDlgItemAs<CEdit>(limit.id).LimitText(limit.width);
    // The refinement list runs up to the format's maximum with its minimum selected.
    FillRefinementList(fmt::kRefinement.GetMax(), fmt::kRefinement.GetMin());

    // Start-up checks are set before the base shows the first record, so its handlers start from a
    // known state.
    Check(IDC_RUNOPT_DO_CONTOURS, true);
    Check(IDC_RUNOPT_DO_TERRAIN, false);
    Check(IDC_RUNOPT_LINE_OF_SIGHT, false);
    Check(IDC_RUNOPT_FILL_IN, false);
    Show(IDC_RUNOPT_FILL_IN, false);
    CAPXFormView::OnInitialUpdate();  // fills the list and shows the first scenario
    // Run after the base so the selected metric's extra box is disabled; it returns at once when
    // the list has no selection.
    OnMetricChange();
}

void CCaseForm2::ShowRecord(CTDbfObj* record) {
    // A null argument falls back to the current record.
    auto* scenario = dynamic_cast<CTScenario*>(record != nullptr ? record : GetCurrentRecord());
    // No scenario: the form is blanked, and each list gets entry 0 when it has no selection, so
    // later reads still find a choice.
    if (scenario == nullptr) {
        SetDlgItemText(IDC_RUNOPT_NAME, "");
        for (int id : {IDC_RUNOPT_RUN_TYPE, IDC_RUNOPT_METRIC, IDC_RUNOPT_REFINEMENT}) {
            auto& list = GetDlgItemAs<CComboBox>(id);
            if (list.GetCurSel() < 0) list.SetCurSel(0);
        }
        Check(IDC_RUNOPT_DO_CONTOURS, false);
        Check(IDC_RUNOPT_DO_TERRAIN, false);
        for (int id : kGridBoxes) Check(id, false);
        for (int id : kMetricBoxes) Check(id, false);
        for (int id : {IDC_RUNOPT_TOLERANCE, IDC_RUNOPT_LOW, IDC_RUNOPT_HIGH})
            SetDlgItemText(id, "");
        // The base receives the original argument, which may be null.
        CAPXFormView::ShowRecord(record);
        return;
    }
    // The base enables the controls first, so that the handlers below decide what stays
    // disabled.
    CAPXFormView::ShowRecord(record);
    Show(IDC_RUNOPT_NAME_LABEL, true);
    SetDlgItemText(IDC_RUNOPT_NAME, TrimmedKey(*scenario));
    SetDlgItemText(IDC_RUNOPT_LAST_RUN, scenario->texts[cases::kScenLastRun]);
    SetDlgItemText(IDC_RUNOPT_DURATION, scenario->texts[cases::kScenDuration]);
    GetDlgItemAs<CComboBox>(IDC_RUNOPT_GROUND)
        .SetCurSel(
            cases::IndexOfCode(CodeListId::GroundOptions, scenario->codes[cases::kScenGroundType]));

    // Without Audibility the combo has no Audibility entry, so such a record is rewritten in place
    // to Single-Metric before it is shown.
    if (!m_bAudibility &&
        scenario->codes[cases::kScenRunType] == cases::CodeAt(CodeListId::RunKinds, kAudibility))
        MakeSingleMetric(*scenario);
    // A code the list lacks gives an out-of-range index, and SelectRunType then clears the
    // selection.
    SelectRunType(cases::IndexOfCode(CodeListId::RunKinds, scenario->codes[cases::kScenRunType]));
    // Any letter other than 'N' checks the box; ShowRunTypeControls then unchecks it again for
    // Ambient Screening.
    Check(IDC_RUNOPT_DO_CONTOURS, scenario->codes[cases::kScenContour] != 'N');
    ShowRunTypeControls(SelectedRunType());

    Check(IDC_RUNOPT_BANK_ANGLE, scenario->codes[cases::kScenBankAngle] != 'N');
    SetDlgItemText(IDC_RUNOPT_FILL_IN_VALUE, Trimmed(scenario->texts[cases::kScenFillIn]));
    ShowTerrainLetter(scenario->codes[cases::kScenTerrain]);

    // A stored metric the list lacks leaves the earlier selection in place.
    if (SelectedRunType() == kSingleMetric) {
        auto& metrics = GetDlgItemAs<CComboBox>(IDC_RUNOPT_METRIC);
        const int entry =
            metrics.FindStringExact(-1, Trimmed(scenario->texts[cases::kScenMetric]).GetString());
        if (entry >= 0) metrics.SetCurSel(entry);
    }
    // The five grid codes are consecutive from kScenStandardGrids in kGridBoxes order; only 'Y'
    // checks a box.
    for (int i = 0; i < 5; ++i)
        Check(kGridBoxes[i], scenario->codes[cases::kScenStandardGrids + i] == 'Y');
    for (int i = 0; i < cases::kSystemMetricCount; ++i)
        Check(kMetricBoxes[i], scenario->codes[cases::kScenFirstMetric + i] == 'Y');
    // Each scenario's own metric is the one box not offered.
    if (SelectedRunType() == kSingleMetric) {
        // All boxes are enabled first so that OnMetricChange leaves only the run metric's box
        // disabled; it also unchecks that box and writes 'N' into the record.
        for (int id : kMetricBoxes) Enable(id, true);
        OnMetricChange();
    }
    // Save 100 stays enabled only while Detailed is checked.
    OnDetailedGridsClicked();

    SetDlgItemText(IDC_RUNOPT_TOLERANCE, Trimmed(scenario->texts[cases::kScenTolerance]));
    SetDlgItemText(IDC_RUNOPT_LOW, Trimmed(scenario->texts[cases::kScenLowCutoff]));
    SetDlgItemText(IDC_RUNOPT_HIGH, Trimmed(scenario->texts[cases::kScenHighCutoff]));
    SetDlgItemText(IDC_RUNOPT_SPACING, Trimmed(scenario->texts[cases::kScenSpacing]));
    auto& refinements = GetDlgItemAs<CComboBox>(IDC_RUNOPT_REFINEMENT);
    CString refinement = scenario->texts[cases::kScenRefinement];
    // Right-justified to the field width so it can match a list entry exactly; with no match the
    // earlier selection stays.
    cases::RightJustify(refinement, fmt::kRefinement.GetWidth());
    if (const int entry = refinements.FindStringExact(-1, refinement.GetString()); entry >= 0)
        refinements.SetCurSel(entry);
    // Last, so the contour controls see the run type and the Do Contours check already set.
    ShowContourFields(*scenario);
}

int CCaseForm2::SelectedRunType() const {
    const int entry = GetComboCurSel(this, IDC_RUNOPT_RUN_TYPE);
    // -1 for no selection and for an index past the run kind list.
    return entry >= 0 && entry < cases::List(CodeListId::RunKinds).GetCount() ? entry : -1;
}

void CCaseForm2::SelectRunType(int runType) {
    auto& runTypes = GetDlgItemAs<CComboBox>(IDC_RUNOPT_RUN_TYPE);
    // An out-of-range index clears the selection rather than picking an entry.
    runTypes.SetCurSel(runType >= 0 && runType < runTypes.GetCount() ? runType : -1);
}

void CCaseForm2::ShowRunTypeControls(int runType) {
    Show(IDC_RUNOPT_METRIC_LABEL, runType == kSingleMetric);
    Show(IDC_RUNOPT_METRIC, runType == kSingleMetric);
    // The noise family follows the metric: never shown.
    Show(IDC_RUNOPT_FAMILY_LABEL, false);
    Show(IDC_RUNOPT_FAMILY, false);
    // Ground attenuation is shown for every run type.
    for (int id : {IDC_RUNOPT_GROUND_LABEL, IDC_RUNOPT_GROUND}) Show(id, true);
    ShowGridAndMetricControls(runType);
    // Ambient Screening unchecks and hides Do Contours and all of its group, whatever the record
    // says.
    if (runType == kAmbientScreening) {
        Check(IDC_RUNOPT_DO_CONTOURS, false);
        Show(IDC_RUNOPT_DO_CONTOURS, false);
        for (int id : kContourGroup) Show(id, false);
    } else {
        Show(IDC_RUNOPT_DO_CONTOURS, true);
        // Enabled again for the other run types so their contour choice can be changed.
        Enable(IDC_RUNOPT_DO_CONTOURS, true);
    }
}

void CCaseForm2::ShowGridAndMetricControls(int runType) {
    // Single-Metric shows the whole grid and metric set; Audibility then brings back four grid
    // boxes but leaves Save 100 and the metric boxes hidden; Ambient Screening shows none of them.
    const bool all = runType == kSingleMetric;
    Show(IDC_RUNOPT_GRID_GROUP, all);
    Show(IDC_RUNOPT_CALC_LABEL, all);
    for (int id : kGridBoxes) Show(id, all);
    for (int id : kMetricBoxes) Show(id, all);
    if (runType == kAudibility)
        for (int id : kAudibilityBoxes) Show(id, true);
    // The contour handlers decide in the end: only the recursive grid shows the cutoffs.
    for (int id : kCutoffControls) Show(id, runType != kAmbientScreening);
}

// ---- Run type and metric

void CCaseForm2::OnRunTypeChange() {
    int runType = SelectedRunType();
    CTScenario* scenario = ShownScenario();
    // Audibility is refused for a scenario with several cases: the record is made Single-Metric,
    // the combo is set back, the user is told, and the rest runs as Single-Metric.
    if (scenario != nullptr && runType == kAudibility && HasSeveralCases()) {
        MakeSingleMetric(*scenario);
        SelectRunType(kSingleMetric);
        AfxMessageBox(kAudibilityOneCase, MB_OK);
        runType = kSingleMetric;
    }
    ShowRunTypeControls(runType);
    // Every option goes back to its default, so nothing from the old run type carries over.
    ResetOptions(runType);
}

void CCaseForm2::ResetOptions(int runType) {
    // The cutoffs and tolerance get their format defaults.
    SetDlgItemText(IDC_RUNOPT_LOW,
                   cases::FormatReal(fmt::kLowCutoff, fmt::kLowCutoff.GetDefault(), false));
    SetDlgItemText(IDC_RUNOPT_HIGH,
                   cases::FormatReal(fmt::kHighCutoff, fmt::kHighCutoff.GetDefault(), false));
    SetDlgItemText(IDC_RUNOPT_TOLERANCE,
                   cases::FormatReal(fmt::kTolerance, fmt::kTolerance.GetDefault(), false));
    GetDlgItemAs<CComboBox>(IDC_RUNOPT_REFINEMENT).SetCurSel(0);
    auto& metrics = GetDlgItemAs<CComboBox>(IDC_RUNOPT_METRIC);
    if (metrics.GetCurSel() < 0) metrics.SetCurSel(0);
    for (int id : kGridBoxes) Check(id, false);
    Check(IDC_RUNOPT_DO_TERRAIN, false);
    for (int id : kMetricBoxes) Check(id, false);
    // Do Contours starts checked only for Single-Metric, and its handler then shows or hides the
    // contour group to match.
    Check(IDC_RUNOPT_DO_CONTOURS, runType == kSingleMetric);
    OnDoContoursClicked();
    // Single-Metric starts with a fixed grid set by refinement.
    if (runType == kSingleMetric) {
        Check(IDC_RUNOPT_FIXED_GRID, true);
        Check(IDC_RUNOPT_REFINEMENT_BY, true);
        Check(IDC_RUNOPT_RECURSIVE, false);
        Check(IDC_RUNOPT_SPACING_BY, false);
        OnRefinementClicked();
    }
    // When the metric list lacks the first system metric, FindStringExact gives -1 and the list is
    // left with no selection.
    metrics.SetCurSel(metrics.FindStringExact(-1, SystemMetricName(0).GetString()));
    GetDlgItemAs<CComboBox>(IDC_RUNOPT_GROUND).SetCurSel(0);
    OnDoTerrainClicked();
    // Hidden after the terrain handler has run, so the format list stays hidden whatever that
    // handler showed.
    Show(IDC_RUNOPT_FORMAT, false);
    GetDlgItemAs<CComboBox>(IDC_RUNOPT_FORMAT).SetCurSel(0);
    Check(IDC_RUNOPT_BANK_ANGLE, false);
    // The metric now run is no extra one, and nothing is saved without detailed grids.
    if (runType == kSingleMetric) OnMetricChange();
    OnDetailedGridsClicked();
}

void CCaseForm2::OnMetricChange() {
    CString name;
    // Returns without a selection and for a study metric outside the system list, leaving the
    // boxes as they are.
    if (GetComboCurSelText(this, IDC_RUNOPT_METRIC, name) < 0) return;
    const int metric = SystemMetricIndex(name);
    if (metric < 0) return;
    // Example: system metric 2 disables and unchecks kMetricBoxes[2], IDC_RUNOPT_LAEQ, and sets
    // the code at kScenFirstMetric + 2 to 'N'.
    for (int i = 0; i < cases::kSystemMetricCount; ++i) Enable(kMetricBoxes[i], i != metric);
    Check(kMetricBoxes[metric], false);
    // Writes straight into the shown record, not only into the controls.
    if (CTScenario* scenario = ShownScenario())
        scenario->codes[cases::kScenFirstMetric + metric] = 'N';
}

void CCaseForm2::OnDetailedGridsClicked() {
    Enable(IDC_RUNOPT_SAVE_100, Checked(IDC_RUNOPT_DETAILED));
}

// ---- Reading the controls

int CCaseForm2::ValidateRecord(CTDbfObj* record) {
    // The record is taken to be a scenario without a check.
    auto& scenario = static_cast<CTScenario&>(*record);
    auto& codes = scenario.codes;
    auto& texts = scenario.texts;
    // The name is shown only: the key is never typed over here.
    const int ground = GetComboCurSel(this, IDC_RUNOPT_GROUND);
    // A choice with no selection returns that choice's field index and leaves the later fields
    // unwritten.
    if (ground < 0) return cases::kScenGroundType;
    codes[cases::kScenGroundType] = cases::CodeAt(CodeListId::GroundOptions, ground);
    const int runType = SelectedRunType();
    if (runType < 0) return cases::kScenRunType;
    codes[cases::kScenRunType] = cases::CodeAt(CodeListId::RunKinds, runType);
    // The metric text is read straight into the record; no selection returns kScenMetric.
    if (runType == kSingleMetric &&
        GetComboCurSelText(this, IDC_RUNOPT_METRIC, texts[cases::kScenMetric]) < 0)
        return cases::kScenMetric;
    texts[cases::kScenTolerance] = Text(IDC_RUNOPT_TOLERANCE);
    // Emptied first because no refinement selection writes nothing, and the field would otherwise
    // keep its old text.
    texts[cases::kScenRefinement].Empty();
    GetComboCurSelText(this, IDC_RUNOPT_REFINEMENT, texts[cases::kScenRefinement]);
    codes[cases::kScenContour] = ReadContourLetter();
    // The grid method and the refinement choice are read only while their buttons say
    // something: a hidden choice keeps the scenario's letter.
    const bool contours = Checked(IDC_RUNOPT_DO_CONTOURS);
    if (contours) codes[cases::kScenRecursive] = cases::YesNo(Checked(IDC_RUNOPT_RECURSIVE));
    codes[cases::kScenBankAngle] = cases::YesNo(Checked(IDC_RUNOPT_BANK_ANGLE));
    if (contours && Checked(IDC_RUNOPT_FIXED_GRID))
        codes[cases::kScenRefinementChosen] = cases::YesNo(Checked(IDC_RUNOPT_REFINEMENT_BY));
    // The stored letter is handed in so the reader can fall back on it.
    codes[cases::kScenTerrain] = ReadTerrainLetter(codes[cases::kScenTerrain]);
    // Read only while the fill-in box is checked; a refusal stops here with the fields above
    // already written.
    if (Checked(IDC_RUNOPT_FILL_IN))
        if (const int refused = ReadFillIn(scenario)) return refused;
    // A warning only: a record with terrain but no terrain folder is still accepted.
    if (codes[cases::kScenTerrain] != 'N') {
        const StudyHeader* study = apx::app::OpenStudyHeader();
        if (study == nullptr || study->terrainDir.IsEmpty())
            AfxMessageBox(IDS_TERRAIN_DIR_MISSING, MB_OK | MB_ICONEXCLAMATION);
    }
    switch (runType) {
        case kSingleMetric: {
            // The family letter changes only when the study metric table has the metric.
            if (const char family = StudyMetricFamily(texts[cases::kScenMetric]))
                codes[cases::kScenFamily] = family;
            for (int i = 0; i < 5; ++i)
                codes[cases::kScenStandardGrids + i] = cases::YesNo(Checked(kGridBoxes[i]));
            for (int i = 0; i < cases::kSystemMetricCount; ++i)
                codes[cases::kScenFirstMetric + i] = cases::YesNo(Checked(kMetricBoxes[i]));
            break;
        }
        // Ambient Screening stores the metric "SCREEN" and 'N' in every code from kScenContour to
        // kScenLocation and in all metric codes.
        case kAmbientScreening:
            texts[cases::kScenMetric] = "SCREEN";
            for (int f = cases::kScenContour; f <= cases::kScenLocation; ++f) codes[f] = 'N';
            for (int i = 0; i < cases::kSystemMetricCount; ++i)
                codes[cases::kScenFirstMetric + i] = 'N';
            break;
        // Every other valid index, which in the RunType order is Audibility, stores the metric
        // "TAUD".
        default:
            texts[cases::kScenMetric] = "TAUD";
            for (int i = 0; i < 5; ++i)
                codes[cases::kScenStandardGrids + i] =
                    cases::YesNo(i != 2 && Checked(kGridBoxes[i]));
            for (int i = 0; i < cases::kSystemMetricCount; ++i)
                codes[cases::kScenFirstMetric + i] = 'N';
            break;
    }
    // The cutoffs and spacing are read for every run type, hidden or not.
    texts[cases::kScenLowCutoff] = Text(IDC_RUNOPT_LOW);
    texts[cases::kScenHighCutoff] = Text(IDC_RUNOPT_HIGH);
    texts[cases::kScenSpacing] = Text(IDC_RUNOPT_SPACING);
    scenario.Normalize(true);
    return 0;
}

int CCaseForm2::ReadFillIn(CTScenario& scenario) {
    CString text = Text(IDC_RUNOPT_FILL_IN_VALUE);
    // 0 means the text fits the format in the study's units; any other value is a message id.
    const int id = fmt::kFillInElevation.Validate(text, IsMetricUnits() != FALSE);
    if (id == 0) {
        scenario.texts[cases::kScenFillIn] = text;
        return 0;
    }
    AfxMessageBox(FillInMessage(id).GetString(), MB_OK | MB_ICONEXCLAMATION);
    // The header gives this value as the answer for a refusal whose reason the form has already
    // shown.
    return kReportedInvalid + 1;
}

BOOL CCaseForm2::AskCommitIfChanged(const CTDbfObj* record, BOOL ask) {
    // When the base declines, the record keeps its last run and duration.
    if (!CAPXFormView::AskCommitIfChanged(record, ask)) return FALSE;
    // The record is the commit's own edited copy.
    auto* scenario = const_cast<CTScenario*>(static_cast<const CTScenario*>(record));
    // Blanked because the run results no longer match the changed options.
    scenario->texts[cases::kScenLastRun].Empty();
    scenario->texts[cases::kScenDuration].Empty();
    scenario->Normalize(true);
    return TRUE;
}

BOOL CCaseForm2::IsControlEnabled(CWnd* child, BOOL enable) {
    // Without a control the proposed state stands.
    if (child == nullptr) return enable;
    switch (child->GetDlgCtrlID()) {
        case IDC_RUNOPT_SAVE_100: {
            const CWnd* detailed = GetDlgItem(IDC_RUNOPT_DETAILED);
            // Save 100 may be enabled only when Detailed is present, visible, enabled and checked,
            // whatever else proposes it.
            return enable && detailed != nullptr && detailed->IsWindowVisible() &&
                   detailed->IsWindowEnabled() && Checked(IDC_RUNOPT_DETAILED);
        }
        default:
            return enable;
    }
}
