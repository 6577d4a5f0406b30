#pragma once
// CHGroupPctDoc: the document of helo_grp_pct.dbf, a case's helicopter group percents. Every
// row key names a helicopter group of the study's group assignment and stands for the
// group's helicopters, so the rows are checked against the profiles of those helicopters.
// Changes of the group assignment never change the rows; only the forms' group lists
// follow them.
#include "apx/operations/helo_ops_doc.h"

class CGroupsDoc;

class CHGroupPctDoc : public COpsHelipadDoc {
    DECLARE_DYNCREATE(CHGroupPctDoc)
public:
    static constexpr unsigned kGroupCombo = 626;

    CHGroupPctDoc() = default;

    CTDbfObj* NewRecord(std::uint8_t flags, BOOL defaults) override;
    CDbfObj* NewStoredRecord() override;
    CTDbfOps* NewPatternRow(std::uint8_t flags) const override;
    void GetProfileKey(CString& out, const CTDbfOps& row) const override;
    void GetProfileKeyOfProfile(CString& out, const CTDbfObj& profile) const override;
    void GetTrackKey(CString& out, const CTRwyOps& row) const override;
    void GetTrackKeyOfTrack(CString& out, const CTDbfObj& track) const override;

    // The helicopters the group assignment puts in the group; none without the assignment.
    virtual int GetGroupAircraft(std::vector<CString>& out, const CString& group) const;
    // Every row key names a group.
    virtual BOOL IsGroup(const CString&) const { return TRUE; }
    // No row names a group through another one.
    virtual int GetUsedGroups(std::vector<CString>& out, BOOL all) const;

    // The group list (626, 871): the groups holding a helicopter; other controls as the bases.
    int FillKeyCombo(CComboBox* combo, const char* prefix, unsigned controlId) const override;
    using CAPXDoc::FillKeyCombo;
    // Read from the file: the group must be assigned (13170). Then some helicopter of the
    // group needs a profile of the operation (12685), the track must exist (12688) and the
    // row must be new (12465).
    unsigned CheckKeyUnique(const CTDbfObj* record) const override;
    unsigned ReadAllRecords(apx::core::DbfStream& stream, std::uint8_t recordFlags) override;
    BOOL ReadTableHeader(apx::core::DbfStream& stream) override;
    BOOL GetColumnHeading(CString& out, int field, int layout) const override;
    int GetColumnWidth(int field, int layout, BOOL withHeading) const override;

    // The group assignment's changes reach the forms' group lists only.
    unsigned UpdateViewsWithHint(CAPXDoc* sender, CTDbfObj* record, BOOL notify) override;
    unsigned DeleteRecordsWithKey(CAPXDoc* sender, const CTDbfObj* keyRecord, BOOL notify,
                                  std::vector<CDbfObj*>* removed) override;
    unsigned RenameRecordKey(CAPXDoc* sender, const CTDbfObj* newKey, const CTDbfObj* oldKey, BOOL notify) override;

private:
    bool m_bReading = false;
};
