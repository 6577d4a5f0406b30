#include "apx/airport/runway_record.h"

#include <cstdlib>

#include "apx/airport/layout_values.h"
#include "apx/core/tables/dbf_stream.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/values/format_table.h"
#include "apx/res/ids.h"
#include "platform/base/string_source.h"

namespace apx::airport {
namespace {

const core::IntFieldFormat& WidthFormat() { return core::IntFormat4; }

}  // namespace

// ---- CTRunway

CTRunway::CTRunway(std::uint8_t flags, bool bDefaults) : CTDbfObj(flags, bDefaults) {
    if (bDefaults) {
        m_key = platform::loadString(IDS_AAA).c_str();
        secondEnd = platform::loadString(IDS_BBB).c_str();
        const std::optional<CString> study = (flags & core::kRecordUserData) ? StudyAirport() : std::nullopt;
        airport = study ? *study : CString(platform::loadString(IDS_XXXX));
        const long feet = WidthFormat().GetDefault();
        const long shown = IsMetric() ? core::ConvertUnitsRounded(static_cast<int>(feet), core::kUnitFt, core::kUnitM)
                                      : feet;
        WidthFormat().Format(width, shown, IsMetric());
    }
    type = YesNoLetter(1);
    Normalize(true);
}

CTRunway::CTRunway(char fill) : CTDbfObj(fill) {
    m_flags = core::kRecordUserData;
    m_key = CString(fill, kEndIdWidth);
    secondEnd = CString(fill, kEndIdWidth);
}

void CTRunway::SetFromRecord(const core::CDbfObj* record) {
    CTDbfObj::SetFromRecord(record);
    const auto* runway = static_cast<const CRunway*>(record);
    type = YesNoLetter(runway->type);
    WidthFormat().Format(width, runway->width, runway->IsMetric());
    airport = runway->airport;
}

void CTRunway::Copy(const core::CTDbfObj& other) {
    CTDbfObj::Copy(other);
    const auto& runway = static_cast<const CTRunway&>(other);
    secondEnd = runway.secondEnd;
    type = runway.type;
    airport = runway.airport;
    width = runway.width;
}

bool CTRunway::IsEqual(const core::CTDbfObj* other) const {
    if (!CTDbfObj::IsEqual(other)) return false;
    const auto* runway = static_cast<const CTRunway*>(other);
    return type == runway->type && width == runway->width && airport == runway->airport;
}

void CTRunway::GetKey(CString& out) const { out = m_key + secondEnd; }

void CTRunway::SplitKey(const CString& key, CString& first, CString& second) {
    first = key.Left(kEndIdWidth);
    second = key.Mid(kEndIdWidth, kEndIdWidth);
}

bool CTRunway::SetKey(const CString& text, bool bTrim) {
    CString key = text;
    if (bTrim) core::TrimBlanks(key);
    if (key.IsEmpty()) return false;
    SplitKey(key, m_key, secondEnd);
    return true;
}

void CTRunway::GetIndexKey(CString& out) const { out = EndIndexKey(m_key) + EndIndexKey(secondEnd); }

int CTRunway::Validate(bool /*bKey*/, int* pField) {
    const auto fail = [pField](int field, unsigned id) {
        *pField = field;
        return static_cast<int>(id);
    };
    if (m_key.GetLength() != kEndIdWidth) return fail(1, IDS_LENGTH_INCORRECT);
    if (IsOverflightRunway(m_key)) return fail(1, IDS_VALUE_INVALID);
    if (secondEnd.GetLength() != kEndIdWidth) return fail(2, IDS_LENGTH_INCORRECT);
    if (IsOverflightRunway(secondEnd) || secondEnd.CompareNoCase(m_key) == 0) return fail(2, IDS_VALUE_INVALID);
    if (airport.GetLength() != kAirportIdWidth) return fail(3, IDS_LENGTH_INCORRECT);
    if (const int id = WidthFormat().Validate(width, IsMetric()); id != 0) return fail(4, static_cast<unsigned>(id));
    if (!IsYesNoLetter(type)) return fail(5, IDS_VALUE_INVALID_TYPE);
    return 0;
}

void CTRunway::Normalize(bool bNumbers) {
    m_key = NormalizedId(m_key, kEndIdWidth);
    secondEnd = NormalizedId(secondEnd, kEndIdWidth);
    airport = NormalizedId(airport, kAirportIdWidth);
    if (!bNumbers) return;
    core::TrimBlanks(width);
    core::PadLeft(width, WidthFormat().GetWidth(), ' ');
    type = static_cast<char>(std::toupper(static_cast<unsigned char>(type)));
}

bool CTRunway::Read(core::DbfStream* stream, int n) {
    if (!CTDbfObj::Read(stream, n)) return false;
    stream->GetFieldString(1, m_key);
    stream->GetFieldString(2, secondEnd);
    stream->GetFieldString(3, airport);
    stream->GetFieldString(4, width);
    stream->GetFieldChar(5, &type);
    Normalize(true);
    return true;
}

bool CTRunway::ReadVersion(core::DbfStream* stream, int version) {
    if (version != 600) return false;
    // A row that could not be read gives no runway.
    if (!CTDbfObj::Read(stream, -1)) return false;
    stream->GetFieldString(1, m_key);
    stream->GetFieldString(2, secondEnd);
    stream->GetFieldString(3, airport);
    stream->GetFieldString(4, width);
    type = YesNoLetter(1);
    Normalize(false);
    return true;
}

void CTRunway::Write(core::DbfStream* stream) {
    Normalize(true);
    CTDbfObj::Write(stream);
    stream->SetFieldString(1, m_key);
    stream->SetFieldString(2, secondEnd);
    stream->SetFieldString(3, airport);
    stream->SetFieldString(4, width);
    stream->SetFieldChar(5, type);
}

// ---- CRunway

CRunway::CRunway(std::uint8_t flags) : CDbfObj(flags) {
    width = static_cast<std::uint16_t>(WidthFormat().GetDefault());
    if (IsMetric())
        width = static_cast<std::uint16_t>(core::ConvertUnitsRounded(width, core::kUnitFt, core::kUnitM));
}

void CRunway::SetFromText(const core::CTDbfObj* text) {
    CDbfObj::SetFromText(text);
    const auto* runway = static_cast<const CTRunway*>(text);
    airport = runway->airport;
    width = static_cast<std::uint16_t>(std::atoi(runway->width));
    type = YesNoList().IndexOfCode(runway->type);
}

void CRunway::Copy(const core::CDbfObj& other) { *this = static_cast<const CRunway&>(other); }

CRunway& CRunway::operator=(const CRunway& other) {
    if (&other == this) return *this;
    CDbfObj::Copy(other);
    airport = other.airport;
    type = other.type;
    width = other.width;
    return *this;
}

void CRunway::SetUnits(int bMetric) {
    if (bMetric != 0 && bMetric != 1) return;
    if ((bMetric == 1) == IsMetric()) return;
    const int from = WidthFormat().GetUnit(IsMetric());
    const int to = WidthFormat().GetUnit(bMetric == 1);
    width = static_cast<std::uint16_t>(core::ConvertUnitsRounded(width, from, to));
    CDbfObj::SetUnits(bMetric);
}

}  // namespace apx::airport
