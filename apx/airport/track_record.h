#pragma once
// The records of track.dbf: the text record CTTrack and the typed record CTrack. A row is
// one sub-track of a ground track: where it starts (a runway end, a helipad or the
// overflight pseudo-runway), the operation, the track id, the sub-track digit, the share of
// the track's operations it takes, vectors or points, and an along-runway delta (a
// direction for a helipad). The key is runway id (8) + operation + track id (8) + sub-track.
#include <cstdint>

#include "apx/core/tables/field_record.h"

namespace apx::airport {

// Length of a track key and of the track part of a segment key.
inline constexpr int kTrackKeyWidth = 18;
inline constexpr int kTrackIdWidth = 8;

// Controls whose texts a track record gives (GetComboText): runway-operation-track-sub,
// track-sub, track id, sub-track, operation-track-sub.
inline constexpr unsigned kTrackSubCombo = 678;
inline constexpr unsigned kSubTrackCombo = 680;

// The letters the rules name, taken from the choice lists.
char OverflightLetter();                  // operation 'V'
char CircuitLetter();                     // operation 'F'
char VectorsLetter();                     // track type 'V'
char PointsLetter();                      // track type 'P'
bool IsOperationLetter(char letter);      // in "DATVF"
bool IsHeloOperationLetter(char letter);  // in "ADXV"
bool IsDigit(char c);
// The placeholder track id a record must not keep ("XXXXXXXX").
CString PlaceholderTrackId();
// The operation (field 2) of a track or segment against its start: 0, or the message. An
// airplane overflight starts only at the pseudo-runway, the other airplane operations (never
// a circuit) anywhere else; a helicopter-only operation anywhere.
int ValidateOperation(char operation, bool pseudo, int* pField);

// The parts of a track's key that its segments repeat: the runway, the operation, the
// track id and the sub-track.
struct TrackParts {
    CString& runway;
    char& operation;
    CString& trackId;
    char& subTrack;
};
// A new track or segment: the placeholder runway and track, the first operation, sub-track 0.
void SetNewTrackParts(const TrackParts& parts);
// A search bound: `fill` in every part.
void FillTrackParts(const TrackParts& parts, char fill);

class CTrack;

class CTTrack : public core::TFieldRecord<CTTrack, CTrack> {
public:
    // With defaults: runway "00X", track "XXXXXXXX", the first operation and track type,
    // sub-track '0', percent 100.00, delta 0.0 in the record's units.
    CTTrack(std::uint8_t flags, bool bDefaults);
    // A search bound: every key part filled with `fill`.
    explicit CTTrack(char fill);

    static const Specs& Fields();
    // Runway id, operation, track id, sub-track.
    void GetKey(CString& out) const override;
    bool SetKey(const CString& text, bool bTrim) override;
    void GetIndexKey(CString& out) const override;
    // The operation fits the runway (overflights only from the pseudo-runway, which has
    // only points tracks), and the track id is no placeholder.
    int Validate(bool bFull, int* pField) override;
    void GetComboText(CString& out, unsigned controlId) const override;
    void SetKeyFromComboText(const CString& text, unsigned controlId) override;

    const CString& TrackId() const { return m_key; }
    void SetTrackId(const CString& id) { m_key = id; }
    bool IsOnPseudoRunway() const;
    bool IsPointsTrack() const { return trackType == PointsLetter(); }

    CString runway;
    char subTrack = '0';
    char operation = ' ';
    char trackType = ' ';
    CString percent;
    CString delta;
};

// What the typed track and segment records share: a type index and two values.
class CTrackShape : public core::CDbfObj {
public:
    explicit CTrackShape(std::uint8_t flags) : CDbfObj(flags) {}

    std::int32_t type = 0;
    float first = 0.0f;
    float second = 0.0f;
};

// first: percent; second: delta in feet or metres, or a helipad track's direction.
class CTrack : public core::TFieldValues<CTrack, CTTrack, CTrackShape> {
public:
    explicit CTrack(std::uint8_t flags);
    // A helipad track keeps its direction and its units flag.
    void SetUnits(int bMetric) override;
};

}  // namespace apx::airport
