// Servers Setup in the program: the run-server list written into the profile, names checked
// against the name service and the list, the default port, and a name that is not found
// leaving the stored list as it was.
#include <gtest/gtest.h>

#include <string>

#include "apx/app/frame/main_frame.h"
#include "apx/app/profile_mgr.h"
#include "apx/app/testing/app_driver.h"
#include "apx/import/servers_setup_dlg.h"
#include "apx/import/tests/list_texts.h"
#include "apx/res/ids.h"
#include "platform/qt/listbox.h"
#include "platform/qt/testing/fwtest.h"

namespace {

constexpr const char* kNotFound = "apx-no-such-host.invalid";

class ServersSetup : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(app.StartOnDemoCopy()); }
    CProfileMgr& Profile() { return *app.App().GetProfileMgr(); }
    std::string Key(const char* key) {
        CString value;
        // The "<missing>" marker keeps an absent key apart from a key stored as an empty string,
        // which AnEmptyListBlanksTheOldKeys depends on when it expects "" for removed entries.
        if (!Profile().GetAppKeyString("APXServers", key, value)) return "<missing>";
        return value.str();
    }
    // Writes straight into the profile's APXServers section, so a test can set up stored servers
    // before the dialog reads them.
    void Store(const char* key, const char* value) { Profile().WriteAppKeyString("APXServers", key, value); }
    static std::vector<std::string> Listed(CDialog& dlg) { return importtest::ListTexts(dlg, IDC_SERVERS_LIST); }
    static void Add(CDialog& dlg, const char* name) {
        fwtest::Type(&dlg, IDC_SERVERS_NEW_NAME, name);
        fwtest::Click(&dlg, IDC_SERVERS_ADD);
    }
    // Runs the command with `action` on the dialog.
    void Run(std::function<void(CDialog&)> action) {
        // The action has to be registered before the command is sent, because it runs inside the
        // dialog's modal loop that SendCommand starts; an ASSERT failing here returns only from
        // Run, not from the test.
        script.OnDialog(std::move(action));
        ASSERT_TRUE(fwtest::SendCommand(ID_SETUP_SERVERS));
    }

    fwtest::Script script;
    apptest::AppDriver app;
};

TEST_F(ServersSetup, AnEmptyListBlanksTheOldKeys) {
    EXPECT_TRUE(fwtest::IsEnabled(ID_SETUP_SERVERS));
    Store("NumberOfServers", "2");
    Store("Server0", "127.0.0.1");
    Store("Port0", "5001");
    Store("Server1", "127.0.0.1");
    Store("Port1", "5001");
    Run([](CDialog& dlg) {
        EXPECT_STREQ(dlg.GetRuntimeClass()->m_lpszClassName, "CServersSetupDlg");
        EXPECT_EQ(Listed(dlg), (std::vector<std::string>{"localhost", "localhost"}));
        fwtest::ClickRow(&dlg, IDC_SERVERS_LIST, 0);
        // Control-click adds row 1 to the selection, so one Remove press takes out both rows.
        fwtest::ClickRow(&dlg, IDC_SERVERS_LIST, 1, Qt::ControlModifier);
        fwtest::Click(&dlg, IDC_SERVERS_REMOVE);
        EXPECT_TRUE(Listed(dlg).empty());
        fwtest::Click(&dlg, IDOK);
        EXPECT_FALSE(dlg.IsModalRunning());
    });
    EXPECT_TRUE(script.Messages().empty()) << ::testing::PrintToString(script.Texts());
    EXPECT_EQ(Key("NumberOfServers"), "0");
    // Removed entries are overwritten with empty strings rather than left holding their old
    // values, while DefaultPort keeps 5001.
    for (const char* key : {"Server0", "Port0", "Server1", "Port1"}) EXPECT_EQ(Key(key), "") << key;
    EXPECT_EQ(Key("DefaultPort"), "5001");
}

TEST_F(ServersSetup, AddsAResolvedNameOnceAndReconnects) {
    Run([](CDialog& dlg) {
        // Each step below raises exactly one message, in the order ASSERTed after the dialog
        // closes: an empty name, "LOCALHOST" rejected as a duplicate of "localhost" (so the
        // comparison ignores case), the unresolvable name, and Remove with nothing selected.
        fwtest::Click(&dlg, IDC_SERVERS_ADD);
        Add(dlg, "localhost");
        Add(dlg, "LOCALHOST");
        Add(dlg, kNotFound);
        fwtest::Click(&dlg, IDC_SERVERS_REMOVE);
        CString typed;
        dlg.GetDlgItemText(IDC_SERVERS_NEW_NAME, typed);
        EXPECT_TRUE(typed.IsEmpty());
        EXPECT_EQ(Listed(dlg), std::vector<std::string>{"localhost"});
        EXPECT_FALSE(fwtest::SavePng(dlg, "servers_setup").isEmpty());
        fwtest::Click(&dlg, IDOK);
        EXPECT_FALSE(dlg.IsModalRunning());
    });
    ASSERT_EQ(script.Texts(), (std::vector<std::string>{
                                  "APX 7.0|Please enter Server name",
                                  "APX 7.0|This server is already on the list. ",
                                  std::string("APX 7.0|The computer ") + kNotFound +
                                      " could not be found on the network.\nPlease check the appropriate network "
                                      "connections or \n enter a new name.",
                                  "APX 7.0| You need to make selection first! ",
                              }));
    EXPECT_EQ(Key("NumberOfServers"), "1");
    // The accepted name is stored as its resolved address, not as typed.
    EXPECT_EQ(Key("Server0"), "127.0.0.1");
    EXPECT_EQ(Key("Port0"), "5001");
    EXPECT_EQ(Key("DefaultPort"), "5001");
    // The frame took the new list.
    EXPECT_EQ(app.MainFrame()->Servers().numberOfServers, 1);
    // Reopening turns the stored address back into "localhost", so one round trip gives the same
    // list.
    Run([](CDialog& dlg) {
        EXPECT_EQ(Listed(dlg), std::vector<std::string>{"localhost"});
        fwtest::PressEscape(dlg);
    });
}

TEST_F(ServersSetup, AnOutOfRangePortIsReportedAndKept) {
    // Port 80 lies below the accepted 1024 to 49151 range; OK still saves the list and gives Port0
    // this default, and only one warning is shown.
    Store("DefaultPort", "80");
    Run([](CDialog& dlg) {
        Add(dlg, "localhost");
        fwtest::Click(&dlg, IDOK);
    });
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_EQ(script.Messages()[0].text,
              "Port number should be between 1024 and 49151. By default it is 5001. \nPlease check apx.ini file. \n"
              "Make sure that RemoteNode apx.ini file use the same port number");
    EXPECT_EQ(Key("Port0"), "80");
    EXPECT_EQ(Key("DefaultPort"), "80");
}

TEST_F(ServersSetup, ANameNotFoundLeavesTheStoredListAsItWas) {
    Store("NumberOfServers", "1");
    Store("Server0", "127.0.0.1");
    Store("Port0", "5001");
    Run([](CDialog& dlg) {
        // A list that held a name no longer found: the stored list stays.
        auto* list = static_cast<CListBox*>(dlg.GetDlgItem(IDC_SERVERS_LIST));
        // Adding through the list control skips the Add button's lookup, so the name is only
        // checked when OK is pressed.
        list->AddString(kNotFound);
        fwtest::Click(&dlg, IDOK);
        // The failed lookup keeps the dialog open and selects just the bad row (index 1), leaving
        // the profile unwritten.
        EXPECT_TRUE(dlg.IsModalRunning());
        EXPECT_EQ(list->GetSelCount(), 1);
        EXPECT_EQ(list->GetSel(1), 1);
        fwtest::PressEscape(dlg);
    });
    ASSERT_EQ(script.Messages().size(), 1u);
    // rfind with position 0 returning 0 checks that the message starts with this text.
    EXPECT_EQ(script.Messages()[0].text.rfind(std::string("The computer ") + kNotFound, 0), 0u);
    EXPECT_EQ(Key("NumberOfServers"), "1");
    EXPECT_EQ(Key("Server0"), "127.0.0.1");
    EXPECT_EQ(Key("Port0"), "5001");
}

}  // namespace
