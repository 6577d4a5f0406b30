#pragma once
// Code lists: the display names of the choices of an enumerated field, loaded from a run of
// string-table entries whose last entry holds the one-letter codes stored in the tables.
// Choice i has text i and the code letter at position i of the code string.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/combo_filler.h"
#include "platform/base/cstring.h"

namespace apx::core {

class CodeList {
public:
    // Loads the texts of the string ids firstId..lastId.
    CodeList(unsigned firstId, unsigned lastId);
    virtual ~CodeList() = default;

    // The number of choices (the code string is not one).
    int GetCount() const { return static_cast<int>(m_texts.size()) - 1; }
    const std::string& GetCodes() const { return m_texts.back(); }

    // Each fill empties the combo box first and returns its count afterwards.
    virtual int FillCombo(platform::ComboFiller& combo) const;
    // Only the choices 0..15 whose bit is set in mask.
    virtual int FillComboMasked(platform::ComboFiller& combo, std::uint16_t mask) const;
    // The procedure step types offered for an operation (index in "DATVF").
    int FillStepTypeCombo(platform::ComboFiller& combo, int operation) const;
    // Jet thrust types, or only MaxTakeOff and MaxClimb for propeller coefficients.
    int FillThrustTypeCombo(platform::ComboFiller& combo, bool bPropeller) const;
    // The thrust types a procedure step of that operation and step type may use.
    int FillStepThrustTypeCombo(platform::ComboFiller& combo, int operation, int stepType) const;
    // The helicopter step types offered for an operation (index in "ADXV").
    int FillHeloStepTypeCombo(platform::ComboFiller& combo, int operation) const;

    // The code of choice i; CodeAt(count) is the code string's terminating character; 0
    // outside 0..count.
    char CodeAt(int i) const;
    // The choice whose code is c (case-sensitive); -1 when none.
    int IndexOfCode(char c) const;
    // Choice text i (the code string at count); empty outside 0..count.
    CString GetTextAt(int i) const;

private:
    int FillChoices(platform::ComboFiller& combo, const std::vector<int>& choices) const;

    std::vector<std::string> m_texts;  // the choice texts, then the code string
};

// The ten digits "0" to "9".
class DigitList {
public:
    int FillCombo(platform::ComboFiller& combo) const;
};

// The application's code lists, in the order they are made.
enum class CodeListId {
    YesNo,
    OperationTypes,
    ThrustTypes,
    ThrustSettings,
    StepTypes,
    WeightClasses,
    AircraftCategories,
    EngineTypes,
    HeloEngineTypes,
    NoiseStages,
    EngineCounts,
    NoiseWeightings,
    MetricFamilies,
    NpdNoiseTypes,
    StandardMetrics,
    TrackKinds,
    NpdThrustUnits,
    MilitaryThrustUnits,
    NoiseModels,
    MilitaryOperationKinds,
    GroundOptions,
    HeloOperationModes,
    DirectivityPositions,
    GroundTypes,
    HeloStaticModes,
    HeloOperationTypes,
    HeloStepTypes,
    AircraftFamilies,
    TrackSegmentTypes,
    ThrustCoefficientKinds,
    RunKinds,
    UnitSystems,
    GridKinds,
    OutputCombinations,
    LocationPointTypes,
    TerrainOptions,
    TerrainFileTypes,
    ContourOptions,
};
inline constexpr int kCodeListCount = static_cast<int>(CodeListId::ContourOptions) + 1;

// The string-id range of each list, by CodeListId.
struct CodeListRange {
    unsigned firstId;
    unsigned lastId;
};
extern const std::array<CodeListRange, kCodeListCount> kCodeListRanges;

// Made once at start-up by the application object, from the string table in use.
class CodeLists {
public:
    CodeLists();
    const CodeList& Get(CodeListId id) const { return m_lists[static_cast<int>(id)]; }
    const CodeList& At(int i) const { return m_lists[i]; }
    const DigitList& Digits() const { return m_digits; }

private:
    std::vector<CodeList> m_lists;
    DigitList m_digits;
};

// The list of `id` as the program's string table gives it, made once when first asked.
const CodeList& StandardCodeList(CodeListId id);

}  // namespace apx::core
