#include "apx/operations/mil_ops_rows.h"

#include "apx/aircraft/mil_acft_record.h"
#include "platform/base/string_source.h"

namespace apx::operations {
namespace {
constexpr unsigned kPlaceholderAircraft = 933;  // "XX"
constexpr unsigned kPlaceholderRunway = 939;    // "00X"
}  // namespace

CString MilAircraftFromComboText(const CString& text, unsigned controlId) {
    if (text.GetLength() == kAircraftWidth) return text;
    if (controlId == kOpsAircraftCombo && text.GetLength() > kAircraftWidth) return text.Left(kAircraftWidth);
    return CString();
}

// ---- CTDbfMilOps

CTDbfMilOps::CTDbfMilOps(std::uint8_t flags, bool bDefaults) : CTDbfObj(flags, bDefaults) {
    opCode = CivilOperationList().CodeAt(0);
    if (bDefaults) m_key = platform::loadString(kPlaceholderAircraft).c_str();
}

void CTDbfMilOps::CopyOpsBase(const core::CTDbfObj& other) {
    if (&other == this) return;
    CTDbfObj::Copy(other);
    if (const auto* ops = dynamic_cast<const CTDbfMilOps*>(&other)) opCode = ops->opCode;
}

bool CTDbfMilOps::IsEqual(const core::CTDbfObj* other) const {
    const auto* ops = dynamic_cast<const CTDbfMilOps*>(other);
    return ops != nullptr && ops->opCode == opCode && CTDbfObj::IsEqual(other);
}

void CTDbfMilOps::GetComboText(CString& out, unsigned controlId) const {
    if (controlId == kOpsAircraftCombo || controlId == kOtherAircraftCombo) {
        aircraft::CTMilAcft acft(core::kRecordUserData, false);
        acft.SetId(m_key);
        acft.GetComboText(out, controlId);
    } else if (controlId == kOperationCombo) {
        out = CivilOperationText(opCode);
    } else {
        out = m_key;
    }
}

void CTDbfMilOps::SetKeyFromComboText(const CString& text, unsigned controlId) {
    if (controlId == kOpsAircraftCombo || controlId == kOtherAircraftCombo)
        m_key = MilAircraftFromComboText(text, controlId);
}

// ---- CTRwyMilOps

CTRwyMilOps::CTRwyMilOps(std::uint8_t flags, bool bDefaults) : CTDbfMilOps(flags, bDefaults) {
    if (bDefaults) runway = platform::loadString(kPlaceholderRunway).c_str();
}

void CTRwyMilOps::CopyOpsFields(const core::CTDbfObj& other) {
    if (&other == this) return;
    CopyOpsBase(other);
    if (const auto* ops = dynamic_cast<const CTRwyMilOps*>(&other)) runway = ops->runway;
}

bool CTRwyMilOps::IsEqual(const core::CTDbfObj* other) const {
    const auto* ops = dynamic_cast<const CTRwyMilOps*>(other);
    return ops != nullptr && ops->runway == runway && CTDbfMilOps::IsEqual(other);
}

void CTRwyMilOps::GetComboText(CString& out, unsigned controlId) const {
    if (controlId == kRunwayCombo)
        out = runway;
    else
        CTDbfMilOps::GetComboText(out, controlId);
}

void CTRwyMilOps::SetKeyFromComboText(const CString& text, unsigned controlId) {
    if (controlId != kRunwayCombo) {
        CTDbfMilOps::SetKeyFromComboText(text, controlId);
        return;
    }
    if (text.GetLength() == kRunwayWidth) runway = text;
}

}  // namespace apx::operations
