#pragma once
// The runway and track graphics file (_rwy_trk.bin) that the flight engine leaves in a
// scenario folder for the graphics of the scenario's results: a 185-byte header shared with
// the contour graphics files, the runway ends in pairs, then the tracks, each followed by
// its legs or its points. Packed, little-endian; positions are nautical miles of the study.
// Each record lists its fields once in `kLayout`, so the writer and the reader cannot drift.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engines/common/pth_fields.h"

namespace apx::engines {

inline constexpr char kRwyTrkFileName[] = "_rwy_trk.bin";

// Track operation codes by operation letter: A, D, T, X, V, and any other letter.
inline constexpr int kRwyTrkDeparture = 0;
inline constexpr int kRwyTrkApproach = 1;
inline constexpr int kRwyTrkTouchAndGo = 2;
inline constexpr int kRwyTrkHelicopterTaxi = 3;
inline constexpr int kRwyTrkOverflight = 4;
inline constexpr int kRwyTrkOtherOperation = 99;
int rwyTrkOperationCode(char operation);

// Leg codes by segment type: S straight, L left turn, R right turn, other.
inline constexpr char kRwyTrkStraightLeg = 'd';
inline constexpr char kRwyTrkLeftLeg = 'f';
inline constexpr char kRwyTrkRightLeg = 'g';
inline constexpr char kRwyTrkOtherLeg = 'c';
char rwyTrkLegCode(char segmentType);

// The header fields the flight engine fills; every other header byte is 0. The counts and
// section offsets are derived from the file's lists when written. The graphics take the
// spare offset and count, which the engine leaves 0, when the first ones are not positive.
struct RwyTrkHeader {
    int32_t runwayEndOffset = 0;
    int32_t spareRunwayEndOffset = 0;
    int32_t trackOffset = 0;
    std::string scenario;  // the scenario folder's name
    std::string airport;
    std::string metric;  // the run metric's name
    int16_t runwayEndCount = 0;
    int16_t spareRunwayEndCount = 0;
    int16_t trackCount = 0;

    bool operator==(const RwyTrkHeader&) const = default;

    static constexpr auto kLayout = recordLayout(
        GapField{5}, &RwyTrkHeader::runwayEndOffset, &RwyTrkHeader::spareRunwayEndOffset,
        &RwyTrkHeader::trackOffset, GapField{32}, TextField{&RwyTrkHeader::scenario, 81},
        TextField{&RwyTrkHeader::airport, 40}, TextField{&RwyTrkHeader::metric, 7}, GapField{2},
        &RwyTrkHeader::runwayEndCount, &RwyTrkHeader::spareRunwayEndCount,
        &RwyTrkHeader::trackCount);
    static constexpr size_t kSize = kLayout.size();
};

struct RwyTrkRunwayEnd {
    std::string id;
    float x = 0;
    float y = 0;
    float otherX = 0;  // the runway's other end (a helipad's own position)
    float otherY = 0;
    float angle = 0;   // radians, counter-clockwise from east
    float length = 0;  // feet
    float width = 0;   // feet

    bool operator==(const RwyTrkRunwayEnd&) const = default;
    static constexpr auto kLayout =
        recordLayout(TextField{&RwyTrkRunwayEnd::id, 9}, &RwyTrkRunwayEnd::x, &RwyTrkRunwayEnd::y,
                     &RwyTrkRunwayEnd::otherX, &RwyTrkRunwayEnd::otherY, &RwyTrkRunwayEnd::angle,
                     &RwyTrkRunwayEnd::length, &RwyTrkRunwayEnd::width);
    static constexpr size_t kSize = kLayout.size();
};

// One segment of a track built from segments.
struct RwyTrkLeg {
    char code = kRwyTrkOtherLeg;
    char marker = 'D';
    float length = 0;  // nautical miles: a straight leg's distance, a turn's radius
    float angle = 0;   // radians: 0 for a straight leg
    int32_t unused = 0;

    bool operator==(const RwyTrkLeg&) const = default;
    static constexpr auto kLayout =
        recordLayout(&RwyTrkLeg::code, &RwyTrkLeg::marker, &RwyTrkLeg::length, &RwyTrkLeg::angle,
                     &RwyTrkLeg::unused);
    static constexpr size_t kSize = kLayout.size();
};

struct RwyTrkPoint {
    float x = 0;
    float y = 0;

    bool operator==(const RwyTrkPoint&) const = default;
    static constexpr auto kLayout = recordLayout(&RwyTrkPoint::x, &RwyTrkPoint::y);
    static constexpr size_t kSize = kLayout.size();
};

// The fixed part of a track; `count` is derived from the legs or points when written.
struct RwyTrkTrackHead {
    char marker = 1;
    char operation = static_cast<char>(kRwyTrkOtherOperation);  // a code above
    std::string trackId;                                        // "S" for a dispersed sub-track
    std::string runwayEnd;                                      // "OVF" for an overflight track
    int16_t count = 0;
    float x = 0;  // the track's first point (an approach built from segments: its threshold)
    float y = 0;
    float direction = 0;  // radians
    char type = 'P';      // 'V' built from segments (legs follow), else points follow

    bool operator==(const RwyTrkTrackHead&) const = default;
    static constexpr auto kLayout = recordLayout(
        &RwyTrkTrackHead::marker, &RwyTrkTrackHead::operation,
        TextField{&RwyTrkTrackHead::trackId, 9}, TextField{&RwyTrkTrackHead::runwayEnd, 9},
        &RwyTrkTrackHead::count, &RwyTrkTrackHead::x, &RwyTrkTrackHead::y,
        &RwyTrkTrackHead::direction, &RwyTrkTrackHead::type);
    static constexpr size_t kSize = kLayout.size();
};

struct RwyTrkTrack {
    RwyTrkTrackHead head;
    std::vector<RwyTrkLeg> legs;      // type 'V'
    std::vector<RwyTrkPoint> points;  // any other type

    bool operator==(const RwyTrkTrack&) const = default;
};

struct RwyTrkFile {
    RwyTrkHeader header;
    std::vector<RwyTrkRunwayEnd> runwayEnds;  // in pairs: an end, then its other end
    std::vector<RwyTrkTrack> tracks;

    bool operator==(const RwyTrkFile&) const = default;
};

// The file's bytes, with the counts and offsets taken from the lists. False with `error`
// when a text does not fit its field or a count does not fit 16 bits.
bool encodeRwyTrkFile(const RwyTrkFile& file, std::string& bytes, std::string& error);
// The file from its bytes; false with `error` when the bytes are not a whole file.
bool decodeRwyTrkFile(std::string_view bytes, RwyTrkFile& file, std::string& error);
bool readRwyTrkFile(const std::filesystem::path& path, RwyTrkFile& file, std::string& error);

}  // namespace apx::engines
