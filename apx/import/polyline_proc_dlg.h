#pragma once
// The Polyline Processor (template 178): File > Import Data into Study > Polyline TXT File.
// A text file of latitude/longitude polylines becomes a drawing of the same name in the
// study folder, projected about the study origin; the file is remembered in the study.
#include "platform/base/cstring.h"
#include "platform/qt/dialog.h"

class CPolylineProcDlg : public CDialog {
    DECLARE_DYNAMIC(CPolylineProcDlg)
public:
    explicit CPolylineProcDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;

    CString m_polylineFile;
    CString m_originLat;
    CString m_originLon;

protected:
    void OnBrowse();
    DECLARE_MESSAGE_MAP()
};

namespace apx::import {
// The runner of the frame's command: the dialog, modal over `parent`.
void RunPolylineProcessor(CWnd* parent);
}  // namespace apx::import
