// The run options form's terrain and contour-grid controls, and the point limits of the
// contour grid.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "apx/app/doc_lists.h"
#include "apx/cases/case_fields.h"
#include "apx/cases/contour_limits.h"
#include "apx/cases/grid_records.h"
#include "apx/cases/run_options_controls.h"
#include "apx/cases/run_options_form.h"
#include "apx/cases/scenario_records.h"
#include "apx/core/text/general_helpers.h"
#include "apx/res/ids.h"
#include "platform/qt/combobox.h"
#include "platform/qt/winapp.h"

using apx::cases::CTScenario;
using apx::core::CodeListId;
namespace cases = apx::cases;
namespace fmt = apx::cases::fmt;
using namespace apx::cases::runopt;

namespace {

// GetRecords is given this as the key, so a grid stored under any other name does not set the
// point limits.
constexpr const char* kContourGridId = "CONTOUR ";  // blank-padded to a grid name's width

// The controls of each terrain letter: format, line of sight, fill-in box (-1: kept).
// The fill-in box is shown for every letter but Y; the elevation edit with it, enabled
// exactly when the box is checked.
struct TerrainControls {
    char letter;
    int format;
    bool lineOfSight;
    int fillIn;
};
// The letters are all distinct, so ShowTerrainLetter finds at most one entry for a letter.
constexpr TerrainControls kTerrainLetters[] = {
    {'Y', k3cd, false, -1},      {'A', k3cd, true, 0},       {'B', k3cd, true, 1},  {'C', kGridFloat, false, 0},
    {'D', kGridFloat, true, 0},  {'E', kGridFloat, true, 1}, {'I', kGridFloat, false, 1}, {'F', kDem, false, 0},
    {'G', kDem, true, 0},        {'H', kDem, true, 1},       {'J', kDem, false, 1}};

// Letters by format and by (line of sight, fill-in box): (off, off), (on, off), (on, on),
// (off, on); 3CD/3TX without line of sight is Y whatever the fill-in box says.
constexpr char kTerrainByFormat[kTerrainFormatCount][4] = {
    {'Y', 'A', 'B', 'Y'}, {'C', 'D', 'E', 'I'}, {'F', 'G', 'H', 'J'}};

// snprintf truncates anything longer than 63 characters to fit the buffer.
CString Printf(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return CString(text);
}

}  // namespace

// ---- Terrain

char CCaseForm2::ReadTerrainLetter(char stored) const {
    // An unchecked terrain box gives 'N', whatever the other controls say.
    if (!Checked(IDC_RUNOPT_DO_TERRAIN)) return 'N';
    const int format = GetComboCurSel(this, IDC_RUNOPT_FORMAT);
    // A selection outside the known formats keeps the letter that was stored.
    if (format < 0 || format >= kTerrainFormatCount) return stored;
    const bool lineOfSight = Checked(IDC_RUNOPT_LINE_OF_SIGHT);
    const bool fillIn = Checked(IDC_RUNOPT_FILL_IN);
    // Line of sight on and fill-in off gives column 1, whose letters are A, D and G; fill-in alone
    // gives column 3.
    const int column = lineOfSight ? (fillIn ? 2 : 1) : (fillIn ? 3 : 0);
    return kTerrainByFormat[format][column];
}

void CCaseForm2::ShowTerrainLetter(char letter) {
    const TerrainControls* controls = nullptr;
    for (const TerrainControls& entry : kTerrainLetters)
        if (entry.letter == letter) controls = &entry;
    // N, and any letter outside the list.
    if (controls == nullptr) {
        Check(IDC_RUNOPT_DO_TERRAIN, false);
        Show(IDC_RUNOPT_FORMAT_LABEL, false);
        Show(IDC_RUNOPT_FORMAT, false);
        ClearAndHide({IDC_RUNOPT_LINE_OF_SIGHT});
        HideFillIn();
        return;
    }
    Check(IDC_RUNOPT_DO_TERRAIN, true);
    Show(IDC_RUNOPT_FORMAT_LABEL, true);
    Show(IDC_RUNOPT_FORMAT, true);
    GetDlgItemAs<CComboBox>(IDC_RUNOPT_FORMAT).SetCurSel(controls->format);
    Check(IDC_RUNOPT_LINE_OF_SIGHT, controls->lineOfSight);
    Show(IDC_RUNOPT_LINE_OF_SIGHT, true);
    // For Y (-1), the fill-in box keeps its check but is hidden, and its edit is hidden with it.
    if (controls->fillIn >= 0) Check(IDC_RUNOPT_FILL_IN, controls->fillIn == 1);
    const bool fillInShown = controls->fillIn >= 0;
    Show(IDC_RUNOPT_FILL_IN, fillInShown);
    ShowFillInEdit(fillInShown, controls->fillIn == 1);
}

void CCaseForm2::ShowFillInEdit(bool show, bool enable) {
    // The feet and metre labels exclude each other: a metric study shows only the metre label
    // beside the edit.
    const bool metric = IsMetricUnits() != FALSE;
    Show(IDC_RUNOPT_FILL_IN_VALUE, show);
    Enable(IDC_RUNOPT_FILL_IN_VALUE, enable);
    Show(IDC_RUNOPT_FILL_IN_FT, show && !metric);
    Show(IDC_RUNOPT_FILL_IN_M, show && metric);
}

void CCaseForm2::ClearAndHide(std::initializer_list<int> ids) {
    for (int id : ids) {
        // The box is unchecked before it is hidden, so a box hidden this way is never read as
        // checked by ReadTerrainLetter or ReadContourLetter.
        Check(id, false);
        Show(id, false);
    }
}

void CCaseForm2::HideFillIn() {
    ClearAndHide({IDC_RUNOPT_FILL_IN});
    ShowFillInEdit(false, false);
}

void CCaseForm2::OnDoTerrainClicked() {
    const bool on = Checked(IDC_RUNOPT_DO_TERRAIN);
    // When terrain is turned off, line of sight is cleared too, so turning terrain on again starts
    // without it.
    for (int id : {IDC_RUNOPT_LINE_OF_SIGHT, IDC_RUNOPT_FORMAT, IDC_RUNOPT_FORMAT_LABEL}) Show(id, on);
    if (!on) {
        Check(IDC_RUNOPT_LINE_OF_SIGHT, false);
        HideFillIn();
        return;
    }
    // Fill-in is offered for every format except 3CD/3TX, and for 3CD/3TX only with line of sight;
    // 3CD/3TX without line of sight has only the Y letter.
    if (GetComboCurSel(this, IDC_RUNOPT_FORMAT) != k3cd || Checked(IDC_RUNOPT_LINE_OF_SIGHT)) {
        Show(IDC_RUNOPT_FILL_IN, true);
        ShowFillInEdit(true, Checked(IDC_RUNOPT_FILL_IN));
    } else {
        HideFillIn();
    }
}

void CCaseForm2::OnTerrainFormatChange() {
    // With terrain off, the combo is reset to 3CD/3TX and everything is hidden, as in the
    // unchecked branch of ShowTerrainLetter.
    if (!Checked(IDC_RUNOPT_DO_TERRAIN)) {
        Show(IDC_RUNOPT_FORMAT, false);
        GetDlgItemAs<CComboBox>(IDC_RUNOPT_FORMAT).SetCurSel(k3cd);
        Show(IDC_RUNOPT_FORMAT_LABEL, false);
        ClearAndHide({IDC_RUNOPT_LINE_OF_SIGHT});
        HideFillIn();
        return;
    }
    Show(IDC_RUNOPT_LINE_OF_SIGHT, true);
    const bool is3cd = GetComboCurSel(this, IDC_RUNOPT_FORMAT) == k3cd;
    // A checked fill-in on a format other than 3CD/3TX keeps the edit enabled, and 3CD/3TX without
    // line of sight hides fill-in. Every other case shows the box with a disabled edit, including
    // a non-3CD format whose box is unchecked.
    if (Checked(IDC_RUNOPT_FILL_IN) && !is3cd) {
        Show(IDC_RUNOPT_FILL_IN, true);
        ShowFillInEdit(true, true);
    } else if (is3cd && !Checked(IDC_RUNOPT_LINE_OF_SIGHT)) {
        HideFillIn();
    } else {
        // Also 3CD/3TX with both boxes checked, until a box is clicked again.
        Show(IDC_RUNOPT_FILL_IN, true);
        ShowFillInEdit(true, false);
    }
}

void CCaseForm2::OnLineOfSightClicked() {
    if (GetComboCurSel(this, IDC_RUNOPT_FORMAT) != k3cd || Checked(IDC_RUNOPT_LINE_OF_SIGHT)) {
        Show(IDC_RUNOPT_FILL_IN, true);
        ShowFillInEdit(true, Checked(IDC_RUNOPT_FILL_IN));
    } else {
        Show(IDC_RUNOPT_FILL_IN, false);  // its check is kept
        ShowFillInEdit(false, false);
    }
}

// The edit stays shown and is enabled exactly when the box is checked.
void CCaseForm2::OnFillInTerrainClicked() { ShowFillInEdit(true, Checked(IDC_RUNOPT_FILL_IN)); }

// ---- Contour grid

char CCaseForm2::ReadContourLetter() const {
    if (!Checked(IDC_RUNOPT_DO_CONTOURS)) return 'N';
    const bool boundary = Checked(IDC_RUNOPT_BOUNDARY);
    // Recursive with boundary gives A, and recursive alone gives Y. A fixed grid with boundary
    // gives C, and without it B. ShowContourFields reads A and Y back as recursive, and A and C as
    // boundary.
    if (Checked(IDC_RUNOPT_RECURSIVE)) return boundary ? 'A' : 'Y';
    return boundary ? 'C' : 'B';
}

void CCaseForm2::ShowContourFields(const CTScenario& scenario) {
    const char letter = scenario.codes[cases::kScenContour];
    const bool recursive = letter == 'Y' || letter == 'A';
    // Contours are checked only for a letter in the ContourOptions list other than N, and never
    // for an ambient screening run.
    const bool contours = cases::InList(CodeListId::ContourOptions, letter) && letter != 'N' &&
                          SelectedRunType() != kAmbientScreening;
    Check(IDC_RUNOPT_DO_CONTOURS, contours);
    Check(IDC_RUNOPT_RECURSIVE, contours && recursive);
    // Fixed grid is checked whenever the recursive method is not in use, including when contours
    // are off.
    Check(IDC_RUNOPT_FIXED_GRID, !contours || !recursive);
    Check(IDC_RUNOPT_BOUNDARY, letter == 'A' || letter == 'C');
    // OnDoContoursClicked checks fixed grid whenever contours are on. For a recursive letter,
    // OnRecursiveGridClicked must then run to clear that check, after which OnFixedGridClicked
    // does nothing.
    OnDoContoursClicked();
    OnRecursiveGridClicked();
    OnFixedGridClicked();
    const bool refinement = scenario.codes[cases::kScenRefinementChosen] == 'Y';
    // A stored non-recursive choice is laid out again from the stored refinement flag.
    if (letter != 'N' && scenario.codes[cases::kScenRecursive] == 'N') {
        if (refinement)
            OnRefinementClicked();
        else
            OnFixedSpacingClicked();
    }
    // This is decided once more from the final contour check, after all the handlers above have
    // run.
    Enable(IDC_RUNOPT_RECURSIVE, Checked(IDC_RUNOPT_DO_CONTOURS) && !HasSeveralCases());
    // With a stored refinement, the list is filled for the stored value, which stays selected when
    // it is not above the computed highest.
    if (letter != 'N' && Checked(IDC_RUNOPT_DO_CONTOURS) && !Checked(IDC_RUNOPT_RECURSIVE) && refinement)
        UpdateRefinementList(ShownKey(), std::atoi(scenario.texts[cases::kScenRefinement].GetString()));
}

void CCaseForm2::OnDoContoursClicked() {
    const bool on = Checked(IDC_RUNOPT_DO_CONTOURS);
    const bool screening = SelectedRunType() == kAmbientScreening;
    // Every kContourGroup control follows the box, but all stay hidden for an ambient screening
    // run.
    for (int id : kContourGroup) Show(id, on && !screening);
    if (!screening) {
        Show(IDC_RUNOPT_DO_CONTOURS, true);
        if (!on) {
            Enable(IDC_RUNOPT_RECURSIVE, false);
            Check(IDC_RUNOPT_RECURSIVE, false);
        } else if (ShownScenario() != nullptr) {
            // The recursive method computes one case only.
            const bool several = HasSeveralCases();
            // With several cases, a checked recursive button is cleared as well as disabled.
            if (several) Check(IDC_RUNOPT_RECURSIVE, false);
            Enable(IDC_RUNOPT_RECURSIVE, !several);
        }
    }
    if (on) {
        // Turning contours on always starts from a fixed grid with refinement, whatever was
        // stored.
        Check(IDC_RUNOPT_FIXED_GRID, true);
        Check(IDC_RUNOPT_REFINEMENT_BY, true);
        OnRefinementClicked();
    } else {
        ClearAndHide({IDC_RUNOPT_FIXED_GRID, IDC_RUNOPT_REFINEMENT_BY});
    }
}

void CCaseForm2::OnRecursiveGridClicked() {
    // The handler acts only while its button is checked, so ShowContourFields can call it
    // unconditionally.
    if (!Checked(IDC_RUNOPT_RECURSIVE)) return;
    for (int id : {IDC_RUNOPT_REFINEMENT_LABEL, IDC_RUNOPT_REFINEMENT, IDC_RUNOPT_TOLERANCE_LABEL, IDC_RUNOPT_TOLERANCE,
                   IDC_RUNOPT_LOW_LABEL, IDC_RUNOPT_LOW, IDC_RUNOPT_HIGH_LABEL, IDC_RUNOPT_HIGH})
        Show(id, true);
    for (int id : {IDC_RUNOPT_POINTS_LABEL, IDC_RUNOPT_POINTS, IDC_RUNOPT_SPACING_LABEL, IDC_RUNOPT_SPACING,
                   IDC_RUNOPT_SPACING_FT, IDC_RUNOPT_SPACING_M})
        Show(id, false);
    // Fixed grid and both of its sub-choices are unchecked; the sub-choices are also hidden.
    Check(IDC_RUNOPT_FIXED_GRID, false);
    ClearAndHide({IDC_RUNOPT_REFINEMENT_BY, IDC_RUNOPT_SPACING_BY});
}

void CCaseForm2::OnFixedGridClicked() {
    if (!Checked(IDC_RUNOPT_FIXED_GRID)) return;
    for (int id : {IDC_RUNOPT_TOLERANCE_LABEL, IDC_RUNOPT_TOLERANCE, IDC_RUNOPT_LOW_LABEL, IDC_RUNOPT_LOW,
                   IDC_RUNOPT_HIGH_LABEL, IDC_RUNOPT_HIGH})
        Show(id, false);
    Show(IDC_RUNOPT_POINTS_LABEL, true);
    Show(IDC_RUNOPT_POINTS, true);
    Check(IDC_RUNOPT_FIXED_GRID, true);
    const CTScenario* scenario = ShownScenario();
    // With no scenario shown, the points edit is shown, but the refinement and spacing controls
    // are left as they were.
    if (scenario == nullptr) return;
    // The choice between refinement and spacing is the stored one.
    if (scenario->codes[cases::kScenRefinementChosen] == 'Y')
        ArrangeRefinement();
    else
        ArrangeFixedSpacing();
}

void CCaseForm2::ArrangeRefinement() {
    // Refinement shows its list and hides the spacing edit with its unit labels;
    // ArrangeFixedSpacing does the reverse. Each sets the three related buttons itself.
    for (int id : {IDC_RUNOPT_REFINEMENT_LABEL, IDC_RUNOPT_REFINEMENT, IDC_RUNOPT_POINTS_LABEL, IDC_RUNOPT_POINTS,
                   IDC_RUNOPT_REFINEMENT_BY, IDC_RUNOPT_SPACING_BY})
        Show(id, true);
    for (int id : {IDC_RUNOPT_SPACING_LABEL, IDC_RUNOPT_SPACING}) Show(id, false);
    ShowSpacingUnitLabel(false);
    Check(IDC_RUNOPT_FIXED_GRID, true);
    Check(IDC_RUNOPT_REFINEMENT_BY, true);
    Check(IDC_RUNOPT_SPACING_BY, false);
}

void CCaseForm2::ArrangeFixedSpacing() {
    Show(IDC_RUNOPT_REFINEMENT_LABEL, false);
    Show(IDC_RUNOPT_REFINEMENT, false);
    for (int id : {IDC_RUNOPT_SPACING_LABEL, IDC_RUNOPT_SPACING, IDC_RUNOPT_POINTS_LABEL, IDC_RUNOPT_POINTS,
                   IDC_RUNOPT_REFINEMENT_BY, IDC_RUNOPT_SPACING_BY})
        Show(id, true);
    ShowSpacingUnitLabel(true);
    Check(IDC_RUNOPT_FIXED_GRID, true);
    Check(IDC_RUNOPT_REFINEMENT_BY, false);
    Check(IDC_RUNOPT_SPACING_BY, true);
}

void CCaseForm2::ShowSpacingUnitLabel(bool show) {
    const bool metric = IsMetricUnits() != FALSE;
    Show(IDC_RUNOPT_SPACING_FT, show && !metric);
    Show(IDC_RUNOPT_SPACING_M, show && metric);
}

void CCaseForm2::OnRefinementClicked() {
    // OnFixedGridClicked first lays out from the stored choice; the button's current check then
    // overrides it, and the point count is recomputed for the refinement shown.
    OnFixedGridClicked();
    if (Checked(IDC_RUNOPT_REFINEMENT_BY))
        ArrangeRefinement();
    else
        ArrangeFixedSpacing();
    OnRefinementChange();
}

void CCaseForm2::OnFixedSpacingClicked() {
    OnFixedGridClicked();
    if (Checked(IDC_RUNOPT_SPACING_BY))
        ArrangeFixedSpacing();
    else
        ArrangeRefinement();
    if (ShownScenario() == nullptr) return;
    // The spacing text is read as a number and checked against the point limit; in a metric study
    // it is in metres.
    CheckFixedSpacing(ShownKey(), static_cast<float>(cases::ToNumber(Text(IDC_RUNOPT_SPACING))));
}

void CCaseForm2::OnRefinementChange() {
    if (ShownScenario() == nullptr) return;
    CString refinement;
    // The selected entry's text is parsed with atoi, so an empty or non-numeric text gives 0.
    GetComboCurSelText(this, IDC_RUNOPT_REFINEMENT, refinement);
    UpdateRefinementList(ShownKey(), std::atoi(refinement.GetString()));
}

// A click on one of the four radio buttons clears the other three first.
void CCaseForm2::SelectContourButton(int id) {
    for (int button : {IDC_RUNOPT_RECURSIVE, IDC_RUNOPT_FIXED_GRID, IDC_RUNOPT_REFINEMENT_BY, IDC_RUNOPT_SPACING_BY})
        Check(button, button == id);
}

void CCaseForm2::OnRecursiveGridButton() {
    // Each button handler clears the other three buttons and then lays out the controls as its
    // click handler does.
    SelectContourButton(IDC_RUNOPT_RECURSIVE);
    OnRecursiveGridClicked();
}

void CCaseForm2::OnFixedGridButton() {
    SelectContourButton(IDC_RUNOPT_FIXED_GRID);
    OnFixedGridClicked();
}

void CCaseForm2::OnRefinementButton() {
    SelectContourButton(IDC_RUNOPT_REFINEMENT_BY);
    OnRefinementClicked();
}

void CCaseForm2::OnFixedSpacingButton() {
    SelectContourButton(IDC_RUNOPT_SPACING_BY);
    OnFixedSpacingClicked();
}

// ---- Point limits

bool CCaseForm2::ContourExtents(const CString& scenario, double& a, double& b) const {
    apx::app::DocumentLists* lists = apx::app::DocumentLists::Current();
    // An empty scenario key or no document lists gives false and leaves a and b untouched.
    if (lists == nullptr || scenario.IsEmpty()) return false;
    int opened = 0;
    // `opened` comes back non-zero when the grid table had to be opened for this call, and only
    // then is it closed again below.
    CStaticDoc* grids = lists->OpenDocumentById(apx::app::kListStudy, IDR_GRID_TEMPLATE, scenario.GetString(), &opened);
    if (grids == nullptr) return false;
    std::vector<std::unique_ptr<CTDbfObj>> rows;
    // Exactly one record under the contour grid's id is required; none or several give false.
    const bool found = grids->GetRecords(nullptr, rows, kContourGridId) && rows.size() == 1;
    if (found) {
        const auto* grid = static_cast<const cases::CTGrid*>(rows[0].get());
        // distanceI and distanceJ are text fields of the grid, read as numbers for its extents
        // along its two axes.
        a = cases::ToNumber(grid->distanceI);
        b = cases::ToNumber(grid->distanceJ);
    }
    // A table the user has open stays open with its window.
    if (opened != 0) lists->CloseDocWithDependants(grids);
    return found;
}

void CCaseForm2::FillRefinementList(int highest, int selected) {
    auto& list = GetDlgItemAs<CComboBox>(IDC_RUNOPT_REFINEMENT);
    list.ResetContent();
    int chosen = -1;
    // Entries run from the format's minimum up to `highest`. The one equal to `selected` is
    // chosen, or else the last: with entries 1 to 4 and selected 6, entry 4 is chosen. With
    // highest below the minimum the list is empty and the selection is -1.
    for (int r = fmt::kRefinement.GetMin(); r <= highest; ++r) {
        const int entry = list.AddString(cases::FormatInt(fmt::kRefinement, r, false).GetString());
        if (r == selected) chosen = entry;
    }
    list.SetCurSel(chosen >= 0 ? chosen : list.GetCount() - 1);
}

int CCaseForm2::UpdateRefinementList(const CString& scenario, int r) {
    double a = 0.0, b = 0.0;
    // No extents, or no limit from RefinementLimitFor, shows 0 points and returns 0 without
    // touching the list.
    const auto limit = ContourExtents(scenario, a, b) ? cases::RefinementLimitFor(a, b, r) : std::nullopt;
    if (!limit) {
        SetDlgItemText(IDC_RUNOPT_POINTS, "0");
        return 0;
    }
    // The point count is written only when the refinement fits, otherwise the edit keeps its
    // earlier text; the list is limited to the highest refinement allowed either way.
    if (limit->fits) SetDlgItemText(IDC_RUNOPT_POINTS, Printf("%.0f", static_cast<double>(limit->points)));
    FillRefinementList(limit->highest, r);
    return limit->highest;
}

int CCaseForm2::CheckFixedSpacing(const CString& scenario, float spacing) {
    double a = 0.0, b = 0.0;
    if (!ContourExtents(scenario, a, b)) {
        SetDlgItemText(IDC_RUNOPT_POINTS, "0");
        return 0;
    }
    const bool metric = IsMetricUnits() != FALSE;
    // The extents are converted from nautical miles to feet, and a metric spacing from metres to
    // feet, so the point count is computed in one unit.
    const double aFeet = a * cases::kFeetPerNauticalMile;
    const double bFeet = b * cases::kFeetPerNauticalMile;
    const double spacingFeet = metric ? spacing / cases::kMetresPerFoot : spacing;
    const double points = cases::FixedSpacingPoints(aFeet, bFeet, spacingFeet);
    if (cases::IsWithinPointLimit(points)) {
        SetDlgItemText(IDC_RUNOPT_POINTS, Printf("%.0f", points));
        return 0;
    }
    const CString message = CString("The value for the spacing you entered is too small.") +
                            " APX cannot calculate more than " +
                            Printf("%.0f", cases::kMaxContourPoints) + " grid points.";
    // After the message, a larger spacing is proposed in the spacing edit along with its point
    // count; 0 is returned in both branches.
    AfxMessageBox(message.GetString(), MB_OK);
    // Multiples of 1000 ft, in metres in a metric study.
    const double proposal = cases::ProposedSpacingFeet(aFeet, bFeet);
    // The proposal is in feet and is shown in metres, with one decimal, in a metric study.
    SetDlgItemText(IDC_RUNOPT_SPACING, Printf("%.1f", metric ? proposal * cases::kMetresPerFoot : proposal));
    SetDlgItemText(IDC_RUNOPT_POINTS, Printf("%.0f", cases::FixedSpacingPoints(aFeet, bFeet, proposal)));
    return 0;
}
