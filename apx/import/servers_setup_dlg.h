#pragma once
// Servers Setup (template 219): the run servers of distributed runs, kept in the profile's
// "APXServers" section. Every name is resolved before it is listed and again before any key
// is written; OK reconnects the main frame to the servers.
#include <string>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/qt/dialog.h"

class CServersSetupDlg : public CDialog {
    DECLARE_DYNAMIC(CServersSetupDlg)
public:
    explicit CServersSetupDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void OnAddServer();
    void OnRemoveServer();
    // The names listed, in list order.
    std::vector<CString> ListedNames();
    // The default port of the profile, written when missing; a port out of range is reported
    // and kept.
    int DefaultPort();
    void WriteServers(const std::vector<std::string>& addresses, int port);

    DECLARE_MESSAGE_MAP()
};

namespace apx::import {
void RunServersSetup(CWnd* parent);
}  // namespace apx::import
