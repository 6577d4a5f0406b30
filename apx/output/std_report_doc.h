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

    BOOL WriteReportHeader();
    BOOL WriteStudyAirport();
    BOOL WriteStudyRunways();
    void WriteRunwayLength(const apx::airport::CRwyEnd* first, const apx::airport::CRwyEnd* second);
    BOOL WriteStudyTracks();
    BOOL WriteTrackDetail();
    BOOL WriteRunOptions();
    BOOL WriteGridDefinitions();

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
    // The study's aircraft, noise-curve, metric, profile and coefficient sections: none yet.
    BOOL WriteAircraftSections() { return TRUE; }
    // The current case's flight and run-up operation sections: none yet, as the case's
    // operation tables have no documents to read them through.
    BOOL WriteCaseSections() { return TRUE; }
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

namespace apx::output {

// The report's scenario record: the scenario whose key, trailing blanks removed, is `name`.
const core::CDbfObj* FindScenarioRecord(const CStaticDoc& scenarios, const CString& name);

}  // namespace apx::output
