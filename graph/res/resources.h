#pragma once
// The graphics library's resources, compiled by the build from the images in this folder:
// the cursors 2000-2002 and the fill-pattern bitmap 200.

namespace graph {

// Registers them as a module of their own (platform/base/resources.h).
void InstallResources();

}  // namespace graph
