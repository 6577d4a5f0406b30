#pragma once
// The read-only listings of a calculated-operations document: every record, the records
// matching the study's operations filter, and the summary of totals (BuildOpsSummary).
#include <memory>
#include <vector>

#include "apx/app/views/apx_row_view.h"

class COpsCalcDoc;

class COpsCalcView : public CAPXRowView {
    DECLARE_DYNCREATE(COpsCalcView)
public:
    ~COpsCalcView() override = default;
};

// Rows from the document's filter query; Export As offers Visible and Selected Only.
class COpsFilterView : public CAPXRowView {
    DECLARE_DYNCREATE(COpsFilterView)
public:
    unsigned GetExportFormats() const override { return kSummaryExportFormats; }
    static constexpr unsigned kSummaryExportFormats = 3;
};

// The totals, rebuilt completely at each load, without a row limit.
class COpsSummaryView : public CAPXRowView {
    DECLARE_DYNCREATE(COpsSummaryView)
public:
    int LoadRows() override;
    unsigned GetExportFormats() const override { return COpsFilterView::kSummaryExportFormats; }
};

namespace apx::operations {

// The summary rows of the document into `rows`, reusing the row objects already there by
// position: the number of rows (0 without the study's runway ends, tracks or civil aircraft).
int BuildOpsSummary(COpsCalcDoc& doc, std::vector<std::unique_ptr<core::CTDbfObj>>& rows);

}  // namespace apx::operations
