/*
 * Edits the list of remote servers kept in the "APXServers" profile section. On opening, the
 * dialog shows each stored address under the host name a reverse lookup finds. Add accepts a typed
 * name only when it resolves to an IPv4 address and is not listed yet; Remove deletes the selected
 * rows. OK resolves every listed name again, rewrites the numbered Server and Port keys with the
 * addresses and the one default port, then has the main frame connect the run servers.
 */
#include "apx/import/servers_setup_dlg.h"

#include <QHostAddress>
#include <QHostInfo>
#include <cstdio>
#include <optional>

#include "apx/app/frame/main_frame.h"
#include "apx/app/frame/message_dlg.h"
#include "apx/app/profile_mgr.h"
#include "apx/app/study_app.h"
#include "apx/res/ids.h"
#include "platform/qt/listbox.h"
#include "platform/qt/socket.h"

namespace {

constexpr const char* kServersSection = "APXServers";
constexpr int kDefaultServerPort = 5001;
// The allowed port range, 1024 to 49151, is only warned about in DefaultPort, never enforced.
constexpr int kLowestPort = 1024;
constexpr int kHighestPort = 49151;

// Null when the application is not a CStudyApp; DefaultPort and WriteServers use the result
// unchecked, so they rely on OnOK having found it.
CProfileMgr* ServersProfile() {
    auto* app = dynamic_cast<CStudyApp*>(AfxGetApp());
    return app != nullptr ? app->GetProfileMgr() : nullptr;
}

// ServerKey("Server", 3) gives "Server3"; the numbered keys start at 0.
std::string ServerKey(const char* name, int n) {
    char key[32];
    std::snprintf(key, sizeof key, "%s%d", name, n);
    return key;
}

// The first IPv4 address the name service gives for the name, dotted.
std::optional<std::string> ResolveServer(const CString& name) {
    // fromName blocks until the lookup ends, which is why callers put up a wait cursor.
    const QHostInfo info = QHostInfo::fromName(QString::fromLatin1(name.GetString()));
    if (info.error() != QHostInfo::NoError) return std::nullopt;
    // A name with only IPv6 addresses counts as not found.
    for (const QHostAddress& address : info.addresses())
        if (address.protocol() == QAbstractSocket::IPv4Protocol) return address.toString().toStdString();
    return std::nullopt;
}

// The name listed for a stored address: its host name up to the first dot, or the address
// itself when no name is found.
CString ListedName(const CString& address) {
    std::string name = ReverseLookup(address).str();
    if (name.empty()) return address;
    // A name like "alpha.site.net" is listed as "alpha"; a leading dot leaves the name whole
    // because the dot must be past position 0.
    if (const size_t dot = name.find('.'); dot != std::string::npos && dot > 0) name.erase(dot);
    return CString(name.c_str());
}

void ShowNotFound(const CString& name) {
    CString text;
    text.Format("The computer %s could not be found on the network.\n", name.GetString());
    text += "Please check the appropriate network connections or \n enter a new name.";
    AfxMessageBox(text, MB_OK);
}

}  // namespace

IMPLEMENT_DYNAMIC(CServersSetupDlg, CDialog)

BEGIN_MESSAGE_MAP(CServersSetupDlg, CDialog)
ON_BN_CLICKED(IDC_SERVERS_ADD, OnAddServer)
ON_BN_CLICKED(IDC_SERVERS_REMOVE, OnRemoveServer)
END_MESSAGE_MAP()

CServersSetupDlg::CServersSetupDlg(CWnd* parent) : CDialog(IDD_SERVERS_SETUP, parent) {}

BOOL CServersSetupDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterDialog(*this);
    auto* list = static_cast<CListBox*>(GetDlgItem(IDC_SERVERS_LIST));
    // Entries with an empty Server value are skipped, so list rows need not line up with the
    // stored numbering.
    if (CProfileMgr* profile = ServersProfile())
        for (const auto& server :
             profile->GetNumberedList(kServersSection, "NumberOfServers", {"Server"}))
            if (!server[0].IsEmpty()) list->AddString(ListedName(server[0]));
    return TRUE;
}

std::vector<CString> CServersSetupDlg::ListedNames() {
    auto* list = static_cast<CListBox*>(GetDlgItem(IDC_SERVERS_LIST));
    std::vector<CString> names(static_cast<size_t>(list->GetCount()));
    for (int i = 0; i < list->GetCount(); ++i) list->GetText(i, names[static_cast<size_t>(i)]);
    return names;
}

void CServersSetupDlg::OnAddServer() {
    CString name;
    GetDlgItemText(IDC_SERVERS_NEW_NAME, name);
    if (name.IsEmpty()) {
        AfxMessageBox("Please enter Server name", MB_OK);
        return;
    }
    CWaitCursor wait;
    // The resolved address is only tested here; the list keeps the name as typed, and OnOK
    // resolves it again.
    if (!ResolveServer(name)) {
        ShowNotFound(name);
    } else {
        bool listed = false;
        // Compared without case against the listed names, which for stored servers are the
        // shortened host names.
        for (const CString& entry : ListedNames()) listed = listed || entry.CompareNoCase(name) == 0;
        if (listed)
            AfxMessageBox("This server is already on the list. ", MB_OK);
        else
            static_cast<CListBox*>(GetDlgItem(IDC_SERVERS_LIST))->AddString(name);
    }
    // The name field is cleared whatever the outcome.
    SetDlgItemText(IDC_SERVERS_NEW_NAME, "");
}

void CServersSetupDlg::OnRemoveServer() {
    auto* list = static_cast<CListBox*>(GetDlgItem(IDC_SERVERS_LIST));
    const int selected = list->GetSelCount();
    if (selected <= 0) {
        AfxMessageBox(" You need to make selection first! ", MB_OK);
        return;
    }
    std::vector<int> rows(static_cast<size_t>(selected));
    list->GetSelItems(selected, rows.data());
    // Deleting from the last selected row upward keeps the indices still to be deleted valid,
    // since each deletion only shifts the rows below it.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) list->DeleteString(static_cast<UINT>(*row));
}

int CServersSetupDlg::DefaultPort() {
    CProfileMgr* profile = ServersProfile();
    int port = kDefaultServerPort;
    // A missing key is written back with 5001, so later runs find it.
    if (!profile->GetAppKeyInt(kServersSection, "DefaultPort", port)) {
        port = kDefaultServerPort;
        profile->WriteAppKeyInt(kServersSection, "DefaultPort", port);
    }
    // An out-of-range port only warns: it is still returned and stored for every server.
    if (port < kLowestPort || port > kHighestPort)
        AfxMessageBox("Port number should be between 1024 and 49151. By default it is 5001. \n"
                      "Please check apx.ini file. \n"
                      "Make sure that RemoteNode apx.ini file use the same port number",
                      MB_OK);
    return port;
}

void CServersSetupDlg::WriteServers(const std::vector<std::string>& addresses, int port) {
    CProfileMgr* profile = ServersProfile();
    int old = 0;
    profile->GetAppKeyInt(kServersSection, "NumberOfServers", old);
    // Old keys are blanked first: with 5 stored and 3 now, Server3, Server4, Port3 and Port4 would
    // otherwise stay.
    for (int n = 0; n < old; ++n) {
        profile->WriteAppKeyString(kServersSection, ServerKey("Server", n).c_str(), "");
        profile->WriteAppKeyString(kServersSection, ServerKey("Port", n).c_str(), "");
    }
    profile->WriteAppKeyInt(kServersSection, "NumberOfServers", static_cast<int>(addresses.size()));
    for (size_t n = 0; n < addresses.size(); ++n) {
        profile->WriteAppKeyString(kServersSection, ServerKey("Server", int(n)).c_str(), addresses[n].c_str());
        profile->WriteAppKeyInt(kServersSection, ServerKey("Port", int(n)).c_str(), port);
    }
}

// Every name is resolved before any key is written, so one name that is not found leaves
// the stored list as it was.
void CServersSetupDlg::OnOK() {
    // Without a profile, OK does nothing and the dialog stays open.
    if (ServersProfile() == nullptr) return;
    const int port = DefaultPort();
    const std::vector<CString> names = ListedNames();
    std::vector<std::string> addresses;
    {
        CWaitCursor wait;
        for (size_t n = 0; n < names.size(); ++n) {
            std::optional<std::string> address = ResolveServer(names[n]);
            if (!address) {
                ShowNotFound(names[n]);
                auto* list = static_cast<CListBox*>(GetDlgItem(IDC_SERVERS_LIST));
                // Clears every selection, then selects only the row that was not found, so the
                // user sees which name failed while the dialog stays open.
                list->SetSel(-1, FALSE);
                list->SetSel(static_cast<int>(n), TRUE);
                return;
            }
            addresses.push_back(*address);
        }
    }
    WriteServers(addresses, port);
    // The reconnect comes after the keys are written.
    if (auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd())) frame->ConnectRunServers();
    EndDialog(IDOK);
}

namespace apx::import {

void RunServersSetup(CWnd* parent) {
    CServersSetupDlg dialog(parent);
    dialog.DoModal();
}

}  // namespace apx::import
