#pragma once
// Convertor: one output being prepared, bound to the scenario it shows. It tells whether
// the output's contour inputs are out of date, converts the scenario's case grids into
// contouring grids when they are, and answers the preparation, the annualization and the
// contour writers about the output's folders, files, scenario, metric and component
// outputs. Failures leave as CSoftwareException after a log line.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "apx/cases/scenario_records.h"
#include "apx/cases/study_metric.h"
#include "apx/output/output_records.h"

namespace apx::output {

struct GridHeader;
struct OutputBinRecord;
struct OutputTexts;
struct ScenarioRunTexts;

// The output's identifier as the row holds it.
CString OutputKey(const CTOutputSetup& output);
// The index-th (0 to 4) scenario slot of the output as the row holds it; nothing for an
// empty slot or one beginning "-NONE-". An index above 4 throws the input error (7).
std::optional<std::string> GetOutputScenarioName(const CTOutputSetup& output, int index);
// The OneScenario output of the index-th scenario with the output's metric, the last such
// row of the output table; throws when there is none (kind IDS_DOCUMENT_CONTAINS_NO_OUTPUT).
std::unique_ptr<CTOutputSetup> FindSingleScenarioOutput(const CTOutputSetup& output, int index);
// The scenario's text row from the open scenario table by its name (40 characters); null
// for another length or a scenario the table does not hold.
std::unique_ptr<cases::CTScenario> LoadScenarioRecordByName(const CString& name);
// Whether the output's metric is the scenario's and the scenario's run type is known.
bool IsOutputScenarioConsistent(const CTOutputSetup& output, const char* scenario);
// Whether the scenario has a valid past run date and a run duration "hhhh:mm:ss".
bool HasScenarioRun(const cases::CTScenario& scenario);
// The run settings of a scenario row and the settings of an output row, as the grid
// headers show them.
ScenarioRunTexts ScenarioTextsOf(const cases::CTScenario& scenario);
OutputTexts OutputTextsOf(const CTOutputSetup& output);
// What output.bin keeps of an output row.
OutputBinRecord OutputBinRecordOf(const CTOutputSetup& output);
// The contouring grid of the case's results kept in the scenario folder,
// "BASE_<case>_zontra.grd", in the letter case it has; nothing for a case key that names no
// file of the folder.
std::optional<std::filesystem::path> CaseGridFile(const std::filesystem::path& scenarioFolder,
                                                  const CString& caseKey);

class Convertor {
public:
    explicit Convertor(const CTOutputSetup* output);
    ~Convertor();
    Convertor(const Convertor&) = delete;
    Convertor& operator=(const Convertor&) = delete;

    // Converts the case grids unless the output is up to date (mode 1 always converts):
    // TRUE when converted.
    BOOL Convert(int mode);

    // ---- Set-up and lookups
    void SetConfiguration();
    void CheckMetricConsistency();
    void CheckScenarioRun();
    // Rebuilds the scenario folder (TRUE) or the output folder (FALSE); empty when the path
    // cannot be built.
    void SetFolder(BOOL scenario);
    const std::string& ScenarioFolder() const { return scenarioFolder_; }
    const std::string& OutputFolder() const { return outputFolder_; }
    char MetricType();
    cases::CTScenario* GetScenarioRecord();
    cases::CTStudyMetric* GetMetricRecord();
    const CTOutputSetup* GetOutputRecord() const { return output_; }
    // The scenario this object serves, trimmed; empty for an empty slot.
    std::string ScenarioName() const;
    int scenarioIndex = 0;

    // ---- Files
    // The file of a string id in its folder (the output's or the scenario's); FALSE, with
    // name empty, when the id has no folder or the path cannot be built.
    BOOL MakeFilePath(unsigned id, CString& name) const;
    // Whether the file of the id exists; it becomes the reference of the age tests.
    BOOL OutputFileExists(unsigned id);
    BOOL PathExists(const std::string& path);
    BOOL DeleteOutputFile(unsigned id, BOOL scenarioFolder);

    // ---- Up-to-date tests
    BOOL IsUpToDate(int mode);
    BOOL IsScreeningUpToDate(const CString& caseName);
    BOOL ContourShapefilesExist();
    BOOL GridsOlder();
    BOOL FixedGridsOlder();
    BOOL MatchesOutputList(int* changed);

    // ---- Conversion
    int ConvertCaseGrids();
    int ReportConversionResult(int code);

    // ---- Component outputs of a multi-scenario output
    void AddComponentOutput(std::unique_ptr<CTOutputSetup> output);
    CString GetComponentOutputPath(int index) const;
    int ComponentCount() const { return static_cast<int>(components_.size()); }

    // The cases of the scenario (keys of its scen_par.dbf, in key order).
    std::vector<CString> CaseKeys() const;
    // The header of the grids written for this output.
    GridHeader CaseGridHeader();

private:
    std::optional<std::filesystem::path> CaseFolder(const CString& caseKey) const;
    BOOL CaseFilesOlder(bool fixed);
    int ConvertCase(const CString& caseKey, bool fixed, const GridHeader& header);

    const CTOutputSetup* output_;
    std::string scenarioFolder_;
    std::string outputFolder_;
    char metricType_ = 0;
    std::unique_ptr<cases::CTStudyMetric> metric_;
    std::unique_ptr<cases::CTScenario> scenario_;
    std::vector<std::unique_ptr<CTOutputSetup>> components_;
    // The file the last existence test found: the reference of the age tests.
    std::optional<std::filesystem::path> reference_;
};

}  // namespace apx::output
