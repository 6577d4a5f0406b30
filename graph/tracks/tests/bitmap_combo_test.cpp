// The bitmap combo box: which item gets which picture, and how items are drawn.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTest>

#include "graph/tracks/bitmap_combo.h"
#include "platform/qt/dialog.h"
#include "platform/qt/testing/fwtest.h"

namespace {

using namespace graph;

// Dialog template for the fixture: one owner-drawn, fixed-height drop-down list combo box with id
// 501, which SetUp subclasses as the CBitmapComboBox under test.
constexpr const char* kBox = R"(
dialog 9310 "Box" 0 0 120 60 font 8 style popup caption sysmenu modalframe
  combobox      501 ""        8   8  90 80 dropdownlist ownerdrawfixed vscroll tabstop
end
)";

class BitmapCombo : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterDialogTemplates(kBox);
        ASSERT_TRUE(dlg.Create(9310));
        ASSERT_TRUE(box.SubclassDlgItem(501, &dlg));
        // Each of the five bitmaps is filled with one solid colour, so a single sampled pixel
        // tells which picture an item drew.
        const COLORREF colours[] = {RGB(255, 0, 0), RGB(0, 160, 0), RGB(0, 0, 255), RGB(255, 128, 0), RGB(128, 0, 128)};
        for (int i = 0; i < 5; ++i) {
            // All pictures are 30 wide; only the last is 12 tall, the rest 8, so the box's largest
            // height comes from bitmap 4 alone.
            bitmaps[i].CreateBitmap(30, i == 4 ? 12 : 8, 1, 32, nullptr);
            bitmaps[i].Image().fill(AfxColor(colours[i]));
        }
    }
    void TearDown() override { dlg.DestroyWindow(); }
    void FillStyles() {
        // The first bitmap is passed twice, yet AddBitmap must still return 0 to 5, one new index
        // for each call.
        CBitmap* order[] = {&bitmaps[0], &bitmaps[0], &bitmaps[1], &bitmaps[2], &bitmaps[3], &bitmaps[4]};
        for (int i = 0; i < 6; ++i) EXPECT_EQ(box.AddBitmap(order[i]), i);
    }
    // Draws item `index` as the box would, into a fresh white image.
    QImage Draw(int index, UINT state = 0) {
        // 60 wide leaves room right of the 30-wide picture, where x = 45 samples only the
        // background the box paints.
        QImage image(60, box.m_nMaxHeight + 6, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        CDC dc(&painter);
        DRAWITEMSTRUCT dis;
        dis.CtlType = ODT_COMBOBOX;
        dis.itemID = static_cast<UINT>(index);
        dis.itemState = state;
        dis.pDC = &dc;
        dis.rcItem = CRect(0, 0, image.width(), image.height());
        // The draw uses whatever the box stores as the item's data, just as a real owner-draw
        // message would.
        dis.itemData = box.GetItemData(index);
        box.DrawItem(&dis);
        // Ending the painter finishes its drawing into the image before the image is returned.
        painter.end();
        return image;
    }

    CDialog dlg{9310};
    CBitmapComboBox box;
    CBitmap bitmaps[5];
};

TEST_F(BitmapCombo, SixAddsOfAABCDEShowABCDEAndAnEmptySixthItem) {
    FillStyles();
    ASSERT_EQ(box.GetCount(), 6);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(box.GetItemDataPtr(i), &bitmaps[i]) << i;
    EXPECT_EQ(box.GetItemData(5), 0u);
    EXPECT_EQ(box.m_nMaxWidth, 30);
    EXPECT_EQ(box.m_nMaxHeight, 12);
    // Every item reports height 18, including index -1, which for a combo box means its selection
    // field.
    for (int i = -1; i < 6; ++i) EXPECT_EQ(box.GetItemHeight(i), 18) << i;

    for (int i = 0; i < 5; ++i) {
        const QImage item = Draw(i);
        // Mid-height at x = 10 lies inside the picture, so the pixel must match that bitmap's
        // solid colour.
        EXPECT_EQ(item.pixel(10, item.height() / 2), bitmaps[i].Image().pixel(0, 0)) << i;
        EXPECT_EQ(item.pixel(45, item.height() / 2), QColor(Qt::white).rgb()) << "window colour right of it";
    }
    const QImage empty = Draw(5);
    EXPECT_EQ(empty.pixel(10, empty.height() / 2), QColor(Qt::white).rgb());
}

TEST_F(BitmapCombo, SelectedAndDisabledItemsHaveTheirBackground) {
    FillStyles();
    const QImage selected = Draw(1, ODS_SELECTED);
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    EXPECT_EQ(selected.pixel(45, 2), AfxColor(highlight).rgb());
    EXPECT_EQ(selected.pixel(10, selected.height() / 2), bitmaps[1].Image().pixel(0, 0));
    box.EnableWindow(FALSE);
    const QImage disabled = Draw(2, ODS_SELECTED);
    // Once the window is disabled, a selected item gets a light grey background instead of the
    // highlight colour.
    EXPECT_EQ(disabled.pixel(45, 2), qRgb(192, 192, 192));
    EXPECT_EQ(disabled.pixel(10, disabled.height() / 2), bitmaps[2].Image().pixel(0, 0));
}

TEST_F(BitmapCombo, MeasuresTheLargestPicture) {
    // Only the largest width and height reported so far count: 40 and 9 come back from MeasureItem
    // as 42 and 11.
    box.UpdateItemHeights(40, 9);
    box.UpdateItemHeights(20, 5);
    MEASUREITEMSTRUCT mis;
    box.MeasureItem(&mis);
    EXPECT_EQ(mis.itemWidth, 42u);
    EXPECT_EQ(mis.itemHeight, 11u);
    // Inserting at 0 returns 0 each time, with or without text, and each insert adds one item.
    EXPECT_EQ(box.InsertBitmap(0, &bitmaps[0], "first"), 0);
    EXPECT_EQ(box.InsertBitmap(0, &bitmaps[1]), 0);
    EXPECT_EQ(box.GetCount(), 2);
}

}  // namespace
