/*
 * Reads a large table lazily. Opening parses only the header through the document's table stream
 * and notes the file's modification time, while ReadRecordRange opens the file again with a stream
 * of its own for each range it is asked for. AcceptRecord filters and converts each record read,
 * and WriteRecordsTo walks the whole table in blocks of kBlockSize through ReadRecordRange to
 * export it. ReadingMessage shows the file name in the main frame's message pane while a range is
 * read.
 */
#include "apx/app/documents/buffered_doc.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>

#include "apx/app/doc_lists.h"
#include "apx/core/tables/table_byte_stream.h"
#include "apx/res/ids.h"
#include "platform/qt/frame.h"
#include "platform/qt/winapp.h"

IMPLEMENT_DYNAMIC(CStaticBufferedDoc, CStaticDoc)

namespace {

// "Reading <file>..." in the message pane while the records are read, the idle text again after.
class ReadingMessage {
public:
    // When the main window is absent or not a frame, no text is shown and the destructor does
    // nothing either.
    explicit ReadingMessage(const CString& path)
        : m_frame(dynamic_cast<CFrameWnd*>(AfxGetMainWnd())) {
        if (m_frame != nullptr)
            m_frame->SetMessageText(
                ("Reading " + apx::app::FileNameOf(path.str()) + "...").c_str());
    }
    // Runs on every return of the reader, so the idle text comes back even when a range stops
    // early.
    ~ReadingMessage() {
        if (m_frame != nullptr) m_frame->SetMessageText(AFX_IDS_IDLEMESSAGE);
    }
    ReadingMessage(const ReadingMessage&) = delete;
    ReadingMessage& operator=(const ReadingMessage&) = delete;

private:
    CFrameWnd* m_frame;
};

}  // namespace

BOOL CStaticBufferedDoc::OnOpenDocument(const char* path) {
    if (path == nullptr) return FALSE;
    // With its relation kind the study's close finds the table.
    TakeRelationKind();
    std::FILE* file = nullptr;
    // A file that cannot be opened fails the open before the path and title are set.
    if (!OpenTableStream(path, file)) return FALSE;
    CWaitCursor wait;
    SetDocumentPath(path);
    SetTitle(nullptr);
    apx::core::FileByteStream bytes(file);
    // Attached only for the header and detached again before the file is closed, since `bytes` is
    // local to this call.
    m_pTableStream->Attach(&m_streamOwner, &bytes);
    const BOOL result = ReadTableHeader(*m_pTableStream);
    m_pTableStream->Attach(nullptr, nullptr);
    std::fclose(file);
    struct stat st {};
    // The file's last write time in seconds; when stat fails the current time is used instead.
    m_modifiedTime = ::stat(path, &st) == 0 ? static_cast<std::int64_t>(st.st_mtime)
                                             : static_cast<std::int64_t>(std::time(nullptr));
    return result;
}

int CStaticBufferedDoc::ReadRecordRange(std::vector<std::unique_ptr<CTDbfObj>>& records, int first, int last,
                                        BOOL replace, BOOL validate, BOOL checkKey, BOOL metric) {
    std::FILE* file = nullptr;
    // Each range opens the file anew and gives 0 records when it cannot.
    if (!OpenTableStream(m_strPathName, file)) return 0;
    const ReadingMessage message(m_strPathName);
    // A stream of its own: the document's may be writing an export meanwhile.
    apx::core::FileByteStream bytes(file);
    apx::core::DbfStream input;
    input.Attach(&m_streamOwner, &bytes);
    // The header is read again on this stream, so the count is the file's as it is now.
    const BOOL header = ReadTableHeader(input);
    const int count = input.GetRecordCount();
    if (!header || count == 0) {
        std::fclose(file);
        return 0;
    }
    // The range is clipped to the last record: first 6000, last 11999 with 9000 records gives last
    // 8999 and 3000 slots, and a first past last gives no slots.
    last = std::min(last, count - 1);
    // With replace the slots from index 0 are reused, so earlier records are overwritten and
    // surplus ones are dropped by the final resize.
    const std::size_t start = replace ? 0 : records.size();
    records.resize(start + static_cast<std::size_t>(std::max(0, last - first + 1)));

    // One stored record, reused by AcceptRecord for each unit conversion.
    std::unique_ptr<CDbfObj> converter(NewStoredRecord());
    std::size_t filled = start;
    for (int number = first; number <= last; ++number) {
        std::unique_ptr<CTDbfObj>& slot = records[filled];
        // A slot already holding a text record is read into again; an empty one gets a new record.
        if (!slot) slot.reset(NewRecord(1, FALSE));
        // A failed read ends the range and keeps the records placed so far.
        if (!slot->Read(&input, number)) break;
        // A rejected record's slot is emptied and not counted, so the next record is read into the
        // same slot and the placed records stay without gaps.
        if (AcceptRecord(slot.get(), number, validate, checkKey, metric, *converter))
            ++filled;
        else
            slot.reset();
    }
    // Drops the slots left over by rejected records, a short read or, with replace, records beyond
    // the range.
    records.resize(filled);
    std::fclose(file);
    // Counts only the records placed by this call, not the vector's size.
    return static_cast<int>(filled - start);
}

BOOL CStaticBufferedDoc::AcceptRecord(CTDbfObj* record, int number, BOOL validate, BOOL checkKey, BOOL metric,
                                      CDbfObj& converter) {
    int field = 0;
    // Validation reports the failing field through `field`; without validate the id stays 0.
    unsigned id = validate ? static_cast<unsigned>(record->Validate(true, &field)) : 0;
    if (id == 0 && checkKey) {
        // The key check runs only on a record that passed validation, and reports no field.
        id = CheckKeyUnique(record);
        field = 0;
    }
    if (id != 0) {
        // The record's number is shown 1-based.
        ShowRecordError(id, record, IDS_FILE_READ_ERROR, field, number + 1, 0);
        return FALSE;
    }
    // The text record is loaded into the stored converter, flagged as user data there, and copied
    // back into the text record.
    if (metric) {
        converter.SetFromText(record);
        converter.SetFlags(static_cast<std::uint8_t>(converter.GetFlags() | apx::core::kRecordUserData));
        converter.CopyToText(record, true);
    }
    // A table at the study's level marks every record it accepts as user data.
    if (m_locationFlags & apx::app::kLocationStudy)
        record->SetFlags(static_cast<std::uint8_t>(record->GetFlags() | apx::core::kRecordUserData));
    return TRUE;
}

BOOL CStaticBufferedDoc::WriteRecordsTo(apx::core::TableByteStream& out, int layout, int* count) {
    std::vector<std::unique_ptr<CTDbfObj>> block;
    int written = 0;
    BOOL result = TRUE;
    const int total = GetRecordCount();
    // For example 13500 records give blocks at 0, 6000 and 12000, the last wanting 1500; the loop
    // stops after a failed block.
    for (int start = 0; start < total && result; start += kBlockSize) {
        // A block read short would leave records out of the export unnoticed.
        const int wanted = std::min(kBlockSize, total - start);
        // Without validation or key check no record is rejected, so a shortfall can only come from
        // a failed read.
        if (ReadRecordRange(block, start, start + kBlockSize - 1, TRUE, FALSE, FALSE, UsesMetricUnits()) != wanted)
            result = FALSE;
        for (const auto& record : block) {
            // After a short block none of its records are written.
            if (!result) break;
            CString line;
            // The DBF layout writes the record to the document's own table stream, not to `out`;
            // other layouts format a text line and write it to `out`.
            const bool ok = layout == apx::app::kLayoutDbf
                                ? record->WriteChecked(m_pTableStream.get())
                                : (FormatRecordLine(line, record.get(), 0, layout), WriteLine(out, line));
            if (!ok) {
                result = FALSE;
                break;
            }
            ++written;
        }
    }
    block.clear();
    // The count holds the records written even when the export fails part way.
    if (count != nullptr) *count = written;
    return result;
}
