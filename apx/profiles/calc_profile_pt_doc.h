#pragma once
// CCalcProfilePtDoc: the document of calc_prof_pts.dbf, the points flight computes for one
// case, airplane, operation and runway in its profile mode. It is the data source of the
// profile charts: it fills their series for a selection, is closed and read again after
// every flight run, and writes a chart's points on Export As. The run itself (flight in
// mode P through run control's console start) is here too, shared by the selection
// dialogs and the charts' recomputation of one profile.
#include <memory>
#include <string>
#include <vector>

#include "apx/app/documents/apx_doc.h"
#include "apx/app/documents/row_doc.h"
#include "apx/app/views/fx_chart.h"
#include "apx/profiles/calc_profile_pt_record.h"

namespace apx::profiles {

// The selection of one calculated profile family: blank-padded texts once a run started.
struct ProfileGraphKey {
    CString aircraft;  // 12
    CString caseName;  // 40
    CString runway;    // 8
    char opCode = 0;   // "DATVF" or "ADXV"; 0 for none

    bool IsValid() const;
    bool SameAs(const ProfileGraphKey& other) const;
};

// The quantity a chart plots against track distance.
enum class ProfileChartKind { Thrust, Altitude, Speed, OpMode };

// The position of a helicopter operational mode in "ADLGHIJVWYZBCEFX"; -1 when not there.
int HeloOpModePosition(char mode);

// flight in mode P for the key (texts without trailing blanks): its code; `message` gets
// run control's text for it. Codes 0 and 1 are a success.
int RunProfileFlight(const ProfileGraphKey& key, std::string& message);
inline bool IsFlightSuccess(int code) { return code == 0 || code == 1; }

// A chart series recomputed by flight after its profile changed: the study is saved,
// flight runs for the key, and the series gets the points of the table written anew.
// The number of points; 0 (points freed) on a failed run, after run control's message.
int RecomputeSeries(CView* chart, ProfileChartKind kind, CFxSeriesXYChart::Series& series,
                    const ProfileGraphKey& key);

}  // namespace apx::profiles

class CCalcProfilePtDoc
    : public TRowDoc<CAPXDoc, apx::profiles::CTCalcProfilePt, apx::profiles::CCalcProfilePt> {
    DECLARE_DYNCREATE(CCalcProfilePtDoc)
public:
    using Series = CFxSeriesXYChart::Series;
    using Key = apx::profiles::ProfileGraphKey;

    CCalcProfilePtDoc();

    // The study's open document, or null.
    static CCalcProfilePtDoc* FindOpen();
    // The open document, else the table opened through its template.
    static CCalcProfilePtDoc* FindOrOpen();
    // The open document closed with its dependants and the table read afresh.
    static CCalcProfilePtDoc* Reopen();

    BOOL OnOpenDocument(const char* path) override;

    // Fills every series (named by profile and stage, 9 characters) for the key, the stored
    // one when null; series without points are dropped. The number of series kept.
    int LoadChartSeries(CView* chart, apx::profiles::ProfileChartKind kind,
                        std::vector<std::unique_ptr<Series>>& series, const Key* key);
    // The series' points in point-number order: X the track distance, Y the chart's value.
    int LoadSeriesPoints(CView* chart, apx::profiles::ProfileChartKind kind, Series& series,
                         const Key& key);
    // The points of one profile put into the document's point array: their number; *first
    // the index of the first.
    int GetProfilePoints(const Key& key, const CString& profile, char stage, int* first);
    // Export As from a chart: the points of its series written where the user chooses,
    // never over this table.
    void ExportChartPoints(const Key& key, const std::vector<CString>& seriesNames);

    const std::vector<std::unique_ptr<CTDbfObj>>& Points() const { return m_points; }

private:
    // The stored points of one profile of the key (copies of the table's texts).
    std::vector<std::unique_ptr<CTDbfObj>> ProfilePoints(const Key& key, const CString& profile,
                                                         char stage);

    Key m_selection;
    std::vector<std::unique_ptr<CTDbfObj>> m_points;
};
