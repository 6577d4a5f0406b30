#pragma once
// CGroupsDoc: the study's aircraft group assignment (group.dbf). Every row names an aircraft
// of the civil, military or helicopter table. A group added here holds aircraft of one kind
// only, as flight requires; a stored group of two kinds is read as it is, its kind that of
// its first aircraft. The table has no form: the group assignment dialog edits it, and the
// group-percent tables and the Group Percents commands ask it about groups and kinds.
#include <vector>

#include "apx/app/documents/apx_doc.h"
#include "apx/app/documents/group_record.h"

class CComboBox;

class CGroupsDoc : public CAPXDoc {
    DECLARE_DYNCREATE(CGroupsDoc)
public:
    // Assignment changes reach the open group percents tables (their forms' group lists).
    CGroupsDoc() { m_bClientCascade = TRUE; }
    static constexpr int kAllKinds = 99;

    CTDbfObj* NewRecord(std::uint8_t flags, BOOL defaults) override;
    CDbfObj* NewStoredRecord() override;
    BOOL RestoreStandardRecords() override { return TRUE; }
    // The aircraft must be stored in one of the three aircraft tables (IDS_NO_CIVIL_AIRPLANE) and
    // be new (IDS_DUPLICATE_KEY).
    unsigned CheckKeyUnique(const CTDbfObj* record) const override;
    // A row of another kind than its group's is refused on the type field (IDS_VALUE_INVALID_TYPE).
    unsigned AddRecord(CView* sender, CTDbfObj* record, BOOL notify, BOOL senderLast) override;
    // Fields 1, 3 and 2 are checked in that order; further fields are not examined.
    BOOL ReadTableHeader(apx::core::DbfStream& stream) override;

    // Empties the combo box, then adds each group of that kind (99: of every kind) once, in
    // aircraft order; the box's entry count.
    virtual int FillGroupCombo(CComboBox* combo, int kind, UINT controlId = 0);
    // The kind of the first row of the group (exact 12-character comparison), or -1.
    virtual int GetGroupKind(const CString& group) const;
    // The aircraft of the group in aircraft order; their count.
    virtual int GetGroupAircraft(std::vector<CString>& out, const CString& group) const;
    // Whether any row has that kind (0 civil, 1 military, 2 helicopter).
    virtual BOOL HasAircraftKind(int kind) const;
    BOOL HasGroupsOfKind(int kind) const { return HasAircraftKind(kind); }
    // Every stored row, in key order.
    std::vector<const CGroups*> GetAssignments() const;

private:
    // Whether a study aircraft table holds the row's aircraft.
    bool IsStudyAircraft(const CString& id) const;
    // IDS_VALUE_INVALID_TYPE when the row's group holds an aircraft of another kind.
    unsigned CheckGroupKind(const CTGroups& row) const;
};
