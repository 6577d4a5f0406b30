/*
 * Reads a mill tool's configuration, checks shapefiles for damage, parses numbers and writes layer
 * files. ReadMillArguments takes the single command-line argument as the config path and passes it
 * to ReadMillConfig. That function gathers the lines under the tool's own file key, the rectangle
 * and the two directories. The rectangle's map gets its origin while the config is read, so
 * Contains can place points afterwards. ShapefileDamage returns the first message it finds, and
 * WriteLayerFile commits only after every byte was written.
 */
#include "tools/census_mill/census_mill.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "apx/core/tables/file_extents.h"
#include "apx/core/text/safe_file.h"
#include "apx/core/values/number_text.h"

namespace censusmill {

namespace {

// The text between the line's first and last double quote.
std::string Quoted(const std::string& value) {
    // With "a,b" the result is a,b; with no quote, or only one, it is empty.
    const size_t first = value.find('"');
    const size_t last = value.rfind('"');
    if (first == std::string::npos || last == first) return std::string();
    return value.substr(first + 1, last - first - 1);
}

bool ReadRectangle(const std::string& value, MillRectangle& out) {
    std::string numbers = value;
    // Commas become spaces, so the rectangle's numbers may be separated by either.
    for (char& c : numbers)
        if (c == ',') c = ' ';
    std::istringstream in(numbers);
    double rotation = 0;
    // Seven numbers are required; the seventh is read and not kept.
    if (!(in >> out.lat >> out.lon >> out.x >> out.y >> out.width >> out.height >> rotation))
        return false;
    out.map.SetOrigin(out.lat, out.lon, false);
    // The origin is set before it is checked, so the result only tells whether it was valid.
    return apx::core::ApxMap::IsValidOrigin(out.lat, out.lon, false);
}

}  // namespace

bool MillRectangle::Contains(double latDegrees, double lonDegrees, double& px, double& py) const {
    if (!map.LatLongToXY(latDegrees, lonDegrees, &px, &py, false)) return false;
    // Points on the rectangle's edges count as inside.
    return px >= x && px <= x + width && py >= y && py <= y + height;
}

bool ReadMillConfig(const std::filesystem::path& path, const char* fileKey, MillConfig& out,
                    std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path.string();
        return false;
    }
    bool rectangle = false;
    for (std::string line; std::getline(in, line);) {
        // A trailing carriage return is dropped, so files with CRLF line ends read the same.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t comma = line.find(',');
        if (line.empty() || line[0] == '#' || comma == std::string::npos) continue;
        // The key ends at the first comma, so a value may itself hold commas.
        const std::string key = line.substr(0, comma), value = line.substr(comma + 1);
        // Each line under the tool's file key adds one file. A later RECTANGLE line replaces the
        // result of an earlier one.
        if (key == fileKey)
            out.files.push_back(Quoted(value));
        else if (key == "RECTANGLE")
            rectangle = ReadRectangle(value, out.rectangle);
        else if (key == "APX-DIRECTORY")
            out.apxDirectory = Quoted(value);
        else if (key == "OUTPUT-DIRECTORY")
            out.outputDirectory = Quoted(value);
    }
    if (!rectangle) error = "no valid RECTANGLE line";
    // A missing output directory overwrites the rectangle message, so only one of the two is
    // reported.
    if (out.outputDirectory.empty()) error = "no OUTPUT-DIRECTORY line";
    // error must be empty on entry, as ReadMillArguments passes it, since success is judged by it
    // staying empty.
    return error.empty();
}

bool ReadMillArguments(int argc, char** argv, const char* program, const char* fileKey,
                       MillConfig& config) {
    std::string error;
    // With the wrong argument count the config is never read, and the usage line shows empty
    // parentheses.
    if (argc == 2 && ReadMillConfig(argv[1], fileKey, config, error)) return true;
    std::fprintf(stderr, "usage: %s CONFIG (%s)\n", program, error.c_str());
    return false;
}

std::string ShapefileDamage(const std::filesystem::path& shp) {
    // A .shp whose length is damaged is reported before its siblings are looked at.
    if (std::string damage = apx::core::ShapeFileLengthDamage(shp); !damage.empty()) return damage;
    const auto sibling = [&](const char* extension) {
        return apx::core::ExistingFile(std::filesystem::path(shp).replace_extension(extension));
    };
    const std::filesystem::path shx = sibling(".shx"), dbf = sibling(".dbf");
    std::error_code error;
    // A missing .shx or .dbf is not treated as damage, and its checks are skipped. An error from
    // exists also counts as missing.
    const bool hasIndex = std::filesystem::exists(shx, error);
    const bool hasTable = std::filesystem::exists(dbf, error);
    // Checks run in a fixed order: the .shx length, then its agreement with the .shp, then the
    // .dbf's extent and then its field list.
    for (std::string damage : {hasIndex ? apx::core::ShapeFileLengthDamage(shx) : std::string(),
                               hasIndex ? apx::core::ShapeIndexDamage(shp, shx) : std::string(),
                               hasTable ? apx::core::DbfExtentDamage(dbf) : std::string(),
                               hasTable ? apx::core::DbfFieldListDamage(dbf) : std::string()})
        if (!damage.empty()) return damage;
    // Rows and shapes pair by position: a row without its shape is no feature of the layer.
    if (hasIndex && hasTable) return apx::core::ShapeTableRowsDamage(shx, dbf);
    return std::string();
}

bool ReadNumberText(const std::string& text, double& value) {
    const std::optional<double> number = apx::core::WholeTextNumber(text);
    // On failure the value is set to 0, never left as it was.
    value = number.value_or(0.0);
    return number.has_value();
}

bool WriteLayerFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    apx::core::SafeFileWriter out(path, apx::platform::NameCase::Any);
    // Commit runs only when Open and the whole write succeeded.
    return FillLayerFile(out, bytes) && out.Commit();
}

bool FillLayerFile(apx::core::SafeFileWriter& out, const std::vector<std::uint8_t>& bytes) {
    // Writing fewer bytes than given counts as failure.
    return out.Open() && std::fwrite(bytes.data(), 1, bytes.size(), out.File()) == bytes.size();
}

}  // namespace censusmill
