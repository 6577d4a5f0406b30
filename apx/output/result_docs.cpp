/*
 * Implements the read-only result-table documents and registers them. COutputDoc forwards only
 * reload hints to its views, takes fixed-layout headings and widths from the subclass's
 * ResultLayout, and lets fields past CheckedFieldCount pass the header check with whatever type
 * and width the table already has. CContourPtDoc refuses a path that is not a file, and
 * CContourPopDoc recounts the population through the output setup document before the table opens.
 */
#include "apx/output/result_docs.h"

#include <string>

#include "apx/app/documents/doc_registry.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/text/path_name.h"
#include "apx/core/text/safe_file.h"
#include "apx/output/contour_population.h"
#include "apx/output/output_records.h"
#include "apx/res/ids.h"
#include "platform/base/string_source.h"

using apx::output::ResultField;

IMPLEMENT_DYNAMIC(COutputDoc, CStaticBufferedDoc)

int COutputDoc::UpdateViews(CView* sender, ChangeHint* hint, BOOL senderLast) {
    // Null hints and every kind but kReload stop here with 0.
    if (hint == nullptr || hint->kind != ChangeHint::kReload) return 0;
    return CStaticBufferedDoc::UpdateViews(sender, hint, senderLast);
}

BOOL COutputDoc::GetColumnHeading(CString& out, int field, int layout) const {
    if (layout != apx::app::kLayoutFixed)
        return CStaticBufferedDoc::GetColumnHeading(out, field, layout);
    const std::vector<ResultField>& fields = Layout().fields;
    out.Empty();
    // Fields count from 1 and out is emptied first, so a field outside the layout leaves it empty;
    // e.g. field 3 of the contour-population layout gives POPULATION.
    if (field < 1 || field > static_cast<int>(fields.size())) return FALSE;
    out = fields[static_cast<std::size_t>(field - 1)].heading;
    return TRUE;
}

int COutputDoc::GetColumnWidth(int field, int layout, BOOL withHeading) const {
    if (layout != apx::app::kLayoutFixed)
        return CStaticBufferedDoc::GetColumnWidth(field, layout, withHeading);
    // The column is the table field's DBF width; with withHeading the wider of it and the heading
    // wins, so a 10-character heading over a 6-wide field gives 10.
    const int width = CStaticBufferedDoc::GetColumnWidth(field, apx::app::kLayoutDbf, FALSE);
    CString heading;
    if (!withHeading || !GetColumnHeading(heading, field, layout)) return width;
    return heading.GetLength() > width ? heading.GetLength() : width;
}

BOOL COutputDoc::ReadTableHeader(apx::core::DbfStream& stream) {
    const int read = stream.ReadHeader();
    // Fields past CheckedFieldCount, up to the table's own field count, get a check built from the
    // table's own descriptor, which they meet whatever they hold; for CContourPopDoc, with 5 of 7
    // checked, fields 6 and 7 are taken as read.
    std::vector<apx::core::DbfFieldCheck> checks = Layout().FieldChecks();
    // Fields left unchecked are taken as they stand.
    for (int n = CheckedFieldCount() + 1;
         n <= static_cast<int>(checks.size()) && n <= stream.GetFieldCount(); ++n) {
        const apx::core::DbfFieldDescriptor* d = stream.GetHeader().GetField(n);
        checks[static_cast<std::size_t>(n - 1)] =
            apx::core::DbfFieldCheck::Plain(d->GetType(), d->GetWidth(), d->GetDecimals());
    }
    return CheckReadLayout(stream, read, checks);
}

// ---- CContourPtDoc

IMPLEMENT_DYNCREATE(CContourPtDoc, COutputDoc)

BOOL CContourPtDoc::OnOpenDocument(const char* path) {
    // A null path or one that is not an existing file fails without reaching the base open.
    if (path == nullptr || apx::core::CPathName(apx::core::ExistingFile(path).c_str()).IsFile() != 1)
        return FALSE;
    return COutputDoc::OnOpenDocument(path);
}

// ---- CContourPopDoc

namespace {

// The study's file `name` (a path below the study folder); empty without a study.
std::string StudyFile(const std::string& name) {
    char buffer[4096];
    const char* path = apx::app::GetStudyFilePath(name.c_str(), buffer, sizeof buffer - 1);
    return path != nullptr ? std::string(path) : std::string();
}

// Recounts the population of a one-scenario output's contour areas at `path`; the output
// is the folder holding the table. A table without rows stands for no contour made (its
// contouring failed or reached no level): it gets none.
void RecountPopulation(const char* path) {
    using apx::output::COutputSetup;
    // A table with no rows skips the output lookup and is left as it is.
    if (!apx::output::HasContourRows(path)) return;
    CStaticDoc* outputs = apx::app::GetOutputSetupDoc();
    if (outputs == nullptr) return;
    // Output setup records are found by the folder name padded with blanks to 40 characters.
    CString name = apx::core::GetPathFolder(path, true);
    apx::core::PadRight(name, 40, ' ');
    const auto* output = dynamic_cast<const COutputSetup*>(outputs->FindRecord(name));
    if (output == nullptr || output->type != 0) return;
    CString scenario = output->scenarios[0];
    scenario.TrimRight(' ');
    const std::string pointNoise = StudyFile(std::string(scenario.GetString()) + "/" +
                                             apx::platform::loadString(IDS_POP_NOIS_NAME));
    // Only a type 0 output is recounted, using its first scenario's noise file and its level range
    // and step; a non-zero result is reported naming path.
    const int result = apx::output::CountContourPopulation(
        path, apx::app::NewSystemFilePath(IDS_POP_CONR_DBF, true), output->lowLevel,
        output->highLevel, output->step, StudyFile(apx::platform::loadString(IDS_POP_PTS_DBF)),
        pointNoise);
    if (result != 0) apx::core::ShowMessageBox("%s could not be created", nullptr, path, MB_OK);
}

}  // namespace

IMPLEMENT_DYNCREATE(CContourPopDoc, COutputDoc)

BOOL CContourPopDoc::OnOpenDocument(const char* path) {
    if (path == nullptr) return FALSE;
    // The recount comes before the file check and the open, so the rows read show the new counts.
    RecountPopulation(path);
    // A missing table is reported by the open; a folder is not a table.
    if (apx::core::CPathName(apx::core::ExistingFile(path).c_str()).IsFile() == 0) return FALSE;
    return COutputDoc::OnOpenDocument(path);
}

IMPLEMENT_DYNCREATE(CContourBoundDoc, COutputDoc)
IMPLEMENT_DYNCREATE(CStandardGridDoc, COutputDoc)
IMPLEMENT_DYNCREATE(CDetailGridDoc, COutputDoc)
IMPLEMENT_DYNCREATE(CNoisePopDoc, COutputDoc)
IMPLEMENT_DYNCREATE(CNoiseLocDoc, COutputDoc)

namespace apx::output {

void RegisterResultDocuments() {
    AfxRegisterClasses({RUNTIME_CLASS(COutputDoc), RUNTIME_CLASS(CContourPtDoc),
                        RUNTIME_CLASS(CContourPopDoc), RUNTIME_CLASS(CContourBoundDoc),
                        RUNTIME_CLASS(CStandardGridDoc), RUNTIME_CLASS(CDetailGridDoc),
                        RUNTIME_CLASS(CNoisePopDoc), RUNTIME_CLASS(CNoiseLocDoc)});
}

}  // namespace apx::output
