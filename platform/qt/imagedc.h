#pragma once
// A DC over a one-pixel image of a given resolution whose clip box is `clip`: for measuring
// text and laying lines out outside a paint or before a page is printed.
#include <QImage>
#include <QPainter>
#include <cmath>

#include "platform/qt/dc.h"

class CImageDC {
public:
    CImageDC(int dpiX, int dpiY, const CRect& clip) {
        m_image.setDotsPerMeterX(static_cast<int>(std::lround(dpiX / 0.0254)));
        m_image.setDotsPerMeterY(static_cast<int>(std::lround(dpiY / 0.0254)));
        m_painter.begin(&m_image);
        m_dc.SetClipRect(clip);
    }
    CDC& DC() { return m_dc; }

private:
    QImage m_image{1, 1, QImage::Format_RGB32};
    QPainter m_painter;
    CDC m_dc{&m_painter};
};
