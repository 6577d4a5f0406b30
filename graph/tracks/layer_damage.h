#pragma once
// Telling the user that a layer file is damaged: the views read their layer files again on
// every redraw, so each damaged file is told once for as long as it stays as it is (a file
// written anew, or changed, is told again). What is whole of it is still drawn.
#include <filesystem>
#include <string>

namespace graph {

// "The file <path> is damaged: <why>.", as the damage is told.
std::string DamagedLayerFileText(const std::filesystem::path& path, const std::string& why);

// That text, once per file as it is. Damage that shows only
// against another file (`against`, when given) is told again when either of them changes.
void ReportDamagedLayerFile(const std::filesystem::path& path, const std::string& why,
                            const std::filesystem::path& against = {});

}  // namespace graph
