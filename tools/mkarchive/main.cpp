// mkarchive: builds the system-data archive from a list of its entries.
//   mkarchive LIST PROGRAM_FOLDER OUT
// Each entry gets the check code the program expects for it; a name that is not one of the
// archived tables is refused. Text tables (.tsv) are turned into dBase tables first.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "apx/app/system_archive.h"
#include "apx/res/resources.h"
#include "tools/mkdata/text_table.h"

namespace fs = std::filesystem;
using apx::app::ArchiveSource;

namespace {

std::vector<ArchiveSource> readList(const fs::path& list, const fs::path& programFolder, const fs::path& work) {
    std::ifstream in(list);
    if (!in) throw std::runtime_error("cannot read " + list.string());
    std::vector<ArchiveSource> sources;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const size_t tab = line.find('\t');
        if (tab == std::string::npos)
            throw std::runtime_error(list.string() + ":" + std::to_string(number) + ": expected NAME<TAB>SOURCE");
        const std::string name = line.substr(0, tab);
        const fs::path source = line.substr(tab + 1);
        const unsigned id = apx::app::FindSystemFileId(name);
        if (id == 0)
            throw std::runtime_error(list.string() + ":" + std::to_string(number) + ": " + name +
                                     " is not an archived table");
        std::string file = (programFolder / source).string();
        if (source.extension() == ".tsv") {
            file = (work / name).string();
            apx::mkdata::writeDbf(apx::mkdata::readTextTable((list.parent_path() / source).string()), file);
        }
        sources.push_back({name, file, apx::app::GetExpectedFileCode(id)});
    }
    return sources;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: mkarchive LIST PROGRAM_FOLDER OUT\n");
        return 2;
    }
    apx::res::InstallResources();  // the archive's file names are numbered strings
    const fs::path work = fs::path(std::string(argv[3]) + ".work");
    try {
        if (!apx::app::LoadSystemFileNames()) throw std::runtime_error("the table names are missing");
        fs::remove_all(work);
        fs::create_directories(work);
        apx::app::WriteSystemArchive(argv[3], readList(argv[1], argv[2], work));
        fs::remove_all(work);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mkarchive: %s\n", e.what());
        std::error_code ec;
        fs::remove_all(work, ec);
        return 1;
    }
    return 0;
}
