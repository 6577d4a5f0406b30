#pragma once
// Stand-in table families. Until a table's own family is linked into the program, its
// document class is a generic table document under that class name: it reads every row
// of the table as the texts of its fields, asks nothing, finds the records of the tables
// identified by their first field (aircraft, substitutions, helicopters, military aircraft,
// cases, scenarios, outputs) by that field, keeps every row of the other tables and writes
// back what its forms changed. Its documents stay open without a window (a grid or track
// segment table closes with its last one).
#include <vector>

#include "apx/app/documents/apx_doc.h"

namespace apx::app {

// A row as the texts of its fields, each as wide as its field in the file.
class StandInRow : public core::CDbfObj {
public:
    StandInRow() : CDbfObj(std::uint8_t{0}) {}
    void SetFromText(const core::CTDbfObj* text) override;
    void Copy(const CDbfObj& other) override;

    std::vector<CString> fields;
    int row = 0;
};

class CTStandInRow : public core::CTDbfObj {
public:
    // `rows` numbers the rows of a table not identified by its first field (null: one that
    // is); a new record (`numbered`) takes the next number at once, a read one when read.
    CTStandInRow(std::uint8_t flags, int* rows, bool numbered);
    void SetFromRecord(const core::CDbfObj* record) override;
    void Copy(const core::CTDbfObj& other) override;
    // Every field, then the key.
    bool IsEqual(const core::CTDbfObj* other) const override;
    void GetIndexKey(CString& out) const override { out = m_key; }
    int Validate(bool, int*) override { return 0; }
    void Normalize(bool) override {}
    bool Read(core::DbfStream* stream, int n) override;
    void Write(core::DbfStream* stream) override;

    // Field n (from 1) as the file holds it; empty for a field the row does not have.
    CString GetField(int n) const;
    // Sets field n at its width; the first field makes the key.
    void SetField(int n, const CString& text);
    int GetFieldTotal() const { return static_cast<int>(m_fields.size()); }
    int GetRowNumber() const { return m_row; }

private:
    void UpdateKey();

    std::vector<CString> m_fields;
    int* m_rows;
    int m_row = 0;
};

}  // namespace apx::app

// The generic table document the stand-in families are made of.
class CStandInDoc : public CAPXDoc {
    DECLARE_DYNAMIC(CStandInDoc)
public:
    // `identifiedByFirstField`: the first field is the key; else every row is kept.
    explicit CStandInDoc(bool identifiedByFirstField);
    bool IsIdentifiedByFirstField() const { return m_identified; }

    CTDbfObj* NewRecord(std::uint8_t flags, BOOL defaults) override;
    CDbfObj* NewStoredRecord() override { return new apx::app::StandInRow; }
    BOOL OnOpenDocument(const char* path) override;
    // The table is taken as it stands: no standard records merged, no row refused at open.
    BOOL RestoreStandardRecords() override { return TRUE; }
    unsigned CheckKeyUnique(const CTDbfObj* record) const override;

private:
    bool m_identified;
    bool m_reading = false;
    int m_rowsRead = 0;
};

namespace apx::app {

// Registers a stand-in for each document class of the template table that no library has
// registered; the program calls it after every library's registration (a linked class
// wins). Calling it again changes nothing.
void RegisterStandInFamilies();
bool IsStandInFamily(const CRuntimeClass* cls);

}  // namespace apx::app
