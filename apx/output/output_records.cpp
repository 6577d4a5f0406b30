/*
 * Describes the rows of output.dbf and supplies their defaults, checks and writing. Fields builds
 * the column specs once, on first use, and later calls share them. The constructor fills a new row
 * from the level formats' defaults and then normalises it. Validate runs its checks in a fixed
 * order and stops at the first failure: key name, then the folder (full checks only), then the
 * generic field checks, then the contour levels.
 */
#include "apx/output/output_records.h"

#include "apx/cases/case_fields.h"
#include "apx/core/text/general_helpers.h"
#include "apx/res/ids.h"

using namespace apx::cases;

namespace apx::output {

namespace {

CString FormatLevel(const core::RealFieldFormat& format, double value) {
    return FormatReal(format, value, false);
}

// Reading the table creates no folder: a missing one is made when the output is added or
// its files are written. Only something else under that name is wrong.
int ValidateFolder(const CString& key) {
    // With no study folder open, the folder is not checked and the key passes. Otherwise
    // CheckRecordFolder is asked with false, which the comment above describes as not creating
    // anything.
    return StudyFolder().empty() ? 0 : static_cast<int>(CheckRecordFolder(key, false));
}

}  // namespace

char OutputTypeCode(int index) { return CodeAt(core::CodeListId::OutputCombinations, index); }

int OutputTypeIndex(char code) { return IndexOfCode(core::CodeListId::OutputCombinations, code); }

// ---- CTOutputSetup

const CTOutputSetup::Specs& CTOutputSetup::Fields() {
    using F = Table;
    // Typed by the user, the identifier, the scenario names and then the metric have their
    // widths; neither the identifier nor a scenario name is upper-cased.
    static const Specs fields = [] {
        // The key spec comes first. The five scenario slots take field numbers kFirstScenarioField
        // + i, so slot 0 is field 4 and slot 4 is field 8. Metric (2) and type (3) follow them in
        // the list, even though their field numbers are lower.
        Specs f = {F::Key(kKeyWidth)};
        for (int i = 0; i < kScenarioSlots; ++i) {
            const auto slot = static_cast<std::size_t>(i);
            // Each accessor captures its slot index by value, so every spec reads and writes its
            // own element of the scenarios arrays.
            Spec s = F::IdBy(
                kFirstScenarioField + i,
                [slot](CTOutputSetup& r) -> CString& { return r.scenarios[slot]; },
                [slot](COutputSetup& o) -> CString& { return o.scenarios[slot]; }, kKeyWidth);
            s.kind = core::FieldKind::Plain;
            f.push_back(s);
        }
        f.push_back(F::Id(2, &CTOutputSetup::metric, &COutputSetup::metric, kMetricWidth));
        f.push_back(F::Code(3, &CTOutputSetup::type, &COutputSetup::type,
                            List(core::CodeListId::OutputCombinations)));
        f.push_back(F::Real(kLowLevelField, &CTOutputSetup::lowLevel, &COutputSetup::lowLevel,
                            fmt::kLowLevel, false));
        f.push_back(F::Real(kHighLevelField, &CTOutputSetup::highLevel, &COutputSetup::highLevel,
                            fmt::kHighLevel, false));
        f.push_back(
            F::Real(kStepField, &CTOutputSetup::step, &COutputSetup::step, fmt::kLevelStep, false));
        // Repeat takes the next field number after the step (12). Clearing stored keeps it out of
        // the table's columns while it still appears among the specs.
        Spec repeat = F::Letter(kStepField + 1, &CTOutputSetup::repeat, &COutputSetup::repeat,
                                nullptr, false);
        repeat.stored = false;
        f.push_back(repeat);
        f.front().upper = false;
        return f;
    }();
    return fields;
}

CTOutputSetup::CTOutputSetup(std::uint8_t flags, bool bDefaults) : TFieldRecord(flags, bDefaults) {
    // Without defaults, the members keep their in-class initialisers: type 'S', repeat 'N', and
    // empty text for the levels and scenarios.
    if (!bDefaults) return;
    metric = "DNL";
    type = OutputTypeCode(0);
    for (CString& s : scenarios) s = kNoScenario;
    // The levels are kept as formatted text. With the formats' defaults they start at 55.0, 85.0
    // and a step of 5.0, so a new output passes Validate's level checks.
    lowLevel = FormatLevel(fmt::kLowLevel, fmt::kLowLevel.GetDefault());
    highLevel = FormatLevel(fmt::kHighLevel, fmt::kHighLevel.GetDefault());
    step = FormatLevel(fmt::kLevelStep, fmt::kLevelStep.GetDefault());
    // Normalize(true) pads each "-NONE-" scenario name to kKeyWidth, so new rows match the padded
    // names that normalising gives to user-entered rows.
    Normalize(true);
}

int CTOutputSetup::Validate(bool bFull, int* pField) {
    if (const int id = ValidateKeyName(pField)) return id;
    // Only a full validation checks the folder. A partial one never reaches CheckRecordFolder.
    if (bFull)
        if (const int id = ValidateFolder(m_key)) return id;
    if (const int id = TFieldRecord::Validate(bFull, pField)) return id;
    const double low = ToNumber(lowLevel);
    const double high = ToNumber(highLevel);
    // Equal levels are rejected as well as reversed ones. The failure is reported against the
    // low-level field through pField.
    if (high <= low) return core::field_record::Fail(pField, kLowLevelField, IDS_MIN_ABOVE_MAX);
    // Compared at the field's precision, so 50.0 to 60.0 by 10.0 passes.
    if (ToNumber(step) - (high - low) > fmt::kLevelStep.GetHalfUnit() / 10.0)
        return core::field_record::Fail(pField, kStepField, IDS_VALUE_ABOVE_MAXIMUM);
    return 0;
}

void CTOutputSetup::Normalize(bool bAll) {
    // The base normalising runs first, and then each of the five names, "-NONE-" included, is
    // padded to kKeyWidth.
    TFieldRecord::Normalize(bAll);
    for (CString& s : scenarios) PadText(s, kKeyWidth);
}

void CTOutputSetup::Write(core::DbfStream* stream) {
    // The key record's part is written before the field values.
    CTStudyKeyRecord::Write(stream);
    WriteFields(stream);
}

}  // namespace apx::output
