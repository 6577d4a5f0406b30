#pragma once
// The main window of apx. Only what start-up needs is here: the frame with its MDI area;
// its menus, toolbar, status panes and run state come with the main-frame work.
#include "platform/qt/frame.h"

class CMainFrame : public CMDIFrameWnd {
    DECLARE_DYNAMIC(CMainFrame)
public:
    static constexpr UINT IDR_MAINFRAME = 10000;
    // The profile name of the frame's placement.
    static constexpr const char* kPlacementName = "CMainFrame";

    // Brings the window (and its active modal dialog) to the front, restoring it when
    // minimised: what a second start asks of the running one.
    void BringToFront();
};
