#pragma once
// CAPXFormView: the record form of every table. The base owns what all tables share: the
// record list (control 400, one text record per row, owned by the list), which record is
// current, the editing cycle (select, show, edit, validate, commit, revert: leaving a record
// commits it, and a record that does not validate keeps the user on it), the record
// commands of the Edit menu, the record clipboard, the record panes of the status bar, the
// confirmation options, the combo boxes that list other tables' keys, and the frame's size.
// Edits are made on copies and reach the document only through a commit.
//
// A family's form gives the template of one record's controls (the list on the left) and
// overrides two operations:
//
//   class CFooForm : public CAPXFormView {
//       DECLARE_DYNCREATE(CFooForm)
//   public:
//       CFooForm() : CAPXFormView(IDD_FOO) {}
//       // Reads the controls into the record and checks it: 0 valid, the ordinal (1..399)
//       // of the first invalid field, or 400 and above when the family has said why.
//       int ValidateRecord(CTDbfObj* record) override;
//       // Fills the controls from the record (null: the current one), then calls the base.
//       void ShowRecord(CTDbfObj* record) override;
//   };
//
// The other operations are the families' hooks: what a row says (GetRecordText), which
// records a form lists (FillList with a key pattern, IsRecordOfView), what a paste may take
// (PrepareRecordForPaste), combo boxes of related tables (IsLookupControl,
// OnLookupComboChange, OnLookupHint), controls kept read-only (IsControlEnabled) and unit
// labels (SetUnitsLabel, SetFieldUnitsLabel). Families that know some of these under other
// names override them here: AcceptPastedRecord and AdoptPastedRecord are
// PrepareRecordForPaste; IsRecordInSelection and IsRecordListed are IsRecordOfView;
// AcceptsLookupRecord and IsLookupRecord are IsLookupControl; SetChoiceLabel is
// SetUnitsLabel; AppendUnitToLabel is SetFieldUnitsLabel; OnFilterComboChange is
// OnLookupComboChange.
#include <vector>

#include "apx/app/documents/static_doc.h"
#include "apx/res/ids.h"
#include "platform/qt/docview.h"

class CAPXDoc;
class CListBox;
class CProfileMgr;
namespace apx::core {
class CodeList;
class FieldFormat;
}  // namespace apx::core

class CAPXFormView : public CFormView, public apx::app::TableDocView {
    DECLARE_DYNAMIC(CAPXFormView)
public:
    using CTDbfObj = apx::core::CTDbfObj;
    using ChangeHint = apx::app::ChangeHint;
    using Records = std::vector<CTDbfObj*>;

    // The record list of every form template.
    static constexpr int kRecordList = static_cast<int>(IDC_RECORD_LIST);
    // ValidateRecord results from here on mean "invalid, and the family has said why".
    static constexpr int kReportedInvalid = 400;
    // The Export As formats a form offers: all records, visible, selected only.
    static constexpr unsigned kFormExportFormats = 7;

    // The confirmation options (the Options dialog sets them directly).
    static inline BOOL s_bConfirmDelete = FALSE;
    static inline BOOL s_bConfirmCommit = FALSE;

    explicit CAPXFormView(UINT idTemplate);
    ~CAPXFormView() override;

    // ---- Framework
    BOOL Create(CFrameWnd* frame, CCreateContext* context) override;
    // Frame caption, the frame sized to the form, the list filled (its first row current),
    // then the current record shown.
    void OnInitialUpdate() override;
    void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;
    // Notes the user's edits of the record's controls before their handlers run.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // ---- Table views
    Kind GetTableViewKind() const override { return kFormView; }
    BOOL IsViewMetric() const override { return IsMetricUnits(); }
    // All records: the table; visible: the list's records; selected: the selected ones.
    ExportSource GetExportRecords(int range, Records& out) override;

    // ---- Own operations (the families' hooks)
    // Refills the list from the document: every record (null), the records matching a key
    // pattern with the key wildcard, or the one record of a key.
    virtual void FillList(const CString* keyFilter);
    // A change of this form's table (kinds: 1 added or changed, 2 deleted, 3 replaced,
    // 4 select, 6 reload).
    BOOL OnDocHint(CView* sender, ChangeHint* hint) override;
    // A change of a related table, for the combo box `hint->id`. Hints from related tables
    // name no control (id 0): a family with lookup combo boxes passes such a hint on once
    // per combo box with that box's id.
    BOOL OnLookupHint(CDocument* sender, ChangeHint* hint) override;
    virtual int ValidateRecord(CTDbfObj* record) = 0;
    // Null: the current record. Without one the controls are disabled and the panes cleared.
    virtual void ShowRecord(CTDbfObj* record);
    // Replaces an entry of a combo box (null: none removed or none added), keeping the
    // selection on the same entry or, when the selected one was replaced, on its successor.
    BOOL ReplaceComboString(int id, const char* oldText, const char* newText) override;
    // A study table's current record is committed before its window closes.
    BOOL CommitBeforeClose() override;
    virtual BOOL IsMetricUnits() const;
    // The combo's selection when it shows exactly the record's text for that box, else -1.
    virtual int FindComboSelection(int id, const CTDbfObj* record);
    // "<label> (<code list text at index>)"; "()" for an index outside the list.
    virtual void SetUnitsLabel(int id, const apx::core::CodeList& list, int index);
    // Appends " (<unit>)" of the field's English or metric unit to the label.
    virtual void SetFieldUnitsLabel(int id, BOOL metric, const apx::core::FieldFormat& format);
    // The frame shows the whole form; with limit it is not made larger.
    virtual void SizeFrameToForm(BOOL limit);
    // The selected rows' records in row order; `commandId` (32985 delete, 57634 copy,
    // 57604 export) lets a family leave some out.
    virtual int GetSelectedRecords(Records& out, UINT commandId);
    unsigned GetExportFormats() const override { return kFormExportFormats; }
    // Validates and stores the current record: the record stored (the current row's), or
    // null when there is none or it stays unsaved.
    virtual CTDbfObj* CommitRecord(BOOL notify);
    // The text of a record in the list (400) or in a combo box: its key.
    virtual void GetRecordText(CString& out, const CTDbfObj* record, int controlId);
    // A record of the document's family with its defaults, user data, in the form's units.
    virtual CTDbfObj* NewRecordObject();
    virtual BOOL IsRecordOfView(const CTDbfObj* record);
    // Whether a clipboard record may be pasted here (after the family changed it, for
    // example to a new key); none by default.
    virtual BOOL PrepareRecordForPaste(CTDbfObj* record);
    // Copy As: in a study table the user names the pasted record's new identifier, which
    // it takes with the flags of the study's own modified records; FALSE (not pasted)
    // outside the study or when the user cancels.
    BOOL PrepareCopyAs(CTDbfObj* record);
    // A change of a combo box that decides which records the list shows.
    virtual BOOL OnLookupComboChange(int id, BOOL refill);
    // Whether `record` (an edited copy) is to be stored: not when it equals the current
    // committed record; asks when `ask`.
    virtual BOOL AskCommitIfChanged(const CTDbfObj* record, BOOL ask);
    virtual BOOL IsLookupControl(int id, const CTDbfObj* record);
    // Controls whose bottom lies below the list's top (the list too); those above stay.
    virtual void EnableControls(BOOL enable);
    virtual BOOL IsControlEnabled(CWnd* child, BOOL enable);
    // Yes/No: the two confirmations under "Action Confirmation <title>", other texts under
    // "Action Confirmation".
    virtual BOOL ConfirmAction(UINT messageId);
    // The Edit menu's record commands.
    virtual void AddRecord();
    virtual void DeleteRecords();
    virtual void CutRecords();
    virtual void CopyRecords();
    virtual void PasteRecords();
    virtual CTDbfObj* CommitRecordNow();
    virtual void RevertRecord();
    // File > Print and Print Preview: the document prints the table's records.
    virtual void OnFilePrint();
    void OnFilePrintPreview();
    void OnPrepareDC(CDC* dc, CPrintInfo* info) override;
    BOOL OnPreparePrinting(CPrintInfo* info) override;
    void OnBeginPrinting(CDC* dc, CPrintInfo* info) override;
    void OnPrint(CDC* dc, CPrintInfo* info) override;
    void OnEndPrinting(CDC* dc, CPrintInfo* info) override;
    // The selected records for a selection, else the table's.
    BOOL GetPrintRecords(BOOL selection, Records& out) override;
    virtual void OnRecordListSelChange();

    // ---- The editing cycle and the list
    // Moves to the list's caret row, committing the record left first; FALSE when the move
    // fails (the user stays on the current record).
    BOOL SelectCaretRecord(BOOL show);
    BOOL IsCurrentRecordNew() const;
    int GetCurrentRow() const { return m_nCurrentRow; }
    CTDbfObj* GetCurrentRecord() const { return GetRecordAt(m_nCurrentRow); }
    static int GetComboCurSel(const CWnd* window, int id);
    static int GetComboCurSelText(const CWnd* window, int id, CString& out);
    int GetListRecords(Records& out) const;
    // The row of a record by its text; a new and a committed record of one text differ.
    int FindRecordRow(const CTDbfObj* record) const;
    CTDbfObj* GetRecordAt(int row) const;
    // Deletes the rows' records and empties the list.
    void ClearRecordList();
    // The record panes (0: all three) for the record.
    void UpdateStatusPanes(const CTDbfObj* record, UINT pane);

    // The confirmation options and their texts at start-up; the options back at exit.
    static void LoadRecordOptions(const CProfileMgr* profile);
    static void SaveRecordOptions(CProfileMgr* profile);

protected:
    CListBox& RecordList() const;
    CStaticDoc* GetTableDoc() const;
    // The document when it is an editable table, else null.
    CAPXDoc* GetEditableDoc() const;
    // The pane text for the record.
    CString PaneText(const CTDbfObj* record, UINT pane) const;
    bool IsStoredModified(const CTDbfObj* record) const;

    void OnDestroy();
    // Edit > Commit Record: stores what the controls show, edited or not.
    void OnEditCommitRecord();
    void OnUpdateRecordCommand(CCmdUI* ui);
    void OnUpdatePaste(CCmdUI* ui);
    void OnUpdatePane(CCmdUI* ui);
    void OnUpdatePrint(CCmdUI* ui);
    DECLARE_MESSAGE_MAP()

    int m_nCurrentRow = -1;
    BOOL m_bControlsEnabled = TRUE;

private:
    // Kinds of OnDocHint.
    void AddedToTable(CTDbfObj* record, int origin);
    void DeletedFromTable(CTDbfObj* record);
    void ReplacedInTable(CTDbfObj* old, const CTDbfObj* replacement);
    void SelectInTable(const CTDbfObj* record);
    // OnLookupHint of kind 3 from a document that renamed a key.
    void LookupReplaced(CDocument* sender, ChangeHint* hint);
    // A row added by its text with its record; the row.
    int AddRow(CTDbfObj* record);
    // The row moved to where its (new) text sorts, keeping selection and caret; the row.
    int ResortRow(int row);
    void MakeCurrent(int row);

    // Edit > Copy: false when the records' families cannot be read (nothing is copied then,
    // and a Cut deletes nothing).
    bool CopySelectedRecords();

    // Whether a notification came from the user's change of a record control (typing,
    // a click, a choice), not from the program setting it.
    bool IsUserEdit(int id, int code) const;

    UINT m_nTemplateStringId = 0;  // the template that made the view: its string names the frame
    // Whether the user changed a control since the record was shown: leaving a record
    // commits it only then. The second is the state before the notification being handled.
    BOOL m_bRecordEdited = FALSE;
    BOOL m_bEditedBeforeNotice = FALSE;
    BOOL m_bExplicitCommit = FALSE;
};
