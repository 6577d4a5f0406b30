/*
 * Turns the text form of the spectral classes into SpectrumClass records and packs them for the
 * noise engine. parseSpectra takes the non-blank, non-comment lines from meaningfulLines and hands
 * each line's words and file:line label to parseLine, which checks the word count and every field.
 * spectraBytes writes a class count and then each record. writeSpectra passes those bytes to
 * writeBinaryFile, which writes a temporary file and renames it over the target.
 */
#include "spectra_file.h"

#include <cerrno>
#include <cstdlib>

#include "engines/common/pth_fields.h"
#include "tools/mkdata/text_table.h"

namespace apx::mkdata {

namespace {

// True only when strtod consumed the whole word and reported no range error, so "12x" stops at 'x'
// and fails.
bool parseNumber(const std::string& word, double& value) {
    char* end = nullptr;
    errno = 0;
    value = std::strtod(word.c_str(), &end);
    return errno == 0 && end && *end == '\0' && !word.empty();
}

SpectrumClass parseLine(const std::vector<std::string>& words, const std::string& where) {
    SpectrumClass c;
    // Two leading words plus one per level, so 26 words for the 24 levels.
    if (words.size() != 2 + c.levels.size())
        throw DataError(where + ": expected a class number, a letter and 24 levels");
    double number = 0;
    // The class number is read as a double and must equal its int32 cast, so "10.5" is refused
    // while "101" passes.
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
    for (const TextLine& line : meaningfulLines(text, source))
        classes.push_back(parseLine(line.words, line.where));
    return classes;
}

std::string spectraBytes(const std::vector<SpectrumClass>& classes) {
    std::string bytes;
    engines::FieldWriter out(bytes);
    out.i32(static_cast<int32_t>(classes.size()));
    for (const SpectrumClass& c : classes) {
        out.i32(c.number);
        // Fields go out as number, levels, then letter: 4 + 96 + 1 bytes per class, so two classes
        // give 4 + 2 * 101 = 206 bytes.
        out.f32s(c.levels);
        out.ch(c.installation);
    }
    return bytes;
}

void writeSpectra(const std::vector<SpectrumClass>& classes, const std::string& path) {
    writeBinaryFile(spectraBytes(classes), path);
}

}  // namespace apx::mkdata
