#include "apx/app/frame/main_frame.h"

#include <QApplication>
#include <QWidget>

IMPLEMENT_DYNAMIC(CMainFrame, CMDIFrameWnd)

void CMainFrame::BringToFront() {
    QWidget* window = GetWidget();
    if (window == nullptr) return;
    if (window->isMinimized()) window->showNormal();
    window->raise();
    QWidget* popup = QApplication::activeModalWidget();
    if (popup != nullptr && popup != window) popup->raise();
    (popup != nullptr ? popup : window)->activateWindow();
}
