/*
 * Registers one Qt test environment for the whole test binary, and drives running dialogs by
 * finding a control by id under its parent CWnd, taking its Qt widget and sending it synthetic
 * mouse or key events through QTest. Each helper fails the current test through ASSERT and returns
 * when its control or widget is missing or of the wrong kind.
 */
#include "platform/qt/tests/fw_test_support.h"

#include <gtest/gtest.h>

#include <QFileDialog>
#include <cstdlib>

#include "platform/qt/dialog.h"
#include "platform/qt/testing/qt_test_environment.h"

namespace {

// gtest takes ownership of the environment; keeping the result in a namespace-scope variable makes
// the registration run before main.
[[maybe_unused]] auto* const g_env =
    ::testing::AddGlobalTestEnvironment(new apx::testing::QtTestEnvironment("platform_qt_tests"));

QListWidget* listOf(CWnd* parent, int id) {
    CWnd* item = parent->GetDlgItem(id);
    // Null when no control has this id or its widget is not a QListWidget.
    return item != nullptr ? qobject_cast<QListWidget*>(item->GetWidget()) : nullptr;
}

}  // namespace

namespace fwtest {

void Click(CWnd* parent, int id, Qt::KeyboardModifiers mods) {
    CWnd* item = parent->GetDlgItem(id);
    ASSERT_NE(item, nullptr) << "no control " << id;
    QWidget* w = item->GetWidget();
    QTest::mouseClick(w, Qt::LeftButton, mods, w->rect().center());
}

void ClickRow(CWnd* parent, int id, int row, Qt::KeyboardModifiers mods) {
    QListWidget* list = listOf(parent, id);
    ASSERT_NE(list, nullptr) << "no list " << id;
    // The row's rectangle is in viewport coordinates, so the click goes to the viewport rather
    // than to the list.
    const QRect r = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, mods, r.center());
}

void DoubleClickRow(CWnd* parent, int id, int row) {
    QListWidget* list = listOf(parent, id);
    ASSERT_NE(list, nullptr) << "no list " << id;
    const QRect r = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
}

void ChooseFile(CDialog& dlg, const char* path) {
    auto* files = qobject_cast<QFileDialog*>(dlg.GetWidget());
    ASSERT_NE(files, nullptr) << "not a file dialog";
    files->selectFile(QString::fromLatin1(path));
    QMetaObject::invokeMethod(files, "accept");  // what the Open button does
}

void PressEscape(CDialog& dlg) {
    ASSERT_NE(dlg.GetWidget(), nullptr);
    QTest::keyClick(dlg.GetWidget(), Qt::Key_Escape);
}

}  // namespace fwtest
