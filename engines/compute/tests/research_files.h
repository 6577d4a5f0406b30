#pragma once
// Research option files for the tests: the options file field by field and the ground
// coefficient files of the research ground effect.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engines/common/pth_fields.h"
#include "test_files.h"

namespace apx::compute::testing {

// The options file, field by field; fields left empty end the file early.
struct KeyFile {
    int32_t groundModel = 0;
    std::string groundFile;
    std::vector<std::function<void(apx::engines::FieldWriter&)>> rest;

    std::string bytes() const {
        std::string out;
        apx::engines::FieldWriter w(out);
        out.append(8, 'k');
        w.i32(groundModel);
        if (groundModel == 2) w.text(groundFile, 255);
        for (const auto& field : rest) field(w);
        return out;
    }
};

inline auto f32(float v) {
    return [v](apx::engines::FieldWriter& w) { w.f32(v); };
}
inline auto i32(int32_t v) {
    return [v](apx::engines::FieldWriter& w) { w.i32(v); };
}

// Fresnel 500 Hz, installation switch, floor -21119, point engine 0, audibility switch,
// research ground switch 1, helicopter data switch 0.
inline std::vector<std::function<void(apx::engines::FieldWriter&)>> fullOptions(int installation,
                                                                                int audibility) {
    return {f32(500), i32(installation), f32(-21119), i32(0), i32(audibility), i32(1), i32(0)};
}

using CoefficientRow = std::array<float, 10>;

// Class identifiers by group: 101-131, 201-234, 301-307, in slot order.
inline int classIdOf(int group, int slot) { return (group + 1) * 100 + 1 + slot; }

// The coefficient files' records in order: by height index, group, weight class and slot.
template <class F>
void forEachClass(F record) {
    for (int h = 0; h < 3; ++h)
        for (int g = 0; g < 3; ++g)
            for (int wt = 0; wt < 2; ++wt)
                for (int s = 0; s < std::array{31, 34, 7}[static_cast<std::size_t>(g)]; ++s)
                    record(h, classIdOf(g, s));
}

inline void writeSoftFile(const std::filesystem::path& path,
                          const std::function<CoefficientRow(int h)>& row) {
    std::string out;
    apx::engines::FieldWriter w(out);
    w.i32(0);
    w.i32(12);
    forEachClass([&](int h, int classId) {
        w.i32(classId);
        w.i32(0);
        w.i32(0);
        w.i32(5000);
        for (int r = 0; r < 10; ++r)
            for (float c : row(h)) w.f32(c);
    });
    writeFile(path, out);
}

inline void writeHardFile(const std::filesystem::path& path, float c0) {
    std::string out;
    apx::engines::FieldWriter w(out);
    w.i32(0);
    forEachClass([&](int, int classId) {
        w.i32(classId);
        for (float c : {c0, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f}) w.f32(c);
    });
    writeFile(path, out);
}

}  // namespace apx::compute::testing
