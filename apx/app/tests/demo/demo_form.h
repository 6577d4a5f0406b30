#pragma once
// The demonstration record form, the framework's reference for the forms of the tables:
// a document read from a table of the study, and a form view made from a dialog template
// (runways.dlg) in an MDI child frame. The form shows the record chosen in its list, marks
// itself changed as the user types, and stores the record on the command ID_DEMO_COMMIT,
// which reaches it through the command routing; its update handlers enable the command
// and fill the status pane ID_DEMO_STATE.
#include <string>
#include <vector>

#include "apx/app/tests/demo/demo_ids.h"
#include "platform/qt/docview.h"

class CWinApp;
class CMultiDocTemplate;

// One row of runway.dbf.
struct DemoRunway {
    std::string end1, end2, airport;
    int width = 0;
    bool isRunway = true;  // else a helipad
};

class CDemoRunwayDoc : public CDocument {
    DECLARE_DYNCREATE(CDemoRunwayDoc)
public:
    const std::vector<DemoRunway>& Runways() const { return m_runways; }
    // Stores row `index` and tells the other views.
    void UpdateRunway(CView* sender, int index, const DemoRunway& runway);

    BOOL OnOpenDocument(const char* path) override;
    // Titled by the template ("Runways"), not by the file name.
    void SetPathName(const char* path, BOOL addToMRU = TRUE) override;

private:
    std::vector<DemoRunway> m_runways;
};

class CDemoRunwayForm : public CFormView {
    DECLARE_DYNCREATE(CDemoRunwayForm)
public:
    CDemoRunwayForm();
    void OnInitialUpdate() override;
    CDemoRunwayDoc* GetDocument() const { return static_cast<CDemoRunwayDoc*>(m_pDocument); }

protected:
    void OnListSelChange();
    void OnFieldChange();
    void OnCommit();
    void OnUpdateCommit(CCmdUI* ui);
    void OnUpdateState(CCmdUI* ui);
    DECLARE_MESSAGE_MAP()

private:
    static std::string ListText(const DemoRunway& runway);
    void FillList();
    void ShowRecord();
    bool ReadRecord(DemoRunway& out);
    int m_current = -1;     // the document's row shown, -1 for none
    bool m_changed = false;  // the fields differ from the row since it was shown
    bool m_showing = false;  // code is filling the fields (an edit reports that change too)
};

namespace demo {

// Registers the demonstration's resources and classes and adds its document template to
// `app`; returns the template.
CMultiDocTemplate* InstallDemo(CWinApp& app);

}  // namespace demo
