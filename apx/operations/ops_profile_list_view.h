#pragma once
// What an operations form tells the operation documents about its profile list, so that the
// documents reach their forms without knowing the form classes.
#include <vector>

#include "platform/base/cstring.h"

namespace apx::operations {

class OpsProfileListView {
public:
    virtual ~OpsProfileListView() = default;
    // The aircraft that the form's aircraft entry stands for while its operation is `code`
    // (a civil substitution's aircraft); none otherwise.
    virtual std::vector<CString> AircraftShownFor(char code) const = 0;
    // Adds (old text null) or removes (new text null) an entry of the profile list; FALSE
    // when the form refuses.
    virtual BOOL ReplaceProfileEntry(const char* oldText, const char* newText) = 0;
};

}  // namespace apx::operations
