#pragma once
// Chart views: a table's data shown in a charting window that fills the view. CFxChart
// creates the window, keeps the Y scale, judges the data channels, colours the series,
// copies the chart and prints it on one page. CFxRecordChart shows one series per record,
// CFxSeriesXYChart named series of X/Y points; the families say which records or series,
// which values and what texts.
#include <memory>
#include <vector>

#include "apx/app/documents/static_doc.h"
#include "apx/core/values/field_format.h"
#include "platform/qt/chartcontrol.h"
#include "platform/qt/docview.h"

class CCmdUI;

class CFxChart : public CView, public apx::app::TableDocView {
    DECLARE_DYNAMIC(CFxChart)
public:
    using CTDbfObj = apx::core::CTDbfObj;
    // Export As offers all records and the visible ones.
    static constexpr unsigned kChartExportFormats = apx::app::kExportAllRecords | apx::app::kExportVisible;
    // Style flags: set at creation, and the flag the families show a print title by.
    static constexpr DWORD kStyleCreated = 0x80;
    static constexpr DWORD kStylePrintTitle = 0x20;
    static constexpr int kSeriesColourCount = 15;
    static COLORREF SeriesColour(int series);

    ~CFxChart() override;

    // ---- Framework
    BOOL Create(CFrameWnd* frame, CCreateContext* context) override;
    void OnInitialUpdate() override;
    void OnDraw(CDC*) override {}
    BOOL OnPreparePrinting(CPrintInfo* info) override;
    CString GetPrintJobTitle() const override;
    void OnBeginPrinting(CDC* dc, CPrintInfo* info) override;
    void OnPrint(CDC* dc, CPrintInfo* info) override;
    void OnEndPrinting(CDC* dc, CPrintInfo* info) override;

    // ---- Table views
    Kind GetTableViewKind() const override { return kChartView; }
    BOOL IsViewMetric() const override { return IsMetricUnits(); }
    unsigned GetExportFormats() const override { return kChartExportFormats; }

    // ---- Chart operations
    // The family fills its records or series from the document.
    virtual BOOL LoadData(LPARAM hint) = 0;
    virtual BOOL IsMetricUnits() const;
    virtual int GetSeriesCount() const = 0;
    virtual WORD GetPointCount(int series) const = 0;
    // Appends "(" [label " "] unit ")" for the field's unit in the view's unit system.
    virtual CString& AppendUnitsText(CString& text, const apx::core::FieldFormat& format, const char* label);
    virtual BOOL CreateChart();
    virtual UINT GetControlId() const { return static_cast<UINT>(GetDlgCtrlID()); }
    virtual void SetStyleBit(BOOL printing);
    virtual void ApplyYScale();
    virtual BOOL FillData(BOOL redraw) = 0;
    virtual double GetValue(int series, int point) const = 0;
    virtual BOOL SetSeriesColours(int first, int last);
    // Widens the Y scale to whole steps around the data of `series` (-1: all).
    virtual BOOL AutoRangeAxis(BOOL* adjustMin, BOOL* adjustMax, int series);
    virtual void DeleteData() = 0;
    virtual BOOL HasRecord(const CTDbfObj*) const { return FALSE; }

    // Opens a data channel and judges its status; FALSE (the channel closed) when refused.
    BOOL OpenData(int channel, int points, int series);
    // Clears the chart's values; with `redraw` the view is repainted.
    BOOL CloseData(BOOL redraw);
    BOOL GetValueRange(double& min, double& max, int series) const;

    ChartControl* GetChartControl() const { return m_chart.get(); }
    double GetYMin() const { return m_yMin; }
    double GetYMax() const { return m_yMax; }
    double GetYStep() const { return m_yStep; }
    void SetYScale(double min, double max, double step);

    // Window messages and commands.
    void OnSize(UINT type, int cx, int cy);
    void OnDestroy();
    void OnFilePrint();
    void OnEditCopy();

protected:
    CFxChart(DWORD firstWord, DWORD secondWord);
    QWidget* CreateViewWidget(QWidget* parent) override;
    // Closes the channels of a fill that failed, keeping the values shown before.
    void AbandonData(std::initializer_list<int> channels);
    void SendScale(int first, double min, double max, double step);
    void OnUpdateDisabled(CCmdUI* ui);

    std::unique_ptr<ChartControl> m_chart;
    DWORD m_dwFirstWord;
    DWORD m_dwSecondWord;
    double m_yMin = 0.0;
    double m_yMax = 100.0;
    double m_yStep = 10.0;
    UINT m_nTemplateStringId = 0;

    DECLARE_MESSAGE_MAP()
};

// One series per record of the document.
class CFxRecordChart : public CFxChart {
    DECLARE_DYNAMIC(CFxRecordChart)
public:
    ~CFxRecordChart() override;

    BOOL CreateChart() override;
    int GetSeriesCount() const override { return static_cast<int>(m_records.size()); }
    double GetValue(int series, int point) const override;
    BOOL FillData(BOOL redraw) override;
    void DeleteData() override;
    BOOL HasRecord(const CTDbfObj* record) const override;
    ExportSource GetExportRecords(int range, std::vector<CTDbfObj*>& out) override;

    virtual void ApplyXScale();
    virtual double GetRecordValue(const CTDbfObj* record, int point) const = 0;
    virtual double GetRecordXValue(const CTDbfObj* record, int point) const = 0;
    // A new text record of the document's class, without default values.
    virtual CTDbfObj* NewRecordObject();
    // The chart record with the record's key (case ignored); -1 when none.
    int FindRecordIndex(const CTDbfObj* record) const;

protected:
    CFxRecordChart();

    double m_xMin = 0.0;
    double m_xMax = 100.0;
    double m_xStep = 10.0;
    std::vector<std::unique_ptr<CTDbfObj>> m_records;
};

// Named series of X/Y points.
class CFxSeriesXYChart : public CFxChart {
    DECLARE_DYNAMIC(CFxSeriesXYChart)
public:
    struct Point {
        double x = 0.0;
        double y = 0.0;
    };
    struct Series {
        CString name;
        std::vector<Point> points;
        WORD GetPointCount() const { return static_cast<WORD>(points.size()); }
    };

    ~CFxSeriesXYChart() override;

    BOOL CreateChart() override;
    int GetSeriesCount() const override { return static_cast<int>(m_series.size()); }
    WORD GetPointCount(int series) const override;
    double GetValue(int series, int point) const override;
    BOOL FillData(BOOL redraw) override;
    void DeleteData() override;

    virtual void ApplyXScale();
    virtual BOOL AutoRangeXAxis(BOOL* adjustMin, BOOL* adjustMax, int series);
    virtual BOOL HasSeries(const CString& id) const { return FindSeries(id) != -1; }
    virtual int FindSeries(const CString& id) const = 0;
    BOOL GetXValueRange(double& min, double& max, int series) const;

    double GetXMin() const { return m_xMin; }
    double GetXMax() const { return m_xMax; }

protected:
    CFxSeriesXYChart();

    double m_xMin = 0.0;
    double m_xMax = 100.0;
    double m_xStep = 10.0;
    std::vector<std::unique_ptr<Series>> m_series;
};
