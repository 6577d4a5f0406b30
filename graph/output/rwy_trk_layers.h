#pragma once
// The runways and tracks of an output: the flight engine's runway and track graphics file
// (_rwy_trk.bin) read into the lists the track editor's model uses, y negated as the views
// store it. Invalid track records are skipped, a points track keeps its first 4000 points,
// and a damaged file keeps whatever came before the damage, which is told. The exports read
// the same records and refuse a damaged file. Qt-free.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engines/common/rwy_trk_file.h"
#include "graph/tracks/track_model.h"

namespace graph::output {

// The most points of one track the output view keeps.
inline constexpr int kMaxOutputTrackPoints = 4000;

// The display item of a track by kind and the file's operation code: points tracks 4 to 8,
// vector tracks 13 to 16, the selected-track item 3 for any other operation.
int OutputTrackItem(bool pointsTrack, int operation);

// The end of the file's runway ends named `name` that is a helipad (its two points coincide):
// where the view starts the pad's tracks. Null when there is none.
const apx::engines::RwyTrkRunwayEnd* FindHelipadEnd(
    const std::vector<apx::engines::RwyTrkRunwayEnd>& ends, const std::string& name);
// The start heading of a helipad's vector track (radians, counter-clockwise from east) as the
// view turns the compass heading the file stores (radians): 90 degrees less it for departures
// and taxis, 270 degrees less it for the others. The view walks an approach back from the pad.
float HelipadStartHeading(int operation, float storedHeading);
// The heading a track walked back from its end as `backHeading` starts with when flown
// forward to that end, its turns (radians, left positive) summing to `turns`.
double FlownStartHeading(double backHeading, double turns);

// The bytes of a runway and track file, when it is a regular file of at most 1 GiB (some
// thousands of tracks of thousands of points take far less); none otherwise.
std::optional<std::string> ReadRwyTrkBytes(const std::filesystem::path& file);

// The records of a runway and track file as the output window and its exports all take them:
// the runway ends in pairs, then every track record, a record marked not valid too, with its
// points ('P') or else its legs. Reading stops at the first record that runs past the file's
// end; what came before stays and `damage` says why the file is not whole.
struct RwyTrkRecords {
    std::vector<apx::engines::RwyTrkRunwayEnd> ends;
    std::vector<apx::engines::RwyTrkTrack> tracks;
    std::string damage;  // empty for a whole file

    bool Whole() const { return damage.empty(); }
};
// None when the file cannot be opened.
std::optional<RwyTrkRecords> ReadRwyTrkRecords(const std::filesystem::path& file);

// Appends the file's runways and tracks to the lists. A file that cannot be opened adds
// nothing; a damaged file adds what came before the damage, which is told once, naming the
// file.
void ReadRunwaysAndTracks(const std::filesystem::path& file, RunwayList& runways,
                          TrackList& tracks);

}  // namespace graph::output
