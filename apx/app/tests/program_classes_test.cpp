// Classes reached by name: the program's start-up registers every class its libraries
// define, every class the document template and relation rows name resolves once it is
// built, and the program apx or a library of its folder that it loads links each of them
// (the linker would drop a class that only a name refers to).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "apx/app/doc_relations.h"
#include "apx/app/doc_templates.h"
#include "apx/app/program.h"
#include "platform/qt/frame.h"

namespace fs = std::filesystem;

namespace {

// The classes defined with IMPLEMENT_DYNAMIC, _DYNCREATE or _SERIAL in the sources of the
// program's libraries (tests and test support left out; sonlink is no library of the program).
const std::set<std::string>& DefinedClasses() {
    static const std::set<std::string> classes = [] {
        std::set<std::string> out;
        const std::regex implement(R"(^\s*IMPLEMENT_(?:DYNAMIC|DYNCREATE|SERIAL)\(\s*(\w+))");
        for (const char* top : {"apx", "platform", "graph", "elevscan"}) {
            const fs::path root = fs::path(APX_SOURCE_DIR) / top;
            if (!fs::exists(root)) continue;
            for (const auto& entry : fs::recursive_directory_iterator(root)) {
                const std::string path = entry.path().string();
                if (!entry.is_regular_file() || entry.path().extension() != ".cpp" ||
                    path.find("/tests/") != std::string::npos || path.find("/testing/") != std::string::npos)
                    continue;
                std::ifstream in(entry.path());
                std::smatch m;
                for (std::string line; std::getline(in, line);)
                    if (std::regex_search(line, m, implement)) out.insert(m[1]);
            }
        }
        return out;
    }();
    return classes;
}

std::string Joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += " " + n;
    return out;
}

// Every class name the 78 template rows and the relation rows give.
std::set<std::string> RowClasses() {
    std::set<std::string> names;
    for (const apx::app::DocTemplateRow& row : apx::app::kDocTemplateRows)
        names.insert({row.docClass, row.frameClass, row.viewClass});
    for (const apx::app::DocRelationRow& row : apx::app::kDocRelationRows) {
        const apx::app::DocRelation relation = apx::app::MakeRelation(row);
        names.insert(relation.docClass);
        for (int kind = apx::app::kRelationParent; kind <= apx::app::kRelationClients; ++kind)
            for (const std::string& name : relation.ClassesOf(kind)) names.insert(name);
    }
    names.erase("");
    return names;
}

TEST(ProgramClasses, StartUpRegistersEveryClassTheLibrariesDefine) {
    apx::app::PrepareProgram();
    ASSERT_GT(DefinedClasses().size(), 20u) << "the source scan found the framework's classes";
    std::vector<std::string> unregistered;
    for (const std::string& name : DefinedClasses())
        if (CRuntimeClass::FromName(name.c_str()) == nullptr) unregistered.push_back(name);
    EXPECT_TRUE(unregistered.empty()) << "not in their library's registration function:" << Joined(unregistered);
}

TEST(ProgramClasses, EveryBuiltClassOfTheTemplateAndRelationRowsResolves) {
    apx::app::PrepareProgram();
    std::vector<std::string> unresolved;
    int built = 0;
    for (const std::string& name : RowClasses()) {
        if (DefinedClasses().count(name) == 0) continue;  // its family is not built yet
        ++built;
        if (CRuntimeClass::FromName(name.c_str()) == nullptr) unresolved.push_back(name);
    }
    EXPECT_TRUE(unresolved.empty()) << "built but not found by name:" << Joined(unresolved);
    EXPECT_GE(built, 2) << "at least the framework's child frame and form view";
    // The study template's frame is made from its name.
    const CRuntimeClass* frame = CRuntimeClass::FromName(apx::app::kDocTemplateRows.front().frameClass);
    ASSERT_NE(frame, nullptr);
    std::unique_ptr<CObject> made(frame->CreateObject());
    EXPECT_NE(DYNAMIC_DOWNCAST(CMDIChildWnd, made.get()), nullptr);
}

// The output lines of a command.
std::vector<std::string> CommandLines(const std::string& command) {
    std::vector<std::string> lines;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (pipe == nullptr) return lines;
    std::array<char, 4096> line{};
    while (std::fgets(line.data(), static_cast<int>(line.size()), pipe.get()) != nullptr) lines.emplace_back(line.data());
    return lines;
}

TEST(ProgramClasses, TheProgramLinksEveryClassTheLibrariesDefine) {
    // apx and the libraries of its program folder that it loads, directly or through others.
    const fs::path bin(APX_BIN_DIR);
    std::vector<fs::path> files{bin / "apx"};
    std::set<std::string> records;
    const std::regex record(R"( (\w+)::class(\w+)\s*$)");
    const std::regex needed(R"(\(NEEDED\).*\[(.+)\])");
    for (size_t i = 0; i < files.size(); ++i) {
        for (const std::string& line : CommandLines("nm -C --defined-only '" + files[i].string() + "' 2>/dev/null")) {
            std::smatch m;
            if (std::regex_search(line, m, record) && m[1] == m[2]) records.insert(m[1]);
        }
        for (const std::string& line : CommandLines("readelf -d '" + files[i].string() + "' 2>/dev/null")) {
            std::smatch m;
            if (!std::regex_search(line, m, needed) || !fs::exists(bin / m[1].str())) continue;
            if (std::find(files.begin(), files.end(), bin / m[1].str()) == files.end()) files.push_back(bin / m[1].str());
        }
    }
    ASSERT_FALSE(records.empty()) << "nm and readelf over " << files.front();
    std::vector<std::string> missing;
    for (const std::string& name : DefinedClasses())
        if (records.count(name) == 0) missing.push_back(name);
    EXPECT_TRUE(missing.empty()) << "left out of apx and its libraries by the linker:" << Joined(missing);
}

}  // namespace
