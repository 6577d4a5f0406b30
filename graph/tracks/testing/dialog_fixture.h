#pragma once
// The graphics windows' dialogs run modally under a script that answers them.
#include <gtest/gtest.h>

#include "graph/tracks/graph_classes.h"
#include "platform/qt/dialog.h"
#include "platform/qt/testing/fwtest.h"

namespace graphtest {

class GraphDialogTest : public ::testing::Test {
protected:
    void SetUp() override { graph::RegisterGraphClasses(); }
    fwtest::Script script;
};

// The text of control `id` of a dialog as it shows it.
inline CString DlgItemText(CDialog& dlg, int id) {
    CString text;
    dlg.GetDlgItemText(id, text);
    return text;
}

}  // namespace graphtest
