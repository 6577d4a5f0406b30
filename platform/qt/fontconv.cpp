/*
 * Converts between LOGFONT records and QFont in both directions, and rescales a LOGFONT's height
 * and width from one pixels-per-inch scale to another.
 */
#include "platform/qt/fontconv.h"

#include <QFontInfo>
#include <cmath>
#include <cstdlib>
#include <cstring>

QFont AfxFontFromLogFont(const LOGFONT& lf) {
    // The face name is read up to its first NUL or to the array's end, so a name that fills the
    // array without a terminator is still read in bounds.
    QFont font(QString::fromLatin1(lf.lfFaceName, static_cast<qsizetype>(strnlen(lf.lfFaceName, sizeof lf.lfFaceName))));
    // The sign of the height is dropped, and a height of 0 keeps Qt's default size.
    if (lf.lfHeight != 0) font.setPixelSize(std::abs(lf.lfHeight));
    // A weight of 0 keeps the default; any other weight is clamped into 100..900 (700 passes
    // unchanged).
    if (lf.lfWeight > 0) font.setWeight(static_cast<QFont::Weight>(std::clamp(lf.lfWeight, 100, 900)));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    // A fixed-pitch or modern face missing here (such as "Terminal") falls back to a monospace one.
    if ((lf.lfPitchAndFamily & 0x03) == 1 || (lf.lfPitchAndFamily & 0xF0) == 0x30) {
        font.setStyleHint(QFont::Monospace);
        font.setFixedPitch(true);
    }
    return font;
}

LOGFONT AfxLogFontFromFont(const QFont& font) {
    LOGFONT lf;
    // QFontInfo gives the pixel size the font actually resolved to; it is negated so that it reads
    // back as a character height.
    lf.lfHeight = -QFontInfo(font).pixelSize();
    lf.lfWeight = font.weight();
    lf.lfItalic = font.italic() ? 1 : 0;
    lf.lfUnderline = font.underline() ? 1 : 0;
    lf.lfStrikeOut = font.strikeOut() ? 1 : 0;
    const QByteArray face = font.family().toLatin1();
    // At most one byte less than the array holds is copied; a longer family name is cut short.
    std::strncpy(lf.lfFaceName, face.constData(), sizeof lf.lfFaceName - 1);
    return lf;
}

namespace {

int Scaled(int value, int to, int from) {
    // For example, Scaled(-16, 96, 72) is -21.33, which rounds to -21; std::lround takes -2.5 to
    // -3.
    return static_cast<int>(std::lround(static_cast<double>(value) * to / from));
}

}  // namespace

LOGFONT AfxScaleLogFont(LOGFONT lf, int fromX, int fromY, int toX, int toY) {
    // A scale of zero or less on the source side would divide by zero, so the record is returned
    // unchanged.
    if (fromX <= 0 || fromY <= 0) return lf;
    lf.lfHeight = Scaled(lf.lfHeight, toY, fromY);
    lf.lfWidth = Scaled(lf.lfWidth, toX, fromX);
    return lf;
}
