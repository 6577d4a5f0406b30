#pragma once
// What the main frame's commands hand to other parts of the program: the noise and profile
// graphs, the calculated-flights dialog and views, annualizing a scenario's output, the
// output-graphics preprocessor and windows and graph's shared noise-grid probe. Until those
// parts are linked in, FrameOperations records each call, in order, as "Operation arg ...",
// and answers as an empty result would; tests and the parts themselves install another. The
// output-graphics window operations record their call and then act on the window itself.
#include <memory>
#include <string>
#include <vector>

#include "platform/base/cstring.h"

class CStaticDoc;

namespace apx::app {

class FrameOperations {
public:
    FrameOperations() = default;
    virtual ~FrameOperations() = default;
    FrameOperations(const FrameOperations&) = delete;
    FrameOperations& operator=(const FrameOperations&) = delete;

    // The operations in use; a recording FrameOperations until another is set.
    static FrameOperations& Current();
    static void Set(std::unique_ptr<FrameOperations> operations);

    enum class AircraftKind { Civil, Military, Helicopter };
    virtual void ShowNoiseGraph(CStaticDoc& doc, AircraftKind kind);
    virtual void ShowProfileGraphs(CStaticDoc& doc, AircraftKind kind);
    // The profile graphs' own command, set by their family when it registers; the
    // recording operations run it after recording the call.
    using ProfileGraphsHandler = void (*)(CStaticDoc& doc, AircraftKind kind);
    static void SetProfileGraphsHandler(ProfileGraphsHandler handler);

    // The "View Flight Operations" dialog: its end code (682 records, 683 summary, 684
    // filtered records, others end the command) and the case or scenario chosen.
    virtual int RunCalcOpsDialog(CString& chosen);
    // The records (682), summary (683) or filtered (684) view of a calculated-operations
    // table of a case (scenarioLevel false) or a scenario.
    virtual void ShowCalcOpsView(CStaticDoc& doc, int endCode, bool scenarioLevel);
    // The dialog and views themselves, set by their family when it registers; the recording
    // operations run them after recording the call.
    struct CalcOpsHandlers {
        int (*runDialog)(CString& chosen) = nullptr;
        void (*showView)(CStaticDoc& doc, int endCode) = nullptr;
    };
    static void SetCalcOpsHandlers(CalcOpsHandlers handlers);

    // The scenario's output of the table of `templateId` made from its cases.
    virtual void AnnualizeScenarioOutput(const char* scenario, unsigned templateId);
    // The annualization itself, set by the output family when it registers; the recording
    // operations run it after recording the call.
    using AnnualizeHandler = int (*)(const char* scenario, unsigned templateId);
    static void SetAnnualizeHandler(AnnualizeHandler handler);
    // The output-graphics preprocessor on the chosen outputs (mode 0, or 1 for the area
    // coverage): the outputs it loaded that have a window to show, in its order, prepared or
    // not; std::bad_alloc when memory runs out.
    virtual std::vector<CString> PrepareOutputGraphics(const std::vector<CString>& outputs,
                                                       int mode);
    // The preparation itself, set by the output family when it registers; the recording
    // operations run it after recording the call and answer with its outputs.
    using PreparationHandler = std::vector<CString> (*)(const std::vector<CString>& outputs,
                                                        int mode);
    static void SetPreparationHandler(PreparationHandler handler);
    // A new output-graphics window on the output folder `folder` (the folder graph's views
    // are given from then on), through the template titled "Output".
    virtual void OpenOutputGraphicsWindow(const CString& folder);
    virtual bool IsOutputGraphicsOpen();
    // Closes every window open on the results of the output `name`: its contour tables' and
    // the output-graphics windows opened on its folder. Called before they are made anew or
    // go, so that no window keeps showing what the files no longer hold.
    void CloseOutputWindows(const CString& name);
    // Whether an output-graphics view has the keyboard focus.
    virtual bool IsOutputGraphicsFocused();
    // A temporary output view made and destroyed, which lets go of the shared noise-grid
    // probe and its grid file.
    virtual void ReleaseNoiseGridProbe();

    const std::vector<std::string>& Calls() const { return m_calls; }

protected:
    void Record(std::string call) { m_calls.push_back(std::move(call)); }

private:
    std::vector<std::string> m_calls;
};

}  // namespace apx::app
