#pragma once
// The runways and ground tracks the track editor shows and the main program fills and
// writes back: CSegment (a point of a points track), CSegVector (a leg of a vector track),
// CInTrack (a track with its legs and sub-track data) and CInRunway (a runway or helipad).
// Both programs create and destroy them through this one declaration, in the one heap of the
// process. y is stored negated (it grows to the south, as the editor's world window does);
// x and y are nautical miles from the study origin.
#include <memory>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/base/object.h"

// Display items of tracks (the editor's items): the selected track, then points and vector
// tracks by operation.
inline constexpr int kItemSelectedTrack = 3;
inline constexpr int kItemDepPointsTrack = 4;
inline constexpr int kItemAppPointsTrack = 5;
inline constexpr int kItemOvfPointsTrack = 6;
inline constexpr int kItemTgoPointsTrack = 7;
inline constexpr int kItemTaxPointsTrack = 8;
inline constexpr int kItemDepVectorTrack = 13;
inline constexpr int kItemAppVectorTrack = 14;
inline constexpr int kItemTgoVectorTrack = 15;
inline constexpr int kItemTaxVectorTrack = 16;

// Sub-tracks: the backbone and up to four pairs.
inline constexpr int kMaxSubTrackPairs = 4;
inline constexpr int kSubTrackCount = 2 * kMaxSubTrackPairs + 1;

class CSegment : public CObject {
    DECLARE_SERIAL(CSegment)
public:
    CSegment() = default;
    CSegment(const CSegment&) = default;
    CSegment& operator=(const CSegment&) = default;
    void Serialize(CArchive& ar) override;

    float m_x = 0;
    float m_y = 0;
    float m_fHalfWidth = 0;  // backbone to the outermost sub-track; 0 without sub-tracks
    float m_fReserved = 0;
};

class CSegVector : public CObject {
    DECLARE_SERIAL(CSegVector)
public:
    enum Kind { kStraight = 0, kRightTurn = 1, kLeftTurn = 2 };

    CSegVector() = default;
    CSegVector(const CSegVector&) = default;
    CSegVector& operator=(const CSegVector&) = default;
    void Serialize(CArchive& ar) override;

    int m_nKind = kStraight;
    float m_fAngle = 0;   // radians, turns
    float m_fRadius = 0;  // turns
    float m_fLength = 0;  // straights
    BYTE m_flag = 1;
};

class CInTrack : public CObject {
    DECLARE_SERIAL(CInTrack)
public:
    using Legs = std::vector<std::unique_ptr<CObject>>;

    CInTrack() = default;
    CInTrack(const CInTrack& other) { *this = other; }
    // Everything but the unwritten, edited and label-corner state; the legs are copied.
    CInTrack& operator=(const CInTrack& other);
    ~CInTrack() override { Empty(); }
    void Serialize(CArchive& ar) override;

    // No legs, kind 1, no ids, no sub-tracks, unwritten; item and label corner stay.
    void Empty();

    bool IsPointsTrack() const { return m_nKind != 0; }
    int GetLegCount() const { return static_cast<int>(m_legs.size()); }
    // Leg i of a points track or of a vector track; null when it is not one.
    CSegment* GetPoint(int i) const;
    CSegVector* GetLeg(int i) const;
    // Takes the leg.
    void AddLeg(CObject* leg) { m_legs.emplace_back(leg); }
    // Takes the leg; inserted before leg `before`, or appended when there is none.
    void InsertLeg(int before, CObject* leg);
    // Removes and deletes leg i; nothing when there is none.
    void RemoveLeg(int i);
    const Legs& GetLegs() const { return m_legs; }

    int m_nItem = kItemSelectedTrack;
    int m_nKind = 1;  // 1 points track, 0 vector track
    CString m_strTrackId;
    CString m_strRunwayId;
    float m_fPercent[kSubTrackCount] = {};  // sub-track 0 (the backbone) to 8
    float m_fDelta = 0;  // feet; a vector track from a helipad: its initial heading, degrees
    int m_nReserved1 = 0;
    int m_nReserved2 = 0;
    BYTE m_nPairs = 0;  // sub-track pairs: 2n + 1 sub-tracks
    int m_nDispersed = 0;
    int m_nUnwritten = 1;  // not in the tables (yet, or any more)
    int m_nEdited = 0;     // created or dispersed in the editor
    int m_nLabelCorner = 0;

private:
    Legs m_legs;
};

class CInRunway : public CObject {
    DECLARE_SERIAL(CInRunway)
public:
    CInRunway() = default;
    CInRunway(const CInRunway&) = default;
    CInRunway& operator=(const CInRunway&) = default;
    void Serialize(CArchive& ar) override;

    // A helipad's second end carries '$' as its eighth character.
    bool IsHelipad() const { return m_strEnd2.GetAt(7) == '$'; }

    CString m_strEnd1;
    CString m_strEnd2;
    float m_x1 = 0, m_y1 = 0;
    float m_x2 = 0, m_y2 = 0;
    float m_fWidth = 3.0f;  // feet
    float m_fReserved1 = 0, m_fReserved2 = 0;
    int m_nApproach1 = 0;  // displaced thresholds, feet
    int m_nTakeoff1 = 0;
    int m_nApproach2 = 0;
    int m_nTakeoff2 = 0;
    int m_bShown = 1;
    int m_bEnd1Shown = 1;
    int m_bEnd2Shown = 1;
    int m_nLabelCorner = 0;
};

// The lists a track view owns and the main program fills.
using RunwayList = std::vector<std::unique_ptr<CInRunway>>;
using TrackList = std::vector<std::unique_ptr<CInTrack>>;
