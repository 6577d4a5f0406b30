#pragma once
// CHeloDoc: the document of helicopter.dbf, the helicopters. It keeps the study's own
// helicopters in step with the study's helicopter list, refuses identifiers the study uses
// as civil airplanes or substitutions, and follows the helicopter noise and directivity
// identifiers: their new identifiers reach the open forms, a deletion is refused while a
// helicopter uses the identifier, and a new key reaches the helicopters using it.
#include <string>
#include <vector>

#include "apx/aircraft/helo_record.h"
#include "apx/aircraft/study_aircraft_doc.h"
#include "apx/app/documents/row_doc.h"
#include "apx/res/ids.h"

class CHeloDoc : public TRowDoc<CStudyAircraftDoc, apx::aircraft::CTHelo, apx::aircraft::CHelo> {
    DECLARE_DYNCREATE(CHeloDoc)
public:
    // The noise and directivity identifier combo boxes of the helicopter form.
    static constexpr unsigned kNoiseCombo = IDC_HELO_NOISE;

    CHeloDoc();

    // The study's open document when bit 0 of `flags` is set; else null.
    static CHeloDoc* GetHeloDoc(unsigned flags);
    // The open noise identifier (kNoiseCombo) or directivity identifier (IDC_HELO_DIRECTIVITY)
    // document of this document's level, or null.
    CStaticDoc* IdentifierDoc(unsigned comboId) const;

    // The duplicate test; an identifier of the study's civil or substitution list is a
    // duplicate too (IDS_DUPLICATE_KEY).
    unsigned CheckKeyUnique(const CTDbfObj* record) const override;
    unsigned UpdateRecord(CView* view, CTDbfObj* edited, BOOL notify, BOOL senderLast,
                          const CTDbfObj* old = nullptr) override;
    // A deleted helicopter's procedure steps are deleted by its profiles' document, first.
    BOOL AcceptsCascade(const char* docClass, int changeType, const CTDbfObj* record,
                        const CTDbfObj* second) override;

protected:
    const std::vector<const char*>& Headings() const override;
    int StudyList() const override;
    CString MissingAircraftQuestion(const CStudyDoc& study, const CString& id) const override;
    void KeepMissingAircraft(CStudyDoc& study, const CString& id) override;
    unsigned IdentifierCombo(const CAPXDoc* sender) const override;
    CString* IdentifierField(CDbfObj* record, unsigned comboId) const override;
    // The form shows the renamed identifier and its helicopters afresh.
    void ShowRenamedIdentifier(unsigned comboId, const CString& oldId, const CString& newId,
                               const ChangedAircraft& changed) override;
};
