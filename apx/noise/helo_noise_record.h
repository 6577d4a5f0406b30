#pragma once
// The records of the helicopter noise data: helo_nois_grp.dbf, one row per noise identifier
// with its spectral classes and reference speeds for approach, departure and level flight
// (CTHNoiseGroup, CHNoiseGroup), and npd_helo.dbf, the NPD curves of an identifier by noise
// type, operation mode and side, ten levels from 200 to 25000 ft (CTHNoise, CHNoise).
#include <cstdint>

#include "apx/core/tables/dbf_record.h"
#include "apx/core/values/field_format.h"
#include "apx/noise/keyed_rows.h"

namespace apx::noise {

inline constexpr int kHeloNoiseGroupFieldCount = 7;
inline constexpr int kHeloNpdFieldCount = 14;
inline constexpr int kHeloNpdLevels = 10;

const core::IntFieldFormat& HeloSpectralClassFormat();
// 10.0 to 250.0 kt (km/h in metric records).
const core::RealFieldFormat& HeloReferenceSpeedFormat();
const KeyedRowLayout& HeloNpdLayout();

class CTHNoiseGroup : public core::CTDbfObj {
public:
    // The classes 0, the speeds 10.0 kt (18.5 km/h when metric); with defaults the key "XX".
    CTHNoiseGroup(std::uint8_t flags, bool bDefaults);
    explicit CTHNoiseGroup(char fill);

    void SetFromRecord(const core::CDbfObj* record) override;
    void Copy(const core::CTDbfObj& other) override;
    bool IsEqual(const core::CTDbfObj* other) const override;
    void KeepUneditedFields(const core::CTDbfObj& edited, const core::CTDbfObj& shown,
                            const core::CTDbfObj& shownHere, const core::CTDbfObj& kept) override;
    void GetIndexKey(CString& out) const override;
    // The three classes, the three speeds, then the key (12 characters, not "XX").
    int Validate(bool bFromFile, int* pField) override;
    void Normalize(bool bAll) override;
    bool Read(core::DbfStream* stream, int n) override;
    void Write(core::DbfStream* stream) override;
    CString GetRangeText(int field) const override;

    bool IsMetric() const { return (m_flags & core::kRecordMetric) != 0; }
    const CString& Id() const { return m_key; }
    void SetId(const CString& id) { m_key = id; }
    // Fields 2 to 7 in table order.
    CString& Value(int field) { return m_values[static_cast<std::size_t>(field - 2)]; }
    const CString& Value(int field) const { return m_values[static_cast<std::size_t>(field - 2)]; }

private:
    CString m_values[6];
};

class CHNoiseGroup : public core::CDbfObj {
public:
    explicit CHNoiseGroup(std::uint8_t flags) : CDbfObj(flags) {}

    void SetFromText(const core::CTDbfObj* text) override;
    void Copy(const core::CDbfObj& other) override;
    // Converts the reference speeds between kt and km/h.
    void SetUnits(int bMetric) override;

    std::int32_t classes[3] = {0, 0, 0};  // approach, departure, level
    float speeds[3] = {0, 0, 0};          // in the record's units
};

class CTHNoise : public CTKeyedRow {
public:
    // Type SEL, mode Approach, side Static, every level 0.0; with defaults the key "XX".
    CTHNoise(std::uint8_t flags, bool bDefaults) : CTKeyedRow(HeloNpdLayout(), flags, bDefaults) {}
    explicit CTHNoise(char fill) : CTKeyedRow(HeloNpdLayout(), fill) {}

    // A file row: the three letters in their lists. Any row: the key 12 characters (not
    // from a file), each level by its format, and no level above the one before it.
    int Validate(bool bFromFile, int* pField) override;
    // The list line: type text (5), two blanks, mode text (12), two blanks, side text.
    CString GetDescription() const;

    char& NoiseType() { return letters[0]; }
    char& Mode() { return letters[1]; }
    char& Side() { return letters[2]; }
};

class CHNoise : public CKeyedRow {
public:
    explicit CHNoise(std::uint8_t flags) : CKeyedRow(HeloNpdLayout(), flags) {}
};

}  // namespace apx::noise
