#pragma once
// The document bases of the helicopter operation tables: CHOpsDoc keeps the rows consistent
// with the helicopter and helicopter profile documents, COpsHelipadDoc also with the
// helipads (runway ends) and tracks. They refuse deleting a related record that rows still
// name, carry renames into the rows, fill the forms' pick lists and count the rows per
// helicopter (or group) in the secondary key map. Helicopters have no substitutions, and a
// row's operation code is its track's as it stands. Changes made here reach no other
// document.
#include <memory>
#include <vector>

#include "apx/operations/ops_doc_support.h"

class CComboBox;
namespace apx::operations {
inline constexpr unsigned kHelicopterCombo = 871;
inline constexpr unsigned kHelipadCombo = 884;
}  // namespace apx::operations

class CHOpsDoc : public apx::operations::TOpsDocBase<apx::operations::CTDbfOps> {
    DECLARE_DYNAMIC(CHOpsDoc)
public:
    using CTDbfOps = apx::operations::CTDbfOps;

    // No row reaches a profile through another helicopter: always none.
    int FindRowsLosingProfile(std::vector<CString>& out, const CTDbfObj& profile, BOOL firstOnly) override;

    // ---- Framework
    // Controls 871 helicopters, 673-675 helicopter profiles; others the key map's.
    virtual int FillKeyCombo(CComboBox* combo, const char* prefix, unsigned controlId) const;
    using CAPXDoc::FillKeyCombo;
    // The helicopter (IDS_NO_HELICOPTER), then its profile (IDS_NO_PROFILE), then the key unique.
    unsigned CheckKeyUnique(const CTDbfObj* record) const override;
    unsigned UpdateViewsWithHint(CAPXDoc* sender, CTDbfObj* record, BOOL notify) override;
    unsigned DeleteRecordsWithKey(CAPXDoc* sender, const CTDbfObj* keyRecord, BOOL notify,
                                  std::vector<CDbfObj*>* removed) override;
    unsigned RenameRecordKey(CAPXDoc* sender, const CTDbfObj* newKey, const CTDbfObj* oldKey, BOOL notify) override;
    // For the profile list (673) the texts are profile keys: a form lists an entry only while
    // its helicopter flies the profile's operation.
    BOOL ReplaceComboStringInViews(int id, const char* oldText, const char* newText) override;

protected:
    const CProfDoc* ProfileTable() const override;
    // The row's helicopter (IDS_NO_HELICOPTER), then its profile (IDS_NO_PROFILE): 0 when both are stored.
    unsigned CheckHelicopterAndProfile(const CTDbfOps& row) const;
    // Before rows follow a profile to another operation type: 0 or the refusal.
    virtual unsigned CheckProfileRetype(const CTDbfOps&, const CTDbfObj&) { return 0; }

private:
    unsigned DeleteProfile(CAPXDoc* sender, const CTDbfObj& profile, BOOL notify);
    unsigned RenameProfile(CAPXDoc* sender, const CTDbfObj& newProfile, const CTDbfObj& oldProfile, BOOL notify);
};

class COpsHelipadDoc : public apx::operations::TOpsRwyDocBase<CHOpsDoc, apx::operations::CTRwyOps> {
    DECLARE_DYNAMIC(COpsHelipadDoc)
public:
    using CTRwyOps = apx::operations::CTRwyOps;

    // Controls 884 helipads and 678-680 tracks; others as CHOpsDoc.
    int FillKeyCombo(CComboBox* combo, const char* prefix, unsigned controlId) const override;
    // The base check, then the track (IDS_NO_TRACK).
    unsigned CheckKeyUnique(const CTDbfObj* record) const override;
    unsigned UpdateViewsWithHint(CAPXDoc* sender, CTDbfObj* record, BOOL notify) override;
    unsigned DeleteRecordsWithKey(CAPXDoc* sender, const CTDbfObj* keyRecord, BOOL notify,
                                  std::vector<CDbfObj*>* removed) override;
    unsigned RenameRecordKey(CAPXDoc* sender, const CTDbfObj* newKey, const CTDbfObj* oldKey, BOOL notify) override;

protected:
    // The index key that a profile retype moves keeps a track with the new operation.
    unsigned CheckProfileRetype(const CTDbfOps& pattern, const CTDbfObj& newProfile) override;

private:
    unsigned RenameTrack(CAPXDoc* sender, const CTDbfObj& newTrack, const CTDbfObj& oldTrack, BOOL notify);
};
