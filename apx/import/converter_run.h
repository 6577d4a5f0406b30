#pragma once
// The outside converters of the processors (popmill, linemill, drawport): a configuration
// file written into the converter's work folder under the data folder (the program folder
// is read-only), then the converter started from the program folder in that work folder
// with the file's name as its only argument.
#include <string>

namespace apx::import {

// Whether a folder or file name may go into a configuration: a double quote or a line
// break would let it add lines of its own.
bool IsConfigSafeName(const std::string& name);
// Shows that a name was refused for a configuration.
void ReportUnsafeName(const std::string& name);

// The work folder "<data folder>/process/<sub>/", made when missing; empty when it cannot be.
std::string ConverterWorkFolder(const char* sub);

// Replaces `folder`/`name` with `text` whole; false when it cannot be written.
bool WriteConverterConfig(const std::string& folder, const char* name, const std::string& text);

struct ConverterRun {
    bool ok = false;  // it ran and exited 0
    // Why it failed, in its own words: the lines of its error stream that name it (all of
    // them when none does); empty when it said nothing. A converter stopped at its time
    // limit is told so.
    std::string message;
};

// Runs the program folder's `program` in `folder` with `configName`, its error stream kept
// in "<folder>/<program>.err". With a time limit (seconds, 0 for none) a converter that has
// not ended by then is stopped and has failed.
ConverterRun RunConverter(const char* program, const std::string& folder, const char* configName,
                          int timeLimitSeconds = 0);

// "Unable to run <shown>" with the converter's reason on the lines below.
std::string ConverterFailureText(const char* shown, const ConverterRun& run);

// "%.6f, %.6f, %.4f, %.4f, %.4f, %.4f, 0." of the rectangle around the origin that reaches
// `left`, `right`, `top` and `bottom` nautical miles from it, with "RECTANGLE, " before.
std::string RectangleLine(double lat, double lon, double left, double right, double top,
                          double bottom);

}  // namespace apx::import
