#pragma once
// The documents of runway.dbf (CRwyDoc) and rwy_end.dbf (CRwyEndDoc). Runway ends exist
// exactly as long as their runway: adding a runway creates its ends (one for a helipad),
// renaming its ids renames them, and deleting it deletes them with the tracks and
// operations that name them. Both check their table's layout at open.
#include "apx/airport/layout_doc.h"
#include "apx/airport/runway_record.h"
#include "apx/airport/rwy_end_record.h"
#include "apx/app/documents/row_doc.h"

class CRwyDoc : public TRowDoc<CLayoutDoc, apx::airport::CTRunway, apx::airport::CRunway> {
    DECLARE_DYNCREATE(CRwyDoc)
public:
    CRwyDoc();
    // The study's open runway document, or null.
    static CRwyDoc* GetOpen();

    // IDS_DUPLICATE_KEY when a stored runway has either end id of `record` as one of its ends.
    unsigned CheckKeyUnique(const CTDbfObj* record) const override;
    // Opens the runway-end document first, which makes the new runway's ends.
    unsigned AddRecord(CView* sender, CTDbfObj* record, BOOL notify, BOOL senderLast) override;
    // The type letter's column is taken as it is.
    BOOL ReadTableHeader(apx::core::DbfStream& stream) override;

    // Runways of the system airport database: inserted with both cascades off, so that no
    // runway end is made for them (their ends come with them).
    unsigned InsertSystemRunways(Records& records, BOOL notify);

    // Whether a runway has `id` (8 characters) as its first or second end.
    BOOL HoldsEnd(const CString& id) const;
    // Whether `id` is the name of a stored helipad.
    BOOL IsHelipad(const CString& id) const;

protected:
    // The listings head fields 1 to 4 "  RWY1  ", "  RWY2  ", "APRT", "WIDTH".
    const char* ListingHeading(int field) const override;
};

class CRwyEndDoc : public TRowDoc<CLayoutDoc, apx::airport::CTRwyEnd, apx::airport::CRwyEnd> {
    DECLARE_DYNCREATE(CRwyEndDoc)
public:
    CRwyEndDoc();
    static CRwyEndDoc* GetOpen();

    // Runway ends are added and deleted only through their runway: 12464.
    unsigned AddRecord(CView* sender, CTDbfObj* record, BOOL notify, BOOL senderLast) override;
    unsigned DeleteRecords(CView* sender, Records& records, BOOL notify, BOOL senderLast) override;
    // An added runway: its ends, at the study's elevation.
    unsigned UpdateViewsWithHint(CAPXDoc* sender, CTDbfObj* record, BOOL notify) override;
    // A deleted runway: its ends, and through them their tracks and operations.
    unsigned DeleteRecordsWithKey(CAPXDoc* sender, const CTDbfObj* keyRecord, BOOL notify,
                                  std::vector<CDbfObj*>* removed) override;
    // A runway whose ids changed: the ends renamed, and in their tracks and operations.
    unsigned RenameRecordKey(CAPXDoc* sender, const CTDbfObj* newKey, const CTDbfObj* oldKey,
                             BOOL notify) override;
    // While the table is read at open a row needs a runway that has its id as an end
    // (IDS_NO_RUNWAY_FOR_RECORD); then the duplicate test.
    unsigned CheckKeyUnique(const CTDbfObj* record) const override;
    // Format flag 0x80: fields 2 and 3 become "  LATITUDE" and " LONGITUDE" for the export
    // and each end is written with its latitude and longitude.
    BOOL ExportToFile(const char* path, int format, BOOL append,
                      const std::vector<CTDbfObj*>* records) override;

    // The ids for a combo box: control 677 the runway ends, 884 the helipads, others all.
    int FillKeyCombo(CComboBox* combo, unsigned controlId) const;
    using CAPXDoc::FillKeyCombo;

protected:
    // Fixed headings for fields 1 to 9; a table exported with latitudes and longitudes keeps
    // its own names for those two columns.
    const char* ListingHeading(int field) const override;

private:
    // Renames one end's record and its secondary key.
    unsigned RenameEnd(CAPXDoc* sender, const CString& newId, const CString& oldId, BOOL notify);
};
