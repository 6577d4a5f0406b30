// The airport layout the flights use: runways, runway ends and helipads, the used tracks
// and their segments or points, and the rewrite of an out-of-order segment table.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engines/flight/airport_layout.h"
#include "engines/flight/constants.h"
#include "engines/flight/enums.h"
#include "engines/flight/geometry.h"
#include "engines/flight/global.h"
#include "engines/flight/phases.h"
#include "engines/flight/study.h"
#include "engines/flight/table_input.h"

namespace apx::flight {
namespace {

// The segment table's name, which readTrackSegments reads and which reorderTrackSegments looks up
// in the study folder and rewrites in place; the backup name is fixed and does not follow the
// table's spelling on disk.
constexpr const char* kSegmentTable = "trk_segs.dbf";
constexpr const char* kSegmentBackup = "trk_segs.dbf.bak";

// The study word from the command line is used as the folder that every readTable call here reads
// from.
const std::string& studyFolder(Global& global) { return global.word(Global::kStudyWord); }

// Reads a study-folder table, or writes "Cannot open file" and returns false.
bool readStudyTable(Global& global, const char* name, const RowReader& row) {
    if (readTable(global, studyFolder(global), name, row)) return true;
    global.errorLine("Cannot open file", tablePath(studyFolder(global), name));
    return false;
}

// Normalises a plan vector and leaves z at zero. For example, (3, 4) has length 5 and gives (0.6,
// 0.8, 0). A zero vector stays zero instead of dividing by zero.
Vector3 unit(double x, double y) {
    const double length = std::hypot(x, y);
    return length > 0.0 ? Vector3{x / length, y / length, 0.0} : Vector3{0.0, 0.0, 0.0};
}

// A non-runway end faces east, takes its width as its length and is flat. A runway end points at
// its other end, its length is that distance in feet, and its gradient is the rise per foot. For
// example, an other end 1 nmi east and 50 ft higher gives direction (1, 0, 0), length kFeetPerNmi
// and gradient 50 / kFeetPerNmi.
void deriveEndGeometry(RunwayEnd& end) {
    if (!end.isRunway) {
        end.direction = {1.0, 0.0, 0.0};
        end.length = end.width;
        end.gradient = 0.0;
        return;
    }
    const RunwayEnd* other = end.otherEnd;
    // The geometry needs the other end's position, so readRunwayEnds calls this only after every
    // row is read; an unread other end leaves the defaults.
    if (!other || !other->read) return;
    const double dx = other->position.x - end.position.x;
    const double dy = other->position.y - end.position.y;
    end.direction = unit(dx, dy);
    end.length = std::hypot(dx, dy) * kFeetPerNmi;
    end.gradient = end.length > 0.0 ? (other->elevation - end.elevation) / end.length : 0.0;
}

// The used track a track.dbf or trk_segs.dbf record names (fields 1 to 4), or none.
Track* trackOfRecord(const InputTable& table, Study& study, Global& global) {
    // Operation 'V' marks a vector track, which has no runway end and is found by name in
    // study.vectorTracks.
    const char operation = table.code(2);
    RunwayEnd* end = nullptr;
    if (operation != 'V') {
        const std::string endId = table.text(1);
        end = study.runwayEnds.find(endId);
        if (!end) {
            global.errorLine("Cannot find record for runway end", endId);
            // The unknown end is created after the report, so later records that name it find it
            // and the error appears once per end.
            end = &study.runwayEnds.findOrCreate(endId);
        }
    }
    // Vector tracks and runway ends use the airplane operation codes, while helipad ends use the
    // helicopter ones; field 2 is checked against the matching set.
    const bool airplane = !end || end->isRunway;
    const Enum& operations = airplane ? operationTypes : heloOperationTypes;
    table.check(operations, 2);
    const std::string tail = "-" + table.text(3) + "-" + table.text(4);
    if (!end) return study.vectorTracks.find(operationTypes.name_of('V') + tail);
    // Operation 'F' resolves to the 'T' operation's name, so both share one track. The key is end
    // key, operation name, field 3 and field 4, joined by '-'.
    const std::string& name =
        operation == 'F' ? operationTypes.name_of('T') : operations.name_of(operation);
    return end->tracks.find(end->key + "-" + name + tail);
}

// A heading track ('H') starts at the end with the given heading. Other tracks start along the
// runway direction, offset by the value plus the departure or approach threshold. For example, a
// value of 500 with a threshold of 1000 moves the start 1500 ft, which is 1500 / kFeetPerNmi nmi.
void startTrack(Track& track, double value) {
    const RunwayEnd& end = *track.runwayEnd;
    if (track.kind == 'H') {
        track.heading = value;
        track.startDirection = headingUnit(value);
        track.startPoint = end.position;
        return;
    }
    const double threshold = track.operation == 'D' ? end.takeoffThreshold : end.approachThreshold;
    const double along = (value + threshold) / kFeetPerNmi;
    track.startDirection = end.direction;
    track.startPoint = end.position;
    track.startPoint.x += end.direction.x * along;
    track.startPoint.y += end.direction.y * along;
}

// Runway-end tracks are visited first, then vector tracks.
template <class Visit>
void forEachTrack(Study& study, Visit visit) {
    for (RunwayEnd& end : study.runwayEnds)
        for (Track& track : end.tracks) visit(track);
    for (Track& track : study.vectorTracks) visit(track);
}

// A point within a tenth of a foot of the previous one on both axes is dropped with a warning. It
// also sets dropped, so the caller does not treat the skipped number as out of order.
void addTrackPoint(Track& track, const Study& study, double x, double y, bool& dropped,
                   Global& global) {
    if (TrackPoint* previous = track.points.last()) {
        const double dx = x - previous->position.x;
        const double dy = y - previous->position.y;
        if (std::fabs(dx) < kNmiPerTenthFoot && std::fabs(dy) < kNmiPerTenthFoot) {
            global.warningLine("Duplicate points on track", track.identity());
            dropped = true;
            return;
        }
        // The previous point now faces the new one. The new point copies that direction, so the
        // last point keeps the heading of its incoming leg, and a lone first point holds (0, 0,
        // 1).
        previous->direction = unit(dx, dy);
    }
    const Vector3 direction =
        track.points.empty() ? Vector3{0.0, 0.0, 1.0} : track.points.last()->direction;
    TrackPoint& point = track.addPoint(x, y, direction);
    point.position = studyPoint(study, x, y);
}

// A straight segment ('S') keeps only the first value, while the turns ('L', 'R') keep their type
// and both values. Each segment is keyed by its zero-padded number.
void addSegment(Track& track, char type, const std::string& number, double first, double second) {
    if (type == 'S') {
        auto& straight = track.segments.emplace<StraightSegment>(number);
        straight.values[0] = first;
    } else {
        auto& turn = track.segments.emplace<TurnSegment>(number);
        turn.type = type;
        turn.values[0] = first;
        turn.values[1] = second;
    }
}

// Padding makes text order match number order up to 999; for example, 7 becomes "007", which sorts
// before "010".
std::string numberKey(int number) { return formatted("%03d", number); }

// One trk_segs.dbf row, held in memory while the table is rewritten. The four key fields are kept
// as read, so they are written back unchanged.
struct SegmentRecord {
    std::string group;  // fields 1 to 4 joined by '_'
    std::string order;  // segment number as "%03d"
    std::string texts[4];
    int number = 0;
    std::string type;
    double first = 0.0;
    double second = 0.0;
};

std::vector<SegmentRecord> readSegmentRecords(engines::DbfTable& table) {
    std::vector<SegmentRecord> records;
    while (table.next_record()) {
        SegmentRecord r;
        for (int f = 1; f <= 4; ++f) r.texts[f - 1] = table.get_text(f);
        r.group = r.texts[0] + "_" + r.texts[1] + "_" + r.texts[2] + "_" + r.texts[3];
        r.number = table.get_int(5);
        r.order = numberKey(r.number);
        r.type = table.get_text(6);
        r.first = table.get_real(7);
        r.second = table.get_real(8);
        records.push_back(std::move(r));
    }
    // Rows are sorted by track, then by padded number. The stable sort keeps rows with the same
    // track and number in their file order.
    std::stable_sort(records.begin(), records.end(), [](const auto& a, const auto& b) {
        return a.group != b.group ? a.group < b.group : a.order < b.order;
    });
    return records;
}

// False when a record does not fit its fields or a write failed.
bool appendSegmentRecords(engines::DbfTable& table, const std::vector<SegmentRecord>& records) {
    // Failures are collected with &=, so one bad row does not stop the rest from being appended;
    // the set_text results are not counted.
    bool ok = true;
    for (const SegmentRecord& r : records) {
        table.blank_record();
        for (int f = 1; f <= 4; ++f) table.set_text(f, r.texts[f - 1]);
        ok &= table.set_int(5, r.number);
        table.set_text(6, r.type);
        ok &= table.set_real(7, r.first);
        ok &= table.set_real(8, r.second);
        ok &= table.append_record();
    }
    return ok;
}

}  // namespace

// Keeps the study x, y and fills latitude and longitude by the map's inverse projection.
GeoPoint studyPoint(const Study& study, double x, double y) {
    GeoPoint point{x, y, 0.0, 0.0};
    study.map.XYToLatLong(x, y, &point.lat, &point.lon, false);
    return point;
}

// Each runway row links its two ends to each other and gives the second end the same width; a
// helipad links to itself. When the table does not open, the error is already written.
void readRunways(Global& global, Study& study) {
    readStudyTable(global, "runway.dbf", [&](InputTable& table) {
        RunwayEnd& end = study.runwayEnds.findOrCreate(table.text(1));
        end.width = table.real(4);
        end.isRunway = table.code(5) == 'Y';
        if (!end.isRunway) {
            end.otherEnd = &end;
            return;
        }
        RunwayEnd& other = study.runwayEnds.findOrCreate(table.text(2));
        end.otherEnd = &other;
        other.otherEnd = &end;
        other.width = end.width;
    });
}

void readRunwayEnds(Global& global, Study& study) {
    const bool opened = readStudyTable(global, "rwy_end.dbf", [&](InputTable& table) {
        // Only ends created from runway.dbf are filled. A second record for the same end is
        // ignored, so the first one wins.
        RunwayEnd* end = study.runwayEnds.find(table.text(1));
        if (!end || end->read) return;
        end->position = studyPoint(study, table.real(2), table.real(3));
        end->elevation = table.real(4);
        end->takeoffThreshold = table.real(5);
        end->approachThreshold = table.real(6);
        end->glideSlope = table.real(7);
        end->thresholdCrossingHeight = table.real(8);
        end->headwindChange = table.real(9);
        end->read = true;
    });
    // When the table did not open, that is already reported, so the ends are not listed one by
    // one.
    if (!opened) return;
    for (RunwayEnd& end : study.runwayEnds) {
        if (!end.read)
            global.errorLine("Cannot find runway end", end.key);
        else
            deriveEndGeometry(end);
    }
}

// Returns false only when track.dbf cannot be opened, which stops readTracks before the segments
// are read. The first record for a track wins, and overflights get no start point.
bool Track::ReadDbf(Global& global, Study& study) {
    const bool opened = readStudyTable(global, "track.dbf", [&](InputTable& table) {
        Track* track = trackOfRecord(table, study, global);
        if (!track || track->read) return;
        RunwayEnd* recordEnd =
            table.code(2) == 'V' ? nullptr : study.runwayEnds.find(table.text(1));
        // The track found through the record's key must belong to the record's end; a mismatch is
        // reported, and the record is still taken.
        if (track->runwayEnd != recordEnd)
            global.errorLine("INTERNAL ERROR #1 in Track::ReadDbf() on track", track->identity());
        track->percent = table.real(5);
        track->trackType = table.code(6);
        if (!track->isOverflight()) startTrack(*track, table.real(7));
        track->read = true;
    });
    if (!opened) return false;
    // Tracks of an unread end are skipped, since that end was already reported.
    for (RunwayEnd& end : study.runwayEnds) {
        if (!end.read) continue;
        for (Track& track : end.tracks)
            if (!track.read) global.errorLine("Cannot find record for track", track.identity());
    }
    for (Track& track : study.vectorTracks)
        if (!track.read) global.errorLine("Cannot find record for track", track.identity());
    return true;
}

// Returns -1 when the table cannot be opened, 0 when the rows are done, and 1 when some number was
// out of sequence so the table should be rewritten. The expected number per track restarts at 1
// while the track is still empty, which also holds for the reread after a rewrite.
int readTrackSegments(Global& global, Study& study) {
    std::map<Track*, int> expected;
    bool outOfOrder = false, refused = false;
    const bool opened = readStudyTable(global, kSegmentTable, [&](InputTable& table) {
        Track* track = trackOfRecord(table, study, global);
        // Only tracks that track.dbf gave take segments or points.
        if (!track || !track->read) return;
        int& next = expected[track];
        if (track->points.empty() && track->segments.empty()) next = 1;
        const int number = table.integer(5);
        const char type = table.code(6);
        bool dropped = false;
        if (type == 'S' || type == 'L' || type == 'R')
            addSegment(*track, type, numberKey(number), table.real(7), table.real(8));
        else if (type == 'P')
            addTrackPoint(*track, study, table.real(7), table.real(8), dropped, global);
        // Each record moves the expected number on, dropped or not. For example, rows numbered 1,
        // 2, 4 expect 3 at the third row and set outOfOrder.
        if (number != next && !dropped) outOfOrder = true;
        ++next;
        refused = refused || table.refusedAny();
    });
    if (!opened) return -1;
    // Vector tracks have no runway end, so their start comes from their first point.
    for (Track& track : study.vectorTracks) {
        if (!track.read) continue;
        track.checkSegments(global);
        if (const TrackPoint* first = track.points.first()) {
            track.startPoint = first->position;
            track.startDirection = first->direction;
        }
    }
    for (RunwayEnd& end : study.runwayEnds) {
        if (!end.read) continue;
        for (Track& track : end.tracks)
            if (track.read) track.checkSegments(global);
    }
    // A table with a number refused is left as it is: the run ends on the refusal, and a
    // rewrite would store a number that is not whole as the one it was read as.
    if (!outOfOrder || refused) return 0;
    // Everything is cleared so that the reread after the rewrite starts from empty tracks.
    forEachTrack(study, [](Track& track) {
        track.points.clear();
        track.segments.clear();
    });
    global.warningLine(
        "One or more track segment records are out of order.              "
        "The original trk_segs.dbf file was saved as trk_segs.dbf.bak.",
        "");
    return 1;
}

void Track::checkSegments(Global& global) const {
    if (trackType == 'P' && points.size() < 2)
        global.errorLine("There are no points defined for track", identity());
    else if (trackType == 'V' && segments.empty())
        global.errorLine("There are no segments defined for track", identity());
}

// The old table is copied to the backup name, which replaces an older backup, once the new
// one is written; it stays in place until the new one is whole, so that no record is lost.
// All of it goes through the study folder as the run opened it: a link in the place of
// either table is replaced, never read or written through.
bool reorderTrackSegments(Global& global) {
    const platform::FolderHandle& folder = global.studyFolder();
    // FindName gives the table's spelling on disk; the constant is used when it is not found.
    const std::string name = folder.FindName(kSegmentTable).value_or(kSegmentTable);
    const std::string path = folder.PathOf(name).string();
    engines::DbfTable table;
    if (!table.open_in(folder, name)) {
        global.errorLine("Cannot open file", path);
        return false;
    }
    // All rows are held in memory and the source is closed before a new table is created under the
    // same name.
    const std::vector<SegmentRecord> records = readSegmentRecords(table);
    table.close();

    // A new table left unclosed is dropped, and the old one stays.
    const std::string templatePath = tablePath(global.word(Global::kSysDbfWord), kSegmentTable);
    engines::DbfTable rewritten;
    sendTableMessagesTo(rewritten, global);
    if (!rewritten.create_in(templatePath, folder, name) ||
        !appendSegmentRecords(rewritten, records)) {
        global.errorLine("Cannot create file", path);
        return false;
    }
    // UINT64_MAX places no cap on how much of the old table is read for the backup.
    const platform::InputBytes old = folder.ReadFile(name, UINT64_MAX);
    if (!old.ok() ||
        !engines::replaceFile(folder, kSegmentBackup, old.bytes, platform::NameCase::Any)) {
        global.errorLine("Cannot create file", folder.PathOf(kSegmentBackup).string());
        return false;
    }
    if (!rewritten.close()) {
        global.errorLine("Cannot create file", path);
        return false;
    }
    return true;
}

void readTracks(Global& global, Study& study) {
    if (!Track::ReadDbf(global, study)) return;
    // Rewrites and rereads at most once; the second read's result is not acted on, so the table is
    // never rewritten twice in one run.
    if (readTrackSegments(global, study) == 1 && reorderTrackSegments(global))
        readTrackSegments(global, study);
}

}  // namespace apx::flight
