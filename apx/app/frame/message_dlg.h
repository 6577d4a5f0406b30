#pragma once
// Question dialogs with more buttons than a message box: a text under a title with an
// optional icon, grown to fit the text. CYesToAllDlg answers IDYES, 720 (Yes to All),
// IDNO or IDCANCEL; CReplaceAppendDlg answers 772 (Replace), 773 (Append) or IDCANCEL.
#include "apx/core/text/string_ex.h"
#include "apx/res/ids.h"
#include "platform/qt/controls.h"
#include "platform/qt/dialog.h"

class CMessageTextDlg : public CDialog {
    DECLARE_DYNAMIC(CMessageTextDlg)
public:
    // Text of string `textId` with `arg` put in (into its "%s", else appended in
    // parentheses); title of string `titleId`, the application title when empty.
    CMessageTextDlg(UINT dialogId, UINT textId, const char* arg, UINT titleId, CWnd* parent);
    CMessageTextDlg(UINT dialogId, const char* text, const char* arg, const char* title,
                    CWnd* parent);

    intptr_t DoModal() override;
    BOOL OnInitDialog() override;
    virtual int GetIconControlId() { return 0; }
    virtual HICON GetIcon() { return 0; }
    virtual CWnd* GetTextControl() = 0;
    // Grows the dialog to the measured text and spreads the button row below it.
    virtual void FitText(BOOL force);

    int GetResult() const { return m_nResult; }
    const apx::core::CStringEx& GetText() const { return m_strText; }

protected:
    apx::core::CStringEx m_strTitle;
    apx::core::CStringEx m_strText;
    int m_nResult = IDCANCEL;

private:
    void spreadButtonRow(int oldBottom, int dy);
    void logAnswer() const;
};

class CYesToAllDlg : public CMessageTextDlg {
    DECLARE_DYNAMIC(CYesToAllDlg)
public:
    CYesToAllDlg(UINT textId, const char* arg, UINT titleId, CWnd* parent);
    CYesToAllDlg(const char* text, const char* arg, const char* title, CWnd* parent);
    int GetIconControlId() override { return IDC_QUESTION_ICON; }
    HICON GetIcon() override { return IDI_QUESTION; }
    CWnd* GetTextControl() override { return GetDlgItem(IDC_QUESTION_TEXT); }

protected:
    void OnYes() { EndDialog(IDYES); }
    void OnYesToAll() { EndDialog(IDC_YES_TO_ALL); }
    void OnNo() { EndDialog(IDNO); }
    DECLARE_MESSAGE_MAP()
};

// "<file> already exists\nDo you want to replace or append it?", asked before a file is
// written over; without appending the Append button is removed and the question reads
// "... replace it?". The title is the parent's window text, else "Action Confirmation".
class CReplaceAppendDlg : public CMessageTextDlg {
    DECLARE_DYNAMIC(CReplaceAppendDlg)
public:
    CReplaceAppendDlg(const char* fileName, BOOL allowAppend, CWnd* parent);
    BOOL OnInitDialog() override;
    int GetIconControlId() override { return IDC_REPLACE_ICON; }
    HICON GetIcon() override { return IDI_QUESTION; }
    CWnd* GetTextControl() override { return GetDlgItem(IDC_REPLACE_TEXT); }

protected:
    void OnReplace() { EndDialog(IDC_REPLACE); }
    void OnAppend() { EndDialog(IDC_APPEND); }
    DECLARE_MESSAGE_MAP()

private:
    BOOL m_bAllowAppend;
};

// The size a text takes word-wrapped within `width` in the control's font.
CSize MeasureWrappedText(CWnd& control, const char* text, int width);
// Gives a text control of the dialog the height its text takes word-wrapped (at least
// `minHeight`); the controls below it and the dialog's bottom edge move with its bottom.
void FitTextHeight(CDialog& dialog, CWnd& text, int minHeight);

// Centres a dialog over its owner as it initialises.
void CenterDialog(CDialog& dialog);
// Repaints the main frame after a modal dialog or message box has closed.
void PaintMainFrameOnExit();
