#pragma once
// Small control helpers the layout forms share.
#include <initializer_list>

#include "platform/base/cstring.h"

class CWnd;

namespace apx::airport {

// A control's text; empty when it holds only blanks.
CString ControlText(const CWnd& form, int id);
CString TrimmedRight(CString text);
void ShowControl(CWnd& form, int id, bool show);
void EnableControl(CWnd& form, int id, bool enable);
void LimitText(CWnd& form, int id, int characters);
bool IsOneOf(int id, std::initializer_list<int> ids);

}  // namespace apx::airport
