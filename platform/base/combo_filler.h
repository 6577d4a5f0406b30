#pragma once
// The drop-down list that code lists fill. The framework's combo box implements it;
// Qt-free code only clears it and adds entries.
#include <string>

namespace apx::platform {

class ComboFiller {
public:
    virtual ~ComboFiller() = default;
    virtual void ResetContent() = 0;
    // Appends an entry carrying itemData (the choice index); returns its position.
    virtual int AddString(const std::string& text, long itemData) = 0;
    virtual int GetCount() const = 0;
};

}  // namespace apx::platform
