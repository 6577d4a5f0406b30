/*
 * Keeps a process-wide pointer to the string source in use, defaulting to a static table source,
 * and routes every lookup through it. Installing a source also hands the platform string loader a
 * function that reads from that source. Resetting the source takes that function away again.
 */
#include "string_source.h"

#include "apx/res/string_table.h"
#include "platform/base/cstring.h"

namespace apx::core {
namespace {

const TableStringSource g_table;
const StringSource* g_source = &g_table;

// Leaves `text` unchanged when the source has no such string.
bool loadFromSource(unsigned id, std::string& text) {
    auto found = g_source->find(id);
    if (found) text = std::move(*found);
    return found.has_value();
}

}  // namespace

std::optional<std::string> TableStringSource::find(unsigned id) const {
    if (const char* text = apx::res::findString(id)) return std::string(text);
    return std::nullopt;
}

const StringSource& stringSource() { return *g_source; }

void setStringSource(const StringSource* source) {
    // A null argument restores the compiled table and gives the platform no loader.
    g_source = source ? source : &g_table;
    apx::platform::setStringLoader(source ? loadFromSource : nullptr);
}

std::string loadString(unsigned id) { return stringSource().find(id).value_or(std::string()); }

}  // namespace apx::core
