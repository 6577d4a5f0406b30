#pragma once
// The rows of the calculated operations the flight-path engine writes (ops_calc.dbf) and the
// scenario sums (scen_ops_calc.dbf, annual_scen_ops_calc.dbf): one aircraft, operation,
// profile and stage, runway end, track and sub-track with its group and the day, evening
// and night counts. CTCalcOp is the text row, CCalcOp the stored record.
#include <cstdint>

#include "apx/operations/ops_field_row.h"
#include "apx/operations/ops_rows.h"

namespace apx::operations {

inline constexpr int kCalcKeyWidth = 39;
inline constexpr int kCalcFieldCount = 11;
inline constexpr int kGroupIdWidth = 12;

class CTCalcOp : public TOpsFieldRow<CTCalcOp, CTRwyOps> {
public:
    CTCalcOp(std::uint8_t flags, bool bDefaults);
    // A key pattern: every key part `fill` at its width, a blank group, empty counts.
    explicit CTCalcOp(char fill);
    CTCalcOp(const CTCalcOp& other) : TOpsFieldRow(other) { Copy(other); }
    CTCalcOp& operator=(const CTCalcOp& other) {
        Copy(other);
        return *this;
    }

    // The key parts, the group, then the day, evening and night counts.
    static const Specs& Fields();

    // A blank group is shown empty.
    void SetFromRecord(const core::CDbfObj* record) override;
    // Aircraft, operation, profile, stage, runway, track and sub-track.
    void GetKey(CString& out) const override;
    // Fails for an empty aircraft, runway or track or a code outside "DATVF".
    bool SetKey(const CString& text, bool bTrim) override;
    void GetIndexKey(CString& out) const override;
    // Normalised first, unlike the rows a form edits.
    void Write(core::DbfStream* stream) override;
    // IDR_CALC_FILTER_TEXT, the filtered view's title: the key's parts joined by '-'.
    void GetComboText(CString& out, unsigned controlId) const override;
    void SetFromProfile(const core::CTDbfObj& profile) override;
    void SetFromTrack(const core::CTDbfObj& track) override;

    CString profile;
    char stage = '1';
    CString track;
    char subTrack = '0';
    CString group;

protected:
    // The key parts' lengths (typed rows) and codes.
    int ValidateRule(bool bKey, int* pField) override;
};

class CCalcOp : public core::TFieldValues<CCalcOp, CTCalcOp, COpsCounts> {
public:
    using TFieldValues::TFieldValues;

    // The counts into a row's count texts.
    void FormatCounts(CTCalcOp& out) const;
    // Runway, track operation (circuits fly touch-and-go tracks) and track; with any
    // control but 679 the sub-track too. Empty unless the key is whole.
    void GetTrackMatchKey(CString& out, unsigned controlId) const;

    CString group;
};

}  // namespace apx::operations
