#pragma once
// The drop-down list that code lists fill. The windowed program implements it over its
// combo boxes; core code only clears it and adds entries.
#include <string>

namespace apx::core {

class ComboFiller {
public:
    virtual ~ComboFiller() = default;
    virtual void ResetContent() = 0;
    // Appends an entry carrying itemData (the choice index); returns its position.
    virtual int AddString(const std::string& text, long itemData) = 0;
    virtual int GetCount() const = 0;
};

}  // namespace apx::core
