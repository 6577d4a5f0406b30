#pragma once
// Study folders for the flight engine's tests, made under the build tree.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "platform/base/testing/temp_dir.h"

namespace apx::flight::test {

namespace fs = std::filesystem;

inline std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void writeText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

struct StudyHeader {
    int16_t units = 0;
    std::string description = "Test study";
    std::string airportId = "KTST";
    double latRad = 0.6;
    double lonRad = -1.4;
    float elevation = 100.0f;
};

inline void appendLittle(std::string& out, const void* value, size_t n) {
    unsigned char bytes[8];
    std::memcpy(bytes, value, n);
    out.append(reinterpret_cast<const char*>(bytes), n);  // the test hosts are little-endian
}

// study.apx as the main program writes it.
inline std::string studyApxBytes(const StudyHeader& h) {
    std::string out;
    int16_t version = 700;
    int32_t created = 0;
    appendLittle(out, &version, 2);
    appendLittle(out, &h.units, 2);
    appendLittle(out, &created, 4);
    out.push_back(static_cast<char>(h.description.size()));
    out += h.description;
    out.push_back(static_cast<char>(h.airportId.size()));
    out += h.airportId;
    appendLittle(out, &h.latRad, 8);
    appendLittle(out, &h.lonRad, 8);
    appendLittle(out, &h.elevation, 4);
    return out;
}

// The built programs' folder, as the command line names it.
inline const std::string kProgramFolder = std::string(APX_BIN_DIR) + "/";

// A fresh folder named after the running test.
inline fs::path freshFolder(const std::string& leaf) {
    return apx::testing::freshTestDir("flight", leaf);
}

// A study folder with study.apx, study.csv and the named case (or scenario) folders.
struct StudyFolder {
    fs::path dir;

    explicit StudyFolder(const std::vector<std::string>& folders = {"CASE1"},
                         const std::string& csv = "CIVIL_AIRCRAFT,1,A320\n")
        : dir(freshFolder("Study Folder " + std::to_string(++made()))) {
        writeText(dir / "study.apx", studyApxBytes(StudyHeader{}));
        writeText(dir / "study.csv", csv);
        for (const auto& f : folders) fs::create_directories(dir / f);
    }
    std::string path() const { return dir.string() + "/"; }

private:
    static int& made() {
        static int count = 0;
        return count;
    }
};

}  // namespace apx::flight::test
