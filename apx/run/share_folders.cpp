// The folders a distributed run's servers read: the study folder and the folders of the
// terrain, boundary and ambient files, each shared under its folder name, and the list of
// the files the servers copy (allTerrainFiles.txt). Folders are exported by the system's
// administrator and listed in the profile; the program never opens a share itself.
#include <cstdio>
#include <filesystem>

#include "apx/app/frame/main_frame.h"
#include "apx/app/profile_mgr.h"
#include "apx/app/study/study_header.h"
#include "apx/app/study/study_services.h"
#include "apx/app/study_app.h"
#include "apx/cases/case_fields.h"
#include "apx/cases/scenario_doc.h"
#include "apx/cases/scenario_records.h"
#include "apx/core/text/safe_file.h"
#include "apx/run/distributed_run.h"
#include "apx/run/run_manager.h"
#include "platform/base/folder_share.h"
#include "platform/base/input_file.h"
#include "platform/base/message_sink.h"
#include "platform/base/safe_path.h"
#include "platform/qt/winapp.h"

namespace fs = std::filesystem;

namespace apx::run {

namespace {

constexpr const char* kSharesSection = "APXShares";
constexpr const char* kFileList = "allTerrainFiles.txt";
constexpr const char* kTerrainList = "terrainfiles.txt";
constexpr const char* kFilledIn = " FilledInFile";
// Terrain kinds whose files come with .hdr and .prj companions.
constexpr int kGridFloat = 4, kGridFloatLos = 5, kGridFloatWater = 6;

CProfileMgr* Profile() {
    auto* app = dynamic_cast<CStudyApp*>(AfxGetApp());
    return app != nullptr ? app->GetProfileMgr() : nullptr;
}

std::string WithoutSlash(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

// The last component of a folder path.
std::string FolderName(const std::string& folder) {
    return fs::path(WithoutSlash(folder)).filename().string();
}

void Error(const std::string& text) { platform::showMessage(text, "ERROR", MB_ICONEXCLAMATION); }

// The share's name and folder is one the profile lists.
bool ListedShare(const std::string& name, const std::string& folder) {
    CProfileMgr* profile = Profile();
    if (profile == nullptr) return false;
    std::error_code ec;
    for (const auto& share :
         profile->GetNumberedList(kSharesSection, "NumberOfShares", {"Share", "SharePath"}))
        if (share[0].str() == name && fs::equivalent(WithoutSlash(share[1].str()), folder, ec))
            return true;
    return false;
}

// The longest line of the terrain list.
constexpr std::size_t kMaxListLine = 254;

// The message about lines of the terrain list that name no plain file of its folder.
std::string RefusedLinesText(const fs::path& list, const std::vector<int>& lines) {
    std::string numbers;
    for (size_t i = 0; i < lines.size(); ++i)
        numbers += (i == 0                  ? ""
                    : i + 1 == lines.size() ? " and "
                                            : ", ") +
                   std::to_string(lines[i]);
    return std::string(lines.size() == 1 ? "Line " : "Lines ") + numbers + " of \"" +
           list.string() + (lines.size() == 1 ? "\" does" : "\" do") +
           " not name a file of the terrain folder: the run servers are not sent " +
           (lines.size() == 1 ? "it." : "them.");
}

std::string ReplaceExtension(const std::string& name, const char* extension) {
    const size_t dot = name.rfind('.');
    return (dot == std::string::npos ? name : name.substr(0, dot)) + extension;
}

// The root-folder rule: a folder named like the study folder would share under its name.
bool NamedLikeStudy(const std::string& folder, const std::string& studyName, const char* what,
                    const char* move) {
    if (FolderName(folder) != studyName) return false;
    Error(std::string("Cannot share the ") + what + " directory." +
          " The root folder cannot be the same name as the study folder.\n" + "Please move the " +
          move + " to a different directory and set the new location " +
          "using Setup // File Locations.");
    return true;
}

}  // namespace

BOOL ShareStudyDirectory(const CString& folderText) {
    const std::string folder = WithoutSlash(folderText.str());
    const std::string name = FolderName(folder);
    if (!ListedShare(name, folder)) {
        const int result = platform::folderShare().AddShare(name, folder);
        if (result != platform::FolderShare::kShared &&
            result != platform::FolderShare::kNameExists) {
            AfxMessageBox("Please make sure that you shared the study directory.\n", MB_OK);
            return FALSE;
        }
    }
    // The servers write their results into it: the owner may write; nobody else gains.
    std::error_code ec;
    fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add, ec);
    if (ec) {
        AfxMessageBox(
            "Unable to set permissions.  Please set the study directory permissions to full "
            "control.\n",
            MB_OK);
        return FALSE;
    }
    return TRUE;
}

std::string StudyFolderName() { return FolderName(cases::StudyFolder().string()); }

std::string RunServerAddress() {
    auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    if (frame == nullptr) return {};
    for (const auto& entry : frame->Servers().servers) {
        CString address;
        UINT port = 0;
        if (entry->socket != nullptr && entry->socket->GetSockName(address, port))
            return address.str();
    }
    return {};
}

BOOL RunManager::ShareRunInputFolders(const CString& scenario, BOOL terrain, BOOL boundary,
                                      BOOL ambient) {
    BOOL result = TRUE;
    ::CScenarioDoc* doc = ScenarioDocument();
    const cases::CScenario* record =
        doc != nullptr ? FindScenario(*doc, PaddedId(scenario)) : nullptr;
    const StudyHeader* study = app::OpenStudyHeader();
    const std::string address = RunServerAddress();
    const std::string studyFolder = cases::StudyFolder().string();
    const std::string studyName = StudyFolderName();
    auto networkPath = [&address](const std::string& folder, const std::string& file) {
        return "\\\\" + address + "\\" + FolderName(folder) + "\\" + file;
    };
    std::vector<std::string> paths;
    if (record != nullptr && study != nullptr && terrain) {
        const std::string folder = study->terrainDir.str();
        if (NamedLikeStudy(folder, studyName, "terrain", "terrain files")) return FALSE;
        // Files the servers cannot reach would fail every cell: the scenario fails instead.
        if (!ShareStudyDirectory(folder.c_str())) result = FALSE;
        paths.push_back(networkPath(folder, kTerrainList));
        const fs::path listPath = fs::path(folder) / kTerrainList;
        platform::InputStatus status;
        std::FILE* list = platform::openRegularFile(listPath, "rb", status);
        if (list == nullptr) {
            Error("Can not open terrainfiles.txt");
            result = FALSE;
        }
        // Every file of the GridFloat kinds has its companions; with fill-in terrain only the
        // fill-in tiles have.
        const int kind = record->terrain;
        const bool companions =
            kind == kGridFloat || kind == kGridFloatLos || kind == kGridFloatWater;
        const std::string filledIn = kFilledIn;
        std::vector<int> refused;
        std::string line;
        bool cut = false;
        for (int number = 1;
             list != nullptr && platform::readTextLine(list, line, kMaxListLine, &cut); ++number) {
            while (!line.empty() && line.back() == ' ') line.pop_back();
            if (line.empty() && !cut) continue;
            const bool tile =
                line.size() > filledIn.size() &&
                line.compare(line.size() - filledIn.size(), filledIn.size(), filledIn) == 0;
            const std::string name = tile ? line.substr(0, line.size() - filledIn.size()) : line;
            // The servers copy what the list names: nothing but a file of the terrain folder.
            if (cut || !platform::isSafeChildName(name) || name.back() == ' ') {
                refused.push_back(number);
                continue;
            }
            paths.push_back(networkPath(folder, name));
            if (tile || companions) {
                paths.push_back(networkPath(folder, ReplaceExtension(name, ".hdr")));
                paths.push_back(networkPath(folder, ReplaceExtension(name, ".prj")));
            }
        }
        if (list != nullptr) std::fclose(list);
        if (!refused.empty()) {
            Error(RefusedLinesText(listPath, refused));
            result = FALSE;
        }
    }
    struct InputFile {
        BOOL wanted;
        std::string path;
        const char* what;
        const char* move;
    };
    const InputFile files[] = {
        {boundary, study != nullptr ? study->boundaryFile.str() : std::string(), "boundary file",
         "boundary file"},
        {ambient, study != nullptr ? study->ambientDir.str() : std::string(), "ambient file",
         "ambient file"},
    };
    for (const InputFile& file : files) {
        if (record == nullptr || !file.wanted || file.path.empty()) continue;
        const fs::path path(file.path);
        const std::string folder = path.parent_path().string();
        if (NamedLikeStudy(folder, studyName, file.what, file.move)) return FALSE;
        if (!ShareStudyDirectory(folder.c_str())) result = FALSE;
        paths.push_back(networkPath(folder, path.filename().string()));
    }
    core::SafeFileWriter out(fs::path(studyFolder) / kFileList, platform::NameCase::Any);
    bool written = out.Open();
    for (const std::string& path : paths)
        written = written && std::fprintf(out.File(), "%s\n", path.c_str()) > 0;
    if (!written || !out.Commit()) {
        Error("Can not open allTerrainFiles.txt");
        result = FALSE;
    }
    return result;
}

}  // namespace apx::run
