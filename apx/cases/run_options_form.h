#pragma once
// CCaseForm2: Run > Run Options, what a run computes for each scenario of scenario.dbf: the
// run type and metric, the contour grid, the grids and points, the extra metrics, terrain
// and ground attenuation. Scenarios are added, deleted and renamed in Setup > Scenarios
// only. The terrain and contour controls depend on each other; their handlers keep the
// contour grid within the number of points the noise engine computes.
#include <initializer_list>

#include "apx/app/views/apx_form_view.h"

namespace apx::cases {
class CTScenario;
}

class CCaseForm2 : public CAPXFormView {
    DECLARE_DYNCREATE(CCaseForm2)
public:
    CCaseForm2();

    void OnInitialUpdate() override;
    // 0; the field of a choice without a selection; 401 once the form has said why.
    int ValidateRecord(CTDbfObj* record) override;
    void ShowRecord(CTDbfObj* record) override;
    // A committed change of options leaves the scenario without a last run.
    BOOL AskCommitIfChanged(const CTDbfObj* record, BOOL ask) override;
    BOOL IsControlEnabled(CWnd* child, BOOL enable) override;
    // Scenarios come and go in the scenario form only.
    void AddRecord() override {}
    void DeleteRecords() override {}
    void CutRecords() override {}

    // The highest refinement the scenario's contour grid allows at refinement r; refills the
    // refinement list and shows the point count. 0 without the grid.
    int UpdateRefinementList(const CString& scenario, int r);
    // Shows the point count of a fixed spacing (in the study's units); beyond the limit
    // warns and puts a spacing that fits in its place.
    int CheckFixedSpacing(const CString& scenario, float spacing);

    BOOL IsAudibilityOffered() const { return m_bAudibility; }

protected:
    void OnRunTypeChange();
    void OnMetricChange();
    void OnDetailedGridsClicked();
    // Terrain.
    void OnDoTerrainClicked();
    void OnTerrainFormatChange();
    void OnLineOfSightClicked();
    void OnFillInTerrainClicked();
    // Contour grid.
    void OnDoContoursClicked();
    void OnRecursiveGridClicked();
    void OnFixedGridClicked();
    void OnRefinementClicked();
    void OnFixedSpacingClicked();
    void OnRefinementChange();
    // The four radio buttons of the contour group clear each other before their handlers.
    void OnRecursiveGridButton();
    void OnFixedGridButton();
    void OnRefinementButton();
    void OnFixedSpacingButton();
    void SelectContourButton(int id);
    DECLARE_MESSAGE_MAP()

private:
    using CTScenario = apx::cases::CTScenario;

    // Index of the selected run type in "SCA", -1 without one.
    int SelectedRunType() const;
    void SelectRunType(int runType);
    void ShowRunTypeControls(int runType);
    void ShowGridAndMetricControls(int runType);
    // Options back to their defaults when the run type changes.
    void ResetOptions(int runType);
    // Whether the scenario on show has more than one case.
    bool HasSeveralCases() const;
    // The scenario on show, null without one.
    CTScenario* ShownScenario() const;
    CString ShownKey() const;

    // Terrain: the letter of the controls, and the controls of a letter.
    char ReadTerrainLetter(char stored) const;
    void ShowTerrainLetter(char letter);
    int ReadFillIn(CTScenario& scenario);
    void ShowFillInEdit(bool show, bool enable);
    // The fill-in box unchecked and hidden with its edit and unit labels.
    void HideFillIn();

    // Contour grid: the letter of the controls, and the controls of a record.
    char ReadContourLetter() const;
    void ShowContourFields(const CTScenario& scenario);
    void ArrangeRefinement();
    void ArrangeFixedSpacing();
    void ShowSpacingUnitLabel(bool show);
    // The CONTOUR grid's extents in nautical miles; false without the grid.
    bool ContourExtents(const CString& scenario, double& a, double& b) const;
    void FillRefinementList(int highest, int selected);

    // Control helpers.
    void Show(int id, bool show);
    void Enable(int id, bool enable);
    void Check(int id, bool check);
    void ClearAndHide(std::initializer_list<int> ids);
    bool Checked(int id) const;
    bool Visible(int id) const;
    CString Text(int id) const;

    BOOL m_bAudibility = TRUE;
};
