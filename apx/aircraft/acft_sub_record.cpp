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

constexpr double kUnset = -1.0;             // below the percent format's minimum

CString Justified(const CString& text, int width, bool right) {
    CString out = text;
    core::TrimBlanks(out);
    if (right)
        core::PadLeft(out, static_cast<std::uint8_t>(width), ' ');
    else
        core::PadRight(out, static_cast<std::uint8_t>(width), ' ');
    return out;
}

CString FormattedPercent(double value) {
    CString out;
    PercentFormat().Format(out, value, false);
    return out;
}

// The percent of a text that passes the format; false for one that does not.
bool PercentOf(const CString& text, double* value) {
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
    return IsUsedEquivalent(id) ? core::NormalizedKey(id, kAcftIdWidth) : PaddedNone();
}

}  // namespace

const core::RealFieldFormat& PercentFormat() { return core::RealFormat1; }

CString PaddedNone() { return core::NormalizedKey(kNoneId, kAcftIdWidth); }

bool IsUsedEquivalent(const CString& id) {
    CString trimmed = id;
    core::TrimBlanks(trimmed);
    return !trimmed.IsEmpty() && trimmed.CompareNoCase(kNoneId) != 0;
}

// ---- CTAcftSub

CTAcftSub::CTAcftSub(std::uint8_t flags, bool bDefaults) : CTDbfObj(flags, bDefaults) {
    for (Equivalent& e : equivalents) e = {PaddedNone(), FormattedPercent(PercentFormat().GetMin())};
    if (bDefaults) {
        m_key = PaddedNone();
        description = platform::loadString(IDS_YOUR_DESCRIPTION).c_str();
    }
    Normalize(true);
}

void CTAcftSub::SetFromRecord(const core::CDbfObj* record) {
    CTDbfObj::SetFromRecord(record);
    const auto* sub = static_cast<const CAcftSub*>(record);
    description = sub->description;
    for (int i = 0; i < kEquivalentCount; ++i) {
        const auto at = static_cast<std::size_t>(i);
        equivalents[at] = {sub->equivalents[at].id, FormattedPercent(sub->equivalents[at].percent)};
    }
    Normalize(true);
}

void CTAcftSub::Copy(const core::CTDbfObj& other) {
    CTDbfObj::Copy(other);
    const auto& sub = static_cast<const CTAcftSub&>(other);
    description = sub.description;
    equivalents = sub.equivalents;
}

bool CTAcftSub::IsEqual(const core::CTDbfObj* other) const {
    if (!CTDbfObj::IsEqual(other)) return false;
    const auto* sub = static_cast<const CTAcftSub*>(other);
    if (description != sub->description) return false;
    for (std::size_t i = 0; i < equivalents.size(); ++i)
        if (equivalents[i].id != sub->equivalents[i].id || equivalents[i].percent != sub->equivalents[i].percent)
            return false;
    return true;
}

void CTAcftSub::GetIndexKey(CString& out) const { out = core::IndexKeyPart(m_key, kAcftIdWidth); }

int CTAcftSub::Validate(bool bFromFile, int* pField) {
    const auto fail = [pField](int field, int id) {
        if (pField != nullptr) *pField = field;
        return id;
    };
    if (!bFromFile && description.GetLength() > kDescriptionWidth) return fail(2, IDS_VALUE_TOO_LONG);
    if (m_key == PaddedNone()) return fail(1, IDS_VALUE_INVALID);
    // The percent of every equivalent in use, not only the first: flight reads all five and
    // rescales what it can parse. An unused equivalent's percent plays no part.
    for (std::size_t i = 0; i < equivalents.size(); ++i) {
        if (!IsUsedEquivalent(equivalents[i].id)) continue;
        const int result = PercentFormat().Parse(equivalents[i].percent, false);
        if (result != 0) return fail(4 + 2 * static_cast<int>(i), result);
    }
    return 0;
}

void CTAcftSub::Normalize(bool bAll) {
    m_key = core::NormalizedKey(m_key, kAcftIdWidth);
    for (Equivalent& e : equivalents) e.id = NormalizedEquivalent(e.id);
    if (!bAll) return;
    description = Justified(description, kDescriptionWidth, false);
    for (Equivalent& e : equivalents) {
        e.percent = Justified(e.percent, PercentFormat().GetWidth(), true);
        // An unused equivalent's blank percent reads as none assigned.
        if (!IsUsedEquivalent(e.id) && IsBlank(e.percent)) e.percent = FormattedPercent(PercentFormat().GetMin());
    }
    MergeAndRescale();
}

void CTAcftSub::MergeAndRescale() {
    std::array<double, kEquivalentCount> values;
    values.fill(kUnset);
    for (std::size_t i = 0; i < equivalents.size(); ++i) {
        if (!IsUsedEquivalent(equivalents[i].id) || !PercentOf(equivalents[i].percent, &values[i])) continue;
        for (std::size_t j = i + 1; j < equivalents.size(); ++j) {
            double more = 0.0;
            if (equivalents[j].id != equivalents[i].id || !PercentOf(equivalents[j].percent, &more)) continue;
            values[i] += more;
            equivalents[j] = {PaddedNone(), FormattedPercent(PercentFormat().GetMin())};
        }
    }
    double sum = 0.0;
    for (double value : values)
        if (value != kUnset) sum += value;
    if (sum == 0.0) return;
    for (std::size_t i = 0; i < equivalents.size(); ++i)
        if (values[i] != kUnset) equivalents[i].percent = FormattedPercent(100.0 * values[i] / sum);
}

void CTAcftSub::ReadFields(core::DbfStream* stream, bool previousIds) {
    stream->GetFieldString(1, m_key);
    stream->GetFieldString(2, description);
    for (int i = 0; i < kEquivalentCount; ++i) {
        Equivalent& e = equivalents[static_cast<std::size_t>(i)];
        stream->GetFieldString(3 + 2 * i, e.id);
        stream->GetFieldString(4 + 2 * i, e.percent);
        if (previousIds) e.id = CurrentAircraftId(e.id);
    }
    Normalize(true);
}

bool CTAcftSub::Read(core::DbfStream* stream, int n) {
    if (!CTDbfObj::Read(stream, n)) return false;
    ReadFields(stream, false);
    return true;
}

bool CTAcftSub::ReadVersion(core::DbfStream* stream, int version) {
    if (version >= kCurrentLayoutVersion) return Read(stream, kSubFieldCount);
    if (!CTDbfObj::Read(stream, kSubFieldCount)) return false;
    ReadFields(stream, true);
    return true;
}

void CTAcftSub::Write(core::DbfStream* stream) {
    Normalize(true);
    CTDbfObj::Write(stream);
    stream->SetFieldString(1, m_key);
    stream->SetFieldString(2, description);
    for (int i = 0; i < kEquivalentCount; ++i) {
        const Equivalent& e = equivalents[static_cast<std::size_t>(i)];
        stream->SetFieldString(3 + 2 * i, e.id);
        stream->SetFieldString(4 + 2 * i, e.percent);
    }
}

void CTAcftSub::SetKeyFromComboText(const CString& text, unsigned controlId) {
    if (controlId == IDC_ACFT_COMBO || controlId == kSubstitutionCombo)
        m_key = text;
    else if (controlId == IDC_OPS_ACFT_COMBO)
        m_key = text.Left(kAcftIdWidth);
}

CString CTAcftSub::GetRangeText(int field) const {
    if (field < 4 || field > kSubFieldCount || field % 2 != 0) return CString();
    return core::RangeText(PercentFormat(), false);
}

void CTAcftSub::GetAircraftComboText(CString& out, unsigned controlId) const {
    out = m_key;
    if (controlId != IDC_OPS_ACFT_COMBO) return;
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

CTAcftSub::Equivalents CTAcftSub::GetDroppedEquivalents(const CTAcftSub& other) const {
    Equivalents dropped;
    const std::vector<CString> kept = other.UsedIds();
    for (const Equivalent& e : equivalents)
        if (IsUsedEquivalent(e.id) && std::find(kept.begin(), kept.end(), e.id) == kept.end())
            dropped.emplace_back(e.id, e.percent);
    return dropped;
}

// ---- CAcftSub

CAcftSub::CAcftSub(std::uint8_t flags) : CDbfObj(flags) {
    for (Equivalent& e : equivalents) e = {PaddedNone(), 0.0F};
}

void CAcftSub::SetFromText(const core::CTDbfObj* text) {
    CDbfObj::SetFromText(text);
    const auto* sub = static_cast<const CTAcftSub*>(text);
    description = sub->description;
    for (std::size_t i = 0; i < equivalents.size(); ++i)
        equivalents[i] = {sub->equivalents[i].id, static_cast<float>(std::atof(sub->equivalents[i].percent))};
}

void CAcftSub::Copy(const core::CDbfObj& other) {
    const auto& sub = static_cast<const CAcftSub&>(other);
    if (&sub == this) return;
    CDbfObj::Copy(other);
    description = sub.description;
    equivalents = sub.equivalents;
}

void CAcftSub::GetEquivalent(int index, CString& id, CString& percent) const {
    if (index < 0 || index >= kEquivalentCount) return;
    const Equivalent& e = equivalents[static_cast<std::size_t>(index)];
    id = e.id;
    percent = FormattedPercent(e.percent);
}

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
    for (const Equivalent& e : equivalents)
        if (e.id == id) return true;
    return false;
}

}  // namespace apx::aircraft
