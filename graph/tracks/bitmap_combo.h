#pragma once
// CBitmapComboBox: an owner-drawn combo box whose items are pictures (line styles, widths,
// fill patterns). Each item's data is a CBitmap* owned by the dialog that fills the box, or
// 0 / -1 for an item without one.
//
// AddBitmap and InsertBitmap give the bitmap to the item before the new one: the filling
// dialogs add their first bitmap twice and map a selection i to style or pattern i + 1, so
// the box ends with one item without a picture.
#include <array>
#include <span>

#include "platform/qt/combobox.h"
#include "platform/qt/gdi.h"

namespace graph {

class CBitmapComboBox : public CComboBox {
public:
    // The new item's index, or CB_ERR / CB_ERRSPACE when it could not be inserted.
    int AddBitmap(CBitmap* bitmap, const char* text = nullptr);
    int InsertBitmap(int index, CBitmap* bitmap, const char* text = nullptr);
    // Raises the largest picture size and sets every item's height from it.
    void UpdateItemHeights(int width, int height);

    void MeasureItem(LPMEASUREITEMSTRUCT mis) override;
    void DrawItem(LPDRAWITEMSTRUCT dis) override;

    int m_nMaxWidth = 0;
    int m_nMaxHeight = 0;

protected:
    void DrawItemBitmap(LPDRAWITEMSTRUCT dis, BOOL selected);

private:
    int StoreBitmap(int added, CBitmap* bitmap);
    void FillItem(LPDRAWITEMSTRUCT dis, COLORREF fill, COLORREF back, COLORREF text, BOOL selected);
};

// The pictures of the line styles 1-5 and of the symbols 1-5 (square, diamond, circle,
// triangle, cross), as resource bitmap ids.
inline constexpr std::array<int, 5> kLineStyleBitmaps{244, 245, 246, 247, 248};
inline constexpr std::array<int, 5> kSymbolBitmaps{253, 250, 249, 252, 251};

// Loads the bitmaps `ids` into `bitmaps` (one each, kept by the caller) and adds them to
// `box`, the first twice, so that selection i is choice i + 1.
void AddPictureBitmaps(CBitmapComboBox& box, std::span<CBitmap> bitmaps, std::span<const int> ids);

}  // namespace graph
