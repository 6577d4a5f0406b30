#pragma once
// The runway and track graphics file (_rwy_trk.bin) that the flight engine leaves in a
// scenario folder for the graphics of the scenario's results: a 185-byte header shared with
// the contour graphics files, the runway ends in pairs, then the tracks, each followed by
// its legs or its points. Packed, little-endian; positions are nautical miles of the study.
// Each record lists its fields once in `layout`, so the writer and the reader cannot drift.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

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
    static constexpr size_t kSize = 185;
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

    template <class Io, class R>
    static void layout(Io& io, R& r) {
        zeros(io, 5);
        io.i32(r.runwayEndOffset);
        io.i32(r.spareRunwayEndOffset);
        io.i32(r.trackOffset);
        zeros(io, 32);
        io.text(r.scenario, 81);
        io.text(r.airport, 40);
        io.text(r.metric, 7);
        zeros(io, 2);
        io.i16(r.runwayEndCount);
        io.i16(r.spareRunwayEndCount);
        io.i16(r.trackCount);
    }
    template <class Io>
    static void zeros(Io& io, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            char zero = 0;
            io.ch(zero);
        }
    }
};

struct RwyTrkRunwayEnd {
    static constexpr size_t kSize = 37;
    std::string id;
    float x = 0;
    float y = 0;
    float otherX = 0;  // the runway's other end (a helipad's own position)
    float otherY = 0;
    float angle = 0;   // radians, counter-clockwise from east
    float length = 0;  // feet
    float width = 0;   // feet

    bool operator==(const RwyTrkRunwayEnd&) const = default;

    template <class Io, class R>
    static void layout(Io& io, R& r) {
        io.text(r.id, 9);
        io.f32(r.x);
        io.f32(r.y);
        io.f32(r.otherX);
        io.f32(r.otherY);
        io.f32(r.angle);
        io.f32(r.length);
        io.f32(r.width);
    }
};

// One segment of a track built from segments.
struct RwyTrkLeg {
    static constexpr size_t kSize = 14;
    char code = kRwyTrkOtherLeg;
    char marker = 'D';
    float length = 0;  // nautical miles: a straight leg's distance, a turn's radius
    float angle = 0;   // radians: 0 for a straight leg
    int32_t unused = 0;

    bool operator==(const RwyTrkLeg&) const = default;

    template <class Io, class R>
    static void layout(Io& io, R& r) {
        io.ch(r.code);
        io.ch(r.marker);
        io.f32(r.length);
        io.f32(r.angle);
        io.i32(r.unused);
    }
};

struct RwyTrkPoint {
    static constexpr size_t kSize = 8;
    float x = 0;
    float y = 0;

    bool operator==(const RwyTrkPoint&) const = default;

    template <class Io, class R>
    static void layout(Io& io, R& r) {
        io.f32(r.x);
        io.f32(r.y);
    }
};

// The fixed part of a track; `count` is derived from the legs or points when written.
struct RwyTrkTrackHead {
    static constexpr size_t kSize = 35;
    char marker = 1;
    char operation = static_cast<char>(kRwyTrkOtherOperation);  // a code above
    std::string trackId;    // "S" for a dispersed sub-track
    std::string runwayEnd;  // "OVF" for an overflight track
    int16_t count = 0;
    float x = 0;  // the track's first point (an approach built from segments: its threshold)
    float y = 0;
    float direction = 0;  // radians
    char type = 'P';      // 'V' built from segments (legs follow), else points follow

    bool operator==(const RwyTrkTrackHead&) const = default;

    template <class Io, class R>
    static void layout(Io& io, R& r) {
        io.ch(r.marker);
        io.ch(r.operation);
        io.text(r.trackId, 9);
        io.text(r.runwayEnd, 9);
        io.i16(r.count);
        io.f32(r.x);
        io.f32(r.y);
        io.f32(r.direction);
        io.ch(r.type);
    }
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
