/*
 * Thin wrappers over a form's controls looked up by dialog id; ShowControl and EnableControl do
 * nothing when the form has no control with that id.
 */
#include "apx/airport/form_controls.h"

#include "apx/core/text/general_helpers.h"
#include "platform/qt/controls.h"

namespace apx::airport {

CString ControlText(const CWnd& form, int id) {
    CString text;
    form.GetDlgItemText(id, text);
    // A text of only blanks comes back empty, so callers can test IsEmpty.
    return core::IsBlank(text) ? CString() : text;
}

// Only trailing spaces are removed, not tabs or leading blanks.
CString TrimmedRight(CString text) {
    text.TrimRight(' ');
    return text;
}

void ShowControl(CWnd& form, int id, bool show) {
    if (CWnd* control = form.GetDlgItem(id)) control->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void EnableControl(CWnd& form, int id, bool enable) {
    if (CWnd* control = form.GetDlgItem(id)) control->EnableWindow(enable);
}

void LimitText(CWnd& form, int id, int characters) { form.GetDlgItemAs<CEdit>(id).LimitText(characters); }

bool IsOneOf(int id, std::initializer_list<int> ids) {
    for (int i : ids)
        if (i == id) return true;
    return false;
}

}  // namespace apx::airport
