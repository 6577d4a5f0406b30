#pragma once
// The records of case.dbf: one case is a set of operations with its airport weather. The
// text record holds the field texts as they stand in the table; the typed record the
// weather as numbers in the record's units.
#include "apx/core/tables/field_record.h"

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

class CTCase : public core::TFieldRecord<CTCase, CCase, CTStudyKeyRecord> {
public:
    CTCase(std::uint8_t flags, bool bDefaults);

    static const Specs& Fields();
    // The identifier names the case's folder: a valid name first, and read from a file the
    // folder must exist or be made.
    int Validate(bool bFull, int* pField) override;
    // The creation time is padded at every normalising.
    void Normalize(bool bAll) override;
    // Written as it stands.
    void Write(core::DbfStream* stream) override;
    // The case form also shows the run options of its scenario.
    CString GetRangeText(int field) const override;

    CString description;
    CString created;
    CString temperature;
    CString pressure;
    char modifyNpd = 'N';
    CString humidity;
    CString headwind;

protected:
    // Typed by the user, the description may not exceed its width.
    int ValidateRule(bool bFull, int* pField) override;
};

class CCase : public core::TFieldValues<CCase, CTCase> {
public:
    explicit CCase(std::uint8_t flags);

    CString description;
    CString created;
    float temperature;
    float pressure;
    float headwind;
    float humidity;
    std::int32_t modifyNpd = 0;
};

// The creation time of now, "%d-%b-%y %H:%M"; false unless it has 15 characters.
bool CreationTimeNow(CString& out);

}  // namespace apx::cases
