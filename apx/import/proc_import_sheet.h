#pragma once
// The options sheets of the conversion logs.
// - CPSheetProcOrImport: the input page and the choices the log document reads: whether to
//   run the conversion (box 739), whether to import its results into the open study (box
//   740, possible only when a study was open as the sheet was made), and the folder given
//   on the input page, where the results and the log are written. An output folder in the
//   study folder is refused.
// - CPSheetTextToDbf ("Text to DBF") adds the Options and Track Data pages,
//   CPSheetRadarToBin ("Radar Processor") the Track Data page.
#include <cstdint>
#include <memory>

#include "apx/core/text/path_name.h"
#include "apx/import/proc_import_pages.h"
#include "apx/import/sheet_bases.h"
#include "platform/base/afxtypes.h"

class CPSheetProcOrImport;

class CPPageProcOrImport : public CPPageBase {
    DECLARE_DYNAMIC(CPPageProcOrImport)
public:
    CPPageProcOrImport(CPSheetProcOrImport* sheet, const char* filter);

    void SetLabels(UINT outputLabelId, UINT inputSuffixId);
    // With the conversion cleared only the output folder is checked.
    int Validate(BOOL report) override;

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;

    // The two boxes as the page was last left.
    BOOL ProcessChecked() const { return m_bProcessBox; }
    BOOL ImportChecked() const { return m_bImportBox; }

protected:
    void OnProcessBox();
    void EnableInput(BOOL enable);
    int ValidateOutputOnly(BOOL report);

    CPSheetProcOrImport* m_pProcSheet;
    BOOL m_bProcessBox = TRUE;
    BOOL m_bImportBox = TRUE;

    DECLARE_MESSAGE_MAP()
};

class CPSheetProcOrImport : public CPSheetBase {
    DECLARE_DYNAMIC(CPSheetProcOrImport)
public:
    // `filter` null: every file.
    CPSheetProcOrImport(UINT captionId, BOOL studyOpen, const char* filter, CWnd* parent = nullptr);
    ~CPSheetProcOrImport() override;

    // Both choices set and the input page's paths loaded.
    void ResetPaths() override;
    void SavePaths() override;
    // The input page: refused with its message when the output folder is in the study
    // folder; otherwise its boxes become the choices.
    BOOL CheckPage(CPropertyPage* page, int flag) override;
    CPPageBase* GetFilePage() override { return m_pInputPage.get(); }
    CPPageProcOrImport* GetInputPage() const { return m_pInputPage.get(); }

    // The folder given on the input page.
    virtual const apx::core::CPathName& GetInputDirectory() const;
    // Whether the import may follow and is asked for.
    BOOL ImportRequested() const { return m_bStudyOpen && m_bImport; }

    CPropertyPage* m_pCurrentPage = nullptr;
    BOOL m_bProcess = TRUE;
    BOOL m_bImport = FALSE;
    BOOL m_bStudyOpen = FALSE;

protected:
    // Whether the input page's output folder may be written: not the study folder or in it.
    BOOL CheckOutsideStudy();

    std::unique_ptr<CPPageProcOrImport> m_pInputPage;
};

class CPSheetRadarToBin : public CPSheetProcOrImport {
    DECLARE_DYNAMIC(CPSheetRadarToBin)
public:
    CPSheetRadarToBin(BOOL studyOpen, const char* filter, CWnd* parent = nullptr);

    void ResetPaths() override;
    void SavePaths() override;
    CPPageTrackData& GetTrackPage() { return m_trackPage; }
    const CPPageTrackData& GetTrackPage() const { return m_trackPage; }

protected:
    CPPageTrackData m_trackPage;
};

class CPSheetTextToDbf : public CPSheetProcOrImport {
    DECLARE_DYNAMIC(CPSheetTextToDbf)
public:
    CPSheetTextToDbf(BOOL studyOpen, const char* filter, CWnd* parent = nullptr);

    void ResetPaths() override;
    void SavePaths() override;
    // The Options page's box 740 becomes the import choice.
    BOOL CheckPage(CPropertyPage* page, int flag) override;
    // Flights into the study need a case, whichever page OK is pressed on.
    void OnOK() override;

    CPPageImportOptions& GetOptionsPage() { return m_optionsPage; }
    CPPageTrackData& GetTrackPage() { return m_trackPage; }

protected:
    CPPageImportOptions m_optionsPage;
    CPPageTrackData m_trackPage;
};

namespace apx::import {
// The message that flights into the study need a case, under the text sheet's caption.
void ReportCasesRequired();
}  // namespace apx::import
