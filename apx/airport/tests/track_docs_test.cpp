// The track and segment documents on a copy of the demo study: layout checks, segments
// refused without their track, cascades from runway ends and tracks, what the civil
// operations hear of, unit conversion of stored tracks, and tables the flight engine reads.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <utility>

#include "apx/airport/layout_values.h"
#include "apx/airport/track_record.h"
#include "apx/airport/track_seg_record.h"
#include "apx/core/values/apx_map.h"
#include "apx/res/ids.h"
#include "layout_test_support.h"

namespace airporttest {
namespace {

using apx::airport::CTrack;
using apx::core::testing::TableSpec;

// The flags given to records made by these tests. NewTrack adds kRecordNew to them.
constexpr std::uint8_t kUser = apx::core::kRecordUserData;

// Keeps the keys that begin with prefix. rfind(prefix, 0) only matches at position 0. Keys keep
// their eight-character padding, so "27L" picks out runway end 27L.
Strings KeysFrom(const CStaticDoc& doc, const std::string& prefix) {
    Strings out;
    for (const std::string& key : LayoutStudy::Keys(doc))
        if (key.rfind(prefix, 0) == 0) out.push_back(key);
    return out;
}

// The track table's field layout: name, type, width and optional decimals. Tests write tables from
// it, or from a variant of it, into the study.
TableSpec TrackLayout() {
    TableSpec spec;
    spec.fields = {{"RWY", 'C', 8},        {"OP", 'C', 1},   {"TRACK", 'C', 8}, {"SUB", 'C', 1},
                   {"PERCENT", 'N', 6, 2}, {"TYPE", 'C', 1}, {"DELTA", 'N', 6, 1}};
    return spec;
}

// Same for the segment table. Indexes 6 and 7 are PARAM1 and PARAM2, each 9 wide with 4 decimals.
TableSpec SegmentLayout() {
    TableSpec spec;
    spec.fields = {{"RWY", 'C', 8}, {"OP", 'C', 1},   {"TRACK", 'C', 8},       {"SUB", 'C', 1},
                   {"SEG", 'N', 3}, {"TYPE", 'C', 1}, {"PARAM1", 'N', 9, 4}, {"PARAM2", 'N', 9, 4}};
    return spec;
}

class TrackDocs : public LayoutStudy {
protected:
    // A new track as a form makes one.
    std::unique_ptr<CTTrack> NewTrack(const char* runway, char op, const char* id, char sub, const char* percent = "100",
                                      const char* delta = "0.0", std::uint8_t flags = kUser) {
        // A form-made record carries kRecordNew besides the given flags. Normalize(true) then pads
        // its fields into key form before it is added.
        auto track = std::make_unique<CTTrack>(static_cast<std::uint8_t>(flags | apx::core::kRecordNew), true);
        track->runway = runway;
        track->operation = op;
        track->SetTrackId(id);
        track->subTrack = sub;
        track->percent = percent;
        track->delta = delta;
        track->Normalize(true);
        return track;
    }
    // made owns the segments while records holds raw pointers to them. Both must live until
    // InsertTrackSegments returns. Numbers are formatted "%3d", so segment 1 is "  1" in keys such
    // as "27L     ASTRAIGHT1  1". The result is 0 on success.
    unsigned AddSegments(CTrackDoc& tracks, const CTTrack& track, int count) {
        std::vector<std::unique_ptr<CTTrackSeg>> made;
        CAPXDoc::Records records;
        for (int n = 1; n <= count; ++n) {
            made.push_back(std::make_unique<CTTrackSeg>(kUser, true));
            CTTrackSeg& seg = *made.back();
            seg.runway = track.runway;
            seg.SetTrackParts(track);
            CString number;
            number.Format("%3d", n);
            seg.SetNumber(number);
            seg.param1 = "1.0";
            records.push_back(&seg);
        }
        return tracks.InsertTrackSegments(nullptr, records);
    }
    // Runway 09L/27L with track 27L A STRAIGHT, sub-tracks 0 (three segments) and 1 (two).
    void AddStraight() {
        CRwyDoc* runways = Runways();
        ASSERT_NE(runways, nullptr);
        ASSERT_EQ(Add(*runways, *NewRunway("09L", "27L")), 0u);
        CTrackDoc* tracks = Tracks();
        ASSERT_NE(tracks, nullptr);
        auto sub0 = NewTrack("27L", 'A', "STRAIGHT", '0', "50");
        auto sub1 = NewTrack("27L", 'A', "STRAIGHT", '1', "50");
        ASSERT_EQ(tracks->AddRecord(nullptr, sub0.get(), TRUE, FALSE), 0u);
        ASSERT_EQ(tracks->AddRecord(nullptr, sub1.get(), TRUE, FALSE), 0u);
        ASSERT_EQ(AddSegments(*tracks, *sub0, 3), 0u);
        ASSERT_EQ(AddSegments(*tracks, *sub1, 2), 0u);
    }
};

TEST_F(TrackDocs, TablesOfAnotherLayoutAreRefused) {
    StartStudy(false);
    TableSpec tracks = TrackLayout();
    // One field more than the expected layout is enough for the track table to be refused.
    tracks.fields.push_back({"EXTRA", 'C', 1});
    apx::core::testing::WriteFile(Study("track.dbf"), apx::core::testing::MakeTable(tracks));
    EXPECT_EQ(Tracks(), nullptr);
    EXPECT_TRUE(SawMessage("Incorrect file format for this database.")) << ::testing::PrintToString(script.Texts());

    TableSpec segments = SegmentLayout();
    // PARAM1 at 10 wide with 6 decimals, instead of 9 and 4, makes the segment table fail. The
    // message names that field, under a "File read error" caption.
    segments.fields[6] = {"PARAM1", 'N', 10, 6};
    apx::core::testing::WriteFile(Study("trk_segs.dbf"), apx::core::testing::MakeTable(segments));
    // The track table is rewritten in its proper layout, so the segment table's own layout is what
    // stops the segment document.
    apx::core::testing::WriteFile(Study("track.dbf"), apx::core::testing::MakeTable(TrackLayout()));
    EXPECT_EQ(Segments(), nullptr);
    bool named = false;
    for (const auto& m : script.Messages())
        named = named || (m.text == "Incorrect data type for field PARAM1." && m.caption.rfind("File read error", 0) == 0);
    EXPECT_TRUE(named) << ::testing::PrintToString(script.Texts());
}

TEST_F(TrackDocs, RowsNeedTheirRunwayEndAndSegmentsTheirTrack) {
    StartStudy(false);
    TableSpec tracks = TrackLayout();
    const std::string ovf = std::string(apx::airport::OverflightRunwayId().str());
    // Rows are written raw. The leading space is the dBase "not deleted" flag, followed by the
    // padded fields in layout order. Runway end 30 is not in the demo. The overflight id needs no
    // runway end.
    tracks.records = {std::string(" ") + "27      " + "A" + "AE      " + "0" + "100.00" + "V" + "   0.0",
                      std::string(" ") + "30      " + "A" + "AN      " + "0" + "100.00" + "V" + "   0.0",
                      std::string(" ") + ovf + "V" + "OVER    " + "0" + "100.00" + "P" + "   0.0"};
    apx::core::testing::WriteFile(Study("track.dbf"), apx::core::testing::MakeTable(tracks));
    // A refused row raises a prompt, and the queued IDYES answers it. The row without a runway end
    // is then dropped and the others are kept.
    script.Answer(IDYES);
    CTrackDoc* trackDoc = Tracks();
    ASSERT_NE(trackDoc, nullptr);
    EXPECT_EQ(Keys(*trackDoc), (Strings{"27      AAE      0", ovf + "VOVER    0"}));
    EXPECT_TRUE(SawMessage("There is no Runway End for this record.")) << ::testing::PrintToString(script.Texts());

    // A track stored with a lower-case operation letter, as the track editor may add one.
    ASSERT_EQ(Add(*trackDoc, *NewTrack("27", 'a', "LOWER", '0')), 0u);
    TableSpec segments = SegmentLayout();
    segments.records = {std::string(" ") + "27      A" + "AE      0" + "  1" + "S" + "  15.0000" + "   0.0000",
                        std::string(" ") + "27      A" + "NONE    0" + "  1" + "S" + "  15.0000" + "   0.0000",
                        std::string(" ") + "27      A" + "LOWER   0" + "  1" + "S" + "  15.0000" + "   0.0000"};
    apx::core::testing::WriteFile(Study("trk_segs.dbf"), apx::core::testing::MakeTable(segments));
    // Two rows are refused, so two answers are queued. Only the segment whose track exists with
    // the same operation letter is kept. The "NONE" row gets the plain message, the "LOWER" row
    // gets the mismatch one.
    script.Answer(IDYES);
    script.Answer(IDYES);
    CTrackSegDoc* segDoc = Segments();
    ASSERT_NE(segDoc, nullptr);
    EXPECT_EQ(Keys(*segDoc), Strings{"27      AAE      0  1"});
    EXPECT_TRUE(SawMessage("There is no Track Identifier for this record.")) << ::testing::PrintToString(script.Texts());
    EXPECT_TRUE(SawMessage("There is no Track Identifier for this record (operation types mismatched)."))
        << ::testing::PrintToString(script.Texts());
}

TEST_F(TrackDocs, DeletingARunwayEndOrATrackDeletesWhatStartsThere) {
    StartStudy(false);
    AddStraight();
    CTrackDoc* tracks = CTrackDoc::GetOpen();
    CTrackSegDoc* segments = CTrackSegDoc::GetOpen();
    ASSERT_NE(segments, nullptr);
    EXPECT_EQ(KeysFrom(*segments, "27L").size(), 5u);
    // Counts of everything besides the two tracks and five segments added by AddStraight, so the
    // cascade can be shown to touch nothing else.
    const std::size_t others = Keys(*tracks).size() - 2, otherSegments = Keys(*segments).size() - 5;

    // Sub-track 0 goes with its segments; sub-track 1 keeps its own.
    auto sub0 = Stored<CTTrack>(*tracks, "27L     ASTRAIGHT0");
    ASSERT_NE(sub0, nullptr);
    CAPXDoc::Records records{sub0.get()};
    // Deleting sub-track 0 also removes its three segments, numbered 1 to 3. The two segments of
    // sub-track 1 remain.
    ASSERT_EQ(tracks->DeleteRecords(nullptr, records, TRUE, FALSE), 0u);
    EXPECT_EQ(KeysFrom(*tracks, "27L"), Strings{"27L     ASTRAIGHT1"});
    EXPECT_EQ(KeysFrom(*segments, "27L"), (Strings{"27L     ASTRAIGHT1  1", "27L     ASTRAIGHT1  2"}));

    // Runway end 27L goes with its runway, and every track and segment from it.
    auto runway = Stored<apx::airport::CTRunway>(*CRwyDoc::GetOpen(), "09L     27L     ");
    ASSERT_NE(runway, nullptr);
    CAPXDoc::Records runways{runway.get()};
    // Deleting the runway removes end 27L, then every remaining 27L track, then their segments.
    ASSERT_EQ(CRwyDoc::GetOpen()->DeleteRecords(nullptr, runways, TRUE, FALSE), 0u);
    EXPECT_EQ(KeysFrom(*tracks, "27L"), Strings{});
    EXPECT_EQ(KeysFrom(*segments, "27L"), Strings{});
    EXPECT_EQ(Keys(*tracks).size(), others);
    EXPECT_EQ(Keys(*segments).size(), otherSegments);
}

TEST_F(TrackDocs, RenamingARunwayEndRenamesItsTracksAndSegments) {
    StartStudy(false);
    AddStraight();
    CRwyDoc* runways = CRwyDoc::GetOpen();
    auto edited = Stored<apx::airport::CTRunway>(*runways, "09L     27L     ");
    ASSERT_NE(edited, nullptr);
    // Both ends are renamed. The tracks and segments keyed by 27L are rekeyed to 27C, keeping
    // their counts.
    edited->SetFirstEnd("09C     ");
    edited->secondEnd = "27C     ";
    ASSERT_EQ(runways->UpdateRecord(nullptr, edited.get(), TRUE, FALSE), 0u);
    EXPECT_EQ(KeysFrom(*CTrackDoc::GetOpen(), "27C"), (Strings{"27C     ASTRAIGHT0", "27C     ASTRAIGHT1"}));
    EXPECT_EQ(KeysFrom(*CTrackSegDoc::GetOpen(), "27C").size(), 5u);
    EXPECT_EQ(KeysFrom(*CTrackSegDoc::GetOpen(), "27L"), Strings{});
}

TEST_F(TrackDocs, CivilOperationsHearOfATrackOnlyWhenNoSubTrackIsLeft) {
    StartStudy(false);
    AddStraight();
    CTrackDoc* tracks = CTrackDoc::GetOpen();
    auto sub1 = Stored<CTTrack>(*tracks, "27L     ASTRAIGHT1");
    ASSERT_NE(sub1, nullptr);
    const int deleted = apx::app::kChangeDeleted, renamed = apx::app::kChangeRenamed;
    // sub1 is deleted while sub-track 0 still exists. The civil-operations and group-percent
    // documents don't accept that cascade; the helicopter, military and segment documents do.
    EXPECT_FALSE(tracks->AcceptsCascade("COpsFltDoc", deleted, sub1.get(), nullptr));
    EXPECT_FALSE(tracks->AcceptsCascade("CGroupPctDoc", deleted, sub1.get(), nullptr));
    EXPECT_TRUE(tracks->AcceptsCascade("CHOpsFltDoc", deleted, sub1.get(), nullptr));
    EXPECT_TRUE(tracks->AcceptsCascade("CMilOpsFltDoc", deleted, sub1.get(), nullptr));
    EXPECT_TRUE(tracks->AcceptsCascade("CTrackSegDoc", deleted, sub1.get(), nullptr));
    // A rename within the track, or onto a track that exists, is none for them.
    CTTrack moved = *sub1;
    // Changing only the sub-track letter is not passed to civil operations. Changing the track
    // identifier is.
    moved.subTrack = '2';
    EXPECT_FALSE(tracks->AcceptsCascade("COpsFltDoc", renamed, &moved, sub1.get()));
    moved.SetTrackId("NEWNAME ");
    EXPECT_TRUE(tracks->AcceptsCascade("COpsFltDoc", renamed, &moved, sub1.get()));
}

TEST_F(TrackDocs, AHelipadTracksDirectionKeepsItsDegrees) {
    StartStudy(false, true);
    ASSERT_NE(Runways(), nullptr);
    CTrackDoc* tracks = Tracks();
    ASSERT_NE(tracks, nullptr);
    // Both tracks get the same unit change. The key beginning "H1" marks the helipad track, so its
    // second value, 225, is kept. The runway track's 1000 ft becomes 304.8 m.
    CTrack helipad(kUser), runway(kUser);
    helipad.SetKeyText("H1      AHA      0");
    helipad.second = 225.0f;
    runway.SetKeyText("27      AAE      0");
    runway.second = 1000.0f;
    helipad.SetUnits(1);
    runway.SetUnits(1);
    EXPECT_FLOAT_EQ(helipad.second, 225.0f);
    EXPECT_FALSE(helipad.IsMetric());
    EXPECT_FLOAT_EQ(runway.second, 304.8f);

    // A track typed in metres is stored in feet.
    auto typed = NewTrack("27", 'D', "METRIC", '0', "100", "304.8", kUser | apx::core::kRecordMetric);
    ASSERT_EQ(Add(*tracks, *typed), 0u);
    const auto* stored = static_cast<const CTrack*>(tracks->FindRecord("27      DMETRIC  0"));
    ASSERT_NE(stored, nullptr);
    EXPECT_NEAR(stored->second, 1000.0f, 0.05f);
    EXPECT_FALSE(stored->IsMetric());
}

TEST_F(TrackDocs, AnExportWithLatitudesAndLongitudesWidensOnlyTheExport) {
    StartStudy(false);
    CTrackSegDoc* segments = Segments();
    ASSERT_NE(segments, nullptr);
    const fs::path exported = Study("segs_ll.dbf");
    // The export flag asks for latitude/longitude columns. The exported table's layout is checked;
    // the study's own table must keep its layout.
    ASSERT_TRUE(segments->ExportToFile(exported.c_str(), 0x80, FALSE, nullptr));
    const auto bytes = apx::core::testing::ReadFile(exported);
    // dBase descriptors are 32 bytes and follow a 32-byte header, so nine descriptors' worth of
    // bytes must be present before they are read.
    ASSERT_GT(bytes.size(), 32u * 9);
    // Descriptor n starts at 32 n; its width is byte 16.
    EXPECT_EQ(bytes[32 * 7 + 16], 10);
    // PARAM1 is exported 10 wide with 6 decimals, PARAM2 11 wide.
    EXPECT_EQ(bytes[32 * 7 + 17], 6);
    EXPECT_EQ(bytes[32 * 8 + 16], 11);
    EXPECT_EQ(segments->GetTableStream().GetFieldWidth(7), 9) << "the study's table keeps its layout";
    EXPECT_EQ(segments->GetTableStream().GetFieldWidth(8), 9);
}

// A metric study holds its points tracks in kilometres; exported with latitudes and
// longitudes their points stand where an English study puts them.
class TrackLatLongExport : public TrackDocs, public ::testing::WithParamInterface<bool> {};

TEST_P(TrackLatLongExport, PlacesThePointsInEitherUnitSystem) {
    StartStudy(false, GetParam());
    CTrackSegDoc* segments = Segments();
    ASSERT_NE(segments, nullptr);
    // The export is done with the map origin at latitude 0, longitude 10. The default map is
    // restored before any assertion, so a failure can't leave the origin set.
    apx::core::StudyMap().SetOrigin(0.0, 10.0, false);
    const fs::path exported = Study("segs_ll.dbf");
    const BOOL done = segments->ExportToFile(exported.c_str(), 0x80, FALSE, nullptr);
    apx::core::StudyMap() = apx::core::ApxMap();
    ASSERT_TRUE(done);
    const auto bytes = apx::core::testing::ReadFile(exported);
    ASSERT_GT(bytes.size(), 12u);
    // dBase stores the header length in bytes 8 to 9 and the record length in bytes 10 to 11,
    // little-endian.
    const std::size_t header = bytes[8] | bytes[9] << 8, size = bytes[10] | bytes[11] << 8;
    ASSERT_EQ(size, 44u);  // 41, with PARAM1 and PARAM2 widened to 10 and 11
    // The points of the demo's track 09 A AP, in nautical miles.
    const std::pair<double, double> points[] = {{-12.0, 8.0},  {-10.0, 5.0}, {-8.5, 2.5},
                                                {-7.0, 1.0},   {-5.5, 0.2},  {-4.0, 0.0},
                                                {-0.7406, 0.0}};
    // On the equator a nautical mile north is 1852 m over the meridian radius
    // 6335439.327 m, one east 1852 m over the equatorial radius 6378137 m.
    const double degrees = 180.0 / 3.141592653589793;
    int found = 0;
    // A row is 1 flag byte, then the key in bytes 1 to 18, the segment number in 19 to 21, the
    // type in 22, PARAM1 in 23 to 32 and PARAM2 in 33 to 43. Only 'P' rows are checked, and all of
    // them must belong to track 09 A AP.
    for (std::size_t at = header; at + size <= bytes.size(); at += size) {
        const std::string row(bytes.begin() + static_cast<long>(at),
                              bytes.begin() + static_cast<long>(at + size));
        if (row[22] != 'P') continue;
        ASSERT_EQ(row.substr(1, 18), "09      AAP      0");
        const int number = std::stoi(row.substr(19, 3));
        ASSERT_TRUE(number >= 1 && number <= 7) << row;
        const auto [x, y] = points[number - 1];
        // For example, point 1 has y 8 nmi: 8 × 1852 / 6335439.327 rad ≈ 0.13399° of latitude. The
        // limit of 2e-6° holds in both unit systems.
        EXPECT_NEAR(std::stod(row.substr(23, 10)), y * 1852.0 / 6335439.327 * degrees, 2e-6) << row;
        EXPECT_NEAR(std::stod(row.substr(33, 11)), 10.0 + x * 1852.0 / 6378137.0 * degrees, 2e-6)
            << row;
        ++found;
    }
    // Exactly the seven points listed, so no 'P' row can be missing or extra.
    EXPECT_EQ(found, 7);
}

// Runs the export test once in an English study and once in a metric one, naming the runs after
// their units.
INSTANTIATE_TEST_SUITE_P(Units, TrackLatLongExport, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Metric" : "English";
                         });

Strings SortedRows(const fs::path& table) {
    // dbftool dump prints one row per line with fields split by '|'. Whole numbers and text are
    // kept as written. A number with a decimal point that parses completely is rewritten with
    // to_string, so "90.0" and "90.00" both become "90.000000". Rows are sorted, so only their
    // content is compared, not their order.
    std::istringstream dump(RunProgram("dbftool", {"dump", QString::fromStdString(table.string())}));
    Strings rows;
    // Numbers compared by value: a turn's angle is written with the angle's decimals.
    for (std::string line; std::getline(dump, line);) {
        std::string row;
        std::istringstream fields(line);
        for (std::string field; std::getline(fields, field, '|');) {
            char* end = nullptr;
            const double value = std::strtod(field.c_str(), &end);
            if (!field.empty() && end != nullptr && *end == '\0' && field.find('.') != std::string::npos)
                field = std::to_string(value);
            row += field + "|";
        }
        rows.push_back(row);
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

TEST_F(TrackDocs, TheFlightEngineReadsTheTablesApxSaved) {
    StartStudy(false);
    // A copy of the study is taken before saving. Its tables stay as the demo wrote them, for
    // comparison with the saved ones.
    const fs::path untouched = study_.parent_path() / "untouched";
    fs::remove_all(untouched);
    fs::copy(study_, untouched, fs::copy_options::recursive);
    CTrackDoc* tracks = Tracks();
    CTrackSegDoc* segments = Segments();
    ASSERT_NE(tracks, nullptr);
    ASSERT_NE(segments, nullptr);
    tracks->SetModifiedTime(TRUE);
    segments->SetModifiedTime(TRUE);
    ASSERT_TRUE(tracks->OnSaveDocument(nullptr));
    ASSERT_TRUE(segments->OnSaveDocument(nullptr));
    // The same rows, now in key order.
    for (const char* table : {"track.dbf", "trk_segs.dbf"})
        EXPECT_EQ(SortedRows(Study(table)), SortedRows(untouched / table)) << table;

    // The token from starttoken is passed as the last argument to each flight run.
    const QString token = QString::fromStdString(RunProgram("starttoken", {})).trimmed();
    std::string paths[2];
    for (int i = 0; i < 2; ++i) {
        const fs::path study = i == 0 ? study_ : untouched;
        int status = -1;
        // The flight engine is run on the saved study and on the untouched copy. Each run must
        // exit with 0 and log no "E> " line.
        RunProgram("flight", {"F", QString(APX_BIN_DIR) + "/", QString::fromStdString(study.string() + "/"), "SCEN1", "CASE1", token},
            &status);
        EXPECT_EQ(status, 0) << study;
        // The flight paths but for the case folder they name.
        paths[i] = RunProgram("pthinfo", {QString::fromStdString((study / "SCEN1" / "CASE1" / "flight.pth").string())});
        // Each run's paths name its own study folder. Replacing the folder with "<study>" lets the
        // two outputs be compared.
        for (std::size_t at; (at = paths[i].find(study.string())) != std::string::npos;)
            paths[i].replace(at, study.string().size(), "<study>");
        std::ifstream log(study / "SCEN1" / "Error&Warning.txt");
        const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text.find("E> "), std::string::npos) << text;
    }
    // paths[0] must mention case_id, so the equality below can't pass on two empty outputs.
    EXPECT_NE(paths[0].find("case_id"), std::string::npos) << paths[0];
    EXPECT_EQ(paths[0], paths[1]);
}

}  // namespace
}  // namespace airporttest
