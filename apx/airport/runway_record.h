#pragma once
// The records of runway.dbf: the text record CTRunway (one text per field, as read from and
// written to the table and the forms) and the typed record CRunway (kept in the runway
// document's key index). A row is a runway (type 'Y') with its two end ids, or a helipad
// (type 'N') whose second id is its name with the eighth character '$' and whose width is 0.
// The key is the two ids, 8 characters each.
#include <cstdint>

#include "apx/core/tables/field_record.h"

namespace apx::airport {

class CRunway;

class CTRunway : public core::TFieldRecord<CTRunway, CRunway> {
public:
    // With defaults: ends "AAA" and "BBB", the study's airport for a user record (else
    // "XXXX"), width 150 ft in the record's units, type 'Y'.
    CTRunway(std::uint8_t flags, bool bDefaults);
    // A search bound: both ids 8 times `fill`.
    explicit CTRunway(char fill);

    static const Specs& Fields();
    // The first and the second end id.
    void GetKey(CString& out) const override;
    bool SetKey(const CString& text, bool bTrim) override;
    void GetIndexKey(CString& out) const override;
    // Neither end the overflight pseudo-runway, nor both ends one id.
    int Validate(bool bKey, int* pField) override;
    // Rows of a version-600 study: four fields, every row a runway.
    bool ReadVersion(core::DbfStream* stream, int version) override;

    // The first and the second id of a 16-character runway key.
    static void SplitKey(const CString& key, CString& first, CString& second);

    bool IsHelipad() const { return type == 'N'; }
    const CString& FirstEnd() const { return m_key; }
    void SetFirstEnd(const CString& id) { m_key = id; }

    CString secondEnd;
    char type = 'Y';
    CString airport;
    CString width;
};

class CRunway : public core::TFieldValues<CRunway, CTRunway> {
public:
    // Empty airport, width 150 ft (46 m for a metric record), a runway.
    explicit CRunway(std::uint8_t flags);

    CString airport;
    std::int32_t type = 1;  // index in the yes/no list: 1 runway, 0 helipad
    std::int32_t width = 150;
};

}  // namespace apx::airport
