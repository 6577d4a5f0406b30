#pragma once
// The records of nois_grp.dbf, the civil noise identifiers: the text record CTNoiseGroup (one
// text per field) and the typed record CNoiseGroup (kept in the document's key index). An
// identifier names one family of NPD curves: the kind of thrust they are given in (pounds,
// percent, other), the noise model of the data (APX, NOISEMAP) and the spectral classes of
// its approach, departure and afterburner operations.
#include <cstdint>
#include <string>
#include <vector>

#include "apx/core/tables/field_record.h"
#include "apx/noise/npd_codes.h"

namespace apx::noise {

inline constexpr int kNoiseIdWidth = 12;
inline constexpr int kNoiseGroupFieldCount = 6;

// The noise models ("IN": APX, NOISEMAP): index of a letter (-1 outside the list) and
// letter of an index (0 outside). The thrust types are in npd_codes.h.
int GetNoiseModelTypeIndex(char code);
char GetNoiseModelTypeCode(int index);

// The packed noise-type word of an identifier: (thrust-type index << 8) | model index.
inline int PackNoiseTypes(int thrustType, int model) { return (thrustType << 8) | (model & 0xFF); }

// The standard spectral classes of one kind, in string-table order: each entry's text and
// its class number (the text's first three characters).
enum class SpectralKind { Approach, Departure, Afterburner };
struct SpectralClassEntry {
    int number;
    std::string text;
};
const std::vector<SpectralClassEntry>& SpectralClasses(SpectralKind kind);

class CNoiseGroup;

class CTNoiseGroup : public core::TFieldRecord<CTNoiseGroup, CNoiseGroup> {
public:
    // Thrust type pounds (military: LBS), model APX, every class 0; with defaults the key "XX".
    CTNoiseGroup(std::uint8_t flags, bool bDefaults, NpdFamily family = NpdFamily::Civil);
    // A search bound: the key 12 times `fill`.
    explicit CTNoiseGroup(char fill);

    // The civil fields; the military ones differ in the thrust types.
    static const Specs& Fields();
    static const Specs& MilitaryFields();
    const Specs& GetFields() const override {
        return m_family == NpdFamily::Military ? MilitaryFields() : Fields();
    }
    // A file row: the two letters in their lists and the three classes by the class format.
    // Any record: the key 12 characters and not the placeholder "XX" (IDS_VALUE_INVALID).
    int Validate(bool bFromFile, int* pField) override;
    // The key trimmed, upper-cased and blank-padded; nothing else changes.
    void Normalize(bool bAll) override;
    // The classes name no range in messages.
    CString GetRangeText(int) const override { return CString(); }

    int GetApproachClass() const;
    int GetDepartureClass() const;
    int GetAfterburnerClass() const;
    const CString& Id() const { return m_key; }
    void SetId(const CString& id) { m_key = id; }
    NpdFamily Family() const { return m_family; }

    char thrustType = 'L';
    char modelType = 'I';
    CString approach;
    CString departure;
    CString afterburner;

private:
    core::Kept<NpdFamily> m_family = NpdFamily::Civil;
};

class CNoiseGroup : public core::TFieldValues<CNoiseGroup, CTNoiseGroup> {
public:
    explicit CNoiseGroup(std::uint8_t flags, NpdFamily family = NpdFamily::Civil)
        : TFieldValues(flags), thrustType(NewIdentifierThrustType(family)), m_family(family) {}

    const CTNoiseGroup::Specs& GetFields() const override {
        return m_family == NpdFamily::Military ? CTNoiseGroup::MilitaryFields()
                                               : CTNoiseGroup::Fields();
    }
    // Nothing in an identifier has units.
    void SetUnits(int) override {}
    int PackedTypes() const { return PackNoiseTypes(thrustType, model); }

    std::int32_t thrustType = 0;
    std::int32_t model = 0;
    std::int32_t approach = 0;
    std::int32_t departure = 0;
    std::int32_t afterburner = 0;

private:
    core::Kept<NpdFamily> m_family;
};

// milnois_grp.dbf, the military noise identifiers: the civil layout with the military
// thrust setting types.
using CTMilNoiseGroup = TMilitaryText<CTNoiseGroup>;
using CMilNoiseGroup = TMilitaryTyped<CNoiseGroup>;

// The class text of a class number: right-justified to the class field's width.
CString FormatSpectralClass(int number);

}  // namespace apx::noise
