#pragma once
// The checks of the noise identifiers' spectral classes made before a run computes noise:
// no user identifier may leave its modes at "000_None", no flown operation may need a mode
// whose class is "000_None", and every class number that is not standard must have a
// complete spectrum in the study's userspectra.txt. Each check shows its first failure
// and returns 0; 1 when it passes.
#include <array>
#include <string>
#include <vector>

#include "platform/base/folder_handle.h"

namespace apx::noise {

inline constexpr int kSpectrumBands = 24;
inline constexpr double kMissingLevel = -100.0;

// One line of userspectra.txt: the class number, its mode letter and its band levels
// (kMissingLevel where the line gives none).
struct UserSpectrum {
    int number = -1;
    char mode = '\0';
    std::array<double, kSpectrumBands> levels{};
    bool IsComplete() const;
};
// The spectra of a file's lines in file order.
std::vector<UserSpectrum> ReadUserSpectra(const std::string& path);
// The first spectrum of a class number, or null.
const UserSpectrum* FindSpectrum(const std::vector<UserSpectrum>& spectra, int number);

// A selected scenario of the run and the folders of its cases in the study, as the run
// opened them: the calculated operations flight has just written there (ops_calc.dbf) are
// read through them.
struct ScenarioOperations {
    std::string name;
    std::vector<platform::FolderHandle> caseFolders;
};

int CheckSpectralClassNone();
int CheckOpsSpectralClasses(const std::vector<ScenarioOperations>& scenarios);
int CheckUserSpectra();

}  // namespace apx::noise
