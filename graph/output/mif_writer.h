#pragma once
// The MapInfo interchange writers of the exports: one ".mif" (header and objects) and ".mid"
// (one data row per object) pair per layer from the feature model, every point written as
// longitude and latitude in degrees, lines ended with CR LF, numbers in the C locale. Both
// files are written under temporary names and put in place together by Close. Qt-free.
#include <cstdio>
#include <filesystem>
#include <string>

#include "apx/core/text/safe_file.h"
#include "graph/output/export_features.h"

namespace graph::output {

struct MifFiles {
    apx::core::SafeFileSet files;
    std::filesystem::path base;
    std::FILE* mif = nullptr;  // owned by `files`
    std::FILE* mid = nullptr;
    bool IsOpen() const { return mif != nullptr && mid != nullptr; }
    void MifLine(const std::string& line) const;
    void MidLine(const std::string& line) const;
    // Puts both files in place, or neither: false, the older pair as it was, when either
    // fails (Error() says why).
    bool Close();
    // Drops both new files; an older pair of that name stays as it was.
    void Discard();
    // Drops both files, and any older pair of that name.
    void Delete();
    const std::string& Error() const { return files.Error(); }
};

// Creates both files and writes the ".mif" header; false when either cannot be created (a
// missing folder, or a name longer than the file system allows).
bool OpenMifMid(const std::filesystem::path& base, MifFiles& files);

// The RGB value of a colour word and the pen pattern of a line style.
int MifColour(unsigned colourWord);
int MifPenPattern(int style);

void WriteMifContours(MifFiles& files, const ExportLayer& layer, const ExportSettings& settings,
                      int kind);
void WriteMifRunways(MifFiles& files, const ExportLayer& layer, const ExportSettings& settings);
void WriteMifTracks(MifFiles& files, const ExportLayer& layer, const ExportSettings& settings);
int MifTrackPattern(const ExportPart& part, const ExportSettings& settings);
void WriteMifGridPoints(MifFiles& files, const ExportLayer& layer, const ExportSettings& settings);
void WriteMifLocations(MifFiles& files, const ExportLayer& layer, const ExportSettings& settings);
void WriteMifPopulation(MifFiles& files, const ExportLayer& layer, const ExportSettings& settings);
// TIGER/Line features, radar flights and drawings.
void WriteMifPolylines(MifFiles& files, const ExportLayer& layer, const ExportSettings& settings);

}  // namespace graph::output
