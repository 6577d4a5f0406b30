#pragma once
// Free functions for code that knows a table by its template string id: its document
// class, a text record of it, its document in the study or a case folder, and paths into
// the study and the system folders.
#include <cstddef>
#include <functional>
#include <string>

#include "apx/core/tables/dbf_record.h"
#include "platform/base/cstring.h"
#include "platform/base/object.h"

class CStaticDoc;

namespace apx::app {

// The document class of a template id of the registry's table; null for other ids.
const CRuntimeClass* TemplateClassOf(unsigned id);

// Table families register how their text record is made from a key.
using TextRecordMaker = std::function<core::CTDbfObj*(const char* key)>;
void RegisterTextRecordMaker(const std::string& recordClass, TextRecordMaker maker);
// A new text record of the template's table made from `key`; null for a null key, an id
// without a text record class or a family not linked in. The caller owns it.
core::CTDbfObj* CreateTableOfTemplate(unsigned id, const char* key);

// What the commands read of a scenario's run: its run-type and contour-type indexes and
// the texts of its last run (date and time, run time).
struct ScenarioRunFacts {
    int runType = 0;  // 1 Ambient Screening
    int contour = 0;  // 0 none, 1 recursive grid, 2 recursive grid with boundary, 3 and 4 fixed
    CString lastRun;
    CString duration;
    // A scenario has been run when neither text is all blanks.
    bool HasRun() const;
    bool IsRecursiveGrid() const { return contour == 1 || contour == 2; }
};
// The scenario family registers how a scenario's facts are read from its table.
using ScenarioFactsReader = std::function<bool(const CStaticDoc& table, const char* key, ScenarioRunFacts& out)>;
void RegisterScenarioFactsReader(ScenarioFactsReader reader);
// False when no reader is registered or the table holds no such scenario.
bool GetScenarioRunFacts(const CStaticDoc& table, const char* key, ScenarioRunFacts& out);

// The copy operations of the case (IDR_CASE_TEMPLATE) and scenario (IDR_SCENARIO_TABLE) tables: (table, source, new
// name) -> 0 or a message id. Registered by their family.
using RecordCopyOperation = std::function<unsigned(CStaticDoc& table, const char* source, const char* newName)>;
void RegisterRecordCopy(unsigned templateId, RecordCopyOperation copy);
// The registered copy of that table; empty when there is none.
RecordCopyOperation GetRecordCopy(unsigned templateId);

// The open scenario and output-setup documents of the study, or null.
CStaticDoc* GetScenarioDoc();
CStaticDoc* GetOutputSetupDoc();

// The table of template `id` in a case folder of the study, else the study's own table.
CStaticDoc* OpenCaseOrStudyTable(unsigned id, const char* caseFolder);

// study folder + the trimmed name into buffer, which holds size + 1 bytes (a text of at
// most size characters and its end); null when no study is open or the path is longer.
char* GetStudyFilePath(const char* name, char* buffer, std::size_t size);

// Whether a file exists at path (found in any case); an empty path throws the software
// error of kind 7 (input error).
bool FileExistsChecked(const std::string& path);
// Whether the file at path was last written before reference (whole seconds).
bool IsFileOlderThan(const std::string& reference, const std::string& path);

// Code letters of the run-type list ('S', 'C', 'A') and of the scenario kinds ('S', 'D',
// 'A', 'M' for choices 0 to 3).
char GetRunTypeCodeSingleMetric();
char GetRunTypeCodeScreening();
char GetRunTypeCodeAudibility();
char GetScenarioKindCode(int index);

// The program's system-data table (or, with systemTables, empty template table) named by
// string nameId; empty when the id has no text.
std::string NewSystemFilePath(unsigned nameId, bool systemTables);

}  // namespace apx::app
