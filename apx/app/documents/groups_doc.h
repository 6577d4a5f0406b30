#pragma once
// The aircraft groups of the study (group.dbf): one assignment per aircraft, naming its
// group and the aircraft's kind (C civil, M military, H helicopter). A stand-in over the
// generic table document until the operations family is linked: the assignment rows keep
// the file's fields (aircraft, group, kind code) and add what the group assignment and the
// group-percent commands ask of them.
#include "apx/app/documents/stand_in_doc.h"

class CComboBox;

namespace apx::app {

// The index of a kind code in the aircraft-kind choice list ("CMH"): -1 for another code.
int AircraftKindIndex(char code);
// The kind code of choice `index`; 0 outside the list.
char AircraftKindCode(int index);

}  // namespace apx::app

// A stored assignment.
class CGroups : public apx::app::StandInRow {
public:
    void SetFromText(const apx::core::CTDbfObj* text) override;
    void Copy(const apx::core::CDbfObj& other) override;
    // The group identifier as the record holds it (12 characters, blank padded).
    void GetGroupId(CString& out) const;
    int GetKindIndex() const { return m_kind; }

private:
    int m_kind = -1;
};

// An assignment being edited.
class CTGroups : public apx::app::CTStandInRow {
public:
    static constexpr int kIdWidth = 12;
    CTGroups(std::uint8_t flags, BOOL defaults);

    CString GetAircraftId() const { return GetField(1); }
    CString GetGroupId() const { return GetField(2); }
    char GetKindCode() const;
    void SetAircraftId(const CString& id) { SetField(1, id); }
    void SetGroupId(const CString& id) { SetField(2, id); }
    void SetKindCode(char code);
    // Identifiers trimmed, upper-cased and padded to 12; the kind code upper-cased.
    void Normalize(bool all) override;
};

class CGroupsDoc : public CStandInDoc {
    DECLARE_DYNCREATE(CGroupsDoc)
public:
    CGroupsDoc();

    apx::core::CTDbfObj* NewRecord(std::uint8_t flags, BOOL defaults) override;
    apx::core::CDbfObj* NewStoredRecord() override { return new CGroups; }

    // Empties the combo box and adds each group identifier of the assignments of that kind
    // index once (99: every kind); the combo box's count.
    virtual int FillGroupCombo(CComboBox* combo, int kind, UINT controlId);
    // Whether an assignment of that kind index (0 civil, 1 military, 2 helicopter) exists.
    virtual BOOL HasGroupsOfKind(int kind) const;
    // Every stored assignment, in key order.
    std::vector<const CGroups*> GetAssignments() const;

    // Reads the table file again, dropping what was changed in memory, and tells the views
    // to reload.
    BOOL ReloadFromFile();
};
