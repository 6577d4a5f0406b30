#pragma once
// The library's software error with its table of texts, the mapping of the computation
// library's error codes, the file-error texts and the message boxes that show them.
#include <string>

#include "platform/base/object.h"

namespace apx::sonlink {

// Software errors the library raises itself.
inline constexpr int kErrorInput = 7;
inline constexpr int kErrorSystem = 8;
inline constexpr int kErrorNoWorkingFolder = 9;
inline constexpr int kErrorAborted = 29;
inline constexpr int kErrorUnload = 30;
inline constexpr int kErrorDelete = 31;

// The file-error code of an allocation failure.
inline constexpr int kFileErrorMemory = -10;

// Internal errors; the code of the last one raised is kept module-wide.
class CSoftwareException : public CObject {
    DECLARE_DYNAMIC(CSoftwareException)
};

// The text of software-error `code` (0 to 46); empty for others.
std::string ComputeErrorText(int code);

// The software error that a code of the computation library stands for.
int MapComputeError(int code);

// Sets the module-wide error code and throws.
[[noreturn]] void RaiseComputeError(int code);
int LastComputeError();
void SetLastComputeError(int code);

// Every box: no owner, caption "Compute Noise", warning icon, OK.
void ShowLinkMessage(const std::string& text);
// The error table's text of the current error code.
void ShowComputeError();

// Builds the file-error texts once; later calls do nothing.
void LoadFileErrorTexts();
void ClearFileErrorTexts();
// The text of a file-error code from 0 to -23 (lower codes as -23); empty above 0.
std::string FileErrorText(int code);
// Shows the text of a negative code; nothing for 0 or above.
void ShowFileError(int code);

}  // namespace apx::sonlink
