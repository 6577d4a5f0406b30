/*
 * Collects the old study's track segment records into a map keyed by each record's four track
 * fields, so that records of one track come together wherever they sat in the file. It then sorts
 * each track's segments by their numeric number and writes every track, in the map's key order,
 * into a new table made from the template. ReorderTrackSegments runs the read and then the write.
 * It logs only when both succeed, and the map is the only thing passed between the two steps.
 */
#include "apx/conversion/track_segment_order.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "apx/conversion/conversion_keys.h"
#include "apx/conversion/conversion_steps.h"
#include "apx/conversion/conversion_text.h"
#include "apx/res/ids.h"

namespace apx::conversion {

namespace fs = std::filesystem;

namespace {

// Fields are 1-based: fields 1 to 4 name the track, 5 is the segment number, 6 the type, and 7 and
// 8 the two parameters.
constexpr int kTrackFields = 4;  // runway, operation, track, sub-track
constexpr int kNumberField = 5;
constexpr int kTypeField = 6;
constexpr int kFirstParameterField = 7;

// The fields of one record that are not the track's own.
struct TrackSegment {
    std::int32_t number = 0;
    std::string type;
    std::array<double, 2> parameters{};
};

struct SegmentTrack {
    std::array<std::string, kTrackFields> fields;
    std::vector<TrackSegment> segments;
};

// By the track's fields, joined so that no two tracks meet.
using SegmentTracks = std::map<std::string, SegmentTrack>;

// Returns nothing when the table cannot be opened. Otherwise every record becomes one segment of
// the track its first four fields name.
std::optional<SegmentTracks> ReadSegmentTracks(const fs::path& path) {
    core::DbfFile table;
    if (!OpenOrReport(table, core::DbfFile::kRead, path)) {
        return std::nullopt;
    }
    SegmentTracks tracks;
    while (table.ReadNext()) {
        std::array<std::string, kTrackFields> fields;
        for (int n = 1; n <= kTrackFields; ++n) fields[n - 1] = FieldText(table, n);
        // operator[] creates the track on the first record with this key. Later records with the
        // same key add segments to it and write the same four texts again.
        SegmentTrack& track = tracks[JoinKey({fields[0], fields[1], fields[2], fields[3]})];
        track.fields = fields;
        TrackSegment& segment = track.segments.emplace_back();
        table.GetFieldLong(kNumberField, &segment.number);
        segment.type = FieldText(table, kTypeField);
        for (int i = 0; i < 2; ++i) table.GetFieldDouble(kFirstParameterField + i, &segment.parameters[i]);
    }
    table.Close();
    // By number, not by its text: segment 1000 follows segment 200.
    for (auto& [key, track] : tracks)
        std::stable_sort(track.segments.begin(), track.segments.end(),
                         [](const TrackSegment& a, const TrackSegment& b) { return a.number < b.number; });
    // The map decides the write order: tracks come out sorted by their joined key text, not by the
    // order in which they were first read.
    return tracks;
}

// Each segment becomes one record that repeats its track's four fields. The first failed append
// discards the new table instead of closing it, and the result is false.
bool WriteSegmentTracks(const TablePaths& paths, const SegmentTracks& tracks) {
    ConvertedTable table(paths.newTable);
    if (!table.Create(paths.templateTable)) {
        ShowConversionError("Cannot create \"" + paths.newTable.string() + "\"");
        return false;
    }
    core::DbfFile& file = table.File();
    for (const auto& [key, track] : tracks) {
        for (const TrackSegment& segment : track.segments) {
            // Clears what the previous record left in the buffer before the fields are set.
            file.BlankRecord();
            for (int n = 1; n <= kTrackFields; ++n) file.SetField(n, track.fields[n - 1].c_str());
            file.SetFieldInt(kNumberField, segment.number);
            file.SetField(kTypeField, segment.type.c_str());
            for (int i = 0; i < 2; ++i) file.SetFieldDouble(kFirstParameterField + i, segment.parameters[i]);
            if (table.Append()) continue;
            table.Discard();
            return false;
        }
    }
    // A failure while closing also makes the whole write fail.
    return table.Close();
}

}  // namespace

// The old and new paths both come from the template name of the track segment table. A failed read
// or write returns 0 before anything is logged.
int ReorderTrackSegments(const ConversionStepContext& context) {
    const TablePaths paths = StudyTablePaths(context.folders, TemplateTableName(IDR_TRACK_SEGMENTS));
    const auto tracks = ReadSegmentTracks(paths.oldTable);
    if (!tracks || !WriteSegmentTracks(paths, *tracks)) return 0;
    context.log.Line((LogBlockStart(paths.newTable) + "\tChecked Track Segment record order. ").c_str());
    return 1;
}

}  // namespace apx::conversion
