#include "spectra_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engines/common/pth_fields.h"
#include "tools/mkdata/text_table.h"

namespace apx::mkdata {

namespace {

bool parseNumber(const std::string& word, double& value) {
    char* end = nullptr;
    errno = 0;
    value = std::strtod(word.c_str(), &end);
    return errno == 0 && end && *end == '\0' && !word.empty();
}

SpectrumClass parseLine(const std::string& line, const std::string& where) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    SpectrumClass c;
    if (words.size() != 2 + c.levels.size())
        throw DataError(where + ": expected a class number, a letter and 24 levels");
    double number = 0;
    if (!parseNumber(words[0], number) || number != static_cast<int32_t>(number))
        throw DataError(where + ": class number " + words[0] + " is not an integer");
    if (words[1].size() != 1) throw DataError(where + ": " + words[1] + " is not one letter");
    c.number = static_cast<int32_t>(number);
    c.installation = words[1][0];
    for (size_t i = 0; i < c.levels.size(); ++i) {
        double level = 0;
        if (!parseNumber(words[2 + i], level))
            throw DataError(where + ": level " + words[2 + i] + " is not a number");
        c.levels[i] = static_cast<float>(level);
    }
    return c;
}

}  // namespace

std::vector<SpectrumClass> parseSpectra(const std::string& text, const std::string& source) {
    std::vector<SpectrumClass> classes;
    std::istringstream in(text);
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos || line[0] == '#') continue;
        classes.push_back(parseLine(line, source + ":" + std::to_string(lineNumber)));
    }
    return classes;
}

std::string spectraBytes(const std::vector<SpectrumClass>& classes) {
    std::string bytes;
    engines::FieldWriter out(bytes);
    out.i32(static_cast<int32_t>(classes.size()));
    for (const SpectrumClass& c : classes) {
        out.i32(c.number);
        out.f32s(c.levels);
        out.ch(c.installation);
    }
    return bytes;
}

void writeSpectra(const std::vector<SpectrumClass>& classes, const std::string& path) {
    namespace fs = std::filesystem;
    const fs::path target(path);
    const fs::path temp =
        target.parent_path() / (".mkdata_tmp_" + std::to_string(::getpid()) + ".bin");
    const std::string bytes = spectraBytes(classes);
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) {
            std::error_code ec;
            fs::remove(temp, ec);
            throw DataError(path + ": cannot write");
        }
    }
    std::error_code ec;
    fs::rename(temp, target, ec);
    if (ec) {
        fs::remove(temp, ec);
        throw DataError(path + ": cannot move the new file into place");
    }
}

}  // namespace apx::mkdata
