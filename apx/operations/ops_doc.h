#pragma once
// The document bases of the civil operation tables whose rows name an aircraft (or a
// substitution) and a profile: COpsDoc keeps the rows consistent with the civil aircraft,
// substitution and profile documents, COpsRwyDoc also with the runway ends and tracks. They
// refuse deleting a related record that rows still name, carry renames into the rows, fill
// the forms' pick lists and keep a count of rows per aircraft in the secondary key map.
#include <memory>
#include <vector>

#include "apx/operations/ops_doc_support.h"

class CComboBox;

namespace apx::operations {
// Empties the combo box, then lists the study's civil aircraft and the substitutions (each
// with its first aircraft); a missing aircraft table is reported by `reporter`.
int FillAircraftCombo(const CStaticDoc& reporter, CComboBox* combo, unsigned controlId);
// The equivalents of a substitution; none when it is not one or the table cannot be had.
int SubstitutionAircraft(std::vector<CString>& out, const CString& id);
// Every substitution identifier; false when the table cannot be had.
bool SubstitutionIds(std::vector<CString>& out);
}  // namespace apx::operations

class COpsDoc : public apx::operations::TOpsDocBase<apx::operations::CTDbfOps> {
    DECLARE_DYNAMIC(COpsDoc)
public:
    using CTDbfOps = apx::operations::CTDbfOps;

    // ---- Related records
    virtual int GetSubstitutionAircraft(std::vector<CString>& out, const CString& id) const;
    virtual BOOL IsSubstitution(const CString& id) const;
    // Without all: the substitutions the rows name; with all: every substitution.
    virtual int GetUsedSubstitutions(std::vector<CString>& out, BOOL all) const;
    // The index keys of substitution rows that lose their last aircraft with the profile.
    int FindRowsLosingProfile(std::vector<CString>& out, const CTDbfObj& profile, BOOL firstOnly) override;

    // ---- Framework
    // Controls 651 aircraft and substitutions, 673-675 profiles; others the key map's.
    virtual int FillKeyCombo(CComboBox* combo, const char* prefix, unsigned controlId) const;
    using CAPXDoc::FillKeyCombo;
    unsigned CheckKeyUnique(const CTDbfObj* record) const override;
    unsigned UpdateViewsWithHint(CAPXDoc* sender, CTDbfObj* record, BOOL notify) override;
    unsigned DeleteRecordsWithKey(CAPXDoc* sender, const CTDbfObj* keyRecord, BOOL notify,
                                  std::vector<CDbfObj*>* removed) override;
    unsigned RenameRecordKey(CAPXDoc* sender, const CTDbfObj* newKey, const CTDbfObj* oldKey, BOOL notify) override;
    // For the profile list (673) the texts are profile keys: a form lists a profile's entry
    // only while its aircraft (or one of its substitution's) flies the profile's operation.
    BOOL ReplaceComboStringInViews(int id, const char* oldText, const char* newText) override;

protected:
    const CProfDoc* ProfileTable() const override;
    // A substitution changed: rows keep a profile through its new aircraft (IDS_NO_PROFILE refused),
    // follow a new identifier, and the forms rebuild its profiles when its aircraft changed.
    unsigned ChangeSubstitution(CAPXDoc* sender, const CTDbfObj& now, const CTDbfObj& before, BOOL notify);
    // Whether the profile document holds the profile key of a row for some aircraft of
    // the row (a substitution's aircraft in turn).
    BOOL HasProfileFor(const CTDbfOps& row) const;
    // Before rows follow a profile to another operation type: 0 or the refusal.
    virtual unsigned CheckProfileRetype(const std::vector<std::unique_ptr<CTDbfOps>>& patterns,
                                        const CTDbfObj& newProfile);
};

class COpsRwyDoc : public apx::operations::TOpsRwyDocBase<COpsDoc, apx::operations::CTRwyOps> {
    DECLARE_DYNAMIC(COpsRwyDoc)
public:
    using CTRwyOps = apx::operations::CTRwyOps;

    // Controls 677 runway ends and 678-680 tracks; others as COpsDoc.
    int FillKeyCombo(CComboBox* combo, const char* prefix, unsigned controlId) const override;
    unsigned CheckKeyUnique(const CTDbfObj* record) const override;
    unsigned UpdateViewsWithHint(CAPXDoc* sender, CTDbfObj* record, BOOL notify) override;
    unsigned DeleteRecordsWithKey(CAPXDoc* sender, const CTDbfObj* keyRecord, BOOL notify,
                                  std::vector<CDbfObj*>* removed) override;
    unsigned RenameRecordKey(CAPXDoc* sender, const CTDbfObj* newKey, const CTDbfObj* oldKey, BOOL notify) override;

protected:
    // Every row of the patterns keeps a track with the new profile's operation type.
    unsigned CheckProfileRetype(const std::vector<std::unique_ptr<CTDbfOps>>& patterns,
                                const CTDbfObj& newProfile) override;

    // Circuits fly touch-and-go tracks.
    BOOL TrackInUse(CTRwyOps& pattern) const override { return TrackOrItsCircuitsInUse(pattern); }

private:
    unsigned RenameTrack(CAPXDoc* sender, const CTDbfObj& newTrack, const CTDbfObj& oldTrack, BOOL notify);
    // A touch-and-go track that circuit rows use keeps its type; every row of a retyped
    // track must keep a profile with the new type.
    unsigned CheckRetypedTrack(const CTRwyOps& before, const CTRwyOps& after);
};
