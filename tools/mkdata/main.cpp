// mkdata: turns the readable text form of the standard data and the demo study into the
// files the programs read.
//   mkdata table IN.tsv OUT.dbf [--empty]   text table -> dBase table (--empty: layout only)
//   mkdata header IN.apx.txt OUT.apx        study header text -> study.apx (versions 700 and 600)
//   mkdata spectra IN.txt OUT.bin           spectral classes text -> spectra.bin
//   mkdata ground IN.txt OUT.bin            ground-effect coefficients text -> 150coef.bin, 20Kcoef.bin
//   mkdata research IN.txt OUT.bin          research options text -> APX_RESEARCH_KEY.BIN
#include <cstdio>
#include <string>

#include "tools/mkdata/research_files.h"
#include "tools/mkdata/spectra_file.h"
#include "tools/mkdata/study_header.h"
#include "tools/mkdata/text_table.h"

int main(int argc, char** argv) {
    using namespace apx::mkdata;
    const std::string command = argc > 1 ? argv[1] : "";
    try {
        if (command == "table" && (argc == 4 || (argc == 5 && std::string(argv[4]) == "--empty"))) {
            writeDbf(readTextTable(argv[2]), argv[3], argc == 5);
            return 0;
        }
        if (command == "header" && argc == 4) {
            writeStudyHeader(parseStudyHeader(readFile(argv[2]), argv[2]), argv[3]);
            return 0;
        }
        if (command == "spectra" && argc == 4) {
            writeSpectra(parseSpectra(readFile(argv[2]), argv[2]), argv[3]);
            return 0;
        }
        if (command == "ground" && argc == 4) {
            writeBinaryFile(groundCoefficientBytes(parseGroundCoefficients(readFile(argv[2]), argv[2])),
                            argv[3]);
            return 0;
        }
        if (command == "research" && argc == 4) {
            writeBinaryFile(researchKeyBytes(readFile(argv[2]), argv[2]), argv[3]);
            return 0;
        }
    } catch (const DataError& e) {
        std::fprintf(stderr, "mkdata: %s\n", e.what());
        return 1;
    }
    std::fprintf(stderr,
                 "usage: mkdata table IN.tsv OUT.dbf [--empty]\n"
                 "       mkdata header IN.apx.txt OUT.apx\n"
                 "       mkdata spectra IN.txt OUT.bin\n"
                 "       mkdata ground IN.txt OUT.bin\n"
                 "       mkdata research IN.txt OUT.bin\n");
    return 2;
}
