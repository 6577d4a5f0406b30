#pragma once
// The rows of group.dbf, the study's aircraft group assignment: the text row CTGroups and
// the typed record CGroups. A row puts one aircraft (the key) into a named group and says
// whether it is a civil airplane, a military airplane or a helicopter.
#include <cstdint>

#include "apx/core/tables/dbf_record.h"

namespace apx::app {

inline constexpr int kGroupIdWidth = 12;

// The index of a kind code in the aircraft-kind list ("CMH"): -1 for another code.
int AircraftKindIndex(char code);
// The kind code at `index`; 0 outside the list.
char AircraftKindCode(int index);

}  // namespace apx::app

class CGroups : public apx::core::CDbfObj {
public:
    explicit CGroups(std::uint8_t flags = apx::core::kRecordUserData) : CDbfObj(flags) {}

    void SetFromText(const apx::core::CTDbfObj* text) override;
    void Copy(const apx::core::CDbfObj& other) override;
    void SetUnits(int) override {}

    // The group identifier as stored (12 characters, blank padded).
    void GetGroupId(CString& out) const { out = m_group; }
    int GetKindIndex() const { return m_kind; }

    CString m_group;
    int m_kind = 0;
};

class CTGroups : public apx::core::CTDbfObj {
public:
    CTGroups(std::uint8_t flags, bool bDefaults);

    void SetFromRecord(const apx::core::CDbfObj* record) override;
    void Copy(const apx::core::CTDbfObj& other) override;
    bool IsEqual(const apx::core::CTDbfObj* other) const override;
    void GetKey(CString& out) const override { out = m_key; }
    void GetIndexKey(CString& out) const override;
    int Validate(bool bKey, int* pField) override;
    // Both identifiers trimmed, upper-cased and padded to 12; the code upper-cased.
    void Normalize(bool bAll) override;
    bool Read(apx::core::DbfStream* stream, int n) override;
    void Write(apx::core::DbfStream* stream) override;

    CString GetAircraftId() const { return m_key; }
    CString GetGroupId() const { return m_group; }
    char GetKindCode() const { return m_code; }
    void SetAircraftId(const CString& id) { m_key = id; }
    void SetGroupId(const CString& id) { m_group = id; }
    void SetKindCode(char code) { m_code = code; }

    char m_code = 'C';
    CString m_group;
};
