/*
 * Builds and shows a scenario's run input report. Opening the document asks whether to regenerate
 * report.txt; generating opens the study's tables through the document lists, writes each section
 * through a file writer that is committed only at the end, and then closes exactly the tables it
 * opened, newest first. WriteLine converts each line to CRLF and counts it, and CountLines
 * recounts an existing file the way the view reads it. FindScenarioRecord looks up a scenario
 * record by its key with trailing blanks trimmed.
 */
#include "apx/output/std_report_doc.h"

#include <cstdarg>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "apx/app/doc_lists.h"
#include "apx/app/documents/static_doc.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/text/safe_file.h"
#include "apx/core/values/units.h"
#include "apx/res/ids.h"
#include "platform/base/message_sink.h"
#include "platform/qt/winapp.h"

namespace fs = std::filesystem;

namespace {

// Caps both a formatted line in WriteLine and the read buffer in CountLines.
constexpr int kLineLimit = 255;

apx::app::DocumentLists* Lists() { return apx::app::DocumentLists::Current(); }

}  // namespace

IMPLEMENT_DYNCREATE(CStdReportDoc, CTextDoc)

CStdReportDoc::CStdReportDoc() = default;
CStdReportDoc::~CStdReportDoc() = default;

void CStdReportDoc::SetTitle(const char*) {
    // The argument is ignored; the title always comes from m_scenario, so OnOpenDocument must set
    // m_scenario first.
    CTextDoc::SetTitle((" Scenario Run Input Report - [" + m_scenario + "]").GetString());
}

BOOL CStdReportDoc::OnOpenDocument(const char* path) {
    // The scenario is the report's parent folder: for ".../SCEN1/report.txt" it is "SCEN1".
    m_scenario = fs::path(path).parent_path().filename().string().c_str();
    m_scenario.TrimRight();
    SetPathName(path, TRUE);
    SetTitle(nullptr);
    const CString question = "Do you want to create new report.txt file for scenario " + m_scenario;
    const int answer = apx::platform::showMessage(question.str(), GetTitle().str(),
                                                  MB_YESNO | MB_ICONQUESTION | MB_TASKMODAL);
    // Building the report and loading it into its window take a while.
    std::optional<CWaitCursor> wait(std::in_place);
    BOOL result = FALSE;
    if (answer == IDYES) {
        result = WriteRunInputReport();
    } else if (CountLines(path)) {
        result = TRUE;
    } else {
        // Drops the busy cursor before the error message is shown.
        wait.reset();
        apx::core::ShowErrorMessage(IDS_COULD_NOT_OPEN_FILE, IDS_FILE_DOES_NOT_EXIST, path,
                                    GetTitle());
    }
    // The text is loaded only after a successful generation or count; a declined, missing report
    // leaves the document empty and the open fails.
    if (result) LoadText(path);
    SetModifiedFlag(FALSE);
    return result;
}

BOOL CStdReportDoc::OnSaveDocument(const char* path) {
    // An empty path or the report's own path needs no copy and counts as saved.
    if (path == nullptr || *path == '\0' || GetPathName().CompareNoCase(path) == 0) return TRUE;
    std::error_code error;
    // An existing target is never overwritten.
    if (fs::exists(path, error)) return FALSE;
    return apx::core::CopyFileWhole(GetPathName().str(), path) ? TRUE : FALSE;
}

// The lines as the view reads them: pieces of at most 254 characters up to each line end.
BOOL CStdReportDoc::CountLines(const char* path) {
    // Binary mode keeps each CRLF inside the piece it ends.
    std::FILE* in = std::fopen(path, "rb");
    if (in == nullptr) return FALSE;
    m_lineCount = 0;
    char piece[kLineLimit];
    while (std::fgets(piece, sizeof piece, in) != nullptr) ++m_lineCount;
    const bool failed = std::ferror(in) != 0;
    return std::fclose(in) == 0 && !failed;
}

void CStdReportDoc::LoadText(const char* path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    CString text(bytes);
    // Removes carriage returns before the text goes into the document.
    text.Replace("\r\n", "\n");
    DeleteContents();
    *this += text.GetString();
}

// ---- Generating

CStaticDoc* CStdReportDoc::UseTable(unsigned templateId, const char* subfolder) {
    apx::app::DocumentLists* lists = Lists();
    if (lists == nullptr) return nullptr;
    int opened = 0;
    // Only documents that this call opened are recorded, so tables the user already had open stay
    // open afterwards.
    CStaticDoc* doc = lists->OpenDocumentById(apx::app::kListStudy, templateId, subfolder, &opened);
    if (doc != nullptr && opened != 0) m_opened.push_back(doc);
    return doc;
}

void CStdReportDoc::CloseOpenedTables() {
    apx::app::DocumentLists* lists = Lists();
    // The last opened first: a case's tables before the study's.
    for (auto doc = m_opened.rbegin(); lists != nullptr && doc != m_opened.rend(); ++doc)
        lists->CloseDocWithDependants(*doc);
    m_opened.clear();
    // Clears the table pointers so that none outlives the documents just closed.
    m_tables = {};
}

BOOL CStdReportDoc::WriteRunInputReport() {
    CWaitCursor wait;
    m_lineCount = 0;
    m_metric = false;
    m_writeFailed = false;
    // Parents before their children, so that a parent opened for a child is closed with it.
    m_tables.cases = UseTable(IDR_CASE_TEMPLATE);
    m_tables.scenarios = UseTable(IDR_RUN_OPTIONS);
    m_tables.runways = UseTable(IDR_RUNWAY_TEMPLATE);
    m_tables.runwayEnds = UseTable(IDR_RWY_END_TEMPLATE);
    m_tables.tracks = UseTable(IDR_TRACK_TEMPLATE);
    m_tables.segments = UseTable(IDR_TRACK_SEGMENTS);

    // A folder or anything else standing where the report goes cannot be replaced by it.
    std::error_code error;
    const fs::path target = GetPathName().str();
    m_out = std::make_unique<apx::core::SafeFileWriter>(target);
    // The open fails when anything other than a regular file stands at the target path.
    const bool blocked = fs::exists(target, error) && !fs::is_regular_file(target, error);
    if (blocked || !m_out->Open()) {
        m_out.reset();
        apx::core::ShowErrorMessage(IDS_CANNOT_OPEN_FOR_WRITING, IDS_FILE_WRITE_ERROR,
                                    target.c_str(), GetTitle());
        CloseOpenedTables();
        return FALSE;
    }

    // Each section runs only if every earlier section succeeded; a section whose tables could not
    // be opened is skipped without failing the report.
    BOOL ok = WriteReportHeader() && WriteStudyAirport();
    if (ok && m_tables.runwayEnds != nullptr && m_tables.runways != nullptr &&
        m_tables.scenarios != nullptr)
        ok = WriteStudyRunways();
    if (ok && m_tables.tracks != nullptr) ok = WriteStudyTracks();
    if (ok && m_tables.segments != nullptr) ok = WriteTrackDetail();
    if (ok) ok = WriteAircraftSections();
    if (ok) ok = WriteCases();
    if (ok) ok = WriteRunOptions();
    if (ok) {
        // The grid table is opened from the scenario's subfolder, and only once every earlier
        // section has been written.
        m_tables.grids = UseTable(IDR_GRID_TEMPLATE, m_scenario.GetString());
        if (m_tables.grids != nullptr) ok = WriteGridDefinitions();
    }

    // A report that did not reach the disk whole leaves the old one and fails.
    if (m_writeFailed || !m_out->Commit()) {
        apx::core::ShowErrorMessage(IDS_FILE_WRITE_ERROR, IDS_WRITE_ERROR_OCCURRED, target.c_str(),
                                    GetTitle());
        ok = FALSE;
    }
    m_out.reset();
    CloseOpenedTables();
    return ok;
}

BOOL CStdReportDoc::WriteCases() {
    m_tables.scenarioParams = UseTable(IDR_SCENARIO_PARAMS, m_scenario.GetString());
    // A scenario without a parameter table simply gets no case sections and does not fail.
    if (m_tables.scenarioParams == nullptr) return TRUE;
    std::vector<CString> cases;
    m_tables.scenarioParams->GetKeyList(cases, 1);
    for (const CString& key : cases) {
        m_caseName = key;
        m_caseName.TrimRight();
        // m_caseName must be set before the call, because WriteCaseSections reads the current case
        // from it.
        if (!WriteCaseSections()) return FALSE;
    }
    return TRUE;
}

// ---- Lines

void CStdReportDoc::WriteLine(const char* format, ...) {
    char line[kLineLimit + 1];
    va_list args;
    va_start(args, format);
    // Output longer than 255 characters is cut off without notice.
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    std::string bytes;
    for (const char* c = line; *c != '\0'; ++c) {
        if (*c == '\n') {
            bytes += "\r\n";
            // Every embedded newline becomes CRLF and counts as a line, as does the line end added
            // after the loop.
            ++m_lineCount;
        } else {
            bytes += *c;
        }
    }
    bytes += "\r\n";
    ++m_lineCount;
    // Sets m_writeFailed on a short write or a missing writer; WriteRunInputReport checks the flag
    // before Commit.
    if (m_out == nullptr ||
        std::fwrite(bytes.data(), 1, bytes.size(), m_out->File()) != bytes.size())
        m_writeFailed = true;
}

void CStdReportDoc::OpenSection(int hyphens) {
    WriteLine(" ");
    if (hyphens == 0) return;
    WriteLine("%s", std::string(static_cast<size_t>(hyphens), '-').c_str());
    WriteLine(" ");
}

void CStdReportDoc::WriteGroupLine(const std::string& line, std::string& previous) {
    if (line != previous) WriteLine("   %s", line.c_str());
    previous = line;
}

double CStdReportDoc::Shown(double value, int englishUnit) const {
    // The metric unit is always the English unit's id plus one, and UnitText relies on the same
    // pairing.
    return m_metric ? apx::core::ConvertUnits(value, englishUnit, englishUnit + 1) : value;
}

const char* CStdReportDoc::UnitText(int englishUnit) const {
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> all;
        for (int u = 0; u <= apx::core::kUnitPercent; ++u)
            all.push_back(apx::core::UnitAbbreviation(u));
        return all;
    }();
    const int unit = m_metric ? englishUnit + 1 : englishUnit;
    // A unit outside the abbreviation table gives an empty text.
    return unit >= 0 && unit < static_cast<int>(texts.size())
               ? texts[static_cast<size_t>(unit)].c_str()
               : "";
}

namespace apx::output {

const core::CDbfObj* FindScenarioRecord(const CStaticDoc& scenarios, const CString& name) {
    std::vector<core::CDbfObj*> all;
    // Each record's key is compared with its trailing blanks trimmed, and the first match wins;
    // null means no key matched.
    scenarios.FindRecords("\x1F", all);
    for (const core::CDbfObj* record : all) {
        CString key = record->GetKey();
        key.TrimRight();
        if (key == name) return record;
    }
    return nullptr;
}

}  // namespace apx::output
