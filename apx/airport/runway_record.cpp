/*
 * Defines the runway text record's field table, defaults, key handling, checks and reading of
 * version-600 rows, plus the typed record's constructor. The two ids are kept apart: m_key holds
 * the first and secondEnd the second, so GetKey joins them, SplitKey and SetKey cut a key into
 * them, and GetIndexKey builds the index key from each id separately.
 */
#include "apx/airport/runway_record.h"

#include "apx/airport/layout_values.h"
#include "apx/core/tables/dbf_stream.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/values/format_table.h"
#include "apx/res/ids.h"
#include "platform/base/string_source.h"

namespace apx::airport {
namespace {

// One source for the width format, shared by the field table and the constructor's default.
const core::IntFieldFormat& WidthFormat() { return core::IntFormat4; }

}  // namespace

// ---- CTRunway

const CTRunway::Specs& CTRunway::Fields() {
    using F = Table;
    // The ends are checked by the runway's own rule.
    static const Specs fields = {
        F::Key(kEndIdWidth, core::LengthCheck::None),
        F::Id(2, &CTRunway::secondEnd, nullptr, kEndIdWidth, core::LengthCheck::None),
        F::Id(3, &CTRunway::airport, &CRunway::airport, kAirportIdWidth,
              core::LengthCheck::AlwaysExact),
        F::Int(4, &CTRunway::width, &CRunway::width, WidthFormat(), true),
        F::Code(5, &CTRunway::type, &CRunway::type, YesNoList()),
    };
    return fields;
}

// The study's airport is asked for only by a user-data record, and a study without one falls back
// to the string resource.
CTRunway::CTRunway(std::uint8_t flags, bool bDefaults) : TFieldRecord(flags, bDefaults) {
    if (bDefaults) {
        m_key = platform::loadString(IDS_AAA).c_str();
        secondEnd = platform::loadString(IDS_BBB).c_str();
        const std::optional<CString> study =
            (flags & core::kRecordUserData) ? StudyAirport() : std::nullopt;
        airport = study ? *study : CString(platform::loadString(IDS_XXXX));
        WidthFormat().Format(width, core::field_record::IntDefault(WidthFormat(), IsMetric()),
                             IsMetric());
    }
    // The type letter and normalization are applied with or without defaults.
    type = YesNoLetter(1);
    Normalize(true);
}

// Only the two ids are filled; the airport, width and type keep their constructed values.
CTRunway::CTRunway(char fill) : TFieldRecord(fill) {
    m_flags = core::kRecordUserData;
    m_key = CString(fill, kEndIdWidth);
    secondEnd = CString(fill, kEndIdWidth);
}

void CTRunway::GetKey(CString& out) const { out = m_key + secondEnd; }

// For "09L     27R     " the first id is "09L     " and the second "27R     "; a shorter key gives
// a short or empty second id, which Validate rejects by length.
void CTRunway::SplitKey(const CString& key, CString& first, CString& second) {
    first = key.Left(kEndIdWidth);
    second = key.Mid(kEndIdWidth, kEndIdWidth);
}

bool CTRunway::SetKey(const CString& text, bool bTrim) {
    CString key = text;
    if (bTrim) core::TrimBlanks(key);
    // Empty text, after trimming when asked, leaves both ids unchanged and returns false.
    if (key.IsEmpty()) return false;
    SplitKey(key, m_key, secondEnd);
    return true;
}

void CTRunway::GetIndexKey(CString& out) const {
    out = EndIndexKey(m_key) + EndIndexKey(secondEnd);
}

// The ids are checked whether or not a key check was asked for: length, then the overflight
// pseudo-runway, then the second id equal to the first ignoring case, before the generic field
// checks and the type letter.
int CTRunway::Validate(bool /*bKey*/, int* pField) {
    if (m_key.GetLength() != kEndIdWidth) return FailAtField(pField, 1, IDS_LENGTH_INCORRECT);
    if (IsOverflightRunway(m_key)) return FailAtField(pField, 1, IDS_VALUE_INVALID);
    if (secondEnd.GetLength() != kEndIdWidth) return FailAtField(pField, 2, IDS_LENGTH_INCORRECT);
    if (IsOverflightRunway(secondEnd) || secondEnd.CompareNoCase(m_key) == 0)
        return FailAtField(pField, 2, IDS_VALUE_INVALID);
    if (const int id = ValidateValues(pField); id != 0) return id;
    if (!IsYesNoLetter(type)) return FailAtField(pField, 5, IDS_VALUE_INVALID_TYPE);
    return 0;
}

bool CTRunway::ReadVersion(core::DbfStream* stream, int version) {
    if (version != 600) return false;
    // A row that could not be read gives no runway.
    if (!CTDbfObj::Read(stream, -1)) return false;
    stream->GetFieldString(1, m_key);
    stream->GetFieldString(2, secondEnd);
    stream->GetFieldString(3, airport);
    stream->GetFieldString(4, width);
    // Version-600 rows carry no type field, so every one is read as a runway.
    type = YesNoLetter(1);
    Normalize(false);
    return true;
}

// ---- CRunway

CRunway::CRunway(std::uint8_t flags) : TFieldValues(flags) { SetDefaults(); }

}  // namespace apx::airport
