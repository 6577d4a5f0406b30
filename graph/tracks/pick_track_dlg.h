#pragma once
// Pick Track: the choice among the tracks one click could mean.
#include <vector>

#include "platform/base/cstring.h"
#include "platform/qt/dialog.h"

namespace graph {

// The index of the chosen line, or -1 when the user cancelled. The choice is a full int:
// any line of a long list can be picked.
int PickTrack(const std::vector<CString>& names);

}  // namespace graph

class CPickTrackDlg : public CDialog {
    DECLARE_DYNAMIC(CPickTrackDlg)
public:
    explicit CPickTrackDlg(const std::vector<CString>& names);
    BOOL OnInitDialog() override;
    int GetChoice() const { return m_nChoice; }

protected:
    void OnSelChange();
    DECLARE_MESSAGE_MAP()

private:
    const std::vector<CString>& m_names;
    int m_nChoice = 0;
};
