// The receiver grid records and document: the defaults of a new grid in both unit systems,
// the checks and their order, the range texts, unit conversion of the typed record, the
// table check at open, the listing headings and the export with latitudes and longitudes.
#include "apx/cases/grid_records.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "apx/app/documents/static_doc.h"
#include "apx/app/study/study_header.h"
#include "apx/cases/grid_doc.h"
#include "apx/core/tests/dbf_test_support.h"
#include "apx/core/values/apx_map.h"
#include "apx/res/ids.h"
#include "cases_test_support.h"

namespace casestest {
namespace {

namespace fs = std::filesystem;
namespace dbf = apx::core::testing;
using apx::cases::CGrid;
using apx::cases::CTGrid;
using apx::core::kRecordMetric;
using apx::core::kRecordUserData;

// A new text record is built from the table defaults. The key is padded with blanks to the 8
// characters of GRID, and each number is right-aligned to its field's width and decimals, so -8 in
// the 9-wide, 4-decimal X field reads "  -8.0000".
TEST(GridRecord, ANewGridHasTheTableDefaultsInItsUnits) {
    const CTGrid english(kRecordUserData, true);
    CString key;
    english.GetKey(key);
    EXPECT_STREQ(key, "CONTOUR ");
    EXPECT_EQ(english.type, 'C');
    EXPECT_STREQ(english.x, "  -8.0000");
    EXPECT_STREQ(english.y, "  -8.0000");
    EXPECT_STREQ(english.angle, "  0.0");
    EXPECT_STREQ(english.distanceI, " 16.0000");
    EXPECT_STREQ(english.distanceJ, " 16.0000");
    EXPECT_STREQ(english.countI, "  2");
    EXPECT_STREQ(english.countJ, "  2");
    EXPECT_STREQ(english.threshold, " 85.0");
    EXPECT_STREQ(english.delta, "  0.0");
    EXPECT_STREQ(english.time, "24.00");
    EXPECT_EQ(english.relative, 'N');
    EXPECT_EQ(english.percent, 'N');
    EXPECT_EQ(english.xyEntry, 'Y');

    // -8 nmi and 16 nmi are -14.816 km and 29.632 km.
    const CTGrid metric(kRecordUserData | kRecordMetric, true);
    // The metric texts keep the same widths and decimals, so -14.816 fills the 9 places of X with
    // one leading blank. The counts have no unit and keep their English text.
    EXPECT_STREQ(metric.x, " -14.8160");
    EXPECT_STREQ(metric.y, " -14.8160");
    EXPECT_STREQ(metric.distanceI, " 29.6320");
    EXPECT_STREQ(metric.distanceJ, " 29.6320");
    EXPECT_STREQ(metric.countI, "  2");

    // The typed record holds floats and small integers: the entry letter 'Y' becomes 1. Its metric
    // defaults are the kilometre values the texts show, compared to within 1e-4.
    const CGrid typed(kRecordUserData | kRecordMetric);
    EXPECT_NEAR(typed.x, -14.816f, 1e-4f);
    EXPECT_NEAR(typed.distanceJ, 29.632f, 1e-4f);
    EXPECT_EQ(typed.countI, 2);
    EXPECT_EQ(typed.xyEntry, 1);
}

// Each case changes a fresh default record and runs Validate with the full or the short check. It
// compares the returned message id, which is 0 when the record passes, and for a failure the
// 1-based field number written through the pointer, numbered in GRID..XY_ENTRY table order.
TEST(GridRecord, ChecksReportTheFirstBadFieldInTheirOrder) {
    // what labels a failing case, full picks the check, change edits the record, id is the
    // expected message id and field the expected field number.
    struct Case {
        const char* what;
        bool full;
        void (*change)(CTGrid&);
        int id;
        int field;
    };
    const Case cases[] = {
        {"defaults pass the full check", true, [](CTGrid&) {}, 0, 0},
        {"defaults pass the short check", false, [](CTGrid&) {}, 0, 0},
        {"unknown type", true, [](CTGrid& g) { g.type = 'Z'; }, IDS_VALUE_INVALID_TYPE, 2},
        {"screen type is a grid type", true, [](CTGrid& g) { g.type = 'A'; }, 0, 0},
        {"type is not looked at by the short check", false, [](CTGrid& g) { g.type = 'Z'; }, 0, 0},
        {"identifier not blank-padded", false, [](CTGrid& g) { g.SetId("STD1"); },
         IDS_LENGTH_INCORRECT, 1},
        {"relative threshold X", true, [](CTGrid& g) { g.relative = 'X'; }, IDS_VALUE_INVALID_TYPE,
         11},
        {"percent X", false, [](CTGrid& g) { g.percent = 'X'; }, IDS_VALUE_INVALID_TYPE, 13},
        {"entry X", true, [](CTGrid& g) { g.xyEntry = 'X'; }, IDS_VALUE_INVALID_TYPE, 15},
        {"numbers before letters", true,
         [](CTGrid& g) {
             // RELATIVE (11) gets a bad letter and REF_TIME (14) a time of 49, above its 48.00
             // maximum. Field 14 is named, so numeric fields are checked before the letter fields.
             g.relative = 'X';
             g.time = "49.00";
         },
         IDS_VALUE_ABOVE_MAXIMUM, 14},
        {"X before the counts", true,
         [](CTGrid& g) {
             // NUM_I (8) holds letters and X (3) is above its 999 maximum; X is the one named.
             g.countI = "abc";
             g.x = "1000.0";
         },
         IDS_VALUE_ABOVE_MAXIMUM, 3},
        {"count of 0", true, [](CTGrid& g) { g.countJ = "0"; }, IDS_VALUE_BELOW_MINIMUM, 9},
        {"empty threshold", true, [](CTGrid& g) { g.threshold = ""; }, IDS_VALUE_REQUIRED, 10},
        {"delta below -10", true, [](CTGrid& g) { g.delta = "-10.5"; }, IDS_VALUE_BELOW_MINIMUM,
         12},
        {"angle above 90", true, [](CTGrid& g) { g.angle = "91.0"; }, IDS_VALUE_ABOVE_MAXIMUM, 5},
        {"negative distance", true, [](CTGrid& g) { g.distanceJ = "-1.0"; },
         IDS_VALUE_BELOW_MINIMUM, 7},
    };
    // Each case starts from its own default record, so no earlier change carries over.
    for (const Case& c : cases) {
        CTGrid grid(kRecordUserData, true);
        c.change(grid);
        // -1 is no field number. The field is compared only for cases that expect a failure.
        int field = -1;
        EXPECT_EQ(grid.Validate(c.full, &field), c.id) << c.what;
        if (c.id != 0) {
            EXPECT_EQ(field, c.field) << c.what;
        }
    }
}

// The range text is built from the field's own width and decimals: the 3-wide counts read "  1
// and  999", and the 9-wide X reads "-999.0000  and   999.0000". GRID (1) and RELATIVE (11) have
// no numeric range and give an empty text.
TEST(GridRecord, RangeTextsFollowTheFieldFormats) {
    const CTGrid english(kRecordUserData, true);
    EXPECT_STREQ(english.GetRangeText(8), "  1  and  999");
    EXPECT_STREQ(english.GetRangeText(9), "  1  and  999");
    EXPECT_STREQ(english.GetRangeText(3), "-999.0000  and   999.0000");
    EXPECT_STREQ(english.GetRangeText(7), "  0.0000  and  999.0000");
    EXPECT_STREQ(english.GetRangeText(5), "-90.0  and   90.0");
    EXPECT_STREQ(english.GetRangeText(10), "  0.0  and  150.0");
    EXPECT_STREQ(english.GetRangeText(12), "-10.0  and   20.0");
    EXPECT_STREQ(english.GetRangeText(14), " 0.01  and  48.00");
    EXPECT_STREQ(english.GetRangeText(1), "");
    EXPECT_STREQ(english.GetRangeText(11), "");
    const CTGrid metric(kRecordUserData | kRecordMetric, true);
    // In metric the distance maximum is converted: 999 × 1.852 = 1850.148 km, written with the
    // field's 4 decimals.
    EXPECT_STREQ(metric.GetRangeText(6), "  0.0000  and  1850.1480");  // 999 nmi
}

// A metric text record is copied into a typed record, which is then switched to English units.
// Only X, Y and the distances change, so the threshold stays at 70.
TEST(GridRecord, TheTypedRecordConvertsTheOriginAndDistancesOnly) {
    CTGrid text(kRecordUserData | kRecordMetric, true);
    text.SetId("std1");
    text.type = 'S';
    text.x = "-3.7040";  // 2 nmi
    text.distanceJ = "1.8520";
    text.threshold = "70.0";
    text.relative = 'Y';
    text.Normalize(true);
    CGrid typed(kRecordUserData | kRecordMetric);
    typed.SetFromText(&text);
    // The letters map to numbers: type 'S' reads as 1 and relative 'Y' as 1.
    EXPECT_EQ(typed.type, 1);
    EXPECT_EQ(typed.relative, 1);
    // SetUnits(0) turns the kilometres into nautical miles: X is -3.704 / 1.852 = -2, and the
    // default Y of -14.816 goes back to -8.
    typed.SetUnits(0);
    EXPECT_FALSE(typed.IsMetric());
    EXPECT_NEAR(typed.x, -2.0f, 1e-5f);
    EXPECT_NEAR(typed.y, -8.0f, 1e-5f);
    EXPECT_NEAR(typed.distanceJ, 1.0f, 1e-5f);
    EXPECT_NEAR(typed.distanceI, 16.0f, 1e-5f);
    EXPECT_FLOAT_EQ(typed.threshold, 70.0f);

    // Filled from the English typed record, the text takes the English values. The lower-case
    // "std1" set earlier comes back as "STD1" padded to 8.
    CTGrid english(kRecordUserData, false);
    english.SetFromRecord(&typed);
    CString key;
    english.GetKey(key);
    EXPECT_STREQ(key, "STD1    ");
    EXPECT_STREQ(english.x, "  -2.0000");
    EXPECT_STREQ(english.distanceJ, "  1.0000");
    EXPECT_STREQ(english.threshold, " 70.0");
    EXPECT_EQ(english.relative, 'Y');
    CTGrid back(kRecordUserData, false);
    // The bool of CopyToText picks the unit of the texts it writes. True writes kilometres again
    // (-2 nmi as "  -3.7040") and false writes nautical miles. The returned pointer is the target,
    // so the English copy can be compared with the record filled above.
    typed.CopyToText(&back, true);
    EXPECT_STREQ(back.x, "  -3.7040");
    EXPECT_TRUE(typed.CopyToText(&back, false)->IsEqual(&english));
}

// ---- The document on the demo study's SCEN1/grid.dbf

class GridDocs : public DemoStudyTest {
protected:
    // The grid table of scenario SCEN1 inside the copied demo study.
    fs::path Table() const { return Study() / "SCEN1" / "grid.dbf"; }
    // Opens the table through the current document list together with its parent documents. The
    // result is null when the open is refused or the document is not a CGridDoc.
    CGridDoc* Open() {
        return dynamic_cast<CGridDoc*>(
            apx::app::DocumentLists::Current()->OpenDocWithParents(Table().string()));
    }
    // grid.dbf's layout with one field changed.
    static std::vector<dbf::FieldSpec> Layout() {
        // Each spec is a name, a dBase type, a width and, for numbers, the decimals. Tests swap
        // single entries to make a table the document must refuse.
        return {{"GRID", 'C', 8},      {"TYPE", 'C', 1},        {"X", 'N', 9, 4},
                {"Y", 'N', 9, 4},      {"ANGLE", 'N', 5, 1},    {"DIST_I", 'N', 8, 4},
                {"DIST_J", 'N', 8, 4}, {"NUM_I", 'N', 3},       {"NUM_J", 'N', 3},
                {"THRESH", 'N', 5, 1}, {"RELATIVE", 'C', 1},    {"DELTA", 'N', 5, 1},
                {"PERCENT", 'C', 1},   {"REF_TIME", 'N', 5, 2}, {"XY_ENTRY", 'C', 1}};
    }
    // Builds a 73-byte record. The leading blank is the dBase not-deleted flag, then each value is
    // padded to its field's width in Layout order, with the RELATIVE letter given by the caller.
    static std::string Row(const std::string& id, char relative) {
        return " " + id + "S" + "  -1.0000" + "  -1.0000" + "  0.0" + "  1.0000" + "  1.0000" +
               "  3" + "  3" + " 85.0" + relative + "  0.0" + "N" + "24.00" + "Y";
    }
    // Replaces grid.dbf with a table of the given fields and rows; with no rows it holds the
    // header only.
    void WriteTable(const std::vector<dbf::FieldSpec>& fields,
                    const std::vector<std::string>& rows = {}) {
        dbf::TableSpec spec;
        spec.fields = fields;
        spec.records = rows;
        dbf::WriteFile(Table(), dbf::MakeTable(spec));
    }
};

// With grid.dbf removed, the document opens empty from its template and writes no file until it is
// saved after a change.
TEST_F(GridDocs, ATableMadeFromTheTemplateHasTheGridLayout) {
    ASSERT_TRUE(StartOnDemo());
    fs::remove(Table());
    CGridDoc* grids = Open();
    ASSERT_NE(grids, nullptr);
    EXPECT_EQ(Keys(grids), std::vector<std::string>{});
    // The table gets its file when it is saved with a change.
    EXPECT_FALSE(fs::exists(Table()));
    // Marks the document changed, so the save below has something to write.
    grids->SetModifiedTime(TRUE);
    ASSERT_TRUE(grids->OnSaveDocument(nullptr));
    const auto bytes = dbf::ReadFile(Table());
    ASSERT_GE(bytes.size(), 12u);
    // Bytes 8-9 and 10-11 of a dBase header are the little-endian header and record lengths. 513
    // is 32 + 15 × 32 + 1, for the file header, 15 field descriptors and the terminator. 73 is the
    // deletion flag plus 72 bytes of field widths.
    EXPECT_EQ(bytes[8] | bytes[9] << 8, 513);
    EXPECT_EQ(bytes[10] | bytes[11] << 8, 73);
}

TEST_F(GridDocs, TheDemoGridsOpenAndKeepTheirValues) {
    ASSERT_TRUE(StartOnDemo());
    CGridDoc* grids = Open();
    ASSERT_NE(grids, nullptr);
    // Keys come back in key order with their padding blanks removed.
    EXPECT_EQ(Keys(grids), (std::vector<std::string>{"CONTOUR", "LOCATION", "POPULATN", "STD1"}));
    // FindRecord takes the key padded to 8 characters.
    const auto* std1 = dynamic_cast<const CGrid*>(grids->FindRecord("STD1    "));
    ASSERT_NE(std1, nullptr);
    EXPECT_EQ(std1->type, 1);
    EXPECT_EQ(std1->countI, 7);
    EXPECT_FLOAT_EQ(std1->x, -3.0f);
    EXPECT_FLOAT_EQ(std1->distanceJ, 1.0f);
    EXPECT_EQ(std1->xyEntry, 1);
}

TEST_F(GridDocs, ATableOfAnotherLayoutIsRefusedNamingItsField) {
    ASSERT_TRUE(StartOnDemo());
    struct Case {
        const char* what;
        int field;  // changed to N 4 (0: none)
        int also;   // a second field changed to N 4
        const char* message;
    };
    const Case cases[] = {
        {"count I of width 4", 8, 0, "Incorrect data type for field NUM_I."},
        {"a letter field is tested after the numbers", 11, 12,
         "Incorrect data type for field DELTA."},
        {"letters in their order", 15, 13, "Incorrect data type for field PERCENT."},
    };
    for (const Case& c : cases) {
        std::vector<dbf::FieldSpec> fields = Layout();
        // Field numbers are 1-based, like Validate's, and 0 stands for no second field. Each
        // chosen field becomes numeric with width 4 and no decimals, which matches none of the
        // table's own specs.
        for (int f : {c.field, c.also})
            if (f != 0)
                fields[static_cast<std::size_t>(f - 1)] = {
                    fields[static_cast<std::size_t>(f - 1)].name, 'N', 4};
        WriteTable(fields);
        // Only messages raised by this open are searched, so a message from an earlier case cannot
        // satisfy a later one.
        const std::size_t before = script_.Messages().size();
        EXPECT_EQ(Open(), nullptr) << c.what;
        bool named = false;
        for (std::size_t i = before; i < script_.Messages().size(); ++i) {
            const auto& m = script_.Messages()[i];
            // rfind at 0 tests that the caption starts with "File read error". In the second case
            // RELATIVE (11) and DELTA (12) are both changed and DELTA is named, so numeric fields
            // are checked first. In the third, PERCENT (13) is named before XY_ENTRY (15).
            named = named || (m.text == c.message && m.caption.rfind("File read error", 0) == 0);
        }
        EXPECT_TRUE(named) << c.what << ": " << testing::PrintToString(script_.Texts());
    }
    std::vector<dbf::FieldSpec> fourteen = Layout();
    // Dropping XY_ENTRY leaves 14 fields, which is refused as a different file format rather than
    // by a field name.
    fourteen.pop_back();
    WriteTable(fourteen);
    EXPECT_EQ(Open(), nullptr);
    EXPECT_TRUE(Saw("Incorrect file format for this database."))
        << testing::PrintToString(script_.Texts());
}

TEST_F(GridDocs, ARowWithAnUnknownRelativeThresholdLetterIsNotKept) {
    ASSERT_TRUE(StartOnDemo());
    // STD2's RELATIVE is 'X', a letter Validate refuses for field 11.
    WriteTable(Layout(), {Row("STD1    ", 'N'), Row("STD2    ", 'X')});
    // Queues Yes as the answer to the next question the application asks, so the open goes on past
    // the bad row.
    script_.Answer(IDYES);
    CGridDoc* grids = Open();
    ASSERT_NE(grids, nullptr);
    EXPECT_EQ(Keys(grids), std::vector<std::string>{"STD1"});
    // Either the value message or the field name counts as proof that the row was reported.
    EXPECT_TRUE(Saw("The value X is invalid for this type.") || Saw("RELATIVE"))
        << testing::PrintToString(script_.Texts());
}

TEST_F(GridDocs, ListingsUseTheGridHeadings) {
    ASSERT_TRUE(StartOnDemo());
    CGridDoc* grids = Open();
    ASSERT_NE(grids, nullptr);
    // Each fixed-layout heading is padded or right-aligned to its column width, so the 3-wide
    // NUM_I heading reads " NI".
    const struct {
        int field;
        const char* heading;
        int width;
    } columns[] = {{1, "GRID    ", 8}, {2, "T", 1},   {3, "  X-COORD", 9}, {5, "  ANG", 5},
                   {7, "  DIST-J", 8}, {8, " NI", 3}, {10, "THRES", 5},    {11, "A", 1},
                   {14, " TIME", 5},   {15, "D", 1}};
    for (const auto& c : columns) {
        CString heading;
        ASSERT_TRUE(grids->GetColumnHeading(heading, c.field, apx::app::kLayoutFixed)) << c.field;
        EXPECT_STREQ(heading, c.heading) << c.field;
        EXPECT_EQ(grids->GetColumnWidth(c.field, apx::app::kLayoutFixed, TRUE), c.width) << c.field;
    }
    CString heading;
    // The dBase layout heading is the table's field name, not the fixed-layout text.
    ASSERT_TRUE(grids->GetColumnHeading(heading, 10, apx::app::kLayoutDbf));
    EXPECT_STREQ(heading, "THRESH");  // a dBase export keeps the field names
}

TEST_F(GridDocs, AnExportWithLatitudesWritesTheOriginAsLatitudeAndLongitude) {
    ASSERT_TRUE(StartOnDemo());
    CGridDoc* grids = Open();
    ASSERT_NE(grids, nullptr);
    std::vector<std::unique_ptr<apx::core::CTDbfObj>> found;
    // GetRecords copies STD1 into a text record owned by the vector; the change is stored only by
    // UpdateRecord.
    ASSERT_TRUE(grids->GetRecords(nullptr, found, "STD1    "));
    ASSERT_EQ(found.size(), 1u);
    auto* std1 = static_cast<CTGrid*>(found[0].get());
    std1->x = "0.0";
    std1->y = "0.0";
    ASSERT_EQ(grids->UpdateRecord(nullptr, std1, TRUE, FALSE), 0u);
    // With the map origin at latitude 0, longitude 10, a grid at 0, 0 lies on the origin, so STD1
    // exports as exactly 0 and 10 degrees.
    apx::core::StudyMap().SetOrigin(0.0, 10.0, false);
    const fs::path exported = Study() / "grid_ll.dbf";
    ASSERT_TRUE(grids->ExportToFile(exported.c_str(), 0x80, FALSE, nullptr));
    const auto bytes = dbf::ReadFile(exported);
    // The export replaces the 9-wide X and Y (18 bytes) with a 10-wide latitude and an 11-wide
    // longitude (21 bytes), so each record is 76 bytes. The header stays 513 bytes because the
    // field count is unchanged, and one end-of-file byte follows the 4 records.
    const std::size_t recordSize = 73 - 18 + 21;
    ASSERT_EQ(bytes.size(), 513u + 4 * recordSize + 1);
    const auto text = [&bytes](std::size_t at, std::size_t n) {
        return std::string(bytes.begin() + static_cast<long>(at),
                           bytes.begin() + static_cast<long>(at + n));
    };
    // Field descriptors are 32 bytes each after the 32-byte file header, so the third and fourth
    // descriptors hold the latitude and longitude names.
    EXPECT_EQ(text(32 + 2 * 32, 10), "  LATITUDE");
    EXPECT_EQ(text(32 + 3 * 32, 10), " LONGITUDE");
    // Rows in key order: CONTOUR, LOCATION, POPULATN, STD1.
    const std::size_t row = 513 + 3 * recordSize;
    // Offsets within a record are 1 byte for the deletion flag, 9 for GRID and TYPE, 10 for the
    // latitude and 11 for the longitude, then ANGLE.
    EXPECT_EQ(text(row + 1, 9), "STD1    S");
    EXPECT_EQ(text(row + 10, 10), "  0.000000");
    EXPECT_EQ(text(row + 20, 11), "  10.000000");
    EXPECT_EQ(text(row + 31, 5), "  0.0");  // the angle follows
    // The CONTOUR grid at -8, -8 nautical miles lies south-west of the origin.
    char lat[16];
    // -8 nmi is -14816 m; over the meridian radius that is about -0.0023386 radians, or about
    // -0.134 degrees. Only the first six characters are compared, which covers the sign and two
    // decimals.
    std::snprintf(lat, sizeof lat, "%10.6f",
                  -8.0 * 1852.0 / 6335439.327 * 180.0 / 3.141592653589793);
    EXPECT_EQ(text(513 + 10, 10).substr(0, 6), std::string(lat).substr(0, 6));

    // The document keeps its own layout.
    CString heading;
    ASSERT_TRUE(grids->GetColumnHeading(heading, 3, apx::app::kLayoutFixed));
    EXPECT_STREQ(heading, "  X-COORD");
    // Restores the default map so the origin set here does not reach later tests.
    apx::core::StudyMap() = apx::core::ApxMap();
}

// A metric study holds its grids in kilometres; exported with latitudes and longitudes they
// stand where an English study puts them.
class GridLatLongExport : public GridDocs, public ::testing::WithParamInterface<bool> {};

TEST_P(GridLatLongExport, PlacesTheOriginsInEitherUnitSystem) {
    // Each instance works on its own copy of the demo. With the parameter true, the header's units
    // become 1 before the study starts, which the suite names Metric.
    const fs::path study = app_.CopyDemo();
    ASSERT_FALSE(study.empty());
    if (GetParam()) {
        ASSERT_TRUE(
            apptest::EditStudyHeader(study / "study.apx", [](StudyHeader& h) { h.units = 1; }));
    }
    ASSERT_TRUE(app_.Start({(study / "study.apx").string()}));
    CGridDoc* grids =
        dynamic_cast<CGridDoc*>(apx::app::DocumentLists::Current()->OpenDocWithParents(
            (study / "SCEN1" / "grid.dbf").string()));
    ASSERT_NE(grids, nullptr);
    // The default map is restored before the export's result is asserted, so a failed export still
    // leaves no origin behind.
    apx::core::StudyMap().SetOrigin(0.0, 10.0, false);
    const fs::path exported = study / "grid_ll.dbf";
    const BOOL done = grids->ExportToFile(exported.c_str(), 0x80, FALSE, nullptr);
    apx::core::StudyMap() = apx::core::ApxMap();
    ASSERT_TRUE(done);
    const auto bytes = dbf::ReadFile(exported);
    const std::size_t recordSize = 73 - 18 + 21;
    ASSERT_EQ(bytes.size(), 513u + 4 * recordSize + 1);
    const auto number = [&bytes](std::size_t at, std::size_t n) {
        return std::stod(std::string(bytes.begin() + static_cast<long>(at),
                                     bytes.begin() + static_cast<long>(at + n)));
    };
    // On the equator a nautical mile north is 1852 m over the meridian radius
    // 6335439.327 m, one east 1852 m over the equatorial radius 6378137 m.
    const double degrees = 180.0 / 3.141592653589793;
    const struct {
        std::size_t row;
        double xNmi, yNmi;
    } rows[] = {{0, -8.0, -8.0}, {3, -3.0, -3.0}};  // CONTOUR and STD1 in key order
    for (const auto& r : rows) {
        const std::size_t at = 513 + r.row * recordSize;
        // The latitude comes from y over the meridian radius and the longitude from x over the
        // equatorial radius, both offset from the origin at 0, 10. STD1 at -3 nmi east lies at 10
        // - 5556 / 6378137 × 57.2958, about 9.95009. Both unit systems must give these same
        // values.
        EXPECT_NEAR(number(at + 10, 10), r.yNmi * 1852.0 / 6335439.327 * degrees, 2e-6) << r.row;
        EXPECT_NEAR(number(at + 20, 11), 10.0 + r.xNmi * 1852.0 / 6378137.0 * degrees, 2e-6)
            << r.row;
    }
}

INSTANTIATE_TEST_SUITE_P(Units, GridLatLongExport, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // Names the two instances English and Metric after the parameter.
                             return info.param ? "Metric" : "English";
                         });

}  // namespace
}  // namespace casestest
