#pragma once
// LOGFONT records, as the profile keeps them, to and from Qt fonts. A negative height is
// the character height in pixels; a positive one the cell height, taken the same way here.
#include <QFont>

#include "platform/base/wintypes.h"

QFont AfxFontFromLogFont(const LOGFONT& lf);
LOGFONT AfxLogFontFromFont(const QFont& font);

// Pixel sizes of a font drawn on a printer are on this scale; a printing DC turns them into
// points, so a font looks the same on every printer.
constexpr int kPrintFontPixelsPerInch = 96;

// `lf` with its height and width taken from one scale of pixels per inch to another,
// rounded half away from zero.
LOGFONT AfxScaleLogFont(LOGFONT lf, int fromX, int fromY, int toX, int toY);
