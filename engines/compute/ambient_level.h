#pragma once
// The ambient level and ambient spectrum at one receiver, from the ambient map or the
// ambient grid.
#include <string_view>

#include "ambient_state.h"
#include "operation_types.h"

namespace apx::compute {

// Level of the ambient map marking a receiver outside it.
inline constexpr double kOutsideAmbientMap = 99;

// Bilinear over the ambient map plus the grid's ambient offset, limited to 0-150 dB; 99
// outside the map.
double ambientLevelFromMap(const Point3& receiver, AmbientState& state);

// Nearest cell of the ambient grid snapped to its level list, in dB. A receiver outside
// the grid, or a level that matches neither the list nor (when chooseSpectrum) a spectrum,
// writes the ambient error file and ends the run (4004).
double ambientLevelFromGrid(const Point3& receiver, const AmbientRun& run, AmbientState& state,
                            bool chooseSpectrum);

// The spectrum index of the nearest of the twelve representative levels (tenths of dB).
int representativeSpectrumIndex(int tenthsOfDb);

// The advanced audibility model's spectrum choice; also kept as the state's index.
int selectAmbientSpectrum(const Point3& receiver, std::string_view gridId, AmbientState& state);

}  // namespace apx::compute
