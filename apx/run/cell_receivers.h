#pragma once
// The receivers of each cell of a distributed case, as the run servers take them, and a
// server's part table held against its cell's: a part is merged only when its rows are
// those of its cell's receivers and no other.
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace apx::core {
class DbfFile;
}
namespace apx::platform {
class FolderHandle;
}
namespace apx::cases {
struct CScenario;
}

namespace apx::run {

// A grid of the case. Its receivers run I outer and J inner, both counted from 1.
struct ReceiverGrid {
    std::string id;
    long long countI = 0;
    long long countJ = 0;
};

// What a case's detailed rows may name: the metrics its computation writes rows of (each
// metric switched on, and the run metric) and its operations, each as fields 5 to 11 of a
// detailed row give it (aircraft, operation type, profile, stage, runway, track, sub-track).
struct DetailedRowNames {
    std::vector<std::string> metrics;
    std::vector<std::array<std::string, 7>> operations;
};

// The case's receivers of each kind, in the order the cells take them.
struct CaseReceivers {
    std::vector<ReceiverGrid> standard;
    std::vector<ReceiverGrid> detailed;
    std::vector<std::string> population;  // point ids in table order
    std::vector<std::string> location;
    // The run metric when the scenario switches it on as well: the engine then writes its
    // detailed rows twice, once by the metric and once as the run metric.
    std::string repeatedMetric;
    // What its detailed rows may name, from its flight-path file; not known: not held to it.
    std::optional<DetailedRowNames> detailedNames;
    // The distances along I and J (nmi) of the grid table's contour grid, when it has one.
    std::optional<std::array<double, 2>> contourSize;
};

// The receivers of the kinds the scenario computes, from the grid table of its folder and the
// study's point tables, each read through the open folder given: a link in a table's place is
// refused, and a table the folder lacks holds no receivers. False when a table cannot be read,
// `why` then saying so as a sentence naming it (empty when the table's own message said it).
bool ReadCaseReceivers(const cases::CScenario& scenario,
                       const platform::FolderHandle& scenarioFolder,
                       const platform::FolderHandle& studyFolder, CaseReceivers& out,
                       std::string& why);

long long PointCount(const std::vector<ReceiverGrid>& grids);

// A grid receiver as a part's rows name it.
std::string GridReceiverKey(const std::string& grid, long long i, long long j);
// The grid receivers of cell `cell`, sorted.
std::vector<std::string> CellGridReceivers(const std::vector<ReceiverGrid>& grids, int cell);
// The points of cell `cell`, sorted.
std::vector<std::string> CellPointReceivers(const std::vector<std::string>& ids, int cell);

// What one cell's part table must hold: a row for every receiver of `required`, and rows of
// no receiver that `allowed` lacks (`allowed` holds `required`; both sorted). Tables of one
// row per receiver hold each once; tables of a row per receiver and operation hold each
// receiver's row of one metric and operation (its key: the receiver and the texts of
// `keyFields`, compared without letter case as the tables compare keys) once, but for rows
// whose field 1 is `twiceMetric`, which may come twice byte for byte. With `names`, such a
// row names one of its metrics (field 1) and one of its operations (fields 5 to 11).
struct CellPartRule {
    std::vector<std::string> required;
    std::vector<std::string> allowed;
    bool rowPerReceiver = true;
    // The fields of the grid id, I and J; I 0 for a table of points (its id in field 1).
    int gridField = 1;
    int iField = 0;
    int jField = 0;
    std::string twiceMetric = {};
    std::vector<int> keyFields = {};
    const DetailedRowNames* names = nullptr;
};

// Why the open part table breaks the rule, as what it "does not hold the cell's receivers:
// it holds a row twice", or "holds rows of metric 'CNEL', which the scenario does not
// compute"; empty when it keeps it.
std::string CellPartMismatch(core::DbfFile& part, const CellPartRule& rule);

// The receivers of `among` (sorted) whose rows in the open standard-grid part show no metric
// above 0, sorted: the engine writes no detailed rows for such a point.
std::vector<std::string> QuietGridReceivers(core::DbfFile& standardPart,
                                            const std::vector<std::string>& among);

}  // namespace apx::run
