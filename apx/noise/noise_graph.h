#pragma once
// The noise graph: chosen NPD curves of one noise identifier drawn as level against
// source-to-receiver distance, one series of ten points per curve. The selection dialog
// picks the identifier and curves and whether they replace those of the graph window it
// was opened from; the choice is kept for the next use, by the civil and military graphs
// alike.
#include <memory>
#include <vector>

#include "apx/app/views/fx_chart.h"
#include "platform/qt/dialog.h"

namespace apx::noise {

inline constexpr int kCivilGraph = 1;
inline constexpr int kMilitaryGraph = 2;

// What an NPD document serves the graph with: the identifiers (control 540), the curve
// texts of a key pattern (control 570) and the curves of a pattern, each with its
// identifier's types.
class NpdGraphSource {
public:
    virtual ~NpdGraphSource() = default;
    virtual int FillIdentifierCombo(CComboBox* combo) const = 0;
    virtual int GetCurveTexts(std::vector<CString>& out, const CString& pattern) const = 0;
    virtual void GetGraphCurves(const CString& pattern, std::vector<std::unique_ptr<apx::core::CTDbfObj>>& out) = 0;
};

// The last choice of the selection dialog, for the whole program run.
struct NoiseGraphSelection {
    CString id;
    char noiseType = 0;
    // "<noise type name> \t- <thrust> - <mode>" of each chosen curve.
    std::vector<CString> curves;
};
NoiseGraphSelection& GraphSelection();

// Runs the selection dialog of `kind` for the NPD document `doc` (opened from `graph` or
// from the main menu) and shows the choice: reloaded into `graph` for "Current Window", in
// a new graph window for "New Window".
void ShowNoiseGraph(CStaticDoc& doc, CView* graph, int kind);

}  // namespace apx::noise

class CNoiseGraphSelectDlg : public CDialog {
    DECLARE_DYNAMIC(CNoiseGraphSelectDlg)
public:
    CNoiseGraphSelectDlg(int kind, CView* graph, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL UseCurrentWindow() const { return m_bCurrentWindow; }

protected:
    void OnSelectionChange();
    void OnOkButton() { OnOK(); }
    void OnCancelButton() { OnCancel(); }
    DECLARE_MESSAGE_MAP()

private:
    void FillCurves();

    int m_kind;
    CView* m_pGraph;
    CStaticDoc* m_pDoc = nullptr;
    BOOL m_bCurrentWindow = FALSE;
};

class CFxNoiseChart : public CFxRecordChart {
    DECLARE_DYNCREATE(CFxNoiseChart)
public:
    static constexpr UINT kControlId = 1000;
    static constexpr int kReloadHint = 6;

    CFxNoiseChart();

    void OnInitialUpdate() override;
    BOOL LoadData(LPARAM hint) override;
    BOOL OnDocHint(CView* sender, apx::app::ChangeHint* hint) override;
    BOOL OnLookupHint(CDocument* sender, apx::app::ChangeHint* hint) override;
    WORD GetPointCount(int series) const override;
    BOOL CreateChart() override;
    UINT GetControlId() const override { return kControlId; }
    void ApplyYScale() override;
    void ApplyXScale() override;
    BOOL FillData(BOOL redraw) override;
    double GetRecordValue(const CTDbfObj* record, int point) const override;
    double GetRecordXValue(const CTDbfObj* record, int point) const override;

    // The records of `key` (a curve's key), or without one the chosen curves.
    BOOL LoadCurves(const CString* key);
    // Reloads the chart: `record` alone, or the graph selection.
    void Reload(const CTDbfObj* record);
    // The identifier, trimmed, when an identifier and a noise type are set.
    CString GetTitleText() const;
    // The series' legend: the noise type's name, " - " and the curve's thrust and mode.
    static CString LegendOf(const CTDbfObj* record);
    int GetKind() const;

protected:
    void OnNoiseGraph();
    DECLARE_MESSAGE_MAP()

private:
    void Retitle();
    void RemoveCurve(const CTDbfObj* record);
    void ReplaceCurve(const CTDbfObj* old, const CTDbfObj* replacement);

    CString m_id;
    char m_noiseType = 0;
};
