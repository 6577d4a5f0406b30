#pragma once
// A QApplication on the offscreen platform for every test, and user actions on controls
// found by id.
#include <QApplication>
#include <QListWidget>
#include <QTest>

#include "platform/qt/wnd.h"

class CDialog;

namespace fwtest {

// Clicks the middle of a control (or of its row `row` for a list box).
void Click(CWnd* parent, int id, Qt::KeyboardModifiers mods = Qt::NoModifier);
void ClickRow(CWnd* parent, int id, int row, Qt::KeyboardModifiers mods = Qt::NoModifier);
void DoubleClickRow(CWnd* parent, int id, int row);

// On a running file dialog: types `path` as the file name and presses Open.
void ChooseFile(CDialog& dlg, const char* path);
// Presses Escape in a running dialog.
void PressEscape(CDialog& dlg);

}  // namespace fwtest
