#pragma once
// What the documents of the group percents tables do alike, whichever family of groups they
// name. Every row key names a group of the study's group assignment and stands for the
// group's aircraft, so the rows are checked against the profiles of those aircraft. Changes
// of the group assignment never change the rows; only the forms' group lists follow them. A
// family names its rows and bases and gives what differs:
//   using Row, Record;                  // the text row and typed record
//   using OpsRow, RwyRow;               // the row types of the document bases
//   static constexpr int kKind;          // the aircraft kind of the offered groups
//   static constexpr unsigned kKeyCombo; // the bases' aircraft list, also given the groups
//   static constexpr bool kChecksTrack;  // whether a stored row's track must exist
//   static const char* SiteHeading();   // the runway column's heading
//   static const CStaticDoc* Profiles(); // the open profile document of the family
#include <cstdint>
#include <vector>

#include "apx/app/documents/apx_doc.h"
#include "apx/res/ids.h"

class CComboBox;
class CGroupsDoc;

namespace apx::operations {

// The study's open group assignment, or null.
CGroupsDoc* OpenGroupAssignment();

// What most families give alike: groups keyed in the bases' aircraft list, and stored rows
// whose tracks must exist. A family states only its kind, heading, profiles and what differs.
template <class RowT, class RecordT, class OpsRowT, class RwyRowT>
struct GroupPctDocTraits {
    using Row = RowT;
    using Record = RecordT;
    using OpsRow = OpsRowT;
    using RwyRow = RwyRowT;
    static constexpr unsigned kKeyCombo = IDC_OPS_ACFT_COMBO;
    static constexpr bool kChecksTrack = true;
};

template <class Base, class Family>
class TGroupPctDoc : public Base {
public:
    using Row = typename Family::Row;
    using OpsRow = typename Family::OpsRow;
    using RwyRow = typename Family::RwyRow;
    using CTDbfObj = core::CTDbfObj;
    using CDbfObj = core::CDbfObj;
    static constexpr unsigned kGroupCombo = IDC_GROUP_COMBO;

    core::CTDbfObj* NewRecord(std::uint8_t flags, BOOL defaults) override;
    core::CDbfObj* NewStoredRecord() override;
    OpsRow* NewPatternRow(std::uint8_t flags) const override;
    // The row's key text (an aircraft in the patterns that use one) + operation + profile +
    // any stage.
    void GetProfileKey(CString& out, const OpsRow& row) const override;
    void GetProfileKeyOfProfile(CString& out, const CTDbfObj& profile) const override;
    // No row names a profile's aircraft: the pattern is filled, and no row loses it.
    BOOL RowsLoseProfile(OpsRow& pattern, const CTDbfObj& profile) override;
    // Runway + operation (circuits fly touch-and-go tracks) + track + any sub-track.
    void GetTrackKey(CString& out, const RwyRow& row) const override;
    void GetTrackKeyOfTrack(CString& out, const CTDbfObj& track) const override;

    // The aircraft the group assignment puts in the group; none without the assignment.
    virtual int GetGroupAircraft(std::vector<CString>& out, const CString& group) const;
    // Every row key names a group.
    virtual BOOL IsGroup(const CString&) const { return TRUE; }
    // No row names a group through another one.
    virtual int GetUsedGroups(std::vector<CString>& out, BOOL all) const;

    // The group list (626 and the bases' aircraft list): the groups of the family's kind;
    // other controls as the bases.
    int FillKeyCombo(CComboBox* combo, const char* prefix, unsigned controlId) const override;
    using CAPXDoc::FillKeyCombo;
    // Read from the file: the group must be assigned (IDS_NO_GROUP). Then some aircraft of the group
    // needs a profile of the operation (IDS_NO_PROFILE), in a family that checks tracks the track must
    // exist (IDS_NO_TRACK, or IDS_SERVER_FILE_MISSING without the track table), and the row must be new (IDS_DUPLICATE_KEY).
    unsigned CheckKeyUnique(const CTDbfObj* record) const override;
    unsigned ReadAllRecords(core::DbfStream& stream, std::uint8_t recordFlags) override;
    BOOL ReadTableHeader(core::DbfStream& stream) override;
    BOOL GetColumnHeading(CString& out, int field, int layout) const override;
    int GetColumnWidth(int field, int layout, BOOL withHeading) const override;

    // The group assignment's changes reach the forms' group lists only.
    unsigned UpdateViewsWithHint(CAPXDoc* sender, CTDbfObj* record, BOOL notify) override;
    unsigned DeleteRecordsWithKey(CAPXDoc* sender, const CTDbfObj* keyRecord, BOOL notify,
                                  std::vector<CDbfObj*>* removed) override;
    unsigned RenameRecordKey(CAPXDoc* sender, const CTDbfObj* newKey, const CTDbfObj* oldKey, BOOL notify) override;

private:
    std::vector<const char*> Headings() const;
    void HintViews(CAPXDoc* sender, int kind, const CTDbfObj* record, const CTDbfObj* second);
    // A deleted assignment: the forms reload while the group keeps aircraft, else drop it.
    unsigned AssignmentDeleted(CAPXDoc* sender, const CTDbfObj& assignment, BOOL notify);

    bool m_bReading = false;
};

}  // namespace apx::operations
