#pragma once
// Dialog templates (platform/base/resources.h) made into windows: dialog units to pixels
// by the template font, and one framework control object per template line.
#include "platform/base/resources.h"
#include "platform/qt/afxdefs.h"

class QFont;
class QRect;
class CWnd;

// Dialog base units of a template font: bx the average width of "A".."Z""a".."z", by the
// font height. Tests may fix them to get exact rectangles.
struct DlgUnits {
    int bx = 0;
    int by = 0;
    static DlgUnits ForFont(const QFont& font);
    static void SetOverride(const DlgUnits* units);  // null restores measuring
    QRect ToPixels(int x, int y, int cx, int cy) const;
};

// The font templates use: a sans face at the template's point size.
QFont AfxTemplateFont(int pointSize);
DlgUnits AfxTemplateUnits(const DlgTemplate& tpl);

// Creates one framework object of the control's class per template line, in z-order
// (template order = tab order), owned by `parent`.
void AfxCreateTemplateControls(CWnd* parent, const DlgTemplate& tpl);
