#pragma once
// The record forms of tracks (CTrackForm) and of track segments (CTrackSegForm). Both pick
// a start (runway end, helipad or the overflight pseudo-runway) at the top; the segment
// form then picks one of its tracks. Points tracks and their points are edited in the track
// editor only, and while the editor is open both forms are read-only.
#include "apx/airport/layout_form.h"

class CTrackDoc;

namespace apx::core {
class CodeList;
}

// The start combo and the text of its entries, shared by both forms.
class CStartForm : public CLayoutForm {
    DECLARE_DYNAMIC(CStartForm)
public:
    explicit CStartForm(UINT idTemplate) : CLayoutForm(idTemplate) {}

    // For the start combo the pseudo-runway goes back to the end of the list.
    BOOL ReplaceComboString(int id, const char* oldText, const char* newText) override;
    // The record list is enabled while there is a record.
    void EnableControls(BOOL enable) override;
    // The input graphics opened (on) or closed.
    void SetReadOnly(BOOL on) override;

protected:
    // The base's update, then read-only while the track editor shows `tracks`.
    void FinishInitialUpdate(const CTrackDoc* tracks);
    // The runway ends and helipads, then the pseudo-runway; the first selected.
    void FillStartCombo();
    // The selected start, blank-padded to 8; empty without one.
    CString SelectedStart() const;
    bool IsPseudoRunwaySelected() const;
    // `record`, else the current record; null, with the controls emptied and disabled, when
    // there is none or the form is read-only.
    CTDbfObj* RecordToShow(CTDbfObj* record);
    // Commit and Revert: the base rule while the input graphics are closed.
    void OnUpdateCommitRevert(CCmdUI* ui);
    // Whether Add, Delete, Cut and Paste may be offered beyond the base rules.
    bool EditingAllowed() const override = 0;
    // The controls for no record.
    virtual void ShowEmpty() = 0;
    DECLARE_MESSAGE_MAP()
};

class CTrackForm : public CStartForm {
    DECLARE_DYNCREATE(CTrackForm)
public:
    CTrackForm();

    void OnInitialUpdate() override;
    void FillList(const CString* keyFilter) override;
    BOOL OnLookupHint(CDocument* sender, ChangeHint* hint) override;
    int ValidateRecord(CTDbfObj* record) override;
    void ShowRecord(CTDbfObj* record) override;
    // Points tracks are left out of a deletion (IDS_USE_INPUT_GRAPHICS).
    int GetSelectedRecords(Records& out, UINT commandId) override;
    // List: "operation-track-sub"; start combo: the runway id.
    void GetRecordText(CString& out, const CTDbfObj* record, int controlId) override;
    CTDbfObj* NewRecordObject() override;
    BOOL IsRecordOfView(const CTDbfObj* record) override;
    BOOL PrepareRecordForPaste(CTDbfObj* record) override;
    BOOL AskCommitIfChanged(const CTDbfObj* record, BOOL ask) override;
    BOOL IsControlEnabled(CWnd* child, BOOL enable) override;

protected:
    void OnStartChange();
    bool EditingAllowed() const override;
    void ShowEmpty() override;
    DECLARE_MESSAGE_MAP()

private:
    // The operations offered for a start: CIR never, OVF only on the pseudo-runway.
    void FillOperationCombo(const CString& runwayId);
    const apx::core::CodeList& OperationsFor(const CString& runwayId) const;
    void ShowDeltaControls(bool show);

    BOOL m_bHelipadPoints = FALSE;
    CString m_deltaUnit;
};

class CTrackSegForm : public CStartForm {
    DECLARE_DYNCREATE(CTrackSegForm)
public:
    CTrackSegForm();

    void OnInitialUpdate() override;
    void FillList(const CString* keyFilter) override;
    BOOL OnLookupHint(CDocument* sender, ChangeHint* hint) override;
    int ValidateRecord(CTDbfObj* record) override;
    void ShowRecord(CTDbfObj* record) override;
    // List: the segment number; 677: the runway id; 700: "operation-track-sub".
    void GetRecordText(CString& out, const CTDbfObj* record, int controlId) override;
    CTDbfObj* NewRecordObject() override;
    BOOL IsRecordOfView(const CTDbfObj* record) override;
    BOOL PrepareRecordForPaste(CTDbfObj* record) override;
    BOOL AskCommitIfChanged(const CTDbfObj* record, BOOL ask) override;
    void EnableControls(BOOL enable) override;
    BOOL IsControlEnabled(CWnd* child, BOOL enable) override;

    // The parameter labels and edits for a segment type (0 straight .. 3 point).
    void SetParamControls(int type);

protected:
    void OnStartChange();
    void OnTrackChange();
    void OnTypeChange();
    bool EditingAllowed() const override;
    // Add is tried without a track too: the new record then says that one is missing.
    bool AddingAllowed() const override;
    void ShowEmpty() override;
    DECLARE_MESSAGE_MAP()

private:
    void FillTrackCombo();
    bool IsPointsTrackSelected() const;
    // The selected type index (-1: none); selects `type`, adding "Points" only for it.
    int SelectedType() const;
    void SelectType(int type);
    void SetStartLabel();

    bool m_bShowing = false;
};
