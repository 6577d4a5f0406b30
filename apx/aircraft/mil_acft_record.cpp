/*
 * Gives military airplane records the military owner category on construction and makes their
 * combo box text the key alone.
 */
#include "apx/aircraft/mil_acft_record.h"

namespace apx::aircraft {
namespace {
constexpr int kOwnerField = 4;
// Index into the owner category list of field 4.
constexpr int kMilitaryOwner = 1;  // "Military ", the list's second code
}  // namespace

CTMilAcft::CTMilAcft(std::uint8_t flags, bool bDefaults) : CTAcft(flags, bDefaults) {
    // Runs after the CTAcft constructor, so it replaces that constructor's owner whether or not
    // defaults were asked for.
    owner = AcftFieldList(kOwnerField).CodeAt(kMilitaryOwner);
}

// Every control id gets the same text, built from the key with an empty third argument.
void CTMilAcft::GetComboText(CString& out, unsigned controlId) const { out = AircraftComboText(m_key, controlId, ""); }

}  // namespace apx::aircraft
