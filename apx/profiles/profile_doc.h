#pragma once
// CProfDoc: the document of profile.dbf, the civil profile identifiers. It sits between the
// civil airplanes and the tables that hang on a profile: its procedure steps and fixed
// points follow it (copied, deleted and renamed with it), and the operations tables are
// told of a deleted or renamed profile only when no other profile still serves their rows.
#include <vector>

#include "apx/app/documents/apx_doc.h"
#include "apx/noise/npd_codes.h"
#include "apx/profiles/profile_family.h"
#include "apx/profiles/profile_record.h"
#include "apx/profiles/profile_table_doc.h"
#include "apx/res/ids.h"

namespace apx::profiles {
class ProfileAirplanes;
}

class CProfDoc
    : public TProfileTableDoc<CAPXDoc, apx::profiles::CTProfile, apx::profiles::CProfile> {
    DECLARE_DYNCREATE(CProfDoc)
public:
    static constexpr unsigned kAircraftCombo = IDC_ACFT_COMBO;
    static constexpr unsigned kStageCombo = IDC_PROFILE_STAGE;

    CProfDoc();

    apx::noise::NpdFamily Family() const { return m_family; }
    // The airplanes the profiles belong to.
    apx::profiles::ProfileAirplanes Airplanes() const;

    // The open civil profile document of the study when bit 0 of flags is set; never opens it.
    static CProfDoc* GetProfDoc(unsigned flags);
    // Whether a stored profile other than those being replaced or deleted matches the
    // pattern (0x1F: any character).
    BOOL HasKeyMatch(const char* pattern) const;

    // While it lives, the stored profiles of `records` are those being replaced or deleted;
    // they are noted at once, as the records may be gone before the scope ends.
    class ChangingScope {
    public:
        ChangingScope(CProfDoc& doc, const Records& records) : m_doc(doc) {
            m_doc.m_changing.clear();
            for (const CTDbfObj* record : records) m_doc.m_changing.push_back(record->GetSource());
        }
        ~ChangingScope() { m_doc.m_changing.clear(); }
        ChangingScope(const ChangingScope&) = delete;
        ChangingScope& operator=(const ChangingScope&) = delete;

    private:
        CProfDoc& m_doc;
    };

    // Modes 673 (identifier and stage), 674 (identifier) and 675 (stage) of the profiles
    // matching `pattern`, in key order; others as the base.
    int GetKeyList(std::vector<CString>& out, int mode, const char* pattern) const;
    using CAPXDoc::GetKeyList;
    // 484: the airplanes with profiles; 491: the profiles of airplane `filter` (added);
    // 521: the stage list; 673-675: the texts of GetKeyList not yet listed (added).
    int FillKeyCombo(CComboBox* combo, const char* filter, unsigned controlId) const;
    using CAPXDoc::FillKeyCombo;

    const std::vector<const char*>& Headings() const override;

    // The airplane must be stored (IDS_NO_CIVIL_AIRPLANE), then the key unique.
    unsigned CheckKeyUnique(const CTDbfObj* record) const override;
    unsigned ValidateRecord(CTDbfObj* record) override;
    void OnRecordLoaded(const CTDbfObj* record) override;
    void OnFormRecordStored(const CTDbfObj* record) override { apx::profiles::SaveStudyAfterReservedRename(record); }

    // Pasted profiles of the user's own give up a reserved identifier before they are
    // stored, so the steps and points copied after them follow the key they are stored under.
    unsigned InsertRecords(CView* sender, Records& records, BOOL notify, Records* sources) override;
    unsigned DeleteRecords(CView* sender, Records& records, BOOL notify, BOOL senderLast) override;
    // A deleted airplane: its steps and points go first, then its profiles; a failure
    // half-way gives the dependants that had let theirs go the airplane back.
    unsigned DeleteRecordsWithKey(CAPXDoc* sender, const CTDbfObj* keyRecord, BOOL notify,
                                  std::vector<CDbfObj*>* removed) override;
    // A renamed airplane: its steps and points take the new identifier first, then its
    // profiles; a failure half-way gives the dependants that had taken it the old one back.
    unsigned RenameRecordKey(CAPXDoc* sender, const CTDbfObj* newKey, const CTDbfObj* oldKey, BOOL notify) override;
    // A changed key must be taken by the secondary keys (IDS_PROFILES_IN_USE).
    unsigned UpdateRecord(CView* view, CTDbfObj* edited, BOOL notify, BOOL senderLast,
                          const CTDbfObj* old = nullptr) override;
    // A copied airplane takes copies of its source's profiles (and they of their steps and
    // points).
    unsigned RelatedRecordAdded(CAPXDoc* sender, CTDbfObj* record, const CTDbfObj* source, BOOL notify) override;
    BOOL AcceptsCascade(const char* docClass, int changeType, const CTDbfObj* record, const CTDbfObj* second) override;

    // Stage texts offered by control 521; the document never fills it.
    std::vector<CString> m_stageList;

protected:
    explicit CProfDoc(apx::noise::NpdFamily family);
    // A copied profile takes its steps and points along.
    std::vector<std::string> PasteDependants() const override { return RelationDescendants(); }
    CString GetSecondaryKey(const CTDbfObj* record) const override;
    // Fills the combo with the keys of `aircraft` that have profiles here.
    int FillAircraftWithProfiles(CComboBox* combo, const CAPXDoc* aircraft) const;
    // Copies of every profile of aircraft `from` under `to`, pasted with them as sources.
    unsigned CopyProfilesOf(const CString& from, const CString& to, BOOL notify);
    // The result of `change`, made with the cascade to the children held off: they were
    // passed the change already.
    template <class Change>
    unsigned WithoutChildCascade(Change&& change) {
        const BOOL cascade = m_bChildCascade;
        m_bChildCascade = FALSE;
        const unsigned id = change();
        m_bChildCascade = cascade;
        return id;
    }

private:
    struct OpenChild {
        CAPXDoc* doc;
        bool opened;
    };
    bool IsAirplaneDoc(const CObject* doc) const;
    bool OpenChildren(int changeType, std::vector<OpenChild>& out);
    static void CloseOpened(const std::vector<OpenChild>& children);

    apx::noise::NpdFamily m_family;
    std::vector<const CDbfObj*> m_changing;
};

// The military profile identifiers (milprofile.dbf) of the military airplanes.
class CMilProfDoc
    : public TRowDoc<CProfDoc, apx::profiles::CTMilProfile, apx::profiles::CMilProfile> {
    DECLARE_DYNCREATE(CMilProfDoc)
public:
    CMilProfDoc();

    // The open military profile document of the study when bit 0 of flags is set.
    static CMilProfDoc* GetMilProfDoc(unsigned flags);
};
