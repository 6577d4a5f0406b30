#pragma once
// The text rules list boxes and combo boxes share: the compare of sorted insertion, the
// searches and the columns of tabbed texts. `rowText(i)` gives row i's text (CString).
#include <strings.h>

#include <cstring>
#include <vector>

#include "platform/base/cstring.h"

// The compare of sorted list and combo boxes: ordinal, case-insensitive, 8-bit.
int AfxCompareListText(const char* a, const char* b);

// Where a sorted box puts `text`: after every row that compares lower or equal.
template <class RowText>
int AfxSortedListPosition(int count, const char* text, RowText&& rowText) {
    int lo = 0, hi = count;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (AfxCompareListText(rowText(mid), text) <= 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// The first row after `startAfter` (from the top when it is -1 or past the end), wrapping,
// whose text begins with `text` (or, `exact`, equals it), case ignored; -1 when none. An
// empty prefix matches the first row searched.
template <class RowText>
int AfxFindListText(int count, int startAfter, const char* text, bool exact, RowText&& rowText) {
    const char* wanted = text != nullptr ? text : "";
    const size_t length = std::strlen(wanted);
    const int first = startAfter < 0 || startAfter >= count ? 0 : startAfter + 1;
    for (int k = 0; k < count; ++k) {
        const int row = (first + k) % count;
        const CString shown = rowText(row);
        if (exact ? AfxCompareListText(shown, wanted) == 0
                  : ::strncasecmp(shown, wanted, length) == 0)
            return row;
    }
    return -1;
}

// Where each column of a tabbed text starts, from the text's left edge: `widths` are the
// columns' widths, `stop(n)` the n-th tab stop (0, 1, ..., rising). A tab goes to the first
// stop past the text before it, so a column whose stop lies inside that text moves on to
// the next stop instead of being drawn over it.
template <class Stop>
std::vector<int> AfxTabbedColumnStarts(const std::vector<int>& widths, Stop&& stop) {
    std::vector<int> starts;
    int x = 0;
    int next = 0;
    for (size_t i = 0; i < widths.size(); ++i) {
        if (i > 0) {
            while (stop(next) <= x) ++next;
            x = stop(next++);
        }
        starts.push_back(x);
        x += widths[i];
    }
    return starts;
}
