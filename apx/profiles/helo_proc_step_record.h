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

namespace apx::profiles {

inline constexpr int kHeloStepFieldCount = 10;
inline constexpr int kStepNumberWidth = 2;
inline constexpr int kStepNumberField = 5;
inline constexpr int kStepTypeField = 6;
inline constexpr unsigned kMsgBadStepType = 12641;  // "The value %s is not a valid Procedure Step type."

// The step parameters, by their field numbers.
enum class HeloStepParam { Duration = 7, Distance = 8, Altitude = 9, Speed = 10 };
inline constexpr HeloStepParam kHeloStepParams[] = {HeloStepParam::Duration, HeloStepParam::Distance,
                                                    HeloStepParam::Altitude, HeloStepParam::Speed};

const core::CodeList& HeloStepTypeList();  // "SLACBYIXGHVEFD"
const core::IntFieldFormat& HeloStepNumberFormat();
const core::RealFieldFormat& HeloStepParamFormat(HeloStepParam param);
// Whether a step of that type (index in the step-type list) uses the parameter.
bool HeloStepUses(int stepType, HeloStepParam param);

class CTHProcStep : public core::CTDbfObj {
public:
    CTHProcStep(std::uint8_t flags, bool bDefaults);
    explicit CTHProcStep(char fill);
    // The pattern of the steps of a profile key (22 characters).
    static CTHProcStep ProfilePattern(const CString& profileKey);

    void SetFromRecord(const core::CDbfObj* record) override;
    void Copy(const core::CTDbfObj& other) override;
    bool IsEqual(const core::CTDbfObj* other) const override;
    void GetKey(CString& out) const override;
    bool SetKey(const CString& text, bool bTrim) override;
    void GetIndexKey(CString& out) const override;
    int Validate(bool bFromFile, int* pField) override;
    void Normalize(bool bAll) override;
    bool Read(core::DbfStream* stream, int n) override;
    void Write(core::DbfStream* stream) override;
    void GetComboText(CString& out, unsigned controlId) const override;
    void SetKeyFromComboText(const CString& text, unsigned controlId) override;
    CString GetRangeText(int field) const override;

    int GetOperationIndex() const;
    int GetStepTypeIndex() const;
    // Helicopter, operation, identifier, stage.
    CString ProfileKey() const;
    void SetProfileKey(const CString& profileKey);
    CString& Param(HeloStepParam param);
    const CString& Param(HeloStepParam param) const { return const_cast<CTHProcStep*>(this)->Param(param); }

    const CString& Helicopter() const { return m_key; }
    bool WasRenamed() const { return m_renamed; }

    char opCode = 'A';
    char stepType = 'S';
    CString profileId;
    char stage = '1';
    CString stepNumber;
    CString duration;
    CString distance;
    CString altitude;
    CString speed;

private:
    bool m_renamed = false;
};

class CHProcStep : public core::CDbfObj {
public:
    explicit CHProcStep(std::uint8_t flags);

    void SetFromText(const core::CTDbfObj* text) override;
    void Copy(const core::CDbfObj& other) override;
    // Converts the distance and altitude (ft and m) and the speed (kt and km/h).
    void SetUnits(int bMetric) override;

    std::int32_t stepType = 0;
    float duration = 0;
    float distance = 0;
    float altitude = 0;
    float speed = 0;
};

}  // namespace apx::profiles
