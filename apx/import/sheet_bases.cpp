/*
 * Implements the processing sheets' shared behaviour. The file page's LoadPaths copies the open
 * study's remembered input file and output folder into members, and OnInitDialog shows them in the
 * controls. Validate reads the controls back and checks them: the input must be an existing file,
 * and the output must be a folder or be left empty, in which case it becomes the input's folder.
 * The sheet's OK validates the active page and asks the sheet to accept it. It then stores the
 * paths, runs OK on each page that was built and closes. SavePaths writes the paths back into the
 * study header.
 */
#include "apx/import/sheet_bases.h"

#include <string>

#include "apx/app/dialogs/folder_dlg.h"
#include "apx/app/ofn_dlg.h"
#include "apx/app/study/study_doc.h"
#include "apx/app/study_app.h"
#include "apx/core/text/general_helpers.h"
#include "apx/res/ids.h"

namespace {

// Null when the application is no CStudyApp or has no study open; every caller then leaves the
// study alone.
CStudyDoc* SheetStudy() {
    auto* app = dynamic_cast<CStudyApp*>(AfxGetApp());
    return app != nullptr ? app->GetOpenStudy() : nullptr;
}

CString StringText(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

void ShowWarning(UINT textId, UINT captionId, const char* argument) {
    apx::core::ShowMessageBox(StringText(textId), StringText(captionId), argument, MB_OK | MB_ICONWARNING);
}

}  // namespace

IMPLEMENT_DYNAMIC(CPSheetBase, CPropertySheet)

BOOL CPSheetBase::OnInitDialog() {
    const BOOL result = CPropertySheet::OnInitDialog();
    // The framework's sheets carry no Help button to hide.
    SpaceButtons();
    return result;
}

// Integer division drops the remainder. Example: width 300, buttonWidth 75 gives gap (300-150)/3 =
// 50, so OK sits at 50 and Cancel at 2*50+75 = 175, ending at 250 with 50 left on the right.
std::pair<int, int> CPSheetBase::SpreadButtons(int width, int buttonWidth) {
    const int gap = (width - 2 * buttonWidth) / 3;
    return {gap, 2 * gap + buttonWidth};
}

void CPSheetBase::SpaceButtons() {
    CWnd* ok = GetDlgItem(IDOK);
    CWnd* cancel = GetDlgItem(IDCANCEL);
    // Without both buttons the layout stays as it was.
    if (ok == nullptr || cancel == nullptr) return;
    CRect sheet, okRect, cancelRect;
    GetClientRect(&sheet);
    ok->GetWindowRect(&okRect);
    // Window rectangles come in screen coordinates; converting them keeps each button's top where
    // it was in the sheet.
    ScreenToClient(&okRect);
    cancel->GetWindowRect(&cancelRect);
    ScreenToClient(&cancelRect);
    // Both left edges are spread using OK's width, while each button keeps its own size.
    const auto [okLeft, cancelLeft] = SpreadButtons(sheet.Width(), okRect.Width());
    ok->MoveWindow(sheet.left + okLeft, okRect.top, okRect.Width(), okRect.Height());
    cancel->MoveWindow(sheet.left + cancelLeft, cancelRect.top, cancelRect.Width(), cancelRect.Height());
}

void CPSheetBase::OnOK() {
    CPropertyPage* active = GetActivePage();
    if (active == nullptr) return;
    auto* filePage = dynamic_cast<CPPageBase*>(active);
    // The file page reports its own errors, and 0 from Validate means sound; any other page is
    // checked through OnKillActive.
    const BOOL valid = filePage != nullptr ? filePage->Validate(TRUE) == 0 : active->OnKillActive();
    if (!valid || !CheckPage(active, 0)) return;
    // Pages never built get no OnOK, because IsBuilt skips them.
    SavePaths();
    for (int i = 0; i < GetPageCount(); ++i)
        if (GetPage(i)->IsBuilt()) GetPage(i)->OnOK();
    EndDialog(IDOK);
}

IMPLEMENT_DYNAMIC(CPPageBase, CPropertyPage)

BEGIN_MESSAGE_MAP(CPPageBase, CPropertyPage)
ON_BN_CLICKED(IDC_PAGE_INPUT_BROWSE, OnBrowseInput)
ON_BN_CLICKED(IDC_PAGE_OUTPUT_BROWSE, OnBrowseOutput)
END_MESSAGE_MAP()

CPPageBase::CPPageBase(CPSheetBase* sheet, UINT idTemplate, const char* filter)
    : CPropertyPage(idTemplate), m_pSheet(sheet) {
    // The suffixes stay empty here, so LabelText shows the bare label until a derived page sets
    // one.
    m_inputLabel.Assign("Input file");
    m_outputLabel.Assign("Output path");
    if (filter != nullptr)
        m_filter.Assign(filter);
    else
        m_filter.Assign(StringText(IDS_FILES));
    m_filter.TerminateFilter(true);
}

// Both paths are cleared first, so with no study open they stay empty; the result is always 1.
int CPPageBase::LoadPaths() {
    m_inputFile.Assign("");
    m_outputFolder.Assign("");
    if (const CStudyDoc* study = SheetStudy()) {
        m_inputFile.Assign(study->GetHeader().radarInput);
        m_outputFolder.Assign(study->GetHeader().radarOutput);
    }
    return 1;
}

void CPPageBase::SavePaths() {
    CStudyDoc* study = SheetStudy();
    if (study == nullptr) return;
    StudyHeader& header = study->GetHeader();
    const CString input(m_inputFile.GetData()), output(m_outputFolder.GetData());
    // Unchanged paths leave the modified flag alone, so the study asks for no save it does not
    // need.
    if (header.radarInput == input && header.radarOutput == output) return;
    header.radarInput = input;
    header.radarOutput = output;
    study->SetModifiedFlag(TRUE);
}

CString CPPageBase::LabelText(const apx::core::CStringEx& label, const apx::core::CStringEx& suffix) {
    CString text(label.GetData());
    // Example: label "Output path" with suffix "(run)" gives "Output path (run)".
    if (!suffix.IsEmpty()) text += CString(" ") + suffix.GetData();
    return text;
}

BOOL CPPageBase::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    SetDlgItemText(kOutputControl, m_outputFolder.GetData());
    SetDlgItemText(kInputControl, m_inputFile.GetData());
    SetDlgItemText(IDC_PAGE_OUTPUT_LABEL, LabelText(m_outputLabel, m_outputSuffix));
    SetDlgItemText(IDC_PAGE_INPUT_LABEL, LabelText(m_inputLabel, m_inputSuffix));
    if (CWnd* input = GetDlgItem(kInputControl)) input->SetFocus();
    // FALSE tells the framework that the focus was already set to the input control.
    return FALSE;
}

// wasEmpty records whether anything was typed. The result is false only when non-empty text left
// the path empty, that is, when the path refused it.
bool CPPageBase::ReadPath(int id, apx::core::CPathName& path, bool& wasEmpty) {
    CString text;
    GetDlgItemText(id, text);
    wasEmpty = text.IsEmpty();
    path.Assign(text);
    return wasEmpty || !path.IsEmpty();
}

void CPPageBase::ReportInvalid(bool wasEmpty, const apx::core::CStringEx& label,
                               const apx::core::CStringEx& suffix) const {
    const CString field = CString(" for ") + label.GetData() + " " + suffix.GetData();
    ShowWarning(wasEmpty ? IDS_VALUE_REQUIRED : IDS_VALUE_INVALID, IDS_INPUT_ERROR, field);
}

// The input is checked first; the output is looked at only once the input names an existing file.
int CPPageBase::Validate(BOOL report) {
    bool wasEmpty = false;
    ReadPath(kInputControl, m_inputFile, wasEmpty);
    // An empty path means nothing was typed (value required) or the text was refused (value
    // invalid), chosen by wasEmpty.
    if (m_inputFile.IsEmpty()) {
        if (report) ReportInvalid(wasEmpty, m_inputLabel, m_inputSuffix);
        return kInputControl;
    }
    if (m_inputFile.IsFile() != 1) {
        if (report) ShowWarning(IDS_FILE_DOES_NOT_EXIST, IDS_FILE_ERROR, nullptr);
        return kInputControl;
    }
    // The raw text is kept for the warning, since the path object may hold a changed form of it.
    CString outputText;
    GetDlgItemText(kOutputControl, outputText);
    if (!ReadPath(kOutputControl, m_outputFolder, wasEmpty)) {
        // ReadPath fails only on non-empty text, so the report is always "invalid".
        if (report) ReportInvalid(false, m_outputLabel, m_outputSuffix);
        return kOutputControl;
    }
    // An empty output defaults to the input's folder; if that fails, the output control is
    // returned with no warning.
    if (wasEmpty) return InputFolder() ? 0 : kOutputControl;
    if (m_outputFolder.IsDirectory() == 1) return 0;
    if (report) ShowWarning(IDS_NOT_A_DIRECTORY_NAME, IDS_CANNOT_ACCESS_DIRECTORY, outputText);
    return kOutputControl;
}

bool CPPageBase::InputFolder() {
    if (!m_inputFile.GetParent(m_outputFolder)) return false;
    // The folder as a user names it: no trailing separator, the root excepted.
    const std::string folder = m_outputFolder.GetData();
    // Example: "/data/run/" becomes "/data/run", while "/" stays as it is.
    if (folder.size() > 1 && folder.back() == '/') m_outputFolder.Assign(folder.substr(0, folder.size() - 1).c_str());
    return true;
}

BOOL CPPageBase::OnKillActive() {
    if (Validate(TRUE) != 0) return FALSE;
    // A page with no sheet is accepted once its paths are sound.
    return m_pSheet != nullptr ? m_pSheet->CheckPage(this, 0) : TRUE;
}

void CPPageBase::OnBrowseInput() {
    apx::core::CPathName initial(m_inputFile);
    CString typed;
    GetDlgItemText(kInputControl, typed);
    // Browsing starts from the text typed in the control, not from the last validated path.
    initial.Assign(typed);
    COFNDlg dialog(this, initial, nullptr, &m_filter);
    // Cancelling the dialog leaves the control and the member unchanged.
    if (!dialog.RunOpen(1)) return;
    m_inputFile = dialog.GetFileName();
    SetDlgItemText(kInputControl, m_inputFile.GetData());
}

void CPPageBase::OnBrowseOutput() {
    // With no folder chosen yet, the dialog picks its own starting folder.
    CBrowseFileDlg dialog(IDD_DIRECTORIES, m_outputFolder.IsEmpty() ? nullptr : m_outputFolder.GetData(), this);
    if (dialog.DoModal() != IDOK) return;
    m_outputFolder.Assign(dialog.GetChosenFolder().c_str());
    SetDlgItemText(kOutputControl, m_outputFolder.GetData());
}
