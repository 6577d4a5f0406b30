#pragma once
// The records of procedur.dbf, the civil procedure steps: the text record CTProcStep and the
// typed record CProcStep. A step belongs to one profile identifier; its key is the
// profile's key (22) and the step number (2, right-justified). What its three parameters
// mean follows from the step, operation and thrust types (proc_step_rules.h). The NPD
// thrust-setting type of the step's airplane rides along for checking a thrust parameter;
// the table does not hold it.
#include <array>
#include <cstdint>

#include "apx/profiles/profile_row_record.h"

namespace apx::profiles {

inline constexpr int kStepKeyWidth = 24;
inline constexpr int kStepFieldCount = 11;
inline constexpr int kStepFlapWidth = 6;
inline constexpr int kFirstParamField = 9;
// Widths of the parameter fields by position.
inline constexpr std::array<int, 3> kStepParamWidths = {7, 5, 9};

class CProcStep;

class CTProcStep : public TProfileRow<CTProcStep, CProcStep> {
public:
    CTProcStep(std::uint8_t flags, bool bDefaults);
    // A search bound: aircraft, profile identifier, stage, operation and step number `fill`.
    explicit CTProcStep(char fill);
    // The pattern of the steps of a profile key (22 characters) or of an airplane.
    static CTProcStep ProfilePattern(const CString& profileKey);
    static CTProcStep AirplanePattern(const CString& aircraft);

    static const Specs& Fields();
    static const core::IntFieldFormat& NumberFormat();
    void SetFromRecord(const core::CDbfObj* record) override;
    int Validate(bool bKey, int* pField) override;
    void Normalize(bool bNumbers) override;
    bool ReadVersion(core::DbfStream* stream, int version) override;
    void Write(core::DbfStream* stream) override;
    CString GetRangeText(int field) const override;
    CString& Number() override { return stepNumber; }
    const core::CodeList& OperationList() const override;

    int GetStepTypeIndex() const;
    int GetThrustTypeIndex() const;
    int GetOpTypeIndex() const;
    int GetNpdThrustTypeIndex() const;
    bool UsesThrustType() const;
    // The caption of parameter 1 to 3 for this row's types.
    unsigned ParamCaption(int param) const;

    char stepType = 'T';
    char thrustType = 'T';
    CString stepNumber;
    CString flapId;
    std::array<CString, 3> params;
    char npdThrustType = 'X';

protected:
    // A profile text of an unknown operation names a departure.
    char UnknownOperationCode() const override;
};

class CProcStep : public core::TFieldValues<CProcStep, CTProcStep> {
public:
    explicit CProcStep(std::uint8_t flags) : TFieldValues(flags) {}

    void SetFromText(const core::CTDbfObj* text) override;
    // The parameters that have units convert as their captions say.
    void SetUnits(int bMetric) override;

    std::int32_t stepType = -1;
    std::int32_t thrustType = -1;
    CString flapId;
    std::array<float, 3> params = {0, 0, 0};
    std::int32_t npdThrustType = 2;
};

}  // namespace apx::profiles
