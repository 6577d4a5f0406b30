/*
 * Supplies calculated flight profile points from a study table to charts and exports. A
 * ProfileGraphKey selects aircraft, operation, case and runway, and a series name carries a
 * profile plus one stage character; together they form the index pattern ProfilePoints queries.
 * RecomputeSeries reruns the flight engine for a key, reopens the document, and reloads one series
 * from it. The loaded rows are kept in m_points while series hold plain (distance, value) pairs,
 * and m_selection records which key the loaded series belong to.
 */
#include "apx/profiles/calc_profile_pt_doc.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "apx/app/doc_lists.h"
#include "apx/app/program_folders.h"
#include "apx/app/study_app.h"
#include "apx/cases/case_fields.h"
#include "apx/core/tables/dbf_stream.h"
#include "apx/core/text/general_helpers.h"
#include "apx/noise/npd_codes.h"
#include "apx/profiles/calc_profile_pt_record.h"
#include "apx/profiles/profile_point_record.h"
#include "apx/res/ids.h"
#include "apx/run/console_launch.h"
#include "engines/common/start_token.h"
#include "platform/qt/winapp.h"

using apx::profiles::CCalcProfilePt;
using apx::profiles::CTCalcProfilePt;
using apx::profiles::kSeriesNameWidth;
using apx::profiles::ProfileChartKind;

namespace apx::profiles {
namespace {

constexpr const char* kHeloOpModes = "ADLGHIJVWYZBCEFX";

CString Trimmed(CString text) {
    text.TrimRight();
    return text;
}

}  // namespace

// Every text field must have exactly its fixed width, so a trimmed or overlong field makes the key
// invalid.
bool ProfileGraphKey::IsValid() const {
    return aircraft.GetLength() == kCalcAcftWidth && IsAirplaneOrHeloOperation(opCode) &&
           caseName.GetLength() == kCalcCaseWidth && runway.GetLength() == kCalcRunwayWidth;
}

bool ProfileGraphKey::SameAs(const ProfileGraphKey& other) const {
    return aircraft == other.aircraft && opCode == other.opCode && caseName == other.caseName &&
           runway == other.runway;
}

// A '\0' is refused up front because strchr would find the string's terminator and return a
// position for it. 'A' gives 0, 'D' gives 1, and a mode not in the list gives -1.
int HeloOpModePosition(char mode) {
    const char* at = mode != '\0' ? std::strchr(kHeloOpModes, mode) : nullptr;
    return at != nullptr ? static_cast<int>(at - kHeloOpModes) : -1;
}

int RunProfileFlight(const ProfileGraphKey& key, std::string& message) {
    // The study folder gets a trailing slash when it has none. The fixed-width key fields are
    // right-trimmed before being passed to the engine.
    std::string study = cases::StudyFolder().string();
    if (!study.empty() && study.back() != '/') study += '/';
    const run::EngineArgs args{"flight",
                               "P",
                               app::ProgramFolder(),
                               study,
                               Trimmed(key.caseName).GetString(),
                               Trimmed(key.aircraft).GetString(),
                               std::string(1, key.opCode),
                               Trimmed(key.runway).GetString(),
                               engines::buildStartToken("")};
    return run::RunFlightAndWait(args, message);
}

int RecomputeSeries(CView* chart, ProfileChartKind kind, CFxSeriesXYChart::Series& series,
                    const ProfileGraphKey& key) {
    // An invalid key or a series name of the wrong width empties the series instead of running the
    // engine.
    if (!key.IsValid() || series.name.GetLength() != kSeriesNameWidth) {
        series.points.clear();
        return 0;
    }
    auto* app = dynamic_cast<CStudyApp*>(AfxGetApp());
    // The study is saved before the flight engine runs and again after it succeeds.
    if (app != nullptr) app->SaveStudy(nullptr);
    std::string message;
    if (!IsFlightSuccess(RunProfileFlight(key, message))) {
        AfxMessageBox(message.c_str(), MB_ICONINFORMATION);
        series.points.clear();
        return 0;
    }
    if (app != nullptr) app->SaveStudy(nullptr);
    // The same partial-key query as the first load: every point the run wrote.
    CCalcProfilePtDoc* points = CCalcProfilePtDoc::Reopen();
    if (points == nullptr) {
        series.points.clear();
        return 0;
    }
    return points->LoadSeriesPoints(chart, kind, series, key);
}

}  // namespace apx::profiles

// ---- CCalcProfilePtDoc

IMPLEMENT_DYNCREATE(CCalcProfilePtDoc, CAPXDoc)

CCalcProfilePtDoc::CCalcProfilePtDoc() = default;

CCalcProfilePtDoc* CCalcProfilePtDoc::FindOpen() {
    apx::app::DocumentLists* lists = apx::app::DocumentLists::Current();
    if (lists == nullptr) return nullptr;
    return dynamic_cast<CCalcProfilePtDoc*>(
        lists->FindOpenDocument(RUNTIME_CLASS(CCalcProfilePtDoc), apx::app::kListStudy));
}

// Returns the open document when there is one; otherwise the study table is found or opened
// through its template.
CCalcProfilePtDoc* CCalcProfilePtDoc::FindOrOpen() {
    if (CCalcProfilePtDoc* open = FindOpen()) return open;
    return dynamic_cast<CCalcProfilePtDoc*>(
        apx::cases::FindOrOpenStudyTable(IDR_CALC_POINTS_TEMPLATE));
}

CCalcProfilePtDoc* CCalcProfilePtDoc::Reopen() {
    if (CCalcProfilePtDoc* open = FindOpen())
        if (apx::app::DocumentLists* lists = apx::app::DocumentLists::Current())
            lists->CloseDocWithDependants(open);
    return FindOrOpen();
}

// flight writes the table whole: there are no standard records to restore.
BOOL CCalcProfilePtDoc::OnOpenDocument(const char* path) {
    return CStaticDoc::OnOpenDocument(path);
}

// The points as flight wrote them: in a metric study it writes metres and kilometres per hour,
// so no view converts them again.
std::vector<std::unique_ptr<CStaticDoc::CTDbfObj>> CCalcProfilePtDoc::ProfilePoints(
    const Key& key, const CString& profile, char stage) {
    std::vector<std::unique_ptr<CTDbfObj>> out;
    // The key fields, profile and stage form one index key, and GetRecords returns every record
    // matching it.
    CString pattern;
    CTCalcProfilePt::ProfilePattern(key.caseName, key.aircraft, key.opCode, key.runway, profile,
                                    stage)
        .GetIndexKey(pattern);
    GetRecords(nullptr, out, pattern);
    return out;
}

int CCalcProfilePtDoc::LoadChartSeries(CView* chart, ProfileChartKind kind,
                                       std::vector<std::unique_ptr<Series>>& series,
                                       const Key* key) {
    // A null key means the current selection.
    const Key selection = key != nullptr ? *key : m_selection;
    if (!selection.IsValid()) {
        series.clear();
        return 0;
    }
    // When the selection changes, series whose names do not have the fixed width are dropped. The
    // selection is adopted and the kept rows cleared only if some series remain.
    if (!selection.SameAs(m_selection)) {
        std::erase_if(series,
                      [](const auto& s) { return s->name.GetLength() != kSeriesNameWidth; });
        if (!series.empty()) {
            m_points.clear();
            m_selection = selection;
        }
    }
    for (auto& one : series) LoadSeriesPoints(chart, kind, *one, selection);
    // Series that found no points are removed, so the count returned is the number of series left
    // to draw.
    std::erase_if(series, [](const auto& s) { return s->points.empty(); });
    return static_cast<int>(series.size());
}

int CCalcProfilePtDoc::LoadSeriesPoints(CView* /*chart*/, ProfileChartKind kind, Series& series,
                                        const Key& key) {
    // The series name is the profile (its first kCalcProfileWidth characters) followed by the
    // stage character at that position. The row objects move into m_points and the series keeps
    // numbers only.
    series.points.clear();
    if (!key.IsValid() || series.name.GetLength() != kSeriesNameWidth) return 0;
    auto rows = ProfilePoints(key, series.name.Left(apx::profiles::kCalcProfileWidth),
                              series.name.GetAt(apx::profiles::kCalcProfileWidth));
    for (auto& row : rows) {
        const auto& point = static_cast<const CTCalcProfilePt&>(*row);
        const CString& y = kind == ProfileChartKind::Altitude ? point.altitude
                           : kind == ProfileChartKind::Speed  ? point.speed
                                                              : point.thrust;
        // Distance is always x. The chart kind picks altitude, speed, or thrust for every other
        // kind. atof reads unparsable text as 0.
        series.points.push_back({std::atof(point.distance), std::atof(y)});
        m_points.push_back(std::move(row));
    }
    return series.GetPointCount();
}

int CCalcProfilePtDoc::GetProfilePoints(const Key& key, const CString& profile, char stage,
                                        int* first) {
    // `first` receives the index in m_points where these rows begin. rows.size() is still the row
    // count after the move, since moving the pointers leaves the vector's length unchanged.
    auto rows = ProfilePoints(key, profile, stage);
    if (first != nullptr) *first = static_cast<int>(m_points.size());
    for (auto& row : rows) m_points.push_back(std::move(row));
    return static_cast<int>(rows.size());
}

void CCalcProfilePtDoc::ExportChartPoints(const Key& key, const std::vector<CString>& seriesNames) {
    apx::app::ExportRequest request;
    if (!apx::app::RunExportDialog(*this, CFxChart::kChartExportFormats, request)) return;
    // Exporting onto the document's own file is refused with an error message.
    if (apx::app::SamePath(request.path.str(), m_strPathName.str())) {
        const CString reason = "The file cannot overwrite itself: " + m_strPathName;
        apx::core::ShowErrorMessage(IDS_FILE_WRITE_ERROR, IDS_INPUT_ERROR, reason, GetTitle());
        return;
    }
    if (!key.IsValid()) return;
    // m_points is rebuilt from only the named series of valid width. It owns the rows, and the raw
    // pointers passed to ExportToFile point into it.
    m_points.clear();
    for (const CString& name : seriesNames)
        if (name.GetLength() == kSeriesNameWidth)
            GetProfilePoints(key, name.Left(apx::profiles::kCalcProfileWidth),
                             name.GetAt(apx::profiles::kCalcProfileWidth), nullptr);
    std::vector<CTDbfObj*> records;
    for (auto& point : m_points) records.push_back(point.get());
    ExportToFile(request.path, request.format, request.append, &records);
}
