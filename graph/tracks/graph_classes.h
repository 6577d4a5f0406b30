#pragma once
// The graphics library's start-up: its resources (a module of their own: the cursors and
// the fill patterns) and its classes, registered once by the program.
#include "platform/qt/mouse.h"

namespace graph {

// The cursors of the graphics windows.
inline constexpr unsigned kHandCursorId = 2000;
inline constexpr unsigned kZoomCursorId = 2001;
inline constexpr unsigned kCrossCursorId = 2002;

void RegisterGraphClasses();

// One of the cursors above, with its hot spot; null when it is not registered.
HCURSOR LoadGraphCursor(unsigned id);

}  // namespace graph
