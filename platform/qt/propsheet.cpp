/*
 * Builds a property sheet as one Qt dialog: a tab bar over a stacked widget, with OK and Cancel
 * under it, all sized from the largest page template. Pages are built lazily by ShowPage through
 * BuildPage, and each built page joins the stack. A tab click arrives as currentChanged and goes
 * to OnTabChanged, which asks the old page OnKillActive and the new one OnSetActive. SelectTab
 * moves the tab bar with its signals blocked, so reverting a refused click does not re-enter
 * OnTabChanged. m_active is the index of the page shown in the stack, and -1 before any page is
 * shown.
 */
#include "platform/qt/propsheet.h"

#include <QDialog>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <algorithm>
#include <tuple>

#include "platform/qt/controls.h"
#include "platform/qt/dialogwidget.h"
#include "platform/qt/dlgtemplate.h"
#include "platform/qt/qtutil.h"

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)
IMPLEMENT_DYNAMIC(CPropertySheet, CDialog)

namespace {

// Sheet margins and the button row, in dialog units.
constexpr int kMargin = 7;
// These are converted to pixels with the units of the first page's template.
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 14;
constexpr int kButtonGap = 6;

}  // namespace

CPropertyPage::CPropertyPage(UINT idTemplate) : CDialog(idTemplate) {}

BOOL CPropertyPage::BuildPage(CPropertySheet* sheet, QStackedWidget* host) {
    const DlgTemplate* tpl = FindDialogTemplate(m_idTemplate);
    // Without a template the page stays unbuilt and the sheet's ShowPage fails.
    if (tpl == nullptr) return FALSE;
    m_sheet = sheet;
    auto* page = new QWidget(host);
    // Attaching the widget gives the page its window, so IsBuilt answers TRUE from here on.
    AttachWidget(page, sheet, 0, false);
    AfxCreateTemplateControls(this, *tpl);
    host->addWidget(page);
    // OnInitDialog runs only after the controls exist and the page is in the stack, so it can fill
    // them.
    AfxDispatch([this] { OnInitDialog(); });
    return TRUE;
}

CPropertySheet::CPropertySheet(const char* caption, CWnd* parent) : CDialog(0, parent), m_caption(caption) {}

BOOL CPropertySheet::CreateDialogWindow(CWnd* owner) {
    // A sheet with no pages creates no window.
    if (m_pages.empty()) return FALSE;
    // Every page template sizes the sheet, built or not.
    int cx = 0, cy = 0;
    const DlgTemplate* first = nullptr;
    for (CPropertyPage* page : m_pages) {
        const DlgTemplate* tpl = FindDialogTemplate(page->GetTemplateId());
        if (tpl == nullptr) return FALSE;
        if (first == nullptr) first = tpl;
        // Width and height are maxed separately: pages of 200x100 and 150x120 give 200x120.
        cx = std::max(cx, tpl->cx);
        cy = std::max(cy, tpl->cy);
    }
    const DlgUnits units = AfxTemplateUnits(*first);
    QWidget* ownerWidget = OwnerWindow(owner);
    auto* w = new FrameworkDialogWidget<QDialog>(ownerWidget, Qt::Dialog);
    w->setWindowTitle(toQ(m_caption));
    w->setFont(AfxTemplateFont(first->fontSize));
    AttachDialogWidget(w, owner);

    m_tabs = new QTabBar(w);
    m_tabs->setDrawBase(true);
    for (CPropertyPage* page : m_pages) m_tabs->addTab(toQ(FindDialogTemplate(page->GetTemplateId())->caption));
    // The rect starts at the margin and has the largest page's size. The tab bar spans its width
    // on top, and the stack sits below with the page height.
    const QRect margin = units.ToPixels(kMargin, kMargin, cx, cy);
    const int tabHeight = m_tabs->sizeHint().height();
    m_tabs->setGeometry(margin.x(), margin.y(), margin.width(), tabHeight);
    m_stack = new QStackedWidget(w);
    m_stack->setFrameShape(QFrame::StyledPanel);
    m_stack->setGeometry(margin.x(), margin.y() + tabHeight, margin.width(), margin.height());

    // OK and Cancel at the right under the pages.
    const QRect button = units.ToPixels(0, 0, kButtonWidth, kButtonHeight);
    const QRect gap = units.ToPixels(0, 0, kButtonGap, kMargin);
    // The row sits one margin's height under the stack. Buttons go right to left from the stack's
    // right edge: Cancel first, then OK, each step moving left by a button width plus a gap.
    const int top = m_stack->geometry().bottom() + gap.height();
    int right = m_stack->geometry().right() + 1;
    for (const auto& [id, text, kind] : {std::tuple{IDCANCEL, "Cancel", DlgItemKind::PushButton},
                                         std::tuple{IDOK, "OK", DlgItemKind::DefPushButton}}) {
        DlgItemTemplate item;
        item.kind = kind;
        item.id = id;
        item.text = text;
        item.style = TPL_TABSTOP;
        auto* b = new CButton;
        b->CreateFromTemplate(item, this, QRect(right - button.width(), top, button.width(), button.height()), true);
        right -= button.width() + gap.width();
    }
    // The fixed size leaves one margin right of the stack and below the buttons.
    w->setFixedSize(m_stack->geometry().right() + 1 + margin.x(), top + button.height() + margin.y());
    // The sheet opens offset from the owner's top-left by four margins in each direction.
    if (ownerWidget != nullptr) w->move(ownerWidget->mapToGlobal(QPoint(margin.x() * 4, margin.y() * 4)));
    QObject::connect(m_tabs, &QTabBar::currentChanged, w, [this](int index) {
        AfxDispatch([this, index] { OnTabChanged(index); });
    });
    return TRUE;
}

BOOL CPropertySheet::OnInitDialog() {
    // The reset makes ShowPage(0) treat the first page as new. If page 0 refuses, no page is
    // active.
    m_active = -1;
    ShowPage(0);
    return TRUE;
}

BOOL CPropertySheet::SetActivePage(int index) {
    if (index < 0 || index >= GetPageCount() || m_tabs == nullptr) return FALSE;
    m_tabs->setCurrentIndex(index);
    // setCurrentIndex drives OnTabChanged, so m_active equals index only when the pages accepted
    // the change before this returns; an index that is already current answers TRUE.
    return m_active == index;
}

void CPropertySheet::OnTabChanged(int index) {
    // A re-selection of the shown page and negative indexes are ignored.
    if (index == m_active || index < 0) return;
    const int previous = m_active;
    if (CPropertyPage* current = GetActivePage(); current != nullptr && !current->OnKillActive()) {
        // The refusing page stays shown, and only the tab bar needs to go back.
        SelectTab(previous);
        return;
    }
    // If the new page fails to build or refuses, the sheet beeps and shows the previous page
    // again. That runs its OnSetActive once more, and with previous -1 it fails quietly.
    if (ShowPage(index)) return;
    MessageBeep(0);
    ShowPage(previous);
}

BOOL CPropertySheet::ShowPage(int index) {
    if (index < 0 || index >= GetPageCount()) return FALSE;
    CPropertyPage* page = GetPage(index);
    // The first show builds the page, which also runs its OnInitDialog.
    if (!page->IsBuilt() && !page->BuildPage(this, m_stack)) return FALSE;
    if (!page->OnSetActive()) {
        // The tab goes back to the page still shown; m_active and the stack are unchanged.
        SelectTab(m_active);
        return FALSE;
    }
    m_active = index;
    m_stack->setCurrentWidget(page->GetWidget());
    SelectTab(index);
    return TRUE;
}

void CPropertySheet::SelectTab(int index) {
    // Blocking currentChanged keeps a programmatic tab move from being handled as a user click.
    const QSignalBlocker block(m_tabs);
    m_tabs->setCurrentIndex(index);
}

void CPropertySheet::OnOK() {
    // A refusing active page keeps the sheet open. Only built pages get OnOK, since unbuilt ones
    // have no controls to read.
    if (CPropertyPage* current = GetActivePage(); current != nullptr && !current->OnKillActive()) return;
    for (CPropertyPage* page : m_pages)
        if (page->IsBuilt()) page->OnOK();
    EndDialog(IDOK);
}

// Cancel asks no page to let go and closes whatever they answer.
void CPropertySheet::OnCancel() {
    for (CPropertyPage* page : m_pages)
        if (page->IsBuilt()) page->OnCancel();
    EndDialog(IDCANCEL);
}
