/*
 * Holds the share service in use as a replaceable pointer; when none is set, a stub answers every
 * AddShare with kShareByHand and shares nothing.
 */
#include "platform/base/folder_share.h"

namespace apx::platform {

namespace {

class ShareByHand final : public FolderShare {
public:
    int AddShare(const std::string&, const std::string&) override { return kShareByHand; }
};

ShareByHand g_byHand;
FolderShare* g_share = nullptr;

}  // namespace

FolderShare& folderShare() { return g_share != nullptr ? *g_share : g_byHand; }
void setFolderShare(FolderShare* share) { g_share = share; }

}  // namespace apx::platform
