// The text forms of a table document: the column layout of its records as dBase records,
// fixed-width text and delimited text, the export of records to a file and their copy to
// the clipboard, and File > Export As.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <utility>

#include "apx/app/doc_lists.h"
#include "apx/app/documents/static_doc.h"
#include "apx/app/documents/stored_text.h"
#include "apx/core/tables/table_byte_stream.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/text/safe_file.h"
#include "apx/res/ids.h"
#include "platform/qt/clipboard.h"
#include "platform/qt/frame.h"
#include "platform/qt/winapp.h"

using apx::app::kLayoutDbf;
using apx::app::kLayoutDelimited;
using apx::app::kLayoutFixed;
using apx::core::CTDbfObj;
using apx::core::TableByteStream;
namespace fs = std::filesystem;

namespace {

// One runner is shared by SetExportDialogRunner, RunExportDialog and OnFileExportAs. Each call
// site tests it before calling it, so a runner that tests false makes the export dialog fail
// rather than run.
apx::app::ExportDialogRunner& ExportDialog() {
    static apx::app::ExportDialogRunner runner;
    return runner;
}

// Only these three layouts are formatted. Heading and record formatting give FALSE or an empty
// line for any other value.
bool IsLayout(int layout) {
    return layout == kLayoutDbf || layout == kLayoutFixed || layout == kLayoutDelimited;
}

// Alignment 1 pads on the left (right-aligned), 2 centres with any odd space going to the right,
// and any other value pads on the right. For example, "ab" at width 7 centred gives 2 spaces,
// "ab", then 3 spaces. Text longer than the width is kept whole, not cut.
CString Padded(const CString& text, int width, int alignment) {
    const int padding = std::max(0, width - text.GetLength());
    const int left = alignment == 1 ? padding : alignment == 2 ? padding / 2 : 0;
    return CString(' ', left) + text + CString(' ', padding - left);
}

// The separator goes only between parts, so an empty vector gives an empty line and one part gives
// that part alone.
CString Joined(const std::vector<CString>& parts, const char* separator) {
    CString line;
    for (std::size_t i = 0; i < parts.size(); ++i)
        line += (i == 0 ? CString() : CString(separator)) + parts[i];
    return line;
}

// The headings before the records: one line of the fixed-width headings, else one line
// per heading. Lines end with `eol`.
CString HeadingText(const std::vector<CString>& headings, int layout, const char* eol) {
    // Fixed headings are already padded to their column widths. Joining them with one space lines
    // them up with the single space FormatRecordLine puts between fixed columns.
    if (layout == kLayoutFixed) return Joined(headings, " ") + eol;
    CString text;
    for (const CString& heading : headings) text += heading + eol;
    return text;
}

// Exported text files end their lines as the platform's text files do.
constexpr const char* kFileLineEnd = "\n";
// Clipboard lines end with a carriage return and a line feed, whatever the platform.
constexpr const char* kClipboardLineEnd = "\r\n";

// The existing table's fields are those of the document's table.
bool SameFields(const apx::core::DbfHeader& a, const apx::core::DbfHeader& b) {
    // Fields are compared in order by name, type, width and decimals, so the same fields in
    // another order do not match.
    if (a.fieldCount != b.fieldCount || a.fields.size() != b.fields.size()) return false;
    for (std::size_t i = 0; i < a.fields.size(); ++i) {
        const auto& x = a.fields[i];
        const auto& y = b.fields[i];
        if (x.GetName() != y.GetName() || x.GetType() != y.GetType() ||
            x.GetWidth() != y.GetWidth() || x.GetDecimals() != y.GetDecimals())
            return false;
    }
    return true;
}

}  // namespace

namespace apx::app {

// Returns the runner that was set before, so a caller can put it back later.
ExportDialogRunner SetExportDialogRunner(ExportDialogRunner runner) {
    return std::exchange(ExportDialog(), std::move(runner));
}

// FALSE both when no runner is set and when the runner reports that the dialog did not complete.
BOOL RunExportDialog(CStaticDoc& doc, unsigned formatMask, ExportRequest& out) {
    return ExportDialog() && ExportDialog()(doc, formatMask, out) ? TRUE : FALSE;
}

// The caller owns the records; the vector is emptied so that it keeps no pointers to deleted
// records.
void DeleteAllInArray(std::vector<core::CTDbfObj*>& records) {
    for (core::CTDbfObj* record : records) delete record;
    records.clear();
}

}  // namespace apx::app

// ---- Column layout

int CStaticDoc::GetFieldCount(int /*layout*/) const { return m_pTableStream->GetFieldCount(); }

// The layout is ignored, so every layout has the table stream's fields, numbered from 1.
char CStaticDoc::GetFieldType(int field, int /*layout*/) const {
    return m_pTableStream->GetFieldType(field);
}

// Fields count from 1; a field out of range or an unknown layout gives 0. In the delimited layout
// a character field gains 2 for its quotes and every field but the last gains 1 for its comma, so
// a 10-wide 'C' field that is not last is 13 wide.
int CStaticDoc::GetColumnWidth(int field, int layout, BOOL withHeading) const {
    if (field < 1 || field > GetFieldCount(layout)) return 0;
    const int width = m_pTableStream->GetFieldWidth(field);
    switch (layout) {
        case kLayoutDbf:
            return width;
        case kLayoutFixed:
            return withHeading ? std::max(width, FieldName(field).GetLength()) : width;
        case kLayoutDelimited:
            return width + (GetFieldType(field, layout) == 'C' ? 2 : 0) +
                   (field < GetFieldCount(layout) ? 1 : 0);
        default:
            return 0;
    }
}

// Only the fixed layout adds one space between columns: widths 5, 8 and 4 give 17 + 2 = 19.
// Delimited widths already hold their commas.
int CStaticDoc::GetLineWidth(int layout) const {
    const int count = GetFieldCount(layout);
    int width = 0;
    for (int field = 1; field <= count; ++field) width += GetColumnWidth(field, layout, TRUE);
    if (layout == kLayoutFixed && count > 1) width += count - 1;
    return width;
}

// On FALSE `out` is left empty. Only fixed headings are centred to their column width; the other
// layouts use the bare field name.
BOOL CStaticDoc::GetColumnHeading(CString& out, int field, int layout) const {
    out.Empty();
    if (field < 1 || field > GetFieldCount(layout) || !IsLayout(layout)) return FALSE;
    out = FieldName(field);
    if (layout == kLayoutFixed) out = Padded(out, GetColumnWidth(field, layout, TRUE), 2);
    return TRUE;
}

// Every field pushes a heading, so the count returned equals the field count and index i holds
// field i + 1.
int CStaticDoc::GetColumnHeadings(std::vector<CString>& out, int layout) const {
    out.clear();
    for (int field = 1; field <= GetFieldCount(layout); ++field) {
        CString heading;
        GetColumnHeading(heading, field, layout);
        out.push_back(heading);
    }
    return static_cast<int>(out.size());
}

// Numeric, float and logical fields, and character fields one wide, are right-aligned (1) in the
// fixed layout. Every other field, and every field in other layouts, is left-aligned (0).
int CStaticDoc::GetColumnAlignment(int field, int layout) const {
    if (layout != kLayoutFixed) return 0;
    const char type = GetFieldType(field, layout);
    if (type == 'N' || type == 'F' || type == 'L') return 1;
    return type == 'C' && m_pTableStream->GetFieldWidth(field) == 1 ? 1 : 0;
}

// Field 0 formats all fields; a positive field formats only that one. Returns the line's length,
// or 0 with an empty line on bad input.
int CStaticDoc::FormatRecordLine(CString& out, CTDbfObj* record, int field, int layout) {
    out.Empty();
    const int count = GetFieldCount(layout);
    if (record == nullptr || field < 0 || field > count || !IsLayout(layout)) return 0;
    // The record is loaded into the table stream, replacing its current record, because field
    // strings are read back from the stream.
    record->Write(m_pTableStream.get());
    const int first = field == 0 ? 1 : field;
    const int last = field == 0 ? count : field;
    for (int f = first; f <= last; ++f) {
        CString text;
        m_pTableStream->GetFieldString(f, text);
        if (layout == kLayoutFixed) {
            // A single space precedes each column after the first, matching the separators in
            // GetLineWidth and HeadingText.
            out += (f > first ? " " : "") +
                   Padded(text, GetColumnWidth(f, layout, TRUE), GetColumnAlignment(f, layout));
        } else if (layout == kLayoutDelimited) {
            if (f > first) out += ",";
            // Only character values are wrapped in double quotes; other types are written bare.
            out += GetFieldType(f, layout) == 'C' ? "\"" + text + "\"" : text;
        } else {
            // In the dBase layout the field strings are joined with no separator.
            out += text;
        }
    }
    return out.GetLength();
}

// ---- Writing records

BOOL CStaticDoc::WriteLine(TableByteStream& bytes, const CString& line) {
    // Each line gains the file line end. The write fails if either the write or the stream's state
    // fails.
    const CString text = line + kFileLineEnd;
    return bytes.Write(text.GetString(), static_cast<std::size_t>(text.GetLength())) &&
           bytes.IsGood();
}

// One text record from NewRecord is reused for every stored record in the index. StoredToText
// fills it by converting a copy. Writing stops at the first failure, and `count`, when given,
// holds the records written before it.
BOOL CStaticDoc::WriteRecordsTo(TableByteStream& out, int layout, int* count) {
    int written = 0;
    std::unique_ptr<CTDbfObj> text(NewRecord(1, FALSE));
    // If no text record can be made, nothing is written and the result is FALSE.
    BOOL result = text != nullptr;
    if (result) {
        std::vector<CDbfObj*> all;
        m_index.GetAll(all);
        const bool metric = UsesMetricUnits();
        for (CDbfObj* stored : all) {
            apx::app::StoredToText(*this, stored, text.get(), metric);
            CString line;
            // dBase records go through the table stream, which ExportTable has attached to the
            // export bytes. The text layouts format a line and write it, and the comma operator
            // keeps only the write's result.
            const bool ok = layout == kLayoutDbf ? text->WriteChecked(m_pTableStream.get())
                                                 : (FormatRecordLine(line, text.get(), 0, layout),
                                                    WriteLine(out, line));
            if (!ok) {
                result = FALSE;
                break;
            }
            ++written;
        }
    }
    if (count != nullptr) *count = written;
    return result;
}

// The records are already in text units and are written as given. Null entries are skipped and not
// counted, and `count` must not be null.
BOOL CStaticDoc::WriteGivenRecords(TableByteStream& bytes, int layout,
                                   const std::vector<CTDbfObj*>& records, int* count) {
    *count = 0;
    for (CTDbfObj* record : records) {
        if (record == nullptr) continue;
        CString line;
        const bool ok = layout == kLayoutDbf
                            ? record->WriteChecked(m_pTableStream.get())
                            : (FormatRecordLine(line, record, 0, layout), WriteLine(bytes, line));
        if (!ok) return FALSE;
        ++*count;
    }
    return TRUE;
}

// ---- Export

BOOL CStaticDoc::ExportToFile(const char* path, int format, BOOL append,
                              const std::vector<CTDbfObj*>* records) {
    // Append falls back to a fresh file when the path is missing, is not a regular file, is empty,
    // or its size cannot be read.
    if (path == nullptr) return FALSE;
    std::error_code ec;
    const bool appending =
        append && fs::is_regular_file(path, ec) && fs::file_size(path, ec) > 0 && !ec;
    // The file is written as a copy that replaces it only when the export is whole.
    apx::core::SafeFileWriter writer(path);
    if (!writer.Open(appending)) {
        apx::core::ShowErrorMessage(IDS_CANNOT_OPEN_FOR_WRITING, IDS_FILE_WRITE_ERROR, path,
                                    GetTitle());
        return FALSE;
    }
    CWaitCursor wait;
    apx::core::FileByteStream bytes(writer.File());
    // Format 0 goes to ExportTable; any other value goes to ExportText, which uses it as the
    // layout.
    const BOOL written = format == 0 ? ExportTable(bytes, writer.File(), appending, records)
                                     : ExportText(bytes, format, appending, records);
    if (!written) return FALSE;  // the writer discards the copy; the file stays as it was
    if (!writer.Commit()) {
        apx::core::ShowErrorMessage(IDS_UNRECOVERABLE_WRITE, IDS_FILE_WRITE_ERROR, path,
                                    GetTitle());
        return FALSE;
    }
    return TRUE;
}

BOOL CStaticDoc::ExportTable(TableByteStream& bytes, std::FILE* file, bool appending,
                             const std::vector<CTDbfObj*>* records) {
    int before = 0;
    // Appending needs a readable header whose fields match. Without one the export returns FALSE
    // with no message of its own, and OnFileExportAs reports it.
    if (appending) {
        // Records go after those of the existing table, which must have this table's fields.
        apx::core::DbfStream existing(&bytes);
        bytes.Seek(0);
        if (existing.ReadHeader() <= 0 ||
            !SameFields(existing.GetHeader(), m_pTableStream->GetHeader()))
            return FALSE;
        // The existing count is kept so that the rewritten header counts both the old and the new
        // records.
        before = existing.GetRecordCount();
        bytes.SeekToEnd();
        const std::int64_t size = bytes.Tell();
        char last = 0;
        // The file is known not to be empty here, so its last byte exists.
        bytes.Seek(size - 1);
        bytes.Read(&last, 1);
        // The end mark gives way to the new records and is written once after them.
        const std::int64_t end =
            static_cast<std::uint8_t>(last) == apx::core::kDbfEndMark ? size - 1 : size;
        // The stdio buffer is flushed before the descriptor is truncated, so buffered bytes cannot
        // land past the cut. The stream's state is then cleared and its position moved to the new
        // end.
        if (std::fflush(file) != 0 || ::ftruncate(::fileno(file), end) != 0) return FALSE;
        bytes.Clear();
        bytes.Seek(end);
    }
    // On every return this restores the table stream's record count and detaches it from the
    // export bytes. The document's table then no longer points at the export file or carries the
    // export's count.
    struct Attached {
        CStaticDoc* doc;
        int count;
        ~Attached() {
            doc->m_pTableStream->SetRecordCount(count);
            doc->m_pTableStream->Attach(nullptr, nullptr);
        }
    } attached{this, m_pTableStream->GetRecordCount()};
    // From here on, WriteChecked, WriteHeader and WriteEndMark write to the export file.
    m_pTableStream->Attach(&m_streamOwner, &bytes);
    const int fields = GetFieldCount(kLayoutDbf);
    if (!appending) {
        // A fresh file gets its header first to reserve its room. The position check then makes
        // sure the records start right after it.
        if (m_pTableStream->WriteHeader() != fields) {
            ShowDocError(IDS_CANNOT_WRITE_HEADER, IDS_FILE_WRITE_ERROR, nullptr);
            return FALSE;
        }
        if (bytes.Tell() != m_pTableStream->GetHeader().ComputedHeaderSize()) return FALSE;
    }
    bytes.SetBinary(false);
    int exported = 0;
    const BOOL all = records != nullptr ? WriteGivenRecords(bytes, kLayoutDbf, *records, &exported)
                                        : WriteRecordsTo(bytes, kLayoutDbf, &exported);
    if (!all || !bytes.IsGood()) {
        apx::core::ShowErrorMessage(IDS_NOT_ALL_PROCESSED, IDS_FILE_WRITE_ERROR, nullptr,
                                    GetTitle());
        return FALSE;
    }
    // The header is rewritten with the final count: for example, 40 existing records plus 10
    // exported gives 50.
    m_pTableStream->SetRecordCount(before + exported);
    if (m_pTableStream->WriteHeader() != fields) {
        ShowDocError(IDS_CANNOT_WRITE_HEADER, IDS_FILE_WRITE_ERROR, nullptr);
        return FALSE;
    }
    m_pTableStream->WriteEndMark();
    return bytes.IsGood();
}

BOOL CStaticDoc::ExportText(TableByteStream& bytes, int format, bool appending,
                            const std::vector<CTDbfObj*>* records) {
    BOOL ok = TRUE;
    // Appended text gets no headings; the records follow the file's existing last line.
    if (appending) {
        bytes.SeekToEnd();
    } else {
        std::vector<CString> headings;
        GetColumnHeadings(headings, format);
        // Fixed headings form one line; other layouts write one heading per line.
        if (format == kLayoutFixed) {
            ok = WriteLine(bytes, Joined(headings, " "));
        } else {
            for (const CString& heading : headings)
                if (!(ok = WriteLine(bytes, heading))) break;
        }
    }
    int exported = 0;
    if (ok)
        ok = records != nullptr ? WriteGivenRecords(bytes, format, *records, &exported)
                                : WriteRecordsTo(bytes, format, &exported);
    // This one message covers failures in the headings as well as in the records.
    if (!ok)
        apx::core::ShowErrorMessage(IDS_NOT_ALL_PROCESSED, IDS_FILE_WRITE_ERROR, nullptr,
                                    GetTitle());
    return ok;
}

// ---- Clipboard

BOOL CStaticDoc::CopyRecordsToClipboard(CView* view, const std::vector<CTDbfObj*>& records,
                                        int layout, BOOL withHeadings) {
    // Returns FALSE only when the clipboard cannot be opened. Null records are skipped, and every
    // line, the last included, ends with the clipboard line end.
    if (!AfxOpenClipboard(view)) return FALSE;
    CString text;
    if (withHeadings) {
        std::vector<CString> headings;
        GetColumnHeadings(headings, layout);
        text = HeadingText(headings, layout, kClipboardLineEnd);
    }
    for (CTDbfObj* record : records) {
        if (record == nullptr) continue;
        CString line;
        FormatRecordLine(line, record, 0, layout);
        text += line + kClipboardLineEnd;
    }
    // The clipboard is emptied only after the text is built, so it then holds this text alone.
    AfxEmptyClipboard();
    AfxSetClipboardText(text);
    AfxCloseClipboard();
    return TRUE;
}

// ---- File > Export As

void CStaticDoc::OnFileExportAs() {
    // Only an active view that shows this document and is a TableDocView supplies the formats and
    // records. Otherwise the dialog offers all records and the whole table is exported.
    CWnd* main = AfxGetMainWnd();
    auto* frame = dynamic_cast<CMDIFrameWnd*>(main);
    CMDIChildWnd* child = frame != nullptr ? frame->MDIGetActive() : nullptr;
    CView* view = child != nullptr ? child->GetActiveView() : nullptr;
    auto* table = view != nullptr && view->GetDocument() == this
                      ? dynamic_cast<apx::app::TableDocView*>(view)
                      : nullptr;

    apx::app::ExportRequest request;
    const unsigned mask =
        table != nullptr ? table->GetExportFormats() : apx::app::kExportAllRecords;
    // A missing runner or a cancelled dialog ends the command silently.
    if (!ExportDialog() || !ExportDialog()(*this, mask, request)) return;
    std::error_code ec;
    // The target is refused when it names this document's file, either by path or as the same file
    // on disk. The equivalence test gives false, with `ec` set, when the target does not exist
    // yet.
    if (apx::app::SamePath(request.path.str(), m_strPathName.str()) ||
        fs::equivalent(request.path.str(), m_strPathName.str(), ec)) {
        const CString reason = "The file cannot overwrite itself: " + m_strPathName;
        apx::core::ShowErrorMessage(IDS_FILE_WRITE_ERROR, IDS_INPUT_ERROR, reason, GetTitle());
        return;
    }
    // The main window stays disabled while the export runs and is enabled again on every way out
    // of this function.
    struct Disabled {
        CWnd* window;
        explicit Disabled(CWnd* w) : window(w) {
            if (window != nullptr) window->EnableWindow(FALSE);
        }
        ~Disabled() {
            if (window != nullptr) window->EnableWindow(TRUE);
        }
    } disabled(main);
    std::vector<CTDbfObj*> records;
    // kExportNothing writes no file and shows the error below. kExportWholeTable passes null so
    // that ExportToFile exports every indexed record; any other result exports the gathered
    // records.
    const auto source = table != nullptr ? table->GetExportRecords(request.range, records)
                                         : apx::app::TableDocView::kExportWholeTable;
    const BOOL exported =
        source != apx::app::TableDocView::kExportNothing &&
        ExportToFile(request.path, request.format, request.append,
                     source == apx::app::TableDocView::kExportWholeTable ? nullptr : &records);
    // This general message follows any failure, after whatever specific message the export has
    // already shown.
    if (!exported)
        apx::core::ShowErrorMessage(IDS_WRITE_ERROR_OCCURRED, IDS_DOCUMENT_ERROR, request.path,
                                    GetTitle());
}
