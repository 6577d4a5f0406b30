/*
 * Reads the flight engine's runway and track file into RwyTrkRecords, then turns those records
 * into the runway and track lists the views draw. ReadRwyTrkRecords loads the bytes and reads the
 * header, then the runway ends, then each track with its points or legs. It stops at the first
 * step that fails and keeps what it read before. ReadRunwaysAndTracks pairs the ends into runways,
 * negates every y and builds one track per record whose marker is set. A track's helipad check
 * needs the runways, so the runways are added before the tracks. The helipad heading helpers work
 * on the same records.
 */
#include "graph/output/rwy_trk_layers.h"

#include <algorithm>
#include <bit>
#include <numbers>
#include <string>

#include "engines/common/pth_fields.h"
#include "engines/common/rwy_trk_file.h"
#include "graph/tracks/layer_damage.h"
#include "platform/base/input_file.h"

namespace graph::output {

namespace {

namespace eng = apx::engines;

// Every failed read step gives this one damage text, whichever step stopped.
constexpr char kCutShort[] = "it ends before the runways and tracks its header and records count";

// Every count is bounded by what the file still holds, so a wrong one ends the reading.
uint64_t RecordCount(int16_t count) { return count > 0 ? static_cast<uint64_t>(count) : 0; }

// Reads the runway ends. The main offset and the main count are each used when positive, otherwise
// the spare one, and the two are chosen independently of each other.
bool ReadEnds(eng::RecordCursor& in, const eng::RwyTrkHeader& header, RwyTrkRecords& records) {
    const int32_t offset =
        header.runwayEndOffset > 0 ? header.runwayEndOffset : header.spareRunwayEndOffset;
    const int16_t count =
        header.runwayEndCount > 0 ? header.runwayEndCount : header.spareRunwayEndCount;
    if (!in.seek(offset)) return false;
    for (uint64_t i = 0; i < RecordCount(count); ++i) {
        eng::RwyTrkRunwayEnd end;
        if (!in.get(end)) return false;
        records.ends.push_back(std::move(end));
    }
    return true;
}

template <class Record>
bool ReadList(eng::RecordCursor& in, uint64_t count, std::vector<Record>& list) {
    // The check divides instead of multiplying, so a huge count cannot overflow: with 100 bytes
    // left and a kSize of 16, only 6 records fit, and a count of 7 fails before anything is
    // resized.
    if (in.remaining() / Record::kSize < count) return false;
    list.resize(count);
    // The size check above guarantees that every get here has enough bytes.
    for (Record& record : list) in.get(record);
    return true;
}

bool ReadTrackRecords(eng::RecordCursor& in, const eng::RwyTrkHeader& header,
                      RwyTrkRecords& records) {
    if (!in.seek(header.trackOffset)) return false;
    for (uint64_t i = 0; i < RecordCount(header.trackCount); ++i) {
        eng::RwyTrkTrack track;
        // A track head that runs past the end of the file stops the whole read. The tracks already
        // read stay.
        if (!in.get(track.head)) return false;
        const uint64_t count = RecordCount(track.head.count);
        // A 'P' head is followed by points; any other type is followed by vector legs. Either way,
        // head.count records follow the head.
        if (!(track.head.type == 'P' ? ReadList(in, count, track.points)
                                     : ReadList(in, count, track.legs)))
            return false;
        // Records whose marker is 0 are kept here. Only AddTracks skips them.
        records.tracks.push_back(std::move(track));
    }
    return true;
}

// Ends are taken two by two, so five ends make two runways and the fifth end is dropped. Both
// coordinates come from the first end of each pair, with y negated; the second end gives only the
// name of end 2.
void AddRunways(const std::vector<eng::RwyTrkRunwayEnd>& ends, RunwayList& runways) {
    // An end without its pair makes no runway.
    for (std::size_t i = 0; i + 1 < ends.size(); i += 2) {
        const eng::RwyTrkRunwayEnd& end = ends[i];
        auto runway = std::make_unique<CInRunway>();
        runway->m_strEnd1 = end.id;
        runway->m_x1 = end.x;
        runway->m_y1 = -end.y;
        runway->m_x2 = end.otherX;
        runway->m_y2 = -end.otherY;
        runway->m_fWidth = end.width;
        runway->m_strEnd2 = ends[i + 1].id;
        runways.push_back(std::move(runway));
    }
}

// A helipad is a runway whose two points coincide. Only the name of end 1 is compared.
const CInRunway* FindHelipad(const RunwayList& runways, const CString& end) {
    for (const auto& runway : runways)
        if (runway->m_strEnd1 == end && runway->m_x1 == runway->m_x2 &&
            runway->m_y1 == runway->m_y2)
            return runway.get();
    return nullptr;
}

void AddPoints(const std::vector<eng::RwyTrkPoint>& points, CInTrack& track) {
    // A points track with 5000 points keeps its first 4000.
    const std::size_t kept = std::min<std::size_t>(points.size(), kMaxOutputTrackPoints);
    for (std::size_t i = 0; i < kept; ++i) {
        auto segment = std::make_unique<CSegment>();
        segment->m_x = points[i].x;
        segment->m_y = -points[i].y;
        track.AddLeg(segment.release());
    }
}

void AddLegs(const std::vector<eng::RwyTrkLeg>& legs, CInTrack& track) {
    for (const eng::RwyTrkLeg& record : legs) {
        auto leg = std::make_unique<CSegVector>();
        switch (record.code) {
            case eng::kRwyTrkStraightLeg:
                leg->m_nKind = CSegVector::kStraight;
                leg->m_fLength = record.length;
                break;
            case eng::kRwyTrkRightLeg:
            case eng::kRwyTrkLeftLeg:
                leg->m_nKind = record.code == eng::kRwyTrkRightLeg ? CSegVector::kRightTurn
                                                                   : CSegVector::kLeftTurn;
                // For a turn, the record's length field holds the radius.
                leg->m_fRadius = record.length;
                leg->m_fAngle = record.angle;
                break;
            default:
                break;  // an unknown leg moves nothing
        }
        track.AddLeg(leg.release());
    }
}

std::unique_ptr<CInTrack> MakeTrack(const eng::RwyTrkTrackHead& head, const RunwayList& runways) {
    auto track = std::make_unique<CInTrack>();
    const bool points = head.type == 'P';
    // 1 marks a points track and 0 a vector track. This matches the type test in AddTracks.
    track->m_nKind = points ? 1 : 0;
    track->m_nItem = OutputTrackItem(points, static_cast<unsigned char>(head.operation));
    track->m_strTrackId = head.trackId;
    track->m_strRunwayId = head.runwayEnd;
    // The track's first point as the engine wrote it; nothing draws it, so it rides in the
    // two spare values bit for bit.
    track->m_nReserved1 = std::bit_cast<int>(head.x);
    track->m_nReserved2 = std::bit_cast<int>(head.y);
    // Only tracks that start at a helipad get m_fDelta, the stored direction turned from radians
    // to degrees: pi/2 gives 90.
    if (FindHelipad(runways, track->m_strRunwayId) != nullptr)
        track->m_fDelta = head.direction * 180.0f / std::numbers::pi_v<float>;
    return track;
}

void AddTracks(const std::vector<eng::RwyTrkTrack>& records, const RunwayList& runways,
               TrackList& tracks) {
    for (const eng::RwyTrkTrack& record : records) {
        // Records whose marker is 0 are the tracks not marked valid and are not drawn.
        if (record.head.marker == 0) continue;
        std::unique_ptr<CInTrack> track = MakeTrack(record.head, runways);
        if (record.head.type == 'P')
            AddPoints(record.points, *track);
        else
            AddLegs(record.legs, *track);
        tracks.push_back(std::move(track));
    }
}

}  // namespace

// Operation 2 on a points track gives kItemTgoPointsTrack. Operation 4 gives kItemOvfPointsTrack
// for a points track, but kItemSelectedTrack for a vector track, because that table has only four
// entries.
int OutputTrackItem(bool pointsTrack, int operation) {
    static constexpr int kPointItems[] = {kItemDepPointsTrack, kItemAppPointsTrack,
                                          kItemTgoPointsTrack, kItemTaxPointsTrack,
                                          kItemOvfPointsTrack};
    static constexpr int kVectorItems[] = {kItemDepVectorTrack, kItemAppVectorTrack,
                                           kItemTgoVectorTrack, kItemTaxVectorTrack};
    if (pointsTrack && operation >= 0 && operation < static_cast<int>(std::size(kPointItems)))
        return kPointItems[operation];
    if (!pointsTrack && operation >= 0 && operation < static_cast<int>(std::size(kVectorItems)))
        return kVectorItems[operation];
    return kItemSelectedTrack;
}

const eng::RwyTrkRunwayEnd* FindHelipadEnd(const std::vector<eng::RwyTrkRunwayEnd>& ends,
                                           const std::string& name) {
    for (const eng::RwyTrkRunwayEnd& end : ends) {
        // Trailing spaces and NULs of the fixed-width id are trimmed first, so "H1  " matches
        // "H1".
        std::string id = end.id;
        while (!id.empty() && (id.back() == ' ' || id.back() == '\0')) id.pop_back();
        if (id == name && end.x == end.otherX && end.y == end.otherY) return &end;
    }
    return nullptr;
}

// With a stored heading of pi/2 (90 degrees), a departure starts at (90 - 90) = 0 radians,
// pointing east. An approach starts at (270 - 90) = 180 degrees, which is pi.
float HelipadStartHeading(int operation, float storedHeading) {
    const bool outward =
        operation == eng::kRwyTrkDeparture || operation == eng::kRwyTrkHelicopterTaxi;
    constexpr double kDegree = std::numbers::pi / 180.0;
    return static_cast<float>(((outward ? 90.0 : 270.0) - storedHeading / kDegree) * kDegree);
}

// With a back heading of 0 and turns summing to pi/2, the flown start heading is 0 - pi/2 + pi =
// pi/2.
double FlownStartHeading(double backHeading, double turns) {
    // Walked back, every turn goes the other way; flown, the walk's last heading is reversed.
    return backHeading - turns + std::numbers::pi;
}

std::optional<std::string> ReadRwyTrkBytes(const std::filesystem::path& file) {
    // 1 << 30 bytes is 1 GiB. Any failed read gives none rather than partial bytes.
    constexpr std::uint64_t kMaxBytes = std::uint64_t{1} << 30;
    apx::platform::InputBytes input = apx::platform::readInputFile(file, kMaxBytes);
    if (!input.ok()) return std::nullopt;
    return std::move(input.bytes);
}

std::optional<RwyTrkRecords> ReadRwyTrkRecords(const std::filesystem::path& file) {
    const std::optional<std::string> bytes = ReadRwyTrkBytes(file);
    if (!bytes) return std::nullopt;
    RwyTrkRecords records;
    eng::RecordCursor in(*bytes);
    eng::RwyTrkHeader header;
    // The read steps run in order, and each runs only if the one before succeeded. A failed header
    // leaves both lists empty but still gives records, with the damage text set.
    if (!in.get(header) || !ReadEnds(in, header, records) || !ReadTrackRecords(in, header, records))
        records.damage = kCutShort;
    return records;
}

void ReadRunwaysAndTracks(const std::filesystem::path& file, RunwayList& runways,
                          TrackList& tracks) {
    const std::optional<RwyTrkRecords> records = ReadRwyTrkRecords(file);
    // Nothing is added only when the file could not be read at all.
    if (!records) return;
    // What came before the damage is still drawn.
    AddRunways(records->ends, runways);
    AddTracks(records->tracks, runways, tracks);
    // The damage is told after the partial contents are added, and only when there is damage.
    if (!records->Whole()) ReportDamagedLayerFile(file, records->damage);
}

}  // namespace graph::output
