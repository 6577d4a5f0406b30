#pragma once
// The records of trk_segs.dbf: the text record CTTrackSeg and the typed record CTrackSeg.
// A row is one numbered segment of a track: a straight leg (length), a left or right turn
// (angle, radius) or a point (X, Y in study coordinates). The key is the owning track's key
// (18 characters) followed by the segment number right-justified to 3.
#include <cstdint>

#include "apx/airport/track_record.h"

namespace apx::core {
class RealFieldFormat;
}

namespace apx::airport {

inline constexpr int kSegmentNumberWidth = 3;
inline constexpr int kSegmentKeyWidth = kTrackKeyWidth + kSegmentNumberWidth;

// Segment-type letters from their list: 'S', 'L', 'R', 'P' (index 0..3).
char SegmentLetter(int index);
bool IsSegmentLetter(char letter);
// The formats of a segment's parameters by type index; the coordinate format for a type
// outside the list.
const core::RealFieldFormat& FirstParamFormat(int type);
const core::RealFieldFormat& SecondParamFormat(int type);
const core::RealFieldFormat& DistanceFormat();
const core::RealFieldFormat& AngleFormat();
const core::RealFieldFormat& CoordinateFormat();

class CTrackSeg;

class CTTrackSeg : public core::TFieldRecord<CTTrackSeg, CTrackSeg> {
public:
    // With defaults: the default track parts of a track record, segment 1, a straight leg
    // of 0.0.
    CTTrackSeg(std::uint8_t flags, bool bDefaults);
    // A search bound: every key part filled with `fill`.
    explicit CTTrackSeg(char fill);

    static const Specs& Fields();
    // The parameters in the units of the segment type's formats.
    void SetFromRecord(const core::CDbfObj* record) override;
    // The track's key, then the segment number.
    void GetKey(CString& out) const override;
    bool SetKey(const CString& text, bool bTrim) override;
    void GetIndexKey(CString& out) const override;
    // The operation fits the runway; the parameters by the segment type's formats.
    int Validate(bool bFull, int* pField) override;
    // The number right-justified; the parameters to the coordinate width.
    void Normalize(bool bNumbers) override;
    // Not normalised first. To a table whose field 7 is wider than a coordinate, points go
    // as latitude and longitude.
    void Write(core::DbfStream* stream) override;
    CString GetRangeText(int field) const override;

    // The five key parts of a key text, untrimmed and unchecked.
    void SplitKey(const CString& key);
    // The operation, track id and sub-track of a track (the runway id is set apart).
    void SetTrackParts(const CTTrack& track);

    const CString& Number() const { return m_key; }
    void SetNumber(const CString& number) { m_key = number; }
    int TypeIndex() const;
    // The owning track's 18-character key.
    CString TrackKey() const;

    CString runway;
    char operation = ' ';
    CString trackId;
    char subTrack = '0';
    char segType = ' ';
    CString param1;
    CString param2;
};

// first: PARAM1, second: PARAM2, in the record's units.
class CTrackSeg : public core::TFieldValues<CTrackSeg, CTTrackSeg, CTrackShape> {
public:
    using TFieldValues::TFieldValues;
    // By the segment type: lengths and coordinates convert, angles do not.
    void SetUnits(int bMetric) override;
};

}  // namespace apx::airport
