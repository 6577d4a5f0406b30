/*
 * Drives the output setup form. OnInitialUpdate fills the type list and the metric list: the
 * study's metrics, kTaudMetric when the ambient file exists, and kScreenMetric. ShowRecord then
 * copies the current output into the controls. Changing the type or the metric refills the five
 * scenario lists through FillScenarioLists, and ShowScenarioControls shows only the slots the type
 * uses. ValidateRecord copies the controls back into the record, resets unused slots, keeps the
 * levels inside the cutoffs and the contour cap, and normalizes the record. Change hints from the
 * scenario table are passed on to every scenario list.
 */
#include "apx/output/output_form.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

#include "apx/app/documents/doc_registry.h"
#include "apx/app/documents/static_doc.h"
#include "apx/app/study/study_header.h"
#include "apx/app/study/study_services.h"
#include "apx/cases/case_fields.h"
#include "apx/cases/scenario_records.h"
#include "apx/core/text/general_helpers.h"
#include "apx/output/output_records.h"
#include "apx/res/ids.h"
#include "platform/base/message_sink.h"
#include "platform/base/string_source.h"
#include "platform/qt/combobox.h"
#include "platform/qt/controls.h"

using apx::core::CodeListId;
using apx::output::CTOutputSetup;
namespace out = apx::output;
namespace cases = apx::cases;

namespace {

// Combo ids of the five scenario slots, in slot order. Index 0 is the scenario every type uses,
// index 1 the second scenario of a difference, and 2 to 4 the further scenarios only a type above
// kDifference uses.
constexpr int kScenarioLists[] = {IDC_OUTPUT_SCEN1, IDC_OUTPUT_SCEN2, IDC_OUTPUT_SCEN3,
                                  IDC_OUTPUT_SCEN4, IDC_OUTPUT_SCEN5};
// Labels parallel to kScenarioLists, shown and hidden with their list. Slot 0's label is never
// touched, because ShowScenarioControls starts at slot 1.
constexpr int kScenarioLabels[] = {IDC_OUTPUT_SCEN1_LABEL, IDC_OUTPUT_SCEN2_LABEL,
                                   IDC_OUTPUT_SCEN3_LABEL, IDC_OUTPUT_SCEN4_LABEL,
                                   IDC_OUTPUT_SCEN5_LABEL};
// The largest whole number of steps between the lowest and highest level that CheckLevels lets
// stand.
constexpr int kMaxContourSteps = 49;
// Type index of a difference output. Index 0 is a single scenario, and indexes above this one
// combine more scenarios.
constexpr int kDifference = 1;

// Modal warning box with the string resource as its text; the caller carries on after OK.
void Warn(unsigned id) {
    apx::platform::showMessage(apx::platform::loadString(id),
                               apx::platform::loadString(IDS_WARNING_CAPTION),
                               MB_OK | MB_ICONEXCLAMATION);
}

// A copy of the text padded by cases::PadText to the width, so that it compares equal to the
// fixed-width names held in tables and combo lists.
CString Padded(const char* text, int width) {
    CString s(text);
    cases::PadText(s, width);
    return s;
}

CString Trimmed(CString text) {
    apx::core::TrimBlanks(text);
    return text;
}

// The scenario table document, found or opened; it can be null, so the callers here check it or
// only compare against it.
CStaticDoc* Scenarios() { return cases::FindOrOpenStudyTable(IDR_SCENARIO_TABLE); }

// The name is trimmed and made into an index key of kKeyWidth. The result is null when the table
// is missing or the row found is not a CScenario.
const cases::CScenario* ScenarioRow(const CString& name) {
    CStaticDoc* doc = Scenarios();
    return doc != nullptr ? dynamic_cast<const cases::CScenario*>(
                                doc->FindRecord(cases::IndexKey(Trimmed(name), cases::kKeyWidth)))
                          : nullptr;
}

// Whether the study's ambient file is there (time audible needs it).
bool HasAmbientFile() {
    // No open study, or a blank ambient path, counts as no file. The error_code keeps
    // is_regular_file from throwing on a path it cannot read.
    const StudyHeader* study = apx::app::OpenStudyHeader();
    if (study == nullptr || Trimmed(study->ambientDir).IsEmpty()) return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(Trimmed(study->ambientDir).str(), ec);
}

// The number of a contour-level text; none when it is not a number.
std::optional<double> LevelOf(const CString& text) {
    const std::string s = Trimmed(text).str();
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    // The whole trimmed text must be used up: "45" gives 45, while "45dB" or "inf" gives none.
    if (end == nullptr || *end != '\0' || !std::isfinite(v)) return std::nullopt;
    return v;
}

// A null on either side is never the same key. Otherwise keys match after trimming, ignoring
// letter case, so "Base " matches "BASE".
bool SameKey(const apx::core::CTDbfObj* one, const apx::core::CTDbfObj* other) {
    if (one == nullptr || other == nullptr) return false;
    CString a, b;
    one->GetKey(a);
    other->GetKey(b);
    return Trimmed(a).CompareNoCase(Trimmed(b)) == 0;
}

}  // namespace

IMPLEMENT_DYNCREATE(COutputSetupForm, CAPXFormView)

BEGIN_MESSAGE_MAP(COutputSetupForm, CAPXFormView)
ON_CBN_SELCHANGE(IDC_OUTPUT_TYPE, OnTypeChange)
ON_CBN_SELCHANGE(IDC_OUTPUT_METRIC, OnMetricChange)
END_MESSAGE_MAP()

COutputSetupForm::COutputSetupForm() : CAPXFormView(IDD_OUTPUT_FORM) {}

// Text limits and lists are set before the base OnInitialUpdate runs. The closing
// ShowRecord(nullptr) shows the current record, or blank controls when there is none.
void COutputSetupForm::OnInitialUpdate() {
    GetDlgItemAs<CEdit>(IDC_OUTPUT_ID).LimitText(cases::kKeyWidth);
    cases::List(CodeListId::OutputCombinations).FillCombo(GetDlgItemAs<CComboBox>(IDC_OUTPUT_TYPE));
    auto& metric = GetDlgItemAs<CComboBox>(IDC_OUTPUT_METRIC);
    if (CStaticDoc* metrics = cases::FindOrOpenStudyTable(IDR_METRIC_TEMPLATE)) {
        std::vector<CString> keys;
        metrics->GetKeyList(keys, 1);
        for (const CString& key : keys) metric.AddString(key.GetString());
    }
    // Adds a fixed name, padded like the table keys, unless the list already holds it exactly, so
    // a metric row of the same name is not listed twice.
    auto addOnce = [&](const char* name) {
        const CString padded = Padded(name, cases::kMetricNameWidth);
        if (metric.FindStringExact(-1, padded.GetString()) < 0)
            metric.AddString(padded.GetString());
    };
    // m_bTaud records that kTaudMetric is offered. ShowRecord relies on it to swap a stored
    // kTaudMetric for the first system metric in a study without the ambient file.
    if (HasAmbientFile()) {
        addOnce(out::kTaudMetric);
        m_bTaud = true;
    }
    addOnce(out::kScreenMetric);
    metric.SetCurSel(0);
    // The three level edits take no more characters than the width of the stored low-level format.
    for (int id : {IDC_OUTPUT_MIN, IDC_OUTPUT_MAX, IDC_OUTPUT_INC})
        GetDlgItemAs<CEdit>(id).LimitText(out::fmt::kLowLevel.GetWidth());
    CAPXFormView::OnInitialUpdate();
    ShowRecord(nullptr);
}

// Only hints from the scenario table are handled here; any other sender gets FALSE.
BOOL COutputSetupForm::OnLookupHint(CDocument* sender, apx::app::ChangeHint* hint) {
    if (sender != Scenarios()) return FALSE;
    // A scenario stored again under its name: its run options may now put it in or out of
    // the lists.
    if (hint->kind == apx::app::ChangeHint::kReplaced && SameKey(hint->record, hint->second)) {
        RefreshScenarioLists();
        return TRUE;
    }
    // Any other scenario change goes to the base handler once per scenario list, with the hint's
    // id set to that list. The call comes before "|| handled" so that it still runs for later
    // lists after one has returned TRUE.
    BOOL handled = FALSE;
    for (int id : kScenarioLists) {
        apx::app::ChangeHint one = *hint;
        one.id = static_cast<decltype(one.id)>(id);
        handled = CAPXFormView::OnLookupHint(sender, &one) || handled;
    }
    return handled;
}

int COutputSetupForm::SelectedType() const { return GetComboCurSel(this, IDC_OUTPUT_TYPE); }

CString COutputSetupForm::SelectedMetric() const {
    CString text;
    GetComboCurSelText(this, IDC_OUTPUT_METRIC, text);
    return text;
}

// Every slot is filled from the same scenario keys. A scenario is offered only when its row
// exists, its run type gives a nonzero run-kind code and its metric matches. For a type above 0, a
// contour option of 'B' or 'C' also shuts it out. Slot 0 shows its first entry; slots 1 to 4 also
// get kNoScenario and show it.
void COutputSetupForm::FillScenarioLists(const CString& metric) {
    const int type = SelectedType();
    // Both names are padded to kMetricNameWidth before the comparison, so trailing blanks on
    // either side do not matter.
    const CString wanted = Padded(metric.GetString(), cases::kMetricNameWidth);
    std::vector<CString> keys;
    if (CStaticDoc* doc = Scenarios()) doc->GetKeyList(keys, 1);
    for (std::size_t slot = 0; slot < std::size(kScenarioLists); ++slot) {
        auto& list = GetDlgItemAs<CComboBox>(kScenarioLists[slot]);
        list.ResetContent();
        for (const CString& key : keys) {
            const cases::CScenario* row = ScenarioRow(key);
            if (row == nullptr || cases::CodeAt(CodeListId::RunKinds, row->runType) == 0) continue;
            if (Padded(row->metric.GetString(), cases::kMetricNameWidth) != wanted) continue;
            const char grid = cases::CodeAt(CodeListId::ContourOptions, row->contour);
            if (type != 0 && (grid == 'B' || grid == 'C'))
                continue;  // fixed grids combine with nothing
            list.AddString(Trimmed(key).GetString());
        }
        list.SetCurSel(0);
        if (slot == 0) continue;
        list.AddString(out::kNoScenario);
        list.SelectString(-1, out::kNoScenario);
    }
}

void COutputSetupForm::RefreshScenarioLists() {
    // The texts the lists show before the refill, empty for a list with no choice, so the refill
    // does not move the user's picks.
    CString shown[std::size(kScenarioLists)];
    for (std::size_t slot = 0; slot < std::size(kScenarioLists); ++slot)
        if (GetComboCurSel(this, kScenarioLists[slot]) >= 0)
            GetComboCurSelText(this, kScenarioLists[slot], shown[slot]);
    FillScenarioLists(SelectedMetric());
    for (std::size_t slot = 0; slot < std::size(kScenarioLists); ++slot) {
        auto& list = GetDlgItemAs<CComboBox>(kScenarioLists[slot]);
        // A list that had no choice stays without one. A remembered name no longer offered gives
        // FindStringExact -1, which leaves the list with no choice.
        list.SetCurSel(shown[slot].IsEmpty() ? -1
                                             : list.FindStringExact(-1, shown[slot].GetString()));
    }
}

// Slot 1 shows for any type above 0, and slots 2 to 4 only for types above kDifference; hidden
// controls are also disabled. The lists are refilled afterwards because the type decides whether
// fixed-grid scenarios are offered.
void COutputSetupForm::ShowScenarioControls(int typeIndex) {
    for (std::size_t slot = 1; slot < std::size(kScenarioLists); ++slot) {
        const bool shown = slot == 1 ? typeIndex > 0 : typeIndex > 1;
        for (int id : {kScenarioLists[slot], kScenarioLabels[slot]}) {
            GetDlgItem(id)->ShowWindow(shown ? SW_SHOW : SW_HIDE);
            GetDlgItem(id)->EnableWindow(shown ? TRUE : FALSE);
        }
    }
    FillScenarioLists(SelectedMetric());
}

// A difference gets two warnings in turn, IDS_DIFFERENCE and then IDS_RECURSIVE_ONLY; any higher
// type gets only the second.
void COutputSetupForm::OnTypeChange() {
    const int type = SelectedType();
    if (type == kDifference) Warn(IDS_DIFFERENCE);
    // Said once, when a combining type is chosen; refills do not repeat it.
    if (type > 0) Warn(IDS_RECURSIVE_ONLY);
    ShowScenarioControls(type);
}

void COutputSetupForm::OnMetricChange() { FillScenarioLists(SelectedMetric()); }

// With no record passed, the current one is shown. When there is none, the edits are blanked and
// any combo without a choice falls to its first entry.
void COutputSetupForm::ShowRecord(CTDbfObj* record) {
    if (record == nullptr) record = GetCurrentRecord();
    auto* output = dynamic_cast<CTOutputSetup*>(record);
    auto& metric = GetDlgItemAs<CComboBox>(IDC_OUTPUT_METRIC);
    auto& type = GetDlgItemAs<CComboBox>(IDC_OUTPUT_TYPE);
    if (output == nullptr) {
        SetDlgItemText(IDC_OUTPUT_ID, "");
        SetDlgItemText(IDC_OUTPUT_MAX, "");
        SetDlgItemText(IDC_OUTPUT_INC, "");
        SetDlgItemText(IDC_OUTPUT_MIN, " ");
        for (int id : {IDC_OUTPUT_METRIC, IDC_OUTPUT_TYPE, IDC_OUTPUT_SCEN1, IDC_OUTPUT_SCEN2,
                       IDC_OUTPUT_SCEN3, IDC_OUTPUT_SCEN4, IDC_OUTPUT_SCEN5}) {
            auto& combo = GetDlgItemAs<CComboBox>(id);
            if (combo.GetCurSel() < 0) combo.SetCurSel(0);
        }
        CAPXFormView::ShowRecord(nullptr);
        return;
    }
    // The key edit is enabled only while the record carries kRecordNew.
    GetDlgItem(IDC_OUTPUT_ID)
        ->EnableWindow((output->GetFlags() & apx::core::kRecordNew) != 0 ? TRUE : FALSE);
    CString key;
    output->GetKey(key);
    SetDlgItemText(IDC_OUTPUT_ID, Trimmed(key));
    metric.SelectString(-1, Trimmed(output->metric).GetString());
    const int typeIndex = out::OutputTypeIndex(output->type);
    type.SetCurSel(typeIndex);
    SetDlgItemText(IDC_OUTPUT_MIN, output->lowLevel);
    SetDlgItemText(IDC_OUTPUT_MAX, output->highLevel);
    SetDlgItemText(IDC_OUTPUT_INC, output->step);
    // A stored kTaudMetric is not in the list when the ambient file is missing, so the first
    // system metric, padded, replaces it. Otherwise the record takes whatever the metric list now
    // shows, which stays the earlier choice when SelectString did not find the stored name.
    if (Trimmed(output->metric) == out::kTaudMetric && !m_bTaud) {
        output->metric = Padded(apx::platform::loadString(IDS_FIRST_SYSTEM_METRIC).c_str(),
                                cases::kMetricNameWidth);
        metric.SelectString(-1, Trimmed(output->metric).GetString());
    } else {
        output->metric = SelectedMetric();
    }
    // kScreenMetric forces type 0 and locks the type list, so the scenario controls shown next
    // follow the forced type rather than the stored one.
    const bool screen = Trimmed(output->metric) == out::kScreenMetric;
    if (screen) type.SetCurSel(0);
    type.EnableWindow(screen ? FALSE : TRUE);
    ShowScenarioControls(SelectedType());
    // Selects the stored name in a slot's list, or leaves the list with no choice when that name
    // is not offered, so validation reports the slot as missing.
    auto select = [&](int slot) {
        auto& list = GetDlgItemAs<CComboBox>(kScenarioLists[slot]);
        if (list.SelectString(
                -1, Trimmed(output->scenarios[static_cast<std::size_t>(slot)]).GetString()) < 0)
            list.SetCurSel(-1);
    };
    select(0);
    // Stored names are restored only in the slots the shown type uses: slot 1 from a difference
    // upward, slots 2 to 4 above it. The other lists keep the refill's kNoScenario.
    const int shownType = SelectedType();
    if (shownType >= kDifference) select(1);
    if (shownType > kDifference)
        for (int slot = 2; slot < out::kScenarioSlots; ++slot) select(slot);
    CAPXFormView::ShowRecord(record);
}

// The cast is unchecked; ValidateRecord, the only caller shown, passes a record already cast to
// CTOutputSetup.
void COutputSetupForm::CheckLevels(apx::core::CTDbfObj* record) {
    auto* output = static_cast<CTOutputSetup*>(record);
    const auto low = LevelOf(output->lowLevel);
    const auto high = LevelOf(output->highLevel);
    const auto step = LevelOf(output->step);
    // Without a usable step the record's own check refuses the row.
    if (!low || !high || !step || *step <= 0.0) return;
    // The step count is truncated. Low 40, high 100 and step 1 give 60, which is above 49, so high
    // becomes 40 + 49 × 1 = 89, written with the high-level format.
    const double steps = std::trunc((*high - *low) / *step);
    if (steps <= kMaxContourSteps) return;
    Warn(IDS_TOO_MANY_CONTOURS);
    output->highLevel =
        cases::FormatReal(out::fmt::kHighLevel, *low + kMaxContourSteps * *step, false);
}

// Only a scenario whose run kind is 'S' and whose recursive flag is 1 uses cutoffs. Any other
// scenario, or one that is missing, leaves the levels alone.
void COutputSetupForm::ClampToCutoffs(apx::core::CTDbfObj* record) {
    auto* output = static_cast<CTOutputSetup*>(record);
    const cases::CScenario* scenario = ScenarioRow(output->scenarios[0]);
    // The cutoffs are in use where the scenario's contours are refined on a recursive grid.
    if (scenario == nullptr || cases::CodeAt(CodeListId::RunKinds, scenario->runType) != 'S' ||
        scenario->recursive != 1)
        return;
    // The cutoffs are formatted like the stored fields before the comparison, so a level is
    // checked against the text that would be written back.
    const CString lowCutoff = cases::FormatReal(cases::fmt::kLowCutoff, scenario->lowCutoff, false);
    const CString highCutoff =
        cases::FormatReal(cases::fmt::kHighCutoff, scenario->highCutoff, false);
    const auto low = LevelOf(output->lowLevel), high = LevelOf(output->highLevel);
    // A missing level, or a cutoff that does not parse, counts as in range, because value_or falls
    // back to the level itself. For example, low 30 with a low cutoff of 45 sets belowLow, and
    // lowLevel becomes the formatted 45.
    const bool belowLow = low && *low < LevelOf(lowCutoff).value_or(*low);
    const bool aboveHigh = high && *high > LevelOf(highCutoff).value_or(*high);
    if (!belowLow && !aboveHigh) return;
    Warn(IDS_CONTOURS_OUTSIDE_CUTOFFS);
    if (belowLow) output->lowLevel = lowCutoff;
    if (aboveHigh) output->highLevel = highCutoff;
}

// Returns 0 on success, else the number of the first missing field: 1 key, 3 type, 2 metric, 4
// first scenario, kFirstScenarioField + slot for slots 2 to 4, then 5 for the second scenario.
// Fields read before a failure stay written into the record.
int COutputSetupForm::ValidateRecord(CTDbfObj* record) {
    auto* output = dynamic_cast<CTOutputSetup*>(record);
    if (output == nullptr) return 1;
    CString key;
    GetDlgItemText(IDC_OUTPUT_ID, key);
    if (Trimmed(key).IsEmpty()) return 1;
    output->SetKey(key, true);
    const int type = SelectedType();
    if (type < 0) return 3;
    output->type = out::OutputTypeCode(type);
    if (GetComboCurSel(this, IDC_OUTPUT_METRIC) < 0) return 2;
    output->metric = SelectedMetric();
    auto slotText = [&](int slot) {
        CString text;
        GetComboCurSelText(this, kScenarioLists[slot], text);
        return text;
    };
    if (GetComboCurSel(this, kScenarioLists[0]) < 0) return 4;
    output->scenarios[0] = slotText(0);
    // Slots 2 to 4 are checked before slot 1, so a missing slot among them is reported before a
    // missing second scenario.
    if (type > kDifference)
        for (int slot = 2; slot < out::kScenarioSlots; ++slot) {
            if (GetComboCurSel(this, kScenarioLists[slot]) < 0)
                return out::kFirstScenarioField + slot;
            output->scenarios[static_cast<std::size_t>(slot)] = slotText(slot);
        }
    if (type >= kDifference) {
        if (GetComboCurSel(this, kScenarioLists[1]) < 0) return 5;
        output->scenarios[1] = slotText(1);
        // The same scenario in both slots only warns; the record is still accepted.
        if (Trimmed(output->scenarios[1]) == Trimmed(output->scenarios[0]))
            Warn(IDS_SAME_SCENARIOS);
    }
    GetDlgItemText(IDC_OUTPUT_MIN, output->lowLevel);
    GetDlgItemText(IDC_OUTPUT_MAX, output->highLevel);
    GetDlgItemText(IDC_OUTPUT_INC, output->step);
    // The first slot the type leaves unused: 1 for type 0, 2 for a difference, none for a higher
    // type. ClampToCutoffs runs before CheckLevels, so the contour cap applies to levels already
    // inside the cutoffs.
    const int firstUnused = type == 0 ? 1 : type == kDifference ? 2 : out::kScenarioSlots;
    if (type == 0) ClampToCutoffs(output);
    for (int slot = firstUnused; slot < out::kScenarioSlots; ++slot)
        output->scenarios[static_cast<std::size_t>(slot)] = out::kNoScenario;
    CheckLevels(output);
    output->Normalize(true);
    return 0;
}

// A new record's key is blanked so the key edit starts empty, then the record is normalized as
// ValidateRecord does before saving.
apx::core::CTDbfObj* COutputSetupForm::NewRecordObject() {
    CTDbfObj* record = CAPXFormView::NewRecordObject();
    if (record != nullptr) record->SetKey(CString(), false);
    if (auto* output = dynamic_cast<CTOutputSetup*>(record)) output->Normalize(true);
    return record;
}

// The stored record's unused slots are copied into the edited one, which is passed as const,
// before the base comparison runs.
BOOL COutputSetupForm::AskCommitIfChanged(const CTDbfObj* record, BOOL ask) {
    // The slots a type does not use are reset on reading; that alone is no change.
    auto* edited = const_cast<CTOutputSetup*>(dynamic_cast<const CTOutputSetup*>(record));
    const auto* stored = dynamic_cast<const CTOutputSetup*>(GetCurrentRecord());
    if (edited != nullptr && stored != nullptr) {
        const int type = out::OutputTypeIndex(edited->type);
        const int firstUnused = type == 0 ? 1 : type == kDifference ? 2 : out::kScenarioSlots;
        for (int slot = firstUnused; slot < out::kScenarioSlots; ++slot)
            edited->scenarios[static_cast<std::size_t>(slot)] =
                stored->scenarios[static_cast<std::size_t>(slot)];
    }
    return CAPXFormView::AskCommitIfChanged(record, ask);
}

// A new record not yet stored goes through the base delete unchanged. For a stored one the user
// confirms here; s_bConfirmDelete is then cleared for the base call so no second prompt follows,
// and restored afterwards.
void COutputSetupForm::DeleteRecords() {
    if (GetCurrentRecord() == nullptr) return;
    if (IsCurrentRecordNew()) {
        CAPXFormView::DeleteRecords();
        return;
    }
    // Deleting an output takes its folder with it: always asked, whatever the option says.
    if (!ConfirmAction(IDS_CONFIRM_DELETE)) return;
    const BOOL confirm = s_bConfirmDelete;
    s_bConfirmDelete = FALSE;
    CAPXFormView::DeleteRecords();
    s_bConfirmDelete = confirm;
}
