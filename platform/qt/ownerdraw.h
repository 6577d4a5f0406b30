#pragma once
// Owner-drawn control items: what a control asks its program to measure and to draw. The
// control's MeasureItem and DrawItem answer; by default they pass the request to the parent
// window as WM_MEASUREITEM / WM_DRAWITEM (wParam the control's id, lParam the structure).
#include "platform/qt/dc.h"

enum : UINT { WM_DRAWITEM = 0x002B, WM_MEASUREITEM = 0x002C };
enum : UINT { ODT_COMBOBOX = 3, ODT_BUTTON = 4 };
enum : UINT { ODA_DRAWENTIRE = 0x1, ODA_SELECT = 0x2, ODA_FOCUS = 0x4 };
enum : UINT { ODS_SELECTED = 0x1, ODS_DISABLED = 0x4, ODS_FOCUS = 0x10, ODS_COMBOBOXEDIT = 0x1000 };

struct MEASUREITEMSTRUCT {
    UINT CtlType = 0;
    UINT CtlID = 0;
    UINT itemID = 0;
    UINT itemWidth = 0;
    UINT itemHeight = 0;
    DWORD_PTR itemData = 0;
};
using LPMEASUREITEMSTRUCT = MEASUREITEMSTRUCT*;

struct DRAWITEMSTRUCT {
    UINT CtlType = 0;
    UINT CtlID = 0;
    UINT itemID = 0;  // -1 (as unsigned) for an empty selection field
    UINT itemAction = ODA_DRAWENTIRE;
    UINT itemState = 0;
    HWND hwndItem = 0;
    CDC* pDC = nullptr;  // valid during the call only
    CRect rcItem;
    DWORD_PTR itemData = 0;
};
using LPDRAWITEMSTRUCT = DRAWITEMSTRUCT*;

class QPainter;
class QRect;
class QWidget;

// Framework use: runs `draw` with a DRAWITEMSTRUCT for `painter` over `rect` of control
// `wnd`'s widget, whose Qt state gives the item state.
template <class Draw>
void AfxDrawOwnerItem(QPainter& painter, const CRect& rect, UINT state, UINT type, UINT id, HWND hwnd, UINT item,
                      DWORD_PTR data, Draw&& draw) {
    CDC dc(&painter);
    DRAWITEMSTRUCT dis;
    dis.CtlType = type;
    dis.CtlID = id;
    dis.itemID = item;
    dis.itemState = state;
    dis.hwndItem = hwnd;
    dis.pDC = &dc;
    dis.rcItem = rect;
    dis.itemData = data;
    draw(&dis);
}
