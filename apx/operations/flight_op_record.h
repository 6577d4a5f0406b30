#pragma once
// The records of ops_flt.dbf, the civil flight operations of a case: the text row
// CTFlightOp and the typed record CFlightOp. A row names the aircraft or substitution, the
// operation, the profile and stage, the runway end (or the overflight runway) and the track,
// with the day, evening and night counts. The helicopter flight table uses the same rows.
#include <cstdint>

#include "apx/operations/flight_op_fields.h"

namespace apx::operations {

// "OVF" padded to 8: the pseudo runway end of overflights.
CString OverflightRunway();

class CTFlightOp : public CTRwyOps {
public:
    CTFlightOp(std::uint8_t flags, bool bDefaults);
    // A key pattern: every key part `fill` at its width, the counts empty.
    explicit CTFlightOp(char fill);
    CTFlightOp(const CTFlightOp& other) : CTRwyOps(other) { Copy(other); }
    CTFlightOp& operator=(const CTFlightOp& other) {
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

class CFlightOp : public core::CDbfObj {
public:
    explicit CFlightOp(std::uint8_t flags);

    void SetFromText(const core::CTDbfObj* text) override;
    void Copy(const core::CDbfObj& other) override;
    void SetUnits(int) override {}

    float day = 0.0f;
    float evening = 0.0f;
    float night = 0.0f;
};

}  // namespace apx::operations
