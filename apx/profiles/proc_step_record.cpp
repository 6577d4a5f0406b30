/*
 * Holds a procedure step in two forms: CTProcStep keeps text fields for editing, and CProcStep
 * keeps the numeric values. Fields() maps each text field to its numeric one, and the NPD thrust
 * type is read but never stored. The three parameters take their format from the caption that the
 * step type, operation and thrust type give. SetFromRecord therefore formats the numbers by
 * caption, and Validate parses them back the same way. Normalize upper-cases the codes and
 * justifies the fields, and Write calls it before writing. CProcStep::SetUnits converts only the
 * parameters whose format has distinct English and metric units.
 */
#include "apx/profiles/proc_step_record.h"

#include <cctype>
#include <cstdlib>

#include "apx/core/tables/dbf_stream.h"
#include "apx/core/tables/record_keys.h"
#include "apx/core/tables/record_messages.h"
#include "apx/core/text/general_helpers.h"
#include "apx/noise/npd_codes.h"
#include "apx/profiles/proc_step_rules.h"
#include "apx/profiles/profile_record.h"
#include "apx/res/ids.h"
#include "platform/base/string_source.h"

namespace apx::profiles {
namespace {

using rows::Fail;
using rows::Justified;
using rows::Padded;
using rows::Trimmed;
using rows::Upper;

bool HasUnitPair(const core::FieldFormat& format) {
    // A unit pair needs two nonzero units that differ. Only such formats are converted between
    // systems or parsed as metric.
    const int english = format.GetUnit(false), metric = format.GetUnit(true);
    return english != 0 && metric != 0 && english != metric;
}

CString FormattedDefault(unsigned caption, int param, bool metric) {
    const core::RealFieldFormat& format = GetStepParamFormat(caption, param);
    CString out;
    // The format's default value, formatted in the requested unit system.
    format.Format(out, format.GetDefault(), metric);
    return out;
}

}  // namespace

// ---- CTProcStep

const CTProcStep::Specs& CTProcStep::Fields() {
    using F = Table;
    // The letters are upper-cased with the numbers only. The parameters' formats follow
    // the step's captions, so the step shapes and checks them itself. The airplane's NPD
    // thrust type is not stored: a step read from a table takes its thrust as it stands.
    static const Specs fields = [] {
        // Field ordinals 6, 7 and 8 hold the step type, flap and thrust, matching the field
        // numbers that Validate reports.
        Specs f = {
            F::Code(6, &CTProcStep::stepType, &CProcStep::stepType, StepTypeList(), false),
            F::Plain(7, &CTProcStep::flapId, kStepFlapWidth, &CProcStep::flapId),
            F::Code(8, &CTProcStep::thrustType, &CProcStep::thrustType, StepThrustList(), false),
        };
        // One plain field is added for each parameter column, numbered from kFirstParamField, with
        // accessors for the text and numeric arrays at the same index.
        for (std::size_t i = 0; i < kStepParamWidths.size(); ++i) {
            Spec param;
            param.ordinal = kFirstParamField + static_cast<int>(i);
            param.kind = core::FieldKind::Plain;
            param.text = [i](CTProcStep& r) -> CString& { return r.params[i]; };
            param.real = [i](CProcStep& t) -> float& { return t.params[i]; };
            param.width = kStepParamWidths[i];
            param.realFormat =
                &GetStepParamFormat(0, static_cast<int>(i) + 1);  // the column's format
            f.push_back(param);
        }
        f.push_back(F::Code(12, &CTProcStep::npdThrustType, &CProcStep::npdThrustType,
                            noise::ThrustTypeList(noise::NpdFamily::Civil), false));
        // A table without this field reads as kThrustOther.
        f.back().missing = noise::GetNpdThrustTypeCode(noise::kThrustOther);
        f.back().stored = false;
        return f;
    }();
    return fields;
}

const core::IntFieldFormat& CTProcStep::NumberFormat() { return StepNumberFormat(); }

CTProcStep::CTProcStep(std::uint8_t flags, bool bDefaults)
    : TProfileRow(flags, bDefaults, kStepNumberWidth) {
    // With defaults, the row gets placeholder airplane, profile, stage, number and flap values.
    // Without them, each field is blanks of its width.
    if (bDefaults) {
        m_key = platform::loadString(IDS_PLACEHOLDER_AIRCRAFT).c_str();
        profileId = "STANDARD";
        stage = '1';
        CString number;
        StepNumberFormat().Format(number, StepNumberFormat().GetDefault(), false);
        stepNumber = number;
        flapId = platform::loadString(IDS_NONE).c_str();
    } else {
        m_key = CString(' ', kProfileAcftWidth);
        profileId = CString(' ', kProfileIdWidth);
        stage = ' ';
        stepNumber = CString(' ', kStepNumberWidth);
        flapId = CString(' ', kStepFlapWidth);
    }
    // The operation, step type and thrust setting get the same defaults either way, so the
    // parameter captions below are defined.
    opCode = StepOperationList().CodeAt(kOpDep);
    stepType = StepTypeList().CodeAt(kStepTakeoff);
    thrustType = StepThrustList().CodeAt(kThrMaxTakeOff);
    npdThrustType = noise::GetNpdThrustTypeCode(noise::kThrustOther);
    const bool metric = (flags & core::kRecordMetric) != 0;
    // Each parameter starts at the default of its caption's format, in the unit system given by
    // the metric flag.
    for (int p = 1; p <= 3; ++p) params[static_cast<std::size_t>(p - 1)] = FormattedDefault(ParamCaption(p), p, metric);
    Normalize(false);
}

CTProcStep::CTProcStep(char fill) : TProfileRow(fill, kStepNumberWidth) {
    // The fill constructor used for patterns sets the number to the fill character as well.
    stepNumber = CString(fill, kStepNumberWidth);
}

CTProcStep CTProcStep::ProfilePattern(const CString& profileKey) { return PatternOfProfile<CTProcStep>(profileKey); }

CTProcStep CTProcStep::AirplanePattern(const CString& aircraft) { return PatternOfAirplane<CTProcStep>(aircraft); }

const core::CodeList& CTProcStep::OperationList() const { return StepOperationList(); }
char CTProcStep::UnknownOperationCode() const { return StepOperationList().CodeAt(kOpDep); }

int CTProcStep::GetStepTypeIndex() const { return StepTypeList().IndexOfCode(stepType); }
int CTProcStep::GetThrustTypeIndex() const { return StepThrustList().IndexOfCode(thrustType); }
int CTProcStep::GetOpTypeIndex() const { return GetOperationIndex(); }
int CTProcStep::GetNpdThrustTypeIndex() const { return noise::GetNpdThrustTypeIndex(npdThrustType); }
bool CTProcStep::UsesThrustType() const { return StepUsesThrustType(GetOpTypeIndex(), GetStepTypeIndex()); }

unsigned CTProcStep::ParamCaption(int param) const {
    return GetStepParamCaption(param, GetStepTypeIndex(), GetOpTypeIndex(), GetThrustTypeIndex());
}

void CTProcStep::SetFromRecord(const core::CDbfObj* record) {
    TProfileRow::SetFromRecord(record);
    // The parameters in the formats of the captions the letters give.
    const auto* step = static_cast<const CProcStep*>(record);
    for (int p = 1; p <= 3; ++p) {
        CString text;
        // The numeric values are formatted using the captions of the codes already copied by the
        // base class, in the record's own unit system.
        GetStepParamFormat(ParamCaption(p), p).Format(text, step->params[static_cast<std::size_t>(p - 1)], step->IsMetric());
        params[static_cast<std::size_t>(p - 1)] = text;
    }
    Normalize(true);
}

int CTProcStep::Validate(bool bKey, int* pField) {
    // m_renamed is reset on every call and set only by a reserved profile id.
    m_renamed = false;
    // A key check tests that the codes are in their lists. A full check tests the airplane and
    // flap widths instead.
    if (bKey) {
        if (GetOpTypeIndex() < 0) return Fail(pField, 2, static_cast<int>(IDS_BAD_OPERATION));
        if (GetStepTypeIndex() < 0) return Fail(pField, 6, static_cast<int>(IDS_BAD_STEP_TYPE));
        if (GetThrustTypeIndex() < 0) return Fail(pField, 8, static_cast<int>(IDS_BAD_THRUST_SETTING));
    } else {
        if (m_key.GetLength() != kProfileAcftWidth) return Fail(pField, 1, static_cast<int>(IDS_LENGTH_INCORRECT));
        if (flapId.GetLength() != kStepFlapWidth) return Fail(pField, 7, static_cast<int>(IDS_LENGTH_INCORRECT));
    }
    if (profileId.GetLength() != kProfileIdWidth) return Fail(pField, 3, static_cast<int>(IDS_LENGTH_INCORRECT));
    // A reserved profile id in user or new data is marked and reported on field 3, but validation
    // continues and can still return 0.
    if ((m_flags & (core::kRecordUserData | core::kRecordNew)) && MarkReservedProfileId(profileId)) {
        m_renamed = true;
        if (pField != nullptr) *pField = 3;
    }
    if (!IsStageCode(stage)) return Fail(pField, 4, static_cast<int>(IDS_VALUE_INVALID));
    if (const int id = StepNumberFormat().Validate(stepNumber, false); id != 0) return Fail(pField, 5, id);
    // The number is justified only after it passes its format check.
    stepNumber = Justified(stepNumber, kStepNumberWidth);
    const bool metric = (m_flags & core::kRecordMetric) != 0;
    for (int p = 1; p <= 3; ++p) {
        CString& text = params[static_cast<std::size_t>(p - 1)];
        const int field = kFirstParamField + p - 1;
        const unsigned caption = ParamCaption(p);
        // A caption of 0 resets the parameter to the column's default.
        if (caption == 0) {
            text = FormattedDefault(0, p, metric);
            continue;
        }
        if (!IsStepCaption(caption)) continue;
        // When the NPD type is missing, the thrust is not checked. Pounds and percent are first
        // checked on a copy in the airplane's unit, and then the text itself is normalized as
        // kThrustOther.
        if (p == 3 && IsThrustCaption(caption)) {
            const int npd = GetNpdThrustTypeIndex();
            if (npd < 0) continue;
            if (npd == noise::kThrustPounds || npd == noise::kThrustPercent) {
                CString own = text;
                if (const int id = NormalizeStepThrustText(own, npd); id != 0) return Fail(pField, field, id);
            }
            if (const int id = NormalizeStepThrustText(text, noise::kThrustOther); id != 0) return Fail(pField, field, id);
            continue;
        }
        const core::RealFieldFormat& format = GetStepParamFormat(caption, p);
        // The text is parsed as metric only when the record is metric and the format has a unit
        // pair.
        if (const int id = format.Parse(text, metric && HasUnitPair(format)); id != 0) return Fail(pField, field, id);
    }
    return 0;
}

void CTProcStep::Normalize(bool bNumbers) {
    NormalizeKey();
    // Normalize(false) touches only the key. The codes, flap and parameters are reshaped only with
    // bNumbers.
    if (!bNumbers) return;
    stepType = Upper(stepType);
    thrustType = Upper(thrustType);
    flapId = Trimmed(flapId);
    flapId.MakeUpper();
    // The flap id is trimmed, upper-cased and padded back to kStepFlapWidth.
    flapId = Padded(flapId, kStepFlapWidth);
    for (std::size_t i = 0; i < params.size(); ++i) params[i] = Justified(params[i], kStepParamWidths[i]);
}

bool CTProcStep::ReadVersion(core::DbfStream* stream, int version) { return ReadRenamingPreviousIds(stream, version); }

void CTProcStep::Write(core::DbfStream* stream) {
    // Every written row is normalized first, so the stored widths are fixed.
    Normalize(true);
    TProfileRow::Write(stream);
}

CString CTProcStep::GetRangeText(int field) const {
    // Field numbers outside the three parameters give empty text, and so does a parameter whose
    // caption is 0.
    const int p = field - kFirstParamField + 1;
    if (p < 1 || p > 3) return CString();
    const unsigned caption = ParamCaption(p);
    if (caption == 0) return CString();
    return core::RangeText(GetStepParamFormat(caption, p), (m_flags & core::kRecordMetric) != 0);
}

// ---- CProcStep

void CProcStep::SetFromText(const core::CTDbfObj* text) {
    TFieldValues::SetFromText(text);
    // The flap id is held trimmed in the numeric form.
    flapId = Trimmed(flapId);
}

void CProcStep::SetUnits(int bMetric) {
    // Only 0 or 1 are accepted, and asking for the current system does nothing.
    if (bMetric != 0 && bMetric != 1) return;
    if ((bMetric == 1) == IsMetric()) return;
    const CString& key = GetKey();
    // The operation is read from the key character after the airplane part. A short key gives -1.
    const int op = key.GetLength() > kProfileAcftWidth ? StepOperationList().IndexOfCode(key.GetAt(kProfileAcftWidth)) : -1;
    for (int p = 1; p <= 3; ++p) {
        const unsigned caption = GetStepParamCaption(p, stepType, op, thrustType);
        if (caption == 0) continue;
        const core::RealFieldFormat& format = GetStepParamFormat(caption, p);
        // Parameters without a caption or without a unit pair keep their value.
        if (!HasUnitPair(format)) continue;
        float& value = params[static_cast<std::size_t>(p - 1)];
        value = static_cast<float>(format.ConvertValue(value, IsMetric(), bMetric == 1));
    }
    // The base class records the new unit system after the values are converted.
    CDbfObj::SetUnits(bMetric);
}

}  // namespace apx::profiles
