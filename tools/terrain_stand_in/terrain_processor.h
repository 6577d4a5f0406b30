#pragma once
// The terrain processor as the Terrain Processor dialog drives it, standing in until the
// importers bring the real one: it converts nothing and answers from a script.
//
// APX_TERRAIN_SCRIPT names a text file of "key value" lines ('#' starts a comment):
//   result 13946          what Process3CD and ProcessDemOrGridFloat return (default 0)
//   link-error NAME       a grid file in the study folder the run hands the contouring
//                         link (libzontralk.so in the program folder): the error it leaves
//   write NAME            a file the run leaves in the study folder (a plain file name)
// APX_TERRAIN_LOG names a file to which every call is appended as one line. Without a
// script there is no processor: the program greys its command, and a run converts nothing
// and fails with kNoTerrainFile. Qt-free.
#include <string>

namespace apx::terrain {

struct TerrainSettings {
    std::string studyDir;
    std::string terrainDir;
    char unit = 'F';  // of the contour interval: 'F' feet, any other letter metres
    double originLat = 0.0;
    double originLon = 0.0;
    double interval = 0.0;
    double cornerX = 0.0;
    double cornerY = 0.0;
    double sizeX = 0.0;
    double sizeY = 0.0;
    double rotation = 0.0;  // degrees around the lower-left corner
    std::string format;
};

// What a run of the processor returns besides 0 and a message id.
inline constexpr int kAlreadyReported = -1;
inline constexpr int kContouringLinkFailed = 13946;
// "Cannot open Terrain File.": no terrain file was processed.
inline constexpr int kNoTerrainFile = 13936;

// Whether a processor can run: the stand-in only while a script drives it.
bool TerrainProcessorAvailable();

// Appends one line to the APX_TERRAIN_LOG file, when it is set.
void AppendTerrainLog(const std::string& line);

}  // namespace apx::terrain

class TerrainProcessor {
public:
    explicit TerrainProcessor(const apx::terrain::TerrainSettings& settings);
    ~TerrainProcessor();
    TerrainProcessor(const TerrainProcessor&) = delete;
    TerrainProcessor& operator=(const TerrainProcessor&) = delete;

    // 0, kAlreadyReported, kContouringLinkFailed or the id of a message for the caller.
    int Process3CD();
    // `format`: "GridFloat" or "Digital Elevation Model (DEM)".
    int ProcessDemOrGridFloat(const char* format);

private:
    int Run(const std::string& call);

    apx::terrain::TerrainSettings m_settings;
};
