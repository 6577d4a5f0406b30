/*
 * Builds the rows of the operations summary view. BuildOpsSummary opens the study's runway-end,
 * track and civil aircraft documents, plus the helicopter and military ones when their tables
 * exist. It passes their key lists and the document's stored records to SummarizeOperations and
 * turns each result into a CTCalcOp row filled with '&' wherever the summary leaves a part empty.
 * When the build returns, StudyDocs closes, in reverse order, the documents it opened itself.
 */
#include "apx/operations/calc_ops_views.h"

#include <filesystem>
#include <string>

#include "apx/airport/track_docs.h"
#include "apx/app/doc_lists.h"
#include "apx/app/study_app.h"
#include "apx/operations/calc_op_record.h"
#include "apx/operations/calc_ops_docs.h"
#include "apx/operations/ops_summary.h"
#include "apx/res/ids.h"
#include "platform/qt/winapp.h"

IMPLEMENT_DYNCREATE(COpsCalcView, CAPXRowView)
IMPLEMENT_DYNCREATE(COpsFilterView, CAPXRowView)
IMPLEMENT_DYNCREATE(COpsSummaryView, CAPXRowView)

int COpsSummaryView::LoadRows() {
    auto* doc = dynamic_cast<COpsCalcDoc*>(GetDocument());
    // An empty or failed summary deletes the rows; the selection count is reset either way because
    // the row set was rebuilt.
    if (doc == nullptr || !doc->GetRecords(this, m_rows, nullptr)) DeleteRows();
    m_nSelectedCount = 0;
    return GetRowCount();
}

namespace apx::operations {
namespace {

constexpr unsigned kRunwayEnds = IDR_RWY_END_TEMPLATE, kTracks = IDR_TRACK_TEMPLATE;
constexpr unsigned kCivilAircraft = IDR_AIRPLANE_TEMPLATE, kHelicopters = IDR_HELO_TEMPLATE, kMilitaryAircraft = IDR_MILITARY_AIRPLANE_DATA;
constexpr char kAllFill = '&';

// The study documents the summary reads, each closed again if opened here.
class StudyDocs {
public:
    ~StudyDocs() {
        auto* app = dynamic_cast<CStudyApp*>(AfxGetApp());
        // A document is closed only while it is still the open study document of its class, so one
        // already closed or replaced is left alone.
        for (auto it = m_opened.rbegin(); app != nullptr && it != m_opened.rend(); ++it)
            if (app->FindOpenDocument((*it)->GetRuntimeClass(), app::kListStudy) == *it) app->CloseDocWithDependants(*it);
    }
    // A table the study may lack (helicopters, military airplanes) is opened only when present.
    CStaticDoc* Open(unsigned id, bool optional = false) {
        auto* app = dynamic_cast<CStudyApp*>(AfxGetApp());
        if (app == nullptr) return nullptr;
        std::string path;
        std::error_code ec;
        // An optional table is skipped when its path is unknown or the file does not exist;
        // passing the error_code keeps exists from throwing.
        if (optional && (!app->GetStudyTablePath(id, nullptr, path) || !std::filesystem::exists(path, ec)))
            return nullptr;
        int opened = 0;
        CStaticDoc* doc = app->OpenDocumentById(app::kListStudy, id, nullptr, &opened);
        // Only documents this call actually opened are recorded; ones that were already open stay
        // open afterwards.
        if (doc != nullptr && opened != 0) m_opened.push_back(doc);
        return doc;
    }

private:
    std::vector<CStaticDoc*> m_opened;
};

std::vector<CString> Keys(const CStaticDoc* doc) {
    std::vector<CString> keys;
    // A null document, such as an absent optional table, gives no keys.
    if (doc != nullptr) doc->GetKeyList(keys, 1);
    return keys;
}

// A summary row at `position`, reusing the row object there.
void AddSummaryRow(std::vector<std::unique_ptr<core::CTDbfObj>>& rows, std::size_t position,
                   const OpsSummaryRow& sums) {
    // The row starts all '&'; each summary part is written only when it has a value, so an empty
    // part stays filled.
    auto row = std::make_unique<CTCalcOp>(kAllFill);
    if (!sums.aircraft.IsEmpty()) row->SetAircraft(sums.aircraft);
    if (sums.operation != 0) row->opCode = sums.operation;
    if (!sums.runway.IsEmpty()) row->runway = sums.runway;
    if (!sums.track.IsEmpty()) row->track = sums.track;
    CCalcOp counts(core::kRecordUserData);
    counts.day = sums.day;
    counts.evening = sums.evening;
    counts.night = sums.night;
    counts.FormatCounts(*row);
    // An existing CTCalcOp at the position is overwritten in place, keeping the object; a row of
    // any other type is replaced.
    if (position < rows.size() && dynamic_cast<CTCalcOp*>(rows[position].get()) != nullptr)
        *static_cast<CTCalcOp*>(rows[position].get()) = *row;
    else if (position < rows.size())
        rows[position] = std::move(row);
    else
        rows.push_back(std::move(row));
}

}  // namespace

int BuildOpsSummary(COpsCalcDoc& doc, std::vector<std::unique_ptr<core::CTDbfObj>>& rows) {
    StudyDocs docs;
    CStaticDoc* runwayEnds = docs.Open(kRunwayEnds);
    auto* tracks = dynamic_cast<CTrackDoc*>(docs.Open(kTracks));
    CStaticDoc* civil = docs.Open(kCivilAircraft);
    // Without runway ends, tracks or civil aircraft no summary is built: the rows are emptied and
    // 0 returned, which GetRecords reports as FALSE.
    if (runwayEnds == nullptr || tracks == nullptr || civil == nullptr) {
        rows.clear();
        return 0;
    }
    OpsSummaryInput input;
    input.civil = Keys(civil);
    input.military = Keys(docs.Open(kMilitaryAircraft, true));
    input.helicopters = Keys(docs.Open(kHelicopters, true));
    input.runwayEnds = Keys(runwayEnds);
    input.tracksOf = [tracks](const CString& runway) {
        std::vector<CString> prefixes;
        tracks->GetTrackKeyList(prefixes, runway);
        return prefixes;
    };
    std::vector<core::CDbfObj*> records;
    doc.GetIndex().GetAll(records);
    for (const core::CDbfObj* record : records) {
        // The static_cast assumes every indexed record is a CCalcOp, the type NewStoredRecord
        // creates.
        const auto* op = static_cast<const CCalcOp*>(record);
        input.records.push_back({op->GetKey(), op->day, op->evening, op->night});
    }
    const std::vector<OpsSummaryRow> summary = SummarizeOperations(input);
    for (std::size_t i = 0; i < summary.size(); ++i) AddSummaryRow(rows, i, summary[i]);
    // Drops rows left over from an earlier, longer summary.
    rows.resize(summary.size());
    return static_cast<int>(summary.size());
}

}  // namespace apx::operations
