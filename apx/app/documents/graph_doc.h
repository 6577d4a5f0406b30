#pragma once
// Documents whose records the program graphs after the user picks them in a selection
// dialog (the NPD curves): the menu command hands them the graph window it came from, or
// none from the main menu.
class CView;

namespace apx::app {

class GraphDocument {
public:
    virtual ~GraphDocument() = default;
    virtual void ShowGraph(CView* graph) = 0;
};

}  // namespace apx::app
