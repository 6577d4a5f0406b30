#pragma once
// What popmill and linemill share: their configuration (the files to read, the rectangle
// around the study origin, the folders) and the whole-file writing of their layers.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "apx/core/text/safe_file.h"
#include "apx/core/values/apx_map.h"

namespace censusmill {

// The rectangle of the configuration: its lower-left corner (x, y) and size in nautical
// miles about the origin (degrees), unrotated.
struct MillRectangle {
    double lat = 0, lon = 0, x = 0, y = 0, width = 0, height = 0;
    apx::core::ApxMap map;

    // The point's study coordinates when it lies inside.
    bool Contains(double latDegrees, double lonDegrees, double& px, double& py) const;
};

struct MillConfig {
    std::vector<std::string> files;  // the CENSUS-FILE or TIGER-FILE lines' files
    MillRectangle rectangle;
    std::string apxDirectory;
    std::string outputDirectory;
};

// Reads the configuration; false with `error` set when it cannot be read or lacks the
// rectangle or the output folder.
bool ReadMillConfig(const std::filesystem::path& path, const char* fileKey, MillConfig& out,
                    std::string& error);

// The configuration a mill's one argument names; false after printing the usage line of
// `program` when there is not one argument or the configuration cannot be read.
bool ReadMillArguments(int argc, char** argv, const char* program, const char* fileKey,
                       MillConfig& config);

// Empty when the shapefile at `shp` and the index and table beside it hold what their
// headers say, the main file the records its index lists, and the table a row for each shape
// of the index; else why not, naming the damaged file.
std::string ShapefileDamage(const std::filesystem::path& shp);

// A number of an attribute text: the whole text (blanks around it allowed) a finite decimal
// number. False for an empty text, "-inf", "nan", "12abc" and the like.
bool ReadNumberText(const std::string& text, double& value);

// A study's layer file written whole through a temporary file, over one of its fixed name in any
// letter case; false when it cannot be.
bool WriteLayerFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
// The bytes written into the writer's temporary file, for a caller that commits files
// together.
bool FillLayerFile(apx::core::SafeFileWriter& out, const std::vector<std::uint8_t>& bytes);

template <typename T>
void PutAt(std::vector<std::uint8_t>& bytes, std::size_t at, T value) {
    if (bytes.size() < at + sizeof value) bytes.resize(at + sizeof value);
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

}  // namespace censusmill
