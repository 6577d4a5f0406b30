/*
 * Chart views that plot computed profile points against track distance, in thrust, helicopter
 * operational-mode, altitude and speed variants that share one base. On its first update a chart
 * copies a profile graph selection (aircraft, operation, case, runway and a list of profiles),
 * sets both scales, makes one empty series per profile and loads them from the calculated-points
 * document. After that, document hints keep the chart current: record changes recompute or drop
 * the matching series, a reload rebuilds them all, and airplane or profile renames rewrite the key
 * or a series name. Titles, axis captions and point tips are derived from the key and the units.
 */
#include "apx/profiles/profile_chart.h"

#include <cmath>

#include "apx/app/doc_lists.h"
#include "apx/cases/case_fields.h"
#include "apx/core/values/code_list.h"
#include "apx/profiles/calc_profile_pt_record.h"
#include "apx/profiles/profile_family.h"
#include "apx/profiles/profile_graph_dlg.h"
#include "apx/profiles/profile_point_record.h"
#include "apx/res/ids.h"
#include "platform/qt/chartcontrol.h"
#include "platform/qt/frame.h"

using apx::profiles::GraphFamily;
using apx::profiles::ProfileChartKind;

namespace {

// Used unconverted as the x maximum of an approach chart.
constexpr double kApproachEnd = 16000.0;  // feet in either unit system
// Initial thrust upper bound, used until auto-ranging replaces it.
constexpr double kThrustMax = 999999.0;
constexpr int kSeriesNameWidth = apx::profiles::kSeriesNameWidth;
// In a points key the operation code follows the aircraft field directly, so the aircraft width is
// its offset.
constexpr int kOpAt = apx::profiles::kCalcAcftWidth;

CString Trimmed(CString text) {
    text.TrimLeft();
    text.TrimRight();
    return text;
}

// A blank aircraft is never a helicopter, nor is any aircraft when the helicopter table cannot be
// found or opened.
bool IsHelicopter(const CString& aircraft) {
    CStaticDoc* helos = apx::cases::FindOrOpenStudyTable(IDR_HELO_TEMPLATE);
    return helos != nullptr && !Trimmed(aircraft).IsEmpty() && helos->HasKey(aircraft);
}

const apx::core::CodeList& OperationsOf(bool helicopter) {
    return apx::core::StandardCodeList(helicopter ? apx::core::CodeListId::HeloOperationTypes
                                                  : apx::core::CodeListId::OperationTypes);
}

// " - #" and the 1-based point number before the tip's first line break; a one-line tip
// stays as it is.
CString NumberedTip(const CString& tip, int point) {
    const int lineBreak = tip.Find('\n');
    if (lineBreak < 0) return tip;
    CString number;
    // For example, tip "A\nB" for point index 2 becomes "A - #3\nB".
    number.Format(" - #%u", static_cast<unsigned>(point + 1));
    CString numbered = tip;
    numbered.Insert(lineBreak, number.GetString());
    return numbered;
}

}  // namespace

// ---- CFxProfChart

IMPLEMENT_DYNAMIC(CFxProfChart, CFxSeriesXYChart)
IMPLEMENT_DYNCREATE(CProfThrustChart, CFxProfChart)
IMPLEMENT_DYNCREATE(CHeloOpModeChart, CFxProfChart)
IMPLEMENT_DYNCREATE(CProfAltitudeChart, CFxProfChart)
IMPLEMENT_DYNCREATE(CProfSpeedChart, CFxProfChart)

BEGIN_MESSAGE_MAP(CFxProfChart, CFxSeriesXYChart)
ON_COMMAND(ID_FILE_EXPORT_AS, OnFileExportAs)
END_MESSAGE_MAP()

CFxProfChart::CFxProfChart(Kind kind) : m_kind(kind) { m_dwFirstWord |= ChartControl::kMarkers; }

CFxProfChart::~CFxProfChart() = default;

void CFxProfChart::CopySelection() {
    // Civil is tried, then military, then helicopter; the first with an aircraft wins, and the
    // helicopter selection is taken even when it is empty.
    for (GraphFamily family :
         {GraphFamily::Civil, GraphFamily::Military, GraphFamily::Helicopter}) {
        const apx::profiles::ProfileGraphSelection& selection =
            apx::profiles::GraphSelectionOf(family);
        if (!selection.key.aircraft.IsEmpty() || family == GraphFamily::Helicopter) {
            m_key = selection.key;
            m_profiles = selection.profiles;
            return;
        }
    }
}

void CFxProfChart::InitXScale() {
    const bool metric = IsMetricUnits() != FALSE;
    const auto& format = apx::profiles::PointDistanceFormat();
    // The format's limits are converted from its stored unit into the display unit.
    const double min = format.ConvertValue(format.GetMin(), false, metric);
    const double max = format.ConvertValue(format.GetMax(), false, metric);
    m_xStep = metric ? 1000.0 : 5000.0;
    // An opCode of 0 is mapped to -1 up front, because strchr would otherwise match the string's
    // terminator.
    const char* at =
        m_key.opCode != 0 ? std::strchr(apx::profiles::kAirplaneOperations, m_key.opCode) : nullptr;
    const int op = at != nullptr ? static_cast<int>(at - apx::profiles::kAirplaneOperations) : -1;
    // The first and fifth operation codes start the axis at zero; the second ends it at
    // kApproachEnd; all others use the full format range.
    m_xMin = op == 0 || op == 4 ? 0.0 : min;
    m_xMax = op == 1 ? kApproachEnd : max;
}

void CFxProfChart::OnInitialUpdate() {
    // A chart keeps the key it was opened with, also across a reload.
    if (!m_hasKey) CopySelection();
    // Set here so later updates keep the current key and do not copy a newer selection.
    m_hasKey = true;
    // Scales and one empty, named series per profile are prepared before the base update runs;
    // their points come from LoadData.
    InitYScale();
    InitXScale();
    m_series.clear();
    for (const CString& profile : m_profiles) {
        auto series = std::make_unique<Series>();
        series->name = profile;
        m_series.push_back(std::move(series));
    }
    CFxSeriesXYChart::OnInitialUpdate();
    Retitle();
}

BOOL CFxProfChart::LoadData(LPARAM) {
    // An invalid key or a missing points document leaves the chart empty but still returns
    // success.
    if (!m_key.IsValid()) return TRUE;
    CCalcProfilePtDoc* points = CCalcProfilePtDoc::Reopen();
    if (points == nullptr) return TRUE;
    points->LoadChartSeries(this, m_kind, m_series, &m_key);
    AutoRangeBoth();
    return TRUE;
}

void CFxProfChart::AutoRangeBoth() {
    BOOL both = TRUE;
    // The x axis is ranged first, then the y axis through the virtual AutoRangeAxis, so each
    // chart's own override applies.
    AutoRangeXAxis(&both, &both, -1);
    AutoRangeAxis(&both, &both, -1);
}

void CFxProfChart::StepFromData() {
    double lo = 0;
    double hi = 0;
    if (!GetValueRange(lo, hi, -1)) return;
    // The step is the largest power of ten not above the range: lo 120 and hi 4500 give a range of
    // 4380, log10 3.64, floor 3, step 1000; equal values give 1.
    m_yStep = lo != hi ? std::pow(10.0, std::floor(std::log10(hi - lo))) : 1.0;
}

CString CFxProfChart::GetPrintTitle() const {
    const bool helicopter = IsHelicopter(m_key.aircraft);
    const auto& operations = OperationsOf(helicopter);
    // The operation code is looked up in the helicopter or airplane list according to the
    // aircraft; an unknown code leaves that part out.
    const int op = m_key.opCode != 0 ? operations.IndexOfCode(m_key.opCode) : -1;
    CString title = Trimmed(m_key.caseName);
    if (!title.IsEmpty()) title += "\n";
    CString rest;
    // The nonblank aircraft, operation text and runway are joined with " - " beneath the case
    // name's own line; for example, case "C1", aircraft "A" and runway "R" with no operation give
    // "C1\nA - R".
    for (const CString& part :
         {Trimmed(m_key.aircraft), op >= 0 ? Trimmed(operations.GetTextAt(op)) : CString(),
          Trimmed(m_key.runway)}) {
        if (part.IsEmpty()) continue;
        if (!rest.IsEmpty()) rest += " - ";
        rest += part;
    }
    return title + rest;
}

CString CFxProfChart::GetCaptionText() const {
    CString caption = GetPrintTitle();
    caption.Replace("\n", " - ");
    return caption;
}

void CFxProfChart::Retitle() {
    auto* doc = dynamic_cast<CStaticDoc*>(GetDocument());
    CFrameWnd* frame = GetParentFrame();
    if (doc == nullptr || frame == nullptr) return;
    // The frame shows the template's title, followed by ": " and the caption only when the caption
    // is nonblank.
    CString title = doc->GetFrameTitleText(m_nTemplateStringId);
    if (const CString caption = GetCaptionText(); !caption.IsEmpty()) title += ": " + caption;
    frame->SetWindowText(title);
}

void CFxProfChart::SetStyleBit(BOOL printing) {
    CFxSeriesXYChart::SetStyleBit(printing);
    if (ChartControl* chart = GetChartControl())
        chart->SetTitle(printing ? GetPrintTitle() : CString());
}

void CFxProfChart::ApplyYScale() {
    CFxSeriesXYChart::ApplyYScale();
    ChartControl* chart = GetChartControl();
    if (chart == nullptr) return;
    chart->SetYTitle(GetYCaption());
    // Thrust labels show two decimals and every other kind none, all at a scale of 1.
    chart->SetLabelScale(false, 1.0, m_kind == Kind::Thrust ? 2 : 0);
}

void CFxProfChart::ApplyXScale() {
    CFxSeriesXYChart::ApplyXScale();
    ChartControl* chart = GetChartControl();
    if (chart == nullptr) return;
    CString caption = "Track Distance ";
    chart->SetXTitle(AppendUnitsText(caption, apx::profiles::PointDistanceFormat(), "1000"));
    // Labels are divided by 1000, matching the "1000" factor passed into the axis caption.
    chart->SetLabelScale(true, 1000.0, 0);
}

BOOL CFxProfChart::FillData(BOOL redraw) {
    // Colours are reassigned to all series on each fill, so removing one recolours the rest.
    if (GetSeriesCount() > 0) SetSeriesColours(0, GetSeriesCount() - 1);
    if (ChartControl* chart = GetChartControl())
        chart->SetValueDecimals(apx::profiles::PointDistanceFormat().GetDecimals());
    return CFxSeriesXYChart::FillData(redraw);
}

LRESULT CFxProfChart::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Only the chart control's point-tip notification is handled here; returning 0 marks it as
    // handled.
    if (message != WM_COMMAND ||
        wParam != MAKEWPARAM(static_cast<WORD>(kControlId), ChartControl::kNotifyPointTip))
        return CFxSeriesXYChart::WindowProc(message, wParam, lParam);
    if (ChartControl* chart = GetChartControl()) {
        const ChartControl::HitPoint hit = chart->GetPointUnderCursor();
        // hit.point is 0-based; NumberedTip shows it counting from 1.
        if (hit.IsValid()) chart->SetShownTip(NumberedTip(chart->GetShownTip(), hit.point));
    }
    return 0;
}

int CFxProfChart::FindSeries(const CString& id) const {
    for (std::size_t i = 0; i < m_series.size(); ++i)
        if (m_series[i]->name == id) return static_cast<int>(i);
    return -1;
}

int CFxProfChart::FindSeriesOfRecord(const CTDbfObj* record) const {
    // A chart without an aircraft or an operation code matches no record.
    if (record == nullptr || Trimmed(m_key.aircraft).IsEmpty() || m_key.opCode == 0) return -1;
    CString key;
    record->GetKey(key);
    if (key.GetLength() < kOpAt + 1 + kSeriesNameWidth) return -1;
    // The aircraft is compared trimmed and case-insensitively; the operation code must match
    // exactly.
    if (Trimmed(key.Left(kOpAt)).CompareNoCase(Trimmed(m_key.aircraft)) != 0 ||
        key.GetAt(kOpAt) != m_key.opCode)
        return -1;
    // The series name is taken untrimmed and must equal a series name exactly.
    return FindSeries(key.Mid(kOpAt + 1, kSeriesNameWidth));
}

std::vector<CString> CFxProfChart::SeriesNames() const {
    std::vector<CString> names;
    for (const auto& series : m_series) names.push_back(series->name);
    return names;
}

void CFxProfChart::RemoveSeries(int index) {
    // An index out of range is ignored.
    if (index >= 0 && index < GetSeriesCount()) m_series.erase(m_series.begin() + index);
}

void CFxProfChart::AfterRemoval() {
    FillData(TRUE);
    // The chart closes its data once the last series is gone.
    if (m_series.empty()) CloseData(TRUE);
}

BOOL CFxProfChart::OnDocHint(CView*, apx::app::ChangeHint* hint) {
    if (hint == nullptr) return FALSE;
    using apx::app::ChangeHint;
    switch (hint->kind) {
        case ChangeHint::kAdded:
        case ChangeHint::kDeleted:
        case ChangeHint::kReplaced: {
            int index = FindSeriesOfRecord(hint->record);
            // The second record is tried when the first does not match; a hint that matches
            // neither is still consumed.
            if (index < 0) index = FindSeriesOfRecord(hint->second);
            if (index < 0) return TRUE;
            Series& series = *m_series[static_cast<std::size_t>(index)];
            // A positive result keeps the series and rescales both axes; zero or less drops the
            // series.
            if (apx::profiles::RecomputeSeries(this, m_kind, series, m_key) > 0) {
                AutoRangeBoth();
                ApplyXScale();
                ApplyYScale();
                FillData(TRUE);
            } else {
                RemoveSeries(index);
                AfterRemoval();
            }
            return TRUE;
        }
        case ChangeHint::kReload:
            // A reload rebuilds the series from m_profiles under the unchanged key, as
            // OnInitialUpdate does but without copying a selection.
            m_series.clear();
            CloseData(TRUE);
            InitYScale();
            InitXScale();
            for (const CString& profile : m_profiles) {
                auto series = std::make_unique<Series>();
                series->name = profile;
                m_series.push_back(std::move(series));
            }
            LoadData(0);
            ApplyXScale();
            ApplyYScale();
            FillData(TRUE);
            return TRUE;
        default:
            return FALSE;
    }
}

// Airplanes deleted or renamed, profile identifiers renamed or deleted.
BOOL CFxProfChart::OnLookupHint(CDocument* sender, apx::app::ChangeHint* hint) {
    if (hint == nullptr || hint->record == nullptr) return FALSE;
    using apx::app::ChangeHint;
    if (apx::profiles::IsOfClass(sender, "CAcftDoc")) {
        // Any airplane deletion clears every series, without comparing keys.
        if (hint->kind == ChangeHint::kDeleted) {
            m_series.clear();
            AfterRemoval();
        } else if (hint->kind == ChangeHint::kReplaced && hint->second != nullptr) {
            CString was;
            CString now;
            // The records are the airplane's or, when its points were re-keyed, its points:
            // the identifier leads either key.
            hint->record->GetKey(was);
            hint->second->GetKey(now);
            was = was.Left(kOpAt);
            now = now.Left(kOpAt);
            // Only a change of this chart's own aircraft is taken; the new identifier is padded
            // with blanks to kCalcAcftWidth so it keeps the fixed width of the keys.
            if (Trimmed(was).CompareNoCase(Trimmed(m_key.aircraft)) == 0 && was != now) {
                m_key.aircraft = now;
                while (m_key.aircraft.GetLength() < apx::profiles::kCalcAcftWidth)
                    m_key.aircraft += " ";
                Retitle();
            }
        }
        // Every airplane hint is consumed, whether or not it changed the chart.
        return TRUE;
    }
    if (!apx::profiles::IsOfClass(sender, "CProfDoc")) return FALSE;
    const int index = FindSeriesOfRecord(hint->record);
    if (index < 0) return TRUE;
    if (hint->kind == ChangeHint::kReplaced && hint->second != nullptr) {
        CString now;
        hint->second->GetKey(now);
        // A rename is kept only when the new key has the same operation code; the series takes the
        // new name and is redrawn.
        if (now.GetLength() >= kOpAt + 1 + kSeriesNameWidth && now.GetAt(kOpAt) == m_key.opCode) {
            m_series[static_cast<std::size_t>(index)]->name = now.Mid(kOpAt + 1, kSeriesNameWidth);
            FillData(TRUE);
            return TRUE;
        }
    }
    // A replacement that changes the operation code, or lacks a second record, drops the series,
    // as a deletion does; added records change nothing.
    if (hint->kind == ChangeHint::kReplaced || hint->kind == ChangeHint::kDeleted) {
        RemoveSeries(index);
        AfterRemoval();
    }
    return TRUE;
}

void CFxProfChart::OnFileExportAs() {
    // The export uses the chart's key and its current series names.
    if (CCalcProfilePtDoc* points = CCalcProfilePtDoc::FindOrOpen())
        points->ExportChartPoints(m_key, SeriesNames());
}

// ---- Thrust

CProfThrustChart::CProfThrustChart() : CFxProfChart(Kind::Thrust) {}

void CProfThrustChart::InitYScale() {
    // The step set here lasts only until StepFromData replaces it from the data.
    SetYScale(0.0, kThrustMax, IsMetricUnits() ? 500.0 : 1000.0);
}

BOOL CProfThrustChart::AutoRangeAxis(BOOL* adjustMin, BOOL* adjustMax, int series) {
    // The y step is recomputed from the data before the base auto-range runs.
    StepFromData();
    return CFxProfChart::AutoRangeAxis(adjustMin, adjustMax, series);
}

CString CProfThrustChart::GetYCaption() const {
    CString unit;
    const CString& aircraft = m_key.aircraft;
    // The civil airplane list is searched first and the military list only when that gives a
    // negative index; when neither finds the aircraft the caption ends in "()".
    const int civil =
        apx::profiles::ProfileAirplanes(apx::noise::NpdFamily::Civil, apx::app::kListStudy)
            .ThrustType(aircraft);
    if (civil >= 0) {
        unit = apx::core::StandardCodeList(apx::core::CodeListId::NpdThrustUnits).GetTextAt(civil);
    } else {
        const int military =
            apx::profiles::ProfileAirplanes(apx::noise::NpdFamily::Military, apx::app::kListStudy)
                .ThrustType(aircraft);
        if (military >= 0)
            unit = apx::core::StandardCodeList(apx::core::CodeListId::MilitaryThrustUnits)
                       .GetTextAt(military);
    }
    return "Corrected Net Thrust per Engine (" + Trimmed(unit) + ")";
}

// ---- Operational mode

CHeloOpModeChart::CHeloOpModeChart() : CFxProfChart(Kind::OpMode) {}

void CHeloOpModeChart::InitYScale() {
    SetYScale(0.0, kThrustMax, IsMetricUnits() ? 500.0 : 1000.0);
}

BOOL CHeloOpModeChart::AutoRangeAxis(BOOL* adjustMin, BOOL* adjustMax, int series) {
    StepFromData();
    return CFxProfChart::AutoRangeAxis(adjustMin, adjustMax, series);
}

void CHeloOpModeChart::ApplyYScale() { CFxProfChart::ApplyYScale(); }

// ---- Altitude

CProfAltitudeChart::CProfAltitudeChart() : CFxProfChart(Kind::Altitude) {}

bool CProfAltitudeChart::IsHelicopterTaxi() const {
    // Taxi means the helicopter flag is set and the operation code equals the third helicopter
    // operation code.
    return m_helicopter != 0 && m_key.opCode == apx::profiles::kHeloOperations[2];
}

void CProfAltitudeChart::InitYScale() {
    const bool metric = IsMetricUnits() != FALSE;
    const auto& format = apx::profiles::PointAltitudeFormat();
    SetYScale(format.ConvertValue(format.GetMin(), false, metric),
              format.ConvertValue(format.GetMax(), false, metric), metric ? 500.0 : 1000.0);
    // m_helicopter is refreshed here and in AutoRangeAxis, because the const IsHelicopterTaxi only
    // reads it; taxi charts step by 10.
    m_helicopter = IsHelicopter(m_key.aircraft) ? 1 : 0;
    if (IsHelicopterTaxi()) m_yStep = 10.0;
}

BOOL CProfAltitudeChart::AutoRangeAxis(BOOL* adjustMin, BOOL* adjustMax, int series) {
    m_helicopter = IsHelicopter(m_key.aircraft) ? 1 : 0;
    if (IsHelicopterTaxi()) m_yStep = 10.0;
    return CFxProfChart::AutoRangeAxis(adjustMin, adjustMax, series);
}

CString CProfAltitudeChart::GetYCaption() const {
    CString caption = "Altitude ";
    return const_cast<CProfAltitudeChart*>(this)->AppendUnitsText(
        caption, apx::profiles::PointAltitudeFormat(), IsHelicopterTaxi() ? nullptr : "1000");
}

void CProfAltitudeChart::ApplyYScale() {
    // The series chart's base is called directly, skipping CFxProfChart's label scale; taxi labels
    // use scale 1 with no decimals, all others are per 1000 with one decimal in metric units and
    // none otherwise.
    CFxSeriesXYChart::ApplyYScale();
    ChartControl* chart = GetChartControl();
    if (chart == nullptr) return;
    chart->SetYTitle(GetYCaption());
    const bool taxi = IsHelicopterTaxi();
    chart->SetLabelScale(false, taxi ? 1.0 : 1000.0, taxi || !IsMetricUnits() ? 0 : 1);
}

// ---- Speed

CProfSpeedChart::CProfSpeedChart() : CFxProfChart(Kind::Speed) {}

void CProfSpeedChart::InitYScale() {
    // Fixed speed ranges, by the unit system.
    if (IsMetricUnits())
        SetYScale(0.0, 600.0, 100.0);
    else
        SetYScale(0.0, 300.0, 50.0);
}

BOOL CProfSpeedChart::AutoRangeAxis(BOOL*, BOOL* adjustMax, int series) {
    // The lower end is never auto-adjusted, so the speed axis keeps its minimum and only its
    // maximum adapts.
    BOOL keep = FALSE;
    return CFxProfChart::AutoRangeAxis(&keep, adjustMax, series);
}

CString CProfSpeedChart::GetYCaption() const {
    CString caption = "Airspeed ";
    return const_cast<CProfSpeedChart*>(this)->AppendUnitsText(
        caption, apx::profiles::PointSpeedFormat(), nullptr);
}
