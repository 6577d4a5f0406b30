#pragma once
// A fixture for the output window on a copy of the demo study with its output SCEN1 and the
// study's own map: the program started, a template of its own registered, the view opened
// on a 1600 x 1200 canvas in an 800 x 640 frame.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <filesystem>

#include "apx/app/testing/app_driver.h"
#include "graph/output/output_view.h"
#include "graph/output/tests/output_host.h"
#include "graph/tracks/testing/view_opening.h"
#include "platform/qt/testing/fwtest.h"
#include "platform/qt/winapp.h"

namespace graph::output::testing {

inline constexpr int kDemoCanvasWidth = 1600, kDemoCanvasHeight = 1200;

class DemoOutputViewTest : public ::testing::Test {
protected:
    DemoOutputViewTest(UINT templateId, const char* name) : m_templateId(templateId), app(name) {}
    void SetUp() override {
        AfxSetCanvasSizeOverride(CSize(kDemoCanvasWidth, kDemoCanvasHeight));
        ASSERT_TRUE(app.StartOnDemoCopy()) << ::testing::PrintToString(script.Texts());
        study = app.StudyCopy();
        out = study / "SCEN1";
        host.studyDir = study.string() + "/";
        host.outputDir = out.string() + "/";
        host.studyMap = true;
        previous = graph::GetTrackDataHost();
        graph::RegisterTrackDataHost(&host);
        app.App().AddDocTemplate(new CMultiDocTemplate(m_templateId, RUNTIME_CLASS(COutDoc), RUNTIME_CLASS(COutChildWnd),
                                                       RUNTIME_CLASS(COutputVw)));
    }
    void TearDown() override {
        if (view != nullptr) view->GetParentFrame()->SendMessage(WM_CLOSE);
        graph::RegisterTrackDataHost(previous);
        AfxSetCanvasSizeOverride(std::nullopt);
    }
    void Open() {
        CDocument* doc = app.OpenDocument(m_templateId);
        ASSERT_NE(doc, nullptr);
        view = graphtest::FirstViewSized<COutputVw>(doc, 800, 640);
        ASSERT_NE(view, nullptr);
        QCoreApplication::sendPostedEvents();
    }
    OutputOptions& Opts() { return view->GetOptions(); }

    UINT m_templateId;
    fwtest::Script script;
    apptest::AppDriver app;
    OutputFolderHost host;
    graph::TrackDataHost* previous = nullptr;
    std::filesystem::path study, out;
    COutputVw* view = nullptr;
};

}  // namespace graph::output::testing
