#pragma once
// The two calls of the contouring link library the terrain processing uses: its last error
// text and the reset of its error flag. Until the contouring tool is built they report what
// the scripted terrain processor left (terrain_processor.h).
#include <string>

extern "C" {
// Copies the last error text into `buffer`, at most `size` characters and a NUL.
void APX_Zontra_Link_GetErrorMessage(char* buffer, int size);
void APX_Zontra_Link_ResetHasErrorOccured();
}

namespace apx::terrain {

// Whether an error was noted since the last reset; what a failed run of the stand-in sets.
bool ContouringLinkHasError();
void SetContouringLinkError(const std::string& text);

}  // namespace apx::terrain
