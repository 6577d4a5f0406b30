#pragma once
// The Population Processor (template 175, File > Import Data into Study > Census 2000
// PL94-171 Files) and the TIGER Processor (template 176, TIGER 2000 Line Files): a rectangle
// around the study origin and the states or counties to take from the public files, handed
// to popmill or linemill, which write the study's population or TIGER/Line layer.
#include <string>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/qt/dialog.h"

class CPopProcDlg : public CDialog {
    DECLARE_DYNAMIC(CPopProcDlg)
public:
    explicit CPopProcDlg(CWnd* parent = nullptr, UINT idTemplate = 0);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;

    std::string m_programFolder;
    double m_originLat = 0.0;  // degrees
    double m_originLon = 0.0;
    double m_left = 8.0, m_right = 8.0, m_top = 8.0, m_bottom = 8.0;  // nautical miles
    CString m_inputDir;
    std::vector<int> m_selectedStates;

protected:
    void OnBrowse();
    // The input folder remembered in the study for this processor.
    virtual CString& RememberedFolder();
    // FALSE, with the message shown, when nothing is chosen to process.
    virtual BOOL CheckSelection();
    virtual std::string ConfigText(const std::string& studyFolder) const;
    virtual const char* ProgramName() const { return "popmill"; }
    virtual const char* ConfigName() const { return "popmill.cfg"; }
    virtual const char* ShownProgramName() const { return "Popmill.exe"; }
    // The typed input folder with its separator.
    std::string InputFolder() const;
    void ShowStates();
    CString OriginText(bool longitude) const;

    CString m_latText, m_lonText;

    DECLARE_MESSAGE_MAP()
};

class CTigerProcDlg : public CPopProcDlg {
    DECLARE_DYNAMIC(CTigerProcDlg)
public:
    explicit CTigerProcDlg(CWnd* parent = nullptr);

protected:
    void OnStateChange();
    void OnAddCounties();
    void OnRemoveCounties();
    CString& RememberedFolder() override;
    BOOL CheckSelection() override;
    std::string ConfigText(const std::string& studyFolder) const override;
    const char* ProgramName() const override { return "linemill"; }
    const char* ConfigName() const override { return "linemill.cfg"; }
    const char* ShownProgramName() const override { return "Linemill.exe"; }

    std::vector<std::string> m_counties;

    DECLARE_MESSAGE_MAP()
};

namespace apx::import {
void RunPopulationProcessor(CWnd* parent);
void RunTigerProcessor(CWnd* parent);
}  // namespace apx::import
