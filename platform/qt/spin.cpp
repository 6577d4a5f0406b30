/*
 * Builds an up-down control from two arrow buttons stacked in a box, with a position kept between
 * m_lower and m_upper, which may be given in either order. Each click calls Step, which reads the
 * position through GetPos32 (from the buddy's text when the control sets it), moves one unit
 * towards m_upper, and stores it through SetPos32, which clamps and writes the buddy.
 */
#include "platform/qt/spin.h"

#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/qt/ddx.h"

IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)

void CSpinButtonCtrl::CreateFromTemplate(const DlgItemTemplate& item, CWnd* parent, const QRect& rect, bool owned) {
    // The buddy is whichever child the parent created last, so it must be created just before this
    // control; with no children it stays null.
    if (parent != nullptr && !parent->GetChildren().empty()) m_buddy = parent->GetChildren().back();
    m_setsBuddy = item.Has(TPL_SETBUDDYINT);
    auto* box = new QWidget(parent != nullptr ? parent->GetClientWidget() : nullptr);
    box->setGeometry(rect);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const int delta : {1, -1}) {
        auto* arrow = new QToolButton(box);
        arrow->setArrowType(delta > 0 ? Qt::UpArrow : Qt::DownArrow);
        arrow->setFocusPolicy(Qt::NoFocus);
        arrow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        QObject::connect(arrow, &QToolButton::clicked, box, [this, delta] { Step(delta); });
        layout->addWidget(arrow);
    }
    AttachWidget(box, parent, item.id, owned);
}

// Stored as given: a reversed range is allowed, and the current position is not re-clamped until
// the next SetPos32.
void CSpinButtonCtrl::SetRange32(int lower, int upper) {
    m_lower = lower;
    m_upper = upper;
}

void CSpinButtonCtrl::GetRange32(int& lower, int& upper) const {
    lower = m_lower;
    upper = m_upper;
}

int CSpinButtonCtrl::GetPos32(BOOL* error) const {
    BOOL failed = FALSE;
    int pos = m_pos;
    if (m_setsBuddy && m_buddy != nullptr) {
        CString text;
        m_buddy->GetWindowText(text);
        long value = 0;
        // Example: with range 0..100, the text "42" gives 42 without storing it, while "250" or
        // "abc" fail and m_pos is returned.
        if (AfxParseInteger(text, value) && value >= std::min(m_lower, m_upper) && value <= std::max(m_lower, m_upper))
            pos = static_cast<int>(value);
        else
            failed = TRUE;
    }
    if (error != nullptr) *error = failed;
    return pos;
}

int CSpinButtonCtrl::SetPos32(int pos) {
    const int previous = m_pos;
    m_pos = std::clamp(pos, std::min(m_lower, m_upper), std::max(m_lower, m_upper));
    if (m_setsBuddy && m_buddy != nullptr) {
        CString text;
        text.Format("%d", m_pos);
        m_buddy->SetWindowText(text);
    }
    return previous;
}

void CSpinButtonCtrl::Step(int delta) {
    BOOL error = FALSE;
    const int pos = GetPos32(&error);
    // Example: range 0..10 at 10, up gives 11, clamped back to 10; with range 10..0 up subtracts
    // instead.
    SetPos32((error ? m_pos : pos) + (m_upper >= m_lower ? delta : -delta));
}
