#pragma once
// The read-only documents of an output's seven result tables. They keep no rows: the row
// view reads them from the table in blocks, and File > Export As writes them out. At open
// each checks that the table has its fields' types and widths. The contour area and
// population table of a one-scenario output has its population recounted at every open.
#include "apx/app/documents/buffered_doc.h"
#include "apx/output/result_records.h"

class COutputDoc : public CStaticBufferedDoc {
    DECLARE_DYNAMIC(COutputDoc)
public:
    // Only a reload reaches the views: the rows are never edited here.
    int UpdateViews(CView* sender, ChangeHint* hint, BOOL senderLast) override;
    unsigned CheckKeyUnique(const CTDbfObj*) const override { return 0; }
    int FindRecords(const char*, std::vector<CDbfObj*>&) const override { return 0; }

    // The fixed-width text layout shows the headings as they are, each column as wide as
    // its field or, when asked, its heading.
    BOOL GetColumnHeading(CString& out, int field, int layout) const override;
    int GetColumnWidth(int field, int layout, BOOL withHeading) const override;
    BOOL ReadTableHeader(apx::core::DbfStream& stream) override;

protected:
    virtual const apx::output::ResultLayout& Layout() const = 0;
    // The fields whose type and width are checked at open: all but a few trailing ones.
    virtual int CheckedFieldCount() const { return static_cast<int>(Layout().fields.size()); }
};

// The document of one result table: its records and its layout.
template <class Text, class Typed, const apx::output::ResultLayout& (*LayoutOf)()>
class CResultDocOf : public COutputDoc {
public:
    CTDbfObj* NewRecord(std::uint8_t flags, BOOL defaults) override { return new Text(flags, defaults != FALSE); }
    CDbfObj* NewStoredRecord() override { return new Typed(3); }

protected:
    const apx::output::ResultLayout& Layout() const override { return LayoutOf(); }
};

// conr_pts.dbf; a missing table does not open, without a message of its own.
class CContourPtDoc
    : public CResultDocOf<apx::output::CTContourPt, apx::output::CContourPt, apx::output::ContourPtLayout> {
    DECLARE_DYNCREATE(CContourPtDoc)
public:
    BOOL OnOpenDocument(const char* path) override;
};

// pop_conr.dbf; the population is recounted before a one-scenario output's table opens.
class CContourPopDoc
    : public CResultDocOf<apx::output::CTContourPop, apx::output::CContourPop, apx::output::ContourPopLayout> {
    DECLARE_DYNCREATE(CContourPopDoc)
public:
    BOOL OnOpenDocument(const char* path) override;

protected:
    // The areas in millions of square feet and acres are not checked.
    int CheckedFieldCount() const override { return 5; }
};

class CContourBoundDoc
    : public CResultDocOf<apx::output::CTContourBound, apx::output::CContourBound, apx::output::ContourBoundLayout> {
    DECLARE_DYNCREATE(CContourBoundDoc)
};

class CStandardGridDoc
    : public CResultDocOf<apx::output::CTStandardGrid, apx::output::CStandardGrid, apx::output::StandardGridLayout> {
    DECLARE_DYNCREATE(CStandardGridDoc)
};

class CDetailGridDoc
    : public CResultDocOf<apx::output::CTDetailGrid, apx::output::CDetailGrid, apx::output::DetailGridLayout> {
    DECLARE_DYNCREATE(CDetailGridDoc)
};

class CNoisePopDoc
    : public CResultDocOf<apx::output::CTNoisePopPt, apx::output::CNoisePopPt, apx::output::NoisePopLayout> {
    DECLARE_DYNCREATE(CNoisePopDoc)
};

class CNoiseLocDoc
    : public CResultDocOf<apx::output::CTNoiseLocPt, apx::output::CNoiseLocPt, apx::output::NoiseLocLayout> {
    DECLARE_DYNCREATE(CNoiseLocDoc)
};

namespace apx::output {
// Makes the seven documents known by their class names.
void RegisterResultDocuments();
}  // namespace apx::output
