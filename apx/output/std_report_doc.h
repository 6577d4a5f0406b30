#pragma once
// The scenario run input report: report.txt in a scenario's folder, written section by section
// from the study's tables when it is opened, or read as it stands. Lines are cut at 255
// characters and end in CR LF; the document counts them for its view.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "apx/app/text_doc.h"
#include "apx/core/tables/dbf_record.h"
#include "apx/output/report_lines.h"

class CStaticDoc;

namespace apx::core {
class SafeFileWriter;
}
namespace apx::airport {
class CRwyEnd;
}

class CStdReportDoc : public CTextDoc {
    DECLARE_DYNCREATE(CStdReportDoc)
public:
    CStdReportDoc();
    ~CStdReportDoc() override;

    void SetTitle(const char* title) override;
    // A report is made only from its file.
    BOOL OnNewDocument() override { return FALSE; }
    BOOL OnOpenDocument(const char* path) override;
    // Copies the report to another name (never over an existing file); the same name does nothing.
    BOOL OnSaveDocument(const char* path) override;

    // Writes the report file; TRUE when every section was written.
    BOOL WriteRunInputReport();

    const CString& GetScenarioName() const { return m_scenario; }
    const CString& GetCaseName() const { return m_caseName; }
    int GetLineCount() const { return m_lineCount; }
    bool IsMetric() const { return m_metric; }

protected:
    // The tables the sections read; null when not open.
    struct Tables {
        CStaticDoc* scenarios = nullptr;
        CStaticDoc* cases = nullptr;
        CStaticDoc* runwayEnds = nullptr;
        CStaticDoc* runways = nullptr;
        CStaticDoc* tracks = nullptr;
        CStaticDoc* segments = nullptr;
        CStaticDoc* scenarioParams = nullptr;
        CStaticDoc* grids = nullptr;
    };

    // One line: the formatted text cut at 255 characters, then CR LF; a line break inside the
    // text is written as CR LF too and counted as a line.
    void WriteLine(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // A section's opening: a blank line, or that and a separator of `hyphens` and a blank line.
    void OpenSection(int hyphens = 0);
    // The line of the group a row belongs to ("   RWY-OP-TRACK", say), written only when it
    // differs from the one before.
    void WriteGroupLine(const std::string& line, std::string& previous);
    // A section of a table's user-defined T rows: the title, then, when there is a row, the
    // column heading and the lines `row` writes for each.
    template <class T, class Row>
    void WriteUserRows(const char* title, const CStaticDoc& table, const char* heading, Row row);

    BOOL WriteReportHeader();
    BOOL WriteStudyAirport();
    BOOL WriteStudyRunways();
    void WriteRunwayLength(const apx::airport::CRwyEnd* first, const apx::airport::CRwyEnd* second);
    BOOL WriteStudyTracks();
    BOOL WriteTrackDetail();
    BOOL WriteRunOptions();
    BOOL WriteGridDefinitions();

    // The study's aircraft and their coefficients.
    void WriteGroupAssignments(const CStaticDoc& groups);
    // `standard` is the standard-data table of the same family, when there is one.
    void WriteAirplanes(CStaticDoc& airplanes, const CStaticDoc* standard, const char* title);
    void WriteHelicopters(CStaticDoc& helicopters, const CStaticDoc* standard);
    void WriteSubstitutions(CStaticDoc& substitutions, const CStaticDoc* standard);
    // The standard-data table of a template, opened unless open.
    CStaticDoc* UseStandardTable(unsigned templateId);
    void WriteMetrics(const CStaticDoc& metrics);
    void WriteFlapCoefficients(const CStaticDoc& flaps);
    void WriteJetThrust(const CStaticDoc& jet);
    void WritePropThrust(const CStaticDoc& prop);
    void WriteGeneralThrust(const CStaticDoc& general);
    // The user-defined noise curves and directivity.
    void WriteNoiseCurves(const CStaticDoc& curves, const CStaticDoc* identifiers, bool military, const char* title);
    void WriteHeloNoiseCurves(const CStaticDoc& curves);
    void WriteDirectivity(const CStaticDoc& directivity);
    // The user-defined profiles, walked by the aircraft of their kind.
    enum class Fleet { Civil, Military, Helicopter };
    void WriteProfileIds(const CStaticDoc& aircraft, const CStaticDoc& profiles, Fleet fleet, const char* title);
    void WriteProceduralProfiles(const CStaticDoc& aircraft, const CStaticDoc& steps);
    void WriteHeloProceduralProfiles(const CStaticDoc& helicopters, const CStaticDoc& steps);
    void WriteFixedPointProfiles(const CStaticDoc& aircraft, const CStaticDoc& points, bool military);
    // The current case's operations: flight recomputes them first.
    void RecomputeCaseOperations();
    CStaticDoc* ReadCaseOperations(bool recomputed);
    void WriteCaseFlightOperations(const CStaticDoc& operations);
    void WriteCaseRunups(const CStaticDoc& civil, const CStaticDoc* military);

    // A value held in an English unit (ft, nmi, kt, F, in-Hg, ...) in the unit the report
    // shows: the metric one of the pair in a metric study. UnitText is that unit's abbreviation.
    double Shown(double value, int englishUnit) const;
    const char* UnitText(int englishUnit) const;

    Tables m_tables;

private:
    // Opens a table by its template from the study folder (or a subfolder) unless open; a
    // table opened here is closed again after the report.
    CStaticDoc* UseTable(unsigned templateId, const char* subfolder = nullptr);
    void CloseOpenedTables();
    // The study's aircraft, noise-curve, metric, profile and coefficient sections.
    BOOL WriteAircraftSections();
    // The current case's flight and run-up operation sections.
    BOOL WriteCaseSections();
    // A case table (by template) when its file is there; null otherwise.
    CStaticDoc* UseCaseTable(unsigned templateId);
    BOOL WriteCases();
    BOOL CountLines(const char* path);
    void LoadText(const char* path);

    CString m_scenario;
    CString m_caseName;
    int m_lineCount = 0;
    bool m_metric = false;
    std::unique_ptr<apx::core::SafeFileWriter> m_out;
    bool m_writeFailed = false;
    std::vector<CStaticDoc*> m_opened;
};

template <class T, class Row>
void CStdReportDoc::WriteUserRows(const char* title, const CStaticDoc& table, const char* heading,
                                  Row row) {
    OpenSection();
    WriteLine("%s", title);
    const std::vector<const T*> rows =
        apx::output::RecordsAs<T>(apx::output::AllRecords(table), true);
    if (!rows.empty()) WriteLine("%s", heading);
    for (const T* record : rows) row(*record);
}

namespace apx::output {

// The report's scenario record: the scenario whose key, trailing blanks removed, is `name`.
const core::CDbfObj* FindScenarioRecord(const CStaticDoc& scenarios, const CString& name);

}  // namespace apx::output
