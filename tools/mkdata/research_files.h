#pragma once
// The readable text forms of the noise engine's research data and the binary files made
// from them: the two ground-coefficient files (150coef.bin soft, 20Kcoef.bin hard) and the
// research options file.
//
// Ground coefficients text: "kind soft" or "kind hard"; for soft files "rows N"; one line
// "classes G ID..." per class group G (0, 1, 2; an ID may be a range "101-131"), giving
// exactly 31, 34 and 7 classes; then one "record H G W ..." line for every receiver-height
// index H, group G and weighting W (0 A, 1 C): for soft files the maximum distance (m) and
// ten coefficients used for every angle row, for hard files six coefficients. Every class
// of the group gets the line's values.
//
// Research options text: "NAME VALUE" lines in the file's field order (ground_model,
// ground_file when the model is 2, fresnel_frequency, engine_installation,
// soft_ground_floor, point_engine, audibility, research_ground, helicopter_data); the
// file may stop after any field.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace apx::mkdata {

struct GroundCoefficientText {
    bool soft = true;
    int32_t rows = 12;
    std::array<std::vector<int32_t>, 3> classes;
    // [H][G][W]: soft: maximum distance then ten coefficients; hard: six coefficients.
    std::array<std::array<std::array<std::vector<double>, 2>, 3>, 3> records;
};

// Throw DataError naming the source and line of the first bad line.
GroundCoefficientText parseGroundCoefficients(const std::string& text, const std::string& source);
std::string groundCoefficientBytes(const GroundCoefficientText& data);

std::string researchKeyBytes(const std::string& text, const std::string& source);

}  // namespace apx::mkdata
