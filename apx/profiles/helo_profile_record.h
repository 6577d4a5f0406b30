#pragma once
// The records of prof_helo.dbf, the helicopter profile identifiers: the text record
// CTHProfile and the typed record CHProfile. They share the civil profile key (helicopter,
// operation, identifier, stage) and weight, fly the helicopter operations (APP, DEP, TAX,
// OVF) and add the directivity and track switches and the four takeoff and landing
// headings of the helicopter procedure.
#include <array>
#include <cstdint>

#include "apx/profiles/profile_record.h"

namespace apx::profiles {

inline constexpr int kHeloProfileFieldCount = 11;
inline constexpr int kHeloHeadingCount = 4;
inline constexpr int kFirstHeadingField = 8;

const core::CodeList& HeloOperationList();  // "ADXV": APP DEP TAX OVF
const core::CodeList& NoYesList();          // "NY"
const core::RealFieldFormat& HeloHeadingFormat();

class CTHProfile : public CTProfile {
public:
    CTHProfile(std::uint8_t flags, bool bDefaults);
    explicit CTHProfile(char fill);
    // The pattern of every profile of a helicopter (others: any).
    static CTHProfile HelicopterPattern(const CString& helicopter);

    // The civil fields, the two switches and the headings.
    static const Specs& Fields();
    const Specs& GetFields() const override { return Fields(); }
    int Validate(bool bFromFile, int* pField) override;
    // Helicopter profiles reserve STANDARD only.
    bool MarkReservedId() override;
    void Normalize(bool bAll) override;
    bool ReadVersion(core::DbfStream* stream, int /*version*/) override { return Read(stream, -1); }
    const core::CodeList& Operations() const override { return HeloOperationList(); }

    const CString& Helicopter() const { return m_key; }
    // The profile part of a step's key: helicopter, operation, identifier, stage.
    CString ProfileKey() const;

    char useDirectivity = 'N';
    char useTrack = 'N';
    // Takeoff ground, takeoff hover, landing ground, landing hover.
    std::array<CString, kHeloHeadingCount> headings;
};

class CHProfile : public CProfile {
public:
    explicit CHProfile(std::uint8_t flags);

    const CTProfile::Specs& GetFields() const override { return CTHProfile::Fields(); }

    std::int32_t useDirectivity = 1;
    std::int32_t useTrack = 1;
    std::array<float, kHeloHeadingCount> headings{};
};

}  // namespace apx::profiles
