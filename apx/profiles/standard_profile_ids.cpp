/*
 * Looks up whether an (aircraft, profile) pair is one of the standard pairs in a system table.
 * IsStandardProfileId has the table extracted into a fresh temporary folder that PrivateFolder
 * owns. It then scans the table row by row, and the folder is deleted when the function returns.
 * Each call extracts and reads the table again, so nothing is kept between calls.
 */
#include "apx/profiles/standard_profile_ids.h"

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "apx/app/doc_lists.h"
#include "apx/app/doc_templates.h"
#include "apx/core/tables/dbf_file.h"
#include "apx/core/text/general_helpers.h"
#include "apx/res/ids.h"

namespace apx::profiles {
namespace {

CString TrimmedRight(CString text) {
    text.TrimRight();
    return text;
}

// A folder only this process can reach, removed with everything in it when done.
class PrivateFolder {
public:
    // mkdtemp rewrites the XXXXXX in the pattern in place and creates the folder. On failure
    // m_path stays empty, so the caller skips the extraction and the destructor removes nothing.
    PrivateFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "apx-profiles-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) m_path = pattern;
    }
    ~PrivateFolder() {
        std::error_code ec;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
    }
    // Copying is deleted so that only one owner ever runs remove_all on the folder.
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

}  // namespace

bool IsStandardProfileId(const CString& aircraft, const CString& profile) {
    const std::string name = app::TemplateStringPart(IDR_STANDARD_IDS_TEMPLATE, 3);
    PrivateFolder folder;
    const std::string path = (std::filesystem::path(folder.Path()) / name).string();
    app::DocumentLists* lists = app::DocumentLists::Current();
    // Starts as IDS_ARCHIVE_MISSING, so a folder that wasn't created, no document lists or no
    // extractor are all reported as that message.
    int extracted = IDS_ARCHIVE_MISSING;
    if (!folder.Path().empty() && lists != nullptr && lists->GetSystemFileExtractor())
        extracted = lists->GetSystemFileExtractor()(name, folder.Path() + "/", nullptr);
    // The extraction result is only reported here; whether the pair is found depends on the open
    // below.
    if (extracted != 0) core::ShowErrorMessage(static_cast<unsigned>(extracted), IDS_ARCHIVE_ERROR, path.c_str(), "Error");
    core::DbfFile table;
    if (!table.Open(core::DbfFile::kRead, path.c_str())) {
        core::ShowMessageBox(CString("Cannot open \"") + path.c_str() + "\"", "ERROR", nullptr,
                             MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
        return false;
    }
    // Trailing blanks are dropped on both sides of the comparison, so "HELO01      " matches a
    // stored "HELO01". CString == compares case-sensitively.
    const CString wantedAircraft = TrimmedRight(aircraft), wantedProfile = TrimmedRight(profile);
    bool found = false;
    // Stops at the first matching row, or at the end of the table with found still false.
    while (!found && table.ReadNext()) {
        CString id, name3;
        table.GetField(1, id);
        table.GetField(3, name3);
        core::TrimBlanks(id);
        found = id == wantedAircraft && TrimmedRight(name3) == wantedProfile;
    }
    table.Close();
    return found;
}

}  // namespace apx::profiles
