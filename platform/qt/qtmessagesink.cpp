/*
 * Turns a message-box type into a QMessageBox: buttons, icon, default button and escape button. It
 * runs the box modally and maps the clicked button back to its ID. Scripted answers in m_answers
 * are used one per box, oldest first, and pressed by a zero-delay timer that fires inside exec.
 */
#include "platform/qt/qtmessagesink.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>
#include <iostream>
#include <utility>
#include <vector>

#include "platform/qt/qtutil.h"
#include "platform/qt/winapp.h"
#include "platform/qt/wnd.h"

namespace {

using Button = std::pair<QMessageBox::StandardButton, int>;

// Each pair holds the Qt button and the ID it returns. Order matters: the default index counts
// from the front, and the escape button is the last.
std::vector<Button> buttonsOf(unsigned type) {
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_ABORTRETRYIGNORE:
        return {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
    case MB_YESNOCANCEL:
        return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNO: return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
    case MB_RETRYCANCEL: return {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
    default: return {{QMessageBox::Ok, IDOK}};
    }
}

QMessageBox::Icon iconOf(unsigned type) {
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONASTERISK: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

// A box without a Cancel-like button ignores Escape and the close box.
class NoEscapeFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        // A close request is refused, and Escape presses are swallowed; every other event passes
        // on.
        if (e->type() == QEvent::Close) {
            e->ignore();
            return true;
        }
        return e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape;
    }
};

}  // namespace

int QtMessageSink::show(const std::string& text, const std::string& caption, unsigned type) {
    CWnd* main = AfxGetMainWnd();
    QMessageBox box(iconOf(type), toQ(caption.c_str()), toQ(text.c_str()), QMessageBox::NoButton,
                    main != nullptr ? main->GetWidget() : nullptr);
    const std::vector<Button> buttons = buttonsOf(type);
    for (const Button& b : buttons) box.addButton(b.first);
    // (type & MB_DEFMASK) >> 8 is the 0-based default index, clamped to the last button. An index
    // of 2 on a Yes/No box picks No.
    const size_t def = std::min<size_t>((type & MB_DEFMASK) >> 8, buttons.size() - 1);
    box.setDefaultButton(buttons[def].first);
    // Yes/No and Abort/Retry/Ignore have no cancelling button. In the other types Escape presses
    // the last button, which is Cancel, or OK when it stands alone.
    const bool cancellable = (type & MB_TYPEMASK) != MB_YESNO && (type & MB_TYPEMASK) != MB_ABORTRETRYIGNORE;
    if (cancellable) box.setEscapeButton(buttons.back().first);
    NoEscapeFilter noEscape;
    if (!cancellable) box.installEventFilter(&noEscape);
    if (!m_answers.empty()) {
        const int answer = m_answers.front();
        m_answers.pop_front();
        // The timer fires once exec runs its loop. An answer that matches no button is logged, and
        // the first button is pressed so the box still closes.
        QTimer::singleShot(0, &box, [&box, &buttons, answer] {
            for (const Button& b : buttons)
                if (b.second == answer) return box.button(b.first)->click();
            std::cerr << "scripted answer " << answer << " is no button of this box\n";
            box.button(buttons.front().first)->click();
        });
    }
    box.exec();
    for (const Button& b : buttons)
        if (box.clickedButton() == box.button(b.first)) return b.second;
    // This covers a box that closed with no button clicked.
    return apx::platform::defaultButton(type);
}
