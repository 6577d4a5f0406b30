/*
 * Converts scenario rows between a text form and a value form. CTScenario holds one text or one
 * code letter per field, as stored. CScenario holds list indexes and numbers, and SetFromText and
 * SetFromRecord map one form onto the other. ListOf picks the code list behind each letter field,
 * and CodeAt and IndexOfCode translate between list position and letter. CTScenario reads and
 * writes each field as a char or a string according to IsCodeField, and it normalizes after
 * construction, conversion and reading, so that IsEqual compares texts in one padded, upper-cased
 * form. CTScenarioParam describes its fields through a static spec table, and its total field is
 * shown but never stored.
 */
#include "apx/cases/scenario_records.h"

#include <cctype>

#include "apx/cases/case_fields.h"
#include "apx/core/tables/dbf_stream.h"
#include "apx/core/text/general_helpers.h"
#include "apx/res/ids.h"
#include "platform/base/string_source.h"

namespace apx::cases {

namespace {

using core::CodeListId;

// The list of a one-letter field of scenario.dbf.
CodeListId ListOf(int field) {
    // Any letter field not named here, such as the grid, metric and flag switches, takes its codes
    // from the yes/no list.
    switch (field) {
    case kScenRunType: return CodeListId::RunKinds;
    case kScenFamily: return CodeListId::NoiseWeightings;
    case kScenContour: return CodeListId::ContourOptions;
    case kScenTerrain: return CodeListId::TerrainOptions;
    case kScenGroundType: return CodeListId::GroundOptions;
    default: return CodeListId::YesNo;
    }
}

// Widths of the text fields that Normalize pads on the right.
constexpr struct {
    // The dates and the duration are padded even when empty, so a cleared last-run date becomes
    // kDateWidth blanks.
    int field;
    int width;
} kPaddedTexts[] = {{kScenCreated, kDateWidth}, {kScenLastRun, kDateWidth}, {kScenDuration, kDurationWidth}};

// The numbers of the shared checks, in the order they are tested.
struct NumberField {
    int field;
    const core::RealFieldFormat* real;
    const core::IntFieldFormat* integer;
    // Each entry sets exactly one of real and integer, and the other is null.
    int Width() const { return real != nullptr ? real->GetWidth() : integer->GetWidth(); }
    // Both paths return 0 for a good text and a message id otherwise.
    int Check(CString& text) const { return real != nullptr ? real->Parse(text, false) : integer->Validate(text, false); }
};
// Validate reports the first failing number, so the order here decides which field is flagged.
constexpr NumberField kNumbers[] = {{kScenTolerance, &fmt::kTolerance, nullptr},
                                    {kScenRefinement, nullptr, &fmt::kRefinement},
                                    {kScenLowCutoff, &fmt::kLowCutoff, nullptr},
                                    {kScenHighCutoff, &fmt::kHighCutoff, nullptr},
                                    {kScenSpacing, &fmt::kSpacing, nullptr}};

// The one-letter fields of the full check, in the order they are tested.
std::vector<int> FullCheckLetters() {
    std::vector<int> order = {kScenRunType, kScenFamily, kScenGroundType, kScenContour};
    for (int f = kScenStandardGrids; f <= kScenLocation; ++f) order.push_back(f);
    order.push_back(kScenTerrain);
    for (int f = kScenFirstMetric; f < kScenFirstMetric + kSystemMetricCount; ++f) order.push_back(f);
    return order;
}

// The char goes through unsigned char because passing a negative char value to std::toupper is
// undefined.
char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// Stores the failing field when the caller asked for it and passes the message id through, so each
// check fits in one return.
int Fail(int id, int field, int* pField) {
    if (pField != nullptr) *pField = field;
    return id;
}

}  // namespace

// Returns the parser's message id when the text is not a date-time. It returns
// IDS_VALUE_ABOVE_MAXIMUM when the date is later than the one CDate(true) gives, and 0 otherwise.
int ValidatePastDateTime(const char* text) {
    core::CDate date;
    const int id = core::ParseDateTime(text, &date);
    if (id != 0) return id;
    return date.IsLaterThan(core::CDate(true)) ? IDS_VALUE_ABOVE_MAXIMUM : 0;
}

// ---- CTScenario

bool CTScenario::IsCodeField(int field) {
    // The fill-in elevation sits between the terrain field and spacing but is excluded, so it is
    // kept as text. Read, Write and Normalize all use this test to choose between a char and a
    // string.
    return field == kScenRunType || field == kScenFamily || (field >= kScenContour && field <= kScenLocation) ||
           (field >= kScenTerrain && field < kScenFillIn) || (field > kScenFillIn && field < kScenSpacing);
}

// Only the key and description depend on bDefaults. Every record gets the creation time, the first
// code of each list and the default numbers.
CTScenario::CTScenario(std::uint8_t flags, bool bDefaults) : CTStudyKeyRecord(flags, bDefaults) {
    if (bDefaults) {
        m_key = platform::loadString(IDS_NONE_ID);
        texts[kScenDescription] = platform::loadString(IDS_YOUR_DESCRIPTION);
    }
    const bool metric = IsMetric();
    CreationTimeNow(texts[kScenCreated]);
    for (int f = 1; f <= kScenarioFields; ++f)
        if (IsCodeField(f)) codes[f] = CodeAt(ListOf(f), 0);
    // Set after the loop, so it replaces the first contour code the loop gave.
    codes[kScenContour] = 'B';  // Fixed Grid
    codes[kScenGroundType] = CodeAt(CodeListId::GroundOptions, 0);
    texts[kScenMetric] = List(CodeListId::StandardMetrics).GetTextAt(0);
    texts[kScenRefinement] = FormatInt(fmt::kRefinement, fmt::kRefinement.GetDefault(), false);
    texts[kScenTolerance] = FormatReal(fmt::kTolerance, fmt::kTolerance.GetDefault(), false);
    texts[kScenLowCutoff] = FormatReal(fmt::kLowCutoff, fmt::kLowCutoff.GetDefault(), false);
    texts[kScenHighCutoff] = FormatReal(fmt::kHighCutoff, fmt::kHighCutoff.GetDefault(), false);
    texts[kScenFillIn] = FormatInt(fmt::kFillInElevation, fmt::kFillInElevation.GetDefault(), metric);
    texts[kScenSpacing] =
        FormatReal(fmt::kSpacing, fmt::kSpacing.ConvertValue(fmt::kSpacing.GetDefault(), false, metric), metric);
    Normalize(true);
}

void CTScenario::SetFromRecord(const core::CDbfObj* record) {
    CTDbfObj::SetFromRecord(record);
    // The record is cast without a check, so the caller must pass a CScenario.
    const auto* s = static_cast<const CScenario*>(record);
    const bool metric = s->IsMetric();
    texts[kScenDescription] = s->description;
    texts[kScenCreated] = s->created;
    texts[kScenMetric] = s->metric;
    codes[kScenRunType] = CodeAt(CodeListId::RunKinds, s->runType);
    codes[kScenFamily] = CodeAt(CodeListId::NoiseWeightings, s->family);
    codes[kScenGroundType] = CodeAt(CodeListId::GroundOptions, s->groundType);
    codes[kScenContour] = CodeAt(CodeListId::ContourOptions, s->contour);
    for (int i = 0; i < 5; ++i) codes[kScenStandardGrids + i] = YesNo(s->gridSwitches[static_cast<std::size_t>(i)]);
    texts[kScenFillIn] = FormatInt(fmt::kFillInElevation, s->fillIn, metric);
    texts[kScenRefinement] = FormatInt(fmt::kRefinement, s->refinement, false);
    texts[kScenTolerance] = FormatReal(fmt::kTolerance, s->tolerance, false);
    // A run date that is not valid or lies ahead tells nothing about a run.
    const bool ran = ValidatePastDateTime(s->lastRun.GetString()) == 0;
    // The date and the duration are cleared together, so a duration never stays without its run
    // date. Normalize then pads both to blanks.
    texts[kScenLastRun] = ran ? s->lastRun : CString();
    texts[kScenDuration] = ran ? s->duration : CString();
    codes[kScenTerrain] = CodeAt(CodeListId::TerrainOptions, s->terrain);
    for (int i = 0; i < kSystemMetricCount; ++i)
        codes[kScenFirstMetric + i] = YesNo(s->metrics[static_cast<std::size_t>(i)]);
    texts[kScenLowCutoff] = FormatReal(fmt::kLowCutoff, s->lowCutoff, false);
    texts[kScenHighCutoff] = FormatReal(fmt::kHighCutoff, s->highCutoff, false);
    texts[kScenSpacing] = FormatReal(fmt::kSpacing, s->spacing, metric);
    codes[kScenRecursive] = YesNo(s->recursive);
    codes[kScenBankAngle] = YesNo(s->bankAngle);
    codes[kScenRefinementChosen] = YesNo(s->refinementChosen);
    Normalize(true);
}

void CTScenario::Copy(const CTDbfObj& other) {
    CTDbfObj::Copy(other);
    const auto& s = static_cast<const CTScenario&>(other);
    // The whole text and code arrays are copied, including fields this class never sets.
    texts = s.texts;
    codes = s.codes;
}

bool CTScenario::IsEqual(const CTDbfObj* other) const {
    if (!CTDbfObj::IsEqual(other)) return false;
    const auto& s = static_cast<const CTScenario&>(*other);
    // Equality compares the texts exactly, which relies on both records having been normalized.
    return texts == s.texts && codes == s.codes;
}

int CTScenario::Validate(bool bFull, int* pField) {
    // A pField of 0 means no field failed.
    if (pField != nullptr) *pField = 0;
    if (const int id = ValidateKeyName(pField)) return id;
    if (bFull) {
        // The full check makes sure the scenario's folder exists and returns that step's message
        // id when it cannot.
        if (const unsigned id = EnsureRecordFolder(m_key)) return static_cast<int>(id);
        // Normalize pads a short duration, so at this point only a duration longer than
        // kDurationWidth fails.
        if (texts[kScenDuration].GetLength() != kDurationWidth) return Fail(IDS_LENGTH_INCORRECT, kScenDuration, pField);
        for (int f : FullCheckLetters())
            if (!InList(ListOf(f), codes[f])) return Fail(IDS_VALUE_INVALID_TYPE, f, pField);
        if (const int id = fmt::kFillInElevation.Validate(texts[kScenFillIn], false)) return Fail(id, kScenFillIn, pField);
        for (int f = kScenRecursive; f <= kScenRefinementChosen; ++f)
            if (!InList(CodeListId::YesNo, codes[f])) return Fail(IDS_VALUE_INVALID_TYPE, f, pField);
    } else {
        // The partial check only tests lengths: the key and metric name must be exact, and the
        // description may be shorter.
        if (m_key.GetLength() != kKeyWidth) return Fail(IDS_LENGTH_INCORRECT, 1, pField);
        if (texts[kScenDescription].GetLength() > kDescriptionWidth) return Fail(IDS_LENGTH_INCORRECT, kScenDescription, pField);
        if (texts[kScenMetric].GetLength() != kMetricNameWidth) return Fail(IDS_LENGTH_INCORRECT, kScenMetric, pField);
    }
    // The numbers are checked in both modes, after the mode's own tests, so a bad letter is
    // reported before a bad number.
    for (const NumberField& n : kNumbers)
        if (const int id = n.Check(texts[n.field])) return Fail(id, n.field, pField);
    return 0;
}

void CTScenario::Normalize(bool bAll) {
    NormalizeKey();
    for (const auto& p : kPaddedTexts) core::PadRight(texts[p.field], static_cast<std::uint8_t>(p.width), ' ');
    CString& metric = texts[kScenMetric];
    // A metric name typed as " ab" becomes "AB" followed by blanks up to kMetricNameWidth.
    core::TrimBlanks(metric);
    metric.MakeUpper();
    core::PadRight(metric, kMetricNameWidth, ' ');
    for (int f = 1; f <= kScenarioFields; ++f)
        if (IsCodeField(f)) codes[f] = Upper(codes[f]);
    // The fill-in is right-justified in both modes, while the description and the shared numbers
    // are formatted only when bAll is true.
    RightJustify(texts[kScenFillIn], fmt::kFillInElevation.GetWidth());
    if (!bAll) return;
    PadText(texts[kScenDescription], kDescriptionWidth);
    for (const NumberField& n : kNumbers) RightJustify(texts[n.field], n.Width());
}

bool CTScenario::Read(core::DbfStream* stream, int n) {
    if (!CTDbfObj::Read(stream, n)) return false;
    // Field 1 is the key. Fields 2 to kScenarioFields are read as a char or a string using the
    // same test as Write, so a written row reads back field for field.
    stream->GetFieldString(1, m_key);
    for (int f = 2; f <= kScenarioFields; ++f) {
        if (IsCodeField(f)) stream->GetFieldChar(f, &codes[f]);
        else stream->GetFieldString(f, texts[f]);
    }
    // Normalizing after the read lets rows from the file compare equal to rows built in memory.
    Normalize(true);
    return true;
}

void CTScenario::Write(core::DbfStream* stream) {
    CTDbfObj::Write(stream);
    stream->SetFieldString(1, m_key);
    for (int f = 2; f <= kScenarioFields; ++f) {
        if (IsCodeField(f)) stream->SetFieldChar(f, codes[f]);
        else stream->SetFieldString(f, texts[f]);
    }
}

// Only the five shared numbers have a range text; every other field gives an empty string.
CString CTScenario::GetRangeText(int field) const {
    switch (field) {
    case kScenRefinement: return RangeText(fmt::kRefinement, false);
    case kScenTolerance: return RangeText(fmt::kTolerance, false);
    case kScenLowCutoff: return RangeText(fmt::kLowCutoff, false);
    case kScenHighCutoff: return RangeText(fmt::kHighCutoff, false);
    case kScenSpacing: return RangeText(fmt::kSpacing, false);
    default: return CString();
    }
}

// ---- CScenario

CScenario::CScenario(std::uint8_t flags) : CDbfObj(flags) {
    metric = List(CodeListId::StandardMetrics).GetTextAt(0);
    spacing = static_cast<float>(fmt::kSpacing.ConvertValue(fmt::kSpacing.GetDefault(), false, IsMetric()));
}

void CScenario::SetFromText(const core::CTDbfObj* text) {
    CDbfObj::SetFromText(text);
    // Letters become list indexes, and number texts go through ToNumber and a cast.
    const auto* s = static_cast<const CTScenario*>(text);
    description = s->texts[kScenDescription];
    created = s->texts[kScenCreated];
    metric = s->texts[kScenMetric];
    runType = IndexOfCode(CodeListId::RunKinds, s->codes[kScenRunType]);
    family = IndexOfCode(CodeListId::NoiseWeightings, s->codes[kScenFamily]);
    groundType = IndexOfCode(CodeListId::GroundOptions, s->codes[kScenGroundType]);
    contour = IndexOfCode(CodeListId::ContourOptions, s->codes[kScenContour]);
    for (int i = 0; i < 5; ++i)
        gridSwitches[static_cast<std::size_t>(i)] = IndexOfCode(CodeListId::YesNo, s->codes[kScenStandardGrids + i]);
    // The cast to int truncates toward zero, so "12.7" becomes 12.
    fillIn = static_cast<int>(ToNumber(s->texts[kScenFillIn]));
    refinement = static_cast<int>(ToNumber(s->texts[kScenRefinement]));
    tolerance = static_cast<float>(ToNumber(s->texts[kScenTolerance]));
    lastRun = s->texts[kScenLastRun];
    duration = s->texts[kScenDuration];
    terrain = IndexOfCode(CodeListId::TerrainOptions, s->codes[kScenTerrain]);
    for (int i = 0; i < kSystemMetricCount; ++i)
        metrics[static_cast<std::size_t>(i)] = IndexOfCode(CodeListId::YesNo, s->codes[kScenFirstMetric + i]);
    lowCutoff = static_cast<float>(ToNumber(s->texts[kScenLowCutoff]));
    highCutoff = static_cast<float>(ToNumber(s->texts[kScenHighCutoff]));
    spacing = static_cast<float>(ToNumber(s->texts[kScenSpacing]));
    recursive = IndexOfCode(CodeListId::YesNo, s->codes[kScenRecursive]);
    bankAngle = IndexOfCode(CodeListId::YesNo, s->codes[kScenBankAngle]);
    refinementChosen = IndexOfCode(CodeListId::YesNo, s->codes[kScenRefinementChosen]);
}

void CScenario::Copy(const core::CDbfObj& other) {
    // A copy onto itself returns early, and any other copy assigns the whole object.
    if (&other == this) return;
    *this = static_cast<const CScenario&>(other);
}

int CScenario::GetMetricFlag(int n) const {
    // Metric numbers outside 0 to kSystemMetricCount - 1 give 0.
    return n >= 0 && n < kSystemMetricCount ? metrics[static_cast<std::size_t>(n)] : 0;
}

// ---- CTScenarioParam

const CTScenarioParam::Specs& CTScenarioParam::Fields() {
    using F = Table;
    // The total is not a field of the table; it is reported as the form's field 19 and
    // checked first. No number gives a range text.
    static const Specs fields = [] {
        // The table is built once, on the first call, and shared by every row.
        Specs f = {
            F::Key(kKeyWidth, core::LengthCheck::None),
            F::Real(19, &CTScenarioParam::total, &CScenarioParam::total, fmt::kTotalPercentage,
                    false),
            F::Real(2, &CTScenarioParam::percentage, &CScenarioParam::percentage, fmt::kPercentage,
                    false),
            F::Real(3, &CTScenarioParam::scale, &CScenarioParam::scale, fmt::kScaleFactor, false),
            F::Letter(4, &CTScenarioParam::useSwitch, &CScenarioParam::useSwitch, nullptr, false),
        };
        // The key is kept as typed and is not upper-cased.
        f[0].upper = false;
        f[1].stored = false;
        for (Spec& s : f) s.ranged = false;
        return f;
    }();
    return fields;
}

CTScenarioParam::CTScenarioParam(std::uint8_t flags, bool bDefaults)
    : TFieldRecord(flags, bDefaults) {
    total = FormatReal(fmt::kTotalPercentage, fmt::kTotalPercentage.GetDefault(), false);
    percentage = FormatReal(fmt::kPercentage, fmt::kPercentage.GetDefault(), false);
    scale = FormatReal(fmt::kScaleFactor, fmt::kScaleFactor.GetDefault(), false);
    // The default switch is the second code of the yes/no list.
    useSwitch = CodeAt(CodeListId::YesNo, 1);
    Normalize(true);
}

int CTScenarioParam::Validate(bool bFull, int* pField) {
    if (pField != nullptr) *pField = 0;
    if (const int id = ValidateKeyName(pField)) return id;
    // The partial check ends after the key name. The full check also makes sure the folder exists
    // before the spec-driven checks run.
    if (!bFull) return 0;
    if (const unsigned id = EnsureRecordFolder(m_key)) return static_cast<int>(id);
    return TFieldRecord::Validate(bFull, pField);
}

// The argument is ignored: a full normalization always runs.
void CTScenarioParam::Normalize(bool) { TFieldRecord::Normalize(true); }

void CTScenarioParam::Write(core::DbfStream* stream) {
    // The study-key part is written first, then each field from the spec table.
    CTStudyKeyRecord::Write(stream);
    WriteFields(stream);
}

}  // namespace apx::cases
