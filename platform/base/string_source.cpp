/*
 * Keeps a pointer to the StringSource in use, which starts at a source reading the registered
 * resource strings; stringSource and loadString read through it, and setStringSource replaces it,
 * falling back to the resources on null.
 */
#include "platform/base/string_source.h"

#include "platform/base/resources.h"

namespace apx::platform {
namespace {

class ResourceStrings final : public StringSource {
public:
    std::optional<std::string> find(unsigned id) const override {
        if (const char* text = AfxFindResourceString(id)) return std::string(text);
        return std::nullopt;
    }
};

const ResourceStrings g_resources;
const StringSource* g_source = &g_resources;

}  // namespace

const StringSource& stringSource() { return *g_source; }

void setStringSource(const StringSource* source) { g_source = source ? source : &g_resources; }

std::string loadString(unsigned id) { return stringSource().find(id).value_or(std::string()); }

}  // namespace apx::platform
