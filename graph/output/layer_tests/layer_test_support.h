#pragma once
// A white canvas over the world window -10..10 nmi both ways (20 pixels a mile) with a study
// map about 40N 75W, and pixel checks for the drawing tests.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "apx/core/values/apx_map.h"
#include "graph/output/layer_canvas.h"
#include "graph/output/tests/file_bytes.h"
#include "graph/res/resources.h"
#include "platform/base/message_sink.h"

namespace graph::output::testing {

inline constexpr int kCanvasSide = 400;
// Palette entries 0, 1, 2, 3 and 12.
inline const QColor kBlack(0, 0, 0), kRed(255, 0, 0), kGreen(0, 255, 0), kBlue(0, 0, 255), kDarkGreen(0, 128, 0);

class LayerDrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        graph::InstallResources();
        dir = TestFolder("graph_output_layers");
        image = QImage(kCanvasSide, kCanvasSide, QImage::Format_RGB32);
        image.fill(Qt::white);
        painter = std::make_unique<QPainter>(&image);
        canvas.painter = painter.get();
        canvas.width = canvas.height = kCanvasSide;
        canvas.xMin = canvas.yMin = -10;
        canvas.xMax = canvas.yMax = 10;
        map.SetOrigin(40.0, -75.0, false);
        apx::platform::setMessageSink(&sink);
    }
    void TearDown() override { apx::platform::setMessageSink(nullptr); }

    // Ends the painting so the image can be read.
    const QImage& Drawn() {
        if (painter && painter->isActive()) painter->end();
        return image;
    }
    // The colour at the canvas point of a world point (y north).
    QColor At(double x, double yNorth) {
        const QPoint p = canvas.ToCanvas(x, yNorth);
        return Drawn().pixelColor(p);
    }
    // How many pixels of `color` lie in the canvas rectangle.
    int Count(const QRect& rect, const QColor& color) {
        int n = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x) n += Drawn().pixelColor(x, y) == color;
        return n;
    }
    // The (longitude, latitude) in degrees of a study point.
    std::pair<double, double> LonLat(double x, double y) const {
        double lat = 0, lon = 0;
        map.XYToLatLong(x, y, &lat, &lon, false);
        return {lon, lat};
    }
    int NonWhite(const QRect& rect) {
        return rect.width() * rect.height() - Count(rect, Qt::white);
    }
    // The canvas rectangle of a world box (y north) shrunk by `inset` pixels, within the image.
    QRect Box(double west, double south, double east, double north, int inset = 0) const {
        return QRect(canvas.ToCanvas(west, north), canvas.ToCanvas(east, south))
            .adjusted(inset, inset, -inset, -inset)
            .intersected(image.rect());
    }
    // A new white image of `side` pixels a side for the same world window.
    void Resize(int side) {
        painter->end();
        image = QImage(side, side, QImage::Format_RGB32);
        image.fill(Qt::white);
        painter->begin(&image);
        canvas.width = canvas.height = side;
    }

    std::filesystem::path dir;
    QImage image;
    std::unique_ptr<QPainter> painter;
    LayerCanvas canvas;
    apx::core::ApxMap map;
    apx::platform::ScriptedMessageSink sink;
};

}  // namespace graph::output::testing
