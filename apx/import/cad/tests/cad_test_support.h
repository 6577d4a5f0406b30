/*
 * Gives each drawing test a fresh folder and routes message boxes to a scripted sink from SetUp
 * until TearDown removes it. Helpers write a text, read a file back as bytes and return the single
 * message a test expects. valueAt reads a value at a byte offset.
 */
#pragma once
// Test support of the drawing files: a scratch folder, the boxes shown, and byte access.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/base/message_sink.h"
#include "platform/base/testing/temp_dir.h"

namespace apx::cad::testing {

class CadTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = apx::testing::freshTestDir("cad", "drawings");
        // The trailing slash lets tests build paths by appending a file name to this string.
        dirText = dir.string() + "/";
        sink = platform::ScriptedMessageSink();
        platform::setMessageSink(&sink);
    }
    void TearDown() override { platform::setMessageSink(nullptr); }

    std::string writeText(const std::string& name, const std::string& text) const {
        std::ofstream(dir / name, std::ios::binary) << text;
        return (dir / name).string();
    }
    std::vector<std::uint8_t> bytes(const std::string& name) const {
        std::ifstream in(dir / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::string onlyMessage() const {
        EXPECT_EQ(sink.messages().size(), 1u);
        return sink.messages().empty() ? std::string() : sink.messages().back().text;
    }

    std::filesystem::path dir;
    std::string dirText;
    platform::ScriptedMessageSink sink;
};

template <typename T>
T valueAt(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    T value{};
    // Past the end it gives a zero value instead of reading beyond the vector, so a short file
    // fails the comparison.
    if (at + sizeof value <= bytes.size()) std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

}  // namespace apx::cad::testing
