#pragma once
// The image resources (XPM texts registered with platform/base/resources.h) as pixmaps:
// toolbar strips, icons and cursors.
#include <QPixmap>

#include "platform/base/resources.h"

// Null when no image of that kind and id is registered or its text cannot be read.
QPixmap AfxLoadImage(ImageKind kind, UINT id);
