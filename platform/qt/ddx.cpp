/*
 * Moves values both ways between a dialog's controls and variables, and validates them. When
 * m_bSaveAndValidate is set, each DDX_ function reads a control's text or state into the variable,
 * parsing numbers strictly; otherwise it writes the variable into the control. PrepareCtrl and
 * PrepareEditCtrl record the last control touched, so Fail can focus it and select an edit's text
 * before throwing CUserException. A DDV_ check therefore focuses whichever control was prepared
 * last, so it belongs right after the DDX_ call for its control.
 */
#include "platform/qt/ddx.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "platform/base/resources.h"
#include "platform/qt/combobox.h"
#include "platform/qt/controls.h"
#include "platform/qt/winapp.h"

namespace {

// Built-in prompt used when no resource string is registered for `id`; an unknown id gives an
// empty prompt.
const char* frameworkPrompt(UINT id) {
    switch (id) {
    case AFX_IDP_PARSE_INT: return "Please enter an integer.";
    case AFX_IDP_PARSE_REAL: return "Please enter a number.";
    case AFX_IDP_PARSE_INT_RANGE: return "Please enter an integer between %1 and %2.";
    case AFX_IDP_PARSE_REAL_RANGE: return "Please enter a number between %1 and %2.";
    case AFX_IDP_PARSE_STRING_SIZE: return "Please enter no more than %1 characters.";
    case AFX_IDP_PARSE_RADIO_BUTTON: return "Please select a button.";
    case AFX_IDP_PARSE_UINT: return "Please enter a positive integer.";
    default: return "";
    }
}

// Only spaces and tabs count as blanks, so trailing text such as "12\n" fails the onlyBlanksFrom
// test.
const char* skipBlanks(const char* p) {
    while (*p == ' ' || *p == '\t') ++p;
    return p;
}

// Only blanks may follow a number.
bool onlyBlanksFrom(const char* p) { return *skipBlanks(p) == '\0'; }

// Reading through PrepareEditCtrl marks this edit as the control that Fail focuses.
CString editText(CDataExchange* dx, int id) {
    CString text;
    dx->PrepareEditCtrl(id)->GetWindowText(text);
    return text;
}

template <class T>
CString numberText(T value) {
    return CString(std::to_string(value));
}

}  // namespace

// Example: AFX_IDP_PARSE_INT_RANGE with "1" and "10" and no registered string gives "Please enter
// an integer between 1 and 10."; a null argument leaves its placeholder in the text.
CString AfxFormatPrompt(UINT id, const char* arg1, const char* arg2) {
    const char* registered = AfxFindResourceString(id);
    CString text(registered != nullptr ? registered : frameworkPrompt(id));
    if (arg1 != nullptr) text.Replace("%1", arg1);
    if (arg2 != nullptr) text.Replace("%2", arg2);
    return text;
}

// Accepts a signed base-10 integer with blanks around it; "", "12abc" and values outside long are
// refused, and `value` is left untouched on failure.
bool AfxParseInteger(const char* text, long& value) {
    const char* p = skipBlanks(text);
    if (*p == '\0') return false;
    char* end = nullptr;
    // Cleared first so that ERANGE can only come from this strtol call.
    errno = 0;
    const long v = std::strtol(p, &end, 10);
    if (end == p || errno == ERANGE || !onlyBlanksFrom(end)) return false;
    value = v;
    return true;
}

bool AfxParseUnsigned(const char* text, unsigned long& value) {
    const char* p = skipBlanks(text);
    // A '-' is refused here because strtoul accepts a sign and wraps, turning "-1" into ULONG_MAX;
    // "+5" is still accepted.
    if (*p == '\0' || *p == '-') return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long v = std::strtoul(p, &end, 10);
    if (end == p || errno == ERANGE || !onlyBlanksFrom(end)) return false;
    value = v;
    return true;
}

bool AfxParseReal(const char* text, double& value) {
    const char* p = skipBlanks(text);
    char* end = nullptr;
    // Any form strtod reads, such as "1e5" or "-2.5", is accepted as long as only blanks follow
    // it.
    const double v = std::strtod(p, &end);
    if (end == p || !onlyBlanksFrom(end)) return false;
    // A zero must be written with a leading '0': ".0" and "-0" are refused.
    if (v == 0.0 && *p != '0') return false;
    value = v;
    return true;
}

// `digits` is the count of significant digits for %g; for example 1234567.0 with FLT_DIG (6) gives
// "1.23457e+06".
CString AfxFormatReal(double value, int digits) {
    CString text;
    text.Format("%.*g", digits, value);
    return text;
}

// ---- CDataExchange

CWnd* CDataExchange::PrepareCtrl(int id) {
    // Resets the edit flag; PrepareEditCtrl sets it again after this call.
    m_idLastControl = id;
    m_lastIsEdit = false;
    return &m_pDlgWnd->GetDlgItemAs<CWnd>(id);
}

CWnd* CDataExchange::PrepareEditCtrl(int id) {
    CWnd* control = PrepareCtrl(id);
    m_lastIsEdit = true;
    return control;
}

// Focus moves only while saving and only once a control has been prepared. The whole text is
// selected only when that control was prepared as an edit. Fail always throws, so no caller
// continues past it.
void CDataExchange::Fail() {
    if (m_bSaveAndValidate && m_idLastControl != 0) {
        if (CWnd* control = m_pDlgWnd->GetDlgItem(m_idLastControl)) {
            control->SetFocus();
            if (auto* edit = dynamic_cast<CEdit*>(control); edit != nullptr && m_lastIsEdit) edit->SetSel(0, -1);
        }
    }
    throw CUserException();
}

void CDataExchange::FailWithPrompt(UINT id, const char* arg1, const char* arg2) {
    // The message box is shown before Fail throws, so the user sees it first.
    AfxMessageBox(AfxFormatPrompt(id, arg1, arg2), MB_OK | MB_ICONEXCLAMATION);
    Fail();
}

// ---- Exchange

void DDX_Text(CDataExchange* dx, int id, CString& value) {
    CWnd* control = dx->PrepareEditCtrl(id);
    if (dx->m_bSaveAndValidate)
        control->GetWindowText(value);
    else
        control->SetWindowText(value);
}

namespace {

template <class T>
void exchangeInteger(CDataExchange* dx, int id, T& value) {
    if (!dx->m_bSaveAndValidate) {
        dx->PrepareEditCtrl(id)->SetWindowText(numberText(value));
        return;
    }
    const CString text = editText(dx, id);
    long v = 0;
    // Checks against T's own range: where long is wider than int, "3000000000" parses as a long
    // but is refused for an int.
    if (!AfxParseInteger(text, v) || v < static_cast<long>(std::numeric_limits<T>::min()) ||
        v > static_cast<long>(std::numeric_limits<T>::max()))
        dx->FailWithPrompt(AFX_IDP_PARSE_INT);
    // Reached only on success, because FailWithPrompt throws.
    value = static_cast<T>(v);
}

template <class T>
void exchangeReal(CDataExchange* dx, int id, T& value, int digits) {
    if (!dx->m_bSaveAndValidate) {
        dx->PrepareEditCtrl(id)->SetWindowText(AfxFormatReal(value, digits));
        return;
    }
    const CString text = editText(dx, id);
    double v = 0.0;
    // For float, the parsed double is narrowed by this cast.
    if (!AfxParseReal(text, v)) dx->FailWithPrompt(AFX_IDP_PARSE_REAL);
    value = static_cast<T>(v);
}

// A control's state (a check, a selected row) to or from `value`.
template <class Control, class Get, class Set>
void exchangeState(CDataExchange* dx, int id, int& value, Get get, Set set) {
    // A reference dynamic_cast throws std::bad_cast when the control is not a Control.
    auto& control = dynamic_cast<Control&>(*dx->PrepareCtrl(id));
    if (dx->m_bSaveAndValidate)
        value = (control.*get)();
    else
        (control.*set)(value);
}

template <class T>
void checkRange(CDataExchange* dx, T value, T minVal, T maxVal, UINT prompt, const CString& lo, const CString& hi) {
    // Bounds are inclusive, and nothing is checked while loading controls.
    if (!dx->m_bSaveAndValidate || (minVal <= value && value <= maxVal)) return;
    dx->FailWithPrompt(prompt, lo, hi);
}

}  // namespace

void DDX_Text(CDataExchange* dx, int id, int& value) { exchangeInteger(dx, id, value); }
void DDX_Text(CDataExchange* dx, int id, long& value) { exchangeInteger(dx, id, value); }

void DDX_Text(CDataExchange* dx, int id, UINT& value) {
    if (!dx->m_bSaveAndValidate) {
        dx->PrepareEditCtrl(id)->SetWindowText(numberText(value));
        return;
    }
    const CString text = editText(dx, id);
    unsigned long v = 0;
    // The UINT_MAX test matters only where unsigned long is wider than UINT.
    if (!AfxParseUnsigned(text, v) || v > UINT_MAX) dx->FailWithPrompt(AFX_IDP_PARSE_UINT);
    value = static_cast<UINT>(v);
}

void DDX_Text(CDataExchange* dx, int id, float& value) { exchangeReal(dx, id, value, FLT_DIG); }
void DDX_Text(CDataExchange* dx, int id, double& value) { exchangeReal(dx, id, value, DBL_DIG); }

void DDX_Check(CDataExchange* dx, int id, int& value) {
    exchangeState<CButton>(dx, id, value, &CButton::GetCheck, &CButton::SetCheck);
}

void DDX_Radio(CDataExchange* dx, int id, int& value) {
    // `id` must name the first button of the radio group.
    auto& first = dynamic_cast<CButton&>(*dx->PrepareCtrl(id));
    // -1 stays when no button in the group is checked.
    if (dx->m_bSaveAndValidate) value = -1;
    const std::vector<CWnd*>& children = dx->m_pDlgWnd->GetChildren();
    int index = 0;
    bool inGroup = false;
    // Walks the dialog's children in order. The group starts at `first` and ends at the first
    // child that is not a radio button of the same group. When saving, a checked third button
    // gives 2. When loading, only the button whose index equals `value` is checked, so -1 clears
    // them all.
    for (CWnd* child : children) {
        auto* button = dynamic_cast<CButton*>(child);
        if (child == &first) inGroup = true;
        if (!inGroup) continue;
        if (button == nullptr || !button->IsRadio() || button->GetRadioGroup() != first.GetRadioGroup()) break;
        if (dx->m_bSaveAndValidate) {
            if (button->GetCheck() == BST_CHECKED) value = index;
        } else {
            button->SetCheck(index == value ? BST_CHECKED : BST_UNCHECKED);
        }
        ++index;
    }
}

void DDX_CBIndex(CDataExchange* dx, int id, int& index) {
    exchangeState<CComboBox>(dx, id, index, &CComboBox::GetCurSel, &CComboBox::SetCurSel);
}

// ---- Validation

void DDV_MaxChars(CDataExchange* dx, const CString& value, int maxChars) {
    // Only while saving; the prompt shows maxChars, for example "Please enter no more than 20
    // characters."
    if (dx->m_bSaveAndValidate && value.GetLength() > maxChars)
        dx->FailWithPrompt(AFX_IDP_PARSE_STRING_SIZE, numberText(maxChars));
}

void DDV_MinMaxInt(CDataExchange* dx, int value, int minVal, int maxVal) {
    checkRange(dx, value, minVal, maxVal, AFX_IDP_PARSE_INT_RANGE, numberText(minVal), numberText(maxVal));
}

void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT minVal, UINT maxVal) {
    checkRange(dx, value, minVal, maxVal, AFX_IDP_PARSE_INT_RANGE, numberText(minVal), numberText(maxVal));
}

void DDV_MinMaxLong(CDataExchange* dx, long value, long minVal, long maxVal) {
    checkRange(dx, value, minVal, maxVal, AFX_IDP_PARSE_INT_RANGE, numberText(minVal), numberText(maxVal));
}

void DDV_MinMaxFloat(CDataExchange* dx, float value, float minVal, float maxVal) {
    // The bounds are formatted with FLT_DIG significant digits, so the prompt shows them as a
    // float holds them.
    checkRange(dx, value, minVal, maxVal, AFX_IDP_PARSE_REAL_RANGE, AfxFormatReal(minVal, FLT_DIG),
               AfxFormatReal(maxVal, FLT_DIG));
}

void DDV_MinMaxDouble(CDataExchange* dx, double value, double minVal, double maxVal) {
    checkRange(dx, value, minVal, maxVal, AFX_IDP_PARSE_REAL_RANGE, AfxFormatReal(minVal, DBL_DIG),
               AfxFormatReal(maxVal, DBL_DIG));
}
