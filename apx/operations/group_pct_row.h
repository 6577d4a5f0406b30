#pragma once
// The rows of the group percents tables, whichever family of groups they name: a row gives
// the share of a group's operations of one type that flies a runway end (or helipad), track
// and profile, as day, evening and night percents. The key text names a group where the
// other operation rows name an aircraft. A family gives what differs:
//   using Record;                          // the typed record
//   static const core::CodeList& Operations();  // the codes a key may carry
//   static const char* DefaultProfile();   // the profile of a new row with defaults
//   static CString OperationName(char code);    // the record list's operation text
#include <cstdint>

#include "apx/operations/flight_op_row.h"
#include "apx/operations/ops_rows.h"
#include "apx/res/ids.h"

namespace apx::operations {

inline constexpr int kGroupPctKeyWidth = 37;
inline constexpr int kGroupPctDayField = 6;
inline constexpr unsigned kGroupProfileCombo = IDC_GROUP_PROFILE_COMBO;

// The percents: 6 wide, 2 decimals, 0 to 100.
const core::RealFieldFormat& PercentFormat();

template <class Base, class Family>
class TGroupPctRow : public TRouteRow<TGroupPctRow<Base, Family>, Base, Family, PercentFormat> {
    using Route = TRouteRow<TGroupPctRow<Base, Family>, Base, Family, PercentFormat>;

public:
    using typename Route::Specs;

    TGroupPctRow(std::uint8_t flags, bool bDefaults) : Route(flags, bDefaults) { this->Normalize(false); }
    // A key pattern: every key part `fill` at its width, the percents empty.
    explicit TGroupPctRow(char fill) : Route(fill) {}

    // The five key parts, then the day, evening and night percents.
    static const Specs& Fields();

    // Group (12), runway (8), operation, track (8), profile (8).
    void GetKey(CString& out) const override;
    bool SetKey(const CString& text, bool bTrim) override;
    void GetIndexKey(CString& out) const override;
    // The record list shows the operation's name, the profile and the track.
    void GetComboText(CString& out, unsigned controlId) const override;
    void SetKeyFromComboText(const CString& text, unsigned controlId) override;
    void SetFromProfile(const core::CTDbfObj& profile) override;

    const CString& Group() const { return this->m_key; }

protected:
    // Read from the table: a code of the family, the overflight runway exactly for an
    // overflight and the profile's length.
    int ValidateRule(bool bKey, int* pField) override;
};

// The typed record of a group percents row: the three percents.
template <class Text>
using TGroupPctRecord = TFlightOpRecord<Text, PercentFormat>;

}  // namespace apx::operations
