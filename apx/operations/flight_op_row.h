#pragma once
// The text row of a flight operations table, whichever aircraft family it names. A family
// gives what differs between the families:
//   static const char* DefaultProfile();
//   static bool KnownOperation(char code);       // codes that split from a key
//   static CString StoredAircraft(const CString&);  // the aircraft as read from a table
//   static CString OperationName(char code);     // the record list's operation text
//   static bool TiedToOverflight(char code);     // the overflight runway exactly for V
#include <cstdint>

#include "apx/airport/track_record.h"
#include "apx/operations/flight_op_fields.h"
#include "apx/operations/ops_field_row.h"

namespace apx::operations {

// What most families give: codes of the civil list, the aircraft as stored, the civil
// operation names and the overflight runway tied to every operation. A family names its
// default profile, and what differs.
struct FlightRowTraits {
    static bool KnownOperation(char code) { return CivilOperationList().IndexOfCode(code) >= 0; }
    static CString StoredAircraft(const CString& text) { return text; }
    static CString OperationName(char code) { return CivilOperationText(code); }
    static bool TiedToOverflight(char) { return true; }
};

// A runway row that flies a track and a profile (the flight operations and group percents
// rows); a new row has its family's default profile and the placeholder track.
template <class Derived, class Base, class Family, const core::RealFieldFormat& (*Format)() = OpsCountFormat>
class TRouteRow : public TOpsFieldRow<Derived, Base, Format> {
    using Row = TOpsFieldRow<Derived, Base, Format>;

public:
    TRouteRow(std::uint8_t flags, bool bDefaults) : Row(flags, bDefaults) {
        if (!bDefaults) return;
        profile = Family::DefaultProfile();
        track = airport::PlaceholderTrackId();
    }
    // A key pattern: every key part `fill` at its width.
    explicit TRouteRow(char fill) : Row(fill) {
        this->runway = CString(fill, kRunwayWidth);
        profile = CString(fill, kProfileIdWidth);
        track = CString(fill, kTrackIdWidth);
    }

    // Takes the operation, runway and track identifier of a track row.
    void SetFromTrack(const core::CTDbfObj& row) override {
        FlightFromTrack(*this, static_cast<const airport::CTTrack&>(row));
    }

    CString profile;
    CString track;
};

template <class Base, class Family>
class TFlightOpRow : public TRouteRow<TFlightOpRow<Base, Family>, Base, Family> {
    using Route = TRouteRow<TFlightOpRow<Base, Family>, Base, Family>;

public:
    using typename Route::Specs;

    TFlightOpRow(std::uint8_t flags, bool bDefaults) : Route(flags, bDefaults) { this->Normalize(false); }
    // A key pattern: every key part `fill` at its width, the counts empty.
    explicit TFlightOpRow(char fill) : Route(fill) { stage = fill; }
    TFlightOpRow(const TFlightOpRow& other) : Route(other) { this->Copy(other); }
    TFlightOpRow& operator=(const TFlightOpRow& other) {
        this->Copy(other);
        return *this;
    }

    // The six key parts, then the day, evening and night counts.
    static const Specs& Fields();

    void GetKey(CString& out) const override;
    bool SetKey(const CString& text, bool bTrim) override;
    void GetIndexKey(CString& out) const override;
    // The aircraft as the family stores it (an older layout's renamed).
    bool Read(core::DbfStream* stream, int n) override;
    void GetComboText(CString& out, unsigned controlId) const override;
    void SetKeyFromComboText(const CString& text, unsigned controlId) override;
    void SetFromProfile(const core::CTDbfObj& profile) override;

    char stage = '1';

protected:
    // Read from the table: a code of the family, the overflight runway exactly for an
    // overflight where the family ties them, the profile's length and a printable stage.
    int ValidateRule(bool bKey, int* pField) override;
};

// The typed record of a flight operations row: the three counts. The rows of other tables
// of day, evening and night values name the format that gives their default.
template <class Text, const core::RealFieldFormat& (*Format)() = OpsCountFormat>
class TFlightOpRecord : public core::TFieldValues<TFlightOpRecord<Text, Format>, Text, COpsCounts> {
    using Values = core::TFieldValues<TFlightOpRecord<Text, Format>, Text, COpsCounts>;

public:
    explicit TFlightOpRecord(std::uint8_t flags) : Values(flags) {
        this->day = this->evening = this->night = static_cast<float>(Format().GetDefault());
    }
};

}  // namespace apx::operations
