#pragma once
// CProfileRowForm: the record form of the numbered rows of a profile (fixed points and
// procedure steps). The owner (airplane or helicopter) and the profile are chosen at the
// top; the list shows the rows of that profile by number, and a paste moves a row of the
// same operation into it.
#include <memory>

#include "apx/app/views/apx_form_view.h"

class CListBox;

namespace apx::profiles {
class CTProfileRow;
// The number after the highest one a record list shows, at most `max`: a gap left by a
// deleted row is not refilled.
int NextListedNumber(const CListBox& list, int max);
}  // namespace apx::profiles

class CProfileRowForm : public CAPXFormView {
    DECLARE_DYNAMIC(CProfileRowForm)
public:
    // With a key pattern as the base; without, the rows of the chosen profile.
    void FillList(const CString* keyFilter) override;
    // The list shows the number, the owner and profile lists their texts.
    void GetRecordText(CString& out, const CTDbfObj* record, int controlId) override;
    BOOL IsRecordOfView(const CTDbfObj* record) override;
    // Only in a study, onto a chosen profile of the row's own operation.
    BOOL PrepareRecordForPaste(CTDbfObj* record) override;

    CString SelectedProfileText() const;
    // The profile part of the key of the chosen owner and profile; empty without both.
    CString SelectedProfileKey() const;

protected:
    CProfileRowForm(unsigned dialogId, int ownerComboId);
    // The chosen owner's identifier as keys hold it; empty without one.
    virtual CString SelectedOwner() const = 0;
    // A blank row of the form's family, for its key rules.
    virtual std::unique_ptr<apx::profiles::CTProfileRow> NewKeyRow() const = 0;
    // What the owner list shows for a row's owner.
    virtual CString OwnerShown(const apx::profiles::CTProfileRow& row) const;
    // Whether a pasted row suits the chosen owner beyond its operation.
    virtual bool PasteSuitsOwner(const apx::profiles::CTProfileRow& row) const;

    // The thrust-unit index the owner list's entry carries for `owner` (null: the chosen
    // one); -1 when the owner is not listed.
    int OwnerThrustType(const char* owner) const;
    // Whether the chosen profile's text holds a reserved identifier of the standard data.
    bool IsChosenProfileReserved() const;
    // Commits the shown row under its own choice before the combo's new choice takes over;
    // false when the commit failed (the row and the old choice stay).
    bool CommitBeforeChoice(int comboId);
    // Selects the entry with that text, else the first.
    void SelectText(int id, const CString& text);
    static bool IsUserOrNew(const CTDbfObj* record);
    static CString Trimmed(CString text);
    // Add, Commit, Revert, Delete, Cut and Paste Records follow the family's rules.
    virtual void OnUpdateEditCommand(CCmdUI* ui) = 0;
    DECLARE_MESSAGE_MAP()

    const int m_ownerCombo;
};
