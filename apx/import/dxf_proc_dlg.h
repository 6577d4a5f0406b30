#pragma once
// The DXF Processor (template 177): File > Import Data into Study > AutoCAD DXF File. The
// drawing is converted by drawport into a .cad beside it, placed by one runway whose two
// ends are given in drawing units and in study coordinates; the file is remembered in the
// study.
#include "platform/base/cstring.h"
#include "platform/qt/dialog.h"

class CDxfProcDlg : public CDialog {
    DECLARE_DYNAMIC(CDxfProcDlg)
public:
    explicit CDxfProcDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;

    CString m_dxfFile;
    // The runway's ends in study coordinates (nautical miles) and in drawing units.
    double m_apxX1 = 0.0, m_apxY1 = 0.0, m_apxX2 = 1.0, m_apxY2 = 1.0;
    double m_cadX1 = 0.0, m_cadY1 = 0.0, m_cadX2 = 1.0, m_cadY2 = 1.0;
    // How long drawport may take: one that has not ended by then is stopped and has failed,
    // so that a drawing it never finishes cannot hold the program.
    int m_converterSeconds = 600;

protected:
    void OnBrowse();
    // The configuration drawport reads.
    std::string ConfigText() const;
    DECLARE_MESSAGE_MAP()
};

namespace apx::import {
void RunDxfProcessor(CWnd* parent);
}  // namespace apx::import
