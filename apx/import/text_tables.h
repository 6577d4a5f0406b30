#pragma once
// The text-to-table conversion: a sectioned text file (RUNWAYS, TRACKS, FLIGHT-OPERATIONS,
// LOCATION-POINTS) read into the records of six tables, each normalised and checked by its
// own record class and kept in English units. One error anywhere keeps every table from
// being written, but the rest of the file is still checked so that every error is logged.
// Qt-free: the log, the error lines and the continue question go to a host.
#include <array>
#include <istream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "apx/core/tables/dbf_record.h"
#include "apx/core/values/apx_map.h"
#include "apx/import/radar_tracks.h"
#include "platform/base/afxtypes.h"

namespace apx::operations {
class CTFlightOp;
}

namespace apx::import {

// The table kinds in the order of their writing.
enum TextTableKind {
    kTextRunway,
    kTextRwyEnd,
    kTextTrack,
    kTextTrackSeg,
    kTextFlightOp,
    kTextLocPt,
    kTextKinds
};

// The units and positions of the file as for a radar track file, and the kinds to convert.
struct TextTableSettings : RadarSettings {
    // The kinds to convert; a section whose first kind is not chosen is skipped silently.
    std::array<bool, kTextKinds> chosen{};
};

class TextConversionHost {
public:
    enum Answer { kContinue, kContinueAll, kStop };
    virtual ~TextConversionHost() = default;
    virtual void Log(const std::string& text) = 0;
    // An error naming field `field` of the record under construction of that kind.
    virtual void LogRecordError(UINT messageId, TextTableKind kind, const core::CTDbfObj& record,
                                int field, unsigned long line) = 0;
    // A message with its argument (the unmapped point as "x,y"), line number (0: none) and
    // prefix.
    virtual void LogPrefixed(UINT messageId, const std::string& argument, unsigned long line,
                             UINT prefixId) = 0;
    // After an error; `section` is the first kind of the current section, or kTextKinds.
    virtual Answer AskContinue(TextTableKind section) = 0;
};

using TextRecordList = std::vector<std::unique_ptr<core::CTDbfObj>>;

struct TextTableResult {
    // 0, or IDS_FILES_NOT_PROCESSED after input errors, 2 after a stop at the user's request,
    // IDS_UNRECOVERABLE_ERROR or IDS_INSUFFICIENT_MEMORY.
    UINT error = 0;
};

class TextTableConversion {
public:
    TextTableConversion(const TextTableSettings& settings, TextConversionHost& host);
    virtual ~TextTableConversion();
    TextTableConversion(const TextTableConversion&) = delete;
    TextTableConversion& operator=(const TextTableConversion&) = delete;

    TextTableResult Convert(std::istream& input);
    // The records read for a kind, in input order; empty after an error.
    TextRecordList& Records(TextTableKind kind) { return m_records[kind]; }

protected:
    // The list's copy of a checked record, in English units; may throw std::bad_alloc.
    virtual std::unique_ptr<core::CTDbfObj> CopyRecord(TextTableKind kind,
                                                       const core::CTDbfObj& record);

private:
    // EnglishCopy of a record with a position, whose two position fields take the
    // nautical-mile texts when the line gave latitude and longitude.
    template <class Typed, class TextRecord>
    std::unique_ptr<core::CTDbfObj> PositionedCopy(const TextRecord& record, CString TextRecord::*x,
                                                   CString TextRecord::*y) const;

    struct Working;
    struct LineError {
        UINT id = 0;
        int kind = kTextKinds;
        int field = 0;
        std::string argument;
    };

    void HandleLine(const std::string& line);
    LineError SectionLine(const std::string& line);
    LineError RunwayLine(const std::vector<std::string>& fields);
    LineError RunwayEndLine(const std::vector<std::string>& fields);
    LineError CompleteRunway();
    LineError TrackLine(const std::vector<std::string>& fields);
    LineError TrackPointLine(const std::vector<std::string>& fields);
    LineError OperationLine(const std::vector<std::string>& fields);
    LineError OperationEntryLine(const std::vector<std::string>& fields);
    // An operation given on several lines (its day on one, its night on the next) is one
    // record of its key: the line's counts are added to those given before.
    struct GivenOperation {
        std::size_t record = 0;  // in the operation list; SIZE_MAX when none is kept
        std::array<double, 3> counts{};
    };
    LineError AddToOperation(GivenOperation& given);
    static std::string OperationName(const operations::CTFlightOp& operation);
    LineError LocationLine(const std::vector<std::string>& fields);
    LineError PendingRunwayError();
    // A position of the file in nautical miles from the study origin, as X/Y texts.
    LineError Position(std::string first, std::string second, TextTableKind kind, int firstField,
                       int secondField, CString& x, CString& y);
    LineError CheckRecord(core::CTDbfObj& record, TextTableKind kind);
    // Keeps a copy unless an error was found; memory running out stops the run, and a key
    // given before is an error.
    LineError Append(TextTableKind kind, const core::CTDbfObj& record);
    // A sub-record line too short for its record (an empty field leaves it none): passed
    // over, and counted for the log at the end.
    LineError SkipLine();
    void LogSkippedLines();
    void Report(const LineError& error, const std::string& line);

    TextTableSettings m_settings;
    TextConversionHost& m_host;
    core::ApxMap m_map;
    std::unique_ptr<Working> m_work;
    std::array<TextRecordList, kTextKinds> m_records;
    std::array<std::set<std::string>, kTextKinds> m_keys;
    std::map<std::string, GivenOperation> m_operations;
    std::vector<unsigned long> m_skipped;  // line numbers

    int m_section = kTextKinds;
    bool m_active = false;
    bool m_endPending = false;
    int m_nextSegment = 1;
    // The nautical-mile texts of a latitude/longitude position, kept apart from the
    // record's unit conversion.
    bool m_latLongPosition = false;
    CString m_nmiX, m_nmiY;
    unsigned long m_line = 0;
    bool m_errorFlag = false;
    bool m_yesToAll = false;
    bool m_stop = false;
    UINT m_error = 0;
};

}  // namespace apx::import
