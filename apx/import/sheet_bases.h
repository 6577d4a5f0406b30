#pragma once
// The bases of the processing sheets: the sheet with its OK handling and button layout, and
// the first page that asks for an input file and an output folder, checks them, browses for
// them and remembers them in the study.
#include <utility>

#include "apx/core/text/path_name.h"
#include "apx/core/text/restricted_string.h"
#include "apx/core/text/string_ex.h"
#include "platform/qt/propsheet.h"

class CPPageBase;

class CPSheetBase : public CPropertySheet {
    DECLARE_DYNAMIC(CPSheetBase)
public:
    explicit CPSheetBase(const char* caption, CWnd* parent = nullptr) : CPropertySheet(caption, parent) {}

    // The sheet's state reset and its file page's remembered paths reloaded.
    virtual void ResetPaths() = 0;
    // The file page's paths stored.
    virtual void SavePaths() = 0;
    // Whether the sheet accepts the page before it closes.
    virtual BOOL CheckPage(CPropertyPage* page, int flag) = 0;
    virtual CPPageBase* GetFilePage() = 0;

    BOOL OnInitDialog() override;
    void OnOK() override;

    // The left edges of OK and Cancel spread across a sheet `width` wide with buttons
    // `buttonWidth` wide: three equal gaps.
    static std::pair<int, int> SpreadButtons(int width, int buttonWidth);

protected:
    // The framework's sheets have no Apply button: OK and Cancel are spread across the sheet.
    void SpaceButtons();
};

class CPPageBase : public CPropertyPage {
    DECLARE_DYNAMIC(CPPageBase)
public:
    // `filter` null: every file.
    CPPageBase(CPSheetBase* sheet, UINT idTemplate, const char* filter = nullptr);

    // 0 when both paths are sound, else the control to put the focus in (kInputControl or
    // kOutputControl); `report` shows why.
    virtual int Validate(BOOL report);
    // The study's remembered input file and output folder into the page.
    virtual int LoadPaths();
    virtual void SavePaths();

    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;

    const apx::core::CPathName& GetInputFile() const { return m_inputFile; }
    const apx::core::CPathName& GetOutputFolder() const { return m_outputFolder; }

    static constexpr int kInputControl = 743;
    static constexpr int kOutputControl = 742;

protected:
    void OnBrowseInput();
    void OnBrowseOutput();
    // The label with its suffix, when there is one.
    static CString LabelText(const apx::core::CStringEx& label, const apx::core::CStringEx& suffix);
    // Reads a control into `path`; false when its text was refused.
    bool ReadPath(int id, apx::core::CPathName& path, bool& wasEmpty);
    // The output folder becomes the input file's folder.
    bool InputFolder();
    void ReportInvalid(bool wasEmpty, const apx::core::CStringEx& label,
                       const apx::core::CStringEx& suffix) const;

    CPSheetBase* m_pSheet;
    apx::core::CPathName m_inputFile;
    apx::core::CPathName m_outputFolder;
    apx::core::CStringEx m_inputLabel;
    apx::core::CStringEx m_outputLabel;
    apx::core::CStringEx m_inputSuffix;
    apx::core::CStringEx m_outputSuffix;
    apx::core::CPipeTokens m_filter;

    DECLARE_MESSAGE_MAP()
};
