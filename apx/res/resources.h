#pragma once
// The program's resources, compiled by the build from the texts in this folder
// (strings.txt, menus.txt, dialogs/*.dlg, images/*.xpm); their symbolic ids are in apx/res/ids.h.

namespace apx::res {

// Registers the program's strings, dialog templates, menus, accelerator tables and images
// (platform/base/resources.h); the program calls it once at start-up.
void InstallResources();

}  // namespace apx::res
