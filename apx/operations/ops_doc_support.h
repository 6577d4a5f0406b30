#pragma once
// What the operation document bases of every aircraft family do alike: the count of rows
// per aircraft in the secondary key map, the refusal of a change to a related record that
// rows still name, the renames of aircraft carried into the rows, and the checks and pick
// lists of runway ends and tracks. The family layer over it is ops_family_doc.h.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "apx/app/documents/apx_doc.h"
#include "apx/core/text/general_helpers.h"
#include "apx/operations/ops_profile_list_view.h"
#include "apx/operations/ops_rows.h"
#include "apx/profiles/profile_doc.h"
#include "apx/profiles/profile_record.h"
#include "apx/res/ids.h"

class CComboBox;

namespace apx::operations {

// Message ids and texts of the operation documents.
inline constexpr const char* kNoTracksForTypeText = "No tracks for the new operation type.";
inline constexpr const char* kNoProfilesForTypeText = "No profiles for the new operation type.";

// A row's key and index key texts.
inline CString KeyTextOf(const core::CTDbfObj& row) {
    CString key;
    row.GetKey(key);
    return key;
}
inline CString IndexKeyOf(const core::CTDbfObj& row) {
    CString key;
    row.GetIndexKey(key);
    return key;
}

// Moves the key map's count of `from` to `to`, runs `rename` and, when it fails, gives the
// count back to `from`; a count that cannot move is reported by `reporter` and refused.
unsigned RenameCountedKey(std::map<std::string, int>* keys, const CString& from, const CString& to,
                          const CStaticDoc& reporter, const std::function<unsigned()>& rename);
// "Operation cannot be completed because the record is in use." under "Input error".
unsigned RefuseInUse(const CStaticDoc& reporter);
// Whether the track table holds a track of the key: 0, IDS_NO_TRACK, or IDS_DOCUMENT_ERROR when it is not open.
unsigned CheckTrackKey(const CStaticDoc& reporter, const CString& key);
// Whether the track table is open and holds a track of the key.
bool TrackTableHolds(const CString& key);
// Whether the track table is open and still holds a track of the key (its key-match test).
bool TrackTableMatches(const CString& key);
// The runway ends (or helipads) of the runway-end table for the control.
int FillRunwayEndCombo(const CStaticDoc& reporter, CComboBox* combo, unsigned controlId);
// The tracks of the track table matching the key prefix.
int FillTrackComboOf(const CStaticDoc& reporter, CComboBox* combo, const CString& prefix, unsigned controlId);
// The runway end a runway-end record names, padded to the runway width.
CString RunwayOfRecord(const core::CTDbfObj& record);

// A document of rows of type Row (a TDbfOps): the key map counts the rows per aircraft.
template <class Row>
class TOpsDocBase : public CAPXDoc {
public:
    TOpsDocBase() { m_pSecondaryKeys = std::make_unique<std::map<std::string, int>>(); }

    // Operation rows carry no units.
    BOOL UsesMetricUnits() const override { return FALSE; }
    BOOL IsViewMetric(CView*) const override { return FALSE; }
    CString GetSecondaryKey(const CTDbfObj* record) const override {
        const auto* row = dynamic_cast<const Row*>(record);
        return row != nullptr ? row->Aircraft() : CString();
    }

    // A pattern row of the table: every key part a wildcard.
    virtual Row* NewPatternRow(std::uint8_t flags) const = 0;
    // The key of the profile table that a row flies.
    virtual void GetProfileKey(CString& out, const Row& row) const = 0;
    // The same of a profile row; `out` gives the aircraft when not empty, else the profile's own.
    virtual void GetProfileKeyOfProfile(CString& out, const CTDbfObj& profile) const = 0;
    // The index keys of rows that fly the profile through another aircraft and lose it with it.
    virtual int FindRowsLosingProfile(std::vector<CString>& out, const CTDbfObj& profile, BOOL firstOnly) = 0;
    // The pattern takes the profile and its aircraft; whether rows match it while the profile
    // table (not open: no table) no longer holds the profile's key.
    virtual BOOL RowsLoseProfile(Row& pattern, const CTDbfObj& profile) {
        pattern.SetFromProfile(profile);
        pattern.SetAircraft(static_cast<const profiles::CTProfile&>(profile).Aircraft());
        if (!MatchesAny(pattern)) return FALSE;
        const CProfDoc* profiles = ProfileTable();
        if (profiles == nullptr) return TRUE;
        CString key;
        GetProfileKeyOfProfile(key, profile);
        return !profiles->HasKeyMatch(key);
    }

    // The number of rows naming an aircraft (or group or substitution), as the key map counts them.
    int CountRowsOf(const CString& id) const {
        if (!m_pSecondaryKeys) return 0;
        const auto it = m_pSecondaryKeys->find(AircraftId(id).str());
        return it != m_pSecondaryKeys->end() ? it->second : 0;
    }
    // Whether some row matches the pattern row's index key.
    BOOL MatchesAny(const CTDbfObj& pattern) const { return m_index.HasMatch(IndexKeyOf(pattern)); }

protected:
    // The family's profile table; none when it is not open.
    virtual const CProfDoc* ProfileTable() const = 0;
    unsigned RefuseInUse() const { return operations::RefuseInUse(*this); }
    // Re-keys every row matching `from` to the non-wildcard parts of `to`.
    unsigned RenameRows(CAPXDoc* sender, const CTDbfObj& to, const CTDbfObj& from, BOOL notify) {
        return CAPXDoc::RenameRecordKey(sender, &to, &from, notify);
    }
    // A lookup hint to every form of the document, on the record list.
    void HintForms(CAPXDoc* sender, int kind, CTDbfObj* record, CTDbfObj* second) {
        ChangeHint hint{kind, ChangeHint::kOnly, record, second, IDC_RECORD_LIST};
        SendLookupHints(sender, hint);
    }
    // Moves the key map's count of one aircraft to another, then re-keys the rows.
    unsigned RenameAircraft(CAPXDoc* sender, const CString& newId, const CString& oldId, BOOL notify) {
        const CString from = AircraftId(oldId);
        const CString to = AircraftId(newId);
        if (from == to) return 0;
        std::unique_ptr<Row> before(NewPatternRow(core::kRecordUserData));
        std::unique_ptr<Row> after(NewPatternRow(core::kRecordUserData));
        before->SetAircraft(from);
        after->SetAircraft(to);
        return RenameCountedKey(m_pSecondaryKeys.get(), from, to, *this,
                                [&] { return RenameRows(sender, *after, *before, notify); });
    }
    // An aircraft that rows name stays; else the framework deletes its rows (none).
    unsigned DeleteAircraft(CAPXDoc* sender, const CString& id, BOOL notify, std::vector<CDbfObj*>* removed) {
        std::unique_ptr<Row> pattern(NewPatternRow(core::kRecordUserData));
        pattern->SetAircraft(AircraftId(id));
        if (MatchesAny(*pattern)) return RefuseInUse();
        return CAPXDoc::DeleteRecordsWithKey(sender, pattern.get(), notify, removed);
    }
};

// The identifiers of an aircraft table in the combo (those beginning with `prefix`, when
// given); 0, with the message of the missing table, when the table is not open.
int FillAircraftIds(const CStaticDoc& reporter, CComboBox* combo, const CAPXDoc* table,
                    const char* tableName, const char* prefix);

}  // namespace apx::operations
