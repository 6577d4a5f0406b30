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

// Runs the program folder's `program` in `folder` with `configName`; true when it exits 0.
bool RunConverter(const char* program, const std::string& folder, const char* configName);

// "%.6f, %.6f, %.4f, %.4f, %.4f, %.4f, 0." of the rectangle around the origin that reaches
// `left`, `right`, `top` and `bottom` nautical miles from it, with "RECTANGLE, " before.
std::string RectangleLine(double lat, double lon, double left, double right, double top, double bottom);

}  // namespace apx::import
