#pragma once
// The document bases of the military operation tables: CMilOpsDoc keeps the rows consistent
// with the military airplane and military profile documents, CMilOpsRwyDoc also with the
// runway ends and tracks. They refuse deleting a related record that rows still name,
// carry renames into the rows, fill the forms' pick lists and count the rows per aircraft
// (or group) in the secondary key map. Changes made here reach no other document.
#include <memory>
#include <vector>

#include "apx/operations/mil_ops_rows.h"
#include "apx/operations/ops_doc_support.h"

class CComboBox;

class CMilOpsDoc : public apx::operations::TOpsDocBase<apx::operations::CTDbfMilOps> {
    DECLARE_DYNAMIC(CMilOpsDoc)
public:
    using CTDbfMilOps = apx::operations::CTDbfMilOps;

    // No military row reaches a profile through another aircraft: always none.
    int FindRowsLosingProfile(std::vector<CString>& out, const CTDbfObj& profile, BOOL firstOnly) override;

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
    const CProfDoc* ProfileTable() const override;

private:
    unsigned RenameProfile(CAPXDoc* sender, const CTDbfObj& newProfile, const CTDbfObj& oldProfile, BOOL notify);
};

class CMilOpsRwyDoc : public apx::operations::TOpsRwyDocBase<CMilOpsDoc, apx::operations::CTRwyMilOps> {
    DECLARE_DYNAMIC(CMilOpsRwyDoc)
public:
    using CTRwyMilOps = apx::operations::CTRwyMilOps;

    // The base check, then the track (IDS_NO_TRACK).
    unsigned CheckKeyUnique(const CTDbfObj* record) const override;
    // Runway ends and tracks that rows name are kept, and their renames followed.
    unsigned DeleteRecordsWithKey(CAPXDoc* sender, const CTDbfObj* keyRecord, BOOL notify,
                                  std::vector<CDbfObj*>* removed) override;
    unsigned RenameRecordKey(CAPXDoc* sender, const CTDbfObj* newKey, const CTDbfObj* oldKey, BOOL notify) override;

protected:
    // Rows of the pattern, and circuits flying a touch-and-go track.
    BOOL TrackInUse(CTRwyMilOps& pattern) const override { return TrackOrItsCircuitsInUse(pattern); }

private:
    unsigned RenameTrack(CAPXDoc* sender, const CTDbfObj& newTrack, const CTDbfObj& oldTrack, BOOL notify);
};
