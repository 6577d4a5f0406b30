#include "rwy_trk_file.h"

#include <fstream>
#include <iterator>
#include <limits>

#include "engines/common/pth_fields.h"

namespace apx::engines {

int rwyTrkOperationCode(char operation) {
    switch (operation) {
        case 'A':
            return kRwyTrkApproach;
        case 'D':
            return kRwyTrkDeparture;
        case 'T':
            return kRwyTrkTouchAndGo;
        case 'X':
            return kRwyTrkHelicopterTaxi;
        case 'V':
            return kRwyTrkOverflight;
        default:
            return kRwyTrkOtherOperation;
    }
}

char rwyTrkLegCode(char segmentType) {
    switch (segmentType) {
        case 'S':
            return kRwyTrkStraightLeg;
        case 'L':
            return kRwyTrkLeftLeg;
        case 'R':
            return kRwyTrkRightLeg;
        default:
            return kRwyTrkOtherLeg;
    }
}

namespace {

template <class R>
void put(FieldWriter& out, const R& r) {
    R::kLayout.transfer(out, r);
}

bool fits16(size_t n) { return n <= static_cast<size_t>(std::numeric_limits<int16_t>::max()); }

}  // namespace

bool encodeRwyTrkFile(const RwyTrkFile& file, std::string& bytes, std::string& error) {
    bytes.clear();
    if (!fits16(file.runwayEnds.size()) || !fits16(file.tracks.size())) {
        error = "too many runway ends or tracks";
        return false;
    }
    RwyTrkHeader header = file.header;
    header.runwayEndCount = static_cast<int16_t>(file.runwayEnds.size());
    header.trackCount = static_cast<int16_t>(file.tracks.size());
    header.runwayEndOffset = static_cast<int32_t>(RwyTrkHeader::kSize);
    header.trackOffset =
        static_cast<int32_t>(RwyTrkHeader::kSize + RwyTrkRunwayEnd::kSize * file.runwayEnds.size());
    FieldWriter out(bytes);
    put(out, header);
    for (const RwyTrkRunwayEnd& end : file.runwayEnds) put(out, end);
    for (const RwyTrkTrack& track : file.tracks) {
        RwyTrkTrackHead head = track.head;
        const size_t count = head.type == 'V' ? track.legs.size() : track.points.size();
        if (!fits16(count)) {
            error = "too many legs or points on track " + head.trackId;
            return false;
        }
        head.count = static_cast<int16_t>(count);
        put(out, head);
        if (head.type == 'V') {
            for (const RwyTrkLeg& leg : track.legs) put(out, leg);
        } else {
            for (const RwyTrkPoint& point : track.points) put(out, point);
        }
    }
    if (!out.overflow().empty()) {
        error = "the text \"" + out.overflow() + "\" is too long for its field";
        return false;
    }
    return true;
}

bool decodeRwyTrkFile(std::string_view bytes, RwyTrkFile& file, std::string& error) {
    file = RwyTrkFile{};
    RecordCursor in(bytes);
    RwyTrkHeader& header = file.header;
    if (!in.get(header)) {
        error = "shorter than its header";
        return false;
    }
    if (header.runwayEndCount < 0 || header.trackCount < 0) {
        error = "negative record count";
        return false;
    }
    if (!in.seek(header.runwayEndOffset)) {
        error = "runway-end section outside the file";
        return false;
    }
    file.runwayEnds.resize(static_cast<size_t>(header.runwayEndCount));
    for (RwyTrkRunwayEnd& end : file.runwayEnds) {
        if (!in.get(end)) {
            error = "runway-end records run past the end";
            return false;
        }
    }
    if (!in.seek(header.trackOffset)) {
        error = "track section outside the file";
        return false;
    }
    file.tracks.resize(static_cast<size_t>(header.trackCount));
    for (RwyTrkTrack& track : file.tracks) {
        if (!in.get(track.head) || track.head.marker != 1 || track.head.count < 0) {
            error = "bad track record";
            return false;
        }
        const auto count = static_cast<size_t>(track.head.count);
        bool whole = true;
        if (track.head.type == 'V') {
            track.legs.resize(count);
            for (RwyTrkLeg& leg : track.legs) whole = whole && in.get(leg);
        } else {
            track.points.resize(count);
            for (RwyTrkPoint& point : track.points) whole = whole && in.get(point);
        }
        if (!whole) {
            error = "track " + track.head.trackId + " runs past the end";
            return false;
        }
    }
    return true;
}

bool readRwyTrkFile(const std::filesystem::path& path, RwyTrkFile& file, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path.string();
        return false;
    }
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        error = "cannot read " + path.string();
        return false;
    }
    return decodeRwyTrkFile(bytes, file, error);
}

}  // namespace apx::engines
