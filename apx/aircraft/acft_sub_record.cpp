/*
 * Implements the substitution records: the text record CTAcftSub, with its field table, validation
 * and normalization, and the typed record CAcftSub. Normalizing pads every identifier, turns
 * unused ones into the padded -NONE-, merges repeated equivalents and rescales the percents to a
 * sum of 100. An equivalent is unused when it is blank or -NONE- in any case, and IsUsedEquivalent
 * decides this at every step. Rows of older layouts are read with each equivalent mapped through
 * CurrentAircraftId, and the typed record packs its used equivalents to the front.
 */
#include "apx/aircraft/acft_sub_record.h"

#include <algorithm>
#include <cstdlib>

#include "apx/aircraft/acft_record.h"
#include "apx/aircraft/previous_ids.h"
#include "apx/core/tables/dbf_stream.h"
#include "apx/core/tables/record_keys.h"
#include "apx/core/tables/record_messages.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/values/format_table.h"
#include "apx/res/ids.h"
#include "platform/base/string_source.h"

namespace apx::aircraft {
namespace {

// A slot left at kUnset is skipped when summing and rescaling.
constexpr double kUnset = -1.0;  // below the percent format's minimum

CString FormattedPercent(double value) {
    CString out;
    PercentFormat().Format(out, value, false);
    return out;
}

// The percent of a text that passes the format; false for one that does not.
bool PercentOf(const CString& text, double* value) {
    // The format parses a copy, so the caller's text is left as it was; atof then reads the copy.
    CString copy = text;
    if (PercentFormat().Parse(copy, false) != 0) return false;
    *value = std::atof(copy);
    return true;
}

bool IsBlank(const CString& text) {
    CString trimmed = text;
    core::TrimBlanks(trimmed);
    return trimmed.IsEmpty();
}

CString NormalizedEquivalent(const CString& id) {
    // An unused identifier becomes the padded -NONE-, so "" and "-none-" are stored alike.
    return IsUsedEquivalent(id) ? core::NormalizedKey(id, kAcftIdWidth) : PaddedNone();
}

}  // namespace

const core::RealFieldFormat& PercentFormat() { return core::RealFormat1; }

CString PaddedNone() { return core::NormalizedKey(kNoneId, kAcftIdWidth); }

bool IsUsedEquivalent(const CString& id) {
    CString trimmed = id;
    core::TrimBlanks(trimmed);
    // Blank, or -NONE- compared without case.
    return !trimmed.IsEmpty() && trimmed.CompareNoCase(kNoneId) != 0;
}

// ---- CTAcftSub

const CTAcftSub::Specs& CTAcftSub::Fields() {
    using F = Table;
    // Built once, on the first call.
    static const Specs fields = [] {
        Specs f = {F::Key(kAcftIdWidth, core::LengthCheck::None),
                   F::Text(2, &CTAcftSub::description, &CAcftSub::description, kDescriptionWidth)};
        for (std::size_t i = 0; i < kEquivalentCount; ++i) {
            // Pair i takes field 3 + 2i for the airplane and 4 + 2i for the percent: i = 0 gives 3
            // and 4, i = 4 gives 11 and 12.
            const int field = 3 + 2 * static_cast<int>(i);
            f.push_back(F::IdBy(
                field, [i](CTAcftSub& r) -> CString& { return r.equivalents[i].id; },
                [i](CAcftSub& t) -> CString& { return t.equivalents[i].id; }, kAcftIdWidth,
                core::LengthCheck::None));
            f.push_back(F::RealBy(
                field + 1, [i](CTAcftSub& r) -> CString& { return r.equivalents[i].percent; },
                [i](CAcftSub& t) -> float& { return t.equivalents[i].percent; }, PercentFormat(),
                false));
            // The percent fields skip the generic check; ValidateRule checks only the percents of
            // used equivalents.
            f.back().checked = false;
        }
        return f;
    }();
    return fields;
}

CTAcftSub::CTAcftSub(std::uint8_t flags, bool bDefaults) : TFieldRecord(flags, bDefaults) {
    // Each slot starts as -NONE- at the percent format's minimum.
    for (Equivalent& e : equivalents)
        e = {PaddedNone(), FormattedPercent(PercentFormat().GetMin())};
    if (bDefaults) {
        // The default key is the padded -NONE-, which ValidateRule refuses until it is renamed.
        m_key = PaddedNone();
        description = platform::loadString(IDS_YOUR_DESCRIPTION).c_str();
    }
    Normalize(true);
}

int CTAcftSub::ValidateRule(bool /*bFromFile*/, int* pField) {
    using core::field_record::Fail;
    if (m_key == PaddedNone()) return Fail(pField, 1, IDS_VALUE_INVALID);
    // A blank identifier names no substitution (the settings' list could not hold it).
    if (IsBlank(m_key)) return Fail(pField, 1, IDS_VALUE_REQUIRED);
    // The percent of every equivalent in use, not only the first: flight reads all five and
    // rescales what it can parse. An unused equivalent's percent plays no part.
    for (std::size_t i = 0; i < equivalents.size(); ++i) {
        if (!IsUsedEquivalent(equivalents[i].id)) continue;
        const int result = PercentFormat().Parse(equivalents[i].percent, false);
        // A failure is reported on that equivalent's percent field, 4 + 2i.
        if (result != 0) return Fail(pField, 4 + 2 * static_cast<int>(i), result);
    }
    return 0;
}

void CTAcftSub::Normalize(bool bAll) {
    TFieldRecord::Normalize(bAll);
    // Identifiers are normalized on every call; the percent fill and the merge run only with bAll.
    for (Equivalent& e : equivalents) e.id = NormalizedEquivalent(e.id);
    if (!bAll) return;
    // An unused equivalent's blank percent reads as none assigned.
    for (Equivalent& e : equivalents)
        if (!IsUsedEquivalent(e.id) && IsBlank(e.percent))
            e.percent = FormattedPercent(PercentFormat().GetMin());
    MergeAndRescale();
}

void CTAcftSub::MergeAndRescale() {
    // A later equal identifier with a parseable percent is added to the first one and its slot
    // cleared; then the sum is scaled to 100. A 30, B 20, A 10 gives A 40 and B 20, sum 60, then
    // about 66.7 and 33.3, with the third slot -NONE-.
    std::array<double, kEquivalentCount> values;
    values.fill(kUnset);
    for (std::size_t i = 0; i < equivalents.size(); ++i) {
        if (!IsUsedEquivalent(equivalents[i].id) || !PercentOf(equivalents[i].percent, &values[i]))
            continue;
        for (std::size_t j = i + 1; j < equivalents.size(); ++j) {
            double more = 0.0;
            if (equivalents[j].id != equivalents[i].id || !PercentOf(equivalents[j].percent, &more))
                continue;
            values[i] += more;
            equivalents[j] = {PaddedNone(), FormattedPercent(PercentFormat().GetMin())};
        }
    }
    double sum = 0.0;
    for (double value : values)
        if (value != kUnset) sum += value;
    // A zero sum leaves the percents as they are instead of dividing by zero.
    if (sum == 0.0) return;
    for (std::size_t i = 0; i < equivalents.size(); ++i)
        if (values[i] != kUnset) equivalents[i].percent = FormattedPercent(100.0 * values[i] / sum);
}

bool CTAcftSub::ReadVersion(core::DbfStream* stream, int version) {
    // Each equivalent identifier of an older layout is mapped to its current identifier.
    return ReadPrevious(stream, version, kCurrentLayoutVersion, [this] {
        for (Equivalent& e : equivalents) e.id = CurrentAircraftId(e.id);
    });
}

void CTAcftSub::SetKeyFromComboText(const CString& text, unsigned controlId) {
    // The equivalent and substitution combos carry the key alone; the operations combo's first 12
    // characters drop the " (...)" part GetAircraftComboText adds. Other controls leave the key
    // unchanged.
    if (controlId == IDC_ACFT_COMBO || controlId == kSubstitutionCombo)
        m_key = text;
    else if (controlId == IDC_OPS_ACFT_COMBO)
        m_key = text.Left(kAcftIdWidth);
}

void CTAcftSub::GetAircraftComboText(CString& out, unsigned controlId) const {
    out = m_key;
    if (controlId != IDC_OPS_ACFT_COMBO) return;
    // On the operations combo the key is followed by its first used equivalent, trimmed, in
    // parentheses: "SUB1 (B737)", or "()" with none.
    const std::vector<CString> used = UsedIds();
    CString first = used.empty() ? CString() : used.front();
    first.TrimRight();
    out += " (" + first + ")";
}

std::vector<CString> CTAcftSub::UsedIds() const {
    std::vector<CString> ids;
    for (const Equivalent& e : equivalents)
        if (IsUsedEquivalent(e.id)) ids.push_back(e.id);
    return ids;
}

// The used equivalents of this record that the other record does not use, with their percents;
// identifiers are compared exactly.
CTAcftSub::Equivalents CTAcftSub::GetDroppedEquivalents(const CTAcftSub& other) const {
    Equivalents dropped;
    const std::vector<CString> kept = other.UsedIds();
    for (const Equivalent& e : equivalents)
        if (IsUsedEquivalent(e.id) && std::find(kept.begin(), kept.end(), e.id) == kept.end())
            dropped.emplace_back(e.id, e.percent);
    return dropped;
}

// ---- CAcftSub

CAcftSub::CAcftSub(std::uint8_t flags) : TFieldValues(flags) {
    // Each typed slot starts as -NONE- at 0.
    for (Equivalent& e : equivalents) e = {PaddedNone(), 0.0F};
}

void CAcftSub::GetEquivalent(int index, CString& id, CString& percent) const {
    // An index outside 0 to 4 leaves both outputs unchanged.
    if (index < 0 || index >= kEquivalentCount) return;
    const Equivalent& e = equivalents[static_cast<std::size_t>(index)];
    id = e.id;
    percent = FormattedPercent(e.percent);
}

// Used equivalents move to the front in order, repeated ones adding their percents, with no
// rescaling: [-NONE-, A 30, B 20, A 10] becomes [A 40, B 20, then -NONE- at 0] and returns 2.
int CAcftSub::PackEquivalents() {
    int used = 0;
    for (std::size_t i = 0; i < equivalents.size(); ++i) {
        if (!IsUsedEquivalent(equivalents[i].id)) continue;
        Equivalent moved = equivalents[i];
        equivalents[i] = {PaddedNone(), 0.0F};
        for (std::size_t j = i + 1; j < equivalents.size(); ++j)
            if (equivalents[j].id == moved.id) {
                moved.percent += equivalents[j].percent;
                equivalents[j] = {PaddedNone(), 0.0F};
            }
        equivalents[static_cast<std::size_t>(used++)] = moved;
    }
    return used;
}

bool CAcftSub::Holds(const CString& id) const {
    // An exact compare against every slot, unused ones included.
    for (const Equivalent& e : equivalents)
        if (e.id == id) return true;
    return false;
}

}  // namespace apx::aircraft
