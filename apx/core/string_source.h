#pragma once
// Numbered texts for Qt-free code. The default source is the compiled string table;
// tests and the windowed program may install another.
#include <optional>
#include <string>

namespace apx::core {

class StringSource {
public:
    virtual ~StringSource() = default;
    // The text of string `id`; empty when the source has none.
    virtual std::optional<std::string> find(unsigned id) const = 0;
};

// The program's compiled string table.
class TableStringSource final : public StringSource {
public:
    std::optional<std::string> find(unsigned id) const override;
};

// The source in use. setStringSource(nullptr) restores the compiled table. The source
// installed also serves CString::LoadString; it must outlive its installation.
const StringSource& stringSource();
void setStringSource(const StringSource* source);

// stringSource().find(id), or an empty text.
std::string loadString(unsigned id);

}  // namespace apx::core
