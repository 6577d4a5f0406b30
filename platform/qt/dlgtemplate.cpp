/*
 * Turns a dialog template into live controls. Dialog units come from the template font, or from a
 * test override shared by every ForFont call, and are converted to pixels. Each template line then
 * becomes a framework control object on the parent's client widget. AfxCreateTemplateControls
 * walks the lines in order: it gathers consecutive radio buttons into QButtonGroups, sets each
 * focus policy and chains the tab order through the tab-stop items. After the loop it lowers the
 * group boxes beneath their sibling controls.
 */
#include "platform/qt/dlgtemplate.h"

#include <QApplication>
#include <QAbstractButton>
#include <QButtonGroup>
#include <QFont>
#include <QFontMetrics>
#include <QRect>
#include <QWidget>
#include <optional>

#include "platform/qt/combobox.h"
#include "platform/qt/controls.h"
#include "platform/qt/listbox.h"
#include "platform/qt/listctrl.h"
#include "platform/qt/spin.h"

namespace {

bool isRadio(DlgItemKind k) { return k == DlgItemKind::RadioButton || k == DlgItemKind::AutoRadioButton; }

std::optional<DlgUnits>& unitsOverride() {
    static std::optional<DlgUnits> u;
    return u;
}

}  // namespace

DlgUnits DlgUnits::ForFont(const QFont& font) {
    if (unitsOverride()) return *unitsOverride();
    const QFontMetrics fm(font);
    const int width = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The 52-letter width divided by 26 is twice the average letter width, so adding 1 and halving
    // rounds the average to the nearest pixel: 364 px gives 364/26 = 14, then (14+1)/2 = 7.
    return {(width / 26 + 1) / 2, fm.height()};
}

void DlgUnits::SetOverride(const DlgUnits* units) {
    if (units != nullptr)
        unitsOverride() = *units;
    else
        unitsOverride().reset();
}

QRect DlgUnits::ToPixels(int x, int y, int cx, int cy) const {
    // A horizontal dialog unit is a quarter of bx and a vertical one an eighth of by, rounded to
    // nearest. With bx 7 and by 16, x 10 gives (70+2)/4 = 18 px and y 10 gives (160+4)/8 = 20 px.
    auto h = [this](int v) { return (v * bx + 2) / 4; };
    auto v = [this](int n) { return (n * by + 4) / 8; };
    return {h(x), v(y), h(cx), v(cy)};
}

QFont AfxTemplateFont(int pointSize) {
    QFont font(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    // A zero or negative point size falls back to 8.
    font.setPointSize(pointSize > 0 ? pointSize : 8);
    return font;
}

DlgUnits AfxTemplateUnits(const DlgTemplate& tpl) { return DlgUnits::ForFont(AfxTemplateFont(tpl.fontSize)); }

namespace {

template <class Control>
CWnd* make(const DlgItemTemplate& item, CWnd* parent, const QRect& rect) {
    auto* c = new Control;
    c->CreateFromTemplate(item, parent, rect, true);
    return c;
}

// Kinds a later layer gives their own class (custom) get a plain window holding
// their place, id and states.
CWnd* makePlain(const DlgItemTemplate& item, CWnd* parent, const QRect& rect) {
    auto* c = new CWnd;
    QWidget* w = new QWidget(parent->GetClientWidget());
    w->setGeometry(rect);
    c->AttachWidget(w, parent, item.id, true);
    return c;
}

CWnd* createControl(const DlgItemTemplate& item, CWnd* parent, const QRect& rect) {
    switch (item.kind) {
    case DlgItemKind::LText:
    case DlgItemKind::CText:
    case DlgItemKind::RText:
    case DlgItemKind::Icon:
    case DlgItemKind::GroupBox: return make<CStatic>(item, parent, rect);
    case DlgItemKind::PushButton:
    case DlgItemKind::DefPushButton:
    case DlgItemKind::CheckBox:
    case DlgItemKind::AutoCheckBox:
    case DlgItemKind::RadioButton:
    case DlgItemKind::AutoRadioButton: return make<CButton>(item, parent, rect);
    case DlgItemKind::EditText: return make<CEdit>(item, parent, rect);
    case DlgItemKind::ListBox: return make<CListBox>(item, parent, rect);
    case DlgItemKind::ComboBox: return make<CComboBox>(item, parent, rect);
    case DlgItemKind::Progress: return make<CProgressCtrl>(item, parent, rect);
    case DlgItemKind::ListView: return make<CListCtrl>(item, parent, rect);
    case DlgItemKind::UpDown: return make<CSpinButtonCtrl>(item, parent, rect);
    default: return makePlain(item, parent, rect);
    }
}

}  // namespace

void AfxCreateTemplateControls(CWnd* parent, const DlgTemplate& tpl) {
    QWidget* host = parent->GetClientWidget();
    host->setFont(AfxTemplateFont(tpl.fontSize));
    const DlgUnits du = AfxTemplateUnits(tpl);
    QWidget* previousStop = nullptr;
    QButtonGroup* radios = nullptr;
    std::vector<QWidget*> frames;
    for (const DlgItemTemplate& item : tpl.items) {
        CWnd* c = createControl(item, parent, du.ToPixels(item.x, item.y, item.cx, item.cy));
        QWidget* w = c->GetWidget();
        // A TPL_GROUP line or any non-radio line closes the current group, so consecutive radio
        // lines without that flag share one QButtonGroup.
        if (item.Has(TPL_GROUP) || !isRadio(item.kind)) radios = nullptr;
        if (isRadio(item.kind)) {
            if (radios == nullptr) {
                radios = new QButtonGroup(host);
                // The group's first button decides whether the group is exclusive; only auto radio
                // buttons make it so.
                radios->setExclusive(item.kind == DlgItemKind::AutoRadioButton);
            }
            radios->addButton(static_cast<QAbstractButton*>(w));
            static_cast<CButton*>(c)->SetRadioGroup(radios);
        }
        // This relies on DlgItemKind's order: kinds declared up to GroupBox count as labels and
        // take no focus without a tab stop, while other controls can still be focused by click.
        const bool labelLike = item.kind <= DlgItemKind::GroupBox;
        w->setFocusPolicy(item.Has(TPL_TABSTOP) ? Qt::StrongFocus : labelLike ? Qt::NoFocus : Qt::ClickFocus);
        if (item.Has(TPL_TABSTOP)) {
            // Each tab stop is linked after the previous one, so the tab order follows template
            // order and lines without TPL_TABSTOP stay out of the chain.
            if (previousStop != nullptr) QWidget::setTabOrder(previousStop, w);
            previousStop = w;
        }
        if (item.kind == DlgItemKind::GroupBox) frames.push_back(w);
        if (item.Has(TPL_DISABLED)) w->setEnabled(false);
        w->setVisible(!item.Has(TPL_HIDDEN));
    }
    // Group boxes are lowered only after every control exists, so each frame ends up beneath the
    // controls it surrounds, including those created before it.
    for (QWidget* frame : frames) frame->lower();
}
