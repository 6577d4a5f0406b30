#pragma once
// The readable text form of the spectral classes and the binary file the noise engine
// reads. Text: one class per line, its number, its engine-installation letter and 24 band
// levels, separated by blanks or tabs; empty lines and lines starting with '#' are
// comments. Binary: int32 class count, then per class int32 number, 24 float32 levels
// and the letter (101 bytes), little-endian and packed.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace apx::mkdata {

struct SpectrumClass {
    int32_t number = 0;
    char installation = 0;
    std::array<float, 24> levels{};
};

// Throws DataError naming the source and line of the first bad line.
std::vector<SpectrumClass> parseSpectra(const std::string& text, const std::string& source);
std::string spectraBytes(const std::vector<SpectrumClass>& classes);
// The file appears only when it was written whole.
void writeSpectra(const std::vector<SpectrumClass>& classes, const std::string& path);

}  // namespace apx::mkdata
