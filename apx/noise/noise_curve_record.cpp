/*
 * Converts NPD curve records between a text form, CTNoiseCurve, whose fields are the strings shown
 * and edited, and a typed form, CNoiseCurve, whose levels are floats and whose thrust and model
 * types are indices. SetFromRecord turns a typed record into text and SetFromText turns it back,
 * while Read and Write move the text form to and from table fields 1 to 14 by number. Keys, index
 * keys and combo texts are all built from the same four parts (identifier, noise-type letter,
 * thrust, operation-mode letter), and SetKey and SetKeyFromComboText split those texts back into
 * the fields.
 */
#include "apx/noise/noise_curve_record.h"

#include <cmath>
#include <cstdlib>

#include "apx/core/tables/dbf_stream.h"
#include "apx/core/tables/record_keys.h"
#include "apx/core/tables/record_messages.h"
#include "apx/core/values/field_format.h"
#include "apx/noise/noise_group_record.h"
#include "apx/noise/npd_codes.h"
#include "apx/res/ids.h"
#include "platform/base/string_source.h"

namespace apx::noise {
namespace {

// Table field numbers, as Read and Write use them: 1 identifier, 2 noise type, 3 operation mode, 4
// thrust, 5 to 14 the levels. Validate reports failures with the same numbers.
constexpr int kThrustField = 4;
constexpr int kFirstLevelField = 5;
// The thrust's width inside a key; SetKey cuts exactly this many characters.
constexpr int kThrustWidth = 9;

CString Trimmed(CString text) {
    text.TrimLeft();
    text.TrimRight();
    return text;
}

// Text longer than the width stays whole. For example " 85.0" at width 6 is trimmed to "85.0" and
// padded to "  85.0".
CString RightJustified(const CString& text, int width) {
    CString out = Trimmed(text);
    while (out.GetLength() < width) out = " " + out;
    return out;
}

// The thrust part of a key: the "other" format, a pattern as it is, a bad number trimmed.
CString KeyThrust(const CString& thrust) {
    // Wildcards are kept so that a search pattern still matches any thrust. If normalising fails,
    // the trimmed text is used instead of a half-changed copy.
    if (thrust.Find(core::kKeyWildcard) >= 0) return thrust;
    CString text = thrust;
    if (NormalizeNpdThrustText(text, kThrustOther) != 0) return Trimmed(thrust);
    return text;
}

CString FormatLevel(double value) {
    CString text;
    NpdLevelFormat().Format(text, value, false);
    return text;
}

// Levels are compared as whole tenths so float noise cannot split equal values: 85.04 gives 850
// and 84.96 gives 850, so the two count as equal.
long Tenths(double value) { return std::lround(value * 10.0); }

}  // namespace

// ---- CTNoiseCurve

CTNoiseCurve::CTNoiseCurve(std::uint8_t flags, bool bDefaults, NpdFamily family)
    : CTDbfObj(flags, bDefaults), m_family(family) {
    // A new curve starts with the first noise type, operation mode and model, the default "other"
    // thrust and default levels. Its thrust-type mirror starts at the family's "other" type.
    noiseType = GetNoiseTypeCode(0);
    opMode = GetNpdOpModeCode(0);
    NpdOtherThrustFormat().Format(thrust, NpdOtherThrustFormat().GetDefault(), false);
    levels.fill(FormatLevel(NpdLevelFormat().GetDefault()));
    thrustType = ThrustTypeCode(family, OtherThrustType(family));
    modelType = GetNoiseModelTypeCode(0);
    if (bDefaults) m_key = platform::loadString(IDS_PLACEHOLDER_KEY).c_str();
    // This runs with or without defaults, so the key always has the identifier width.
    m_key = core::NormalizedKey(m_key, kNoiseIdWidth);
}

// Only the key parts are filled; the levels keep their defaults, because a pattern is only used
// for its key.
CTNoiseCurve::CTNoiseCurve(char fill) : CTDbfObj(fill) {
    m_key = CString(fill, kNoiseIdWidth);
    noiseType = opMode = fill;
    thrust = CString(fill, kThrustWidth);
}

// The thrust and operation mode stay wildcards, so the index key matches every curve of the
// identifier. It matches every noise type too unless one is given.
CTNoiseCurve CTNoiseCurve::Pattern(const CString& id, char noiseType) {
    CTNoiseCurve pattern(core::kKeyWildcard);
    pattern.m_key = id;
    while (pattern.m_key.GetLength() < kNoiseIdWidth) pattern.m_key += " ";
    if (noiseType != 0) pattern.noiseType = noiseType;
    return pattern;
}

// The record must be a CNoiseCurve. SetKey is called untrimmed to keep the fixed-width parts, and
// Normalize(true) then right-justifies the formatted levels.
void CTNoiseCurve::SetFromRecord(const core::CDbfObj* record) {
    SetKey(record->GetKey(), false);
    m_flags = record->GetFlags();
    m_source = record;
    const auto* curve = static_cast<const CNoiseCurve*>(record);
    for (int i = 0; i < kNpdLevelCount; ++i) levels[i] = FormatLevel(curve->levels[i]);
    thrustType = ThrustTypeCode(m_family, curve->thrustType);
    modelType = GetNoiseModelTypeCode(curve->model);
    Normalize(true);
}

// Every field, the identifier's mirrors and the base's key, flags and link.
void CTNoiseCurve::Copy(const core::CTDbfObj& other) {
    if (&other != this) *this = static_cast<const CTNoiseCurve&>(other);
}

// Beyond the base comparison, only the noise type, thrust and level texts are compared; the
// operation mode and the two mirrors are not compared here.
bool CTNoiseCurve::IsEqual(const core::CTDbfObj* other) const {
    if (!CTDbfObj::IsEqual(other)) return false;
    const auto* curve = static_cast<const CTNoiseCurve*>(other);
    return noiseType == curve->noiseType && thrust == curve->thrust && levels == curve->levels;
}

// For identifier "ABC" this gives "ABC" padded with spaces to the identifier width, then the noise
// letter, the thrust in the "other" format and the mode letter. The length is fixed only when the
// thrust normalises.
void CTNoiseCurve::GetKey(CString& out) const {
    out = m_key;
    while (out.GetLength() < kNoiseIdWidth) out += " ";
    out += CString(noiseType, 1) + KeyThrust(thrust) + CString(opMode, 1);
}

// The parts are assigned even when the result is false. The result is true only if the identifier
// and thrust are not blank and both letters are known codes.
bool CTNoiseCurve::SetKey(const CString& text, bool bTrim) {
    m_key = text.Left(kNoiseIdWidth);
    noiseType = text.GetAt(kNoiseIdWidth);
    thrust = text.Mid(kNoiseIdWidth + 1, kThrustWidth);
    opMode = text.GetAt(kNoiseIdWidth + 1 + kThrustWidth);
    if (bTrim) {
        m_key = Trimmed(m_key);
        thrust = Trimmed(thrust);
    }
    return !Trimmed(m_key).IsEmpty() && !Trimmed(thrust).IsEmpty() &&
           GetNoiseTypeIndex(noiseType) >= 0 && GetNpdOpModeIndex(opMode) >= 0;
}

void CTNoiseCurve::GetIndexKey(CString& out) const {
    out = core::IndexKeyPart(m_key, kNoiseIdWidth);
    out += CString(noiseType, 1);
    out +=
        Trimmed(thrust).IsEmpty() ? CString(core::kKeyWildcard, kThrustWidth) : KeyThrust(thrust);
    out += CString(opMode, 1);
}

CString CTNoiseCurve::ThrustForType() const {
    const int type = ThrustTypeIndex(m_family, thrustType);
    // Only a type other than "other" is renormalised, and on a copy, so the stored thrust stays
    // unchanged.
    if (type == OtherThrustType(m_family)) return thrust;
    CString text = thrust;
    return NormalizeThrustText(m_family, text, type) == 0 ? text : thrust;
}

int CTNoiseCurve::Validate(bool bFromFile, int* pField) {
    const auto fail = [pField](int field, int id) {
        if (pField != nullptr) *pField = field;
        return id;
    };
    // Records read from a file are checked against the stored format only. Form input must also
    // have a full-width identifier.
    if (bFromFile) {
        if (GetNoiseTypeIndex(noiseType) < 0) return fail(2, IDS_VALUE_INVALID_TYPE);
        if (GetNpdOpModeIndex(opMode) < 0) return fail(3, IDS_VALUE_INVALID_TYPE);
        if (const int id = NpdOtherThrustFormat().Parse(thrust, false); id != 0)
            return fail(kThrustField, id);
    } else {
        if (m_key.GetLength() != kNoiseIdWidth) return fail(1, IDS_LENGTH_INCORRECT);
        // This normalises the thrust in place in the record's own thrust type. The result must
        // then also parse in the "other" format. If both checks fail, the first failure is
        // reported.
        const int typed =
            NormalizeThrustText(m_family, thrust, ThrustTypeIndex(m_family, thrustType));
        const int other = NpdOtherThrustFormat().Parse(thrust, false);
        if (typed != 0 || other != 0) return fail(kThrustField, typed != 0 ? typed : other);
    }
    const bool metric = (m_flags & core::kRecordMetric) != 0;
    long previous = 0;
    for (int i = 0; i < kNpdLevelCount; ++i) {
        if (const int id = NpdLevelFormat().Parse(levels[i], metric); id != 0)
            return fail(kFirstLevelField + i, id);
        const long level = Tenths(std::atof(levels[i]));
        // Equal neighbours are allowed; only neighbours are compared.
        if (i > 0 && previous - level < 0)
            return fail(kFirstLevelField + i, IDS_NOISE_DECREASE_MONOTONICALLY);
        previous = level;
    }
    return 0;
}

void CTNoiseCurve::Normalize(bool bAll) {
    m_key = core::NormalizedKey(m_key, kNoiseIdWidth);
    // The thrust is brought into the stored "other" format. Levels are padded only when bAll is
    // set.
    NormalizeNpdThrustText(thrust, kThrustOther);
    if (bAll)
        for (CString& level : levels) level = RightJustified(level, NpdLevelFormat().GetWidth());
}

bool CTNoiseCurve::Read(core::DbfStream* stream, int n) {
    if (!CTDbfObj::Read(stream, n)) return false;
    stream->GetFieldString(1, m_key);
    stream->GetFieldChar(2, &noiseType);
    stream->GetFieldString(4, thrust);
    stream->GetFieldChar(3, &opMode);
    for (int i = 0; i < kNpdLevelCount; ++i)
        stream->GetFieldString(kFirstLevelField + i, levels[i]);
    // The mirrors are not table fields, so after each read they fall back to the family's "other"
    // thrust type and the first model.
    thrustType = ThrustTypeCode(m_family, OtherThrustType(m_family));
    modelType = GetNoiseModelTypeCode(0);
    Normalize(true);
    return true;
}

// Only the key parts and levels are written; the thrust-type and model mirrors are not stored.
void CTNoiseCurve::Write(core::DbfStream* stream) {
    CTDbfObj::Write(stream);
    stream->SetFieldString(1, m_key);
    stream->SetFieldChar(2, noiseType);
    stream->SetFieldString(4, thrust);
    stream->SetFieldChar(3, opMode);
    for (int i = 0; i < kNpdLevelCount; ++i)
        stream->SetFieldString(kFirstLevelField + i, levels[i]);
}

void CTNoiseCurve::GetComboText(CString& out, unsigned controlId) const {
    // In the graph list the text is the thrust, padded to nine characters, then " - " and the mode
    // letter, e.g. "     5000 - A". In the record list the noise-type name and " \t- " come first.
    // Any other control gets the full key.
    if (controlId == kGraphCurveList) {
        out = RightJustified(ThrustForType(), kThrustWidth) + " - " + CString(opMode, 1);
    } else if (controlId == IDC_RECORD_LIST) {
        CString graph;
        GetComboText(graph, kGraphCurveList);
        out = GetNoiseTypeName(noiseType) + " \t- " + graph;
    } else {
        GetKey(out);
    }
}

void CTNoiseCurve::SetKeyFromComboText(const CString& text, unsigned controlId) {
    if (controlId == kGraphCurveList) {
        // The last dash is the separator, so a dash inside the thrust does not matter. In "
        // 5000 - A" the dash is at 10: Left(9) trims to "5000" and the mode is 'A'. A dash at 0 or
        // 1 changes nothing.
        const int dash = text.ReverseFind('-');
        if (dash < 0) {
            thrust = Trimmed(text);
        } else if (dash > 1) {
            thrust = Trimmed(text.Left(dash - 1));
            opMode = text.GetAt(text.GetLength() - 1);
        }
    } else if (controlId == IDC_RECORD_LIST) {
        const int tab = text.Find('\t');
        const CString name = Trimmed(tab >= 0 ? text.Left(tab) : text);
        const char code = GetNoiseTypeCodeOfName(name);
        // An unknown name leaves a letter that is in no list.
        noiseType = code != '\0' ? code : '?';
        // The text after the tab and "- " (tab+3) is handed to the graph-list branch, but only if
        // something follows the tab.
        if (tab >= 0 && text.GetLength() > tab + 2)
            SetKeyFromComboText(text.Mid(tab + 3), kGraphCurveList);
    }
}

CString CTNoiseCurve::GetRangeText(int field) const {
    const auto pair = [](const CString& low, const CString& high) {
        return Trimmed(low) + "  and  " + Trimmed(high);
    };
    // The thrust range is given both in pounds and in percent. Each level field gets the level
    // format's range, and any other field gets empty text.
    if (field == kThrustField) {
        const auto& pounds =
            static_cast<const core::IntFieldFormat&>(GetNpdThrustFormat(kThrustPounds));
        const auto& percent =
            static_cast<const core::RealFieldFormat&>(GetNpdThrustFormat(kThrustPercent));
        CString lo, hi, plo, phi;
        pounds.Format(lo, pounds.GetMin(), false);
        pounds.Format(hi, pounds.GetMax(), false);
        percent.Format(plo, percent.GetMin(), false);
        percent.Format(phi, percent.GetMax(), false);
        return pair(lo, hi) + " for Pounds \nand " + pair(plo, phi) + " for Percent";
    }
    if (field >= kFirstLevelField && field < kFirstLevelField + kNpdLevelCount)
        return pair(FormatLevel(NpdLevelFormat().GetMin()), FormatLevel(NpdLevelFormat().GetMax()));
    return CString();
}

// ---- CNoiseCurve

CNoiseCurve::CNoiseCurve(std::uint8_t flags, NpdFamily family)
    : CDbfObj(flags),
      thrustType(family == NpdFamily::Military ? kMilThrustLbs : kThrustOther),
      m_family(family) {
    levels.fill(static_cast<float>(NpdLevelFormat().GetDefault()));
}

// This is the reverse of SetFromRecord: the level texts are parsed with atof, and the mirror
// letters become indices of the record's family.
void CNoiseCurve::SetFromText(const core::CTDbfObj* text) {
    CDbfObj::SetFromText(text);
    const auto* curve = static_cast<const CTNoiseCurve*>(text);
    for (int i = 0; i < kNpdLevelCount; ++i)
        levels[i] = static_cast<float>(std::atof(curve->levels[i]));
    thrustType = ThrustTypeIndex(m_family, curve->thrustType);
    model = GetNoiseModelTypeIndex(curve->modelType);
}

void CNoiseCurve::Copy(const core::CDbfObj& other) {
    if (&other != this) *this = static_cast<const CNoiseCurve&>(other);
}

}  // namespace apx::noise
