#pragma once
// The documents of the system airport database in the user-data folder: CAprtDoc
// (sys_aprt.dbf) and CAprtRwyDoc (sys_rwy.dbf). Neither writes its table; both open it
// without loading and read only the rows asked for: the airport list of the View Airports
// dialog, one chosen airport, and that airport's runways, projected about the airport.
#include "apx/app/documents/apx_doc.h"

class CListBox;

namespace apx::airport {
class CTAprt;
class CTAprtRwy;
}  // namespace apx::airport
namespace apx::core {
class ApxMap;
}

class CAprtDoc : public CStaticDoc {
    DECLARE_DYNCREATE(CAprtDoc)
public:
    // The table is checked to be there; no row is read.
    BOOL OnOpenDocument(const char* path) override;
    BOOL ReadTableHeader(apx::core::DbfStream& stream) override;
    CTDbfObj* NewRecord(std::uint8_t flags, BOOL fill) override;
    CDbfObj* NewStoredRecord() override;
    unsigned CheckKeyUnique(const CTDbfObj*) const override { return 0; }

    // Every airport as "code<TAB>name<TAB>id" with its row number as item data; TRUE when
    // every row was listed.
    BOOL FillAirportList(CListBox& list);
    // Row `row` (0-based) into `airport`; FALSE when it could not be read.
    BOOL ReadAirport(apx::airport::CTAprt& airport, int row);
};

class CAprtRwyDoc : public CAPXDoc {
    DECLARE_DYNCREATE(CAprtRwyDoc)
public:
    CAprtRwyDoc();

    BOOL OnOpenDocument(const char* path) override;
    BOOL ReadTableHeader(apx::core::DbfStream& stream) override;
    CTDbfObj* NewRecord(std::uint8_t flags, BOOL fill) override;
    CDbfObj* NewStoredRecord() override;
    unsigned CheckKeyUnique(const CTDbfObj*) const override { return 0; }
    BOOL RestoreStandardRecords() override { return TRUE; }
    // No record is merged into the system runways: 12464.
    unsigned ValidateRecord(CTDbfObj*) override;

    // The airport's runways into the document, their ends in nautical miles about the
    // airport's reference point: 1 when all were loaded; 0 when the table, the airport's
    // position or a row cannot be read (a runway too far from the airport is reported and
    // left out).
    int LoadAirportRunways(const apx::airport::CTAprt& airport);

private:
    // Reads a row of the airport and stores it: 0 to go on, 1 when the runway is left out,
    // -1 to stop.
    int LoadRunwayRow(apx::airport::CTAprtRwy& row, const apx::core::ApxMap& map, int rowNumber);
};
