#pragma once
// The records of acft_sub.dbf, the civil airplane substitutions: a substitution stands for an
// airplane type without data of its own and is flown as a mix of up to five civil airplanes,
// each with a percent. Unused equivalents hold "-NONE-" padded to 12 and 0.0.
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "apx/core/tables/field_record.h"
#include "apx/core/values/field_format.h"

namespace apx::aircraft {

inline constexpr int kEquivalentCount = 5;
inline constexpr int kSubFieldCount = 12;
// The combo box that edits the equivalents in the substitution form.
// The substitution identifier combo of the set-up lists.
inline constexpr unsigned kSubstitutionCombo = 650;

// Percent of one equivalent: 0.0 to 100.0, width 5, one decimal.
const core::RealFieldFormat& PercentFormat();
// "-NONE-" padded to 12.
CString PaddedNone();
// Whether an identifier names an airplane (neither empty nor "-NONE-", any case).
bool IsUsedEquivalent(const CString& id);

class CAcftSub;

class CTAcftSub : public core::TFieldRecord<CTAcftSub, CAcftSub> {
public:
    struct Equivalent {
        CString id;
        CString percent;
    };
    using Equivalents = std::vector<std::pair<CString, CString>>;

    CTAcftSub(std::uint8_t flags, bool bDefaults);

    static const Specs& Fields();
    // Unused equivalents are -NONE-; with bAll equal equivalents merge and the percents
    // rescale to 100.
    void Normalize(bool bAll) override;
    // Layouts before 700 name the equivalents by their previous identifiers.
    bool ReadVersion(core::DbfStream* stream, int version) override;
    void SetKeyFromComboText(const CString& text, unsigned controlId) override;
    // Control 651: the key and its first airplane in parentheses; others the key.
    virtual void GetAircraftComboText(CString& out, unsigned controlId) const;
    // The used equivalents of this row that `other` does not hold.
    Equivalents GetDroppedEquivalents(const CTAcftSub& other) const;
    // The used equivalent identifiers in order.
    std::vector<CString> UsedIds() const;

    CString description;
    std::array<Equivalent, kEquivalentCount> equivalents;

protected:
    // The identifier -NONE- and a blank one are refused; percents are checked beside used
    // equivalents only.
    int ValidateRule(bool bFromFile, int* pField) override;

private:
    void MergeAndRescale();
};

class CAcftSub : public core::TFieldValues<CAcftSub, CTAcftSub> {
public:
    struct Equivalent {
        CString id;
        float percent = 0.0F;
    };

    explicit CAcftSub(std::uint8_t flags);

    // The identifier and the formatted percent; an index above 4 leaves them unchanged.
    void GetEquivalent(int index, CString& id, CString& percent) const;
    // Moves the used equivalents to the front, merging equal identifiers; their count.
    int PackEquivalents();
    bool Holds(const CString& id) const;

    CString description;
    std::array<Equivalent, kEquivalentCount> equivalents;
};

}  // namespace apx::aircraft
