/*
 * Keeps the contouring link's last error text and flag in function-local statics shared by the
 * process: SetContouringLinkError sets both, the C calls read the text or clear the flag, and each
 * C call logs itself.
 */
#include "tools/terrain_stand_in/zontra_link.h"

#include <algorithm>
#include <cstring>

#include "tools/terrain_stand_in/terrain_processor.h"

namespace {

std::string& LastError() {
    static std::string text;
    return text;
}

bool& HasError() {
    static bool flag = false;
    return flag;
}

}  // namespace

namespace apx::terrain {

bool ContouringLinkHasError() { return HasError(); }

void SetContouringLinkError(const std::string& text) {
    LastError() = text;
    HasError() = true;
}

}  // namespace apx::terrain

extern "C" void APX_Zontra_Link_GetErrorMessage(char* buffer, int size) {
    apx::terrain::AppendTerrainLog("APX_Zontra_Link_GetErrorMessage " + std::to_string(size));
    if (buffer == nullptr || size < 0) return;
    // The NUL goes at buffer[length], so the buffer needs size + 1 bytes.
    const size_t length = std::min(LastError().size(), static_cast<size_t>(size));
    std::memcpy(buffer, LastError().data(), length);
    buffer[length] = '\0';
}

extern "C" void APX_Zontra_Link_ResetHasErrorOccured() {
    apx::terrain::AppendTerrainLog("APX_Zontra_Link_ResetHasErrorOccured");
    HasError() = false;
}
