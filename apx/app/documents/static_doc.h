#pragma once
// CStaticDoc: the document under every table. It reads the whole table at open (checking
// each record of a study table and asking about the bad ones), keeps the records as typed
// records in a key index, answers key queries, tells its views about changes and writes the
// user and changed records back in key order, replacing the file only when all is written.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "apx/core/tables/dbf_record.h"
#include "apx/core/tables/dbf_stream.h"
#include "apx/core/tables/record_key_tree.h"
#include "platform/qt/docview.h"

class CComboBox;
class CDC;
class CPrintInfo;
class CStaticDoc;
namespace apx::core {
class TableByteStream;
}

namespace apx::app {

struct DocListEntry;
struct PrintBlock;
struct PrintLayout;

// Location flags of a table document.
inline constexpr std::uint8_t kLocationStudy = 0x01;
inline constexpr std::uint8_t kLocationCase = 0x02;
inline constexpr std::uint8_t kLocationChanged = 0x04;
inline constexpr std::uint8_t kLocationUser = 0x80;

// What a table document tells its views about changed records.
struct ChangeHint {
    enum Kind { kAdded = 1, kDeleted = 2, kReplaced = 3, kSelect = 4, kReload = 6 };
    enum Origin { kOnly = 1, kMiddle = 2, kFirst = 3, kLast = 4 };
    int kind = 0;
    int origin = kOnly;
    core::CTDbfObj* record = nullptr;
    core::CTDbfObj* second = nullptr;
    unsigned id = 0;  // the record list control (400) for the document's own records
};

// The batch origin of record `i` of `n`.
int BatchOrigin(int i, int n);

// Export As ranges: every record of the table, the records the view shows, the selected ones.
inline constexpr int kExportAllRecords = 4;
inline constexpr int kExportVisible = 1;
inline constexpr int kExportSelected = 3;

// Implemented by the views of table documents: form, row and chart views.
class TableDocView {
public:
    enum Kind { kFormView, kRowView, kChartView };
    // Where Export As takes its records from.
    enum ExportSource { kExportWholeTable, kExportTheseRecords, kExportNothing };
    virtual ~TableDocView() = default;
    virtual Kind GetTableViewKind() const = 0;
    virtual BOOL OnDocHint(CView* sender, ChangeHint* hint) = 0;
    virtual BOOL OnLookupHint(CDocument* sender, ChangeHint* hint) = 0;
    virtual BOOL IsViewMetric() const = 0;
    // Replaces an entry of one of the view's combo boxes (null: none removed or none added).
    virtual BOOL ReplaceComboString(int /*id*/, const char* /*oldText*/, const char* /*newText*/) {
        return FALSE;
    }
    // A form view may refuse to leave a record being edited.
    virtual BOOL CommitBeforeClose() { return TRUE; }
    // The ranges Export As offers for the view: 4 all records, 1 visible, 1 and 2 selected.
    virtual unsigned GetExportFormats() const { return kExportAllRecords; }
    // The records of an export range, not owned by the caller.
    virtual ExportSource GetExportRecords(int /*range*/, std::vector<core::CTDbfObj*>& /*out*/) {
        return kExportWholeTable;
    }
    // Printing: the column layout the view prints with, and the records of a job (all or
    // the selection); FALSE prints the table's records instead.
    virtual int GetPrintLayout() const { return 1; }
    virtual BOOL GetPrintRecords(BOOL /*selection*/, std::vector<core::CTDbfObj*>& /*out*/) {
        return FALSE;
    }
};

// What the Export As dialog hands back.
struct ExportRequest {
    CString path;
    int format = 0;  // 0 dBase, 1 fixed-width text, 2 delimited text; 0x80 adds lat/longs
    int range = kExportAllRecords;
    BOOL append = FALSE;
};
// Runs the Export As dialog for a document and a format mask; FALSE when it was not left
// with OK. The application installs the dialog, which lives above the documents; without
// one Export As does nothing. Setting one gives back the one it replaces.
using ExportDialogRunner =
    std::function<BOOL(CStaticDoc& doc, unsigned formatMask, ExportRequest& out)>;
ExportDialogRunner SetExportDialogRunner(ExportDialogRunner runner);
// Runs the installed Export As dialog; FALSE without one or when it was not left with OK.
BOOL RunExportDialog(CStaticDoc& doc, unsigned formatMask, ExportRequest& out);

// Column layouts of a table's text forms.
enum ColumnLayout { kLayoutDbf = 0, kLayoutFixed = 1, kLayoutDelimited = 2 };

}  // namespace apx::app

class CStaticDoc : public CDocument {
    DECLARE_DYNAMIC(CStaticDoc)
public:
    using CTDbfObj = apx::core::CTDbfObj;
    using CDbfObj = apx::core::CDbfObj;
    using ChangeHint = apx::app::ChangeHint;

    CStaticDoc();
    ~CStaticDoc() override;

    // ---- CDocument
    void SetTitle(const char* title) override;
    BOOL IsModified() override { return m_bModified; }
    void SetModifiedFlag(BOOL modified = TRUE) override { m_bModified = modified; }
    void DeleteContents() override;
    BOOL OnNewDocument() override { return FALSE; }
    BOOL OnOpenDocument(const char* path) override;
    // Null: the document's own path.
    BOOL OnSaveDocument(const char* path) override;
    void OnCloseDocument() override;
    BOOL CanCloseFrame(CFrameWnd*) override { return TRUE; }
    BOOL SaveModified() override;
    // Saves a modified table into its file in `folder`, the folder that holds it as its
    // caller opened it: the table is written and put in place relative to the folder, never
    // by path. FALSE (reported) when it could not be written; the file is then as it was.
    BOOL SaveModifiedInto(const apx::platform::FolderHandle& folder);
    // Reads the table file again, dropping what was changed in memory, and tells the views
    // to reload.
    BOOL ReloadFromFile();

    // ---- Location and title
    virtual void SetDocumentPath(const char* path);
    CString AppendLocationToTitle(const CString& title) const;
    BOOL IsCaseFile() const;
    static CString GetTemplateTablePath(const char* name);
    std::uint8_t GetLocationFlags() const { return m_locationFlags; }
    std::uint8_t GetRelationKind() const { return m_relationKind; }
    void SetRegistrationEntry(apx::app::DocListEntry* entry) { m_pEntry = entry; }
    apx::app::DocListEntry* GetRegistrationEntry() const { return m_pEntry; }
    std::int64_t GetModifiedTime() const { return m_modifiedTime; }
    // TRUE: modified, now, and changed since the last save; FALSE clears the changed bit.
    void SetModifiedTime(BOOL modified);

    // ---- Key queries (patterns may hold the key wildcard)
    virtual BOOL HasKey(const char* key) const;
    virtual CDbfObj* FindRecord(const char* key) const;
    virtual int FindRecords(const char* pattern, std::vector<CDbfObj*>& out) const;
    virtual BOOL CountRecordsWithKey(const char* pattern, int* count) const;
    virtual BOOL KeyExists(const char* key) const;
    // 0, or IDS_DUPLICATE_KEY when the record's key is stored.
    virtual unsigned CheckKeyUnique(const CTDbfObj* record) const;
    // source 0: the secondary keys; 1: every record key in key order.
    virtual int GetKeyList(std::vector<CString>& out, int source) const;
    virtual int FillKeyCombo(CComboBox* combo, const char* pattern) const;
    // Text copies in the units of `view` (English without one); pattern null: all.
    virtual BOOL GetRecords(CView* view, std::vector<std::unique_ptr<CTDbfObj>>& out,
                            const char* pattern);
    // The fields of the first stored record whose first field, right-trimmed, is `first`
    // (without regard to case), as the table's file would hold them, right-trimmed; empty
    // when there is none.
    std::vector<std::string> StoredRowFields(const std::string& first);
    virtual BOOL GetStoredRecord(CTDbfObj* out, const CTDbfObj* keyRecord) const;
    // The records views and exports see: those of the index (buffered tables: the file's).
    virtual int GetRecordCount() const { return m_index.GetNodeCount(); }

    // ---- Secondary key map
    static BOOL UpdateKeyRefCount(std::map<std::string, int>& map, const char* oldKey,
                                  const char* newKey);
    virtual BOOL UpdateSecondaryKeys(const CTDbfObj* removed, const CTDbfObj* added);
    virtual void OnRecordLoaded(const CTDbfObj* record);
    // The key a record has in the secondary map; families with a map override it.
    virtual CString GetSecondaryKey(const CTDbfObj* record) const;

    // ---- Views
    virtual int UpdateViews(CView* sender, ChangeHint* hint, BOOL senderLast);
    virtual BOOL SendHintToView(CView* view, ChangeHint* hint, CView* sender);
    virtual BOOL IsViewMetric(CView* view) const;
    virtual BOOL UsesMetricUnits() const;
    CView* GetViewOfClass(const CRuntimeClass* cls) const;
    // Every form view with a control of that id replaces the entry; blank texts count as
    // absent. FALSE when a form refuses.
    virtual BOOL ReplaceComboStringInViews(int id, const char* oldText, const char* newText);
    // The document's own template for 0, else the registered template of that string id.
    CDocTemplate* FindDocTemplate(unsigned id) const;
    // The caption of a window on the document for template string `id` (0: the title).
    CString GetFrameTitleText(unsigned id) const;
    virtual void SetFrameTitle(CView* view, unsigned id);
    // The frame of a view of the template's view class, activated; else a new one.
    CFrameWnd* ActivateViewOfTemplate(CDocTemplate* tpl);
    CFrameWnd* OpenViewOfTemplate(CDocTemplate* tpl);

    // ---- Messages
    void ShowDocError(unsigned textId, unsigned captionId, const char* argument) const;
    // A message and its caption by string id, as they are.
    int ShowIdMessage(unsigned textId, unsigned captionId) const;
    int ShowRecordError(unsigned textId, const CTDbfObj* record, unsigned captionId, int field,
                        int recordNumber, unsigned questionId);
    void FormatFieldError(unsigned textId, CString& out, const CTDbfObj* record, int field);

    // ---- Families
    virtual CTDbfObj* NewRecord(std::uint8_t flags, BOOL defaults) = 0;
    virtual CDbfObj* NewStoredRecord() = 0;
    // Whether the document may close; editable documents close their forms and save.
    virtual BOOL CloseFormViews() { return TRUE; }

    // ---- Column layout (apx::app::ColumnLayout; fields from 1)
    virtual int GetFieldCount(int layout) const;
    virtual char GetFieldType(int field, int layout) const;
    // Characters; with the heading, a fixed-width column is as wide as its field name.
    virtual int GetColumnWidth(int field, int layout, BOOL withHeading) const;
    virtual int GetLineWidth(int layout) const;
    // The field name, centred in its column for fixed-width text; FALSE (empty) for a field
    // or layout that does not exist.
    virtual BOOL GetColumnHeading(CString& out, int field, int layout) const;
    virtual int GetColumnHeadings(std::vector<CString>& out, int layout) const;
    // 0 left, 1 right, 2 centred.
    virtual int GetColumnAlignment(int field, int layout) const;
    // The record's line, or only field `field` (0: all); the line's length.
    virtual int FormatRecordLine(CString& out, CTDbfObj* record, int field, int layout);

    // ---- Export and clipboard
    // Every stored record in key order: dBase records through the table stream, which the
    // caller has attached to `out`, or text lines; *count gets the number written.
    virtual BOOL WriteRecordsTo(apx::core::TableByteStream& out, int layout, int* count);
    // Writes the records (null: the whole table) to a file in format 0 (dBase), 1 (fixed-
    // width text with a heading line) or 2 (delimited text after the field names). A file
    // is replaced or appended to only when everything is written; a dBase append needs a
    // table of this table's fields. Failures are reported except that refusal.
    virtual BOOL ExportToFile(const char* path, int format, BOOL append,
                              const std::vector<CTDbfObj*>* records);
    // The records as text lines, each ending CR LF, after the headings when asked.
    BOOL CopyRecordsToClipboard(CView* view, const std::vector<CTDbfObj*>& records, int layout,
                                BOOL withHeadings);

    // ---- Drawing and printing (table_printing.cpp); widths in device pixels
    virtual int GetColumnPixelWidth(CDC* dc, int field, int layout);
    virtual int GetLinePixelWidth(CDC* dc, int layout);
    virtual int GetColumnPixelWidths(CDC* dc, std::vector<int>& out, int layout);
    // The fields (from 1) and lines of a block that fit the page, or on screen lie in the
    // clip box; FALSE when none fit.
    virtual BOOL LayoutPageColumns(CDC* dc, const std::vector<int>& widths,
                                   apx::app::PrintBlock& block, int layout);
    // One record's fields first..last at the DC's position, each aligned in its column.
    virtual BOOL PrintRecordLine(CDC* dc, CTDbfObj* record, const std::vector<int>& widths,
                                 int firstField, int lastField, int layout);
    // `text`, or "<title>  page <n>", centred on the page's last line.
    virtual void PrintPageFooter(CDC* dc, CPrintInfo* info, const char* text);
    // Only form and row views print.
    BOOL PreparePrinting(CView* view, CPrintInfo* info);
    apx::app::PrintLayout* BeginPrinting(CView* view, CDC* dc, CPrintInfo* info);
    void PrintPage(CDC* dc, CPrintInfo* info, const std::vector<CString>* headings);
    BOOL PrintRecords(CDC* dc, const std::vector<CTDbfObj*>& records,
                      const std::vector<int>& widths, int firstField, int firstRecord,
                      int lastField, int lastRecord, int layout);
    // Lines first..last of `texts`, one per line (layout 2), or as one heading line of the
    // columns first..last centred over them (layout 1).
    BOOL PrintLines(CDC* dc, const std::vector<CString>& texts, int first, int last,
                    const std::vector<int>& widths, int layout);
    static void DestroyPrintLayout(CPrintInfo* info);
    // The part of the page to print on: the printer's printable area inside the user's margins.
    static BOOL GetPrintableRect(CDC* dc, CRect* rect);
    // The printable area's edges on the sheet (left, top, right, bottom); FALSE without a page.
    static BOOL GetPrinterPageGeometry(CDC* dc, CRect* offsets);

    // ---- Reading and writing
    // The relation kind of the document's class, taken at every open; FALSE without one.
    BOOL TakeRelationKind();
    // A missing study table reads as its empty template (its fields, no records) and gets its
    // file only when it is saved with a change; the file stays open.
    BOOL OpenTableStream(const char* path, std::FILE*& file);
    BOOL OpenTemplateInstead(const char* path, std::FILE*& file);
    // TRUE when the header's descriptors are all read; families check their fields too.
    virtual BOOL ReadTableHeader(apx::core::DbfStream& stream);
    // The layout check of a table class at open: the header (read here, or already read with
    // result `read`) against the expected fields in order. A mismatch shows
    // IDS_INCORRECT_FILE_FORMAT, or IDS_INCORRECT_FIELD_TYPE naming the first field that differs,
    // under "File read error" and gives FALSE.
    BOOL CheckTableLayout(apx::core::DbfStream& stream,
                          const std::vector<apx::core::DbfFieldCheck>& fields) const;
    BOOL CheckReadLayout(const apx::core::DbfStream& stream, int read,
                         const std::vector<apx::core::DbfFieldCheck>& fields) const;
    // Fixed headings of a family's fixed-width text columns (fields from 1): the heading
    // centred in its column, FALSE and empty for a field without one; the column at least
    // as wide as its heading when asked. Other layouts take the dBase names and widths.
    BOOL FixedColumnHeading(CString& out, int field, int layout,
                            const std::vector<const char*>& headings) const;
    int FixedColumnWidth(int field, int layout, BOOL withHeading,
                         const std::vector<const char*>& headings) const;
    // IDS_SUCCESS, the id of the last dropped record, or 0 when reading had to stop.
    virtual unsigned ReadAllRecords(apx::core::DbfStream& stream, std::uint8_t recordFlags);
    // Writes the user and changed records in key order (or the family's order) to `target`,
    // replacing it only when everything was written: 0 or the message id of the failure
    // (already shown).
    virtual unsigned WriteAllRecords(const char* target);
    // Writes the records to be saved through `save`, given their count and the writer of
    // each; `target` names the file in messages.
    using TableSaver =
        std::function<unsigned(int count, const apx::core::DbfRecordWriter& writeRecord)>;
    unsigned WriteRecordsWith(const char* target, const TableSaver& save);
    // The order in which records are written, given in key order; a family whose rows keep
    // their own order puts them in it.
    virtual void OrderForWriting(std::vector<CDbfObj*>& /*records*/) const {}
    BOOL OfferSaveOriginal(BOOL ask);
    apx::core::DbfStream& GetTableStream() { return *m_pTableStream; }
    apx::core::RecordKeyTree& GetIndex() { return m_index; }

protected:
    class StreamOwner : public apx::core::DbfStreamOwner {
    public:
        explicit StreamOwner(const CStaticDoc* doc) : m_doc(doc) {}
        CString GetTitle() const override { return m_doc->GetTitle(); }
        CString GetTablePath() const override { return m_doc->GetPathName(); }

    private:
        const CStaticDoc* m_doc;
    };

    // A line of an exported text file.
    static BOOL WriteLine(apx::core::TableByteStream& bytes, const CString& line);
    // File > Export As.
    void OnFileExportAs();
    DECLARE_MESSAGE_MAP()

    // Reads path's table into the index, asking about bad records; the read result.
    unsigned ReadTableFile(std::FILE* file);
    CString FieldName(int field) const;
    // A Yes/No question captioned with the title.
    int Ask(unsigned textId, const std::string& argument) const;

    apx::core::RecordKeyTree m_index;
    std::uint8_t m_locationFlags = 0;
    std::unique_ptr<apx::core::DbfStream> m_pTableStream;
    apx::app::DocListEntry* m_pEntry = nullptr;
    std::uint8_t m_relationKind = 0;
    std::int64_t m_modifiedTime = 0;
    std::unique_ptr<std::map<std::string, int>> m_pSecondaryKeys;
    StreamOwner m_streamOwner{this};

private:
    BOOL ExportTable(apx::core::TableByteStream& bytes, std::FILE* file, bool appending,
                     const std::vector<CTDbfObj*>* records);
    BOOL ExportText(apx::core::TableByteStream& bytes, int format, bool appending,
                    const std::vector<CTDbfObj*>* records);
    BOOL WriteGivenRecords(apx::core::TableByteStream& bytes, int layout,
                           const std::vector<CTDbfObj*>& records, int* count);
};

namespace apx::app {
// Deletes every record of the array and empties it.
void DeleteAllInArray(std::vector<core::CTDbfObj*>& records);
}  // namespace apx::app
