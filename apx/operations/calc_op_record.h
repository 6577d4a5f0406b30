#pragma once
// The rows of the calculated operations the flight-path engine writes (ops_calc.dbf) and the
// scenario sums (scen_ops_calc.dbf, annual_scen_ops_calc.dbf): one aircraft, operation,
// profile and stage, runway end, track and sub-track with its group and the day, evening
// and night counts. CTCalcOp is the text row, CCalcOp the stored record.
#include <cstdint>

#include "apx/operations/ops_rows.h"

namespace apx::operations {

inline constexpr int kCalcKeyWidth = 39;
inline constexpr int kCalcFieldCount = 11;
inline constexpr int kGroupIdWidth = 12;
// The filtered view's title takes this control's combo text.

class CTCalcOp : public CTRwyOps {
public:
    CTCalcOp(std::uint8_t flags, bool bDefaults);
    // A key pattern: every key part `fill` at its width, a blank group, empty counts.
    explicit CTCalcOp(char fill);
    CTCalcOp(const CTCalcOp& other) : CTRwyOps(other) { Copy(other); }
    CTCalcOp& operator=(const CTCalcOp& other) {
        Copy(other);
        return *this;
    }

    void SetFromRecord(const core::CDbfObj* record) override;
    void Copy(const core::CTDbfObj& other) override;
    bool IsEqual(const core::CTDbfObj* other) const override;
    void GetKey(CString& out) const override;
    // Fails for an empty aircraft, runway or track or a code outside "DATVF".
    bool SetKey(const CString& text, bool bTrim) override;
    void GetIndexKey(CString& out) const override;
    int Validate(bool bKey, int* pField) override;
    void Normalize(bool bNumbers) override;
    bool Read(core::DbfStream* stream, int n) override;
    void Write(core::DbfStream* stream) override;
    void GetComboText(CString& out, unsigned controlId) const override;
    void SetFromProfile(const core::CTDbfObj& profile) override;
    void SetFromTrack(const core::CTDbfObj& track) override;

    CString profile;
    char stage = '1';
    CString track;
    char subTrack = '0';
    CString group;
    CString day, evening, night;
};

class CCalcOp : public core::CDbfObj {
public:
    explicit CCalcOp(std::uint8_t flags);

    void SetFromText(const core::CTDbfObj* text) override;
    void Copy(const core::CDbfObj& other) override;
    void SetUnits(int) override {}

    // The counts into a row's count texts.
    void FormatCounts(CTCalcOp& out) const;
    // Runway, track operation (circuits fly touch-and-go tracks) and track; with any
    // control but 679 the sub-track too. Empty unless the key is whole.
    void GetTrackMatchKey(CString& out, unsigned controlId) const;

    CString group;
    float day = 0.0f;
    float evening = 0.0f;
    float night = 0.0f;
};

}  // namespace apx::operations
