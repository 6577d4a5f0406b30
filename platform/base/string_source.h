#pragma once
// Numbered texts. The default source is the registered resources (resources.h), so the
// program installs its string table by registering its resources at start-up; tests may
// install another source. CString::LoadString reads the source in use.
#include <optional>
#include <string>

namespace apx::platform {

class StringSource {
public:
    virtual ~StringSource() = default;
    // The text of string `id`; empty when the source has none.
    virtual std::optional<std::string> find(unsigned id) const = 0;
};

// The source in use. setStringSource(nullptr) restores the registered resources. An
// installed source must outlive its installation.
const StringSource& stringSource();
void setStringSource(const StringSource* source);

// stringSource().find(id), or an empty text.
std::string loadString(unsigned id);

}  // namespace apx::platform
