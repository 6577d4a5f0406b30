/*
 * Builds the runway and track graphics file from the study's cases and writes it into the message
 * folder. runwayTrackContent lets each operation of each case collect its runway ends and tracks
 * into two sorted lists. It then turns each entry into a record through runwayEndRecord and
 * trackRecord, which uses legRecord for tracks built from segments. writeRunwayTrackFile encodes
 * that content and opens a replacement file under the name runwayTrackFileName finds. It commits
 * only after the whole write succeeds, and each failure becomes a warning line rather than
 * stopping the run.
 */
#include "engines/flight/graphics_track_file.h"

#include <cmath>
#include <cstdio>

#include "engines/common/replaced_file.h"
#include "engines/flight/constants.h"
#include "engines/flight/enums.h"
#include "engines/flight/global.h"
#include "engines/flight/phases.h"
#include "engines/flight/study.h"
#include "platform/base/file_lookup.h"

namespace apx::flight {
namespace {

namespace rt = apx::engines;

// Positions, length and width are narrowed to float. The angle is the end's direction vector in
// radians by atan2(y, x), so a direction of (0, 1) gives about 1.571.
rt::RwyTrkRunwayEnd runwayEndRecord(const RunwayEnd& end) {
    // A helipad is its own other end.
    const RunwayEnd& other = end.otherEnd ? *end.otherEnd : end;
    rt::RwyTrkRunwayEnd r;
    r.id = end.key;
    r.x = static_cast<float>(end.position.x);
    r.y = static_cast<float>(end.position.y);
    r.otherX = static_cast<float>(other.position.x);
    r.otherY = static_cast<float>(other.position.y);
    r.angle = static_cast<float>(std::atan2(end.direction.y, end.direction.x));
    r.length = static_cast<float>(end.length);
    r.width = static_cast<float>(end.width);
    return r;
}

// The code comes from the segment type. A straight segment's first value is its length. A turn's
// second value is its length, and its first, in degrees, becomes the angle in radians. Any other
// segment class leaves length and angle as RwyTrkLeg sets them.
rt::RwyTrkLeg legRecord(const TrackSegment& segment) {
    rt::RwyTrkLeg leg;
    leg.code = rt::rwyTrkLegCode(segment.type);
    if (const auto* straight = dynamic_cast<const StraightSegment*>(&segment)) {
        leg.length = static_cast<float>(straight->values[0]);
    } else if (const auto* turn = dynamic_cast<const TurnSegment*>(&segment)) {
        leg.length = static_cast<float>(turn->values[1]);
        leg.angle = static_cast<float>(turn->values[0] * kRadPerDeg);
    }
    return leg;
}

rt::RwyTrkTrack trackRecord(const Track& track) {
    rt::RwyTrkTrack r;
    rt::RwyTrkTrackHead& head = r.head;
    head.operation = static_cast<char>(rt::rwyTrkOperationCode(track.operation));
    // Only the main track, sub-track "0", carries its own id; every sub-track is written as "S".
    head.trackId = track.subTrackId == "0" ? track.trackId : "S";
    // A track with no runway end is written with the name of operation type 'V' in its place.
    head.runwayEnd = track.runwayEnd ? track.runwayEnd->key : operationTypes.name_of('V');
    head.type = track.trackType;
    const size_t n = track.points.size();
    // An approach built from segments is shown from its threshold, the point before the
    // landing roll.
    const bool fromThreshold = track.operation == 'A' && track.trackType == 'V' && n >= 2;
    // With n points, index n - 2 is the point before the last, so 5 points show point 3. Any other
    // track shows point 0. When item gives no point, x and y stay as the record sets them.
    if (const TrackPoint* shown = track.points.item(static_cast<int>(fromThreshold ? n - 2 : 0))) {
        head.x = static_cast<float>(shown->position.x);
        head.y = static_cast<float>(shown->position.y);
    }
    // A heading track ('H') takes its direction from its heading in degrees. Others take it from
    // the first two points, and with fewer than two points the direction is left unset.
    if (track.kind == 'H') {
        head.direction = static_cast<float>(track.heading * kRadPerDeg);
    } else if (n >= 2) {
        const GeoPoint& p0 = track.points[0].position;
        const GeoPoint& p1 = track.points[1].position;
        head.direction = static_cast<float>(std::atan2(p1.y - p0.y, p1.x - p0.x));
    }
    // Vector tracks ('V') are written as legs, and all others as the list of their points.
    if (track.trackType == 'V') {
        for (const TrackSegment& segment : track.segments) r.legs.push_back(legRecord(segment));
    } else {
        for (const TrackPoint& p : track.points)
            r.points.push_back(
                {static_cast<float>(p.position.x), static_cast<float>(p.position.y)});
    }
    return r;
}

// Drops the word's last character, the trailing separator of a folder word. An empty word is
// returned as it is.
std::string withoutSeparator(const std::string& word) {
    return word.empty() ? word : word.substr(0, word.size() - 1);
}

}  // namespace

rt::RwyTrkFile runwayTrackContent(const Global& global, const Study& study) {
    // Runway ends in the order the operations first use them, tracks in key order.
    SortedList<RunwayEnd> runwayEnds{10, false};
    SortedList<Track> tracks{10, true};
    for (Case& c : study.cases)
        for (Operation& operation : c.operations) operation.collectGraphics(runwayEnds, tracks);

    rt::RwyTrkFile file;
    // The scenario is the scenario folder word without its separator. The metric key comes from
    // the first case alone, and stays unset when there is no case or that case has no metric.
    file.header.scenario = withoutSeparator(global.word(Global::kScenarioWord));
    file.header.airport = study.airportId;
    if (const Case* first = study.cases.first(); first && first->metric)
        file.header.metric = first->metric->key;
    for (const RunwayEnd& end : runwayEnds) file.runwayEnds.push_back(runwayEndRecord(end));
    for (const Track& track : tracks) file.tracks.push_back(trackRecord(track));
    return file;
}

namespace {
// The file's name in the message folder: an existing file of that name in any case, else
// the name itself.
std::string runwayTrackFileName(const Global& global) {
    return global.messageFolderHandle().FindName(rt::kRwyTrkFileName).value_or(rt::kRwyTrkFileName);
}
}  // namespace

std::string runwayTrackFilePath(const Global& global) {
    // The same name lookup as the writer uses, so the path reported is the file that gets written.
    return global.messageFolder() + runwayTrackFileName(global);
}

// Encoding comes first, so a content error returns before any file is opened.
void writeRunwayTrackFile(Global& global, Study& study) {
    const std::string name = runwayTrackFileName(global);
    const std::string path = global.messageFolder() + name;
    std::string bytes, error;
    if (!rt::encodeRwyTrkFile(runwayTrackContent(global, study), bytes, error)) {
        global.warningLine("Cannot write", path + ": " + error);
        return;
    }
    // When write fails, the short-circuit skips commit, and the warning names the final path.
    apx::engines::ReplacedFile file;
    if (!file.open(global.messageFolderHandle(), name, apx::platform::NameCase::Any)) {
        global.warningLine("Cannot open", path);
        return;
    }
    // The path is printed before the write, so it appears even when the write then fails.
    std::printf("  %s\n", path.c_str());
    if (!file.write(bytes) || !file.commit()) global.warningLine("Cannot write", path);
}

// The graphics track file is the runway track file; this only forwards.
void writeGraphicsTrackFile(Global& global, Study& study) { writeRunwayTrackFile(global, study); }

}  // namespace apx::flight
