#pragma once
// The document layer of the civil, helicopter and military operation bases. A family names
// its rows and related documents in a traits struct:
//   using Row, ProfileRow;
//   static constexpr unsigned kAircraftCombo, kNoAircraft;
//   static constexpr const char* kProfileTable;
//   static bool IsAircraftDoc(const CAPXDoc*), IsProfileDoc(const CAPXDoc*);
//   static const CProfDoc* Profiles();
//   static bool HasAircraft(const CString& rowAircraft);
//   static int FillAircraftCombo(const CStaticDoc& reporter, CComboBox*, const char* prefix,
//   unsigned controlId);
// (the four from OpsDocFamilyOf where the documents are known by class; its aircraft list
// wants static constexpr const char* kAircraftTable, the table's name)
// and takes the rest from OpsDocFamilyDefaults unless it differs there. TOpsFamilyDoc keeps
// the rows consistent with the family's aircraft and profile documents, TOpsRwyDocBase also
// with the runway ends (or helipads) and tracks.
#include <memory>
#include <vector>

#include "apx/operations/ops_doc_support.h"
#include "apx/res/ids.h"

class CComboBox;

namespace apx::operations {

struct OpsDocFamilyDefaults {
    static constexpr unsigned kRunwayCombo = IDC_RUNWAY_COMBO;
    // A change from a document of no related table changes no row and sends no hint.
    static constexpr bool kPassesOtherSenders = false;
    // The runway bases fill the track lists, tell the forms of tracks added by a sub-track
    // rename and let rows follow a retyped track that keeps them a profile; without it a
    // retyped track in use is refused.
    static constexpr bool kFollowsTracks = true;
    // Rows that follow a profile to another operation type must keep a track for it.
    static constexpr bool kChecksTracksOnProfileRetype = true;
    // After rows follow a renamed profile, the forms showing its aircraft hear of it.
    static constexpr bool kHintsRenamedProfile = false;
    // The aircraft list holds the identifiers beginning with the prefix asked for.
    static constexpr bool kListsEveryAircraft = false;
    // Asked for the rows losing a profile, a closed profile table is reported.
    static constexpr bool kReportsClosedProfileTable = false;
    // The operation code of a row's track: circuits fly touch-and-go tracks.
    static char TrackCode(char code) { return TrackOperation(code); }
};

// A family whose aircraft and profile documents are of the classes AircraftDocT and
// ProfileDocT; Family::AircraftTable() finds the study's open aircraft document.
template <class Family, class AircraftDocT, class ProfileDocT>
struct OpsDocFamilyOf : OpsDocFamilyDefaults {
    static bool IsAircraftDoc(const CAPXDoc* sender) {
        return dynamic_cast<const AircraftDocT*>(sender) != nullptr;
    }
    static bool IsProfileDoc(const CAPXDoc* sender) {
        return dynamic_cast<const ProfileDocT*>(sender) != nullptr;
    }
    static bool HasAircraft(const CString& rowAircraft) {
        const AircraftDocT* aircraft = Family::AircraftTable();
        return aircraft != nullptr && aircraft->HasKey(AircraftId(rowAircraft));
    }
    // The identifiers of the family's aircraft table.
    static int FillAircraftCombo(const CStaticDoc& reporter, CComboBox* combo, const char* prefix,
                                 unsigned controlId);
};

// The identifier an aircraft (or substitution, helicopter) record names.
CString AircraftOfRecord(const core::CTDbfObj& record);

template <class FamilyT>
class TOpsFamilyDoc : public TOpsDocBase<typename FamilyT::Row> {
public:
    using Family = FamilyT;
    using Row = typename Family::Row;
    using CTDbfObj = core::CTDbfObj;
    using CDbfObj = core::CDbfObj;

    // The family's aircraft list, 673-675 its profiles; others the key map's.
    virtual int FillKeyCombo(CComboBox* combo, const char* prefix, unsigned controlId) const;
    using CAPXDoc::FillKeyCombo;
    // The row's aircraft and profile, then the key unique.
    unsigned CheckKeyUnique(const CTDbfObj* record) const override;
    unsigned UpdateViewsWithHint(CAPXDoc* sender, CTDbfObj* record, BOOL notify) override;
    unsigned DeleteRecordsWithKey(CAPXDoc* sender, const CTDbfObj* keyRecord, BOOL notify,
                                  std::vector<CDbfObj*>* removed) override;
    unsigned RenameRecordKey(CAPXDoc* sender, const CTDbfObj* newKey, const CTDbfObj* oldKey,
                             BOOL notify) override;
    // For the profile list (673) the texts are profile keys: a form lists a profile's entry
    // only while the aircraft it shows for the profile's operation stands for the profile's.
    // Blank texts count as none; with neither the answer is TRUE.
    BOOL ReplaceComboStringInViews(int id, const char* oldText, const char* newText) override;
    // None: a row reaches a profile only through its own aircraft (the civil substitutions
    // differ).
    int FindRowsLosingProfile(std::vector<CString>& out, const CTDbfObj& profile,
                              BOOL firstOnly) override;

protected:
    const CProfDoc* ProfileTable() const override { return Family::Profiles(); }
    // The row's aircraft (the family's message), then its profile (IDS_NO_PROFILE): 0 when both are
    // stored.
    virtual unsigned CheckAircraftAndProfile(const Row& row) const;
    // The aircraft an identifier stands for: itself, or a civil substitution's aircraft.
    virtual std::vector<CString> AircraftStandingFor(const CString& id) const { return {id}; }
    // An aircraft record of the family's aircraft document changed its identifier.
    virtual unsigned RenameAircraftRecord(CAPXDoc* sender, const CTDbfObj& now,
                                          const CTDbfObj& before, BOOL notify) {
        return this->RenameAircraft(sender, AircraftOfRecord(now), AircraftOfRecord(before),
                                    notify);
    }
    // Before rows follow a profile to another operation type: 0 or the refusal.
    virtual unsigned CheckProfileRetype(const std::vector<std::unique_ptr<Row>>&, const CTDbfObj&) {
        return 0;
    }
    // Whether the profile table holds the row's profile for one of the aircraft it stands for.
    BOOL HasProfileFor(const Row& row) const;

private:
    // Rows keep their profile: one they fly stays; else the forms drop it from their lists.
    unsigned DeleteProfile(CAPXDoc* sender, const CTDbfObj& profile, BOOL notify);
    unsigned RenameProfile(CAPXDoc* sender, const CTDbfObj& newProfile, const CTDbfObj& oldProfile,
                           BOOL notify);
    void HintRenamedProfile(CAPXDoc* sender, const CTDbfObj& newProfile,
                            const CTDbfObj& oldProfile);
    // The form's profile-list entry of a profile key, or nothing when the form does not show
    // one of the profile's aircraft with the profile's operation.
    CString ProfileEntryOf(const OpsProfileListView& form, const char* key) const;
};

// A document whose rows of type RwyRow also name a runway end (or helipad) and a track.
template <class Base, class RwyRow>
class TOpsRwyDocBase : public Base {
public:
    using Family = typename Base::Family;
    using Row = typename Base::Row;
    using RwyRowType = RwyRow;
    using CTDbfObj = core::CTDbfObj;
    using CDbfObj = core::CDbfObj;

    virtual void GetTrackKey(CString& out, const RwyRow& row) const = 0;
    virtual void GetTrackKeyOfTrack(CString& out, const CTDbfObj& track) const = 0;

    // The runway-end list, and the track lists where the family follows tracks; others as Base.
    int FillKeyCombo(CComboBox* combo, const char* prefix, unsigned controlId) const override;
    // The base's aircraft and profile, then the track (IDS_NO_TRACK), then the key unique.
    unsigned CheckKeyUnique(const CTDbfObj* record) const override;
    unsigned UpdateViewsWithHint(CAPXDoc* sender, CTDbfObj* record, BOOL notify) override;
    unsigned DeleteRecordsWithKey(CAPXDoc* sender, const CTDbfObj* keyRecord, BOOL notify,
                                  std::vector<CDbfObj*>* removed) override;
    unsigned RenameRecordKey(CAPXDoc* sender, const CTDbfObj* newKey, const CTDbfObj* oldKey,
                             BOOL notify) override;

protected:
    // The track table's check of a row: 0, IDS_NO_TRACK, or IDS_DOCUMENT_ERROR when it is not open.
    unsigned CheckTrack(const RwyRow& row) const {
        CString key;
        GetTrackKey(key, row);
        return CheckTrackKey(*this, key);
    }
    // Every row of the patterns keeps a track with the new profile's operation type.
    unsigned CheckProfileRetype(const std::vector<std::unique_ptr<Row>>& patterns,
                                const CTDbfObj& newProfile) override;
    // Every stored row of the pattern keeps a track when it flies the new profile's operation:
    // 0, or "No tracks for the new operation type." and 12673.
    unsigned CheckTracksForProfile(const Row& pattern, const CTDbfObj& newProfile);
    // Whether rows fly the track of the pattern; circuits fly touch-and-go tracks.
    BOOL TrackInUse(RwyRow& pattern) const;
    RwyRow* NewRwyPattern() const {
        return static_cast<RwyRow*>(this->NewPatternRow(core::kRecordUserData));
    }
    // A track list's key prefix with the family's track code for the operation.
    static CString TrackPrefixOf(const char* prefix);

private:
    // A runway end (or track) that rows name stays; else the framework deletes its rows (none).
    unsigned DeleteRunwayEnd(CAPXDoc* sender, const CTDbfObj& end, BOOL notify,
                             std::vector<CDbfObj*>* removed);
    unsigned RenameRunwayEnd(CAPXDoc* sender, const CTDbfObj& newEnd, const CTDbfObj& oldEnd,
                             BOOL notify);
    // Nothing while another sub-track of the track serves the rows.
    unsigned DeleteTrack(CAPXDoc* sender, const CTDbfObj& track, BOOL notify,
                         std::vector<CDbfObj*>* removed);
    unsigned RenameTrack(CAPXDoc* sender, const CTDbfObj& newTrack, const CTDbfObj& oldTrack,
                         BOOL notify);
    // Rows of a retyped track: a touch-and-go track that circuits fly keeps its type, and
    // every row must keep a profile with the new type (or, where the family does not follow
    // tracks, a track in use keeps its type).
    unsigned CheckRetypedTrack(const RwyRow& before, const RwyRow& after);
};

}  // namespace apx::operations
