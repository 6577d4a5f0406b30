#pragma once
// CHeloDoc: the document of helicopter.dbf, the helicopters. It keeps the study's own
// helicopters in step with the study's helicopter list, refuses identifiers the study uses
// as civil airplanes or substitutions, and follows the helicopter noise and directivity
// identifiers: their new identifiers reach the open forms, a deletion is refused while a
// helicopter uses the identifier, and a new key reaches the helicopters using it.
#include <string>
#include <vector>

#include "apx/app/documents/apx_doc.h"

class CHeloDoc : public CAPXDoc {
    DECLARE_DYNCREATE(CHeloDoc)
public:
    // The noise and directivity identifier combo boxes of the helicopter form.
    static constexpr unsigned kNoiseCombo = 828;
    static constexpr unsigned kDirectivityCombo = 829;

    CHeloDoc();

    // The study's open document when bit 0 of `flags` is set; else null.
    static CHeloDoc* GetHeloDoc(unsigned flags);
    // The open noise identifier (kNoiseCombo) or directivity identifier (kDirectivityCombo)
    // document of this document's level, or null.
    CStaticDoc* IdentifierDoc(unsigned comboId) const;

    CTDbfObj* NewRecord(std::uint8_t flags, BOOL defaults) override;
    CDbfObj* NewStoredRecord() override;
    BOOL OnOpenDocument(const char* path) override;
    BOOL ReadTableHeader(apx::core::DbfStream& stream) override;
    BOOL GetColumnHeading(CString& out, int field, int layout) const override;
    int GetColumnWidth(int field, int layout, BOOL withHeading) const override;

    // The duplicate test; an identifier of the study's civil or substitution list is a
    // duplicate too (12465).
    unsigned CheckKeyUnique(const CTDbfObj* record) const override;
    // Merged rows: only those of the study's helicopter list (1447 for the others).
    unsigned ValidateRecord(CTDbfObj* record) override;
    unsigned AddRecord(CView* sender, CTDbfObj* record, BOOL notify, BOOL senderLast) override;
    unsigned InsertRecords(CView* sender, Records& records, BOOL notify, Records* sources) override;
    unsigned DeleteRecords(CView* sender, Records& records, BOOL notify, BOOL senderLast) override;
    unsigned UpdateRecord(CView* view, CTDbfObj* edited, BOOL notify, BOOL senderLast,
                          const CTDbfObj* old = nullptr) override;
    // From the identifier documents: an added, a deleted and a renamed identifier.
    unsigned UpdateViewsWithHint(CAPXDoc* sender, CTDbfObj* record, BOOL notify) override;
    unsigned DeleteRecordsWithKey(CAPXDoc* sender, const CTDbfObj* keyRecord, BOOL notify,
                                  std::vector<CDbfObj*>* removed) override;
    unsigned RenameRecordKey(CAPXDoc* sender, const CTDbfObj* newKey, const CTDbfObj* oldKey, BOOL notify) override;
    BOOL AcceptsCascade(const char* docClass, int changeType, const CTDbfObj* record, const CTDbfObj* second) override;

private:
    BOOL CheckStudyHelicopters();
    // The identifier combo a sender's identifiers are shown in (0: not an identifier document).
    unsigned ComboOf(const CAPXDoc* sender) const;
    // A key change or deletion whose dependants are not built yet and hold rows of one of
    // the helicopters is refused: 0 or the result, after the message.
    unsigned RefuseUnbuiltDependants(const std::vector<CString>& ids);
    BOOL ReplaceInForms(unsigned comboId, const char* oldId, const char* newId);
    bool IsStudyLevel() const;
    unsigned LevelFlags() const;
};
