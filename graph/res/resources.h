#pragma once
// The graphics library's resources, compiled by the build from the images in this folder:
// the cursors 2000-2002, the fill-pattern bitmap 200, the tool bars 206 (input graphics) and
// 212 (output graphics), the line-style pictures 244-248, the output view's location pictures
// (15-17, 201-205, 214, 216, 218, 221) and the dialogs.

namespace graph {

// Registers them as a module of their own (platform/base/resources.h).
void InstallResources();

}  // namespace graph
