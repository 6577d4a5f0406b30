// The templates of the noise engine's result tables: the engine fills their fields by
// ordinal, so each field must have the kind its ordinal stands for, and text fields must
// hold the identifiers the flight-path file carries.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engines/common/dbf_table.h"

namespace fs = std::filesystem;
using apx::engines::DbfTable;

namespace {
// One letter per field: 'T' text of at least `width` characters, 'I' integer, 'R' number
// with decimals.
struct Kind {
    char kind;
    int width = 0;
};
}  // namespace

TEST(ResultTemplates, FieldsHaveTheKindsTheEngineWrites) {
    const std::vector<Kind> standard = [] {
        std::vector<Kind> k = {{'T', 8}, {'I'}, {'I'}};
        k.insert(k.end(), 22, Kind{'R'});  // x, y, elevation, lat, long, run metric, 16 metrics
        return k;
    }();
    const std::vector<Kind> detailed = [] {
        std::vector<Kind> k = {{'T', 6}, {'T', 8}, {'I'},    {'I'},    {'T', 12}, {'T', 1},
                               {'T', 8}, {'T', 1}, {'T', 8}, {'T', 8}, {'T', 1}};
        k.push_back({'R'});                  // distance
        k.push_back({'I'});                  // altitude in whole feet
        k.insert(k.end(), 7, Kind{'R'});
        return k;
    }();
    const struct {
        const char* name;
        std::vector<Kind> fields;
    } rows[] = {
        {"grid_std", standard},
        {"grid_dtl", detailed},
        {"scr_nois", {{'T', 8}, {'T', 1}}},
        {"pop_nois", {{'T', 15}, {'R'}}},
        {"loc_nois", {{'T', 6}, {'R'}}},
    };
    for (const auto& r : rows) {
        DbfTable t;
        ASSERT_TRUE(t.open(DbfTable::kRead, (fs::path(APX_BIN_DIR) / "sys_dbf" /
                                             (std::string(r.name) + ".dbf")).string()))
            << r.name;
        ASSERT_EQ(t.field_count(), static_cast<int>(r.fields.size())) << r.name;
        for (int n = 1; n <= t.field_count(); ++n) {
            const auto& f = t.field(n);
            const Kind& want = r.fields[static_cast<size_t>(n - 1)];
            const std::string where = std::string(r.name) + " field " + std::to_string(n);
            if (want.kind == 'T') {
                EXPECT_EQ(f.type, 'C') << where;
                EXPECT_GE(f.length, want.width) << where;
            } else {
                EXPECT_EQ(f.type, 'N') << where;
                EXPECT_EQ(f.decimals > 0, want.kind == 'R') << where;
            }
        }
    }
}

// The result tables are written and read with the width and decimals of each column's
// format, so their templates must carry exactly those.
TEST(ResultTemplates, ResultTablesHaveTheirColumnFormats) {
    struct Format {
        char type;
        int width;
        int decimals = 0;
    };
    const Format level{'N', 6, 1}, code{'C', 1}, coordinate{'N', 9, 4}, smallArea{'N', 9, 3};
    const Format shortLevel{'N', 5, 1}, index{'N', 3}, latitude{'N', 10, 6}, longitude{'N', 11, 6};
    const Format name8{'C', 8};
    const std::vector<Format> standard = {name8,      index,      index,      coordinate, coordinate, {'N', 7, 1},
                                          latitude,   longitude,  level,      shortLevel, shortLevel, shortLevel,
                                          shortLevel, shortLevel, shortLevel, shortLevel, level,      shortLevel,
                                          shortLevel, shortLevel, shortLevel, level,      shortLevel, shortLevel,
                                          level};
    const std::vector<Format> detailed = {{'C', 6},     name8,       index,       index,       {'C', 12},
                                          code,         name8,       code,        name8,       name8,
                                          code,         {'N', 9, 1}, {'N', 5},    {'N', 4, 1}, {'N', 5, 1},
                                          {'N', 9, 2},  {'N', 11, 6}, level,      level,       {'N', 7, 3}};
    const struct {
        const char* name;
        std::vector<Format> fields;
    } rows[] = {
        {"conr_pts", {level, {'N', 2}, code, coordinate, coordinate, code, {'N', 10, 6}, {'N', 11, 6}}},
        {"pop_conr", {level, code, {'N', 6}, smallArea, smallArea, {'N', 9, 2}, {'N', 9, 1}}},
        {"pct_area", {level, code, code, {'N', 6, 2}}},
        {"grid_std", standard},
        {"grid_dtl", detailed},
        {"pop_nois", {{'C', 15}, level}},
        {"loc_nois", {{'C', 6}, level}},
    };
    for (const auto& r : rows) {
        DbfTable t;
        ASSERT_TRUE(t.open(DbfTable::kRead, (fs::path(APX_BIN_DIR) / "sys_dbf" / (std::string(r.name) + ".dbf")).string()))
            << r.name;
        ASSERT_EQ(t.field_count(), static_cast<int>(r.fields.size())) << r.name;
        for (int n = 1; n <= t.field_count(); ++n) {
            const auto& f = t.field(n);
            const Format& want = r.fields[static_cast<size_t>(n - 1)];
            const std::string where = std::string(r.name) + " field " + std::to_string(n);
            EXPECT_EQ(f.type, want.type) << where;
            EXPECT_EQ(f.length, want.width) << where;
            EXPECT_EQ(f.decimals, want.decimals) << where;
        }
    }
}
