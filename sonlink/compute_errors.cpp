/*
 * Keeps the texts of the software errors and the file errors, turns codes into those texts and
 * shows them in a warning box. A software error is raised by storing its code in a module-wide
 * variable and then throwing CSoftwareException, so the catcher reads the code back with
 * LastComputeError and shows its text with ShowComputeError. MapComputeError turns codes from the
 * computation library into table indexes: it passes indexes through and looks up a fixed list of
 * other codes. File-error texts are built from the link strings on first use and cached until
 * ClearFileErrorTexts.
 */
#include "sonlink/compute_errors.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "platform/base/message_sink.h"
#include "sonlink/link_strings.h"

namespace apx::sonlink {

IMPLEMENT_DYNAMIC(CSoftwareException, CObject)

namespace {

constexpr std::array<std::string_view, 47> kErrorTexts = {
    "None",
    "Null Address ",
    "Invalid index ",
    "Invalid record number ",
    "Invalid record -- Ambient noise file read error",
    "No Data ",
    "Math error ",
    "Input error ",
    "System Error ",
    "No working directory ",
    "Standard grid specified for multimetric run ",
    "Noise type is invalid ",
    "DBF file open failure ",
    "DBF file header read failure ",
    "DBF file rename failure ",
    "File open failure ",
    "Airport not within 10 min of terrain center ",
    "Error reading airport data ",
    "3CD file open failure ",
    "3CD file lateral distance read failure ",
    "3CD file longitude distance read failure ",
    "3CD file latitude delta read failure ",
    "3CD file longitude delta read failure ",
    "3CD file airport SE corner read failure ",
    "Observation point not within 1x1 degree block ",
    "3CD file elevation point 1 read failure ",
    "3CD file elevation point 2 read failure ",
    "3CD file elevation point 3 read failure ",
    "3CD file elevation point 4 read failure ",
    "Run was aborted by client ",
    "Unload sonlk dll failure ",
    "File delete failure ",
    "File move failure ",
    "Spectrum file not found ",
    "Hydrology file angle does not match study ",
    "Hydrology file not found ",
    "Lateral attenuation coeffs not found ",
    "Ambient file not found ",
    "No aircraft was valid for lateral attenuation ",
    "No data value in ambient.grd ",
    "Fatal error during Sourdine processing.\nSee sourdine_error.txt file in the case "
    "directory. ",
    "Hydrology file receiver out of bounds",
    "Invalid lateral key ",
    "No lateral key ",
    "Invalid key ",
    "Ambient noise spectra data are incomplete\nSee ambient_error.txt file in the case folder",
    "GridFloat file open failure ",
};

// One computation-library code (`from`) and the kErrorTexts index (`to`) that MapComputeError
// gives for it.
struct CodeMapping {
    int from;
    int to;
};

// Only the codes listed here are mapped; MapComputeError scans them in order.
constexpr CodeMapping kCodeMappings[] = {
    {-402, 44}, {-401, 43}, {-400, 42}, {-399, 41}, {-55, 45}, {-40, 40}, {-37, 39},
    {-36, 38},  {-35, 37},  {-34, 36},  {-33, 35},  {-31, 34}, {-30, 33},
};

// The string id of each file-error text, by the negative of its code.
constexpr std::array<unsigned, 24> kFileErrorStrings = {
    15, 16, 17, 18, 2, 19, 3, 4, 5, 6, 7, 8, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 14,
};

// Written by RaiseComputeError and SetLastComputeError, and read by LastComputeError and
// ShowComputeError; it stays 0 until the first error.
int g_errorCode = 0;
// Indexed by the negated file-error code; filled by LoadFileErrorTexts and emptied by
// ClearFileErrorTexts.
std::vector<std::string> g_fileErrorTexts;

}  // namespace

std::string ComputeErrorText(int code) {
    // Negative codes and codes past 46 give an empty text, so ShowComputeError then shows an empty
    // box.
    if (code < 0 || code >= static_cast<int>(kErrorTexts.size())) return {};
    return std::string(kErrorTexts[static_cast<size_t>(code)]);
}

int MapComputeError(int code) {
    // A code already inside the table passes unchanged (7 stays 7). Otherwise the list is
    // searched: -55 gives 45, and an unlisted code such as -1 gives kErrorSystem, 8.
    if (code >= 0 && code < static_cast<int>(kErrorTexts.size())) return code;
    for (const CodeMapping& mapping : kCodeMappings)
        if (mapping.from == code) return mapping.to;
    return kErrorSystem;
}

void RaiseComputeError(int code) {
    // The code is stored before the throw so that the catch handler can read it with
    // LastComputeError.
    g_errorCode = code;
    throw CSoftwareException();
}

int LastComputeError() { return g_errorCode; }

void SetLastComputeError(int code) { g_errorCode = code; }

void ShowLinkMessage(const std::string& text) {
    apx::platform::showMessage(text, "Compute Noise", MB_OK | MB_ICONWARNING);
}

void ShowComputeError() { ShowLinkMessage(ComputeErrorText(g_errorCode)); }

void LoadFileErrorTexts() {
    // Once the list has been built, later calls keep it; ClearFileErrorTexts lets the next call
    // rebuild it.
    if (!g_fileErrorTexts.empty()) return;
    for (unsigned id : kFileErrorStrings) {
        // The ids in kFileErrorStrings all lie within the link-string table, so no entry comes
        // back empty for being out of range.
        std::string text = LinkString(id);
        // A text with an argument is shown without it.
        if (const size_t percent = text.rfind('%'); percent != std::string::npos)
            text.erase(percent);
        // Entries are pushed in table order, so entry i is the text for code -i.
        g_fileErrorTexts.push_back(std::move(text));
    }
}

void ClearFileErrorTexts() { g_fileErrorTexts.clear(); }

std::string FileErrorText(int code) {
    // Any positive code gives an empty text; 0 gives the first entry.
    if (code > 0) return {};
    LoadFileErrorTexts();
    // The code is converted to long before it is negated, so INT_MIN does not overflow where long
    // is wider than int. The result is clamped to the last of the 24 entries: -5 reads entry 5,
    // and -100 reads entry 23.
    const size_t index =
        std::min(static_cast<size_t>(-static_cast<long>(code)), g_fileErrorTexts.size() - 1);
    return g_fileErrorTexts[index];
}

void ShowFileError(int code) {
    // Code 0 and positive codes show nothing.
    if (code >= 0) return;
    ShowLinkMessage(FileErrorText(code));
}

}  // namespace apx::sonlink
