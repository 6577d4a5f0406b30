/*
 * Code-list lookups and thrust formats for NPD data. Each list pairs a one-letter code with a
 * position and a display text. The Index functions return -1 for '\0' or an unknown letter, and
 * the Code functions return '\0' for an index outside the list. Civil thrust picks a field format
 * per type, while military thrust always uses the "other" real format. The family-taking wrappers
 * let one caller serve civil and military identifiers alike.
 */
#include "apx/noise/npd_codes.h"

#include "apx/core/values/format_table.h"

namespace apx::noise {
namespace {

const core::CodeList& NoiseTypes() { return core::StandardCodeList(core::CodeListId::NpdNoiseTypes); }
const core::CodeList& OpModes() { return core::StandardCodeList(core::CodeListId::MilitaryOperationKinds); }
const core::CodeList& ThrustTypes() { return core::StandardCodeList(core::CodeListId::NpdThrustUnits); }
const core::CodeList& MilThrustTypes() { return core::StandardCodeList(core::CodeListId::MilitaryThrustUnits); }

int IndexIn(const core::CodeList& list, char code) { return code != '\0' ? list.IndexOfCode(code) : -1; }
char CodeIn(const core::CodeList& list, int index) {
    return index >= 0 && index < list.GetCount() ? list.CodeAt(index) : '\0';
}

}  // namespace

int GetNoiseTypeIndex(char code) { return IndexIn(NoiseTypes(), code); }
char GetNoiseTypeCode(int index) { return CodeIn(NoiseTypes(), index); }
int GetNpdOpModeIndex(char code) { return IndexIn(OpModes(), code); }
char GetNpdOpModeCode(int index) { return CodeIn(OpModes(), index); }
int GetNpdThrustTypeIndex(char code) { return IndexIn(ThrustTypes(), code); }
char GetNpdThrustTypeCode(int index) { return CodeIn(ThrustTypes(), index); }

CString GetNoiseTypeName(char code) {
    const int index = GetNoiseTypeIndex(code);
    return index >= 0 ? NoiseTypes().GetTextAt(index) : CString();
}

// Matches the exact display text and takes the first match; '\0' when no name matches.
char GetNoiseTypeCodeOfName(const CString& name) {
    for (int i = 0; i < NoiseTypes().GetCount(); ++i)
        if (NoiseTypes().GetTextAt(i) == name) return NoiseTypes().CodeAt(i);
    return '\0';
}

const core::RealFieldFormat& NpdOtherThrustFormat() { return core::RealFormat8; }
const core::RealFieldFormat& NpdLevelFormat() { return core::RealFormat10; }

// Any other index, including -1, gets the "other" real format.
const core::FieldFormat& GetNpdThrustFormat(int index) {
    switch (index) {
    case kThrustPounds: return core::LongFormat8;
    case kThrustPercent: return core::RealFormat5;
    default: return NpdOtherThrustFormat();
    }
}

// Trims the text, then drops trailing zeros after the point until the format's decimals remain.
// The integer format counts 0 decimals, so "25000.00" becomes "25000." and then "25000".
int NormalizeNpdThrustText(CString& text, int thrustType) {
    text.TrimLeft();
    text.TrimRight();
    const core::FieldFormat& format = GetNpdThrustFormat(thrustType);
    const auto* real = dynamic_cast<const core::RealFieldFormat*>(&format);
    const int decimals = real != nullptr ? real->GetDecimals() : 0;
    if (const int point = text.Find('.'); point >= 0) {
        // Only zeros are dropped; other digits beyond the decimals stay for the parse or the
        // validation to judge.
        while (text.GetLength() - point - 1 > decimals && text.GetAt(text.GetLength() - 1) == '0')
            text = text.Left(text.GetLength() - 1);
        // Only the integer format loses a bare point; a real text keeps "12." as it is.
        if (real == nullptr && text.GetLength() == point + 1) text = text.Left(point);
    }
    if (real != nullptr) return real->Parse(text, false);
    // The only non-real format GetNpdThrustFormat returns is LongFormat8, for pounds, which is
    // read here as an integer format.
    const auto& integer = static_cast<const core::IntFieldFormat&>(format);
    const int result = integer.Validate(text, false);
    if (result == 0) {
        text.TrimLeft();
        while (text.GetLength() < integer.GetWidth()) text = " " + text;
    }
    return result;
}

int GetMilNpdThrustTypeIndex(char code) { return IndexIn(MilThrustTypes(), code); }
char GetMilNpdThrustTypeCode(int index) { return CodeIn(MilThrustTypes(), index); }
const core::RealFieldFormat& GetMilNpdThrustFormat() { return NpdOtherThrustFormat(); }
// Military thrust has a single format, so the type is always the "other" one.
int NormalizeMilNpdThrustText(CString& text) { return NormalizeNpdThrustText(text, kThrustOther); }

const core::CodeList& ThrustTypeList(NpdFamily family) {
    return family == NpdFamily::Military ? MilThrustTypes() : ThrustTypes();
}
int ThrustTypeIndex(NpdFamily family, char code) { return IndexIn(ThrustTypeList(family), code); }
char ThrustTypeCode(NpdFamily family, int index) { return CodeIn(ThrustTypeList(family), index); }
// New identifiers start in pounds; for military identifiers this is LBS.
int NewIdentifierThrustType(NpdFamily family) { return family == NpdFamily::Military ? kMilThrustLbs : kThrustPounds; }
int OtherThrustType(NpdFamily family) { return family == NpdFamily::Military ? kMilThrustOther : kThrustOther; }

// For military identifiers `type` is ignored.
const core::FieldFormat& ThrustFormatOf(NpdFamily family, int type) {
    return family == NpdFamily::Military ? GetMilNpdThrustFormat() : GetNpdThrustFormat(type);
}

int NormalizeThrustText(NpdFamily family, CString& text, int type) {
    return family == NpdFamily::Military ? NormalizeMilNpdThrustText(text) : NormalizeNpdThrustText(text, type);
}

}  // namespace apx::noise
