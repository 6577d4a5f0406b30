// The runway and runway-end documents on a copy of the demo study: tables made from the
// templates, runway ends following their runways through add, delete and rename, the
// cascades reaching the track table (a stand-in family here), key rules and layout checks.
#include <gtest/gtest.h>

#include <algorithm>

#include "apx/app/documents/static_doc.h"
#include "apx/core/tests/dbf_test_support.h"
#include "apx/core/values/apx_map.h"
#include "apx/res/ids.h"
#include "layout_test_support.h"

namespace airporttest {
namespace {

// Keys of the track table that start with a runway-end id.
Strings TracksFrom(const CStaticDoc& tracks, const std::string& id) {
    // A key counts only if it starts with the id and the id is followed by a space or the end of
    // the key. So "27" takes "27      A…" but not "27L     A…", where the next character is 'L'.
    Strings out;
    for (const std::string& key : LayoutStudy::Keys(tracks))
        if (key.rfind(id, 0) == 0 && (key.size() == id.size() || key[id.size()] == ' '))
            out.push_back(key);
    return out;
}

class RunwayDocs : public LayoutStudy {};

TEST_F(RunwayDocs, NewTablesComeFromTheTemplates) {
    StartStudy(true);
    CRwyEndDoc* ends = Ends();  // opens the runway table first
    ASSERT_NE(ends, nullptr);
    ASSERT_NE(Runways(), nullptr);
    EXPECT_EQ(Keys(*ends), Strings{});
    // The tables get their files when they are saved with a change.
    EXPECT_FALSE(std::filesystem::exists(Study("runway.dbf")));
    for (CStaticDoc* doc : {static_cast<CStaticDoc*>(ends), static_cast<CStaticDoc*>(Runways())}) {
        // Marks the document as changed; without that the save writes no file.
        doc->SetModifiedTime(TRUE);
        ASSERT_TRUE(doc->OnSaveDocument(nullptr));
    }
    const auto runway = apx::core::testing::ReadFile(Study("runway.dbf"));
    const auto rwyEnd = apx::core::testing::ReadFile(Study("rwy_end.dbf"));
    ASSERT_GE(runway.size(), 12u);
    ASSERT_GE(rwyEnd.size(), 12u);
    // Bytes 8–9 hold the dBase header length, little-endian: 193 = 32 + 5 × 32 + 1 for five
    // fields. Bytes 10–11 hold the record length: 25 = 1 deletion byte + 8 + 8 + 4 + 3 + 1.
    EXPECT_EQ(runway[8] | runway[9] << 8, 193);
    EXPECT_EQ(runway[10] | runway[11] << 8, 25);
    // The runway-end template has ten fields: 353 = 32 + 10 × 32 + 1. Its rows are 56 = 1 + 8 + 9
    // + 9 + 6 + 4 + 4 + 3 + 5 + 6 + 1 bytes.
    EXPECT_EQ(rwyEnd[8] | rwyEnd[9] << 8, 353);
    EXPECT_EQ(rwyEnd[10] | rwyEnd[11] << 8, 56);
}

TEST_F(RunwayDocs, AddingARunwayMakesItsEndsAtTheStudysElevation) {
    CRwyDoc* runways = StartWithRunways(true);
    ASSERT_NE(runways, nullptr);
    // Add returns 0 on success and a message id when it refuses, as the duplicate case below
    // shows.
    ASSERT_EQ(Add(*runways, *NewRunway("09", "27")), 0u);
    CRwyEndDoc* ends = CRwyEndDoc::GetOpen();
    ASSERT_NE(ends, nullptr);
    EXPECT_EQ(Keys(*ends), (Strings{"09", "27"}));
    for (const char* id : {"09      ", "27      "}) {
        const auto end = Stored<CTRwyEnd>(*ends, id);
        ASSERT_NE(end, nullptr);
        // Both new ends take the study's elevation, 1500.0, along with the glide slope and
        // crossing height shown.
        EXPECT_STREQ(end->elevation, "1500.0");
        EXPECT_STREQ(end->glideSlope, "3.0");
        EXPECT_STREQ(end->crossingHeight, " 50.0");
    }
    const auto stored = Stored<CTRunway>(*runways, "09      27      ");
    ASSERT_NE(stored, nullptr);
    EXPECT_STREQ(stored->airport, "XDMO");

    // The tables written back hold the runway and its ends.
    ASSERT_TRUE(runways->OnSaveDocument(nullptr));
    ASSERT_TRUE(ends->OnSaveDocument(nullptr));
    // Bytes 4–7 of a dBase header hold the record count: one runway and two ends.
    EXPECT_EQ(apx::core::testing::Get32(apx::core::testing::ReadFile(Study("runway.dbf")), 4), 1u);
    EXPECT_EQ(apx::core::testing::Get32(apx::core::testing::ReadFile(Study("rwy_end.dbf")), 4), 2u);
}

TEST_F(RunwayDocs, AHelipadHasOneEndUnderItsName) {
    CRwyDoc* runways = StartWithRunways(true);
    ASSERT_NE(runways, nullptr);
    ASSERT_EQ(Add(*runways, *NewHelipad("h1")), 0u);
    // "h1" is stored upper-cased. The helipad key is its id padded to eight characters, followed
    // by the second end "H1     $".
    const auto stored = Stored<CTRunway>(*runways, "H1      H1     $");
    ASSERT_NE(stored, nullptr);
    EXPECT_STREQ(stored->secondEnd, "H1     $");
    EXPECT_STREQ(stored->width, "  0");
    EXPECT_EQ(stored->type, 'N');
    EXPECT_EQ(Keys(*CRwyEndDoc::GetOpen()), Strings{"H1"});
    EXPECT_TRUE(runways->IsHelipad("H1      "));
}

TEST_F(RunwayDocs, AnEndOfAStoredRunwayCannotBeUsedAgain) {
    CRwyDoc* runways = StartWithRunways(true);
    ASSERT_NE(runways, nullptr);
    ASSERT_EQ(Add(*runways, *NewRunway("27", "36")), 0u);
    // End 27 already belongs to a stored runway, so the add is refused with IDS_DUPLICATE_KEY and
    // neither table changes.
    EXPECT_EQ(Add(*runways, *NewRunway("09", "27")), static_cast<unsigned>(IDS_DUPLICATE_KEY));
    EXPECT_EQ(Keys(*runways), Strings{"27      36"});
    EXPECT_EQ(Keys(*CRwyEndDoc::GetOpen()), (Strings{"27", "36"}));
}

TEST_F(RunwayDocs, RunwayEndsAreNotAddedOrDeletedOnTheirOwn) {
    StartStudy(false);
    CRwyEndDoc* ends = Ends();
    ASSERT_NE(ends, nullptr);
    CTRwyEnd end(apx::core::kRecordUserData, true);
    end.AssignKey("30      ");
    // Ends come only from runways, so the end document refuses a direct add with
    // IDS_DOCUMENT_ERROR, and a direct delete below as well.
    EXPECT_EQ(ends->AddRecord(nullptr, &end, TRUE, FALSE),
              static_cast<unsigned>(IDS_DOCUMENT_ERROR));
    auto stored = Stored<CTRwyEnd>(*ends, "27      ");
    ASSERT_NE(stored, nullptr);
    CAPXDoc::Records records{stored.get()};
    EXPECT_EQ(ends->DeleteRecords(nullptr, records, TRUE, FALSE),
              static_cast<unsigned>(IDS_DOCUMENT_ERROR));
    // After both refusals the demo study's five ends are still there.
    EXPECT_EQ(Keys(*ends), (Strings{"04", "09", "22", "27", "H1"}));
}

TEST_F(RunwayDocs, DeletingARunwayDeletesItsEndsAndTheirTracks) {
    StartStudy(false);
    // Without flights or group percents on them (both keep the runway they use).
    std::filesystem::remove(Study("CASE1") / "ops_flt.dbf");
    std::filesystem::remove(Study("CASE1") / "grp_pct.dbf");
    CRwyDoc* runways = Runways();
    CAPXDoc* tracks = OpenTable("track.dbf");
    ASSERT_NE(runways, nullptr);
    ASSERT_NE(tracks, nullptr);
    ASSERT_FALSE(TracksFrom(*tracks, "09").empty());
    ASSERT_FALSE(TracksFrom(*tracks, "27").empty());
    // This count is taken before the delete, to show that tracks of other runways are left alone.
    const std::size_t others = TracksFrom(*tracks, "04").size() + TracksFrom(*tracks, "H1").size();
    auto runway = Stored<CTRunway>(*runways, "09      27      ");
    ASSERT_NE(runway, nullptr);
    CAPXDoc::Records records{runway.get()};
    // Deleting runway 09/27 takes away its two ends and every track that starts from them.
    ASSERT_EQ(runways->DeleteRecords(nullptr, records, TRUE, FALSE), 0u);
    EXPECT_EQ(Keys(*runways), (Strings{"04      22", "H1      H1     $"}));
    EXPECT_EQ(Keys(*CRwyEndDoc::GetOpen()), (Strings{"04", "22", "H1"}));
    EXPECT_EQ(TracksFrom(*tracks, "09"), Strings{});
    EXPECT_EQ(TracksFrom(*tracks, "27"), Strings{});
    EXPECT_EQ(TracksFrom(*tracks, "04").size() + TracksFrom(*tracks, "H1").size(), others);
}

TEST_F(RunwayDocs, RenamingARunwayRenamesItsEndsAndTheirTracks) {
    StartStudy(false);
    CRwyDoc* runways = Runways();
    CAPXDoc* tracks = OpenTable("track.dbf");
    ASSERT_NE(runways, nullptr);
    ASSERT_NE(tracks, nullptr);
    const std::size_t from09 = TracksFrom(*tracks, "09").size(),
                      from27 = TracksFrom(*tracks, "27").size();
    ASSERT_GT(from09 + from27, 0u);

    // One end kept: the runway itself still uses it.
    auto edited = Stored<CTRunway>(*runways, "09      27      ");
    ASSERT_NE(edited, nullptr);
    edited->secondEnd = "28      ";
    // The update is refused with IDS_DUPLICATE_KEY, and the runway keeps its old ends.
    EXPECT_EQ(runways->UpdateRecord(nullptr, edited.get(), TRUE, FALSE),
              static_cast<unsigned>(IDS_DUPLICATE_KEY));

    // Reloads a fresh copy, since the refused edit changed the earlier one.
    edited = Stored<CTRunway>(*runways, "09      27      ");
    edited->SetFirstEnd("08      ");
    edited->secondEnd = "28      ";
    // Both ends are renamed, 09 to 08 and 27 to 28. The ends and the tracks follow them position
    // by position.
    ASSERT_EQ(runways->UpdateRecord(nullptr, edited.get(), TRUE, FALSE), 0u);
    EXPECT_NE(Stored<CTRunway>(*runways, "08      28      "), nullptr);
    CRwyEndDoc* ends = CRwyEndDoc::GetOpen();
    EXPECT_EQ(Keys(*ends), (Strings{"04", "08", "22", "28", "H1"}));
    const auto end = Stored<CTRwyEnd>(*ends, "28      ");
    ASSERT_NE(end, nullptr);
    EXPECT_STREQ(end->approach, " 500");  // 27's values
    EXPECT_EQ(TracksFrom(*tracks, "09"), Strings{});
    EXPECT_EQ(TracksFrom(*tracks, "27"), Strings{});
    // Track counts move over one for one: 09's tracks now start at 08 and 27's at 28.
    EXPECT_EQ(TracksFrom(*tracks, "08").size(), from09);
    EXPECT_EQ(TracksFrom(*tracks, "28").size(), from27);
}

TEST_F(RunwayDocs, ARowWithoutItsRunwayIsNotKept) {
    StartStudy(false);
    using apx::core::testing::FieldSpec;
    // The demo's runway table without 04/22.
    apx::core::testing::TableSpec spec;
    spec.fields = {{"RWY1", 'C', 8},
                   {"RWY2", 'C', 8},
                   {"AIRPORT", 'C', 4},
                   {"WIDTH", 'N', 3},
                   {"RUNWAY", 'C', 1}};
    // The table holds one live row, runway 09/27, so ends 04, 22 and H1 no longer have a runway.
    spec.records = {std::string(" ") + "09      " + "27      " + "XDMO" + "150" + "Y"};
    apx::core::testing::WriteFile(Study("runway.dbf"), apx::core::testing::MakeTable(spec));
    // Queues a yes for the prompt raised while the ends are read; the rows with no runway are
    // dropped.
    script.Answer(IDYES);
    CRwyEndDoc* ends = Ends();
    ASSERT_NE(ends, nullptr);
    EXPECT_EQ(Keys(*ends), (Strings{"09", "27"}));
    EXPECT_TRUE(SawMessage("There is no Runway for this record."));
}

// The refused rows of the runway-end table, one bad value per field: X and Y, which give no
// range text, are named by their values; the values of fields 4 to 9 by their ranges.
TEST_F(RunwayDocs, ARefusedRowNamesTheValueOrTheRangeOfItsField) {
    StartStudy(false);
    // Each field is written as name:type:width, with :decimals for numbers with a fraction,
    // matching the template layout.
    const std::vector<std::string> fields = {
        "RWY:C:8",      "X:N:9:4",     "Y:N:9:4",   "ELEV:N:6:1",     "TO_DISP:N:4",
        "APP_DISP:N:4", "GLIDE:N:3:1", "TCH:N:5:1", "HEADWIND:N:6:1", "XY_SHOW:C:1"};
    const std::vector<std::string> good = {"",  "0.0000", "0.0000", "1500.0", "0",
                                           "0", "3.0",    "50.0",   "0.0",    "Y"};
    // Each row the good one with one value changed, on an end of the demo's runways.
    const std::vector<std::tuple<const char*, int, const char*>> changes = {{"09", 1, "abc"},
                                                                            {"27", 2, "1000.0000"},
                                                                            {"04", 3, "abc"},
                                                                            {"22", 7, "200.0"},
                                                                            {"H1", 6, "9.9"}};
    std::vector<std::vector<std::string>> rows;
    // Each row is a copy of the good row, with the end id in field 0 and one bad value at the
    // field index given.
    for (const auto& [end, field, value] : changes) {
        rows.push_back(good);
        rows.back()[0] = end;
        rows.back()[static_cast<std::size_t>(field)] = value;
    }
    MakeRawTable(Study("rwy_end.dbf"), fields, rows);
    // Four yes answers and then a no, in the order the prompts come. The four bad rows are
    // refused; H1's glide slope of 9.9 fits N 3.1, so only H1 is kept.
    for (int row = 0; row < 4; ++row) script.Answer(IDYES);
    script.Answer(IDNO);
    CRwyEndDoc* ends = Ends();
    ASSERT_NE(ends, nullptr);
    EXPECT_EQ(Keys(*ends), Strings{"H1"});
    const auto refused = [](const std::string& end, const std::string& message, int row) {
        // The end is padded to its eight-character key; row numbers count from 1 in file order.
        return RefusedRow(end + std::string(8 - end.size(), ' '), message, row);
    };
    // The texts are compared exactly as produced, spacing included.
    EXPECT_EQ(
        RefusedRows(),
        (std::vector<std::string>{
            refused("09", "The format of abc  of field X is incorrect.", 1),
            refused("27", "The numeric value of 1000.0000  of field Y  is incorrect.", 2),
            refused("04", "The format of  field ELEV is incorrect.", 3),
            refused("22", "The numeric value of  field TCH  should be between   0.0  and  100.0.",
                    4)}));
}

TEST_F(RunwayDocs, ATableOfAnotherLayoutIsRefused) {
    StartStudy(false);
    using apx::core::testing::FieldSpec;
    apx::core::testing::TableSpec spec;
    // This is the template layout except that GLIDE has 2 decimals instead of 1, so the table is
    // refused.
    spec.fields = {{"RWY", 'C', 8},      {"X", 'N', 9, 4},    {"Y", 'N', 9, 4},
                   {"ELEV", 'N', 6, 1},  {"TO_DISP", 'N', 4}, {"APP_DISP", 'N', 4},
                   {"GLIDE", 'N', 3, 2}, {"TCH", 'N', 5, 1},  {"HEADWIND", 'N', 6, 1},
                   {"XY_SHOW", 'C', 1}};
    apx::core::testing::WriteFile(Study("rwy_end.dbf"), apx::core::testing::MakeTable(spec));
    EXPECT_EQ(Ends(), nullptr);
    ASSERT_FALSE(script.Messages().empty());
    bool named = false;
    // It passes if any message names GLIDE under a caption that starts with "File read error".
    for (const auto& m : script.Messages())
        named = named || (m.text == "Incorrect data type for field GLIDE." &&
                          m.caption.rfind("File read error", 0) == 0);
    EXPECT_TRUE(named) << script.Texts().front();
}

TEST_F(RunwayDocs, ARunwayTableOfAnotherFieldCountIsRefused) {
    StartStudy(false);
    apx::core::testing::TableSpec spec;
    // Four fields where the runway table has five.
    spec.fields = {{"RWY1", 'C', 8}, {"RWY2", 'C', 8}, {"AIRPORT", 'C', 4}, {"WIDTH", 'N', 3}};
    apx::core::testing::WriteFile(Study("runway.dbf"), apx::core::testing::MakeTable(spec));
    EXPECT_EQ(Runways(), nullptr);
    EXPECT_TRUE(SawMessage("Incorrect file format for this database."))
        << ::testing::PrintToString(script.Texts());
}

}  // namespace
}  // namespace airporttest

namespace airporttest {
namespace {

// Copies n bytes starting at at. Each caller asserts the file is long enough first.
std::string BytesText(const std::vector<std::uint8_t>& bytes, std::size_t at, std::size_t n) {
    return std::string(bytes.begin() + static_cast<long>(at),
                       bytes.begin() + static_cast<long>(at + n));
}

TEST_F(RunwayDocs, ListingsHeadTheColumnsAndAnExportWritesLatitudesAndLongitudes) {
    StartStudy(false);
    CRwyEndDoc* ends = Ends();
    ASSERT_NE(ends, nullptr);
    CString heading;
    // Columns count from 1, so column 2 is X, headed "  X_COORD" in a fixed-width listing.
    ASSERT_TRUE(ends->GetColumnHeading(heading, 2, apx::app::kLayoutFixed));
    EXPECT_STREQ(heading, "  X_COORD");
    ASSERT_TRUE(ends->GetColumnHeading(heading, 9, apx::app::kLayoutFixed));
    EXPECT_STREQ(heading, " WIND%");
    ASSERT_TRUE(ends->GetColumnHeading(heading, 4, apx::app::kLayoutDbf));
    EXPECT_STREQ(heading, "ELEV");  // a dBase export keeps the field names
    // Column 7 is GLIDE, an N3 field: its fixed width is 3.
    EXPECT_EQ(ends->GetColumnWidth(7, apx::app::kLayoutFixed, TRUE), 3);
    ASSERT_TRUE(Runways()->GetColumnHeading(heading, 1, apx::app::kLayoutFixed));
    EXPECT_STREQ(heading, "  RWY1  ");
    EXPECT_EQ(Runways()->GetColumnWidth(4, apx::app::kLayoutFixed, TRUE), 5);  // "WIDTH" over N3

    auto end = Stored<CTRwyEnd>(*ends, "27      ");
    ASSERT_NE(end, nullptr);
    // Moves end 27 to 1.0 nmi east of the origin, on its latitude.
    end->x = "1.0";
    end->y = "0.0";
    ASSERT_EQ(ends->UpdateRecord(nullptr, end.get(), TRUE, FALSE), 0u);
    apx::core::StudyMap().SetOrigin(0.0, 10.0, false);
    const fs::path exported = Study("ends_ll.dbf");
    ASSERT_TRUE(ends->ExportToFile(exported.c_str(), 0x80, FALSE, nullptr));
    const auto bytes = apx::core::testing::ReadFile(exported);
    // The file must hold the 353-byte header plus five rows of 59 bytes.
    ASSERT_GT(bytes.size(), 353u + 5 * 59u);
    // Field 2's descriptor starts at 32 + 32 = 64, with the name at 0, type at 11, width at 16 and
    // decimals at 17. X becomes LATITUDE N 10.6 and Y becomes LONGITUDE N 11.6, so a row is 56 − 9
    // − 9 + 10 + 11 = 59 bytes.
    EXPECT_EQ(BytesText(bytes, 64, 10), "  LATITUDE");
    EXPECT_EQ(bytes[64 + 11], 'N');
    EXPECT_EQ(bytes[64 + 16], 10);
    EXPECT_EQ(bytes[64 + 17], 6);
    EXPECT_EQ(BytesText(bytes, 96, 10), " LONGITUDE");
    EXPECT_EQ(bytes[96 + 16], 11);
    // Rows in key order: 04, 09, 22, 27, H1; each 59 bytes.
    const std::size_t row27 = 353 + 3 * 59;
    // After the deletion byte come RWY (8) at +1, latitude (10) at +9, longitude (11) at +19 and
    // elevation (6) at +30.
    EXPECT_EQ(BytesText(bytes, row27 + 1, 8), "27      ");
    EXPECT_EQ(BytesText(bytes, row27 + 9, 10), "  0.000000");
    char lon[16];
    // 1 nmi is 1852 m. Divided by the 6378137 m radius and turned into degrees, it adds about
    // 0.016637 to the origin's longitude of 10.
    std::snprintf(lon, sizeof lon, "%11.6f", 10.0 + 1852.0 / 6378137.0 * 180.0 / 3.141592653589793);
    EXPECT_EQ(BytesText(bytes, row27 + 19, 11), lon);
    EXPECT_EQ(BytesText(bytes, row27 + 30, 6), "1505.0");

    // The table keeps its own layout; a listing of the export heads the columns with its names.
    ASSERT_TRUE(ends->GetColumnHeading(heading, 2, apx::app::kLayoutFixed));
    // Exporting did not change the table's own fixed-width headings.
    EXPECT_STREQ(heading, "  X_COORD");
    const fs::path listing = Study("ends_ll.txt");
    ASSERT_TRUE(ends->ExportToFile(listing.c_str(), 0x81, FALSE, nullptr));
    const auto text = apx::core::testing::ReadFile(listing);
    const std::string first(text.begin(), std::find(text.begin(), text.end(), '\r'));
    EXPECT_EQ(first.rfind("  RWY   ", 0), 0u) << first;
    // The listing of the export heads its columns with the export's field names.
    EXPECT_NE(first.find("  LATITUDE  LONGITUDE"), std::string::npos) << first;
    apx::core::StudyMap() = apx::core::ApxMap();
}

// A metric study lists its runway ends in kilometres; their export with latitudes and
// longitudes still places each end where it is.
TEST_F(RunwayDocs, AMetricStudysExportPlacesItsEndsAtTheirLatitudesAndLongitudes) {
    StartStudy(false, true);
    CRwyEndDoc* ends = Ends();
    ASSERT_NE(ends, nullptr);
    apx::core::StudyMap().SetOrigin(0.0, 10.0, false);
    const fs::path exported = Study("ends_ll.dbf");
    ASSERT_TRUE(ends->ExportToFile(exported.c_str(), 0x80, FALSE, nullptr));
    // The map is restored before any assertion can return early, so a failure leaves no origin
    // behind for later tests.
    apx::core::StudyMap() = apx::core::ApxMap();
    const auto bytes = apx::core::testing::ReadFile(exported);
    ASSERT_GT(bytes.size(), 353u + 5 * 59u);
    // End 27 lies 0.7406 nmi east of the origin, on the equator.
    const std::size_t row27 = 353 + 3 * 59;
    ASSERT_EQ(BytesText(bytes, row27 + 1, 8), "27      ");
    EXPECT_EQ(BytesText(bytes, row27 + 9, 10), "  0.000000");
    char lon[16];
    std::snprintf(lon, sizeof lon, "%11.6f",
                  10.0 + 0.7406 * 1852.0 / 6378137.0 * 180.0 / 3.141592653589793);
    EXPECT_EQ(BytesText(bytes, row27 + 19, 11), lon);
}

}  // namespace
}  // namespace airporttest
