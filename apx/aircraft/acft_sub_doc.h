#pragma once
// CAcftSubDoc: the document of acft_sub.dbf, the civil airplane substitutions. The study's
// own substitutions are kept in step with the study's substitution list; every equivalent
// must be a civil airplane of the study, so the document follows the civil airplane
// document: an airplane in use is not deleted, a renamed one is renamed in every
// substitution, and the equivalent combo box of the forms lists the airplanes.
#include <string>
#include <vector>

#include "apx/aircraft/acft_sub_record.h"
#include "apx/aircraft/study_aircraft_doc.h"
#include "apx/app/documents/row_doc.h"

class CAcftDoc;

class CAcftSubDoc
    : public TRowDoc<CStudyAircraftDoc, apx::aircraft::CTAcftSub, apx::aircraft::CAcftSub> {
    DECLARE_DYNCREATE(CAcftSubDoc)
public:
    CAcftSubDoc();

    // The study's open document when bit 0 of `flags` is set; else null.
    static CAcftSubDoc* GetAcftSubDoc(unsigned flags);
    // Control 484: whether a substitution holds the airplane; 651: whether the identifier is
    // a substitution or a civil airplane of the same level; others the base test.
    BOOL KeyExists(const char* key, unsigned controlId) const;
    using CAPXDoc::KeyExists;
    // Control 484: the distinct used equivalents of one substitution (a 12-character
    // identifier) or, with none, of all of them; -1 never, 0 for another length.
    int GetKeyList(std::vector<CString>& out, unsigned controlId, const CString& subId) const;
    using CAPXDoc::GetKeyList;
    // Control 484: the civil airplanes, then "-NONE-" last; the count. Others the base list.
    int FillKeyCombo(CComboBox* combo, unsigned controlId) const;
    using CAPXDoc::FillKeyCombo;
    // The substitution's used equivalents in order; false when it is not stored.
    bool GetEquivalents(const CString& subId, std::vector<CString>& out) const;
    // The civil airplane document of this document's level (opened first when closed).
    CAcftDoc* Airplanes() const;

    BOOL OnOpenDocument(const char* path) override;

    // Duplicate key or a civil airplane's key (IDS_DUPLICATE_KEY); while rows are read or merged
    // also an equivalent that is no civil airplane (IDS_NO_SUBSTITUTION_AIRCRAFT for the standard
    // ones, else IDS_NO_CIVIL_AIRPLANE).
    unsigned CheckKeyUnique(const CTDbfObj* record) const override;
    unsigned ValidateRecord(CTDbfObj* record) override;
    unsigned UpdateRecord(CView* view, CTDbfObj* edited, BOOL notify, BOOL senderLast,
                          const CTDbfObj* old = nullptr) override;
    // From the civil airplane document: an added, a deleted and a renamed airplane.
    unsigned UpdateViewsWithHint(CAPXDoc* sender, CTDbfObj* record, BOOL notify) override;
    unsigned DeleteRecordsWithKey(CAPXDoc* sender, const CTDbfObj* keyRecord, BOOL notify,
                                  std::vector<CDbfObj*>* removed) override;
    unsigned RenameRecordKey(CAPXDoc* sender, const CTDbfObj* newKey, const CTDbfObj* oldKey,
                             BOOL notify) override;

protected:
    const std::vector<const char*>& Headings() const override;
    int StudyList() const override;
    CString MissingAircraftQuestion(const CStudyDoc& study, const CString& id) const override;
    MissingChoice ResolveMissingAircraft(CStudyDoc& study, const CString& id) override;
    unsigned IdentifierCombo(const CAPXDoc* sender) const override;
    CString* IdentifierField(CDbfObj* record, unsigned comboId) const override;

private:
    // Whether the civil airplane document of this level holds the airplane.
    bool IsAirplane(const CString& id) const;
    unsigned RefuseInForms();

    std::string m_levelFolder;
    mutable bool m_checkEquivalents = false;
};
