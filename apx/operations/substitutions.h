#pragma once
// How the operations documents learn which civil aircraft a substitution stands for. The
// default reads the study's open substitution table by its fields (identifier, then the
// aircraft in fields 3, 5, 7, 9 and 11); a substitution the study lists but whose table is
// not open is looked up in the open system-data table. Tests and later families may install
// their own source.
#include <functional>
#include <memory>
#include <vector>

#include "platform/base/cstring.h"

namespace apx::operations {

class SubstitutionSource {
public:
    virtual ~SubstitutionSource() = default;
    // Whether a substitution table is open to answer at all.
    virtual bool IsOpen() const = 0;
    // The substitution's aircraft in order (blank and "-NONE-" entries left out); false
    // when the identifier is no substitution.
    virtual bool GetAircraft(const CString& id, std::vector<CString>& out) const = 0;
    // Every substitution identifier, in key order.
    virtual std::vector<CString> GetIdentifiers() const = 0;
};

const SubstitutionSource& Substitutions();
// Installs a source (null: the default); gives back the one it replaces.
std::unique_ptr<SubstitutionSource> SetSubstitutionSource(std::unique_ptr<SubstitutionSource> source);

}  // namespace apx::operations
