#pragma once
// The document bases of the military operation tables: CMilOpsDoc keeps the rows consistent
// with the military airplane and military profile documents, CMilOpsRwyDoc also with the
// runway ends and tracks. They refuse deleting a related record that rows still name,
// carry renames into the rows, fill the forms' pick lists and count the rows per aircraft
// (or group) in the secondary key map. Changes made here reach no other document.
#include <memory>
#include <vector>

#include "apx/app/documents/apx_doc.h"

class CComboBox;
namespace apx::operations {
class CTDbfMilOps;
class CTRwyMilOps;
}  // namespace apx::operations

class CMilOpsDoc : public CAPXDoc {
    DECLARE_DYNAMIC(CMilOpsDoc)
public:
    using CTDbfMilOps = apx::operations::CTDbfMilOps;

    CMilOpsDoc();

    BOOL UsesMetricUnits() const override { return FALSE; }
    BOOL IsViewMetric(CView*) const override { return FALSE; }
    CString GetSecondaryKey(const CTDbfObj* record) const override;

    // ---- Related records
    virtual void GetProfileKey(CString& out, const CTDbfMilOps& row) const = 0;
    // `out` gives the aircraft when not empty, else the profile's own.
    virtual void GetProfileKeyOfProfile(CString& out, const CTDbfObj& profile) const = 0;
    virtual CTDbfMilOps* NewPatternRow(std::uint8_t flags) const = 0;
    // No military row reaches a profile through another aircraft: always none.
    virtual int FindRowsLosingProfile(std::vector<CString>& out, const CTDbfObj& profile, BOOL firstOnly);
    virtual BOOL RowsLoseProfile(CTDbfMilOps& pattern, const CTDbfObj& profile);

    // The number of rows naming an aircraft (or group), as the key map counts them.
    int CountRowsOf(const CString& id) const;
    // Whether some row matches the pattern row's index key.
    BOOL MatchesAny(const CTDbfObj& pattern) const;

    // ---- Framework
    // Controls 651 military airplanes, 673-675 military profiles, 677 runway ends; others
    // the key map's.
    virtual int FillKeyCombo(CComboBox* combo, const char* prefix, unsigned controlId) const;
    using CAPXDoc::FillKeyCombo;
    unsigned CheckKeyUnique(const CTDbfObj* record) const override;
    unsigned UpdateViewsWithHint(CAPXDoc* sender, CTDbfObj* record, BOOL notify) override;
    unsigned DeleteRecordsWithKey(CAPXDoc* sender, const CTDbfObj* keyRecord, BOOL notify,
                                  std::vector<CDbfObj*>* removed) override;
    unsigned RenameRecordKey(CAPXDoc* sender, const CTDbfObj* newKey, const CTDbfObj* oldKey, BOOL notify) override;

protected:
    // "Operation cannot be completed because the record is in use." under "Input error".
    unsigned RefuseInUse() const;
    unsigned RenameRows(CAPXDoc* sender, const CTDbfObj& to, const CTDbfObj& from, BOOL notify) {
        return CAPXDoc::RenameRecordKey(sender, &to, &from, notify);
    }

private:
    unsigned RenameAircraft(CAPXDoc* sender, const CString& newId, const CString& oldId, BOOL notify);
    unsigned RenameProfile(CAPXDoc* sender, const CTDbfObj& newProfile, const CTDbfObj& oldProfile, BOOL notify);
};

class CMilOpsRwyDoc : public CMilOpsDoc {
    DECLARE_DYNAMIC(CMilOpsRwyDoc)
public:
    using CTRwyMilOps = apx::operations::CTRwyMilOps;

    virtual void GetTrackKey(CString& out, const CTRwyMilOps& row) const = 0;
    virtual void GetTrackKeyOfTrack(CString& out, const CTDbfObj& track) const = 0;

    // The base check, then the track (12688).
    unsigned CheckKeyUnique(const CTDbfObj* record) const override;
    // Runway ends and tracks that rows name are kept, and their renames followed.
    unsigned DeleteRecordsWithKey(CAPXDoc* sender, const CTDbfObj* keyRecord, BOOL notify,
                                  std::vector<CDbfObj*>* removed) override;
    unsigned RenameRecordKey(CAPXDoc* sender, const CTDbfObj* newKey, const CTDbfObj* oldKey, BOOL notify) override;

private:
    // Rows of the pattern, and circuits flying a touch-and-go track.
    BOOL TrackInUse(CTRwyMilOps& pattern) const;
    unsigned DeleteTrack(CAPXDoc* sender, const CTDbfObj& track, BOOL notify, std::vector<CDbfObj*>* removed);
    unsigned RenameTrack(CAPXDoc* sender, const CTDbfObj& newTrack, const CTDbfObj& oldTrack, BOOL notify);
};
