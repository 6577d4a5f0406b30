// Build tool: turns strings.tsv (lines "id<TAB>text", C escapes \n \t \\ in the text)
// into a C++ source with a sorted table and findString.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <string>

namespace {

bool unescape(const std::string& in, std::string& out) {
    out.clear();
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '\\') {
            out += in[i];
            continue;
        }
        if (++i == in.size()) return false;
        switch (in[i]) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case '\\': out += '\\'; break;
        case '"': out += '"'; break;
        default: return false;
        }
    }
    return true;
}

// Every byte outside printable ASCII, and quotes and backslashes, as an octal escape.
std::string literal(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\' && c != '?') {
            out += static_cast<char>(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            out += buf;
        }
    }
    return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_string_table strings.tsv out.cpp\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << argv[1] << ": cannot open\n";
        return 1;
    }
    std::map<unsigned long, std::string> table;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        size_t tab = line.find('\t');
        size_t end = tab == std::string::npos ? tab : line.find('\t', tab + 1);
        std::string idText = line.substr(0, tab);
        std::string text;
        size_t used = 0;
        unsigned long id = 0;
        try {
            id = std::stoul(idText, &used);
        } catch (...) {
            used = 0;
        }
        if (tab == std::string::npos || used == 0 || used != idText.size() || id > 65535 ||
            !unescape(line.substr(tab + 1, end == std::string::npos ? end : end - tab - 1), text)) {
            std::cerr << argv[1] << ":" << number << ": malformed line\n";
            return 1;
        }
        if (!table.emplace(id, text).second) {
            std::cerr << argv[1] << ":" << number << ": string " << id << " given twice\n";
            return 1;
        }
    }
    std::ofstream out(argv[2], std::ios::binary);
    out << "// Generated from strings.tsv; do not edit.\n"
           "#include \"apx/res/string_table.h\"\n\n"
           "#include <algorithm>\n#include <iterator>\n\n"
           "namespace {\nstruct Entry {\n    unsigned id;\n    const char* text;\n};\n"
           "constexpr Entry kStrings[] = {\n";
    for (const auto& [id, text] : table) out << "    {" << id << "u, " << literal(text) << "},\n";
    out << "    {0u, nullptr}};\n}  // namespace\n\n"
           "namespace apx::res {\n"
           "const char* findString(unsigned id) {\n"
           "    auto end = std::end(kStrings) - 1;\n"
           "    auto it = std::lower_bound(std::begin(kStrings), end, id,\n"
           "                               [](const Entry& e, unsigned key) { return e.id < key; });\n"
           "    return it != end && it->id == id ? it->text : nullptr;\n"
           "}\n"
           "}  // namespace apx::res\n";
    return out ? 0 : 1;
}
