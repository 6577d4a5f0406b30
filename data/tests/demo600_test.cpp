// The demo study as the previous version kept it: what the build lays out, and the older
// layouts its tables follow against the current templates.
#include <gtest/gtest.h>

#include <filesystem>

#include "engines/common/dbf_table.h"
#include "tools/mkdata/study_header.h"
#include "tools/mkdata/text_table.h"

namespace fs = std::filesystem;
using apx::engines::DbfTable;
using namespace apx::mkdata;

namespace {

const fs::path kSource = fs::path(APX_SOURCE_DIR) / "data" / "demo600";

// The sys_dbf template takes precedence; a table without one falls back to its sys_data
// description.
TextTable currentLayout(const std::string& name) {
    const fs::path data = fs::path(APX_SOURCE_DIR) / "data";
    const fs::path templ = data / "sys_dbf" / (name + ".tsv");
    return readTextTable((fs::exists(templ) ? templ : data / "sys_data" / (name + ".tsv")).string());
}

// Field names in their table order, so comparisons check order as well as names.
std::vector<std::string> names(const TextTable& t) {
    std::vector<std::string> out;
    for (const auto& f : t.fields) out.push_back(f.name);
    return out;
}

}  // namespace

TEST(PreviousVersionDemo, StudyFolderIsLaidOut) {
    const fs::path demo(APX_DEMO600_DIR);
    // Each .tsv under the source maps to a .dbf at the same relative path in the built folder, so
    // CASE1/grid.tsv must be built as CASE1/grid.dbf and open for reading.
    for (const auto& e : fs::recursive_directory_iterator(kSource)) {
        if (e.path().extension() != ".tsv") continue;
        fs::path out = demo / fs::relative(e.path(), kSource);
        out.replace_extension(".dbf");
        DbfTable t;
        EXPECT_TRUE(t.open(DbfTable::kRead, out.string())) << out;
    }
    EXPECT_TRUE(fs::exists(demo / "helicopter.dbf"));
    EXPECT_FALSE(fs::exists(demo / "study.csv"));
    EXPECT_FALSE(fs::exists(demo / "scenario.dbf"));
    const std::string built = readFile((demo / "study.apx").string());
    ASSERT_GT(built.size(), 2u);
    EXPECT_EQ(built.substr(0, 2), "\x58\x02");  // 600
    // The whole built header must match byte for byte what the text description packs to, not just
    // its leading version.
    const std::vector<uint8_t> expected =
        studyHeaderBytes(parseStudyHeader(readFile((kSource / "study.apx.txt").string()), "study.apx.txt"));
    EXPECT_EQ(built, std::string(expected.begin(), expected.end()));
}

// Tables read by field name keep the current names without the marker field the conversion
// adds; tables read by position keep the current order; the case carries the run options.
TEST(PreviousVersionDemo, TablesFollowTheOlderLayouts) {
    // Each of these current layouts ends with the marker field, which pop_back drops before the
    // names are compared.
    const std::pair<const char*, const char*> marked[] = {
        {"rwy_end.tsv", "rwy_end"}, {"loc_pts.tsv", "loc_pts"}, {"pop_pts.tsv", "pop_pts"},
        {"CASE1/grid.tsv", "grid"}, {"runway.tsv", "runway"}};
    for (const auto& [file, table] : marked) {
        SCOPED_TRACE(file);
        std::vector<std::string> current = names(currentLayout(table));
        current.pop_back();
        EXPECT_EQ(names(readTextTable((kSource / file).string())), current);
    }
    // Position-read tables are compared by field count only; the file stem picks the template, so
    // CASE1/ops_flt.tsv is checked against ops_flt.
    for (const char* file : {"track.tsv", "trk_segs.tsv", "acft_sub.tsv", "CASE1/ops_flt.tsv", "CASE1/ops_rnup.tsv",
                             "CASE1/ops_aprt.tsv"}) {
        const fs::path path = kSource / file;
        EXPECT_EQ(readTextTable(path.string()).fields.size(), currentLayout(path.stem().string()).fields.size())
            << file;
    }
    const TextTable aircraft = readTextTable((kSource / "aircraft.tsv").string());
    ASSERT_EQ(aircraft.fields.size(), 15u);
    const TextTable current = currentLayout("aircraft");
    // The older aircraft fields from the fourth on sit one place later than the current ones:
    // older field 3 matches current field 2.
    for (size_t i = 3; i < 15; ++i) EXPECT_EQ(aircraft.fields[i].name, current.fields[i - 1].name);
    EXPECT_EQ(readTextTable((kSource / "case.tsv").string()).fields.size(), 41u);
    const TextTable output = readTextTable((kSource / "output.tsv").string());
    // The first output row's fourth column names the case folder.
    EXPECT_EQ(output.rows.at(0).at(3), "CASE1");
    EXPECT_EQ(readTextTable((kSource / "CASE1/grp_pct.tsv").string()).fields.size(), 6u);
}
