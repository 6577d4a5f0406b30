// zrbgfdump FILE: prints the chunk tree of a contouring grid file, one chunk a line with its
// length in words, its fields indented below it. Exit 1 with a message for a bad file.
#include <cstdio>
#include <string>

#include "apx/output/zrbgf/zrbgf_reader.h"

namespace {

void Print(const apx::zrbgf::Node& node, int depth) {
    const std::string indent(static_cast<size_t>(depth) * 2, ' ');
    std::printf("%s%s %u\n", indent.c_str(), node.tag.c_str(), node.words);
    for (const std::string& line : node.lines) std::printf("%s    %s\n", indent.c_str(), line.c_str());
    for (const auto& child : node.children) Print(child, depth + 1);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zrbgfdump FILE\n");
        return 2;
    }
    std::string error;
    const auto doc = apx::zrbgf::ReadZrbgf(argv[1], error);
    if (!doc) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    for (const auto& node : doc->chunks) Print(node, 0);
    return 0;
}
