#pragma once
// The profile charts: the points flight computed for one case, aircraft, operation and
// runway, one series per chosen profile, plotted against track distance. CFxProfChart keeps
// its own selection (so a reload shows the same profiles), reads the points through the
// calculated-points document, recomputes a profile whose data changed and exports its
// points; the four kinds differ in the value, the Y axis and its caption.
#include "apx/app/views/fx_chart.h"
#include "apx/profiles/calc_profile_pt_doc.h"

class CFxProfChart : public CFxSeriesXYChart {
    DECLARE_DYNAMIC(CFxProfChart)
public:
    using Key = apx::profiles::ProfileGraphKey;
    using Kind = apx::profiles::ProfileChartKind;
    static constexpr UINT kControlId = 1001;

    ~CFxProfChart() override;

    void OnInitialUpdate() override;
    BOOL LoadData(LPARAM hint) override;
    BOOL OnDocHint(CView* sender, apx::app::ChangeHint* hint) override;
    BOOL OnLookupHint(CDocument* sender, apx::app::ChangeHint* hint) override;
    UINT GetControlId() const override { return kControlId; }
    // The chart's point tips carry the point's number.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void SetStyleBit(BOOL printing) override;
    void ApplyYScale() override;
    void ApplyXScale() override;
    BOOL FillData(BOOL redraw) override;
    int FindSeries(const CString& id) const override;
    // The series of a profile or fixed-point record of the charted aircraft and operation;
    // -1 when none.
    int FindSeriesOfRecord(const CTDbfObj* record) const;

    Kind GetKind() const { return m_kind; }
    const Key& GetKey() const { return m_key; }
    // The caption the frame shows after the template's title.
    CString GetCaptionText() const;
    // The case, aircraft, operation and runway a printed chart is titled with.
    CString GetPrintTitle() const;
    std::vector<CString> SeriesNames() const;

protected:
    explicit CFxProfChart(Kind kind);
    // The Y scale before any data: range and step by units.
    virtual void InitYScale() = 0;
    virtual CString GetYCaption() const = 0;
    // Data-driven Y step of the thrust and operational-mode charts.
    void StepFromData();
    void AutoRangeBoth();
    void Retitle();
    // The key and profiles of the family whose selection names an aircraft (civil, then
    // military, then helicopter).
    void CopySelection();
    void InitXScale();
    void RemoveSeries(int index);
    void AfterRemoval();
    void OnFileExportAs();
    DECLARE_MESSAGE_MAP()

    Kind m_kind;
    Key m_key;
    std::vector<CString> m_profiles;
    bool m_hasKey = false;
};

class CProfThrustChart : public CFxProfChart {
    DECLARE_DYNCREATE(CProfThrustChart)
public:
    CProfThrustChart();
    BOOL AutoRangeAxis(BOOL* adjustMin, BOOL* adjustMax, int series) override;

protected:
    void InitYScale() override;
    CString GetYCaption() const override;
};

class CHeloOpModeChart : public CFxProfChart {
    DECLARE_DYNCREATE(CHeloOpModeChart)
public:
    CHeloOpModeChart();
    BOOL AutoRangeAxis(BOOL* adjustMin, BOOL* adjustMax, int series) override;
    void ApplyYScale() override;

protected:
    void InitYScale() override;
    CString GetYCaption() const override { return "Operational Mode"; }
};

class CProfAltitudeChart : public CFxProfChart {
    DECLARE_DYNCREATE(CProfAltitudeChart)
public:
    CProfAltitudeChart();
    BOOL AutoRangeAxis(BOOL* adjustMin, BOOL* adjustMax, int series) override;
    void ApplyYScale() override;
    bool IsHelicopterTaxi() const;

protected:
    void InitYScale() override;
    CString GetYCaption() const override;

    std::int32_t m_helicopter = 0;
};

class CProfSpeedChart : public CFxProfChart {
    DECLARE_DYNCREATE(CProfSpeedChart)
public:
    CProfSpeedChart();
    BOOL AutoRangeAxis(BOOL* adjustMin, BOOL* adjustMax, int series) override;

protected:
    void InitYScale() override;
    CString GetYCaption() const override;
};
