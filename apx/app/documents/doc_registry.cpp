/*
 * Answers questions about tables known by their template string id from a fixed table of ids,
 * document classes and record classes, and reaches the open study through
 * DocumentLists::Current(), which may be null. Families register function objects in containers
 * built on first use: text record makers by record class, one scenario facts reader, and record
 * copy operations by template id. The lookups give null, false or an empty function while nothing
 * is registered. The remaining functions build paths into the study and system folders and compare
 * files on disk.
 */
#include "apx/app/documents/doc_registry.h"

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <map>

#include "apx/app/doc_lists.h"
#include "apx/app/doc_templates.h"
#include "apx/app/documents/static_doc.h"
#include "apx/core/values/code_list.h"
#include "apx/core/text/error_report.h"
#include "apx/core/text/safe_file.h"
#include "apx/res/ids.h"
#include "platform/base/string_source.h"

namespace apx::app {

namespace {

// One table: its template string id, its document class name, and the record class name its text
// record maker is registered under.
struct RegistryRow {
    unsigned id;
    const char* docClass;
    const char* recordClass;  // empty: none
};

// The tables known to the registry.
constexpr RegistryRow kRegistryRows[] = {
    {IDR_STUDY, "CStudyDoc", ""},           {IDR_METRIC_TEMPLATE, "CStudyMetricDoc", "CTStudyMetric"},
    {IDR_CASE_TEMPLATE, "CCaseDoc", "CTCase"},      {IDR_OUTPUT_SETUP_TABLE, "COutputSetupDoc", "CTOutputSetup"},
    {IDR_GRID_TEMPLATE, "CGridDoc", "CTGrid"},      {IDR_NOISE_TEMPLATE, "CNoiseGroupDoc", "CTNoiseGroup"},
    {IDR_CIVIL_NPD_DATA, "CNoiseCurveDoc", "CTNoiseCurve"}, {IDR_AIRPLANE_TEMPLATE, "CAcftDoc", "CTAcft"},
    {IDR_CIVIL_AIRPLANE_SUBSTITUTIONS, "CAcftSubDoc", "CTAcftSub"}, {IDR_FLAP_COEFFICIENTS, "CFlapDoc", "CTFlap"},
    {IDR_JET_THRUST_COEFFICIENTS, "CJetThrustDoc", "CTJetThrust"}, {IDR_PROP_THRUST_COEFFICIENTS, "CPropThrustDoc", "CTPropThrust"},
    {IDR_CIVIL_PROFILE_IDENTIFIERS, "CProfDoc", "CTProfile"},   {IDR_CIVIL_PROCEDURAL_PROFILES, "CProcStepDoc", "CTProcStep"},
    {IDR_CIVIL_FIXED_POINT_PROFILES, "CProfilePtDoc", "CTProfilePt"}, {IDR_RUNWAY_TEMPLATE, "CRwyDoc", "CTRunway"},
    {IDR_RWY_END_TEMPLATE, "CRwyEndDoc", "CTRwyEnd"},  {IDR_TRACK_TEMPLATE, "CTrackDoc", "CTTrack"},
    {IDR_TRACK_SEGMENTS, "CTrackSegDoc", "CTTrackSeg"}, {IDR_LOCATION_POINTS, "CLocPtDoc", "CTLocPt"},
    {IDR_AIRPORT_FLIGHT_OPERATIONS, "COpsAprtDoc", "CTAprtOp"}, {IDR_CIVIL_FLIGHT_OPERATIONS, "COpsFltDoc", "CTFlightOp"},
    {IDR_RUNUP_TEMPLATE, "CRunupDoc", "CTRunUpOp"},  {IDR_CALC_OPS_TEMPLATE, "COpsCalcDoc", "CTCalcOp"},
    {IDR_SCENARIO_TABLE, "CScenarioDoc", "CTScenario"}, {IDR_CALCULATED_FLIGHT_OPERATIONS, "CScenOpsCalcDoc", ""},
};

// Linear search giving the first row with the id, or null.
const RegistryRow* FindRow(unsigned id) {
    for (const auto& row : kRegistryRows)
        if (row.id == id) return &row;
    return nullptr;
}

// Built on first use, so families can register without depending on the order in which statics are
// built.
std::map<std::string, TextRecordMaker>& Makers() {
    static std::map<std::string, TextRecordMaker> makers;
    return makers;
}

// Searches only the study's open documents; null without document lists or when the document found
// is not a CStaticDoc.
CStaticDoc* OpenStudyDoc(const char* docClass) {
    DocumentLists* lists = DocumentLists::Current();
    return lists != nullptr ? dynamic_cast<CStaticDoc*>(lists->FindOpenDocument(std::string(docClass), kListStudy))
                            : nullptr;
}

// The run-type and scenario-kind lists, as the application holds them.
const core::CodeList& RunTypes() {
    // Built once on first use and shared by the code getters below.
    static const core::CodeList list(391, 394);
    return list;
}

const core::CodeList& ScenarioKinds() {
    static const core::CodeList list(395, 399);
    return list;
}

}  // namespace

// Each getter takes the code at a fixed position of the run-type list: 0, 1 and 2.
char GetRunTypeCodeSingleMetric() { return RunTypes().CodeAt(0); }
char GetRunTypeCodeScreening() { return RunTypes().CodeAt(1); }
char GetRunTypeCodeAudibility() { return RunTypes().CodeAt(2); }
char GetScenarioKindCode(int index) { return ScenarioKinds().CodeAt(index); }

// The class is resolved from the row's class name through CRuntimeClass::FromName.
const CRuntimeClass* TemplateClassOf(unsigned id) {
    const RegistryRow* row = FindRow(id);
    return row != nullptr ? CRuntimeClass::FromName(row->docClass) : nullptr;
}

// A later registration for the same record class replaces the earlier one.
void RegisterTextRecordMaker(const std::string& recordClass, TextRecordMaker maker) {
    Makers()[recordClass] = std::move(maker);
}

core::CTDbfObj* CreateTableOfTemplate(unsigned id, const char* key) {
    const RegistryRow* row = FindRow(id);
    // Rows with an empty record class, the study and the calculated operations, never make a
    // record.
    if (key == nullptr || row == nullptr || *row->recordClass == '\0') return nullptr;
    const auto it = Makers().find(row->recordClass);
    // The maker gets the key as given, and the record it returns passes to the caller.
    return it != Makers().end() ? it->second(key) : nullptr;
}

CStaticDoc* GetScenarioDoc() { return OpenStudyDoc("CScenarioDoc"); }
CStaticDoc* GetOutputSetupDoc() { return OpenStudyDoc("COutputSetupDoc"); }

CStaticDoc* OpenCaseOrStudyTable(unsigned id, const char* caseFolder) {
    DocumentLists* lists = DocumentLists::Current();
    if (lists == nullptr || !lists->IsStudyOpen()) return nullptr;
    int opened = 0;
    // The case folder's table is tried only when its path is known and the file is on disk;
    // otherwise, or when it does not open, the study's own table is opened.
    if (caseFolder != nullptr) {
        std::string path;
        // Only a table the case folder holds; a missing one is not made there.
        if (lists->GetStudyTablePath(id, caseFolder, path) && FileExistsChecked(path))
            if (CStaticDoc* doc = lists->OpenDocumentById(kListStudy, id, caseFolder, &opened)) return doc;
    }
    return lists->OpenDocumentById(kListStudy, id, nullptr, &opened);
}

char* GetStudyFilePath(const char* name, char* buffer, std::size_t size) {
    if (buffer == nullptr || size == 0) return nullptr;
    // Clears all size + 1 bytes first, so each later null return leaves an empty text in the
    // buffer.
    std::memset(buffer, 0, size + 1);
    DocumentLists* lists = DocumentLists::Current();
    if (lists == nullptr || !lists->IsStudyOpen() || name == nullptr) return nullptr;
    // Trims blanks at both ends: "  a.dbf " becomes "a.dbf"; an all-blank name becomes empty
    // because find_first_not_of gives npos, and npos + 1 wraps to 0 for the trailing erase.
    std::string trimmed(name);
    trimmed.erase(0, trimmed.find_first_not_of(' '));
    trimmed.erase(trimmed.find_last_not_of(' ') + 1);
    const std::string path = lists->GetStudyPath() + trimmed;
    // The buffer's extra byte holds the end, so with size 10 a path of 10 characters is copied and
    // one of 11 is refused.
    if (path.size() > size) return nullptr;
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return buffer;
}

bool FileExistsChecked(const std::string& path) {
    // The error_code form of exists reports a failure as false instead of throwing.
    if (path.empty()) core::ThrowSoftwareError(7);  // input error
    std::error_code ec;
    return std::filesystem::exists(core::ExistingFile(path), ec);
}

bool IsFileOlderThan(const std::string& reference, const std::string& path) {
    struct stat a {}, b {};
    // False when either file cannot be stat'ed; times are whole seconds, so a file written in the
    // same second as the reference is not older.
    if (::stat(reference.c_str(), &a) != 0 || ::stat(path.c_str(), &b) != 0) return false;
    return b.st_mtime < a.st_mtime;
}

std::string NewSystemFilePath(unsigned nameId, bool systemTables) {
    // The file name comes from the string resource; an id without text, or no document lists,
    // gives an empty path.
    const std::string name = platform::loadString(nameId);
    DocumentLists* lists = DocumentLists::Current();
    if (name.empty() || lists == nullptr) return {};
    return (systemTables ? lists->Folders().sysDbf : lists->Folders().sysData) + name;
}

// ---- What other families answer

namespace {

// Empty until the scenario family registers a reader.
ScenarioFactsReader& FactsReader() {
    static ScenarioFactsReader reader;
    return reader;
}

// Empty until a family registers its copy.
std::map<unsigned, RecordCopyOperation>& RecordCopies() {
    static std::map<unsigned, RecordCopyOperation> copies;
    return copies;
}

// An empty text counts as all blanks, so a scenario whose texts are empty has not run.
bool AllBlanks(const CString& text) {
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] != ' ') return false;
    return true;
}

}  // namespace

bool ScenarioRunFacts::HasRun() const { return !AllBlanks(lastRun) && !AllBlanks(duration); }

// Replaces any reader registered before.
void RegisterScenarioFactsReader(ScenarioFactsReader reader) { FactsReader() = std::move(reader); }

bool GetScenarioRunFacts(const CStaticDoc& table, const char* key, ScenarioRunFacts& out) {
    // An empty reader is never called; the result is false then.
    return FactsReader() && FactsReader()(table, key, out);
}

// A later registration for the same template replaces the earlier one.
void RegisterRecordCopy(unsigned templateId, RecordCopyOperation copy) { RecordCopies()[templateId] = std::move(copy); }

RecordCopyOperation GetRecordCopy(unsigned templateId) {
    const auto found = RecordCopies().find(templateId);
    // A copy of the registered function, or an empty one that the caller must test before calling.
    return found != RecordCopies().end() ? found->second : RecordCopyOperation();
}

}  // namespace apx::app
