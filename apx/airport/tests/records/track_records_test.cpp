// The track and segment records: keys and index keys, the full and short checks, unit
// conversion, and the rows they read and write.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <tuple>

#include "apx/airport/layout_values.h"
#include "apx/airport/track_record.h"
#include "apx/airport/track_seg_record.h"
#include "apx/core/tests/record_test_support.h"
#include "apx/core/values/apx_map.h"
#include "apx/res/ids.h"

namespace {

using namespace apx::core::testing::records;
using apx::airport::CTrack;
using apx::airport::CTrackSeg;
using apx::airport::CTTrack;
using apx::airport::CTTrackSeg;
using apx::core::testing::TableSpec;

// The wildcard fills an unset part of an index key. The open-id case below expects eight of them
// in place of the track id.
const char kWild = apx::core::kKeyWildcard;

// A track row as read from a file: runway, operation, id, sub-track, percent, type, delta.
CTTrack Track(const char* runway, char op, const char* id, char sub = '0',
              const char* percent = "100.00", char type = 'V', const char* delta = "0.0") {
    // Every field is set as text with the user-data flag, as a read from a file would leave it.
    // Percent and delta keep the text given, so the range checks see exactly what the case wrote.
    return Made<CTTrack>(kUser, [&](CTTrack& track) {
        track.runway = runway;
        track.operation = op;
        track.SetTrackId(id);
        track.subTrack = sub;
        track.percent = percent;
        track.trackType = type;
        track.delta = delta;
    });
}

// Every segment hangs off track STRAIGHT, sub-track 0. By default the keys of these segments
// differ only in their number, unless a case passes another runway or operation.
CTTrackSeg Segment(const char* number, char type, const char* first, const char* second,
                   const char* runway = "27L", char op = 'A') {
    CTTrackSeg seg(kUser, false);
    seg.runway = runway;
    seg.operation = op;
    seg.trackId = "STRAIGHT";
    seg.subTrack = '0';
    seg.SetNumber(number);
    seg.segType = type;
    seg.param1 = first;
    seg.param2 = second;
    seg.Normalize(false);
    return seg;
}

TEST(TrackRecord, KeysJoinTheFourPartsOfTheTrack) {
    const CTTrack track = Track("27L", 'A', "STRAIGHT");
    // The key is the runway padded to 8, the operation, the id padded to 8, then the sub-track: 8
    // + 1 + 8 + 1 = 18 characters.
    EXPECT_STREQ(KeyOf(track), "27L     ASTRAIGHT0");
    EXPECT_EQ(KeyOf(track).GetLength(), 18);
    EXPECT_STREQ(IndexKeyOf(track), "27L     ASTRAIGHT0");

    CTTrack open = track;
    open.SetTrackId("");
    // With an empty id, the index key puts the wildcard in all eight id places. One index key then
    // stands for every track id on runway 27L, operation A, sub-track 0.
    EXPECT_EQ(IndexKeyOf(open).str(), std::string("27L     A") + std::string(8, kWild) + "0");

    CTrackSeg typed(kUser);
    CTTrackSeg seg = Segment(" 12", 'S', "1.0", "0.0");
    // A segment key is the track key with the three-character number after it: 18 + 3 = 21.
    EXPECT_STREQ(KeyOf(seg), "27L     ASTRAIGHT0 12");
    EXPECT_EQ(KeyOf(seg).GetLength(), 21);
    EXPECT_STREQ(IndexKeyOf(seg), "27L     ASTRAIGHT0 12");

    // Helicopter taxi is an operation; 'R' is none.
    CTTrack split(kUser, false);
    // SetKey cuts a key back into its parts at the same widths. The id comes back trimmed, as
    // "TAXI".
    EXPECT_TRUE(split.SetKey("H1      XTAXI    0", true));
    EXPECT_STREQ(split.TrackId(), "TAXI");
    EXPECT_EQ(split.operation, 'X');
    // An operation of 'R' makes SetKey return false.
    EXPECT_FALSE(split.SetKey("27L     RSTRAIGHT0", true));
    EXPECT_EQ(split.operation, 'R');  // the parts are kept all the same
    CTTrackSeg segSplit(kUser, false);
    EXPECT_TRUE(segSplit.SetKey("27L     ASTRAIGHT0 12", true));
    // The number " 12" comes back without its leading space.
    EXPECT_STREQ(segSplit.Number(), "12");
    EXPECT_STREQ(segSplit.runway, "27L");
}

TEST(TrackRecord, ChecksNameTheFirstBadField) {
    const CString ovf = apx::airport::OverflightRunwayId();
    using Case = CheckCase<CTTrack>;
    // Each case gives a name, a track, and true for a file or false for a form. It then gives the
    // expected message id and the field number it blames: operation 2, id 3, sub-track 4, percent
    // 5, track type 6, delta 7. A pair of zeros means the track passes.
    Case cases[] = {
        {"a departure", Track("27L", 'D', "STRAIGHT"), true, 0, 0},
        {"an overflight off the pseudo-runway", Track("27L", 'V', "OVERFLY", '0', "100.00", 'P'),
         true, IDS_VALUE_INVALID, 2},
        {"an overflight on it", Track(ovf, 'V', "OVERFLY", '0', "100.00", 'P'), true, 0, 0},
        {"a circuit", Track("27L", 'F', "CIRCUIT"), true, IDS_VALUE_INVALID, 2},
        {"a circuit on the pseudo-runway", Track(ovf, 'F', "CIRCUIT", '0', "100.00", 'P'), true,
         IDS_VALUE_INVALID, 2},
        {"a departure on the pseudo-runway", Track(ovf, 'D', "STRAIGHT", '0', "100.00", 'P'), true,
         IDS_VALUE_INVALID, 2},
        {"no operation letter", Track("27L", 'R', "STRAIGHT"), true, IDS_VALUE_INVALID_TYPE, 2},
        {"helicopter taxi", Track("H1", 'X', "TAXI"), true, 0, 0},
        {"sub-track A from a file", Track("27L", 'A', "STRAIGHT", 'A'), true,
         IDS_VALUE_INVALID_TYPE, 4},
        {"sub-track A from a form", Track("27L", 'A', "STRAIGHT", 'A'), false, 0, 0},
        {"a vectors overflight", Track(ovf, 'V', "OVERFLY"), true, IDS_VALUE_INVALID, 6},
        {"no track type", Track("27L", 'A', "STRAIGHT", '0', "100.00", 'Q'), true,
         IDS_VALUE_INVALID_TYPE, 6},
        {"the placeholder id", Track("27L", 'A', "XXXXXXXX"), true, IDS_VALUE_INVALID, 3},
        {"the placeholder id in lower case", Track("27L", 'A', "xxxxxxxx"), true, IDS_VALUE_INVALID,
         3},
        {"a long id from a form", Track("27L", 'A', "STRAIGHT1"), false, IDS_LENGTH_INCORRECT, 3},
        {"percent 0.05", Track("27L", 'A', "STRAIGHT", '0', "0.05"), true, IDS_VALUE_BELOW_MINIMUM,
         5},
        {"percent 100.01", Track("27L", 'A', "STRAIGHT", '0', "100.01"), true,
         IDS_VALUE_ABOVE_MAXIMUM, 5},
        {"no percent", Track("27L", 'A', "STRAIGHT", '0', ""), true, IDS_VALUE_REQUIRED, 5},
        {"delta past its range", Track("27L", 'A', "STRAIGHT", '0', "50", 'V', "-1000"), true,
         IDS_VALUE_BELOW_MINIMUM, 7},
        {"an overflight from a form off the pseudo-runway", Track("27L", 'V', "OVERFLY"), false,
         IDS_VALUE_INVALID, 2},
    };
    ExpectChecks(cases);
    // A passing check rewrites the percent "100" to the field's two decimals, which gives
    // "100.00".
    CTTrack whole = Track("27L", 'A', "STRAIGHT", '0', "100");
    ASSERT_EQ(Check(whole, true).id, 0);
    EXPECT_STREQ(whole.percent, "100.00");
}

TEST(TrackRecord, SegmentChecksNameTheFirstBadField) {
    using Case = CheckCase<CTTrackSeg>;
    // For segments the field numbers are operation 2, sub-track 4, segment number 5, segment type
    // 6 and first parameter 7. A number has room for three digits, so 1000 is too long.
    Case cases[] = {
        {"a straight leg", Segment("1", 'S', "2.0", "0.0"), true, 0, 0},
        {"segment 0", Segment("0", 'S', "2.0", "0.0"), true, IDS_VALUE_BELOW_MINIMUM, 5},
        {"segment 1000", Segment("1000", 'S', "2.0", "0.0"), true, IDS_VALUE_TOO_LONG, 5},
        {"a two-character number from a form",
         [] {
             CTTrackSeg s = Segment("1", 'S', "2.0", "0.0");
             // The number is set after Segment, so the form check sees "12" as entered.
             s.SetNumber("12");
             return s;
         }(),
         false, IDS_LENGTH_INCORRECT, 5},
        {"a turn of 360.0", Segment("2", 'L', "360.0", "1.5"), true, 0, 0},
        {"a turn of 360.1", Segment("2", 'L', "360.1", "1.5"), true, IDS_VALUE_ABOVE_MAXIMUM, 7},
        {"a radius of 0.0", Segment("2", 'R', "90.0", "0.0"), true, 0, 0},
        {"trailing zeros past the width", Segment("3", 'S', "12.34500000", "0.0"), true, 0, 0},
        {"no segment type", Segment("3", 'Q', "1.0", "0.0"), true, IDS_VALUE_INVALID_TYPE, 6},
        {"a circuit", Segment("1", 'S', "1.0", "0.0", "27L", 'F'), true, IDS_VALUE_INVALID, 2},
        {"sub-track A",
         [] {
             CTTrackSeg s = Segment("1", 'S', "1.0", "0.0");
             s.subTrack = 'A';
             return s;
         }(),
         true, IDS_VALUE_INVALID_TYPE, 4},
    };
    ExpectChecks(cases);
    // A parameter with more decimals than the field holds still passes. It is cut to four decimals
    // and padded to the width, so "12.34500000" becomes " 12.3450".
    CTTrackSeg trimmed = Segment("3", 'S', "12.34500000", "0.0");
    ASSERT_EQ(Check(trimmed, true).id, 0);
    EXPECT_STREQ(trimmed.param1, " 12.3450");
}

TEST(TrackRecord, ValuesWithUnitsConvertToMetres) {
    // No runway document: every start counts as a runway end.
    CTTrack text = Track("27L", 'A', "STRAIGHT", '0', "100.00", 'V', "1000.0");
    // The percent, 100, is in first and has no unit. The delta, 1000 ft, is in second, and
    // SetUnits(1) turns it into 1000 × 0.3048 = 304.8 m.
    CTrack track(kUser);
    track.SetFromText(&text);
    track.SetUnits(1);
    EXPECT_FLOAT_EQ(track.second, 304.8f);
    EXPECT_FLOAT_EQ(track.first, 100.0f);
    EXPECT_TRUE(track.IsMetric());
    CTTrack shown(kUser, false);
    // With true, CopyToText writes the metric value, with the delta field's one decimal.
    track.CopyToText(&shown, true);
    EXPECT_STREQ(shown.delta, " 304.8");

    struct Case {
        char type;
        float first, second;
        float metricFirst, metricSecond;
    };
    // Each case gives a segment type, its English first and second values, and their metric
    // values. A turn keeps its angle and converts its radius (1.5 nmi × 1.852 = 2.778 km). A
    // straight leg converts its length (2 × 1.852 = 3.704). A point converts both values.
    const Case cases[] = {{'L', 90.0f, 1.5f, 90.0f, 2.778f},
                          {'R', 45.0f, 2.0f, 45.0f, 3.704f},
                          {'S', 2.0f, 0.0f, 3.704f, 0.0f},
                          {'P', 1.0f, -2.0f, 1.852f, -3.704f}};
    for (const Case& c : cases) {
        CTTrackSeg segText = Segment("1", c.type, "0", "0");
        CTrackSeg seg(kUser);
        seg.SetFromText(&segText);
        seg.first = c.first;
        seg.second = c.second;
        seg.SetUnits(1);
        EXPECT_NEAR(seg.first, c.metricFirst, 1e-4) << c.type;
        EXPECT_NEAR(seg.second, c.metricSecond, 1e-4) << c.type;
        // SetUnits(0) converts back, so the first value returns to its English figure within 1e-4.
        seg.SetUnits(0);
        EXPECT_NEAR(seg.first, c.first, 1e-4) << c.type;
    }
    CTTrackSeg turnText = Segment("2", 'L', "90.0", "1.5");
    CTrackSeg turn(kUser);
    turn.SetFromText(&turnText);
    CTTrackSeg metricText(kUser, false);
    // As metric text, the angle stays " 90.0" and the 1.5 nmi radius is shown as "  2.7780".
    turn.CopyToText(&metricText, true);
    EXPECT_STREQ(metricText.param1, " 90.0");
    EXPECT_STREQ(metricText.param2, "  2.7780");
}

// A metric edit stored in nautical miles: a parameter left as shown keeps what is stored
// only while it means what it meant. A straight leg of 15 nmi, shown as 27.78 km, made a
// left turn with that text left as it was: the text is now the turn's angle.
TEST(TrackRecord, AnEditKeepsAParameterLeftAsShownOnlyWhileItsMeaningStays) {
    const CTTrackSeg stored = Segment("1", 'S', "15.0000", "0.0000");
    const auto trimmed = [](CString text) {
        text.TrimLeft(' ');
        text.TrimRight(' ');
        return text.str();
    };
    // inFeet reads metric text, converts it to English units and writes English text. This is how
    // a metric entry on a form ends up stored.
    const auto inFeet = [](const CTTrackSeg& metric) {
        CTrackSeg typed(kUser);
        typed.SetFromText(&metric);
        typed.SetUnits(0);
        CTTrackSeg english(kUser, false);
        typed.CopyToText(&english, false);
        return english;
    };
    CTrackSeg typed(kUser);
    typed.SetFromText(&stored);
    CTTrackSeg shown(kUser, false);
    typed.CopyToText(&shown, true);
    // 15 nmi × 1.852 = 27.78 km, the text the user sees.
    ASSERT_EQ(trimmed(shown.param1), "27.7800");
    // shownHere is the shown text taken back to English units, 27.78 / 1.852 = 15. It is what an
    // untouched form would store.
    const CTTrackSeg shownHere = inFeet(shown);

    for (const char type : {'S', 'L'}) {
        CTTrackSeg edited = shown;
        edited.segType = type;
        CTTrackSeg here = inFeet(edited);
        // KeepUneditedFields gets the edited text, the shown text, the shown text converted, and
        // the stored record. For 'S', param1 is unchanged and still a length, so the stored
        // "15.0000" is kept. For 'L', the same text is now an angle, so 27.78 is taken as degrees
        // and becomes "27.8".
        here.KeepUneditedFields(edited, shown, shownHere, stored);
        EXPECT_EQ(trimmed(here.param1), type == 'S' ? "15.0000" : "27.8") << type;
        EXPECT_EQ(trimmed(here.param2), "0.0000") << type;
    }
}

// PARAM1 and PARAM2 take the widths and decimals given. This lets the tests write the same segment
// into narrower or wider numeric fields.
TableSpec SegmentLayout(int width7, int decimals7, int width8, int decimals8) {
    TableSpec spec;
    spec.fields = {{"RWY", 'C', 8},
                   {"OP", 'C', 1},
                   {"TRACK", 'C', 8},
                   {"SUB", 'C', 1},
                   {"SEG", 'N', 3},
                   {"TYPE", 'C', 1},
                   {"PARAM1", 'N', width7, decimals7},
                   {"PARAM2", 'N', width8, decimals8}};
    return spec;
}

TEST(TrackRecord, RowsAreReadAndWrittenByField) {
    TableSpec spec;
    spec.fields = {{"RWY", 'C', 8},        {"OP", 'C', 1},   {"TRACK", 'C', 8},   {"SUB", 'C', 1},
                   {"PERCENT", 'N', 6, 2}, {"TYPE", 'C', 1}, {"DELTA", 'N', 6, 1}};
    // The leading space is the dBase deletion byte of a live row. The fields follow at exactly the
    // widths in spec.fields.
    spec.records = {std::string(" ") + "27L     " + "A" + "straight" + "1" + " 60.00" + "V" +
                    " 200.0"};
    TableFile tracks("airport_records", "track.dbf", spec);
    CTTrack track(kUser, false);
    ASSERT_TRUE(track.Read(&tracks.stream, -1));
    // The id "straight" in the file comes out upper-cased in the key.
    EXPECT_STREQ(KeyOf(track), "27L     ASTRAIGHT1");
    EXPECT_STREQ(track.percent, " 60.00");
    track.Write(&tracks.stream);
    // Field 7 is DELTA; the written row keeps its text " 200.0".
    EXPECT_STREQ(tracks.Field(7), " 200.0");

    // A straight leg has no second parameter, whatever the record holds.
    TableFile segments("airport_records", "trk_segs.dbf", SegmentLayout(9, 4, 9, 4));
    CTTrackSeg straight = Segment("1", 'S', "2.5000", "5.0");
    straight.Write(&segments.stream);
    // A straight leg writes zero into PARAM2 even though the record holds 5.0.
    EXPECT_STREQ(segments.Field(8), "   0.0000");
    EXPECT_STREQ(segments.Field(7), "   2.5000");
    // The segment number is right-justified in its N3 field.
    EXPECT_STREQ(segments.Field(5), "  1");
    CTTrackSeg turn = Segment("2", 'L', "90.0", "1.5000");
    turn.Write(&segments.stream);
    EXPECT_STREQ(segments.Field(8), "   1.5000");
}

TEST(TrackRecord, PointsAreExportedAsLatitudeAndLongitude) {
    // The origin is latitude 0, longitude 10, so a point at (0, 0) lies at exactly those degrees.
    apx::core::StudyMap().SetOrigin(0.0, 10.0, false);
    TableFile segments("airport_records", "trk_segs_ll.dbf", SegmentLayout(10, 6, 11, 6));
    CTTrackSeg point = Segment("1", 'P', "0.0", "0.0");
    point.Write(&segments.stream);
    // In these 10.6 and 11.6 fields, a point's parameters are written as latitude and longitude,
    // not as its stored coordinates.
    EXPECT_STREQ(segments.Field(7), "  0.000000");
    EXPECT_STREQ(segments.Field(8), "  10.000000");
    // Legs keep their nautical miles, right-justified into the wider fields.
    CTTrackSeg straight = Segment("2", 'S', "   2.0000", "0.0");
    straight.Write(&segments.stream);
    EXPECT_STREQ(segments.Field(7), "    2.0000");
    // Restores the default map, so later tests don't start from this origin.
    apx::core::StudyMap() = apx::core::ApxMap();
}

}  // namespace
