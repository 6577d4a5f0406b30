#pragma once
// The converted study's track segment table holds each ground track's segments together and
// in the order of their numbers, whatever order the previous study's table had.
namespace apx::conversion {

struct ConversionStepContext;

// The previous study's trk_segs.dbf read, grouped by runway, operation, track and sub-track
// (in that order of the fields' texts), each track's segments sorted by number (equal
// numbers in the order read), and written into the new study's trk_segs.dbf, which is
// replaced only when whole. Logs "<path>:\n\tChecked Track Segment record order. " (the next
// text goes on on the same line). 1; 0 when the old table cannot be read ('Cannot open
// "<path>"'; silently when it is missing) or the new one cannot be made ('Cannot create
// "<path>"') or written.
int ReorderTrackSegments(const ConversionStepContext& context);

}  // namespace apx::conversion
