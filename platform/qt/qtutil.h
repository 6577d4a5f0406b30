#pragma once
// Conversions between the program's 8-bit Latin-1 texts and Qt strings.
#include <QString>

#include "platform/base/cstring.h"

inline QString toQ(const char* text) { return QString::fromLatin1(text != nullptr ? text : ""); }
inline CString fromQ(const QString& text) { return CString(text.toLatin1().toStdString()); }

#include <QFontMetrics>
#include <QLineEdit>
#include <QValidator>
#include <QWidget>

// A path too long for the label `w` loses its middle, as a reader needs both ends.
inline QString ElidedPath(const QWidget* w, const QString& path) {
    if (w == nullptr || w->width() <= 0) return path;
    const QFontMetrics fm(w->font());
    if (fm.horizontalAdvance(path) <= w->width()) return path;
    return fm.elidedText(path, Qt::ElideMiddle, w->width() - fm.horizontalAdvance(".."))
        .replace(QChar(0x2026), "...");
}

// Refuses typing and pasting beyond `limit` characters, while a longer text set by code
// may still be shortened: a change is refused only when it makes the text longer than
// both the limit and the text before it.
class LengthLimitValidator : public QValidator {
public:
    LengthLimitValidator(QLineEdit* edit, int limit)
        : QValidator(edit), limit_(limit), last_(static_cast<int>(edit->text().size())) {
        QObject::connect(edit, &QLineEdit::textChanged, this,
                         [this](const QString& t) { last_ = static_cast<int>(t.size()); });
    }
    State validate(QString& input, int&) const override {
        return input.size() > limit_ && input.size() > last_ ? Invalid : Acceptable;
    }

private:
    int limit_;
    int last_;
};
