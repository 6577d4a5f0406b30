/*
 * Describes how a flap row maps to its dbf fields and key. Fields() builds the spec table once:
 * the airplane identifier, the operation code, the flap identifier as an exact-width key, then
 * three real coefficients sharing one format. Each spec ties a CTFlap text member to a CFlap value
 * member; the airplane has no value member. The key methods join and split the airplane and the
 * flap identifier at kAcftIdWidth, and reading an older layout replaces the airplane with its
 * current identifier.
 */
#include "apx/aircraft/flap_record.h"

#include "apx/aircraft/acft_record.h"
#include "apx/aircraft/previous_ids.h"
#include "apx/aircraft/thrust_records.h"
#include "apx/core/tables/record_keys.h"
#include "apx/res/ids.h"
#include "platform/base/string_source.h"

namespace apx::aircraft {

const core::CodeList& FlapOperationList() {
    return core::StandardCodeList(core::CodeListId::OperationTypes);
}
const core::RealFieldFormat& FlapCoefficientFormat() { return core::RealFormat23; }

const CTFlap::Specs& CTFlap::Fields() {
    using F = Table;
    // The airplane is the key's first part; the typed row keeps it in its key. An operation
    // in no list shows as a blank.
    static const Specs fields = [] {
        Specs f = {
            F::Id(1, &CTFlap::airplane, nullptr, kAcftIdWidth),
            F::Code(2, &CTFlap::operation, &CFlap::operation, FlapOperationList()),
            F::Key(kFlapIdWidth, core::LengthCheck::Exact, 3),
            F::Real(4, &CTFlap::r, &CFlap::r, FlapCoefficientFormat(), false),
            F::Real(5, &CTFlap::cd, &CFlap::cd, FlapCoefficientFormat(), false),
            F::Real(6, &CTFlap::b, &CFlap::b, FlapCoefficientFormat(), false),
        };
        // Index 1 is the operation's spec, the second entry of the table above.
        f[1].missing = ' ';
        return f;
    }();
    return fields;
}

CTFlap::CTFlap(std::uint8_t flags, bool bDefaults) : TFieldRecord(flags, bDefaults) {
    if (bDefaults) {
        airplane = platform::loadString(IDS_XX).c_str();
        m_key = platform::loadString(IDS_NONE).c_str();
    }
    SetDefaults();
    Normalize(true);
}

CTFlap::CTFlap(char fill) : TFieldRecord(fill), airplane(fill, kAcftIdWidth), operation(fill) {
    m_key = CString(fill, kFlapIdWidth);
}

void CTFlap::GetKey(CString& out) const { out = airplane + m_key; }

// Example: text longer than kAcftIdWidth splits into the airplane (its first kAcftIdWidth
// characters) and the flap identifier (the rest). Text no longer than that leaves the flap
// identifier empty, and the call returns false. Blanks trimmed away can also empty a part and give
// false.
bool CTFlap::SetKey(const CString& text, bool bTrim) {
    airplane = text.Left(kAcftIdWidth);
    m_key = text.GetLength() > kAcftIdWidth ? text.Mid(kAcftIdWidth) : CString();
    if (bTrim) {
        core::TrimBlanks(airplane);
        core::TrimBlanks(m_key);
    }
    return !airplane.IsEmpty() && !m_key.IsEmpty();
}

void CTFlap::GetIndexKey(CString& out) const {
    out = core::IndexKeyPart(airplane, kAcftIdWidth) + core::IndexKeyPart(m_key, kFlapIdWidth);
}

bool CTFlap::ReadVersion(core::DbfStream* stream, int version) {
    return ReadPrevious(stream, version, kCurrentLayoutVersion,
                        [this] { airplane = CurrentAircraftId(airplane); });
}

CFlap::CFlap(std::uint8_t flags) : TFieldValues(flags) { SetDefaults(true); }

}  // namespace apx::aircraft
