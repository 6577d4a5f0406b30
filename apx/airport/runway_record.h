#pragma once
// The records of runway.dbf: the text record CTRunway (one text per field, as read from and
// written to the table and the forms) and the typed record CRunway (kept in the runway
// document's key index). A row is a runway (type 'Y') with its two end ids, or a helipad
// (type 'N') whose second id is its name with the eighth character '$' and whose width is 0.
// The key is the two ids, 8 characters each.
#include <cstdint>

#include "apx/core/tables/dbf_record.h"

namespace apx::airport {

class CRunway;

class CTRunway : public core::CTDbfObj {
public:
    // With defaults: ends "AAA" and "BBB", the study's airport for a user record (else
    // "XXXX"), width 150 ft in the record's units, type 'Y'.
    CTRunway(std::uint8_t flags, bool bDefaults);
    // A search bound: both ids 8 times `fill`.
    explicit CTRunway(char fill);

    void SetFromRecord(const core::CDbfObj* record) override;
    void Copy(const core::CTDbfObj& other) override;
    bool IsEqual(const core::CTDbfObj* other) const override;
    void GetKey(CString& out) const override;
    bool SetKey(const CString& text, bool bTrim) override;
    void GetIndexKey(CString& out) const override;
    int Validate(bool bKey, int* pField) override;
    void Normalize(bool bNumbers) override;
    bool Read(core::DbfStream* stream, int n) override;
    // Rows of a version-600 study: four fields, every row a runway.
    bool ReadVersion(core::DbfStream* stream, int version) override;
    void Write(core::DbfStream* stream) override;

    // The first and the second id of a 16-character runway key.
    static void SplitKey(const CString& key, CString& first, CString& second);

    bool IsMetric() const { return (m_flags & core::kRecordMetric) != 0; }
    bool IsHelipad() const { return type == 'N'; }
    const CString& FirstEnd() const { return m_key; }
    void SetFirstEnd(const CString& id) { m_key = id; }

    CString secondEnd;
    char type = 'Y';
    CString airport;
    CString width;
};

class CRunway : public core::CDbfObj {
public:
    // Empty airport, width 150 ft (46 m for a metric record), a runway.
    explicit CRunway(std::uint8_t flags);

    void SetFromText(const core::CTDbfObj* text) override;
    void Copy(const core::CDbfObj& other) override;
    void SetUnits(int bMetric) override;
    CRunway& operator=(const CRunway& other);

    CString airport;
    std::int32_t type = 1;  // index in the yes/no list: 1 runway, 0 helipad
    std::uint16_t width = 150;
};

}  // namespace apx::airport
