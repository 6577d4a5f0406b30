#pragma once
// A fixture for the graphics windows on a copy of the demo study: the program started with
// canvases of a fixed size and, when a test names one, a host of its own for the graphics
// windows; the canvas size and the host before are put back after the test.
#include <gtest/gtest.h>

#include <optional>

#include "apx/app/testing/app_driver.h"
#include "graph/tracks/track_data_host.h"
#include "platform/qt/docview.h"
#include "platform/qt/mouse.h"
#include "platform/qt/testing/fwtest.h"

namespace graphtest {

class DemoViewTest : public ::testing::Test {
protected:
    DemoViewTest(const char* name, CSize canvas) : app(name), m_canvas(canvas) {}
    void SetUp() override {
        AfxSetCanvasSizeOverride(m_canvas);
        ASSERT_TRUE(app.StartOnDemoCopy()) << ::testing::PrintToString(script.Texts());
    }
    void TearDown() override {
        if (m_previous) graph::RegisterTrackDataHost(*m_previous);
        AfxSetCanvasSizeOverride(std::nullopt);
    }
    // `host` answers the graphics windows until the test ends.
    void UseHost(graph::TrackDataHost& host) {
        m_previous = graph::GetTrackDataHost();
        graph::RegisterTrackDataHost(&host);
    }
    // Registers the template `id` of these document, frame and view classes.
    void AddTemplate(UINT id, const CRuntimeClass* doc, const CRuntimeClass* frame,
                     const CRuntimeClass* view) {
        app.App().AddDocTemplate(new CMultiDocTemplate(id, doc, frame, view));
    }

    fwtest::Script script;
    apptest::AppDriver app;

private:
    CSize m_canvas;
    std::optional<graph::TrackDataHost*> m_previous;
};

}  // namespace graphtest
