/*
 * Shows message boxes through the installed sink and checks the answer, the record the sink keeps
 * and the log each box leaves. Each test installs its sink with setMessageSink, calls showMessage
 * and puts nullptr back before it checks anything. The log goes to the file named by
 * APX_MESSAGE_LOG, which is set only around the calls. A ScriptedMessageSink records every box and
 * answers from its script, and once the script is spent it answers with the box's default button.
 * Strings come from the registered resources unless another StringSource is installed.
 */
#include "platform/base/message_sink.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/base/cstring.h"
#include "platform/base/resources.h"
#include "platform/base/string_source.h"
#include "platform/base/testing/temp_dir.h"

namespace fs = std::filesystem;
using namespace apx::platform;

// The default is the type's first button unless a DEFBUTTON flag picks another: MB_YESNOCANCEL
// with MB_DEFBUTTON3 gives its third button, IDCANCEL.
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

    // The script holds one answer, so the first box gets IDNO and the second gets its default
    // button, IDCANCEL, picked by MB_DEFBUTTON2.
    ScriptedMessageSink sink({IDNO});
    setMessageSink(&sink);
    EXPECT_EQ(showMessage("Save changes?", "APX", MB_YESNO), IDNO);
    EXPECT_EQ(showMessage("Done.", "APX", MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);
    // The sink lives on this test's stack, so it is taken out before the test goes on.
    setMessageSink(nullptr);
    ::unsetenv("APX_MESSAGE_LOG");

    ASSERT_EQ(sink.messages().size(), 2u);
    EXPECT_EQ(sink.messages()[0].text, "Save changes?");
    EXPECT_EQ(sink.messages()[1].type, MB_OKCANCEL | MB_DEFBUTTON2);
    std::ifstream in(log);
    std::stringstream all;
    all << in.rdbuf();
    // The log holds one line per box, in the order shown: the caption, a bar, then the text.
    EXPECT_EQ(all.str(), "APX|Save changes?\nAPX|Done.\n");
}

// A filter over the sink in use holds back repeats: the log lists the boxes shown, once each.
TEST(MessageSink, TheLogListsOnlyWhatAFilterLetsThrough) {
    // Holds back a text equal to the one before and passes every other box on to the inner sink
    // through passMessage.
    class NoRepeats final : public MessageSink {
    public:
        explicit NoRepeats(MessageSink& inner) : inner_(inner) {}
        int show(const std::string& text, const std::string& caption, unsigned type) override {
            // A repeat is answered IDOK here and never reaches the inner sink, so that sink
            // neither records it nor logs it.
            if (text == last_) return IDOK;
            last_ = text;
            return passMessage(inner_, text, caption, type);
        }
        bool isFilter() const override { return true; }

    private:
        MessageSink& inner_;
        std::string last_;
    };
    const fs::path log = apx::testing::freshTestDir("core", "") / "filtered.log";
    ::setenv("APX_MESSAGE_LOG", log.c_str(), 1);
    ScriptedMessageSink sink;
    NoRepeats filter(sink);
    setMessageSink(&filter);
    for (const char* text : {"Cannot open a.dbf", "Cannot open a.dbf", "Cannot open b.dbf"})
        showMessage(text, "ERROR", MB_OK);
    setMessageSink(nullptr);
    ::unsetenv("APX_MESSAGE_LOG");

    // Three calls with one repeat held back leave two boxes at the scripted sink and two lines in
    // the log.
    EXPECT_EQ(sink.messages().size(), 2u);
    std::ifstream in(log);
    std::stringstream all;
    all << in.rdbuf();
    EXPECT_EQ(all.str(), "ERROR|Cannot open a.dbf\nERROR|Cannot open b.dbf\n");
}

// A box that names no caption goes to the sink, and to the log, under the program's title.
TEST(MessageSink, ABoxWithoutCaptionTakesTheProgramTitle) {
    // Registers the program title, which a box with an empty caption takes.
    static constexpr StringResource kTitle[] = {{kProgramTitleString, "APX 7.0"}};
    static const ResourceModule kTitleModule{kTitle, {}, {}, {}, {}};
    AfxRegisterResources(kTitleModule);
    const fs::path log = apx::testing::freshTestDir("core", "") / "untitled.log";
    ::setenv("APX_MESSAGE_LOG", log.c_str(), 1);
    ScriptedMessageSink sink;
    setMessageSink(&sink);
    showMessage("Cannot open file 'a.dxf'", "", MB_OK);
    showMessage("Finished", "Message", MB_OK);
    setMessageSink(nullptr);
    ::unsetenv("APX_MESSAGE_LOG");

    ASSERT_EQ(sink.messages().size(), 2u);
    EXPECT_EQ(sink.messages()[0].caption, "APX 7.0");
    EXPECT_EQ(sink.messages()[1].caption, "Message");
    std::ifstream in(log);
    std::stringstream all;
    all << in.rdbuf();
    EXPECT_EQ(all.str(), "APX 7.0|Cannot open file 'a.dxf'\nMessage|Finished\n");
}

namespace {
// Ids 1 and 7 only; 65535 is in neither, so loadString gives "" for it.
constexpr StringResource kStrings[] = {{1, "COMPUTE"}, {7, "seven"}};
const ResourceModule kModule{kStrings, {}, {}, {}, {}};

class FakeStrings : public StringSource {
public:
    // Knows id 12345 alone and finds nothing for any other id.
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
    // With the fake installed, CString::LoadString asks it instead of the resources, so id 1
    // fails; installing nullptr brings the resources back.
    setStringSource(&fake);
    CString s;
    EXPECT_TRUE(s.LoadString(12345));
    EXPECT_EQ(s, "fake");
    EXPECT_FALSE(s.LoadString(1));
    setStringSource(nullptr);
    EXPECT_TRUE(s.LoadString(1));
    EXPECT_EQ(s, "COMPUTE");
}
