#pragma once
// CStaticBufferedDoc: the document of a large result table. It keeps no records: at open
// it reads only the table's header, and views and exports read the records they need from
// the file in ranges, at most 6000 at a time.
#include <memory>
#include <vector>

#include "apx/app/documents/static_doc.h"

class CStaticBufferedDoc : public CStaticDoc {
    DECLARE_DYNAMIC(CStaticBufferedDoc)
public:
    // The records of a block an export reads at a time.
    static constexpr int kBlockSize = 6000;

    BOOL OnOpenDocument(const char* path) override;
    // The header's count: the records in the file.
    int GetRecordCount() const override { return m_pTableStream->GetRecordCount(); }
    BOOL WriteRecordsTo(apx::core::TableByteStream& out, int layout, int* count) override;

    // Reads records first..last (0-based) from the file into `records`, after those it holds
    // unless `replace`, reusing the text records there. Records failing validation (with
    // `validate`) or with a stored key (with `checkKey`) are reported and left out. The
    // number of records placed.
    virtual int ReadRecordRange(std::vector<std::unique_ptr<CTDbfObj>>& records, int first, int last, BOOL replace,
                                BOOL validate, BOOL checkKey, BOOL metric);

private:
    // An accepted record's units and flags; FALSE when it is to be left out.
    BOOL AcceptRecord(CTDbfObj* record, int number, BOOL validate, BOOL checkKey, BOOL metric, CDbfObj& converter);
};
