/*
 * Implements the directivity records. The identifier record has only a key field, padded to
 * kHeloIdWidth and normalised whenever it is built, set from a record or read. Row records are
 * validated in field order, and the first failing field is reported.
 */
#include "apx/noise/directivity_record.h"

#include "apx/core/tables/dbf_stream.h"
#include "apx/core/tables/record_keys.h"
#include "apx/core/tables/record_messages.h"
#include "apx/core/values/code_list.h"
#include "apx/core/values/format_table.h"
#include "apx/res/ids.h"
#include "platform/base/string_source.h"

namespace apx::noise {
namespace {

// Stores the failing field number only when the caller asked for it, and returns the message id as
// the result, where 0 means valid.
int Fail(int* pField, int field, unsigned id) {
    if (pField != nullptr) *pField = field;
    return static_cast<int>(id);
}

}  // namespace

// Built once on first call: two letters from the ground-type and static-mode lists, then 25 values
// in RealFormat9. Every row record, document and form shares this one layout.
const KeyedRowLayout& DirectivityLayout() {
    static const KeyedRowLayout layout{{core::CodeListId::GroundTypes, core::CodeListId::HeloStaticModes},
                                       &core::RealFormat9,
                                       kDirectivityAngles};
    return layout;
}

// ---- CTDirectivGroup

CTDirectivGroup::CTDirectivGroup(std::uint8_t flags, bool bDefaults) : CTDbfObj(flags, bDefaults) {
    if (bDefaults) m_key = platform::loadString(IDS_PLACEHOLDER_KEY).c_str();
    Normalize(true);
}

CTDirectivGroup::CTDirectivGroup(char fill) : CTDbfObj(fill) { m_key = CString(fill, kHeloIdWidth); }

void CTDirectivGroup::SetFromRecord(const core::CDbfObj* record) {
    CTDbfObj::SetFromRecord(record);
    Normalize(true);
}

void CTDirectivGroup::GetIndexKey(CString& out) const { out = core::IndexKeyPart(m_key, kHeloIdWidth); }

// A key of the wrong length fails field 1. The placeholder key also fails; it is compared after
// the trailing blanks of the padded key are removed.
int CTDirectivGroup::Validate(bool, int* pField) {
    if (m_key.GetLength() != kHeloIdWidth) return Fail(pField, 1, IDS_LENGTH_INCORRECT);
    CString key = m_key;
    key.TrimRight(' ');
    if (key == platform::loadString(IDS_PLACEHOLDER_KEY).c_str()) return Fail(pField, 1, IDS_VALUE_INVALID);
    return 0;
}

void CTDirectivGroup::Normalize(bool) { m_key = core::NormalizedKey(m_key, kHeloIdWidth); }

bool CTDirectivGroup::Read(core::DbfStream* stream, int n) {
    if (!CTDbfObj::Read(stream, n)) return false;
    stream->GetFieldString(1, m_key);
    Normalize(true);
    return true;
}

void CTDirectivGroup::Write(core::DbfStream* stream) {
    CTDbfObj::Write(stream);
    stream->SetFieldString(1, m_key);
}

// ---- CTDirectiv

int CTDirectiv::Validate(bool, int* pField) {
    // Checks the key length, then both letters, then the 25 values in order, and returns the first
    // failure.
    if (m_key.GetLength() != kHeloIdWidth) return Fail(pField, 1, IDS_LENGTH_INCORRECT);
    if (const int id = CheckLetters(pField); id != 0) return id;
    for (int i = 0; i < kDirectivityAngles; ++i)
        if (const int id = CheckValue(i, pField); id != 0) return id;
    return 0;
}

}  // namespace apx::noise
