#pragma once
// The text row of a flight operations table, whichever aircraft family it names. A family
// gives the typed record and what differs between the families:
//   using Record;
//   static const char* DefaultProfile();
//   static bool KnownOperation(char code);       // codes that split from a key
//   static CString StoredAircraft(const CString&);  // the aircraft as read from a table
//   static CString OperationName(char code);     // the record list's operation text
//   static bool TiedToOverflight(char code);     // the overflight runway exactly for V
#include <cstdint>

#include "apx/operations/flight_op_fields.h"

namespace apx::operations {

// What most families give: codes of the civil list, the aircraft as stored, the civil
// operation names and the overflight runway tied to every operation. A family names its
// record and default profile, and what differs.
template <class RecordT>
struct FlightRowTraits {
    using Record = RecordT;
    static bool KnownOperation(char code) { return CivilOperationList().IndexOfCode(code) >= 0; }
    static CString StoredAircraft(const CString& text) { return text; }
    static CString OperationName(char code) { return CivilOperationText(code); }
    static bool TiedToOverflight(char) { return true; }
};

template <class Base, class Family>
class TFlightOpRow : public Base {
public:
    TFlightOpRow(std::uint8_t flags, bool bDefaults);
    // A key pattern: every key part `fill` at its width, the counts empty.
    explicit TFlightOpRow(char fill);
    TFlightOpRow(const TFlightOpRow& other) : Base(other) { Copy(other); }
    TFlightOpRow& operator=(const TFlightOpRow& other) {
        Copy(other);
        return *this;
    }

    void SetFromRecord(const core::CDbfObj* record) override;
    void Copy(const core::CTDbfObj& other) override;
    bool IsEqual(const core::CTDbfObj* other) const override;
    void GetKey(CString& out) const override;
    bool SetKey(const CString& text, bool bTrim) override;
    void GetIndexKey(CString& out) const override;
    int Validate(bool bKey, int* pField) override;
    void Normalize(bool bNumbers) override;
    bool Read(core::DbfStream* stream, int n) override;
    bool ReadVersion(core::DbfStream* stream, int version) override;
    void Write(core::DbfStream* stream) override;
    void GetComboText(CString& out, unsigned controlId) const override;
    void SetKeyFromComboText(const CString& text, unsigned controlId) override;
    CString GetRangeText(int field) const override;
    void SetFromProfile(const core::CTDbfObj& profile) override;
    void SetFromTrack(const core::CTDbfObj& track) override;

    CString profile;
    char stage = '1';
    CString track;
    CString day, evening, night;
};

// The typed record of a flight operations row: the three counts. The rows of other tables
// of day, evening and night values name the format that gives their default.
template <class Text, const core::RealFieldFormat& (*Format)() = OpsCountFormat>
class TFlightOpRecord : public core::CDbfObj {
public:
    explicit TFlightOpRecord(std::uint8_t flags);

    void SetFromText(const core::CTDbfObj* text) override;
    void Copy(const core::CDbfObj& other) override;
    void SetUnits(int) override {}

    float day = 0.0f;
    float evening = 0.0f;
    float night = 0.0f;
};

}  // namespace apx::operations
