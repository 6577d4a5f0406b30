#pragma once
// CAPXDoc: the editable table document. It adds, pastes, updates, deletes and renames
// records and passes every change on to the documents that depend on the table (its
// children and clients), opening closed ones for the change and closing them again. At
// open, a study table gets the standard records of the system data (kept apart: they are
// never written back unless edited); user records can be merged in from the user data.
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "apx/app/documents/static_doc.h"

namespace apx::app {
struct DocListEntry;
class RecordFamily;
// Change types passed between documents.
enum ChangeType { kChangeAdded = 1, kChangeDeleted = 2, kChangeRenamed = 3, kChangePastedPair = 5 };
}  // namespace apx::app

class CAPXDoc : public CStaticDoc {
    DECLARE_DYNAMIC(CAPXDoc)
public:
    using Records = std::vector<CTDbfObj*>;

    BOOL OnOpenDocument(const char* path) override;
    BOOL CanCloseFrame(CFrameWnd* frame) override;
    BOOL CloseFormViews() override;

    virtual BOOL RestoreStandardRecords();
    virtual BOOL MergeUserDataRecords();
    // Source 0: the standard copy extracted from the archive; 0x80: the user-data copy.
    BOOL MergeRecordsFromDataDir(std::uint8_t source);
    virtual unsigned ValidateRecord(CTDbfObj* record);

    virtual unsigned AddRecord(CView* sender, CTDbfObj* record, BOOL notify, BOOL senderLast);
    // With `sources` (a paste of copies) and the child cascade on, the tables the copies'
    // dependant rows go to (PasteDependants) are opened for the paste first: when one cannot
    // be opened nothing is stored and every record is marked not processed.
    virtual unsigned InsertRecords(CView* sender, Records& records, BOOL notify, Records* sources);
    // The rows that hang on `records` in the tables a paste of copies copies along
    // (PasteDependants), read into `family` as they are now. 0, or IDS_RELATED_CHILD_NOT_OPENED
    // (shown) when one of those tables cannot be opened.
    unsigned ReadFamilies(const Records& records, apx::app::RecordFamily& family);
    // A paste of copies of `sources`, read with `family`: the copies' dependant rows are made
    // from the family's rows, not from what the tables hold now under the sources' keys.
    unsigned InsertPastedRecords(CView* sender, Records& records, Records& sources,
                                 const apx::app::RecordFamily& family);
    // The rows matching the key pattern that copies of a family are made from, in English
    // units: the pasted family's when it holds this table, else this table's own.
    BOOL GetCopySources(std::vector<std::unique_ptr<CTDbfObj>>& out, const char* pattern);
    virtual unsigned UpdateViewsWithHint(CAPXDoc* sender, CTDbfObj* record, BOOL notify);
    // A record was added to a related document, pasted from `source` (null: not a copy);
    // by default the views are told as UpdateViewsWithHint tells them.
    virtual unsigned RelatedRecordAdded(CAPXDoc* sender, CTDbfObj* record, const CTDbfObj* source,
                                        BOOL notify) {
        (void)source;
        return UpdateViewsWithHint(sender, record, notify);
    }
    // The records belong to the caller: a form's own, which it frees as its views are told.
    // Families act on a deletion through AfterRecordsDeleted, never on the records after it.
    virtual unsigned DeleteRecords(CView* sender, Records& records, BOOL notify, BOOL senderLast);
    virtual unsigned DeleteRecord(CView* sender, CTDbfObj* record, BOOL notify, BOOL senderLast);
    // Removes the records belonging to a deleted record of another document; with `removed`
    // they are handed to the caller instead of deleted.
    virtual unsigned DeleteRecordsWithKey(CAPXDoc* sender, const CTDbfObj* keyRecord, BOOL notify,
                                          std::vector<CDbfObj*>* removed);
    // `old` is the record as it was stored (null: made from the stored record).
    virtual unsigned UpdateRecord(CView* view, CTDbfObj* edited, BOOL notify, BOOL senderLast,
                                  const CTDbfObj* old = nullptr);
    virtual unsigned RenameRecordKey(CAPXDoc* sender, const CTDbfObj* newKey,
                                     const CTDbfObj* oldKey, BOOL notify);
    virtual BOOL SendLookupHintToView(CView* view, CAPXDoc* sender, ChangeHint* hint);
    virtual unsigned CascadeChanges(int changeType, int kind, Records& records, BOOL notify);
    virtual unsigned CascadeChange(int changeType, int kind, CTDbfObj* record, CTDbfObj* second,
                                   BOOL notify);
    virtual int GetRelatedDocEntries(std::vector<apx::app::DocListEntry*>& out, int changeType,
                                     int kind);
    virtual BOOL AcceptsCascade(const char* docClass, int changeType, const CTDbfObj* record,
                                const CTDbfObj* second);

    BOOL m_bChildCascade = FALSE;
    BOOL m_bClientCascade = FALSE;

protected:
    // The tables a paste of copies copies dependant rows into, by document class, in the
    // order they are opened for it: none by default. A family whose copies take their
    // dependants along lists them, so that they are copied whether or not their forms are open.
    virtual std::vector<std::string> PasteDependants() const { return {}; }
    // Whether the tables a paste opened stay open after it (else they are closed again).
    virtual bool KeepsPasteDependantsOpen() const { return false; }
    // The classes of the relation's children, and theirs in turn, nearest first.
    std::vector<std::string> RelationDescendants() const;
    // The document list of this document's level: the study's, the user data's or the
    // system data's.
    unsigned LevelFlags() const;
    // The tables OpenDependants opened, and the documents open before, which stay open.
    struct OpenedDependants {
        std::vector<CDocument*> documents;
        std::set<CDocument*> openBefore;
    };
    // Opens the tables of these classes at this document's level that are not open yet, in
    // order: a table without its file as its template with the standard rows, as its form
    // would show it. A family not built yet is passed over, and with `skipGone` a listed table
    // whose file is gone from disk. `opened` (null: they stay open) receives those opened here.
    // False when one cannot be opened: IDS_RELATED_CHILD_NOT_OPENED is shown and those opened
    // here are closed again.
    bool OpenDependants(const std::vector<std::string>& classes, bool skipGone,
                        OpenedDependants* opened);
    // Closes, last first, the tables OpenDependants opened.
    static void CloseDependants(OpenedDependants& opened);

    // What a family does once a deletion (DeleteRecords) is over, whatever its result `id`.
    // Asked while the records still live, before the views are told (which may free them),
    // with their flags as the deletion left them; the work returned runs after the views
    // were told and holds by value what it needs of the records. Null: nothing to do.
    using FollowUp = std::function<void()>;
    virtual FollowUp AfterRecordsDeleted(CView* sender, const Records& records, unsigned id,
                                         BOOL notify);
    // Runs `first`, then `then`; either may be null.
    static FollowUp Then(FollowUp first, FollowUp then);
    // A record a form added or updated has been stored, its changes passed on and the views
    // told.
    virtual void OnFormRecordStored(const CTDbfObj* record) { (void)record; }
    void MarkEdited(CTDbfObj* record, bool rename) const;
    // Refills `stored` from an edit of `shown` (the record as the user saw it): a field left
    // as shown keeps its stored value to the last bit, a changed one is converted once.
    void StoreEdit(CDbfObj* stored, const CTDbfObj* edited, const CTDbfObj* shown);
    // The key pattern matching this table's keys that start with the record's index key.
    CString DependantPattern(const CTDbfObj* keyRecord) const;
    void SendLookupHints(CAPXDoc* sender, ChangeHint& hint);
    // Applies one change to a dependent document.
    unsigned PassChange(CAPXDoc* doc, int changeType, CTDbfObj* record, CTDbfObj* second,
                        BOOL notify);
    // The document of a dependent entry, opened when needed: null when it cannot be had.
    CAPXDoc* DependantDocument(apx::app::DocListEntry& entry, bool open, bool& opened);
    // The same for a change that needs it, where a listed table whose file is gone from disk
    // is not read again as its empty template (its rows may come back): null then.
    CAPXDoc* ExistingDependant(apx::app::DocListEntry& entry, bool& opened);
    BOOL ReadMergeRecords(std::uint8_t source);

private:
    unsigned StoreRecords(Records& records, BOOL notify, Records* sources);
    void ReadFamilyRows(const CTDbfObj& parent, const std::string& docClass,
                        apx::app::RecordFamily& family);

    // The family of the records being pasted, while InsertPastedRecords runs.
    static inline const apx::app::RecordFamily* s_pastedFamily = nullptr;
};

namespace apx::app {
// Sets a text record's link to the stored record it stands for.
void SetSourceLink(core::CTDbfObj* record, const core::CDbfObj* stored);
}  // namespace apx::app
