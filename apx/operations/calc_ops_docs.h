#pragma once
// The read-only documents of the calculated operations: COpsCalcDoc over a case's
// ops_calc.dbf, CScenOpsCalcDoc over a scenario's scen_ops_calc.dbf and
// CAnnualScenOpsCalcDoc over its annual_scen_ops_calc.dbf. They show the rows as stored
// (English units always) through the record, summary and filtered views of their templates.
#include "apx/app/documents/static_doc.h"
#include "apx/res/ids.h"

class COpsCalcDoc : public CStaticDoc {
    DECLARE_DYNCREATE(COpsCalcDoc)
public:
    // Template string ids of the document's record, summary and filtered views (0: none).
    struct ViewTemplates {
        unsigned records, summary, filter;
    };

    COpsCalcDoc() = default;

    // Only the reload hint reaches the views: the rows never change in memory.
    int UpdateViews(CView* sender, ChangeHint* hint, BOOL senderLast) override;
    BOOL UsesMetricUnits() const override { return FALSE; }
    BOOL IsViewMetric(CView*) const override { return FALSE; }
    CTDbfObj* NewRecord(std::uint8_t flags, BOOL defaults) override;
    CDbfObj* NewStoredRecord() override;
    // The record, summary and filtered views take their titles from the case templates; a
    // filtered view's title names a whole saved filter.
    void SetFrameTitle(CView* view, unsigned id) override;
    BOOL GetColumnHeading(CString& out, int field, int layout) const override;
    int GetColumnWidth(int field, int layout, BOOL withHeading) const override;
    // Wide enough for a summary row's parts, which '&' fills throughout.
    int GetColumnPixelWidth(CDC* dc, int field, int layout) override;
    // Exactly the eleven fields: IDS_INCORRECT_FILE_FORMAT, or IDS_INCORRECT_FIELD_TYPE naming the first field that differs.
    BOOL ReadTableHeader(apx::core::DbfStream& stream) override;
    // A filtered view gets the records matching the study's operations filter, a summary
    // view the summary rows; any other caller the base query.
    BOOL GetRecords(CView* view, std::vector<std::unique_ptr<CTDbfObj>>& out, const char* pattern) override;

    // Activate (or open) the document's view of that kind; an open one rebuilds its rows.
    BOOL ShowRecordsView();
    BOOL ShowSummaryView();
    BOOL ShowFilterView();

protected:
    virtual ViewTemplates Templates() const { return {IDR_CALC_OPS_TEMPLATE, IDR_FLIGHT_OPERATIONS_SUMMARY, IDR_CALC_FILTER_TEXT}; }

private:
    BOOL ShowView(unsigned templateId, const char* viewClass);
};

class CScenOpsCalcDoc : public COpsCalcDoc {
    DECLARE_DYNCREATE(CScenOpsCalcDoc)

protected:
    ViewTemplates Templates() const override { return {IDR_CALCULATED_FLIGHT_OPERATIONS, IDR_SCEN_OPS_CALC, IDS_OPS_CALC_FILTERED_FLIGHT}; }
};

// The annualized operations have no filtered view; their views are those of the scenario
// templates.
class CAnnualScenOpsCalcDoc : public COpsCalcDoc {
    DECLARE_DYNCREATE(CAnnualScenOpsCalcDoc)

protected:
    ViewTemplates Templates() const override { return {IDR_CALCULATED_FLIGHT_OPERATIONS, IDR_SCEN_OPS_CALC, 0}; }
};
