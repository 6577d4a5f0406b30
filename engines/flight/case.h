#pragma once
// One case of the run, created for each case named on the command line. The input
// readers fill it further.
#include <array>
#include <string>
#include <string_view>

#include "engines/flight/named_record.h"
#include "engines/flight/sorted_list.h"
#include "platform/base/folder_handle.h"

namespace apx::flight {

class Grid;
class Metric;
class Operation;
class NoiseGroup;
class GroupOperation;
class AirportOperation;
class FlightOperationInput;
class CalculatedOperation;

class Case : public NamedRecord {
public:
    // The key is the case name upper-cased for matching, ending in '/'.
    explicit Case(std::string_view key = {}) : NamedRecord(key) {}

    // The case folder inside the study folder, ending in '/', spelled as on disk.
    std::string folder;
    // That folder, and in mode F the case's folder in the scenario's, as the run opened them
    // without following a link: the case's files are written relative to them.
    platform::FolderHandle folderHandle;
    platform::FolderHandle runFolder;
    // The scenario lists the case (mode F), or always (modes P and O).
    bool active = false;

    // The case's texts and weather.
    std::string text1;
    std::string text2;
    double temperature = 0.0;  // degrees Fahrenheit
    double pressure = 0.0;     // inches of mercury
    double humidity = 0.0;     // percent
    double headwind = 0.0;     // knots
    char modifyNpd = 'N';

    // The scenario's run options (mode F); every case of a run has the same.
    char runType = '?';
    bool ambientScreening = false;
    char noiseFamily = '?';
    Metric* metric = nullptr;
    char contourOption = 'N';
    bool standardGrids = false;
    bool detailedGrids = false;
    bool hundredPercent = false;
    bool populationPoints = false;
    bool locationPoints = false;
    int refinement = 0;
    double tolerance = 0.0;
    double lowCutoff = 0.0;
    double highCutoff = 0.0;
    char terrainOption = 'N';
    char groundType = 'N';
    // DNL, CNEL, LAEQ, LAEQD, LAEQN, SEL, LAMAX, TALA, NEF, WECPNL, EPNL, PNLTM, TAPNL,
    // CEXP, LCMAX, TALC.
    std::array<bool, 16> metricSwitches{};
    int nodataElevation = 0;
    bool bankAngle = false;
    bool gridSpacingSwitch = false;
    double fixedGridSpacing = 0.0;

    std::string runStamp;
    std::string duration = "0000:00:00";
    bool needsTimeAbove = false;
    // Set when the case needs the weighting: A-weighted, perceived, C-weighted.
    std::array<bool, 3> weightings{};

    SortedList<Grid> grids{10, true};
    SortedList<Operation> operations{200, false};
    // The noise identifiers its flight-path file carries.
    SortedList<NoiseGroup> noiseGroups{20, true};
    SortedList<GroupOperation> groupOperations{10, true};
    SortedList<AirportOperation> airportOperations{10, true};
    SortedList<FlightOperationInput> flightOperationInputs{100, true};
    SortedList<CalculatedOperation> calculatedOperations{100, true};

    // The key without its closing '/'.
    std::string name() const { return key.empty() ? key : key.substr(0, key.size() - 1); }
};

}  // namespace apx::flight
