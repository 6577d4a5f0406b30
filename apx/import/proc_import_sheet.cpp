/*
 * Implements the processing sheets and their input page, which takes an input file, an output
 * folder and two boxes: convert, and import into the study. When the input page is left, the sheet
 * copies the boxes into m_bProcess and m_bImport, and later pages read those flags.
 * CPSheetRadarToBin adds the Track Data page and CPSheetTextToDbf adds Options and Track Data.
 * Each ResetPaths loads the paths and page settings, and each SavePaths writes them back. An
 * output folder inside the open study folder is refused.
 */
#include "apx/import/proc_import_sheet.h"

#include <string>

#include "apx/app/study_app.h"
#include "apx/core/text/general_helpers.h"
#include "apx/import/proc_import_paths.h"
#include "apx/res/ids.h"
#include "platform/base/string_source.h"

using apx::core::CPathName;

namespace {

// The open study's folder without its trailing separator; empty without a study.
std::string SheetStudyFolder() {
    auto* app = dynamic_cast<CStudyApp*>(AfxGetApp());
    std::string folder = app != nullptr ? app->GetStudyPath() : std::string();
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

// Returns the last path component, or the whole text when there is no '/': "/data/study" gives
// "study".
std::string FolderName(const std::string& folder) {
    const size_t slash = folder.rfind('/');
    return slash == std::string::npos ? folder : folder.substr(slash + 1);
}

}  // namespace

// ---- CPPageProcOrImport

IMPLEMENT_DYNAMIC(CPPageProcOrImport, CPPageBase)

BEGIN_MESSAGE_MAP(CPPageProcOrImport, CPPageBase)
ON_BN_CLICKED(739, OnProcessBox)
END_MESSAGE_MAP()

CPPageProcOrImport::CPPageProcOrImport(CPSheetProcOrImport* sheet, const char* filter)
    : CPPageBase(sheet, IDD_PAGE_INPUT_FILE, filter), m_pProcSheet(sheet) {}

// The output label names the output field in messages, and the input suffix completes the convert
// box's caption; the sheets' constructors call this.
void CPPageProcOrImport::SetLabels(UINT outputLabelId, UINT inputSuffixId) {
    m_outputLabel.LoadString(outputLabelId);
    m_inputSuffix.LoadString(inputSuffixId);
}

BOOL CPPageProcOrImport::OnInitDialog() {
    CPPageBase::OnInitDialog();
    SetDlgItemText(IDC_PROC_INPUT_BOX, LabelText(m_inputLabel, m_inputSuffix));
    // The import box is usable only with an open study, and its caption then names the study
    // folder.
    const std::string study = m_pProcSheet->m_bStudyOpen ? SheetStudyFolder() : std::string();
    if (CWnd* import = GetDlgItem(IDC_PROC_IMPORT_BOX)) {
        if (!study.empty()) import->SetWindowText(("Import to study - " + FolderName(study)).c_str());
        import->EnableWindow(study.empty() ? FALSE : TRUE);
    }
    // Focus goes to the input field when converting, otherwise to the output folder. Returning
    // FALSE keeps that focus instead of the default one.
    if (CWnd* focus = GetDlgItem(m_pProcSheet->m_bProcess ? kInputControl : kOutputControl)) focus->SetFocus();
    return FALSE;
}

BOOL CPPageProcOrImport::OnSetActive() {
    // The boxes are set from the sheet's state each time the page is shown, and the input controls
    // follow the convert choice.
    CheckDlgButton(IDC_PROC_IMPORT_BOX, m_pProcSheet->ImportRequested() ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_PROC_INPUT_BOX, m_pProcSheet->m_bProcess ? BST_CHECKED : BST_UNCHECKED);
    EnableInput(m_pProcSheet->m_bProcess);
    return TRUE;
}

void CPPageProcOrImport::EnableInput(BOOL enable) {
    for (const int id : {kInputControl, static_cast<int>(IDC_PAGE_INPUT_BROWSE)})
        if (CWnd* control = GetDlgItem(id)) control->EnableWindow(enable);
}

void CPPageProcOrImport::OnProcessBox() { EnableInput(IsDlgButtonChecked(IDC_PROC_INPUT_BOX) == BST_CHECKED); }

// Records both boxes, then validates the input and output when converting, or only the output
// folder when importing earlier results.
int CPPageProcOrImport::Validate(BOOL report) {
    m_bProcessBox = IsDlgButtonChecked(IDC_PROC_INPUT_BOX) == BST_CHECKED;
    m_bImportBox = IsDlgButtonChecked(IDC_PROC_IMPORT_BOX) == BST_CHECKED;
    return m_bProcessBox ? CPPageBase::Validate(report) : ValidateOutputOnly(report);
}

// Without the conversion the results of an earlier one are imported from the output folder.
int CPPageProcOrImport::ValidateOutputOnly(BOOL report) {
    CString inputText, outputText;
    GetDlgItemText(kInputControl, inputText);
    GetDlgItemText(kOutputControl, outputText);
    bool wasEmpty = false;
    const bool readable = ReadPath(kOutputControl, m_outputFolder, wasEmpty);
    // An empty output with an input given is accepted when InputFolder() succeeds and
    // m_outputFolder then names a directory.
    if (wasEmpty && !inputText.IsEmpty()) {
        bool inputEmpty = false;
        ReadPath(kInputControl, m_inputFile, inputEmpty);
        if (!m_inputFile.IsEmpty() && InputFolder() && m_outputFolder.IsDirectory() == 1) return 0;
    }
    // An unreadable or empty output reports the field as invalid; a path that is not a directory
    // reports that instead.
    if (!readable || m_outputFolder.IsEmpty()) {
        if (report) ReportInvalid(inputText.IsEmpty(), m_outputLabel, m_outputSuffix);
    } else if (m_outputFolder.IsDirectory() == 1) {
        return 0;
    } else if (report) {
        apx::core::ShowMessageBox(apx::platform::loadString(IDS_NOT_A_DIRECTORY_NAME).c_str(),
                                  apx::platform::loadString(IDS_CANNOT_ACCESS_DIRECTORY).c_str(), outputText,
                                  MB_OK | MB_ICONWARNING);
    }
    // Every failure ends with focus on the output field and returns its id, whether or not it was
    // reported.
    if (CWnd* output = GetDlgItem(kOutputControl)) output->SetFocus();
    return kOutputControl;
}

// ---- CPSheetProcOrImport

IMPLEMENT_DYNAMIC(CPSheetProcOrImport, CPSheetBase)

CPSheetProcOrImport::CPSheetProcOrImport(UINT captionId, BOOL studyOpen, const char* filter, CWnd* parent)
    : CPSheetBase(apx::platform::loadString(captionId).c_str(), parent),
      m_bStudyOpen(studyOpen),
      m_pInputPage(std::make_unique<CPPageProcOrImport>(this, filter)) {
    // The input page is always added first, ahead of any page a derived sheet adds.
    AddPage(m_pInputPage.get());
}

CPSheetProcOrImport::~CPSheetProcOrImport() = default;

// The import reads from the input page's output folder, which is where the conversion writes its
// results.
const CPathName& CPSheetProcOrImport::GetInputDirectory() const { return m_pInputPage->GetOutputFolder(); }

// Both steps default to on at each reset before the input page reloads its stored paths.
void CPSheetProcOrImport::ResetPaths() {
    m_bProcess = TRUE;
    m_bImport = TRUE;
    m_pInputPage->LoadPaths();
}

void CPSheetProcOrImport::SavePaths() { m_pInputPage->SavePaths(); }

// Only the input page is checked here; other pages pass. Its output folder must lie outside the
// study, and then the sheet takes the page's two boxes as its choices.
BOOL CPSheetProcOrImport::CheckPage(CPropertyPage* page, int /*flag*/) {
    if (page != m_pInputPage.get()) return TRUE;
    if (!CheckOutsideStudy()) return FALSE;
    m_pCurrentPage = page;
    m_bProcess = m_pInputPage->ProcessChecked();
    m_bImport = m_pInputPage->ImportChecked();
    return TRUE;
}

// Passes without a study, or when the output folder is outside it. Otherwise the message names the
// study folder and the page is refused.
BOOL CPSheetProcOrImport::CheckOutsideStudy() {
    if (!m_bStudyOpen) return TRUE;
    const std::string study = SheetStudyFolder();
    if (study.empty() || !apx::import::IsInStudyFolder(study, GetInputDirectory().GetData())) return TRUE;
    apx::core::ShowMessageBox(apx::platform::loadString(IDS_STUDY_DIRECTORY_REFUSED).c_str(),
                              apx::platform::loadString(IDS_FILE_ERROR).c_str(), study.c_str(),
                              MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
}

// ---- CPSheetRadarToBin

IMPLEMENT_DYNAMIC(CPSheetRadarToBin, CPSheetProcOrImport)

CPSheetRadarToBin::CPSheetRadarToBin(BOOL studyOpen, const char* filter, CWnd* parent)
    : CPSheetProcOrImport(IDS_RADAR_PROCESSOR, studyOpen, filter, parent), m_trackPage(this) {
    // These labels are set before the sheet is shown, so the input page can use them in its
    // caption and messages.
    m_pInputPage->SetLabels(IDS_TRACK_DATA_PATH, IDS_TEXT_DATA);
    AddPage(&m_trackPage);
    // This is called here rather than in the base constructor, because there m_trackPage does not
    // yet exist and this override would not run.
    ResetPaths();
}

void CPSheetRadarToBin::ResetPaths() {
    CPSheetProcOrImport::ResetPaths();
    m_trackPage.LoadSettings();
}

void CPSheetRadarToBin::SavePaths() {
    CPSheetProcOrImport::SavePaths();
    m_trackPage.SaveSettings();
}

// ---- CPSheetTextToDbf

IMPLEMENT_DYNAMIC(CPSheetTextToDbf, CPSheetProcOrImport)

CPSheetTextToDbf::CPSheetTextToDbf(BOOL studyOpen, const char* filter, CWnd* parent)
    : CPSheetProcOrImport(IDS_TEXT_TO_DBF, studyOpen, filter, parent), m_optionsPage(this), m_trackPage(this) {
    m_pInputPage->SetLabels(IDS_DBF_PATH, IDS_TEXT_DATA);
    AddPage(&m_optionsPage);
    AddPage(&m_trackPage);
    ResetPaths();
}

void CPSheetTextToDbf::ResetPaths() {
    CPSheetProcOrImport::ResetPaths();
    // The profile section is the conversion's caption string, and SavePaths uses the same section.
    m_optionsPage.LoadSettings(apx::platform::loadString(IDS_TEXT_TO_DBF).c_str());
    m_trackPage.LoadSettings();
}

void CPSheetTextToDbf::SavePaths() {
    CPSheetProcOrImport::SavePaths();
    m_optionsPage.SaveSettings(apx::platform::loadString(IDS_TEXT_TO_DBF).c_str());
    m_trackPage.SaveSettings();
}

// The Options page gives the sheet its import choice from its box. The Track Data page is
// accepted, and any other page is refused.
BOOL CPSheetTextToDbf::CheckPage(CPropertyPage* page, int flag) {
    if (page == m_pInputPage.get()) return CPSheetProcOrImport::CheckPage(page, flag);
    if (page == &m_optionsPage) {
        m_pCurrentPage = page;
        m_bImport = m_optionsPage.m_bImportBox;
        return TRUE;
    }
    if (page == &m_trackPage) {
        m_pCurrentPage = page;
        return TRUE;
    }
    return FALSE;
}

// Before closing, any active page other than Options is validated: the input page through Validate
// with reporting, any other through OnKillActive, then CheckPage. When an import is requested,
// flights are chosen and no case is selected, the sheet stays open.
void CPSheetTextToDbf::OnOK() {
    CPropertyPage* active = GetActivePage();
    if (active != nullptr && active != &m_optionsPage) {
        const BOOL valid =
            active == m_pInputPage.get() ? m_pInputPage->Validate(TRUE) == 0 : active->OnKillActive();
        if (!valid || !CheckPage(active, 0)) return;
        if (ImportRequested() && m_optionsPage.LacksCases()) {
            apx::import::ReportCasesRequired();
            return;
        }
    }
    CPSheetProcOrImport::OnOK();
}

namespace apx::import {

// Shown by both the Options page and the sheet's OK, with the conversion's name as the caption.
void ReportCasesRequired() {
    apx::core::ShowMessageBox(platform::loadString(IDS_CASES_REQUIRED).c_str(),
                              platform::loadString(IDS_TEXT_TO_DBF).c_str(), nullptr, MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace apx::import
