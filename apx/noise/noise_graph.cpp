/*
 * Lets the user pick a noise identifier and some of its NPD curves, then plots them as level
 * against distance. The dialog keeps its choice in one selection object shared by the whole
 * program. A chart reads that selection when it is first shown, or when it is reloaded without a
 * record. Curves are found through the study's NPD document as an NpdGraphSource, by index-key
 * patterns, one per noise type. Document hints afterwards reload, remove or replace single curves,
 * so the chart's record copies follow edits without the dialog.
 */
#include "apx/noise/noise_graph.h"

#include <algorithm>
#include <cstdlib>

#include "apx/app/doc_lists.h"
#include "apx/app/documents/static_doc.h"
#include "apx/app/frame/message_dlg.h"
#include "apx/core/values/code_list.h"
#include "apx/noise/noise_curve_record.h"
#include "apx/noise/npd_codes.h"
#include "apx/res/ids.h"
#include "platform/base/string_source.h"
#include "platform/qt/combobox.h"
#include "platform/qt/frame.h"
#include "platform/qt/listbox.h"

using apx::noise::CTNoiseCurve;

namespace apx::noise {
namespace {

// This matches the separator in CTNoiseCurve's record-list text. LoadCurves compares dialog rows
// with that text exactly, so the two must stay equal.
constexpr const char* kNameSeparator = " \t- ";

const char* DocClassOf(int kind) {
    return kind == kMilitaryGraph ? "CMilNoiseCurveDoc" : "CNoiseCurveDoc";
}

// The NPD document of the graph's kind in the study, opened when it is not open.
CStaticDoc* StudyNpdDoc(int kind) {
    // If the document is already open, it is reused. Otherwise it is opened in the study list. The
    // result is null if there are no lists or the open document is not a CStaticDoc.
    app::DocumentLists* lists = app::DocumentLists::Current();
    if (lists == nullptr) return nullptr;
    const CRuntimeClass* cls = CRuntimeClass::FromName(DocClassOf(kind));
    if (CDocument* open = lists->FindOpenDocument(cls, app::kListStudy))
        return dynamic_cast<CStaticDoc*>(open);
    return lists->OpenDocumentByClass(app::kListStudy, cls, nullptr, nullptr);
}

// The text of a combo box's selection; empty without one.
CString SelectedText(CWnd* window, int id) {
    auto& combo = window->GetDlgItemAs<CComboBox>(id);
    CString text;
    if (combo.GetCurSel() >= 0) combo.GetLBText(combo.GetCurSel(), text);
    return text;
}

// The pattern leaves thrust and operation mode as wildcards, so it selects every curve of one
// identifier and one noise type.
CString PatternOf(const CString& id, char noiseType) {
    CString pattern;
    CTNoiseCurve::Pattern(id, noiseType).GetIndexKey(pattern);
    return pattern;
}

}  // namespace

NoiseGraphSelection& GraphSelection() {
    // One selection, created on first use, is shared by civil and military dialogs and charts
    // alike.
    static NoiseGraphSelection selection;
    return selection;
}

void ShowNoiseGraph(CStaticDoc& doc, CView* graph, int kind) {
    CNoiseGraphSelectDlg dialog(kind, graph);
    // Nothing happens on cancel. A chart reloaded in place rereads the selection; a new view reads
    // it in its OnInitialUpdate.
    if (dialog.DoModal() != IDOK) return;
    if (dialog.UseCurrentWindow() && graph != nullptr) {
        if (auto* chart = dynamic_cast<CFxNoiseChart*>(graph)) chart->Reload(nullptr);
        return;
    }
    if (CDocTemplate* tpl = doc.FindDocTemplate(kind == kMilitaryGraph ? IDR_MILITARY_GRAPH_TEMPLATE
                                                                       : IDR_CIVIL_GRAPH_TEMPLATE))
        doc.OpenViewOfTemplate(tpl);
}

}  // namespace apx::noise

using apx::noise::GraphSelection;

// ---- CNoiseGraphSelectDlg

IMPLEMENT_DYNAMIC(CNoiseGraphSelectDlg, CDialog)

BEGIN_MESSAGE_MAP(CNoiseGraphSelectDlg, CDialog)
ON_CBN_SELCHANGE(IDC_GRAPH_NOISE, OnSelectionChange)
ON_CBN_SELCHANGE(IDC_GRAPH_TYPES, OnSelectionChange)
ON_BN_CLICKED(IDC_GRAPH_OK, OnOkButton)
ON_BN_CLICKED(IDC_GRAPH_CANCEL, OnCancelButton)
END_MESSAGE_MAP()

CNoiseGraphSelectDlg::CNoiseGraphSelectDlg(int kind, CView* graph, CWnd* parent)
    : CDialog(IDD_NOISE_GRAPH_SELECT, parent),
      m_kind(kind),
      m_pGraph(graph),
      m_bCurrentWindow(graph != nullptr) {
    // A noise type of 0 means none; it is replaced by the first type so the type combo has a valid
    // choice.
    if (GraphSelection().noiseType == 0)
        GraphSelection().noiseType = apx::noise::GetNoiseTypeCode(0);
}

BOOL CNoiseGraphSelectDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterDialog(*this);
    auto& types = GetDlgItemAs<CComboBox>(IDC_GRAPH_TYPES);
    apx::core::StandardCodeList(apx::core::CodeListId::NpdNoiseTypes).FillCombo(types);
    const int type = apx::noise::GetNoiseTypeIndex(GraphSelection().noiseType);
    types.SetCurSel(type >= 0 ? type : 0);
    if (type < 0) GraphSelection().noiseType = apx::noise::GetNoiseTypeCode(0);

    m_pDoc = apx::noise::StudyNpdDoc(m_kind);
    auto& noise = GetDlgItemAs<CComboBox>(IDC_GRAPH_NOISE);
    if (auto* source = dynamic_cast<apx::noise::NpdGraphSource*>(m_pDoc))
        source->FillIdentifierCombo(&noise);
    // An identifier that is no longer listed is forgotten, and the first row is chosen instead, if
    // there is one.
    const int at = noise.FindStringExact(-1, GraphSelection().id);
    if (at < 0) {
        GraphSelection().id.Empty();
        if (noise.GetCount() > 0) noise.SetCurSel(0);
    } else {
        noise.SetCurSel(at);
    }
    FillCurves();
    // The "current window" option can only be chosen when the dialog was opened from a chart.
    CheckDlgButton(IDC_GRAPH_NEW, m_pGraph == nullptr ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_GRAPH_CURRENT, m_pGraph != nullptr ? BST_CHECKED : BST_UNCHECKED);
    GetDlgItem(IDC_GRAPH_CURRENT)->EnableWindow(m_pGraph != nullptr);
    return TRUE;
}

void CNoiseGraphSelectDlg::OnSelectionChange() { FillCurves(); }

void CNoiseGraphSelectDlg::FillCurves() {
    auto& list = GetDlgItemAs<CListBox>(IDC_GRAPH_CURVES);
    list.ResetContent();
    const CString id = apx::noise::SelectedText(this, IDC_GRAPH_NOISE);
    if (id.IsEmpty()) return;
    auto* source = dynamic_cast<apx::noise::NpdGraphSource*>(m_pDoc);
    if (source == nullptr) return;
    const apx::core::CodeList& types =
        apx::core::StandardCodeList(apx::core::CodeListId::NpdNoiseTypes);
    // All noise types are listed, not only the one in the type combo. Each row reads "<type name>
    // \t- <graph text>".
    for (int i = 0; i < types.GetCount(); ++i) {
        std::vector<CString> texts;
        source->GetCurveTexts(texts, apx::noise::PatternOf(id, types.CodeAt(i)));
        for (const CString& text : texts)
            list.AddString(types.GetTextAt(i) + apx::noise::kNameSeparator + text);
    }
    // Earlier choices are selected again if they match the start of a row, ignoring case. Only the
    // first such row is selected for each choice.
    for (const CString& chosen : GraphSelection().curves)
        for (int row = 0; row < list.GetCount(); ++row) {
            CString text;
            list.GetText(row, text);
            if (text.Left(chosen.GetLength()).CompareNoCase(chosen) == 0) {
                list.SetSel(row, TRUE);
                break;
            }
        }
}

void CNoiseGraphSelectDlg::OnOK() {
    apx::noise::NoiseGraphSelection& selection = GraphSelection();
    const CString id = apx::noise::SelectedText(this, IDC_GRAPH_NOISE);
    selection.curves.clear();
    // With no identifier the selection is cleared and the noise type set to 0, so a chart that
    // reads it shows no curves and no title suffix.
    if (id.IsEmpty()) {
        selection.id.Empty();
        selection.noiseType = 0;
    } else {
        selection.id = id;
        const auto& list = GetDlgItemAs<CListBox>(IDC_GRAPH_CURVES);
        std::vector<int> rows(static_cast<std::size_t>(std::max(0, list.GetSelCount())));
        if (!rows.empty()) list.GetSelItems(static_cast<int>(rows.size()), rows.data());
        for (int row : rows) {
            CString text;
            list.GetText(row, text);
            selection.curves.push_back(text);
            const int separator = text.Find(apx::noise::kNameSeparator);
            // The noise type comes from the last selected row. When no row is selected it keeps
            // its previous value.
            selection.noiseType =
                apx::noise::GetNoiseTypeCodeOfName(separator >= 0 ? text.Left(separator) : text);
        }
    }
    m_bCurrentWindow = IsDlgButtonChecked(IDC_GRAPH_CURRENT) == BST_CHECKED;
    EndDialog(IDOK);
}

// ---- CFxNoiseChart

IMPLEMENT_DYNCREATE(CFxNoiseChart, CFxRecordChart)

BEGIN_MESSAGE_MAP(CFxNoiseChart, CFxRecordChart)
ON_COMMAND(ID_CIVIL_NOISE_GRAPH, OnNoiseGraph)
END_MESSAGE_MAP()

CFxNoiseChart::CFxNoiseChart() {
    m_dwFirstWord = 0x01000000;
    m_dwSecondWord = 0x41804008;
    // The x axis runs from 200 to 25000 ft, and the step is the whole span, 24800.
    m_xMin = apx::noise::kNpdDistances.front();
    m_xMax = apx::noise::kNpdDistances.back();
    m_xStep = m_xMax - m_xMin;
    SetYScale(apx::noise::NpdLevelFormat().GetMin(), apx::noise::NpdLevelFormat().GetMax(), 10.0);
}

int CFxNoiseChart::GetKind() const {
    return m_nTemplateStringId == IDR_MILITARY_GRAPH_TEMPLATE ? apx::noise::kMilitaryGraph
                                                              : apx::noise::kCivilGraph;
}

void CFxNoiseChart::OnInitialUpdate() {
    // The selection is copied before the base initialisation, because LoadData reads these fields.
    m_id = GraphSelection().id;
    m_noiseType = GraphSelection().noiseType;
    CFxRecordChart::OnInitialUpdate();
    Retitle();
}

CString CFxNoiseChart::GetTitleText() const {
    // Without an identifier or noise type, the frame shows only the document's title. The
    // identifier's padding is removed.
    if (m_id.IsEmpty() || m_noiseType == 0) return CString();
    CString id = m_id;
    id.TrimRight();
    return id;
}

void CFxNoiseChart::Retitle() {
    auto* doc = dynamic_cast<CStaticDoc*>(GetDocument());
    CFrameWnd* frame = GetParentFrame();
    if (doc == nullptr || frame == nullptr) return;
    CString title = doc->GetFrameTitleText(m_nTemplateStringId);
    if (const CString text = GetTitleText(); !text.IsEmpty()) title += ": " + text;
    frame->SetWindowText(title);
}

BOOL CFxNoiseChart::LoadData(LPARAM) { return LoadCurves(nullptr); }

BOOL CFxNoiseChart::LoadCurves(const CString* key) {
    m_records.clear();
    auto* source = dynamic_cast<apx::noise::NpdGraphSource*>(GetDocument());
    if (source == nullptr) return FALSE;
    // When a key is given, only the curves matching that key are loaded. Otherwise each noise
    // type's pattern is searched and only curves whose record-list text equals a chosen row are
    // kept; this comparison is exact, unlike FillCurves.
    if (key != nullptr) {
        source->GetGraphCurves(*key, m_records);
    } else if (!m_id.IsEmpty() && m_noiseType != 0) {
        const apx::core::CodeList& types =
            apx::core::StandardCodeList(apx::core::CodeListId::NpdNoiseTypes);
        for (int i = 0; i < types.GetCount(); ++i) {
            std::vector<std::unique_ptr<CTDbfObj>> curves;
            source->GetGraphCurves(apx::noise::PatternOf(m_id, types.CodeAt(i)), curves);
            for (auto& curve : curves) {
                CString text;
                curve->GetComboText(text, IDC_RECORD_LIST);
                const auto& chosen = GraphSelection().curves;
                if (std::find(chosen.begin(), chosen.end(), text) != chosen.end())
                    m_records.push_back(std::move(curve));
            }
        }
    }
    if (!m_records.empty()) {
        BOOL both = TRUE;
        AutoRangeAxis(&both, &both, -1);
    }
    // The result is FALSE only when the document is not an NpdGraphSource; finding no curves still
    // counts as success.
    return TRUE;
}

WORD CFxNoiseChart::GetPointCount(int series) const {
    // Every series has exactly ten points, one for each NPD distance.
    return series >= 0 && series < GetSeriesCount() ? apx::noise::kNpdLevelCount : 0;
}

double CFxNoiseChart::GetRecordValue(const CTDbfObj* record, int point) const {
    const auto* curve = dynamic_cast<const CTNoiseCurve*>(record);
    if (curve == nullptr || point < 0 || point >= apx::noise::kNpdLevelCount) return 0.0;
    return std::atof(curve->levels[static_cast<std::size_t>(point)]);
}

// The x value depends only on the point, so all curves share the same distances.
double CFxNoiseChart::GetRecordXValue(const CTDbfObj*, int point) const {
    if (point < 0 || point >= apx::noise::kNpdLevelCount) return 0.0;
    return apx::noise::kNpdDistances[static_cast<std::size_t>(point)];
}

BOOL CFxNoiseChart::CreateChart() { return CFxRecordChart::CreateChart(); }

// This gives, e.g., "<type name> - " followed by the thrust and mode text of the graph list.
CString CFxNoiseChart::LegendOf(const CTDbfObj* record) {
    const auto* curve = dynamic_cast<const CTNoiseCurve*>(record);
    if (curve == nullptr) return CString();
    CString text;
    curve->GetComboText(text, apx::noise::kGraphCurveList);
    return apx::noise::GetNoiseTypeName(curve->noiseType) + " - " + text;
}

void CFxNoiseChart::ApplyYScale() {
    CFxRecordChart::ApplyYScale();
    ChartControl* chart = GetChartControl();
    if (chart == nullptr) return;
    chart->SetYTitle(apx::platform::loadString(IDS_LEVEL_TITLE).c_str());
    // Series i is drawn from m_records[i], so the legends follow the order of the records.
    for (int i = 0; i < GetSeriesCount(); ++i)
        chart->SetLegendText(i, LegendOf(m_records[static_cast<std::size_t>(i)].get()));
}

void CFxNoiseChart::ApplyXScale() {
    CFxRecordChart::ApplyXScale();
    ChartControl* chart = GetChartControl();
    if (chart == nullptr) return;
    // The log axis is set up only once; a later call leaves an axis that is already logarithmic as
    // it is.
    if (!chart->IsLogXAxis())
        // Tried in this order; ticks mark the distances between.
        chart->SetLogXAxis({{200, "0.2"}, {25000, "25"}, {1000, "1"}, {10000, "10"}},
                           {400, 630, 2000, 4000, 6300, 16000});
    chart->SetXTitle(apx::platform::loadString(IDS_DISTANCE_TITLE).c_str());
    // Reference lines are drawn at 1000 and 10000 ft.
    chart->SetReferenceLines({1000.0, 10000.0});
}

BOOL CFxNoiseChart::FillData(BOOL redraw) {
    if (GetSeriesCount() > 0) SetSeriesColours(0, GetSeriesCount() - 1);
    // Levels carry one decimal.
    if (ChartControl* chart = GetChartControl(); chart != nullptr && redraw)
        chart->SetValueDecimals(1);
    // Legends are set again after the base fill, in the same order as in ApplyYScale.
    const BOOL filled = CFxRecordChart::FillData(redraw);
    if (ChartControl* chart = GetChartControl())
        for (int i = 0; i < GetSeriesCount(); ++i)
            chart->SetLegendText(i, LegendOf(m_records[static_cast<std::size_t>(i)].get()));
    return filled;
}

void CFxNoiseChart::Reload(const CTDbfObj* record) {
    // With a record, the chart switches to that curve's identifier and noise type and loads only
    // curves matching its key, without a new frame title. Without one, it rereads the shared
    // selection.
    if (record != nullptr) {
        const auto* curve = dynamic_cast<const CTNoiseCurve*>(record);
        if (curve == nullptr) return;
        m_id = curve->Id();
        m_noiseType = curve->noiseType;
        CString key;
        curve->GetKey(key);
        LoadCurves(&key);
    } else {
        m_id = GraphSelection().id;
        m_noiseType = GraphSelection().noiseType;
        Retitle();
        LoadCurves(nullptr);
    }
    // A full redraw is requested only when no curves were loaded.
    FillData(m_records.empty());
    ApplyXScale();
    ApplyYScale();
    if (ChartControl* chart = GetChartControl()) chart->SetTitle(CString());
}

void CFxNoiseChart::RemoveCurve(const CTDbfObj* record) {
    const int at = FindRecordIndex(record);
    if (at < 0) return;
    // The series that follow move down by one, so the index mapping of records to series stays
    // intact.
    m_records.erase(m_records.begin() + at);
    FillData(FALSE);
    if (!m_records.empty()) ApplyYScale();
}

void CFxNoiseChart::ReplaceCurve(const CTDbfObj* old, const CTDbfObj* replacement) {
    const int at = FindRecordIndex(old);
    const auto* curve = dynamic_cast<const CTNoiseCurve*>(replacement);
    if (at < 0 || curve == nullptr) return;
    // A curve moved to another noise type no longer fits the chart and is removed instead.
    if (curve->noiseType != m_noiseType) {
        RemoveCurve(old);
        return;
    }
    // The chart keeps its own copy, so the replacement may be freed by the sender.
    auto copy = std::make_unique<CTNoiseCurve>(0, false);
    copy->Copy(*curve);
    m_records[static_cast<std::size_t>(at)] = std::move(copy);
    FillData(FALSE);
    BOOL both = TRUE;
    AutoRangeAxis(&both, &both, at);
    ApplyYScale();
}

BOOL CFxNoiseChart::OnDocHint(CView*, apx::app::ChangeHint* hint) {
    if (hint == nullptr) return FALSE;
    // Hints of any other kind return FALSE and leave the chart as it is.
    switch (hint->kind) {
        case apx::app::ChangeHint::kReload:
            Reload(hint->record);
            return TRUE;
        case apx::app::ChangeHint::kDeleted:
            RemoveCurve(hint->record);
            return TRUE;
        case apx::app::ChangeHint::kReplaced:
            ReplaceCurve(hint->record, hint->second);
            return TRUE;
        default:
            return FALSE;
    }
}

// Curves removed or moved by a change of their noise identifier.
BOOL CFxNoiseChart::OnLookupHint(CDocument*, apx::app::ChangeHint* hint) {
    // Only hints about noise curves are handled here; all other hints return FALSE.
    if (hint == nullptr || dynamic_cast<const CTNoiseCurve*>(hint->record) == nullptr) return FALSE;
    if (hint->kind == apx::app::ChangeHint::kReplaced) {
        // A curve whose identifier changed no longer belongs to the graph's identifier.
        RemoveCurve(hint->record);
        return TRUE;
    }
    return OnDocHint(nullptr, hint);
}

// This opens the selection dialog with this chart as the current window, so the user can redraw it
// in place.
void CFxNoiseChart::OnNoiseGraph() {
    if (auto* doc = dynamic_cast<CStaticDoc*>(GetDocument()))
        apx::noise::ShowNoiseGraph(*doc, this, GetKind());
}
