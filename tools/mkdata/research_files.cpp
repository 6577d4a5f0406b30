/*
 * Parses the text forms of the ground coefficients and research options and lays them out as
 * binary fields through FieldWriter. parseGroundCoefficients takes lines from meaningfulLines in
 * any order. It fills the three class groups and the 3 x 3 x 2 record table, then checkComplete
 * refuses a partial table. groundCoefficientBytes writes one entry per height, group, weighting
 * and class. researchKeyBytes has no separate parse step: it checks each field in its fixed order
 * and writes it as soon as it is read.
 */
#include "research_files.h"

#include <cerrno>
#include <cstdlib>

#include "engines/common/pth_fields.h"
#include "tools/mkdata/text_table.h"

namespace apx::mkdata {

namespace {

// Class counts the three groups must end with; checkComplete compares vector sizes, so a repeated
// ID counts toward the total.
constexpr std::array<std::size_t, 3> kGroupSizes = {31, 34, 7};

double number(const std::string& word, const std::string& where) {
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(word.c_str(), &end);
    // The empty check is needed because strtod stops at once on an empty word, leaving end on its
    // terminator, so it would otherwise pass as 0; trailing characters or an out-of-range value
    // are refused too.
    if (word.empty() || errno != 0 || !end || *end != '\0')
        throw DataError(where + ": " + word + " is not a number");
    return v;
}

int32_t integer(const std::string& word, const std::string& where) {
    const double v = number(word, where);
    // A value with a fraction, such as 2.5, does not survive the round trip through int32_t and is
    // refused.
    if (v != static_cast<int32_t>(v)) throw DataError(where + ": " + word + " is not an integer");
    return static_cast<int32_t>(v);
}

void addClasses(const TextLine& line, std::vector<int32_t>& classes) {
    for (std::size_t k = 2; k < line.words.size(); ++k) {
        const std::string& w = line.words[k];
        // Searching from position 1 lets a leading minus sign stand as a sign, not a range dash;
        // "101-131" gives 101 to 131, 31 IDs, and a range whose last is below its first adds none.
        const std::size_t dash = w.find('-', 1);
        const int32_t first = integer(w.substr(0, dash), line.where);
        const int32_t last = dash == std::string::npos ? first : integer(w.substr(dash + 1), line.where);
        for (int32_t id = first; id <= last; ++id) classes.push_back(id);
    }
}

int32_t index(const std::string& word, int32_t limit, const TextLine& line) {
    const int32_t v = integer(word, line.where);
    if (v < 0 || v >= limit) throw DataError(line.where + ": index " + word + " out of range");
    return v;
}

void addRecord(const TextLine& line, GroundCoefficientText& data) {
    // The count follows the kind seen so far, soft by default, so a kind line must come before the
    // record lines.
    const std::size_t values = data.soft ? 11 : 6;
    if (line.words.size() != 4 + values)
        throw DataError(line.where + ": expected H G W and " + std::to_string(values) + " values");
    auto& record = data.records[static_cast<std::size_t>(index(line.words[1], 3, line))]
                               [static_cast<std::size_t>(index(line.words[2], 3, line))]
                               [static_cast<std::size_t>(index(line.words[3], 2, line))];
    // Each H, G, W record may be given once; an empty vector marks it as not yet given.
    if (!record.empty()) throw DataError(line.where + ": record given twice");
    for (std::size_t k = 4; k < line.words.size(); ++k) record.push_back(number(line.words[k], line.where));
}

void checkComplete(const GroundCoefficientText& data, const std::string& source) {
    for (std::size_t g = 0; g < 3; ++g)
        if (data.classes[g].size() != kGroupSizes[g])
            throw DataError(source + ": group " + std::to_string(g) + " needs " +
                            std::to_string(kGroupSizes[g]) + " classes");
    // All 18 records, 3 heights by 3 groups by 2 weightings, must be present.
    for (const auto& h : data.records)
        for (const auto& g : h)
            for (const auto& w : g)
                if (w.empty()) throw DataError(source + ": a record line is missing");
}

}  // namespace

GroundCoefficientText parseGroundCoefficients(const std::string& text, const std::string& source) {
    GroundCoefficientText data;
    for (const TextLine& line : meaningfulLines(text, source)) {
        const std::string& key = line.words[0];
        if (key == "kind" && line.words.size() == 2 && (line.words[1] == "soft" || line.words[1] == "hard"))
            data.soft = line.words[1] == "soft";
        else if (key == "rows" && line.words.size() == 2)
            data.rows = integer(line.words[1], line.where);
        else if (key == "classes" && line.words.size() > 2)
            addClasses(line, data.classes[static_cast<std::size_t>(index(line.words[1], 3, line))]);
        else if (key == "record")
            addRecord(line, data);
        else
            throw DataError(line.where + ": unknown line");
    }
    checkComplete(data, source);
    return data;
}

std::string groundCoefficientBytes(const GroundCoefficientText& data) {
    std::string bytes;
    engines::FieldWriter out(bytes);
    // A leading zero int32; only soft files then carry the row count.
    out.i32(0);
    if (data.soft) out.i32(data.rows);
    // Entries run by height, then group, then weighting, then each class of the group in the order
    // given; every class repeats its group's record values.
    for (std::size_t h = 0; h < 3; ++h)
        for (std::size_t g = 0; g < 3; ++g)
            for (std::size_t w = 0; w < 2; ++w)
                for (const int32_t id : data.classes[g]) {
                    const std::vector<double>& v = data.records[h][g][w];
                    out.i32(id);
                    if (!data.soft) {
                        for (double c : v) out.f32(static_cast<float>(c));
                        continue;
                    }
                    // Soft entry: two zero int32s, the maximum distance truncated to an int32,
                    // then the ten coefficients repeated rows - 2 times; with rows 12 that is 10
                    // rows of 10, and rows of 2 or less writes none.
                    out.i32(0);
                    out.i32(0);
                    out.i32(static_cast<int32_t>(v[0]));
                    for (int32_t row = 0; row < data.rows - 2; ++row)
                        for (std::size_t c = 1; c < v.size(); ++c) out.f32(static_cast<float>(v[c]));
                }
    return bytes;
}

std::string researchKeyBytes(const std::string& text, const std::string& source) {
    static const std::vector<std::pair<std::string, char>> kFields = {
        {"ground_model", 'i'},  {"ground_file", 't'},     {"fresnel_frequency", 'f'},
        {"engine_installation", 'i'}, {"soft_ground_floor", 'f'}, {"point_engine", 'i'},
        {"audibility", 'i'},    {"research_ground", 'i'}, {"helicopter_data", 'i'}};
    // The output starts with eight zero bytes ahead of the first field.
    std::string bytes(8, '\0');
    engines::FieldWriter out(bytes);
    // next indexes kFields: each line must name the field expected next, so a repeated or unknown
    // name is refused, and the text may end early with later fields left out.
    std::size_t next = 0;
    int32_t groundModel = 0;
    for (const TextLine& line : meaningfulLines(text, source)) {
        if (next == 1 && groundModel != 2) ++next;  // the path is there for model 2 only
        if (next >= kFields.size() || line.words[0] != kFields[next].first || line.words.size() != 2)
            throw DataError(line.where + ": expected " +
                            (next < kFields.size() ? kFields[next].first : "the end") + " VALUE");
        const std::string& value = line.words[1];
        switch (kFields[next].second) {
            case 'i': out.i32(integer(value, line.where)); break;
            case 'f': out.f32(static_cast<float>(number(value, line.where))); break;
            default:
                // A path of 255 characters or more is refused, so the value fits the 255-wide text
                // field.
                if (value.size() >= 255) throw DataError(line.where + ": path too long");
                out.text(value, 255);
        }
        // The model is kept after its field is written, so the check at the top of the next pass
        // skips ground_file unless it is 2.
        if (next == 0) groundModel = integer(value, line.where);
        ++next;
    }
    return bytes;
}

}  // namespace apx::mkdata
