#pragma once
// Import QRV File (template 205): the QRV input file, the offset that moves its positions
// (degrees of latitude and longitude, or nautical miles north and east) and the cases that
// take its operations. OK checks the fields and the offsets' ranges, reads the file into the
// study and reports the outcome.
#include <string>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/qt/dialog.h"

class CQRVImportDlg : public CDialog {
    DECLARE_DYNAMIC(CQRVImportDlg)
public:
    explicit CQRVImportDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;

    // The first empty field (file, X offset, Y offset) or no chosen case is shown and
    // refused; otherwise the file and the offsets are taken.
    BOOL ValidateInput();
    // Reads the input file into the study: 1 when it was read, 0 when it could not be opened.
    int ReadQrvFile();

    CString m_inputFile;
    double m_xOffset = 0.0;  // degrees of longitude (Lat/Long) or nautical miles east (X/Y)
    double m_yOffset = 0.0;  // degrees of latitude or nautical miles north
    std::vector<CString> m_selectedCases;
    char m_offsetMode = 'Y';  // 'Y' Lat/Long, 'N' X/Y

protected:
    void OnLatLong();
    void OnXY();
    void OnBrowse();
    DECLARE_MESSAGE_MAP()

private:
    // Both offsets 0 in the degree formats or in the X/Y format, with their labels.
    void ShowOffsetMode(bool degrees);
    void FillCases();
    void ShowStudyOrigin();
    void ReportOutcome(int result) const;
    std::string LeftOutText() const;

    int m_skippedLines = 0;
    int m_usableEntries = 0;
    std::vector<std::string> m_leftOut;
    std::string m_damage;
};
