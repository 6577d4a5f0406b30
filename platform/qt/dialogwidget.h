#pragma once
// Framework use: the top-level widget of a CDialog. Escape and the close box reach the
// dialog's OnCancel, which decides whether it closes, so Qt never closes it by itself.
#include <QCloseEvent>

#include "platform/qt/dialog.h"

template <class Base>
class FrameworkDialogWidget : public Base {
public:
    using Base::Base;
    void reject() override { dispatchToDialog([](CDialog& dlg) { dlg.OnCancel(); }); }

protected:
    void closeEvent(QCloseEvent* e) override {
        e->ignore();
        reject();
    }
    template <class F>
    void dispatchToDialog(F&& call) {
        if (auto* dlg = dynamic_cast<CDialog*>(CWnd::FromWidget(this))) AfxDispatch([&] { call(*dlg); });
    }
};
