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

#include "apx/app/documents/apx_doc.h"

class CComboBox;
namespace apx::operations {
class CTDbfOps;
class CTRwyOps;
inline constexpr unsigned kHelicopterCombo = 871;
inline constexpr unsigned kHelipadCombo = 884;
}  // namespace apx::operations

class CHOpsDoc : public CAPXDoc {
    DECLARE_DYNAMIC(CHOpsDoc)
public:
    using CTDbfOps = apx::operations::CTDbfOps;

    CHOpsDoc();

    BOOL UsesMetricUnits() const override { return FALSE; }
    BOOL IsViewMetric(CView*) const override { return FALSE; }
    CString GetSecondaryKey(const CTDbfObj* record) const override;

    // ---- Related records
    virtual void GetProfileKey(CString& out, const CTDbfOps& row) const = 0;
    // `out` gives the helicopter when not empty, else the profile's own.
    virtual void GetProfileKeyOfProfile(CString& out, const CTDbfObj& profile) const = 0;
    virtual CTDbfOps* NewPatternRow(std::uint8_t flags) const = 0;
    // No row reaches a profile through another helicopter: always none.
    virtual int FindRowsLosingProfile(std::vector<CString>& out, const CTDbfObj& profile, BOOL firstOnly);
    virtual BOOL RowsLoseProfile(CTDbfOps& pattern, const CTDbfObj& profile);

    // The number of rows naming a helicopter (or group), as the key map counts them.
    int CountRowsOf(const CString& id) const;
    // Whether some row matches the pattern row's index key.
    BOOL MatchesAny(const CTDbfObj& pattern) const;

    // ---- Framework
    // Controls 871 helicopters, 673-675 helicopter profiles; others the key map's.
    virtual int FillKeyCombo(CComboBox* combo, const char* prefix, unsigned controlId) const;
    using CAPXDoc::FillKeyCombo;
    // The helicopter (12679), then its profile (12685), then the key unique.
    unsigned CheckKeyUnique(const CTDbfObj* record) const override;
    unsigned UpdateViewsWithHint(CAPXDoc* sender, CTDbfObj* record, BOOL notify) override;
    unsigned DeleteRecordsWithKey(CAPXDoc* sender, const CTDbfObj* keyRecord, BOOL notify,
                                  std::vector<CDbfObj*>* removed) override;
    unsigned RenameRecordKey(CAPXDoc* sender, const CTDbfObj* newKey, const CTDbfObj* oldKey, BOOL notify) override;
    // For the profile list (673) the texts are profile keys: a form lists an entry only while
    // its helicopter flies the profile's operation.
    BOOL ReplaceComboStringInViews(int id, const char* oldText, const char* newText) override;

protected:
    // "Operation cannot be completed because the record is in use." under "Input error".
    unsigned RefuseInUse() const;
    // The row's helicopter (12679), then its profile (12685): 0 when both are stored.
    unsigned CheckHelicopterAndProfile(const CTDbfOps& row) const;
    unsigned RenameRows(CAPXDoc* sender, const CTDbfObj& to, const CTDbfObj& from, BOOL notify) {
        return CAPXDoc::RenameRecordKey(sender, &to, &from, notify);
    }
    void HintForms(CAPXDoc* sender, int kind, CTDbfObj* record, CTDbfObj* second);
    // Before rows follow a profile to another operation type: 0 or the refusal.
    virtual unsigned CheckProfileRetype(const CTDbfOps&, const CTDbfObj&) { return 0; }

private:
    unsigned RenameHelicopter(CAPXDoc* sender, const CString& newId, const CString& oldId, BOOL notify);
    unsigned DeleteProfile(CAPXDoc* sender, const CTDbfObj& profile, BOOL notify);
    unsigned RenameProfile(CAPXDoc* sender, const CTDbfObj& newProfile, const CTDbfObj& oldProfile, BOOL notify);
};

class COpsHelipadDoc : public CHOpsDoc {
    DECLARE_DYNAMIC(COpsHelipadDoc)
public:
    using CTRwyOps = apx::operations::CTRwyOps;

    virtual void GetTrackKey(CString& out, const CTRwyOps& row) const = 0;
    virtual void GetTrackKeyOfTrack(CString& out, const CTDbfObj& track) const = 0;

    // Controls 884 helipads and 678-680 tracks; others as CHOpsDoc.
    int FillKeyCombo(CComboBox* combo, const char* prefix, unsigned controlId) const override;
    // The base check, then the track (12688).
    unsigned CheckKeyUnique(const CTDbfObj* record) const override;
    unsigned UpdateViewsWithHint(CAPXDoc* sender, CTDbfObj* record, BOOL notify) override;
    unsigned DeleteRecordsWithKey(CAPXDoc* sender, const CTDbfObj* keyRecord, BOOL notify,
                                  std::vector<CDbfObj*>* removed) override;
    unsigned RenameRecordKey(CAPXDoc* sender, const CTDbfObj* newKey, const CTDbfObj* oldKey, BOOL notify) override;

protected:
    // The index key that a profile retype moves keeps a track with the new operation.
    unsigned CheckProfileRetype(const CTDbfOps& pattern, const CTDbfObj& newProfile) override;
    // The track table's check of a row: 0, 12688, or 12464 when it is not open.
    unsigned CheckTrack(const CTRwyOps& row) const;

private:
    unsigned DeleteTrack(CAPXDoc* sender, const CTDbfObj& track, BOOL notify, std::vector<CDbfObj*>* removed);
    unsigned RenameTrack(CAPXDoc* sender, const CTDbfObj& newTrack, const CTDbfObj& oldTrack, BOOL notify);
};
