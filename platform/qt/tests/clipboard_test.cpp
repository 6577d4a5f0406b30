// The clipboard: nothing is changed unless it is open, and 8-bit text with CR LF lines goes
// over as written.
#include <gtest/gtest.h>

#include "platform/qt/clipboard.h"

namespace {

TEST(Clipboard, TextGoesOverOnlyWhileItIsOpen) {
    EXPECT_FALSE(AfxEmptyClipboard());
    EXPECT_FALSE(AfxSetClipboardText("not open"));
    EXPECT_FALSE(AfxCloseClipboard());

    ASSERT_TRUE(AfxOpenClipboard(nullptr));
    EXPECT_TRUE(AfxEmptyClipboard());
    const CString text("KEY NAME\r\nA01 caf\xE9\r\n");
    EXPECT_TRUE(AfxSetClipboardText(text));
    EXPECT_TRUE(AfxCloseClipboard());
    EXPECT_STREQ(AfxGetClipboardText(), text);
    EXPECT_FALSE(AfxSetClipboardText("closed again"));
    EXPECT_STREQ(AfxGetClipboardText(), text);
}

}  // namespace
