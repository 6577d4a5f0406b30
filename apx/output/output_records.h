#pragma once
// The records of output.dbf: one output names a metric, how its scenarios combine (one
// scenario, a difference, a log-addition or a merge of up to five) and its contour levels.
// Its identifier also names the output's folder in the study folder.
#include <array>

#include "apx/cases/case_records.h"
#include "apx/core/tables/field_record.h"
#include "apx/core/values/field_format.h"

namespace apx::output {

inline constexpr int kOutputFields = 11;
inline constexpr int kScenarioSlots = 5;
inline constexpr int kMetricWidth = 6;
inline constexpr int kFirstScenarioField = 4;
inline constexpr int kLowLevelField = 9;
inline constexpr int kHighLevelField = 10;
inline constexpr int kStepField = 11;
inline constexpr const char* kNoScenario = "-NONE-";
inline constexpr const char* kTaudMetric = "TAUD";
inline constexpr const char* kScreenMetric = "SCREEN";

namespace fmt {
inline constexpr core::RealFieldFormat kLowLevel{6, 1, core::kNoUnitPair, -999.9, 1440.0, 55.0};
inline constexpr core::RealFieldFormat kHighLevel{6, 1, core::kNoUnitPair, -999.9, 1440.0, 85.0};
inline constexpr core::RealFieldFormat kLevelStep{6, 1, core::kNoUnitPair, 0.1, 1440.0, 5.0};
}  // namespace fmt

// The output type letters "SDAM" by position, and the position of a letter (-1 outside).
char OutputTypeCode(int index);
int OutputTypeIndex(char code);

class COutputSetup;

class CTOutputSetup
    : public core::TFieldRecord<CTOutputSetup, COutputSetup, cases::CTStudyKeyRecord> {
public:
    CTOutputSetup(std::uint8_t flags, bool bDefaults);

    static const Specs& Fields();
    // The identifier names the output's folder; the levels rise from low to high by a step
    // no larger than their span.
    int Validate(bool bFull, int* pField) override;
    // The scenario names are padded at every normalising.
    void Normalize(bool bAll) override;
    // Written as it stands.
    void Write(core::DbfStream* stream) override;

    CString metric;
    char type = 'S';
    std::array<CString, kScenarioSlots> scenarios;
    CString lowLevel;
    CString highLevel;
    CString step;
    // Repeat Contour Calculation ('N' or 'Y'): held by the document, not stored in the table.
    char repeat = 'N';
};

class COutputSetup : public core::TFieldValues<COutputSetup, CTOutputSetup> {
public:
    using TFieldValues::TFieldValues;

    CString metric;
    std::int32_t type = 0;
    std::array<CString, kScenarioSlots> scenarios;
    float lowLevel = 55.0f;
    float highLevel = 85.0f;
    float step = 5.0f;
    char repeat = 'N';
};

}  // namespace apx::output
