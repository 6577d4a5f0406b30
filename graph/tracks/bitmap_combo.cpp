/*
 * Runs an owner-drawn combo box whose items show bitmaps kept as item data pointers. Adding an
 * item stores its bitmap on the item before it and raises the shared item height to fit the
 * largest picture. DrawItem fills the item in the colours for its state and then blits the bitmap.
 * AddPictureBitmaps loads resource pictures and adds them with the first one doubled, as the
 * filling dialogs expect.
 */
#include "graph/tracks/bitmap_combo.h"

#include "platform/qt/afxdefs.h"
#include "platform/qt/images.h"

namespace graph {

namespace {
constexpr int kItemMargin = 6;
constexpr COLORREF kDisabledGrey = RGB(192, 192, 192);
}  // namespace

int CBitmapComboBox::AddBitmap(CBitmap* bitmap, const char* text) {
    return StoreBitmap(AddString(text != nullptr ? text : ""), bitmap);
}

int CBitmapComboBox::InsertBitmap(int index, CBitmap* bitmap, const char* text) {
    return StoreBitmap(InsertString(index, text != nullptr ? text : ""), bitmap);
}

int CBitmapComboBox::StoreBitmap(int added, CBitmap* bitmap) {
    // A failed insert is returned unchanged, and no data or height is set.
    if (added == CB_ERR || added == CB_ERRSPACE) return added;
    SetItemDataPtr(added - 1, bitmap);  // the item before: see the header
    // A null bitmap adds a zero size, so the largest size stays as it was.
    const CSize size = bitmap != nullptr ? bitmap->GetSize() : CSize();
    UpdateItemHeights(size.cx, size.cy);
    return added;
}

void CBitmapComboBox::UpdateItemHeights(int width, int height) {
    m_nMaxWidth = std::max(m_nMaxWidth, width);
    m_nMaxHeight = std::max(m_nMaxHeight, height);
    const auto itemHeight = static_cast<UINT>(m_nMaxHeight + kItemMargin);
    // Index -1 is the selection field, so it gets the same height as the list items; for example,
    // a largest picture 14 pixels high gives 20.
    for (int i = -1; i < GetCount(); ++i) SetItemHeight(i, itemHeight);
}

void CBitmapComboBox::MeasureItem(LPMEASUREITEMSTRUCT mis) {
    mis->itemWidth = static_cast<UINT>(m_nMaxWidth + 2);
    mis->itemHeight = static_cast<UINT>(m_nMaxHeight + 2);
}

void CBitmapComboBox::DrawItem(LPDRAWITEMSTRUCT dis) {
    // A disabled box paints the item grey and draws no focus rectangle.
    if (!IsWindowEnabled()) {
        FillItem(dis, kDisabledGrey, kDisabledGrey, GetSysColor(COLOR_WINDOWTEXT), FALSE);
        return;
    }
    if (dis->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
        if (dis->itemState & ODS_SELECTED)
            FillItem(dis, GetSysColor(COLOR_HIGHLIGHT), GetSysColor(COLOR_HIGHLIGHT), GetSysColor(COLOR_HIGHLIGHTTEXT),
                     TRUE);
        else
            FillItem(dis, GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_WINDOWTEXT), FALSE);
    }
    // DrawFocusRect inverts the pixels, so the next focus notification removes the rectangle
    // again.
    if (dis->itemAction & ODA_FOCUS) dis->pDC->DrawFocusRect(dis->rcItem);
}

void CBitmapComboBox::FillItem(LPDRAWITEMSTRUCT dis, COLORREF fill, COLORREF back, COLORREF text, BOOL selected) {
    CDC* dc = dis->pDC;
    CBrush brush(fill);
    CPen pen(PS_SOLID, 1, fill);
    CBrush* oldBrush = dc->SelectObject(&brush);
    CPen* oldPen = dc->SelectObject(&pen);
    // The pen and brush share the fill colour, so the rectangle covers the item with no visible
    // border.
    dc->Rectangle(dis->rcItem.left, dis->rcItem.top, dis->rcItem.right, dis->rcItem.bottom);
    const COLORREF oldBack = dc->SetBkColor(back);
    const COLORREF oldText = dc->SetTextColor(text);
    DrawItemBitmap(dis, selected);
    dc->SetTextColor(oldText);
    dc->SetBkColor(oldBack);
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
}

void CBitmapComboBox::DrawItemBitmap(LPDRAWITEMSTRUCT dis, BOOL /*selected*/) {
    // Items without a picture carry 0 or -1 as their data.
    if (dis->itemData == 0 || dis->itemData == static_cast<DWORD_PTR>(-1)) return;
    auto* bitmap = reinterpret_cast<CBitmap*>(dis->itemData);
    const CSize size = bitmap->GetSize();
    CDC memDC;
    memDC.CreateCompatibleDC(dis->pDC);
    CBitmap* old = memDC.SelectObject(bitmap);
    // Centres by the largest picture height; for example, a 20-high item at top 0 with
    // m_nMaxHeight 14 puts the bitmap at y 3.
    const int top = dis->rcItem.top + dis->rcItem.Height() / 2 - m_nMaxHeight / 2;
    dis->pDC->BitBlt(dis->rcItem.left + 2, top, size.cx, size.cy, &memDC, 0, 0, SRCCOPY);
    memDC.SelectObject(old);
}

void AddPictureBitmaps(CBitmapComboBox& box, std::span<CBitmap> bitmaps, std::span<const int> ids) {
    for (std::size_t i = 0; i < ids.size() && i < bitmaps.size(); ++i) {
        CBitmap& bitmap = bitmaps[i];
        const QPixmap picture = AfxLoadImage(ImageKind::Bitmap, ids[i]);
        bitmap.CreateBitmap(picture.width(), picture.height(), 1, 32, nullptr);
        bitmap.Image() = picture.toImage().convertToFormat(QImage::Format_RGB32);
        // With five ids this adds six items: items 0-4 get pictures 1-5, and item 5 gets none.
        if (i == 0) box.AddBitmap(&bitmap);
        box.AddBitmap(&bitmap);
    }
}

}  // namespace graph
