#pragma once
// CGroupPctDoc: the document of grp_pct.dbf, a case's civil group percents. Every row key
// names a group of the study's group assignment and stands for the group's aircraft, so the
// rows are checked against the profiles of those aircraft. Changes of the group assignment
// never change the rows; only the forms' group lists follow them.
#include "apx/operations/ops_doc.h"

class CGroupsDoc;

class CGroupPctDoc : public COpsRwyDoc {
    DECLARE_DYNCREATE(CGroupPctDoc)
public:
    CGroupPctDoc() = default;

    CTDbfObj* NewRecord(std::uint8_t flags, BOOL defaults) override;
    CDbfObj* NewStoredRecord() override;

    // The aircraft the group assignment puts in the group the key names.
    int GetSubstitutionAircraft(std::vector<CString>& out, const CString& id) const override;
    BOOL IsSubstitution(const CString&) const override { return TRUE; }
    int GetUsedSubstitutions(std::vector<CString>& out, BOOL all) const override;
    void GetProfileKey(CString& out, const CTDbfOps& row) const override;
    void GetProfileKeyOfProfile(CString& out, const CTDbfObj& profile) const override;
    CTDbfOps* NewPatternRow(std::uint8_t flags) const override;
    BOOL RowsLoseProfile(CTDbfOps& pattern, const CTDbfObj& profile) override;
    void GetTrackKey(CString& out, const CTRwyOps& row) const override;
    void GetTrackKeyOfTrack(CString& out, const CTDbfObj& track) const override;

    // The group list (626, 651): the civil groups; other controls as the bases.
    int FillKeyCombo(CComboBox* combo, const char* prefix, unsigned controlId) const override;
    using CAPXDoc::FillKeyCombo;
    // Read from the file: the group must be assigned (13170). Then some aircraft of the group
    // needs a profile of the operation (12685), the track must exist (12688, or 12326 without
    // the track table) and the row must be new (12465).
    unsigned CheckKeyUnique(const CTDbfObj* record) const override;
    unsigned ReadAllRecords(apx::core::DbfStream& stream, std::uint8_t recordFlags) override;
    BOOL ReadTableHeader(apx::core::DbfStream& stream) override;
    BOOL GetColumnHeading(CString& out, int field, int layout) const override;
    int GetColumnWidth(int field, int layout, BOOL withHeading) const override;

    unsigned UpdateViewsWithHint(CAPXDoc* sender, CTDbfObj* record, BOOL notify) override;
    unsigned DeleteRecordsWithKey(CAPXDoc* sender, const CTDbfObj* keyRecord, BOOL notify,
                                  std::vector<CDbfObj*>* removed) override;
    unsigned RenameRecordKey(CAPXDoc* sender, const CTDbfObj* newKey, const CTDbfObj* oldKey, BOOL notify) override;

    // The study's open group assignment, or null.
    static CGroupsDoc* OpenGroups();

private:
    // The forms' group lists follow a deleted assignment.
    unsigned AssignmentDeleted(CAPXDoc* sender, const CTDbfObj& assignment, BOOL notify);

    bool m_bReading = false;
};
