// The synthetic standard data and the demo study: what the build lays into the program
// folder, table layouts as the readers check them, and the rules the engines apply to
// the data (monotonic NPD curves, fixed-point profiles, references between tables).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "engines/common/dbf_table.h"
#include "tools/mkdata/study_header.h"
#include "tools/mkdata/text_table.h"

namespace fs = std::filesystem;
using apx::engines::DbfTable;
using namespace apx::mkdata;

namespace {

// Root of the text source tables. The build tests look for the built copies under APX_BIN_DIR and
// APX_DEMO_DIR and compare them with these.
const fs::path kData = fs::path(APX_SOURCE_DIR) / "data";

// A text table with its columns found by name.
struct Table {
    TextTable t;
    explicit Table(const fs::path& path) : t(readTextTable(path.string())) {}
    // Searches the fields by name, one after another. A missing name records a non-fatal failure
    // and falls back to column 0, so the test keeps running and reports against that column's
    // text.
    size_t col(const std::string& name) const {
        for (size_t i = 0; i < t.fields.size(); ++i)
            if (t.fields[i].name == name) return i;
        ADD_FAILURE() << "no field " << name;
        return 0;
    }
    std::string get(size_t row, const std::string& name) const { return t.rows[row][col(name)]; }
    // strtod gives 0.0 for text that does not start with a number, so a blank cell reads as zero
    // rather than as an error.
    double num(size_t row, const std::string& name) const { return std::strtod(get(row, name).c_str(), nullptr); }
    size_t size() const { return t.rows.size(); }
};

// Reads a standard table by name: sys("metric") reads data/sys_data/metric.tsv.
Table sys(const std::string& name) { return Table(kData / "sys_data" / (name + ".tsv")); }

// Keeps only .tsv files, sorted by path so traces and failures come in the same order on every
// run. Recursive mode reaches the demo's case subfolders such as CASE1.
std::vector<fs::path> tables(const fs::path& dir, bool recursive = false) {
    std::vector<fs::path> files;
    if (recursive) {
        for (const auto& e : fs::recursive_directory_iterator(dir))
            if (e.path().extension() == ".tsv") files.push_back(e.path());
    } else {
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().extension() == ".tsv") files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The layout an empty .dbf is built from: a sys_dbf text table when one exists, otherwise the
// sys_data table itself, whose field list the template then carries, as the first build test
// checks.
fs::path templateOf(const std::string& name) {
    fs::path p = kData / "sys_dbf" / (name + ".tsv");
    return fs::exists(p) ? p : kData / "sys_data" / (name + ".tsv");
}

}  // namespace

// Each sys_data table must come out twice: as a data .dbf with as many records as text rows, and
// as an empty template with the same number of fields. Each sys_dbf text table must also give an
// empty template.
TEST(StandardDataBuild, ProgramFolderHoldsTablesAndTemplates) {
    const fs::path bin(APX_BIN_DIR);
    for (const fs::path& in : tables(kData / "sys_data")) {
        SCOPED_TRACE(in.string());
        TextTable text = readTextTable(in.string());
        DbfTable data, templ;
        // ASSERT rather than EXPECT, because the counts below would otherwise read an unopened
        // table.
        ASSERT_TRUE(data.open(DbfTable::kRead, (bin / "sys_data" / (in.stem().string() + ".dbf")).string()));
        EXPECT_EQ(data.record_count(), static_cast<int32_t>(text.rows.size()));
        ASSERT_TRUE(templ.open(DbfTable::kRead, (bin / "sys_dbf" / (in.stem().string() + ".dbf")).string()));
        EXPECT_EQ(templ.record_count(), 0);
        EXPECT_EQ(templ.field_count(), static_cast<int>(text.fields.size()));
    }
    for (const fs::path& in : tables(kData / "sys_dbf")) {
        DbfTable templ;
        EXPECT_TRUE(templ.open(DbfTable::kRead, (bin / "sys_dbf" / (in.stem().string() + ".dbf")).string())) << in;
        EXPECT_EQ(templ.record_count(), 0) << in;
    }
}

// The demo study must mirror the text tree. Each .tsv opens as a .dbf at the same relative path,
// the scenario and case folders exist, study.csv is copied byte for byte, and study.apx equals the
// bytes built from the parsed text header.
TEST(StandardDataBuild, DemoStudyFolderIsLaidOut) {
    const fs::path demo(APX_DEMO_DIR);
    for (const fs::path& in : tables(kData / "demo", true)) {
        // For example, data/demo/CASE1/ops_flt.tsv maps to <demo>/CASE1/ops_flt.dbf.
        fs::path out = demo / fs::relative(in, kData / "demo");
        out.replace_extension(".dbf");
        DbfTable t;
        EXPECT_TRUE(t.open(DbfTable::kRead, out.string())) << out;
    }
    EXPECT_TRUE(fs::is_directory(demo / "SCEN1" / "CASE1"));
    EXPECT_EQ(readFile((demo / "study.csv").string()), readFile((kData / "demo" / "study.csv").string()));

    std::string text = readFile((kData / "demo" / "study.apx.txt").string());
    std::vector<uint8_t> expected = studyHeaderBytes(parseStudyHeader(text, "study.apx.txt"));
    std::string built = readFile((demo / "study.apx").string());
    // Compared as whole strings, so any differing byte, or a different length, fails.
    EXPECT_EQ(built, std::string(expected.begin(), expected.end()));
}

// Header and record lengths as the documents check them on opening (32 x fields + 33;
// the sum of the widths + 1).
TEST(StandardDataLayout, TablesHaveTheReadersSizes) {
    // Expected header and record bytes for each table. For aircraft, 481 = 32 x 14 + 33 means 14
    // fields, and 97 means their widths sum to 96. For direct_grp, 65 means a single field, of
    // width 12.
    const std::map<std::string, std::pair<int, int>> sizes = {
        {"aircraft", {481, 97}},      {"milacft", {481, 97}},       {"acft_sub", {417, 138}},
        {"helicopter", {865, 220}},   {"thr_jet", {257, 82}},       {"thr_prop", {161, 24}},
        {"thr_gnrl", {321, 107}},     {"flaps", {225, 44}},         {"nois_grp", {225, 24}},
        {"milnois_grp", {225, 24}},   {"npd_curv", {481, 74}},      {"milnpd_curv", {481, 74}},
        {"helo_nois_grp", {257, 40}}, {"npd_helo", {481, 66}},      {"direct_grp", {65, 13}},
        {"directivity", {929, 140}},  {"profile", {193, 30}},       {"milprofile", {193, 30}},
        {"procedur", {385, 54}},      {"prof_pts", {353, 58}},      {"milprof_pts", {353, 58}},
        {"prof_helo", {385, 56}},     {"proc_helo", {353, 54}},     {"calc_prof_pts", {449, 112}},
        {"metric", {257, 32}},        {"case", {289, 157}},         {"scenario", {1345, 227}},
        {"scen_par", {161, 57}},      {"grid", {513, 73}},          {"runway", {193, 25}},
        {"rwy_end", {353, 56}},       {"track", {257, 32}},         {"trk_segs", {289, 41}},
        {"loc_pts", {225, 35}},       {"pop_pts", {257, 54}},       {"sys_aprt", {289, 67}},
        {"sys_rwy", {577, 107}},      {"ops_flt", {321, 72}},       {"ops_calc", {385, 85}},
        {"grp_pct", {289, 56}},       {"ops_aprt", {225, 48}},      {"ops_rnup", {353, 93}},
        {"group", {129, 26}},         {"output", {385, 266}},       {"grid_std", {833, 150}},
    };
    for (const auto& [name, size] : sizes) {
        SCOPED_TRACE(name);
        TextTable t = readTextTable(templateOf(name).string());
        // Starts at 1 for the byte each record carries before its fields; this is the + 1 in the
        // comment above.
        int record = 1;
        for (const auto& f : t.fields) record += f.length;
        EXPECT_EQ(32 * static_cast<int>(t.fields.size()) + 33, size.first);
        EXPECT_EQ(record, size.second);
    }
}

// Every demo table, found by its file stem, must exist as a template and match it field by field
// in order: name, type, length and decimals.
TEST(StandardDataLayout, DemoTablesUseTheTemplateLayouts) {
    for (const fs::path& in : tables(kData / "demo", true)) {
        SCOPED_TRACE(in.string());
        TextTable demo = readTextTable(in.string());
        fs::path templ = templateOf(in.stem().string());
        ASSERT_TRUE(fs::exists(templ));
        TextTable t = readTextTable(templ.string());
        ASSERT_EQ(demo.fields.size(), t.fields.size());
        for (size_t i = 0; i < t.fields.size(); ++i) {
            EXPECT_EQ(demo.fields[i].name, t.fields[i].name);
            EXPECT_EQ(demo.fields[i].type, t.fields[i].type);
            EXPECT_EQ(demo.fields[i].length, t.fields[i].length);
            EXPECT_EQ(demo.fields[i].decimals, t.fields[i].decimals);
        }
    }
}

// Row i must equal expected[i]. Order counts, not just presence, and there must be exactly sixteen
// rows.
TEST(StandardData, MetricTableHoldsTheSixteenStandardMetrics) {
    struct M {
        const char* id;
        char type, family;
        double day, evening, night, ten_log;
    };
    const M expected[] = {
        {"DNL", 'E', 'A', 1, 1, 10, 49.37},    {"CNEL", 'E', 'A', 1, 3, 10, 49.37},
        {"LAEQ", 'E', 'A', 1, 1, 1, 49.37},    {"LAEQD", 'E', 'A', 1, 1, 0, 47.32},
        {"LAEQN", 'E', 'A', 0, 0, 1, 45.11},   {"SEL", 'E', 'A', 1, 1, 1, 0},
        {"LAMAX", 'M', 'A', 1, 1, 1, 0},       {"TALA", 'T', 'A', 1, 1, 1, 0},
        {"NEF", 'E', 'P', 1, 1, 16.67, 88.0},  {"WECPNL", 'E', 'P', 1, 3, 10, 39.37},
        {"EPNL", 'E', 'P', 1, 1, 1, 0},        {"PNLTM", 'M', 'P', 1, 1, 1, 0},
        {"TAPNL", 'T', 'P', 1, 1, 1, 0},       {"CEXP", 'E', 'C', 1, 1, 1, 0},
        {"LCMAX", 'M', 'C', 1, 1, 1, 0},       {"TALC", 'T', 'C', 1, 1, 1, 0},
    };
    Table m = sys("metric");
    ASSERT_EQ(m.size(), std::size(expected));
    for (size_t i = 0; i < m.size(); ++i) {
        SCOPED_TRACE(expected[i].id);
        EXPECT_EQ(m.get(i, "METRIC"), expected[i].id);
        EXPECT_EQ(m.get(i, "T"), std::string(1, expected[i].type));
        EXPECT_EQ(m.get(i, "F"), std::string(1, expected[i].family));
        // Exact double comparison after strtod. The text must parse to the same nearest double as
        // the literal, for example 16.67 for NEF's night weight.
        EXPECT_DOUBLE_EQ(m.num(i, "W_DAY"), expected[i].day);
        EXPECT_DOUBLE_EQ(m.num(i, "W_EVE"), expected[i].evening);
        EXPECT_DOUBLE_EQ(m.num(i, "W_NGT"), expected[i].night);
        EXPECT_DOUBLE_EQ(m.num(i, "TEN_LOG"), expected[i].ten_log);
    }
}

// The civil and the military tables: the military jet has SEL and EPNL curves (flight fills
// the maximum levels of its NOISEMAP identifier) for approach, departure and afterburner.
struct Family {
    // Table names for one family, plus two letter strings walked up to their terminator: the noise
    // types and the operation modes that each identifier needs curves for.
    const char *aircraft, *groups, *npd, *points, *types, *modes;
};
// Civil airplanes need types S, M, E and P in modes A and D. Military airplanes need S and E in
// modes A, D and X.
constexpr Family kFamilies[] = {{"aircraft", "nois_grp", "npd_curv", "prof_pts", "SMEP", "AD"},
                                {"milacft", "milnois_grp", "milnpd_curv", "milprof_pts", "SE", "ADX"}};

// Every airplane's noise identifier exists, and has for each mode of its family at least two
// curves of each noise type, each level no louder than the one before (after rounding).
TEST(StandardData, NpdCurvesAreCompleteAndNeverRiseWithDistance) {
    for (const Family& family : kFamilies) {
        SCOPED_TRACE(family.npd);
        Table aircraft = sys(family.aircraft), groups = sys(family.groups), npd = sys(family.npd);
        // Every NOISE value of the groups table. Curve rows and airplanes must each name one of
        // them.
        std::set<std::string> ids;
        for (size_t i = 0; i < groups.size(); ++i) ids.insert(groups.get(i, "NOISE"));
        std::map<std::string, int> curves;  // id-type-mode
        const char* levels[] = {"L200",  "L400",  "L630",   "L1000",  "L2000",
                                "L4000", "L6300", "L10000", "L16000", "L25000"};
        for (size_t i = 0; i < npd.size(); ++i) {
            const std::string key =
                npd.get(i, "NOISE") + "-" + npd.get(i, "T") + "-" + npd.get(i, "M");
            ++curves[key];
            EXPECT_TRUE(ids.count(npd.get(i, "NOISE"))) << key;
            // Each level must be no louder than the level at the shorter distance before it; equal
            // levels pass. Values are compared as parsed from the text, so the rounding written in
            // the file is what gets tested.
            for (size_t k = 1; k < std::size(levels); ++k)
                EXPECT_LE(npd.num(i, levels[k]), npd.num(i, levels[k - 1]))
                    << key << " " << levels[k];
        }
        // Without this check, an empty airplane table would pass the loop below with nothing
        // checked.
        ASSERT_GT(aircraft.size(), 0u);
        for (size_t a = 0; a < aircraft.size(); ++a) {
            const std::string id = aircraft.get(a, "NOISE");
            EXPECT_TRUE(ids.count(id)) << id;
            for (const char* type = family.types; *type != 0; ++type)
                for (const char* mode = family.modes; *mode != 0; ++mode)
                    EXPECT_GE(curves[id + "-" + *type + "-" + *mode], 2)
                        << id << " " << *type << *mode;
        }
    }
}

// Fixed points as the flight engine checks them: two or more per profile, distances that do
// not decrease, approaches starting before the threshold, thrusts within half the lowest and
// twice the highest curve of their mode.
// An afterburner (X) point's thrust is that of an X curve.
TEST(StandardData, FixedPointProfilesPassTheEnginesChecks) {
    for (const Family& family : kFamilies) {
        SCOPED_TRACE(family.points);
        Table points = sys(family.points), aircraft = sys(family.aircraft), npd = sys(family.npd);
        // Maps ACFT to NOISE, so a point's thrust is checked against the curves of its airplane's
        // noise identifier.
        std::map<std::string, std::string> noiseOf;
        for (size_t a = 0; a < aircraft.size(); ++a)
            noiseOf[aircraft.get(a, "ACFT")] = aircraft.get(a, "NOISE");
        // noise-mode -> lowest, highest thrust
        std::map<std::string, std::pair<double, double>> range;
        std::set<std::string> afterburnerThrusts;  // noise-thrust of the X curves
        for (size_t i = 0; i < npd.size(); ++i) {
            if (npd.get(i, "M") == "X")
                afterburnerThrusts.insert(npd.get(i, "NOISE") + "-" + npd.get(i, "THRUST"));
            // try_emplace seeds a new key with this row's thrust. For an existing key it leaves
            // the pair alone, and the min and max below widen it.
            auto [it, fresh] = range.try_emplace(npd.get(i, "NOISE") + "-" + npd.get(i, "M"),
                                                 npd.num(i, "THRUST"), npd.num(i, "THRUST"));
            it->second.first = std::min(it->second.first, npd.num(i, "THRUST"));
            it->second.second = std::max(it->second.second, npd.num(i, "THRUST"));
        }
        std::map<std::string, std::vector<size_t>> profiles;
        // Rows of one ACFT-OP-PROFILE-STAGE profile, kept in file order. The distance check below
        // walks them in that order.
        for (size_t i = 0; i < points.size(); ++i)
            profiles[points.get(i, "ACFT") + "-" + points.get(i, "OP") + "-" +
                     points.get(i, "PROFILE") + "-" + points.get(i, "STAGE")]
                .push_back(i);
        ASSERT_FALSE(profiles.empty());
        for (const auto& [key, rows] : profiles) {
            SCOPED_TRACE(key);
            EXPECT_GE(rows.size(), 2u);
            // Only the first point of an approach is checked: it must have a negative distance.
            if (points.get(rows[0], "OP") == "A") {
                EXPECT_LT(points.num(rows[0], "DISTANCE"), 0.0);
            }
            for (size_t k = 0; k < rows.size(); ++k) {
                if (k > 0) {
                    EXPECT_GE(points.num(rows[k], "DISTANCE"), points.num(rows[k - 1], "DISTANCE"));
                }
                // operator[] gives (0, 0) for an airplane or mode with no curves, which leaves
                // only a thrust of 0 in bounds. Worked example: curves of a mode running from 2000
                // to 10000 allow point thrusts from 1000 to 20000.
                const auto r =
                    range[noiseOf[points.get(rows[k], "ACFT")] + "-" + points.get(rows[k], "MODE")];
                EXPECT_GE(points.num(rows[k], "THRUST"), 0.5 * r.first);
                EXPECT_LE(points.num(rows[k], "THRUST"), 2.0 * r.second);
                if (points.get(rows[k], "MODE") == "X") {
                    EXPECT_TRUE(afterburnerThrusts.count(noiseOf[points.get(rows[k], "ACFT")] +
                                                         "-" + points.get(rows[k], "THRUST")))
                        << "point " << k + 1;
                }
            }
        }
    }
}

// What the procedure steps ask for exists: their flaps, and thrust coefficients of the
// airplane's kind for the settings that need them.
TEST(StandardData, ProcedureStepsFindTheirCoefficients) {
    Table steps = sys("procedur"), aircraft = sys("aircraft"), flaps = sys("flaps"), jet = sys("thr_jet"),
          prop = sys("thr_prop");
    // Maps ACFT to COEF_TYPE. A J airplane's settings are looked up in thr_jet, and any other
    // value sends them to thr_prop.
    std::map<std::string, std::string> kind;
    for (size_t a = 0; a < aircraft.size(); ++a) kind[aircraft.get(a, "ACFT")] = aircraft.get(a, "COEF_TYPE");
    std::set<std::string> flapKeys, jetKeys, propKeys;
    for (size_t i = 0; i < flaps.size(); ++i) flapKeys.insert(flaps.get(i, "ACFT") + "-" + flaps.get(i, "FLAP"));
    for (size_t i = 0; i < jet.size(); ++i) jetKeys.insert(jet.get(i, "ACFT") + "-" + jet.get(i, "T"));
    for (size_t i = 0; i < prop.size(); ++i) propKeys.insert(prop.get(i, "ACFT") + "-" + prop.get(i, "T"));
    // Step types and thrust settings are tested by membership in these letter sets. Steps of type
    // B, W and F carry no flap. Steps of type T, C, A and P need coefficients when their setting
    // is T, C, N, H or Q.
    const std::string flapless = "BWF", thrustSteps = "TCAP", coefficientSettings = "TCNHQ";
    for (size_t i = 0; i < steps.size(); ++i) {
        const std::string acft = steps.get(i, "ACFT"), type = steps.get(i, "STEP_TYPE");
        SCOPED_TRACE(acft + " step " + steps.get(i, "STEP") + " " + type);
        // Ends the whole test at the first step whose airplane is missing from the aircraft table.
        ASSERT_TRUE(kind.count(acft));
        // A flap of -NONE- is also exempt. Any other flap must exist for the same airplane in
        // flaps.
        if (flapless.find(type) == std::string::npos && steps.get(i, "FLAP") != "-NONE-") {
            EXPECT_TRUE(flapKeys.count(acft + "-" + steps.get(i, "FLAP")));
        }
        const std::string setting = steps.get(i, "THR_TYPE");
        if (thrustSteps.find(type) != std::string::npos && coefficientSettings.find(setting) != std::string::npos) {
            // For example, a J airplane's step with setting T needs a thr_jet row with that ACFT
            // and T equal to "T".
            EXPECT_TRUE((kind[acft] == "J" ? jetKeys : propKeys).count(acft + "-" + setting));
        }
    }
}

// The demo case's operations name study airplanes or substitutions whose members have the
// profile and stage, and tracks that exist; group percents name tracks too.
TEST(StandardData, DemoOperationsReferToExistingProfilesAndTracks) {
    Table profiles = sys("profile"), subs = sys("acft_sub");
    Table flights(kData / "demo" / "CASE1" / "ops_flt.tsv"), tracks(kData / "demo" / "track.tsv"),
        groupPct(kData / "demo" / "CASE1" / "grp_pct.tsv");
    std::set<std::string> profileKeys, trackKeys;
    for (size_t i = 0; i < profiles.size(); ++i)
        profileKeys.insert(profiles.get(i, "ACFT") + "-" + profiles.get(i, "OP") + "-" + profiles.get(i, "PROFILE") +
                           "-" + profiles.get(i, "STAGE"));
    for (size_t i = 0; i < tracks.size(); ++i)
        trackKeys.insert(tracks.get(i, "RWY") + "-" + tracks.get(i, "OP") + "-" + tracks.get(i, "TRACK"));
    // Maps each substitution name to its listed airplanes, skipping slots that hold -NONE-. A
    // substitution whose slots are all -NONE- gets no entry.
    std::map<std::string, std::vector<std::string>> members;
    for (size_t i = 0; i < subs.size(); ++i)
        for (const char* slot : {"ACFT1", "ACFT2", "ACFT3", "ACFT4", "ACFT5"})
            if (subs.get(i, slot) != "-NONE-") members[subs.get(i, "SUB")].push_back(subs.get(i, slot));
    for (size_t i = 0; i < flights.size(); ++i) {
        const std::string acft = flights.get(i, "ACFT");
        SCOPED_TRACE(acft + " row " + std::to_string(i + 1));
        // A flight naming a substitution is checked through every member. A name not in members,
        // including a substitution with no members, is checked as an airplane itself.
        std::vector<std::string> who = members.count(acft) ? members[acft] : std::vector<std::string>{acft};
        for (const std::string& a : who) {
            EXPECT_TRUE(profileKeys.count(a + "-" + flights.get(i, "OP") + "-" + flights.get(i, "PROFILE") + "-" +
                                          flights.get(i, "STAGE")))
                << a;
        }
        // Tracks are keyed RWY-OP-TRACK, so the same track name under another runway or operation
        // does not count.
        EXPECT_TRUE(trackKeys.count(flights.get(i, "RWY") + "-" + flights.get(i, "OP") + "-" + flights.get(i, "TRACK")));
    }
    // Group percent rows must name tracks by the same key. Their other columns are not checked.
    for (size_t i = 0; i < groupPct.size(); ++i) {
        EXPECT_TRUE(trackKeys.count(groupPct.get(i, "RWY") + "-" + groupPct.get(i, "OP") + "-" + groupPct.get(i, "TRACK")))
            << "group percent row " << i + 1;
    }
}
