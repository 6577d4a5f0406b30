#pragma once
// CGridDoc: a scenario's receiver grid table grid.dbf, opened by the Grid Setup command for
// each scenario chosen. It closes with its last window. Rows read are checked in full,
// rows added or changed with the short check; the listings head the columns with the
// grid's own headings.
#include "apx/cases/study_table_doc.h"

class CGridDoc : public CStudyTableDoc {
    DECLARE_DYNCREATE(CGridDoc)
public:
    CGridDoc();

    CTDbfObj* NewRecord(std::uint8_t flags, BOOL defaults) override;
    CDbfObj* NewStoredRecord() override;
    BOOL RestoreStandardRecords() override { return TRUE; }
    // The 15 fields, checked in the order 1 to 10, 12, 14, 11, 13, 15.
    BOOL ReadTableHeader(apx::core::DbfStream& stream) override;

    // Format flag 0x80: fields 3 and 4 become "  LATITUDE" and " LONGITUDE" for the export
    // and each grid's origin is written as its latitude and longitude.
    BOOL ExportToFile(const char* path, int format, BOOL append, const std::vector<CTDbfObj*>* records) override;

protected:
    // Fixed-width text gives the columns the grid headings; an exported table with
    // latitudes and longitudes keeps its own names for those two columns.
    const std::vector<apx::cases::ListingColumn>& ListingColumns() const override;
    bool IsListed(int field, int layout) const override;
};
