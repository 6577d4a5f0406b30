/*
 * Holds the aircraft group record in two forms: CGroups, the stored record, with a group id and an
 * aircraft-kind index, and CTGroups, its text form, with a key, a group id and a kind code letter.
 * Index and letter map into each other through the standard aircraft-families code list, so
 * SetFromText and SetFromRecord convert either way. The text form keeps key and group trimmed,
 * upper-case and padded to kGroupIdWidth after construction, reading and conversion, and Validate
 * checks those widths.
 */
#include "apx/app/documents/group_record.h"

#include <cctype>

#include "apx/core/tables/dbf_stream.h"
#include "apx/core/tables/record_messages.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/values/code_list.h"
#include "apx/res/ids.h"
#include "platform/base/string_source.h"

using apx::core::CDbfObj;
using apx::core::CTDbfObj;

namespace apx::app {
namespace {

const core::CodeList& KindList() { return core::StandardCodeList(core::CodeListId::AircraftFamilies); }

// Trims, upper-cases and pads with blanks to kGroupIdWidth, so " ab" becomes "AB" followed by
// blanks up to the width.
CString Normalized(const CString& text) {
    CString out = text;
    core::TrimBlanks(out);
    out.MakeUpper();
    core::PadRight(out, kGroupIdWidth, ' ');
    return out;
}

// Records the failing field when a pointer is given and returns the message id as Validate's
// result.
int Fail(int* pField, int field, unsigned id) {
    if (pField != nullptr) *pField = field;
    return static_cast<int>(id);
}

}  // namespace

// A blank code gives -1 without a lookup; Validate treats any negative index as an invalid kind.
int AircraftKindIndex(char code) { return code == '\0' ? -1 : KindList().IndexOfCode(code); }

// An index outside the list, such as -1 for a blank code, gives '\0', so a blank code comes back
// blank.
char AircraftKindCode(int index) {
    return index >= 0 && index < KindList().GetCount() ? KindList().CodeAt(index) : '\0';
}

}  // namespace apx::app

// ---- CGroups

void CGroups::SetFromText(const CTDbfObj* text) {
    // Base fields first; the group is cut to kGroupIdWidth characters.
    CDbfObj::SetFromText(text);
    const auto* row = static_cast<const CTGroups*>(text);
    m_group = row->m_group.Left(apx::app::kGroupIdWidth);
    m_kind = apx::app::AircraftKindIndex(row->m_code);
}

void CGroups::Copy(const CDbfObj& other) {
    CDbfObj::Copy(other);
    // Group fields are copied only from another CGroups; any other record gives just the base
    // fields.
    if (const auto* groups = dynamic_cast<const CGroups*>(&other)) {
        m_group = groups->m_group;
        m_kind = groups->m_kind;
    }
}

// ---- CTGroups

CTGroups::CTGroups(std::uint8_t flags, bool bDefaults) : CTDbfObj(flags, bDefaults) {
    // Only with defaults does the key get the placeholder text; the kind is the list's first and
    // the group the none id either way.
    if (bDefaults) m_key = apx::platform::loadString(IDS_PLACEHOLDER_AIRCRAFT).c_str();
    m_code = apx::app::AircraftKindCode(0);
    m_group = apx::platform::loadString(IDS_NONE_ID).c_str();
    Normalize(true);
}

void CTGroups::SetFromRecord(const CDbfObj* record) {
    m_key = record->GetKey();
    m_flags = record->GetFlags();
    // Keeps the link to the stored record the text form was made from.
    m_source = record;
    const auto* groups = static_cast<const CGroups*>(record);
    m_group = groups->m_group;
    m_code = apx::app::AircraftKindCode(groups->m_kind);
    Normalize(true);
}

void CTGroups::Copy(const CTDbfObj& other) {
    // Copying onto itself returns at once.
    if (&other == this) return;
    CTDbfObj::Copy(other);
    if (const auto* row = dynamic_cast<const CTGroups*>(&other)) {
        m_code = row->m_code;
        m_group = row->m_group;
    }
}

bool CTGroups::IsEqual(const CTDbfObj* other) const {
    const auto* row = dynamic_cast<const CTGroups*>(other);
    // False as well when `other` is not a CTGroups.
    return row != nullptr && CTDbfObj::IsEqual(other) && row->m_code == m_code && row->m_group == m_group;
}

void CTGroups::GetIndexKey(CString& out) const {
    // An empty key gives kGroupIdWidth wildcards, a pattern matching every group key; any other
    // key is padded to the width.
    if (m_key.IsEmpty()) {
        out = CString(apx::core::kKeyWildcard, apx::app::kGroupIdWidth);
        return;
    }
    out = m_key;
    apx::core::PadRight(out, apx::app::kGroupIdWidth, ' ');
}

int CTGroups::Validate(bool bKey, int* pField) {
    using namespace apx::core;
    // With bKey only the kind code is checked (field 3), without it the key's width (field 1); the
    // group's width (field 2) is checked in both cases.
    if (bKey && apx::app::AircraftKindIndex(m_code) < 0) return apx::app::Fail(pField, 3, IDS_VALUE_INVALID_TYPE);
    if (!bKey && m_key.GetLength() != apx::app::kGroupIdWidth)
        return apx::app::Fail(pField, 1, IDS_LENGTH_INCORRECT);
    if (m_group.GetLength() != apx::app::kGroupIdWidth) return apx::app::Fail(pField, 2, IDS_LENGTH_INCORRECT);
    return 0;
}

// The flag is not used.
void CTGroups::Normalize(bool) {
    m_key = apx::app::Normalized(m_key);
    m_group = apx::app::Normalized(m_group);
    // Through unsigned char, as toupper needs for characters above 127.
    m_code = static_cast<char>(std::toupper(static_cast<unsigned char>(m_code)));
}

bool CTGroups::Read(apx::core::DbfStream* stream, int n) {
    if (!CTDbfObj::Read(stream, n)) return false;
    stream->GetFieldString(1, m_key);
    stream->GetFieldString(2, m_group);
    stream->GetFieldChar(3, &m_code);
    // Normalized on reading, so short or lower-case text on file meets the width Validate checks.
    Normalize(true);
    return true;
}

void CTGroups::Write(apx::core::DbfStream* stream) {
    CTDbfObj::Write(stream);
    // Field numbers match Read: 1 key, 2 group, 3 code.
    stream->SetFieldString(1, m_key);
    stream->SetFieldString(2, m_group);
    stream->SetFieldChar(3, m_code);
}
