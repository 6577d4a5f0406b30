#include "apx/app/system_checks.h"

#include "apx/app/program_folders.h"
#include "apx/app/system_archive.h"
#include "apx/core/general_helpers.h"
#include "apx/core/message_sink.h"
#include "apx/core/string_ex.h"
#include "apx/core/string_source.h"

namespace apx::app {

namespace {

constexpr unsigned kMsgUnrecoverable = 13233;
constexpr unsigned kMsgFileMissing = 12323;
constexpr unsigned kMsgWrongVersion = 13238;

void showUnderAppTitle(bool show, const std::string& text, const char* argument = nullptr) {
    if (show) core::ShowMessageBox(CString(text), nullptr, argument, MB_OK | MB_ICONEXCLAMATION);
}

bool checkVersions(bool show, const std::string& programFolder, const VersionReader& readVersion) {
    const auto own = readVersion(programFolder, core::loadString(10257));
    if (!own) {
        showUnderAppTitle(show, core::loadString(kMsgUnrecoverable));
        return false;
    }
    for (unsigned nameId : {10267u, 10262u}) {  // the utility library, then graph
        const std::string name = core::loadString(nameId);
        const auto version = readVersion(programFolder, name);
        if (!version) {
            core::CStringEx text(kMsgFileMissing);
            text.InsertParam((programFolder + name).c_str());
            showUnderAppTitle(show, text.GetData());
            return false;
        }
        if (*version != *own) {
            showUnderAppTitle(show, core::loadString(kMsgWrongVersion) + "\n(%s)", name.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

bool CheckSystemFiles(bool show, const std::string& programFolder, const VersionReader& readVersion) {
    if (!LoadSystemFileNames()) {
        showUnderAppTitle(show, core::loadString(kMsgUnrecoverable));
        return false;
    }
    const std::string sysData = programFolder + kSysDataFolder;
    CSystemDataArchive& archive = SystemDataArchive();
    if (!archive.SetDirectory(sysData, true, nullptr) || !archive.VerifySystemArchive(nullptr)) {
        if (show) core::ShowErrorMessage(kMsgArchiveMissing, kMsgArchiveError, sysData.c_str(), nullptr);
        return false;
    }
    return checkVersions(show, programFolder, readVersion);
}

}  // namespace apx::app
