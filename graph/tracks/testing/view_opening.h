#pragma once
// The graphics views' tests open a view through its document template and give its frame a
// fixed size, so the canvas and scroll positions they check do not depend on the screen.
#include "platform/qt/docview.h"
#include "platform/qt/frame.h"

namespace graphtest {

// The first view of `doc` as a `View`, its frame moved to (0, 0) and sized width x height;
// null when there is no document or its view is of another class.
template <class View>
View* FirstViewSized(CDocument* doc, int width, int height) {
    if (doc == nullptr) return nullptr;
    POSITION pos = doc->GetFirstViewPosition();
    auto* view = dynamic_cast<View*>(doc->GetNextView(pos));
    if (view != nullptr) view->GetParentFrame()->MoveWindow(0, 0, width, height);
    return view;
}

}  // namespace graphtest
