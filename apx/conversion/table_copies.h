#pragma once
// The tables a conversion copies as they are, and those whose layout changed without an
// identifier rename: output setups (their case fields become scenario names), runway ends,
// location and population points and grids (a marker field set to "Y"; a case's grids move
// into the folder of the scenario made from the case), and runways, tracks and track
// segments (copied field by position; runways marked "Y").
#include <filesystem>
#include <optional>
#include <string>

#include "apx/conversion/table_conversion.h"
#include "apx/import/process_line.h"

namespace apx::conversion {

// The old study's table file copied into the new study (made writable); a table that does
// not read whole is copied as it is, named ('Cannot open "<old path>"', after the damage box)
// and gives false. Without one the empty template is copied instead, and the result is then
// true whatever that copy gave.
bool CopyStudyTable(const std::string& table, const ConversionFolders& folders);
// The same for a table of the case folder; false for a case name that cannot name a folder.
bool CopyCaseTable(const std::string& table, const std::string& caseName,
                   const ConversionFolders& folders);

// The record-by-record copy of a layout table. The study form reads and writes the study
// folders; the scenario form reads the case folder of `caseName` and writes the folder of the
// scenario made from it. Output setups take the identifiers and scenario names of
// `folders.names`. Without an old table the new one is made empty from the template; an
// output setup without an identifier is passed over. False after
// 'Cannot open "<old path>".' or 'Cannot copy "<new path>" to new directory.'. Nothing is
// logged.
bool ConvertLayoutTable(bool scenarioForm, const std::string& table,
                        const ConversionFolders& folders, const std::string& caseName);

// track.dbf, runway.dbf or trk_segs.dbf copied field by position, runways marked "Y" in field
// 5, with one log block. 0, or -99 when the new table cannot be made or the old one cannot be
// read (the new table then stays empty).
int ConvertRunwayTrackTable(const import::ProcessLog& log, const std::string& table,
                            const ConversionFolders& folders);

// The name of the scenario (and its folder) the conversion makes from a case, unless another
// folder of the study takes it (StudyFolderNames).
std::string ScenarioNameOf(const std::string& caseName);
// The folder of the scenario made from the case, as `folders.names` names it; empty for a name
// that cannot name a folder of the new study.
std::optional<std::filesystem::path> ScenarioFolderOf(const ConversionFolders& folders,
                                                      const std::string& caseName);

}  // namespace apx::conversion
