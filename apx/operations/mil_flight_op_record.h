#pragma once
// The records of milops_flt.dbf, the military flight operations of a case: the text row
// CTMilFlightOp and the typed record CMilFlightOp. A row names the military airplane, the
// operation, the military profile and stage, the runway end (or the overflight runway) and
// the track, with the day, evening and night counts.
#include <cstdint>

#include "apx/operations/flight_op_fields.h"
#include "apx/operations/mil_ops_rows.h"

namespace apx::operations {

class CTMilFlightOp : public CTRwyMilOps {
public:
    CTMilFlightOp(std::uint8_t flags, bool bDefaults);
    // A key pattern: every key part `fill` at its width, the counts empty.
    explicit CTMilFlightOp(char fill);
    CTMilFlightOp(const CTMilFlightOp& other) : CTRwyMilOps(other) { Copy(other); }
    CTMilFlightOp& operator=(const CTMilFlightOp& other) {
        Copy(other);
        return *this;
    }

    void SetFromRecord(const core::CDbfObj* record) override;
    void Copy(const core::CTDbfObj& other) override;
    bool IsEqual(const core::CTDbfObj* other) const override;
    void GetKey(CString& out) const override;
    // Only codes of the civil operation list split.
    bool SetKey(const CString& text, bool bTrim) override;
    void GetIndexKey(CString& out) const override;
    int Validate(bool bKey, int* pField) override;
    void Normalize(bool bNumbers) override;
    // The aircraft is kept as stored.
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

class CMilFlightOp : public core::CDbfObj {
public:
    explicit CMilFlightOp(std::uint8_t flags);

    void SetFromText(const core::CTDbfObj* text) override;
    void Copy(const core::CDbfObj& other) override;
    void SetUnits(int) override {}

    float day = 0.0f;
    float evening = 0.0f;
    float night = 0.0f;
};

}  // namespace apx::operations
