#pragma once
// The Profile Graphs commands of the civil, military and helicopter submenus: the selection
// dialog of the family (aircraft, operation, case, runway, profiles, graph types), whose OK
// saves the study and has flight compute the chosen profiles in its profile mode, then one
// chart window per chosen graph type. Each family's last choice is kept for the program run.
#include <vector>

#include "apx/core/values/code_list.h"
#include "apx/profiles/calc_profile_pt_doc.h"
#include "platform/qt/dialog.h"

class CStaticDoc;

namespace apx::profiles {

enum class GraphFamily { Civil, Military, Helicopter };

struct ProfileGraphSelection {
    ProfileGraphKey key;
    std::vector<CString> profiles;  // profile identifier (8) and stage
    // Civil and military: thrust, altitude, speed; helicopters: operational mode, altitude, speed.
    bool graphs[3] = {false, false, false};
};
ProfileGraphSelection& GraphSelectionOf(GraphFamily family);

// The command: `points` is the civil fixed-point document the charts are views of.
void ShowProfileGraphs(CStaticDoc& points, GraphFamily family);

}  // namespace apx::profiles

// Dialog 133 for civil airplanes (and, through its subclass, military ones).
class CProfGraphsSelectDlg : public CDialog {
    DECLARE_DYNAMIC(CProfGraphsSelectDlg)
public:
    explicit CProfGraphsSelectDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    // Whether flight ended with 0 or 1 on the last OK.
    bool RunSucceeded() const { return m_runSucceeded; }

protected:
    CProfGraphsSelectDlg(apx::profiles::GraphFamily family, UINT templateId, CWnd* parent);
    apx::profiles::ProfileGraphSelection& Selection() const;
    const apx::core::CodeList& Operations() const;
    // The identifier documents' class for the family's profiles.
    const char* ProfileDocClass() const;
    // The case and runway of the run: FALSE, after the family's message, without one.
    virtual BOOL ReadCaseAndRunway(apx::profiles::ProfileGraphKey& key);
    virtual void InitPlaceControls();

    void FillAircraft();
    void FillProfiles(bool selectAll);
    CString SelectedText(int id) const;
    void OnAircraftOrOperation();
    void OnRunway();
    void OnGraphType(UINT id);
    void OnOkButton() { OnOK(); }
    void OnCancelButton() { OnCancel(); }
    DECLARE_MESSAGE_MAP()

    apx::profiles::GraphFamily m_family;
    bool m_runSucceeded = false;
};

class CMilProfGraphsSelectDlg : public CProfGraphsSelectDlg {
    DECLARE_DYNAMIC(CMilProfGraphsSelectDlg)
public:
    explicit CMilProfGraphsSelectDlg(CWnd* parent = nullptr);
};

// Dialog 227: helicopters fly from the study's first runway end or helipad in its first case.
class CHeloProfGraphsSelectDlg : public CProfGraphsSelectDlg {
    DECLARE_DYNAMIC(CHeloProfGraphsSelectDlg)
public:
    explicit CHeloProfGraphsSelectDlg(CWnd* parent = nullptr);

protected:
    BOOL ReadCaseAndRunway(apx::profiles::ProfileGraphKey& key) override;
    void InitPlaceControls() override;
};
