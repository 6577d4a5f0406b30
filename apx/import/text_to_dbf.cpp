/*
 * Runs the text conversion as a process and builds its log document. The constructor reads the
 * sheet into settings and registers one output item per chosen table kind, keeping a pointer to
 * each in m_kindItems. Prepare copies each kind's template table over its output path and opens
 * the copy as a document held in m_docs. Process reads the input through TextTableConversion, with
 * this object as the host that logs and asks, and then exports each kind's records into its open
 * document. Process always releases the documents, and any failure marks every kind's item as
 * failed.
 */
#include "apx/import/text_to_dbf.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <new>
#include <string>

#include "apx/airport/point_docs.h"
#include "apx/airport/runway_docs.h"
#include "apx/airport/track_docs.h"
#include "apx/app/documents/static_doc.h"
#include "apx/app/frame/message_dlg.h"
#include "apx/app/study_app.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/text/safe_file.h"
#include "apx/core/values/apx_map.h"
#include "apx/import/proc_import_sheet.h"
#include "apx/import/radar_to_bin.h"
#include "apx/import/study_import.h"
#include "apx/operations/flight_ops_doc.h"
#include "apx/res/ids.h"
#include "platform/base/safe_path.h"
#include "platform/base/string_source.h"
#include "platform/qt/winapp.h"

using apx::core::CPathName;
using apx::core::CStringEx;
using apx::import::TextTableKind;

namespace {

namespace fs = std::filesystem;

// The tables of the kinds, in the order of TextTableKind.
constexpr UINT kKindTemplates[apx::import::kTextKinds] = {IDR_RUNWAY_TEMPLATE, IDR_RWY_END_TEMPLATE,
                                                         IDR_TRACK_TEMPLATE,  IDR_TRACK_SEGMENTS,
                                                         IDR_CIVIL_FLIGHT_OPERATIONS, IDR_LOCATION_POINTS};

// Builds the document class of a kind from a table in the same order as kKindTemplates, so kind 2
// gives a CTrackDoc. The cast yields null if the created object is not a CStaticDoc, which
// OpenFreshTable reports as an unrecoverable error. The kind must lie in 0 to kTextKinds - 1.
CStaticDoc* NewTableDoc(int kind) {
    const CRuntimeClass* classes[apx::import::kTextKinds] = {RUNTIME_CLASS(CRwyDoc),      RUNTIME_CLASS(CRwyEndDoc),
                                                            RUNTIME_CLASS(CTrackDoc),    RUNTIME_CLASS(CTrackSegDoc),
                                                            RUNTIME_CLASS(COpsFltDoc),   RUNTIME_CLASS(CLocPtDoc)};
    return dynamic_cast<CStaticDoc*>(classes[kind]->CreateObject());
}

CStringEx TextProcessName() {
    CStringEx name;
    name.LoadString(IDS_TEXT_TO_DBF);
    return name;
}

// Returns an empty string when the template's resource string does not load.
std::string TableFileName(UINT templateId) {
    apx::core::CTableFileName name;
    return name.LoadString(templateId) ? std::string(name.GetData()) : std::string();
}

std::string TrimmedCaseName(const std::string& listed) {
    CString name(listed.c_str());
    apx::core::TrimBlanks(name);
    return name.str();
}

}  // namespace

// Deleter of TableDoc. The documents are opened with m_bAutoDelete FALSE so that only their owner
// ends them; setting it back just before closing lets the close free the document.
void CTextToDbfProcess::DocCloser::operator()(CStaticDoc* doc) const {
    doc->m_bAutoDelete = TRUE;
    doc->OnCloseDocument();
}

// Items are added in pairs: the runway-end item only when the runway item was added, and the
// track-segment item only after the track item. A failed add leaves that kind's slot in
// m_kindItems null, so Prepare skips it.
CTextToDbfProcess::CTextToDbfProcess(const CStringEx& name, CPSheetTextToDbf& sheet)
    : CProcessBase(name, sheet.GetInputPage()->GetInputFile(), &sheet.GetInputPage()->GetOutputFolder()),
      m_settings(SettingsOf(sheet)) {
    using namespace apx::import;
    if (m_settings.chosen[kTextRunway] && AddTableFile(IDR_RUNWAY_TEMPLATE)) AddTableFile(IDR_RWY_END_TEMPLATE);
    if (m_settings.chosen[kTextTrack] && AddTableFile(IDR_TRACK_TEMPLATE)) AddTableFile(IDR_TRACK_SEGMENTS);
    if (m_settings.chosen[kTextFlightOp]) AddTableFile(IDR_CIVIL_FLIGHT_OPERATIONS);
    if (m_settings.chosen[kTextLocPt]) AddTableFile(IDR_LOCATION_POINTS);
}

CTextToDbfProcess::~CTextToDbfProcess() { ReleaseTables(); }

// The radar part is assigned through the RadarSettings base from the Track Data page. Runway and
// runway-end, and track and track-segment, are always chosen together.
apx::import::TextTableSettings CTextToDbfProcess::SettingsOf(CPSheetTextToDbf& sheet) {
    using namespace apx::import;
    TextTableSettings settings;
    static_cast<RadarSettings&>(settings) = CRadarToBinDoc::SettingsOf(sheet.GetTrackPage());
    const CPPageImportOptions& options = sheet.GetOptionsPage();
    settings.chosen[kTextRunway] = settings.chosen[kTextRwyEnd] = options.m_bRunways != FALSE;
    settings.chosen[kTextTrack] = settings.chosen[kTextTrackSeg] = options.m_bTracks != FALSE;
    settings.chosen[kTextFlightOp] = options.m_bFlights != FALSE;
    settings.chosen[kTextLocPt] = options.m_bPoints != FALSE;
    return settings;
}

// The base appends the item, so the new item is the last one (GetItemCount() - 1). Its template is
// matched against kKindTemplates and the item's address is kept for that kind. A template with no
// kind has its item removed again and fails.
BOOL CTextToDbfProcess::AddTableFile(UINT templateId) {
    if (!CProcessBase::AddTableFile(templateId)) return FALSE;
    for (int kind = 0; kind < apx::import::kTextKinds; ++kind) {
        if (kKindTemplates[kind] != templateId) continue;
        m_kindItems[kind] = &GetItem(GetItemCount() - 1);
        return TRUE;
    }
    m_items.pop_back();
    return Fail(IDS_UNRECOVERABLE_ERROR, "");
}

BOOL CTextToDbfProcess::CleanUp() {
    ReleaseTables();
    return CProcessBase::CleanUp();
}

// Resetting a slot closes an open document and does nothing on an empty slot, so repeated calls
// from Prepare, Process, CleanUp and the destructor are harmless.
void CTextToDbfProcess::ReleaseTables() {
    for (TableDoc& doc : m_docs) doc.reset();
}

// `detail` receives the output path first, so every error can name it. A failed copy is reported
// as a missing file when the template does not exist, and otherwise as a file that could not be
// replaced. The copy is set to mode 0644 before it is opened. Until the move into m_docs, the
// local TableDoc closes the document on any early return.
UINT CTextToDbfProcess::OpenFreshTable(int kind, CPathName& detail) {
    const ProcessFileItem& item = *m_kindItems[kind];
    GetFullPath(item, detail);
    const fs::path source(CStaticDoc::GetTemplateTablePath(TableFileName(kKindTemplates[kind]).c_str()).GetString());
    std::error_code ec;
    if (!apx::core::CopyFileWhole(source, detail.GetData()))
        return fs::exists(source, ec) ? IDS_COULD_NOT_REPLACE_FILE : IDS_FILE_DOES_NOT_EXIST;
    if (::chmod(detail.GetData(), 0644) != 0) return IDS_CANNOT_SET_PERMISSIONS;
    try {
        TableDoc doc(NewTableDoc(kind));
        if (!doc) return IDS_UNRECOVERABLE_ERROR;
        doc->m_bAutoDelete = FALSE;
        if (!doc->OnOpenDocument(detail.GetData())) return IDS_DATA_NOT_PROCESSED;
        m_docs[kind] = std::move(doc);
    } catch (const std::bad_alloc&) {
        return IDS_INSUFFICIENT_MEMORY;
    }
    return 0;
}

// On the first error, only that kind's item is marked failed, every table opened so far is closed,
// and the error is reported with the path. Success sets kStateDone, which Process accepts because
// it stops only on kStateFailed.
BOOL CTextToDbfProcess::Prepare(UINT replaceMode) {
    if (!CProcessBase::Prepare(replaceMode)) return FALSE;
    BeginStep(IDS_PHASE_PREPARE);
    for (int kind = 0; kind < apx::import::kTextKinds; ++kind) {
        if (m_kindItems[kind] == nullptr) continue;
        CPathName detail;
        if (const UINT error = OpenFreshTable(kind, detail); error != 0) {
            m_kindItems[kind]->m_bFailed = TRUE;
            ReleaseTables();
            return Fail(error, detail.GetData());
        }
    }
    m_nState = kStateDone;
    return TRUE;
}

// The whole input is converted before anything is exported. A read or parse error therefore leaves
// the fresh tables exactly as Prepare copied them.
BOOL CTextToDbfProcess::Process() {
    if (m_nState == kStateFailed) return FALSE;
    BeginStep(IDS_PHASE_PROCESS);
    m_nError = 0;
    std::ifstream input(m_inputPath.GetData(), std::ios::binary);
    BOOL done = FALSE;
    if (!input) {
        Fail(IDS_READ_ERROR_OCCURRED, m_inputPath.GetData());
    } else {
        apx::import::TextTableConversion conversion(m_settings, *this);
        const UINT error = conversion.Convert(input).error;
        if (error == 0) {
            done = WriteTables(conversion);
        } else {
            Fail(error, "");
        }
    }
    // A failure in reading, converting or writing marks every kind's item failed, not just the one
    // in error.
    if (!done)
        for (ProcessFileItem* item : m_kindItems)
            if (item != nullptr) item->m_bFailed = TRUE;
    ReleaseTables();
    m_nState = done ? kStateDone : kStateFailed;
    return done;
}

// For each open document, the conversion's records of that kind are passed as raw pointers (the
// conversion keeps ownership) and exported into the document's own file, and the path is then
// logged. A failed export marks this kind's item and every later kind's item failed and stops at
// once; kinds already written are left as they are.
BOOL CTextToDbfProcess::WriteTables(apx::import::TextTableConversion& conversion) {
    for (int kind = 0; kind < apx::import::kTextKinds; ++kind) {
        CStaticDoc* doc = m_docs[kind].get();
        if (doc == nullptr) continue;
        std::vector<apx::core::CTDbfObj*> records;
        for (const auto& record : conversion.Records(static_cast<TextTableKind>(kind))) records.push_back(record.get());
        const CString path = doc->GetPathName();
        if (!doc->ExportToFile(path, 0, FALSE, &records)) {
            for (int later = kind; later < apx::import::kTextKinds; ++later)
                if (m_kindItems[later] != nullptr) m_kindItems[later]->m_bFailed = TRUE;
            return Fail(IDS_FILE_WRITE_ERROR, path.GetString());
        }
        CStringEx line;
        line.Assign(("Wrote " + std::string(path.GetString())).c_str());
        LogLine(line);
    }
    return TRUE;
}

// Only IDS_POINT_NOT_MAPPED is formatted as a radar line error; every other message goes to the
// base.
void CTextToDbfProcess::LogPrefixedMessage(UINT messageId, const char* argument, WORD line, UINT prefixId) {
    if (messageId != static_cast<UINT>(IDS_POINT_NOT_MAPPED)) {
        CProcessBase::LogPrefixedMessage(messageId, argument, line, prefixId);
        return;
    }
    LogLine(apx::import::FormatRadarLineError(messageId, argument, line));
}

void CTextToDbfProcess::Log(const std::string& text) {
    CStringEx line;
    line.Assign(text.c_str());
    LogLine(line);
}

void CTextToDbfProcess::LogRecordError(UINT messageId, TextTableKind kind, const apx::core::CTDbfObj& record,
                                       int field, unsigned long line) {
    if (CStaticDoc* doc = m_docs[kind].get())
        LogRecordMessage(messageId, *doc, record, field, static_cast<WORD>(line), IDS_ERROR);
    else
        LogPrefixedMessage(messageId, nullptr, static_cast<WORD>(line), IDS_ERROR);
}

void CTextToDbfProcess::LogPrefixed(UINT messageId, const std::string& argument, unsigned long line,
                                    UINT prefixId) {
    // An empty argument is passed as null, so the message carries no argument text.
    LogPrefixedMessage(messageId, argument.empty() ? nullptr : argument.c_str(), static_cast<WORD>(line), prefixId);
}

apx::import::TextConversionHost::Answer CTextToDbfProcess::AskContinue(TextTableKind section) {
    // A section that is a table kind names that kind's table file in parentheses; a section at or
    // past kTextKinds adds nothing.
    const std::string detail =
        section < apx::import::kTextKinds ? " (" + TableFileName(kKindTemplates[section]) + ")" : std::string();
    return AskContinueAnswer<apx::import::TextConversionHost>(detail);
}

// ---- CTextToDbfDoc

IMPLEMENT_DYNCREATE(CTextToDbfDoc, CProcessDoc)

CPSheetTextToDbf* CTextToDbfDoc::TextSheet() const { return dynamic_cast<CPSheetTextToDbf*>(GetOptionsSheet()); }

void CTextToDbfDoc::InitializeContents() { AppendOpeningLine("Results of APX text conversion"); }

CPSheetProcOrImport* CTextToDbfDoc::CreateOptionsSheet() {
    return new CPSheetTextToDbf(IsStudyOpen() ? TRUE : FALSE, FileFilter(IDS_TEXT_FILES).c_str(), AfxGetMainWnd());
}

CProcessBase* CTextToDbfDoc::CreateProcess() {
    CPSheetTextToDbf* sheet = TextSheet();
    // Returns no process without a text sheet or when the sheet's m_bProcess is not set.
    if (sheet == nullptr || !sheet->m_bProcess) return nullptr;
    return new CTextToDbfProcess(TextProcessName(), *sheet);
}

// Returns null without a text sheet or an open study. The tables are added in the same pairs as
// the conversion, then location points, then one flight-operations table per chosen case at
// study/case/table. The first failed add stops every later add, and the unique_ptr frees the
// partial process, so the caller gets the whole import or null.
CProcessBase* CTextToDbfDoc::CreateImportProcess() {
    CPSheetTextToDbf* sheet = TextSheet();
    auto* app = dynamic_cast<CStudyApp*>(AfxGetApp());
    if (sheet == nullptr || !IsStudyOpen()) return nullptr;
    auto import = std::make_unique<CStudyTableImportProcess>(TextProcessName(), sheet->GetInputDirectory());
    const CPPageImportOptions& options = sheet->GetOptionsPage();
    bool added = true;
    if (options.m_bRunways)
        added = import->AddTableFile(IDR_RUNWAY_TEMPLATE) && import->AddTableFile(IDR_RWY_END_TEMPLATE);
    if (added && options.m_bTracks)
        added = import->AddTableFile(IDR_TRACK_TEMPLATE) && import->AddTableFile(IDR_TRACK_SEGMENTS);
    if (added && options.m_bPoints) added = import->AddTableFile(IDR_LOCATION_POINTS);
    if (added && options.m_bFlights) {
        const fs::path study(app->GetStudyPath());
        const std::string table = TableFileName(IDR_CIVIL_FLIGHT_OPERATIONS);
        for (const std::string& listed : options.m_cases) {
            if (!added) break;
            // The list shows the case keys padded to their width; the folder has the bare name.
            const auto folder = apx::platform::childPath(study, TrimmedCaseName(listed));
            // A case name that gives no child path of the study fails the whole import.
            added = folder && import->AddFileItem(CPathName((*folder / table).string().c_str())) != FALSE;
        }
    }
    return added ? import.release() : nullptr;
}
