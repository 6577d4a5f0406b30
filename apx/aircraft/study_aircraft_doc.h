#pragma once
// CStudyAircraftDoc: what the documents of the study's aircraft tables (civil airplanes,
// helicopters) share. The study's own aircraft are kept in step with one aircraft list of
// the study: checked at open, joined on add and paste, left on delete, re-keyed on a new
// identifier. A key change or deletion that would have to reach a dependent table whose
// family is not built yet, and which holds rows of the aircraft, is refused. The aircraft
// follow the identifier documents their combo boxes list: an identifier added reaches the
// forms, one in use is not deleted, a new key reaches every aircraft using it.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "apx/app/documents/apx_doc.h"

class CStudyDoc;

class CStudyAircraftDoc : public CAPXDoc {
    DECLARE_DYNAMIC(CStudyAircraftDoc)
public:
    CStudyAircraftDoc();

    BOOL OnOpenDocument(const char* path) override;
    // Merged rows: only those of the study's list (IDS_RECORD_NOT_NEEDED for the others), then the
    // record check.
    unsigned ValidateRecord(CTDbfObj* record) override;
    unsigned AddRecord(CView* sender, CTDbfObj* record, BOOL notify, BOOL senderLast) override;
    unsigned InsertRecords(CView* sender, Records& records, BOOL notify, Records* sources) override;
    unsigned DeleteRecords(CView* sender, Records& records, BOOL notify, BOOL senderLast) override;
    // From the identifier documents: an added, a deleted and a renamed identifier.
    unsigned UpdateViewsWithHint(CAPXDoc* sender, CTDbfObj* record, BOOL notify) override;
    unsigned DeleteRecordsWithKey(CAPXDoc* sender, const CTDbfObj* keyRecord, BOOL notify,
                                  std::vector<CDbfObj*>* removed) override;
    unsigned RenameRecordKey(CAPXDoc* sender, const CTDbfObj* newKey, const CTDbfObj* oldKey,
                             BOOL notify) override;
    BOOL AcceptsCascade(const char* docClass, int changeType, const CTDbfObj* record,
                        const CTDbfObj* second) override;
    // The fixed layout's headings are the table's own, as given; other layouts the base's.
    BOOL GetColumnHeading(CString& out, int field, int layout) const override;
    int GetColumnWidth(int field, int layout, BOOL withHeading) const override;

protected:
    // The aircraft deleted leave the study's list: from a view only when the whole deletion
    // succeeded, otherwise each one deleted.
    FollowUp AfterRecordsDeleted(CView* sender, const Records& records, unsigned id,
                                 BOOL notify) override;
    // The fixed layout's headings, field 1 first.
    virtual const std::vector<const char*>& Headings() const = 0;
    // The study's list of these aircraft.
    virtual int StudyList() const = 0;
    // The question asked at open for an own aircraft missing from the study's list.
    virtual CString MissingAircraftQuestion(const CStudyDoc& study, const CString& id) const = 0;
    // The aircraft is kept (the question answered Yes): it joins the study's list.
    virtual void KeepMissingAircraft(CStudyDoc& study, const CString& id);
    // What becomes of an own aircraft missing from the study's list: kept, dropped from this
    // document, or the open stops. By default the question keeps it on Yes, drops it on No.
    enum class MissingChoice { Keep, Drop, Stop };
    virtual MissingChoice ResolveMissingAircraft(CStudyDoc& study, const CString& id);
    // Asks MissingAircraftQuestion; whether the answer was Yes.
    bool AskMissingAircraft(const CStudyDoc& study, const CString& id);
    // Whether a dependent family holds rows keyed by the aircraft (all by default).
    virtual bool HoldsAircraftRows(const std::string& docClass) const;
    // The combo box showing the identifiers of `sender` (0: not an identifier document) and
    // the field of a stored aircraft holding that identifier.
    virtual unsigned IdentifierCombo(const CAPXDoc* sender) const = 0;
    virtual CString* IdentifierField(CDbfObj* record, unsigned comboId) const = 0;
    // The aircraft using a renamed identifier, before and after, as text records.
    using ChangedAircraft =
        std::vector<std::pair<std::unique_ptr<CTDbfObj>, std::unique_ptr<CTDbfObj>>>;
    // Tells the open forms of the renamed identifier and of the aircraft using it.
    virtual void ShowRenamedIdentifier(unsigned comboId, const CString& oldId, const CString& newId,
                                       const ChangedAircraft& changed);

    static CStudyDoc* Study();
    static CString KeyOf(const CTDbfObj* record);
    // An identifier as a question names it: without the key's padding.
    static CString TrimmedId(const CString& id);
    static bool IsStandIn(const std::string& docClass);
    bool IsStudyLevel() const;
    // A copied aircraft takes its rows of the tables that hang on it.
    std::vector<std::string> PasteDependants() const override { return RelationDescendants(); }
    bool HasFormView() const;
    // 0 or the result, after the message.
    unsigned RefuseUnbuiltDependants(const std::vector<CString>& ids);
    // Takes a stored aircraft out of the key index and the secondary keys, and destroys it.
    bool DropStoredAircraft(CDbfObj* record);
    // A stored aircraft's new identifier in the study's list.
    void FollowKeyChange(const CString& before, const CString& after);

    // Every own aircraft missing from the study's list resolved, then the study's list
    // loses the aircraft this document lacks.
    BOOL CheckStudyAircraft();
    // FALSE for an open the user's answer stopped, which the open's caller is told.
    static BOOL StoppedByUser();
};
