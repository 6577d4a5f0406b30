/*
 * Converts the helicopter noise records between their text form, which the forms edit and the
 * table stores as strings, and their numeric form. CTHNoiseGroup keeps fields 2 to 7 as text:
 * three spectral classes, then three reference speeds in the record's own units. SetFromRecord
 * formats a CHNoiseGroup's numbers into that text, and CHNoiseGroup::SetFromText parses them back.
 * Validate reports the first failing field, checking classes, then speeds, then the key. CTHNoise
 * takes its key, letter and level handling from CTKeyedRow through the shared HeloNpdLayout, and
 * adds a rule that levels must not rise.
 */
#include "apx/noise/helo_noise_record.h"

#include <cmath>
#include <cstdlib>

#include "apx/core/tables/dbf_stream.h"
#include "apx/core/tables/record_keys.h"
#include "apx/core/tables/record_messages.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/values/code_list.h"
#include "apx/core/values/format_table.h"
#include "apx/res/ids.h"
#include "platform/base/string_source.h"

namespace apx::noise {
namespace {

// Fields 5 to 7 are the three reference speeds; fields 2 to 4 are the classes.
bool IsSpeedField(int field) { return field >= 5 && field <= 7; }

CString FormattedClass(long number) {
    CString out;
    HeloSpectralClassFormat().Format(out, number, false);
    return out;
}

CString FormattedSpeed(double speed, bool metric) {
    CString out;
    HeloReferenceSpeedFormat().Format(out, speed, metric);
    return out;
}

// A level as a number rounded to one decimal, halves away from zero.
double RoundedLevel(const CString& text) {
    // atof gives 0 for text that is not a number. Halves are rounded away from zero: "2.25" gives
    // 22.5, then floor(23.0), so 2.3; "-2.25" gives -22.5, then ceil(-23.0), so -2.3.
    const double tenths = std::atof(text) * 10.0;
    return (tenths < 0 ? std::ceil(tenths - 0.5) : std::floor(tenths + 0.5)) / 10.0;
}

// GetDescription uses this to pad each column with blanks to a fixed width so the list lines up.
CString PaddedText(const CString& text, int width) {
    CString out = text;
    core::PadRight(out, static_cast<std::uint8_t>(width), ' ');
    return out;
}

}  // namespace

const core::IntFieldFormat& HeloSpectralClassFormat() { return core::IntFormat11; }
const core::RealFieldFormat& HeloReferenceSpeedFormat() { return core::RealFormat63; }

const KeyedRowLayout& HeloNpdLayout() {
    // A function-local static is built once and lives to program end. This matters because every
    // CTHNoise and CHNoise keeps a pointer to this layout rather than a copy. The letter lists are
    // in field order: noise type, mode, side.
    static const KeyedRowLayout layout{
        {core::CodeListId::NpdNoiseTypes, core::CodeListId::HeloOperationModes,
         core::CodeListId::DirectivityPositions},
        &core::RealFormat10,
        kHeloNpdLevels};
    return layout;
}

// ---- CTHNoiseGroup

CTHNoiseGroup::CTHNoiseGroup(std::uint8_t flags, bool bDefaults) : CTDbfObj(flags, bDefaults) {
    // The default speed is converted from non-metric units into the record's units, so a metric
    // record starts with the km/h equivalent.
    const core::RealFieldFormat& speed = HeloReferenceSpeedFormat();
    for (int field = 2; field <= 4; ++field)
        Value(field) = FormattedClass(HeloSpectralClassFormat().GetDefault());
    for (int field = 5; field <= 7; ++field)
        Value(field) =
            FormattedSpeed(speed.ConvertValue(speed.GetDefault(), false, IsMetric()), IsMetric());
    // The placeholder key is set only with defaults. Validate rejects it, so a new record cannot
    // pass until it is given a real identifier.
    if (bDefaults) m_key = platform::loadString(IDS_PLACEHOLDER_KEY).c_str();
    Normalize(true);
}

// Only the key is filled. The six value strings stay empty.
CTHNoiseGroup::CTHNoiseGroup(char fill) : CTDbfObj(fill) { m_key = CString(fill, kHeloIdWidth); }

void CTHNoiseGroup::SetFromRecord(const core::CDbfObj* record) {
    CTDbfObj::SetFromRecord(record);
    const auto* group = static_cast<const CHNoiseGroup*>(record);
    // The speeds are formatted in the source record's units, taken from its own metric flag.
    for (int i = 0; i < 3; ++i) {
        Value(2 + i) = FormattedClass(group->classes[i]);
        Value(5 + i) = FormattedSpeed(group->speeds[i], group->IsMetric());
    }
    Normalize(true);
}

void CTHNoiseGroup::Copy(const core::CTDbfObj& other) {
    CTDbfObj::Copy(other);
    const auto& group = static_cast<const CTHNoiseGroup&>(other);
    for (int field = 2; field <= 7; ++field) Value(field) = group.Value(field);
}

bool CTHNoiseGroup::IsEqual(const core::CTDbfObj* other) const {
    if (!CTDbfObj::IsEqual(other)) return false;
    const auto* group = static_cast<const CTHNoiseGroup*>(other);
    for (int field = 2; field <= 7; ++field)
        if (Value(field) != group->Value(field)) return false;
    return true;
}

void CTHNoiseGroup::KeepUneditedFields(const core::CTDbfObj& edited, const core::CTDbfObj& shown,
                                       const core::CTDbfObj& shownHere,
                                       const core::CTDbfObj& kept) {
    const auto group = [](const core::CTDbfObj& record) -> const CTHNoiseGroup& {
        return static_cast<const CTHNoiseGroup&>(record);
    };
    // Each of fields 2 to 7 is merged separately by core::KeepUneditedText, so an edit to one
    // field does not overwrite the others.
    for (int field = 2; field <= 7; ++field)
        core::KeepUneditedText(Value(field), group(edited).Value(field), group(shown).Value(field),
                               group(shownHere).Value(field), group(kept).Value(field));
}

void CTHNoiseGroup::GetIndexKey(CString& out) const {
    out = core::IndexKeyPart(m_key, kHeloIdWidth);
}

// The checks run in a fixed order: classes 2 to 4, speeds 5 to 7, key length, then placeholder.
// The first failure returns its message id and sets *pField when it is given. A return of 0 means
// the record is valid.
int CTHNoiseGroup::Validate(bool, int* pField) {
    const auto fail = [pField](int field, int id) {
        if (pField != nullptr) *pField = field;
        return id;
    };
    for (int field = 2; field <= 4; ++field)
        if (const int id = HeloSpectralClassFormat().Validate(Value(field), false); id != 0)
            return fail(field, id);
    for (int field = 5; field <= 7; ++field)
        if (const int id = HeloReferenceSpeedFormat().Parse(Value(field), IsMetric()); id != 0)
            return fail(field, id);
    if (m_key.GetLength() != kHeloIdWidth) return fail(1, static_cast<int>(IDS_LENGTH_INCORRECT));
    CString key = m_key;
    // Trailing blanks are trimmed so that a key padded to the full width still matches the
    // placeholder text.
    key.TrimRight(' ');
    if (key == platform::loadString(IDS_PLACEHOLDER_KEY).c_str())
        return fail(1, static_cast<int>(IDS_VALUE_INVALID));
    return 0;
}

void CTHNoiseGroup::Normalize(bool) { m_key = core::NormalizedKey(m_key, kHeloIdWidth); }

// Field 1 is the key and fields 2 to 7 are read as raw text. Normalize then fixes the key's form.
bool CTHNoiseGroup::Read(core::DbfStream* stream, int n) {
    if (!CTDbfObj::Read(stream, n)) return false;
    stream->GetFieldString(1, m_key);
    for (int field = 2; field <= 7; ++field) stream->GetFieldString(field, Value(field));
    Normalize(true);
    return true;
}

void CTHNoiseGroup::Write(core::DbfStream* stream) {
    CTDbfObj::Write(stream);
    stream->SetFieldString(1, m_key);
    for (int field = 2; field <= 7; ++field) stream->SetFieldString(field, Value(field));
}

// The class range is always shown in non-metric units. The speed range follows the record's units.
// The key field has no range.
CString CTHNoiseGroup::GetRangeText(int field) const {
    if (field >= 2 && field <= 4) return core::RangeText(HeloSpectralClassFormat(), false);
    if (IsSpeedField(field)) return core::RangeText(HeloReferenceSpeedFormat(), IsMetric());
    return CString();
}

// ---- CHNoiseGroup

void CHNoiseGroup::SetFromText(const core::CTDbfObj* text) {
    CDbfObj::SetFromText(text);
    const auto* group = static_cast<const CTHNoiseGroup*>(text);
    for (int i = 0; i < 3; ++i) {
        // Unparsable text becomes 0, and the speeds are narrowed from double to float.
        classes[i] = std::atoi(group->Value(2 + i));
        speeds[i] = static_cast<float>(std::atof(group->Value(5 + i)));
    }
}

void CHNoiseGroup::Copy(const core::CDbfObj& other) {
    CDbfObj::Copy(other);
    const auto& group = static_cast<const CHNoiseGroup&>(other);
    for (int i = 0; i < 3; ++i) {
        classes[i] = group.classes[i];
        speeds[i] = group.speeds[i];
    }
}

void CHNoiseGroup::SetUnits(int bMetric) {
    // Only 0 and 1 are accepted; any other value leaves the record unchanged. The next check
    // returns early when the record is already in the target units, so the speeds are not
    // converted twice.
    if (bMetric != 0 && bMetric != 1) return;
    if ((bMetric == 1) == IsMetric()) return;
    // The speeds are converted before CDbfObj::SetUnits runs, from the units IsMetric() still
    // reports.
    for (float& speed : speeds)
        speed = static_cast<float>(
            HeloReferenceSpeedFormat().ConvertValue(speed, IsMetric(), bMetric == 1));
    CDbfObj::SetUnits(bMetric);
}

// ---- CTHNoise

int CTHNoise::Validate(bool bFromFile, int* pField) {
    // Letter codes are checked only for rows read from a file. The key length is checked only for
    // rows that did not come from a file.
    if (bFromFile) {
        if (const int id = CheckLetters(pField); id != 0) return id;
    } else if (m_key.GetLength() != kHeloIdWidth) {
        if (pField != nullptr) *pField = 1;
        return static_cast<int>(IDS_LENGTH_INCORRECT);
    }
    for (int i = 0; i < kHeloNpdLevels; ++i) {
        if (const int id = CheckValue(i, pField); id != 0) return id;
        // Each level is parsed before it is compared, so the level before it has already passed
        // its format check.
        if (i == 0) continue;
        // Levels are compared after rounding to tenths. "80.0" followed by "80.1" fails on the
        // second level. "80.0" followed by "80.04" passes, because both round to 80.0.
        if (RoundedLevel(values[static_cast<std::size_t>(i - 1)]) -
                RoundedLevel(values[static_cast<std::size_t>(i)]) <
            0.0) {
            if (pField != nullptr) *pField = Layout().FirstValueField() + i;
            return static_cast<int>(IDS_NOISE_DECREASE_MONOTONICALLY);
        }
    }
    return 0;
}

CString CTHNoise::GetDescription() const {
    const auto text = [this](int at) {
        const core::CodeList& list =
            core::StandardCodeList(Layout().letterLists[static_cast<std::size_t>(at)]);
        const int index = list.IndexOfCode(letters[static_cast<std::size_t>(at)]);
        // IndexOfCode can return a negative index for an unknown code; that case, and any index
        // out of range, gives empty text.
        return index >= 0 && index < list.GetCount() ? list.GetTextAt(index) : CString();
    };
    return PaddedText(text(0), 5) + "  " + PaddedText(text(1), 12) + "  " + text(2);
}

}  // namespace apx::noise
