#pragma once
// The records of proc_helo.dbf, the helicopter procedure steps: the text record CTHProcStep
// and the typed record CHProcStep. A step belongs to one helicopter profile: its key is the
// profile's (22 characters) and the step number (2). Each step type uses some of the four
// parameters (duration, track distance, altitude, true airspeed); the others are kept but
// not shown.
#include <cstdint>

#include "apx/core/tables/dbf_record.h"
#include "apx/core/values/code_list.h"
#include "apx/core/values/field_format.h"
#include "apx/profiles/profile_row_record.h"

namespace apx::profiles {

inline constexpr int kHeloStepFieldCount = 10;
inline constexpr int kStepNumberField = 5;
inline constexpr int kStepTypeField = 6;

// The step parameters, by their field numbers.
enum class HeloStepParam { Duration = 7, Distance = 8, Altitude = 9, Speed = 10 };
inline constexpr HeloStepParam kHeloStepParams[] = {HeloStepParam::Duration, HeloStepParam::Distance,
                                                    HeloStepParam::Altitude, HeloStepParam::Speed};

const core::CodeList& HeloStepTypeList();  // "SLACBYIXGHVEFD"
const core::IntFieldFormat& HeloStepNumberFormat();
const core::RealFieldFormat& HeloStepParamFormat(HeloStepParam param);
// Whether a step of that type (index in the step-type list) uses the parameter.
bool HeloStepUses(int stepType, HeloStepParam param);

class CHProcStep;

class CTHProcStep : public TProfileRow<CTHProcStep, CHProcStep> {
public:
    CTHProcStep(std::uint8_t flags, bool bDefaults);
    explicit CTHProcStep(char fill);
    // The pattern of the steps of a profile key (22 characters).
    static CTHProcStep ProfilePattern(const CString& profileKey);

    static const Specs& Fields();
    static const core::IntFieldFormat& NumberFormat() { return HeloStepNumberFormat(); }
    int Validate(bool bFromFile, int* pField) override;
    void Normalize(bool bAll) override;
    void Write(core::DbfStream* stream) override;
    CString& Number() override { return stepNumber; }
    const core::CodeList& OperationList() const override;

    int GetStepTypeIndex() const;
    CString& Param(HeloStepParam param);
    const CString& Param(HeloStepParam param) const { return const_cast<CTHProcStep*>(this)->Param(param); }

    const CString& Helicopter() const { return m_key; }

    char stepType = 'S';
    CString stepNumber;
    CString duration;
    CString distance;
    CString altitude;
    CString speed;

protected:
    bool ChecksTrimmedKey() const override { return true; }
    // A profile text of an operation helicopters do not fly names none.
    char UnknownOperationCode() const override { return '\0'; }
};

class CHProcStep : public core::TFieldValues<CHProcStep, CTHProcStep> {
public:
    explicit CHProcStep(std::uint8_t flags) : TFieldValues(flags) {}

    std::int32_t stepType = 0;
    float duration = 0;
    float distance = 0;
    float altitude = 0;
    float speed = 0;
};

}  // namespace apx::profiles
