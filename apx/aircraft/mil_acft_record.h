#pragma once
// The records of milacft.dbf, the military airplanes: the civil airplane records with the
// owner category 'M' by default, the identifier -NONE- allowed, and the key alone as the
// combo box text in every control.
#include "apx/aircraft/acft_record.h"

namespace apx::aircraft {

class CTMilAcft : public CTAcft {
public:
    // As the civil record, the owner category "Military ".
    CTMilAcft(std::uint8_t flags, bool bDefaults);
    explicit CTMilAcft(char fill) : CTAcft(fill) {}

    void GetComboText(CString& out, unsigned controlId) const override;

protected:
    bool RefusesNoneKey() const override { return false; }
};

class CMilAcft : public CAcft {
public:
    explicit CMilAcft(std::uint8_t flags) : CAcft(flags) {}
};

}  // namespace apx::aircraft
