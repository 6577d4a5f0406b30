#pragma once
// The documents of the helicopter noise data. An identifier table (helo_nois_grp.dbf,
// direct_grp.dbf) owns a table of rows keyed by the identifier and a few letters
// (npd_helo.dbf, directivity.dbf): deleting an identifier deletes its rows, a new key moves
// them and an identifier pasted as a copy of another gets copies of the other's rows.
#include <vector>

#include "apx/app/documents/apx_doc.h"
#include "apx/res/ids.h"

class CHeloRowsDoc;
namespace apx::noise {
struct KeyedRowLayout;
}

// The identifier tables.
class CHeloIdDoc : public CAPXDoc {
    DECLARE_DYNAMIC(CHeloIdDoc)
public:
    // The identifier combo boxes of the row forms.

    CHeloIdDoc();

    // Control 828: every identifier in key order; other controls the base fill. The count.
    int FillKeyCombo(CComboBox* combo, unsigned controlId) const;
    using CAPXDoc::FillKeyCombo;
    // A paste needs the rows document of the same level, which stays open; each pasted copy
    // of an identifier gets copies of its source's rows.
    unsigned InsertRecords(CView* sender, Records& records, BOOL notify, Records* sources) override;

protected:
    virtual const char* RowsDocClass() const = 0;
    std::vector<std::string> PasteDependants() const override { return {RowsDocClass()}; }
    bool KeepsPasteDependantsOpen() const override { return true; }
};

// The row tables.
class CHeloRowsDoc : public CAPXDoc {
    DECLARE_DYNAMIC(CHeloRowsDoc)
public:
    CHeloRowsDoc();

    // The rows carry no unit.
    BOOL UsesMetricUnits() const override { return FALSE; }
    // The identifier must be stored in the open identifier document of the same level
    // (NoParentMessage); then the duplicate test.
    unsigned CheckKeyUnique(const CTDbfObj* record) const override;
    // Merged rows without their identifier are skipped (IDS_RECORD_NOT_NEEDED).
    unsigned ValidateRecord(CTDbfObj* record) override;
    // Pastes copies of the rows of `source` under the identifier of `added`, as user data.
    unsigned CopyRowsOf(const CTDbfObj* added, const CTDbfObj* source);

    // The identifier document of this document's level, or null.
    CStaticDoc* OwnerDoc() const;
    // Mode 1: the headings as they stand.
    BOOL GetColumnHeading(CString& out, int field, int layout) const override;
    int GetColumnWidth(int field, int layout, BOOL withHeading) const override;
    BOOL ReadTableHeader(apx::core::DbfStream& stream) override;

protected:
    virtual const char* OwnerDocClass() const = 0;
    virtual unsigned NoParentMessage() const = 0;
    virtual const apx::noise::KeyedRowLayout& RowLayout() const = 0;
    virtual const std::vector<const char*>& Headings() const = 0;
};

class CHNoiseGroupDoc : public CHeloIdDoc {
    DECLARE_DYNCREATE(CHNoiseGroupDoc)
public:
    CTDbfObj* NewRecord(std::uint8_t flags, BOOL defaults) override;
    CDbfObj* NewStoredRecord() override;
    BOOL ReadTableHeader(apx::core::DbfStream& stream) override;
    // Mode 1: the headings centred in their columns.
    BOOL GetColumnHeading(CString& out, int field, int layout) const override;
    int GetColumnWidth(int field, int layout, BOOL withHeading) const override;

protected:
    const char* RowsDocClass() const override { return "CHNoiseDoc"; }
};

class CHNoiseDoc : public CHeloRowsDoc {
    DECLARE_DYNCREATE(CHNoiseDoc)
public:
    CTDbfObj* NewRecord(std::uint8_t flags, BOOL defaults) override;
    CDbfObj* NewStoredRecord() override;

protected:
    const char* OwnerDocClass() const override { return "CHNoiseGroupDoc"; }
    unsigned NoParentMessage() const override { return IDS_NO_NOISE_GROUP; }
    const apx::noise::KeyedRowLayout& RowLayout() const override;
    const std::vector<const char*>& Headings() const override;
};

class CDirectivGroupDoc : public CHeloIdDoc {
    DECLARE_DYNCREATE(CDirectivGroupDoc)
public:
    CTDbfObj* NewRecord(std::uint8_t flags, BOOL defaults) override;
    CDbfObj* NewStoredRecord() override;
    BOOL UsesMetricUnits() const override { return FALSE; }
    BOOL ReadTableHeader(apx::core::DbfStream& stream) override;

protected:
    const char* RowsDocClass() const override { return "CDirectivDoc"; }
};

class CDirectivDoc : public CHeloRowsDoc {
    DECLARE_DYNCREATE(CDirectivDoc)
public:
    // The full keys of the rows for the helicopter form's control 829.
    static constexpr unsigned kFullKeyCombo = IDC_HELO_DIRECTIVITY;

    CTDbfObj* NewRecord(std::uint8_t flags, BOOL defaults) override;
    CDbfObj* NewStoredRecord() override;
    // Control 829: the full key of every row in key order; others the base fill.
    int FillKeyCombo(CComboBox* combo, unsigned controlId) const;
    using CAPXDoc::FillKeyCombo;

protected:
    const char* OwnerDocClass() const override { return "CDirectivGroupDoc"; }
    unsigned NoParentMessage() const override { return IDS_NO_DIRECTIVITY_RECORD; }
    const apx::noise::KeyedRowLayout& RowLayout() const override;
    const std::vector<const char*>& Headings() const override;
};
