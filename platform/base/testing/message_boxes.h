#pragma once
// Test support: the texts of the message boxes a scripted sink saw, each checked to carry the
// caption and type the code under test shows its boxes with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/message_sink.h"

namespace apx::testing {

inline std::vector<std::string> boxTexts(const platform::ScriptedMessageSink& sink,
                                         const std::string& caption, unsigned type) {
    std::vector<std::string> texts;
    for (const auto& m : sink.messages()) {
        EXPECT_EQ(m.caption, caption);
        EXPECT_EQ(m.type, type);
        texts.push_back(m.text);
    }
    return texts;
}

}  // namespace apx::testing
