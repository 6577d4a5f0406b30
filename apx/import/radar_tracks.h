#pragma once
// Radar tracks: a comma-separated text file of flights and their points, checked line by
// line and written to the two binary files the graphics library reads, `_fp.bin` (one
// 40-byte flight plan per flight with points) and `_tk.bin` (one 16-byte point each, a
// flight's points one after the other). Numbers are little-endian; the files always hold
// nautical miles and feet relative to the study origin. Qt-free: the log, the error lines
// and the continue question go to a host.
#include <array>
#include <cstdint>
#include <cstdio>
#include <istream>
#include <string>
#include <vector>

#include "apx/core/text/string_ex.h"
#include "apx/core/values/apx_map.h"
#include "platform/base/afxtypes.h"

namespace apx::import {

inline constexpr std::size_t kRadarFlightPlanSize = 40;
inline constexpr std::size_t kRadarTrackPointSize = 16;

struct RadarFlightPlan {
    std::int16_t code = 0;
    char flightId[9] = {};
    char aircraft[6] = {};
    char operation = 0;
    char departure[5] = {};
    char arrival[5] = {};
    // Zero-ended when shorter than 4 characters; a longer runway keeps its first 4.
    char runway[4] = {};
    std::int32_t firstOffset = -1;
    std::int32_t lastOffset = -1;

    std::array<unsigned char, kRadarFlightPlanSize> Encode() const;
};

struct RadarTrackPoint {
    float first = 0;
    float x = 0;
    float y = 0;
    float altitude = 0;

    std::array<unsigned char, kRadarTrackPointSize> Encode() const;
};

struct RadarSettings {
    // X, Y and altitudes in kilometres and metres.
    bool metric = false;
    // Latitude and longitude in degrees instead of X and Y.
    bool latLongMode = false;
    // The origin of the file's X and Y, degrees.
    double originLat = 0;
    double originLon = 0;
};

class RadarConversionHost {
public:
    enum Answer { kContinue, kContinueAll, kStop };
    virtual ~RadarConversionHost() = default;
    // One log entry.
    virtual void Log(const apx::core::CStringEx& text) = 0;
    // An error of an input line: the message with its argument and line number.
    virtual void LogLineError(UINT messageId, const char* argument, unsigned long line) = 0;
    // After an error: go on, go on checking without writing and asking, or stop.
    virtual Answer AskContinue() = 0;
};

// Whether a message names a point that cannot be placed: its argument is the two values
// given, "first,second".
bool IsTooDistantMessage(UINT messageId);
// The text of an error line: "Error: " and the message with its argument and line number.
// The too-distant messages take "latitude,longitude" or "x,y" as argument.
apx::core::CStringEx FormatRadarLineError(UINT messageId, const char* argument, unsigned long line);

struct RadarResult {
    // 0, or the error of the run (2 after a stop at the user's request).
    UINT error = 0;
    std::string detail;
};

class RadarTrackConversion {
public:
    // `studyMap` gives X and Y relative to the study origin.
    RadarTrackConversion(const RadarSettings& settings, const apx::core::ApxMap& studyMap,
                         RadarConversionHost& host);

    // Reads the input file and creates the two files new (failing when one exists). On
    // success logs the totals; on failure the caller discards the files.
    RadarResult Run(const std::string& inputPath, const std::string& fpPath,
                    const std::string& tkPath);
    // The conversion of an open input into open outputs.
    RadarResult Convert(std::istream& input, std::FILE* fp, std::FILE* tk);

private:
    // A comment stands for every line that is passed over: empty, blank or commas only.
    enum LineKind { kComment, kPoint, kFlightPlan };
    struct LineError {
        UINT id = 0;
        std::string argument;
    };

    static LineKind KindOf(const std::string& raw);
    bool ReadLine(std::istream& input, std::string& line, bool& tooLong);
    // `line` is the line's fields as a comma list, empty when a byte of `raw` does not print.
    void HandleFlightPlanLine(const std::string& line, const std::string& raw);
    void HandlePointLine(const std::string& line, const std::string& raw);
    LineError ParseFlightPlan(const std::string& line, RadarFlightPlan& plan);
    LineError ParsePoint(const std::string& line, RadarTrackPoint& point);
    LineError ParsePosition(const std::string& first, const std::string& second, double& x,
                            double& y) const;
    // The altitude's error id as its format gives it, without the warning of one too high.
    LineError CheckAltitude(const std::string& text) const;
    LineError ParseAltitude(const std::string& text, double& feet);
    // Reads the input to its end for the number of values most of its point lines and most
    // of its flight plan lines carry, then goes back to where it was.
    void LearnLineShapes(std::istream& input);
    // Whether the readable line holds more values than lines of its kind in the file do: a
    // line end lost runs two lines into one, which would read as one line and lose the other.
    // A lost line end only adds values, so a line of fewer is read.
    bool RunsIntoAnotherLine(LineKind kind, const std::string& line);
    // Writes the pending flight plan with points: false on a write failure.
    bool CompletePending();
    void QueueWarning(const std::string& text);
    void HandleLineError(const LineError& error);

    RadarSettings m_settings;
    const apx::core::ApxMap& m_studyMap;
    apx::core::ApxMap m_originMap;
    RadarConversionHost& m_host;

    std::FILE* m_fp = nullptr;
    std::FILE* m_tk = nullptr;
    std::string m_inputPath;
    std::string m_fpPath;
    std::string m_tkPath;
    RadarFlightPlan m_pending;
    bool m_hasPending = false;
    int m_points = 0;
    std::string m_warnings;
    // Counted past 65535: radar files run to hundreds of thousands of lines.
    unsigned long m_line = 0;
    UINT m_firstError = 0;
    UINT m_error = 0;
    std::string m_detail;
    bool m_checkOnly = false;
    bool m_askNoMore = false;
    bool m_stop = false;
    long m_fpBytes = 0;
    long m_tkBytes = 0;
    // The number of values most lines of each kind hold; -1 until known.
    std::array<long, 3> m_usualValues = {-1, -1, -1};
};

}  // namespace apx::import
