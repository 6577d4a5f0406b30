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
#include "graph/tracks/testing/demo_view_fixture.h"
#include "graph/tracks/testing/view_opening.h"
#include "platform/qt/testing/fwtest.h"
#include "platform/qt/winapp.h"

namespace graph::output::testing {

inline constexpr int kDemoCanvasWidth = 1600, kDemoCanvasHeight = 1200;

class DemoOutputViewTest : public graphtest::DemoViewTest {
protected:
    DemoOutputViewTest(UINT templateId, const char* name)
        : DemoViewTest(name, CSize(kDemoCanvasWidth, kDemoCanvasHeight)),
          m_templateId(templateId) {}
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(DemoViewTest::SetUp());
        study = app.StudyCopy();
        out = study / "SCEN1";
        host.studyDir = study.string() + "/";
        host.outputDir = out.string() + "/";
        host.studyMap = true;
        UseHost(host);
        AddTemplate(m_templateId, RUNTIME_CLASS(COutDoc), RUNTIME_CLASS(COutChildWnd),
                    RUNTIME_CLASS(COutputVw));
    }
    void TearDown() override {
        if (view != nullptr) view->GetParentFrame()->SendMessage(WM_CLOSE);
        DemoViewTest::TearDown();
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
    OutputFolderHost host;
    std::filesystem::path study, out;
    COutputVw* view = nullptr;
};

}  // namespace graph::output::testing
