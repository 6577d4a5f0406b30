#pragma once
// Code lists: the one-character codes the flight engine's input tables use for kinds
// (operation types, thrust settings, helicopter steps ...), with their positions and names.
#include <string>
#include <string_view>
#include <vector>

namespace apx::flight {

class Global;

class Enum {
public:
    // One code character per entry; names separated by any run of commas and blanks.
    Enum(std::string_view codes, std::string_view names);

    int count() const { return static_cast<int>(codes_.size()); }
    const std::string& codes() const { return codes_; }

    // Bad codes are reported as error lines of the run, which stop it at the end of the phase.
    // Position of the first entry with code c; 0 and an error line when there is none.
    int index(char c, Global& global) const;
    // Code of entry i; '?' and an error line when i is out of range.
    char character(int i, Global& global) const;
    // Name of entry i; "???" when out of range.
    const std::string& name(int i) const;
    // Name of the entry with code c; "???" when there is none.
    const std::string& name_of(char c) const;
    // True when c is a code of the list; otherwise an error line naming the record
    // (recordIndex counts from 0), the field (from 1) and the file.
    bool check(char c, int field, int recordIndex, std::string_view path, Global& global) const;

private:
    int find(char c) const;

    std::string codes_;
    std::string nameText_;
    std::vector<std::string> names_;
};

// The engine's code lists, built at program start.
extern const Enum operationTypes;         // ADTFV
extern const Enum noiseMetricKinds;       // SMEP
extern const Enum weightings;             // APC
extern const Enum npdOperationModes;      // ADX
extern const Enum noiseModels;            // IN
extern const Enum metricFamilies;         // EMT
extern const Enum timePeriods;            // DEN
extern const Enum gridTypes;              // CSDPL
extern const Enum thrustSettings;         // TSCBNMHGQPRKUIJVL and blank
extern const Enum heloOperationTypes;     // ADXV
extern const Enum directivityPositions;   // LCRS
extern const Enum standardOrUser;         // SU
extern const Enum groundTypes;            // SH
extern const Enum heloStaticModes;        // GHIJ
extern const Enum heloNpdOperationModes;  // ADLGHIJVWYZBCEFX
extern const Enum heloStepTypes;          // ADLGHIJVWYZBCEFXS

}  // namespace apx::flight
