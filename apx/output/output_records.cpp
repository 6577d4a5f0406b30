#include "apx/output/output_records.h"

#include <cctype>
#include <system_error>

#include "apx/cases/case_fields.h"
#include "apx/core/text/general_helpers.h"
#include "apx/res/ids.h"

namespace fs = std::filesystem;
using namespace apx::cases;

namespace apx::output {

namespace {

const core::RealFieldFormat* const kLevelFormats[] = {&fmt::kLowLevel, &fmt::kHighLevel, &fmt::kLevelStep};

int Fail(int id, int field, int* pField) {
    if (pField != nullptr) *pField = field;
    return id;
}

CString FormatLevel(const core::RealFieldFormat& format, double value) { return FormatReal(format, value, false); }

}  // namespace

char OutputTypeCode(int index) { return CodeAt(core::CodeListId::OutputCombinations, index); }

int OutputTypeIndex(char code) { return IndexOfCode(core::CodeListId::OutputCombinations, code); }

// ---- CTOutputSetup

CTOutputSetup::CTOutputSetup(std::uint8_t flags, bool bDefaults) : CTStudyKeyRecord(flags, bDefaults) {
    if (!bDefaults) return;
    metric = "DNL";
    type = OutputTypeCode(0);
    for (CString& s : scenarios) s = kNoScenario;
    lowLevel = FormatLevel(fmt::kLowLevel, fmt::kLowLevel.GetDefault());
    highLevel = FormatLevel(fmt::kHighLevel, fmt::kHighLevel.GetDefault());
    step = FormatLevel(fmt::kLevelStep, fmt::kLevelStep.GetDefault());
    Normalize(true);
}

void CTOutputSetup::SetFromRecord(const core::CDbfObj* record) {
    CTDbfObj::SetFromRecord(record);
    const auto* o = static_cast<const COutputSetup*>(record);
    metric = o->metric;
    type = OutputTypeCode(o->type);
    scenarios = o->scenarios;
    lowLevel = FormatLevel(fmt::kLowLevel, o->lowLevel);
    highLevel = FormatLevel(fmt::kHighLevel, o->highLevel);
    step = FormatLevel(fmt::kLevelStep, o->step);
    repeat = o->repeat;
    Normalize(true);
}

void CTOutputSetup::Copy(const CTDbfObj& other) {
    CTDbfObj::Copy(other);
    const auto& o = static_cast<const CTOutputSetup&>(other);
    metric = o.metric;
    type = o.type;
    scenarios = o.scenarios;
    lowLevel = o.lowLevel;
    highLevel = o.highLevel;
    step = o.step;
    repeat = o.repeat;
}

bool CTOutputSetup::IsEqual(const CTDbfObj* other) const {
    if (!CTDbfObj::IsEqual(other)) return false;
    const auto& o = static_cast<const CTOutputSetup&>(*other);
    return metric == o.metric && type == o.type && scenarios == o.scenarios && lowLevel == o.lowLevel &&
           highLevel == o.highLevel && step == o.step && repeat == o.repeat;
}

int CTOutputSetup::Validate(bool bFull, int* pField) {
    if (const int id = ValidateKeyName(pField)) return id;
    if (!bFull) {
        if (m_key.GetLength() != kKeyWidth) return Fail(IDS_LENGTH_INCORRECT, 1, pField);
        for (int i = 0; i < kScenarioSlots; ++i)
            if (scenarios[static_cast<std::size_t>(i)].GetLength() != kKeyWidth)
                return Fail(IDS_LENGTH_INCORRECT, kFirstScenarioField + i, pField);
        if (metric.GetLength() != kMetricWidth) return Fail(IDS_LENGTH_INCORRECT, 2, pField);
    } else {
        // Reading the table creates no folder: a missing one is made when the output is
        // added or its files are written. Only something else under that name is wrong.
        if (!StudyFolder().empty()) {
            const auto folder = StudyChildFolder(m_key);
            std::error_code ec;
            if (!folder) return IDS_NOT_A_DIRECTORY_NAME;
            const fs::file_status status = fs::symlink_status(*folder, ec);
            if (fs::exists(status) && !fs::is_directory(status)) return IDS_NOT_A_DIRECTORY_NAME;
        }
        if (OutputTypeIndex(type) < 0) return Fail(IDS_VALUE_INVALID_TYPE, 3, pField);
    }
    CString* texts[] = {&lowLevel, &highLevel, &step};
    for (int i = 0; i < 3; ++i)
        if (const int id = kLevelFormats[i]->Parse(*texts[i], false)) return Fail(id, kLowLevelField + i, pField);
    const double low = ToNumber(lowLevel);
    const double high = ToNumber(highLevel);
    if (high <= low) return Fail(IDS_MIN_ABOVE_MAX, kLowLevelField, pField);
    // Compared at the field's precision, so 50.0 to 60.0 by 10.0 passes.
    if (ToNumber(step) - (high - low) > fmt::kLevelStep.GetHalfUnit() / 10.0)
        return Fail(IDS_VALUE_ABOVE_MAXIMUM, kStepField, pField);
    return 0;
}

void CTOutputSetup::Normalize(bool bAll) {
    NormalizeKey();
    metric.MakeUpper();
    PadText(metric, kMetricWidth);
    for (CString& s : scenarios) PadText(s, kKeyWidth);
    type = static_cast<char>(std::toupper(static_cast<unsigned char>(type)));
    if (!bAll) return;
    for (CString* text : {&lowLevel, &highLevel, &step}) RightJustify(*text, fmt::kLowLevel.GetWidth());
}

bool CTOutputSetup::Read(core::DbfStream* stream, int n) {
    if (!CTDbfObj::Read(stream, n)) return false;
    stream->GetFieldString(1, m_key);
    stream->GetFieldString(2, metric);
    stream->GetFieldChar(3, &type);
    for (int i = 0; i < kScenarioSlots; ++i)
        stream->GetFieldString(kFirstScenarioField + i, scenarios[static_cast<std::size_t>(i)]);
    stream->GetFieldString(kLowLevelField, lowLevel);
    stream->GetFieldString(kHighLevelField, highLevel);
    stream->GetFieldString(kStepField, step);
    Normalize(true);
    return true;
}

void CTOutputSetup::Write(core::DbfStream* stream) {
    CTDbfObj::Write(stream);
    stream->SetFieldString(1, m_key);
    stream->SetFieldString(2, metric);
    stream->SetFieldChar(3, type);
    for (int i = 0; i < kScenarioSlots; ++i)
        stream->SetFieldString(kFirstScenarioField + i, scenarios[static_cast<std::size_t>(i)]);
    stream->SetFieldString(kLowLevelField, lowLevel);
    stream->SetFieldString(kHighLevelField, highLevel);
    stream->SetFieldString(kStepField, step);
}

CString CTOutputSetup::GetRangeText(int field) const {
    if (field < kLowLevelField || field > kStepField) return CString();
    return RangeText(*kLevelFormats[field - kLowLevelField], false);
}

// ---- COutputSetup

COutputSetup::COutputSetup(std::uint8_t flags) : CDbfObj(flags) {}

void COutputSetup::SetFromText(const core::CTDbfObj* text) {
    CDbfObj::SetFromText(text);
    const auto* o = static_cast<const CTOutputSetup*>(text);
    metric = o->metric;
    type = OutputTypeIndex(o->type);
    scenarios = o->scenarios;
    lowLevel = static_cast<float>(ToNumber(o->lowLevel));
    highLevel = static_cast<float>(ToNumber(o->highLevel));
    step = static_cast<float>(ToNumber(o->step));
    repeat = o->repeat;
}

void COutputSetup::Copy(const core::CDbfObj& other) {
    CDbfObj::Copy(other);
    const auto& o = static_cast<const COutputSetup&>(other);
    metric = o.metric;
    type = o.type;
    scenarios = o.scenarios;
    lowLevel = o.lowLevel;
    highLevel = o.highLevel;
    step = o.step;
    repeat = o.repeat;
}

}  // namespace apx::output
