#pragma once
// Little-endian byte images for the output graphics' file tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/base/testing/temp_dir.h"

namespace graph::output::testing {

struct Bytes {
    std::vector<unsigned char> data;

    template <class T>
    Bytes& Put(T v) {
        unsigned char b[sizeof(T)];
        std::memcpy(b, &v, sizeof(T));  // the test machine is little-endian
        data.insert(data.end(), b, b + sizeof(T));
        return *this;
    }
    Bytes& Text(const std::string& text, std::size_t width) {
        std::string field(width, '\0');
        field.replace(0, std::min(text.size(), width), text.substr(0, width));
        data.insert(data.end(), field.begin(), field.end());
        return *this;
    }
    Bytes& Zeros(std::size_t n) {
        data.insert(data.end(), n, 0);
        return *this;
    }
    void Save(const std::filesystem::path& path) const {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    }
};

inline std::vector<unsigned char> FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Keeps the first `size` bytes of a file, as a write cut short leaves it.
inline void CutFile(const std::filesystem::path& path, std::size_t size) {
    std::vector<unsigned char> bytes = FileBytes(path);
    bytes.resize(size);
    Bytes{bytes}.Save(path);
}

// A fresh folder per test and process.
inline std::filesystem::path TestFolder(const char* group) {
    return apx::testing::freshTestDir(group, "");
}

}  // namespace graph::output::testing
