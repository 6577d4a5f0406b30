#pragma once
// LOGFONT records, as the profile keeps them, to and from Qt fonts. A negative height is
// the character height in pixels; a positive one the cell height, taken the same way here.
#include <QFont>

#include "platform/base/wintypes.h"

QFont AfxFontFromLogFont(const LOGFONT& lf);
LOGFONT AfxLogFontFromFont(const QFont& font);
