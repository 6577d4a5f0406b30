#pragma once
// The summary of calculated operations: totals per aircraft and operation type, per runway
// end and track, per operation type and one grand total. Every operation is counted once in
// each section: in the runway section also one whose track is not in the track table (in
// its runway's type and total rows), in the operation-type section also one whose letter is
// outside its aircraft kind's list (in the row of its letter).
#include <functional>
#include <vector>

#include "platform/base/cstring.h"

namespace apx::operations {

struct OpsSummaryRecord {
    CString key;  // the 39-character key
    float day = 0.0f, evening = 0.0f, night = 0.0f;
};

struct OpsSummaryInput {
    // The aircraft identifiers (12 characters) of the study, each list in key order.
    std::vector<CString> civil, military, helicopters;
    // The runway ends and helipads (8 characters) in key order; overflights follow under "OVF".
    std::vector<CString> runwayEnds;
    // The distinct runway-operation-track prefixes (17 characters) of a runway end's tracks.
    std::function<std::vector<CString>(const CString& runway)> tracksOf;
    // The calculated operations in key order.
    std::vector<OpsSummaryRecord> records;
};

// A row: a blank part (aircraft, runway, track) or a 0 operation stands for "all".
struct OpsSummaryRow {
    CString aircraft;
    char operation = 0;
    CString runway, track;
    float day = 0.0f, evening = 0.0f, night = 0.0f;
};

std::vector<OpsSummaryRow> SummarizeOperations(const OpsSummaryInput& input);

}  // namespace apx::operations
