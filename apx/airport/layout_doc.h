#pragma once
// What the documents of the airport layout tables share: the fixed column headings of their
// text listings, knowing whether rows are being read from the file (when each row needs its
// owner), and that no record of the system or user data is merged into them.
#include <cstddef>
#include <vector>

#include "apx/app/doc_lists.h"
#include "apx/app/documents/apx_doc.h"
#include "apx/core/tables/dbf_stream.h"

class CLayoutDoc : public CAPXDoc {
    DECLARE_DYNAMIC(CLayoutDoc)
public:
    unsigned ReadAllRecords(apx::core::DbfStream& stream, std::uint8_t recordFlags) override;
    BOOL RestoreStandardRecords() override { return TRUE; }
    unsigned ValidateRecord(CTDbfObj* record) override;
    BOOL GetColumnHeading(CString& out, int field, int layout) const override;
    int GetColumnWidth(int field, int layout, BOOL withHeading) const override;

protected:
    // The heading of a field (from 1) in the text listings, or null for the field's name.
    virtual const char* ListingHeading(int /*field*/) const { return nullptr; }
    bool IsReadingRows() const { return m_bReadingRows; }

private:
    const char* HeadingOf(int field, int layout) const;

    bool m_bReadingRows = false;
};

namespace apx::airport {

// Heading `field` (from 1) of a table's fixed headings; null past them.
template <std::size_t N>
const char* HeadingAt(const char* const (&headings)[N], int field) {
    return field >= 1 && field <= static_cast<int>(N) ? headings[field - 1] : nullptr;
}

// The study's open document of that class, or null.
template <class Doc>
Doc* OpenStudyDoc(const CRuntimeClass* cls) {
    app::DocumentLists* lists = app::DocumentLists::Current();
    return lists != nullptr ? dynamic_cast<Doc*>(lists->FindOpenDocument(cls, app::kListStudy)) : nullptr;
}

}  // namespace apx::airport
