#pragma once
// CHProfDoc: the document of prof_helo.dbf, the helicopter profile identifiers. It behaves
// as the civil profile document, hanging on the helicopters instead of the airplanes: a
// copied helicopter takes copies of its source's profiles, a renamed one takes its profiles
// along, and a deleted one loses its procedure steps first and then its profiles.
#include "apx/profiles/helo_profile_record.h"
#include "apx/profiles/profile_doc.h"
#include "apx/res/ids.h"

class CHProfDoc : public TRowDoc<CProfDoc, apx::profiles::CTHProfile, apx::profiles::CHProfile> {
    DECLARE_DYNCREATE(CHProfDoc)
public:
    static constexpr unsigned kHelicopterCombo = IDC_HELO_COMBO;

    // The open helicopter profile document of the study when bit 0 of flags is set; never
    // opens it.
    static CHProfDoc* GetHProfDoc(unsigned flags);

    // 871 and 484: the helicopters with profiles; others as the civil document.
    int FillKeyCombo(CComboBox* combo, const char* filter, unsigned controlId) const;
    using CAPXDoc::FillKeyCombo;

    const std::vector<const char*>& Headings() const override;

    // The helicopter must be stored (IDS_NO_HELICOPTER), then the key unique.
    unsigned CheckKeyUnique(const CTDbfObj* record) const override;
    unsigned ValidateRecord(CTDbfObj* record) override;

    unsigned RelatedRecordAdded(CAPXDoc* sender, CTDbfObj* record, const CTDbfObj* source, BOOL notify) override;
    // A deleted helicopter: its procedure steps go first (IDS_RELATED_CHILD_NOT_OPENED when their table cannot be
    // opened, and nothing is deleted), then its profiles; the steps come back when the
    // profiles cannot go.
    unsigned DeleteRecordsWithKey(CAPXDoc* sender, const CTDbfObj* keyRecord, BOOL notify,
                                  std::vector<CDbfObj*>* removed) override;
    BOOL AcceptsCascade(const char* docClass, int changeType, const CTDbfObj* record, const CTDbfObj* second) override;
};
