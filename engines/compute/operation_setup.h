#pragma once
// The operation tables of a run: every operation of the flight-path file turned into a
// ComputeOperation with the path of the run variant, its segment states and its NPD block
// (airplanes) or helicopter noise (helicopters), and the passes over the finished paths.
#include <array>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engines/common/flight_pth_reader.h"
#include "npd_blocks.h"
#include "operation_types.h"

namespace apx::compute {

// What the set-up takes from the run.
struct OperationSetupContext {
    bool contourOnly = false;
    bool detailedGrids = false;
    TerrainSource* terrain = nullptr;
    float heightOffset = 0;  // the airport's terrain elevation with terrain, else 0
    std::array<float, 3> runMetricWeights{1, 1, 1};  // day, evening, night
    NpdBlockContext npd;
};

// The kind code of an airplane operation: a run-up, else by the path's first letter
// (standard variant) or the operation's type letter (contour-only variant).
int airplaneKindCode(bool contourOnly, char operationType, char pathType);
int helicopterKindCode(bool contourOnly, char operationLetter);

// The configuration value of the last of the six flap names that the identifier begins
// ("3" names 3_U and 3_D), or `constructed` when it names none.
float flapConfigValue(std::string_view flapId, float constructed);

// The kind letter of the first of the departure, approach and level classes found among
// the table's counted classes; unchanged when none is.
void findSpectralKind(ComputeOperation& operation, const SpectralClassTable& classes);
// The classes of every aircraft with fixed ones whose name the identifier begins ("C1"
// names C182), the last such winning, then 201, 101, 201 for class numbers still 0.
void applyDefaultSpectralClasses(ComputeOperation& operation);

// The per-metric weights of an operation path from its day, evening and night counts.
void setOperationWeights(OperationPath& path, const std::array<float, 3>& runMetricWeights);

SegmentState makeRunupSegment(const engines::PthRunup& runup, float heightOffset);
SegmentState makePathSegment(const engines::PthSegment& segment, int index, float heightOffset);
SegmentState makeHelicopterSegment(const engines::PthHeloSegment& segment, int index,
                                   float heightOffset);

// The post-passes, in this order, over the airplane operations.
void linkNextSegmentKinds(std::span<ComputeOperation> airplanes);
void linkPreviousSegmentKinds(std::span<ComputeOperation> airplanes);
void markFullEvaluation(std::span<ComputeOperation> airplanes);
void findReverseThrust(std::span<ComputeOperation> airplanes);
// The NPD thrust columns of every segment in its operation's block, for the receivers.
void prepareThrustColumns(std::span<ComputeOperation> airplanes);

class OperationTables {
public:
    // Empties the tables and makes room for `count` operations.
    void create(int count, const OperationSetupContext& context);
    // The run's values that become known after the tables are made (terrain, NPD data).
    void setContext(const OperationSetupContext& context) { context_ = context; }
    void release();

    // The reader's current airplane operation with its run-up or path; its NPD block
    // follows with linkNpdBlock.
    ComputeOperation& addAirplane(const engines::FlightPthReader& reader);
    // Gives the last airplane operation the block of its noise group, built from the
    // reader's curves unless an earlier operation of the group built it. Returns the block
    // when it was built now, else null.
    const NoiseGroupNpd* linkNpdBlock(const engines::FlightPthReader& reader);
    // The reader's current helicopter operation, with the reader's helicopters.
    ComputeOperation& addHelicopter(const engines::FlightPthReader& reader);
    void runPostPasses();

    std::span<ComputeOperation> operations() { return operations_; }
    std::span<const ComputeOperation> operations() const { return operations_; }
    std::span<ComputeOperation> airplanes() {
        return std::span(operations_).first(static_cast<std::size_t>(airplaneCount_));
    }
    const std::vector<std::unique_ptr<NoiseGroupNpd>>& npdBlocks() const { return blocks_; }
    int segmentTotal() const { return segmentTotal_; }
    // Set by the owner categories of the airplane paths (standard variant): the last decides.
    bool multiConfig() const { return multiConfig_; }
    const OperationSetupContext& context() const { return context_; }

private:
    void createPath(ComputeOperation& operation, const std::array<float, 3>& counts,
                    const std::string& aircraftId);
    void finishPath(ComputeOperation& operation);

    OperationSetupContext context_;
    std::vector<ComputeOperation> operations_;
    std::vector<std::unique_ptr<NoiseGroupNpd>> blocks_;
    int airplaneCount_ = 0;
    int segmentTotal_ = 0;
    bool multiConfig_ = false;
};

}  // namespace apx::compute
