/*
 * Decides at start-up whether the program can run. The table names must load, the shared archive
 * object is pointed at the program folder's system-data folder and verified silently, and the
 * program file and two libraries must report the same version. Each step stops the check on
 * failure and shows a message only when show is true.
 */
#include "apx/app/system_checks.h"

#include "apx/app/program_folders.h"
#include "apx/app/system_archive.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/text/string_ex.h"
#include "apx/res/ids.h"
#include "platform/base/message_sink.h"
#include "platform/base/string_source.h"

namespace apx::app {

namespace {

void showUnderAppTitle(bool show, const std::string& text, const char* argument = nullptr) {
    if (show) core::ShowMessageBox(CString(text), nullptr, argument, MB_OK | MB_ICONEXCLAMATION);
}

// readVersion's result is tested for presence and then compared; each library must match the
// program's own version, and the first missing or mismatched one ends the check.
bool checkVersions(bool show, const std::string& programFolder, const VersionReader& readVersion) {
    const auto own = readVersion(programFolder, platform::loadString(IDS_PROGRAM_FILE));
    if (!own) {
        showUnderAppTitle(show, platform::loadString(IDS_UNRECOVERABLE_ERROR));
        return false;
    }
    for (const int nameId : {IDS_UTILITY_LIBRARY_FILE, IDS_GRAPH_LIBRARY_FILE}) {
        const std::string name = platform::loadString(nameId);
        const auto version = readVersion(programFolder, name);
        if (!version) {
            core::CStringEx text(IDS_FILE_DOES_NOT_EXIST);
            text.InsertParam((programFolder + name).c_str());
            showUnderAppTitle(show, text.GetData());
            return false;
        }
        if (*version != *own) {
            // The library name is passed as the argument for the %s added to the message.
            showUnderAppTitle(show, platform::loadString(IDS_WRONG_VERSION) + "\n(%s)", name.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

bool CheckSystemFiles(bool show, const std::string& programFolder, const VersionReader& readVersion) {
    if (!LoadSystemFileNames()) {
        showUnderAppTitle(show, platform::loadString(IDS_UNRECOVERABLE_ERROR));
        return false;
    }
    const std::string sysData = programFolder + kSysDataFolder;
    CSystemDataArchive& archive = SystemDataArchive();
    // VerifySystemArchive runs only after SetDirectory succeeds, and that success leaves the
    // shared object pointing at sysData; both get a null log, so the user sees only one archive
    // error naming the folder.
    if (!archive.SetDirectory(sysData, true, nullptr) || !archive.VerifySystemArchive(nullptr)) {
        if (show) core::ShowErrorMessage(IDS_ARCHIVE_MISSING, IDS_ARCHIVE_ERROR, sysData.c_str(), nullptr);
        return false;
    }
    return checkVersions(show, programFolder, readVersion);
}

}  // namespace apx::app
