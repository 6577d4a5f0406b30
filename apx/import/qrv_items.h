#pragma once
// What one QRV import gathers while it walks the file: the lines, the length unit in force,
// the helicopters and their stage profiles of the AIRCRAFT block, the profiles of the
// PROFILES sections and the tracks of the operations sections. Every list is kept in text
// key order.
#include <array>
#include <string>
#include <vector>

#include "apx/core/tables/sorted_key_array.h"
#include "platform/base/cstring.h"

namespace apx::import {

// The widths of the identifiers the file's words become.
inline constexpr int kQrvHelicopterIdWidth = 12;
inline constexpr int kQrvProfileIdWidth = 8;
inline constexpr int kQrvRunwayIdWidth = 8;

// The helicopter identifier padded to 12, "_" and the stage digit: the key of a stage entry,
// written by the AIRCRAFT block and looked up by the operations alike.
CString QrvStageKey(const CString& helicopter, char stageDigit);

// Adds an item to the array that takes it (none: the caller keeps it for now).
inline void JoinQrvList(core::SortedKeyItem* item, core::SortedKeyArray* array) {
    if (array != nullptr) array->Add(item);
}

// One STAGE line of the AIRCRAFT block: the profile a helicopter flies at that stage.
class QrvStageItem : public core::SortedKeyItem {
public:
    QrvStageItem(const char* key, core::SortedKeyArray* array) : core::SortedKeyItem(key) {
        JoinQrvList(this, array);
    }

    CString profile;  // the stage word from its third character, at most 8 characters
    int stageNumber = 0;
};

// One profile of a PROFILES section, keyed by the operation code, "_" and the profile id.
class QrvProfileItem : public core::SortedKeyItem {
public:
    // The points a PF block may give; a taxi variant holds a departure's and an approach's.
    static constexpr int kMaxPoints = 30;
    static constexpr int kMaxHeldPoints = 2 * kMaxPoints;

    // An empty item, added to `array` when given.
    QrvProfileItem(const char* key, core::SortedKeyArray* array) : core::SortedKeyItem(key) {
        JoinQrvList(this, array);
    }

    CString helicopter;  // the helicopter its profile row was written for; empty until then
    // Per point: distance and altitude in the study's length unit, speed in knots, the
    // operating-mode word as read.
    std::array<CString, kMaxHeldPoints> distances;
    std::array<CString, kMaxHeldPoints> altitudes;
    std::array<CString, kMaxHeldPoints> speeds;
    std::array<CString, kMaxHeldPoints> modes;
    char operation = kUnknownOperation;  // 'A' approach, 'D' departure, 'X' used by a taxi
    CString profileId;
    char stage = '1';
    char useDirectivity = 'Y';
    char useTrack = 'N';
    CString weight;
    // Takeoff ground, takeoff hover, land ground, land hover.
    std::array<CString, 4> headings;
    bool written = false;
    int pointCount = 0;
    // The profile rows written from it, each a helicopter (padded to 12) and the operation
    // code of its row: every helicopter that flies the profile has its own.
    std::vector<CString> writtenFor;
    // The operation codes whose steps would not fit the step numbers: nothing of those rows
    // is written.
    CString refusedCodes;
    // A variant: the key of the profile it was made from ("" for a profile of the file).
    CString variantOf;

    bool WrittenFor(const CString& helicopterId, char code) const {
        for (const CString& written : writtenFor)
            if (written == helicopterId + code) return true;
        return false;
    }
    // Whether a row of that operation code was written from it, for any helicopter.
    bool WrittenAs(char code) const {
        for (const CString& written : writtenFor)
            if (!written.IsEmpty() && written[written.GetLength() - 1] == code) return true;
        return false;
    }
    void MarkWritten(const CString& helicopterId, char code) {
        writtenFor.push_back(helicopterId + code);
        written = true;
        if (helicopter.IsEmpty()) helicopter = helicopterId;
    }
    bool IsRefused(char code) const { return refusedCodes.Find(code) >= 0; }

    // The code of a PROFILES section whose kind is neither APPROACH nor TAKEOFF: no
    // operation ever finds its profiles.
    static constexpr char kUnknownOperation = 0x1F;
};

// One operation of an operations section, keyed by helicopter, operation code, profile,
// stage, runway and track joined by "_".
class QrvOperationItem : public core::SortedKeyItem {
public:
    QrvOperationItem(const char* key, core::SortedKeyArray* array) : core::SortedKeyItem(key) {
        JoinQrvList(this, array);
    }

    CString helicopter;
    char operation = 0;
    CString profileId;
    char stage = '1';
    CString runway;
    CString track;
    double day = 0.0, evening = 0.0, night = 0.0;
    // Takeoff ground, takeoff hover, land ground, land hover.
    std::array<double, 4> headings{};
    std::array<double, 2> trackHeadings{};
};

// One TRACK of an operations section with its operations, keyed by the track id.
class QrvTrackItem : public core::NestedKeyItem {
public:
    QrvTrackItem(const char* key, core::SortedKeyArray* array) : core::NestedKeyItem(key) {
        JoinQrvList(this, array);
    }
    core::SortedKeyArray& Operations() { return Inner(); }

    double startHeading = 0.0;  // of the TRACK line
    double endHeading = 0.0;    // after the last segment
};

// The state one read of a file shares between the walk and the section parsers.
struct QrvImportContext {
    std::vector<CString> lines;
    CString lengthUnit;                // "FEET", "METERS", "NMI" or empty
    std::vector<CString> helicopters;  // padded to 12, in file order
    core::SortedKeyArray stageTable;
    core::SortedKeyArray profiles;
    core::SortedKeyArray takeoffTracks;
    core::SortedKeyArray landingTracks;
    core::SortedKeyArray taxiTracks;
};

}  // namespace apx::import
