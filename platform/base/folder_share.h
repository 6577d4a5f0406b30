#pragma once
// Sharing a folder on the network for the run servers. A share is never opened to everyone
// or to a guest login, and a share that exists already is kept as it is. This system has no
// share service it may use safely: its folders are shared by hand, which AddShare reports.
// Tests install a fake.
#include <string>

namespace apx::platform {

class FolderShare {
public:
    enum Result : int {
        kShared = 0,
        kNameExists = 2118,      // a share of that name exists
        kShareByHand = 50,       // no share service here: the folder must be shared by hand
    };
    virtual ~FolderShare() = default;
    // Shares `path` under `name` for reading and writing by the run servers.
    virtual int AddShare(const std::string& name, const std::string& path) = 0;
};

// The share service in use; setFolderShare(nullptr) restores the system's.
FolderShare& folderShare();
void setFolderShare(FolderShare* share);

}  // namespace apx::platform
