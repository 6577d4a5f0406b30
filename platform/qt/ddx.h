#pragma once
// Dialog data exchange: DoDataExchange moves values between a window's controls and its
// members, in declaration order. Reading (UpdateData(TRUE)) stops at the first value that
// fails: the framework's prompt is shown (captioned with the application title), the
// control gets the focus with its text selected, and UpdateData answers FALSE.
// Floats are written with 6 significant digits, doubles with 15. A number is refused when
// it is empty, has characters other than blanks after it, or is a zero not written with a
// leading '0' (".0", "-0").
#include <exception>

#include "platform/qt/wnd.h"

// Thrown by CDataExchange::Fail after the prompt; UpdateData catches it.
class CUserException : public std::exception {
public:
    const char* what() const noexcept override { return "dialog data exchange failed"; }
};

// The framework's prompts of a failed exchange (string ids as the framework numbers them).
enum : UINT {
    AFX_IDP_PARSE_INT = 0xF110,
    AFX_IDP_PARSE_REAL = 0xF113,
    AFX_IDP_PARSE_INT_RANGE = 0xF114,
    AFX_IDP_PARSE_REAL_RANGE = 0xF115,
    AFX_IDP_PARSE_STRING_SIZE = 0xF116,
    AFX_IDP_PARSE_RADIO_BUTTON = 0xF117,
    AFX_IDP_PARSE_UINT = 0xF119,
};

// The prompt's text: a registered string with that id, else the framework's own, with
// "%1" and "%2" replaced by the arguments.
CString AfxFormatPrompt(UINT id, const char* arg1 = nullptr, const char* arg2 = nullptr);

class CDataExchange {
public:
    CDataExchange(CWnd* dlgWnd, BOOL saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dlgWnd) {}
    // The control the next prompt belongs to.
    CWnd* PrepareCtrl(int id);
    CWnd* PrepareEditCtrl(int id);
    // Focuses (and for an edit selects) the last prepared control and throws CUserException.
    [[noreturn]] void Fail();
    // Shows prompt `id` with its arguments, then Fail().
    [[noreturn]] void FailWithPrompt(UINT id, const char* arg1 = nullptr, const char* arg2 = nullptr);

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;

private:
    int m_idLastControl = 0;
    bool m_lastIsEdit = false;
};

void DDX_Text(CDataExchange* dx, int id, CString& value);
void DDX_Text(CDataExchange* dx, int id, int& value);
void DDX_Text(CDataExchange* dx, int id, UINT& value);
void DDX_Text(CDataExchange* dx, int id, long& value);
void DDX_Text(CDataExchange* dx, int id, float& value);
void DDX_Text(CDataExchange* dx, int id, double& value);
void DDX_Check(CDataExchange* dx, int id, int& value);
// The index of the checked button in the group starting at `id`, -1 for none.
void DDX_Radio(CDataExchange* dx, int id, int& value);
void DDX_CBIndex(CDataExchange* dx, int id, int& index);

void DDV_MaxChars(CDataExchange* dx, const CString& value, int maxChars);
void DDV_MinMaxInt(CDataExchange* dx, int value, int minVal, int maxVal);
void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT minVal, UINT maxVal);
void DDV_MinMaxLong(CDataExchange* dx, long value, long minVal, long maxVal);
void DDV_MinMaxFloat(CDataExchange* dx, float value, float minVal, float maxVal);
void DDV_MinMaxDouble(CDataExchange* dx, double value, double minVal, double maxVal);

// Number texts as the exchange reads and writes them; false for a refused text.
bool AfxParseInteger(const char* text, long& value);
bool AfxParseUnsigned(const char* text, unsigned long& value);
bool AfxParseReal(const char* text, double& value);
CString AfxFormatReal(double value, int digits);
