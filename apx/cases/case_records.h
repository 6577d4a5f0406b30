#pragma once
// The records of case.dbf: one case is a set of operations with its airport weather. The
// text record holds the field texts as they stand in the table; the typed record the
// weather as numbers in the record's units.
#include "apx/core/tables/dbf_record.h"

namespace apx::cases {

inline constexpr int kKeyWidth = 40;
inline constexpr int kDescriptionWidth = 80;
inline constexpr int kDateWidth = 15;

// Shared by the three study tables keyed by a case or scenario identifier.
class CTStudyKeyRecord : public core::CTDbfObj {
public:
    using CTDbfObj::CTDbfObj;
    void GetIndexKey(CString& out) const override;
    // Trimmed and blank-padded to the key width.
    void NormalizeKey();
    // A new record of a form starts without an identifier.
    void ClearKey() { m_key.Empty(); }
    // 0, or IDS_VALUE_INVALID with field 1 when the identifier cannot name a folder of the study.
    int ValidateKeyName(int* pField) const;
};

class CCase;

class CTCase : public CTStudyKeyRecord {
public:
    CTCase(std::uint8_t flags, bool bDefaults);

    void SetFromRecord(const core::CDbfObj* record) override;
    void Copy(const CTDbfObj& other) override;
    bool IsEqual(const CTDbfObj* other) const override;
    int Validate(bool bFull, int* pField) override;
    void Normalize(bool bAll) override;
    bool Read(core::DbfStream* stream, int n) override;
    void Write(core::DbfStream* stream) override;
    CString GetRangeText(int field) const override;

    bool IsMetric() const { return (m_flags & core::kRecordMetric) != 0; }

    CString description;
    CString created;
    CString temperature;
    CString pressure;
    char modifyNpd = 'N';
    CString humidity;
    CString headwind;
};

class CCase : public core::CDbfObj {
public:
    explicit CCase(std::uint8_t flags);

    void SetFromText(const core::CTDbfObj* text) override;
    void Copy(const core::CDbfObj& other) override;
    void SetUnits(int bMetric) override;

    CString description;
    CString created;
    float temperature;
    float pressure;
    float headwind;
    float humidity;
    int modifyNpd = 0;
};

// The creation time of now, "%d-%b-%y %H:%M"; false unless it has 15 characters.
bool CreationTimeNow(CString& out);

}  // namespace apx::cases
