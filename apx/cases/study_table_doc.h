#pragma once
// What the documents of the study's case, scenario, output, metric and grid tables share:
// their fixed-width listings head the columns with the table's own headings, and they know
// whether rows are being read from the file (when a name clash is the reading table's to
// report). CStudyFolderDoc: the tables whose records each name a folder of the study.
#include <vector>

#include "apx/app/documents/apx_doc.h"
#include "apx/cases/case_fields.h"

class CStudyTableDoc : public CAPXDoc {
    DECLARE_DYNAMIC(CStudyTableDoc)
public:
    unsigned ReadAllRecords(apx::core::DbfStream& stream, std::uint8_t recordFlags) override;
    BOOL GetColumnHeading(CString& out, int field, int layout) const override;
    int GetColumnWidth(int field, int layout, BOOL withHeading) const override;

protected:
    // The headings of the fixed-width listing, in field order.
    virtual const std::vector<apx::cases::ListingColumn>& ListingColumns() const = 0;
    // Whether the field of that layout is headed from ListingColumns.
    virtual bool IsListed(int /*field*/, int layout) const {
        return layout == apx::app::kLayoutFixed;
    }
    bool IsReadingRows() const { return m_bReadingRows; }

private:
    bool m_bReadingRows = false;
};

// The case, scenario and output tables: no record is taken from the system or user data, a
// record added gets its folder, and an update by program code changes the stored record.
class CStudyFolderDoc : public CStudyTableDoc {
    DECLARE_DYNAMIC(CStudyFolderDoc)
public:
    BOOL RestoreStandardRecords() override { return TRUE; }
    unsigned ValidateRecord(CTDbfObj* record) override;
    unsigned AddRecord(CView* sender, CTDbfObj* record, BOOL notify, BOOL senderLast) override;
    unsigned UpdateRecord(CView* view, CTDbfObj* edited, BOOL notify, BOOL senderLast,
                          const CTDbfObj* old = nullptr) override;
};
