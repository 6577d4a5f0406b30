#include "platform/base/message_sink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/base/resources.h"
#include "platform/base/string_source.h"
#include "platform/base/testing/temp_dir.h"

namespace fs = std::filesystem;
using namespace apx::platform;

TEST(MessageSink, DefaultButtonFollowsTypeAndDefaultFlag) {
    struct Case {
        unsigned type;
        int button;
    };
    for (Case c :
         {Case{MB_OK, IDOK}, Case{MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
          Case{MB_YESNO | MB_ICONQUESTION, IDYES}, Case{MB_YESNO | MB_DEFBUTTON2, IDNO},
          Case{MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
          Case{MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY}, Case{MB_RETRYCANCEL, IDRETRY}})
        EXPECT_EQ(defaultButton(c.type), c.button) << c.type;
}

TEST(MessageSink, ScriptedSinkRecordsAndAnswersThenLogs) {
    const fs::path log = apx::testing::freshTestDir("core", "") / "messages.log";
    ::setenv("APX_MESSAGE_LOG", log.c_str(), 1);

    ScriptedMessageSink sink({IDNO});
    setMessageSink(&sink);
    EXPECT_EQ(showMessage("Save changes?", "APX", MB_YESNO), IDNO);
    EXPECT_EQ(showMessage("Done.", "APX", MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);
    setMessageSink(nullptr);
    ::unsetenv("APX_MESSAGE_LOG");

    ASSERT_EQ(sink.messages().size(), 2u);
    EXPECT_EQ(sink.messages()[0].text, "Save changes?");
    EXPECT_EQ(sink.messages()[1].type, MB_OKCANCEL | MB_DEFBUTTON2);
    std::ifstream in(log);
    std::stringstream all;
    all << in.rdbuf();
    EXPECT_EQ(all.str(), "APX|Save changes?\nAPX|Done.\n");
}

// A sink that has shown a box already passes it over: not shown again, not logged, answered.
TEST(MessageSink, ABoxPassedOverIsNeitherShownNorLogged) {
    class ShowsOnce final : public MessageSink {
    public:
        int show(const std::string& text, const std::string&, unsigned) override {
            shown.push_back(text);
            return IDOK;
        }
        std::optional<int> passOver(const std::string& text, const std::string&,
                                    unsigned) override {
            if (std::find(shown.begin(), shown.end(), text) == shown.end()) return std::nullopt;
            return IDOK;
        }
        std::vector<std::string> shown;
    };
    const fs::path log = apx::testing::freshTestDir("core", "") / "messages.log";
    ::setenv("APX_MESSAGE_LOG", log.c_str(), 1);
    ShowsOnce sink;
    setMessageSink(&sink);
    EXPECT_EQ(showMessage("Damaged.", "ERROR", MB_OK), IDOK);
    EXPECT_EQ(showMessage("Damaged.", "ERROR", MB_OK), IDOK);
    setMessageSink(nullptr);
    ::unsetenv("APX_MESSAGE_LOG");
    EXPECT_EQ(sink.shown, std::vector<std::string>{"Damaged."});
    std::ifstream in(log);
    std::stringstream all;
    all << in.rdbuf();
    EXPECT_EQ(all.str(), "ERROR|Damaged.\n");
}

namespace {
constexpr StringResource kStrings[] = {{1, "COMPUTE"}, {7, "seven"}};
const ResourceModule kModule{kStrings, {}, {}, {}, {}};

class FakeStrings : public StringSource {
public:
    std::optional<std::string> find(unsigned id) const override {
        if (id == 12345) return std::string("fake");
        return std::nullopt;
    }
};
}  // namespace

TEST(StringSource, DefaultIsTheRegisteredResourcesAndAnInstalledSourceServesCString) {
    AfxRegisterResources(kModule);
    EXPECT_EQ(loadString(1), "COMPUTE");
    EXPECT_EQ(loadString(65535), "");
    FakeStrings fake;
    setStringSource(&fake);
    CString s;
    EXPECT_TRUE(s.LoadString(12345));
    EXPECT_EQ(s, "fake");
    EXPECT_FALSE(s.LoadString(1));
    setStringSource(nullptr);
    EXPECT_TRUE(s.LoadString(1));
    EXPECT_EQ(s, "COMPUTE");
}
