/*
 * Turns each operation of the flight-path reader into a ComputeOperation kept in OperationTables.
 * addAirplane and addHelicopter fill the fields, make the path of the run variant (full or
 * compact), and push one SegmentState per run-up or path segment. finishPath then counts the
 * segments and sets the metric weights. linkNpdBlock attaches a shared NPD block to the airplane
 * at index airplaneCount_ - 1. airplanes() is the first airplaneCount_ entries, so it holds only
 * airplanes when every airplane is added before any helicopter. runPostPasses then walks those
 * airplanes in a fixed order, because findReverseThrust reads the transition flags that
 * linkNextSegmentKinds sets.
 */
#include "operation_setup.h"

#include <cmath>
#include <map>
#include <set>

#include "constants.h"
#include "geometry.h"
#include "npd_lookup.h"

namespace apx::compute {

namespace {

using engines::PthHeloOperation;
using engines::PthOperation;
using engines::PthPath;

// Converts an int index to a vector index; a negative value wraps to a huge one.
std::size_t at(int i) { return static_cast<std::size_t>(i); }

// Whether an identifier names a table entry held blank-padded to `width` characters: the
// two agree over the identifier's own length, so a short identifier names every entry it
// begins. An empty identifier names none.
bool namesEntry(std::string_view id, std::string_view entry, std::size_t width) {
    if (id.empty() || id.size() > width) return false;
    std::string padded(entry);
    // Padding lets an identifier with trailing blanks match a shorter entry: "C182 " names "C182"
    // because the entry becomes "C182" plus seven blanks.
    padded.resize(width, ' ');
    return padded.compare(0, id.size(), id) == 0;
}

// Day, evening and night weights of each metric code; the run metric's slot and the spare
// slot weigh every count once.
constexpr std::array<std::array<float, 3>, kMetricSlots> kMetricWeights = {{
    {1, 1, 10},      // DNL
    {1, 1, 1},       // LAEQ
    {1, 1, 0},       // LAEQD
    {0, 0, 1},       // LAEQN
    {1, 3, 10},      // CNEL
    {1, 1, 1},       // TALA
    {1, 1, 1},       // TAPNL
    {1, 1, 16.67f},  // NEF
    {1, 3, 10},      // WECPNL
    {1, 1, 1},       // LAMAX
    {1, 1, 1},       // PNLTM
    {1, 1, 1},       // SEL
    {1, 1, 1},       // EPNL
    {1, 1, 1},       // the run metric
    {1, 1, 1},       // CEXP
    {1, 1, 1},       // LCMAX
    {1, 1, 1},       // TALC
    {1, 1, 1},       // spare
}};

// With DNL's {1, 1, 10} and counts {2, 1, 0.5}, this gives 2 + 1 + 5 = 8.
float weighted(const std::array<float, 3>& weights, const std::array<float, 3>& counts) {
    return weights[0] * counts[0] + weights[1] * counts[1] + weights[2] * counts[2];
}

// An aircraft whose spectral class triple is fixed, whatever the record holds; names are compared
// padded to kFixedClassWidth.
struct FixedClasses {
    std::string_view aircraftId;
    std::array<int32_t, 3> classes;
};
constexpr std::size_t kFixedClassWidth = 11;

constexpr FixedClasses kFixedClasses[] = {
    {"AS350", {219, 115, 301}}, {"B206B", {222, 120, 307}}, {"B206L", {222, 120, 307}},
    {"DH6QP", {210, 109, 210}}, {"C182", {215, 109, 210}},  {"C207", {215, 109, 210}},
};

struct FlapValue {
    std::string_view name;
    float value;
};

// Every entry the identifier names overwrites the value, so "3" names both 3_U and 3_D and ends at
// -30.
constexpr FlapValue kFlapValues[] = {{"ZERO_U", 0}, {"1_U", 10},  {"2_U", 20},
                                     {"3_U", 30},   {"3_D", -30}, {"FULL_D", -40}};
constexpr std::size_t kFlapNameWidth = 7;

// The start of a segment: its height above the airport plus the terrain's offset.
Point3 startPoint(float x, float y, float z, float heightOffset) {
    return {x, y, z + heightOffset};
}

// Widens the float unit vector to the doubles that SegmentState keeps.
std::array<double, 3> unitOf(const std::array<float, 3>& unit) {
    return {unit[0], unit[1], unit[2]};
}

// The engine type is taken only for 'J', 'P' or 'T'. The lateral model is set only for 'I' or 'N'.
// Any other letter leaves the field's default.
void fillAirplaneFields(ComputeOperation& op, const PthOperation& record) {
    op.spectralClasses = record.spect_nums;
    op.aircraftId = record.acft_id;
    op.maxStaticThrust = record.stat_thrust;
    op.thrustType = record.thrust_type;
    if (record.eng_type == 'J' || record.eng_type == 'P' || record.eng_type == 'T')
        op.engineType = record.eng_type;
    if (record.model_type == 'I') op.lateralModel = 0;
    if (record.model_type == 'N') op.lateralModel = 1;
}

// The identifier order used in the detailed-grid rows is profile, stage, runway, track, sub-track;
// heloIdentifiers keeps the same order.
std::array<std::string, 5> pathIdentifiers(const PthPath& path) {
    return {path.profile_id, path.stage, path.rwy_id, path.trk_id, path.sub_trk};
}

std::array<std::string, 5> heloIdentifiers(const PthHeloOperation& op) {
    return {op.profile_id, op.stage, op.rwy_id, op.trk_id, op.sub_trk};
}

// The noise record of a helicopter operation: the last whose first 11 characters equal
// its identifier, else the first.
const engines::PthHelicopter& helicopterOf(const std::vector<engines::PthHelicopter>& helicopters,
                                           const std::string& heloId) {
    // Only the first 11 characters of each side are compared, so identifiers that differ only
    // beyond them count as the same helicopter.
    const std::string key = heloId.substr(0, 11);
    const engines::PthHelicopter* found = &helicopters.front();
    for (const engines::PthHelicopter& h : helicopters)
        if (h.noise.helo_id.substr(0, 11) == key) found = &h;
    return *found;
}

void classify(ComputeOperation& op, const OperationSetupContext& context) {
    // The spectral kind comes from the record's classes before the fixed and default classes
    // replace them, so those replacements never change the installation letter.
    if (context.npd.classes) findSpectralKind(op, *context.npd.classes);
    applyDefaultSpectralClasses(op);
}

}  // namespace

// ---- Codes and identifiers ----------------------------------------------------------

int airplaneKindCode(bool contourOnly, char operationType, char pathType) {
    // A run-up wins over either letter. Any other letter but 'A' counts as a departure, so path
    // type 'D' or 'X' both give kTypeDeparture.
    if (operationType == 'R') return kTypeRunup;
    const char letter = contourOnly ? operationType : pathType;
    return letter == 'A' ? kTypeApproach : kTypeDeparture;
}

int helicopterKindCode(bool contourOnly, char letter) {
    if (!contourOnly) {
        switch (letter) {
            case 'A':
            case 'V':
                return kTypeApproach;
            case 'D':
                return kTypeDeparture;
            case 'X':
                return kTypeHelicopterTaxi;
            default:
                return kTypeRunup;
        }
    }
    // In the contour-only variant, the code is the letter's position: 'A' gives 0, 'X' gives 2,
    // 'T' gives 13. A blank or an unlisted letter gives 1.
    static constexpr std::string_view kLetters = "A XGHIJVWBCEFT";
    const auto code = kLetters.find(letter);
    return letter != ' ' && code != std::string_view::npos ? static_cast<int>(code) : 1;
}

float flapConfigValue(std::string_view flapId, float constructed) {
    // Starts from the caller's value, so an identifier that names no flap entry keeps it.
    float value = constructed;
    for (const FlapValue& f : kFlapValues)
        if (namesEntry(flapId, f.name, kFlapNameWidth)) value = f.value;
    return value;
}

void findSpectralKind(ComputeOperation& operation, const SpectralClassTable& classes) {
    // Slots are searched departure (1), approach (0), then level (2). The first table record
    // matching the slot's class number sets the installation letter and ends the search. When
    // nothing matches, the installation stays unchanged.
    for (int slot : {1, 0, 2}) {
        for (int i = 0; i < classes.count(); ++i) {
            if (classes.record(i).number != operation.spectralClasses[at(slot)]) continue;
            operation.installation = classes.record(i).installation;
            return;
        }
    }
}

void applyDefaultSpectralClasses(ComputeOperation& operation) {
    // A matching fixed entry replaces all three classes at once, and a later match overwrites an
    // earlier one. Only slots still 0 afterwards take the defaults.
    for (const FixedClasses& f : kFixedClasses)
        if (namesEntry(operation.aircraftId, f.aircraftId, kFixedClassWidth))
            operation.spectralClasses = f.classes;
    static constexpr std::array<int32_t, 3> kDefaults = {201, 101, 201};
    for (std::size_t k = 0; k < 3; ++k)
        if (operation.spectralClasses[k] == 0) operation.spectralClasses[k] = kDefaults[k];
}

// Each metric slot weighs the path's day, evening and night counts. For NEF with counts {10, 0,
// 3}, that gives 10 + 0 + 50.01 = 60.01. The run metric's own weight comes from the header's
// weights instead.
void setOperationWeights(OperationPath& path, const std::array<float, 3>& runMetricWeights) {
    for (std::size_t k = 0; k < kMetricSlots; ++k)
        path.weights[k] = weighted(kMetricWeights[k], path.counts);
    path.runMetricWeight = weighted(runMetricWeights, path.counts);
}

// ---- Segments ------------------------------------------------------------------------

SegmentState makeRunupSegment(const engines::PthRunup& runup, float heightOffset) {
    SegmentState s;
    s.start = startPoint(runup.x, runup.y, 0, heightOffset);
    // The heading is turned from degrees to radians; sin gives x and cos gives y, so heading 90
    // becomes direction (1, 0, 0).
    const double h = runup.heading / kDegreesPerRadian;
    s.direction = {std::sin(h), std::cos(h), 0};
    // A run-up has a fixed 20 ft length, 160 kt speed and 'D' NPD mode. It is placed on the ground
    // (z 0 plus the offset) and its thrust change stays 0.
    s.length = 20;
    s.thrustStart = runup.thrust;
    s.speedStart = 160;
    s.npdMode = 'D';
    s.kindCode = runup.emissionsMode;
    return s;
}

SegmentState makePathSegment(const engines::PthSegment& segment, int index, float heightOffset) {
    SegmentState s;
    s.start = startPoint(segment.x, segment.y, segment.z, heightOffset);
    s.direction = unitOf(segment.unit);
    s.length = segment.length;
    s.thrustStart = segment.thrust;
    // Segments of NPD mode 'X' keep a constant thrust whatever the record's change.
    s.thrustChange = segment.op == 'X' ? 0 : segment.d_thr;
    s.speedStart = segment.speed;
    s.speedChange = segment.d_spd;
    s.npdMode = segment.op;
    s.flapId = segment.flaps;
    // configValue is still its default 0 here, so an unmatched flap identifier yields 0.
    s.configValue = flapConfigValue(segment.flaps, s.configValue);
    // The value passed in is the direction's angle from the x axis in degrees, for example 90 for
    // unit (0, 1).
    s.heading = compassHeading(std::atan2(segment.unit[1], segment.unit[0]) * kDegreesPerRadian);
    s.bankAngle = segment.bank;
    s.index = index;
    s.kindCode = segment.emissionsMode;
    return s;
}

SegmentState makeHelicopterSegment(const engines::PthHeloSegment& segment, int index,
                                   float heightOffset) {
    SegmentState s;
    s.start = startPoint(segment.x, segment.y, segment.z, heightOffset);
    s.direction = unitOf(segment.unit);
    s.length = segment.length;
    s.speedStart = segment.speed;
    s.speedChange = segment.d_spd;
    s.npdMode = ' ';
    s.heading = segment.heading;
    // The helicopter NPD mode index also overwrites the start-of-roll marker. No thrust is set,
    // and the NPD mode is blank.
    s.heloModeIndex = segment.npd_index;
    s.sorMarker = segment.npd_index;
    s.duration = segment.time;
    s.index = index;
    s.heloStatic = segment.npd_index >= 3 && segment.npd_index <= 10;
    // A static-mode segment counts as moving only when both its speed and its speed change are
    // non-zero.
    s.heloStaticMoving = s.heloStatic && segment.speed != 0 && segment.d_spd != 0;
    return s;
}

// ---- Post-passes ---------------------------------------------------------------------

void linkNextSegmentKinds(std::span<ComputeOperation> airplanes) {
    for (ComputeOperation& op : airplanes) {
        const std::span<SegmentState> segs = op.segments();
        for (std::size_t j = 0; j < segs.size(); ++j) {
            SegmentState& s = segs[j];
            // With kinds {8, 8, 9}, only the middle segment is a transition, with nextKind 9. The
            // others get kNoLinkMode, and the last segment never is a transition.
            s.transition = j + 1 < segs.size() && segs[j + 1].kindCode != s.kindCode;
            s.nextKind = s.transition ? segs[j + 1].kindCode : kNoLinkMode;
        }
    }
}

void linkPreviousSegmentKinds(std::span<ComputeOperation> airplanes) {
    for (ComputeOperation& op : airplanes) {
        const std::span<SegmentState> segs = op.segments();
        for (std::size_t j = 0; j < segs.size(); ++j) {
            SegmentState& s = segs[j];
            // This mirrors the next-kind pass: with kinds {8, 8, 9}, only the last segment links
            // back, with previousKind 8.
            s.previousTransition = j > 0 && segs[j - 1].kindCode != s.kindCode;
            s.previousKind = s.previousTransition ? segs[j - 1].kindCode : kNoLinkMode;
        }
    }
}

void markFullEvaluation(std::span<ComputeOperation> airplanes) {
    // Distinct aircraft per path identifier; more than five share the path's evaluation.
    std::map<std::string, std::set<std::string>> aircraftOnPath;
    // The set counts each aircraft identifier once per track. Run-ups all share the empty pathId
    // but are exempt below.
    for (const ComputeOperation& op : airplanes) aircraftOnPath[op.pathId].insert(op.aircraftId);
    for (ComputeOperation& op : airplanes) {
        op.fullEvaluation = 1;
        // Six distinct aircraft on one track give every non-run-up operation on it fullEvaluation
        // 0; five leave it at 1.
        if (op.typeCode != kTypeRunup && aircraftOnPath[op.pathId].size() > 5)
            op.fullEvaluation = 0;
    }
}

void findReverseThrust(std::span<ComputeOperation> airplanes) {
    for (ComputeOperation& op : airplanes) {
        // Only thrust type 'L' is in pounds. Then the target is 60% of the maximum static thrust;
        // otherwise the target is a percent value just above 60.
        op.thrustInPounds = op.thrustType == 'L';
        op.firstReverseSegment = 0;
        const std::span<SegmentState> segs = op.segments();
        const float target =
            op.thrustInPounds ? static_cast<float>(0.6 * op.maxStaticThrust) : 60.000004f;
        for (std::size_t j = 0; j + 1 < segs.size(); ++j) {
            const SegmentState& roll = segs[j];
            // This reads the transition that linkNextSegmentKinds set. The loop does not stop at a
            // match, so the last landing roll directly followed by reverse thrust decides.
            if (!roll.transition || roll.kindCode != kEmissionsLandingRoll ||
                segs[j + 1].kindCode != kEmissionsReverseThrust)
                continue;
            op.firstReverseSegment = static_cast<int>(j + 1);
            op.reverseStartPoint = segs[j + 1].start;
            op.thresholdThrust = static_cast<float>(roll.thrustStart);
            // The thrust change per foot across that roll: from thrust 40 over 2000 ft to the
            // percent target, about 0.01.
            op.thrustPerFoot = static_cast<float>((target - roll.thrustStart) / roll.length);
        }
        op.reverseStep = 0;
        if (segs.empty()) continue;
        // Without a reverse-thrust pair, firstReverseSegment stays 0, so the start speed is the
        // first segment's.
        op.reverseStartSpeed = static_cast<float>(segs[at(op.firstReverseSegment)].speedStart);
        op.lastSpeed = static_cast<float>(segs.back().speedStart);
        op.reverseSteps =
            static_cast<int>(std::fabs(op.reverseStartSpeed - op.lastSpeed) * 0.05f + 1);
    }
}

void prepareThrustColumns(std::span<ComputeOperation> airplanes) {
    for (ComputeOperation& op : airplanes)
        if (op.npdBlock && !op.heloNoise)
            for (SegmentState& s : op.segments()) prepareThrustColumns(s, *op.npdBlock);
}

// ---- The tables ----------------------------------------------------------------------

void OperationTables::create(int count, const OperationSetupContext& context) {
    // Releasing first drops the previous run's operations and blocks. References returned by the
    // add methods stay valid only while no more than `count` operations are added, and a negative
    // count reserves nothing.
    release();
    context_ = context;
    operations_.reserve(at(std::max(count, 0)));
}

void OperationTables::release() {
    // The context is kept; only the tables and counters are reset.
    operations_.clear();
    blocks_.clear();
    airplaneCount_ = 0;
    segmentTotal_ = 0;
    multiConfig_ = false;
}

void OperationTables::createPath(ComputeOperation& op, const std::array<float, 3>& counts,
                                 const std::string& aircraftId) {
    // Each operation gets exactly one path, chosen by the variant. Only a full path carries
    // weights and, with detailed grids, an identity whose letter and identifiers the caller fills.
    if (context_.contourOnly) {
        op.compactPath = std::make_unique<ContourPath>();
        op.compactPath->counts = counts;
        return;
    }
    op.fullPath = std::make_unique<OperationPath>();
    op.fullPath->counts = counts;
    if (context_.detailedGrids) op.fullPath->detailed = DetailedGridIdentity{aircraftId, 0, {}};
}

void OperationTables::finishPath(ComputeOperation& op) {
    // This must follow the segment pushes, because it adds their count to the total. A compact
    // path gets no weights.
    segmentTotal_ += static_cast<int>(op.segments().size());
    op.terrain = context_.terrain;
    if (op.fullPath) setOperationWeights(*op.fullPath, context_.runMetricWeights);
}

const NoiseGroupNpd* OperationTables::linkNpdBlock(const engines::FlightPthReader& reader) {
    const PthOperation& record = reader.operation();
    ComputeOperation& op = operations_[at(airplaneCount_ - 1)];
    for (const auto& block : blocks_) {
        // Operations whose first A and P noise curve numbers match share one block. A reuse
        // returns null, so the caller handles only newly built blocks.
        if (block->firstACurve == record.frst_a_nois && block->firstPCurve == record.frst_p_nois) {
            op.npdBlock = block.get();
            return nullptr;
        }
    }
    blocks_.push_back(std::make_unique<NoiseGroupNpd>());
    buildNoiseGroupNpd(reader.noiseCurves(), record, *blocks_.back(), context_.npd);
    op.npdBlock = blocks_.back().get();
    return op.npdBlock;
}

ComputeOperation& OperationTables::addAirplane(const engines::FlightPthReader& reader) {
    const PthOperation& record = reader.operation();
    // The count rises with each airplane, so airplanes() and linkNpdBlock see this operation as
    // the latest airplane.
    ComputeOperation& op = operations_.emplace_back();
    ++airplaneCount_;
    fillAirplaneFields(op, record);
    createPath(op, record.numb_ops, op.aircraftId);
    std::vector<SegmentState>& segments =
        op.fullPath ? op.fullPath->segments : op.compactPath->segments;
    DetailedGridIdentity* identity =
        op.fullPath && op.fullPath->detailed ? &*op.fullPath->detailed : nullptr;
    if (reader.operationIsRunup()) {
        op.typeCode = kTypeRunup;
        op.operationLetter = 'R';
        if (op.fullPath)
            op.fullPath->runupDuration = reader.runup().duration;
        else
            op.compactPath->runupDuration = reader.runup().duration;
        if (identity)
            *identity = {
                op.aircraftId,
                'R',
                {reader.runup().runup_id, "---------", "---------", "---------", "---------"}};
        segments.push_back(makeRunupSegment(reader.runup(), context_.heightOffset));
    } else {
        const PthPath& path = reader.path();
        op.typeCode = airplaneKindCode(context_.contourOnly, record.op_type, path.op_type);
        op.operationLetter = path.op_type;
        // Run-ups never set pathId, so they all share the empty track name in markFullEvaluation.
        op.pathId = path.trk_id;
        if (!context_.contourOnly) {
            op.ownerCategory = record.owner_cat;
            multiConfig_ = record.owner_cat == 'S' || record.owner_cat == 's';
        }
        if (identity) {
            // The identity takes the operation record's type letter, while operationLetter above
            // takes the path's.
            identity->operationLetter = record.op_type;
            identity->identifiers = pathIdentifiers(path);
        }
        const std::vector<engines::PthSegment>& records = reader.segments();
        segments.reserve(records.size());
        for (std::size_t j = 0; j < records.size(); ++j)
            segments.push_back(
                makePathSegment(records[j], static_cast<int>(j), context_.heightOffset));
    }
    // Classification runs after the record's classes are copied in fillAirplaneFields, and before
    // finishPath.
    classify(op, context_);
    finishPath(op);
    return op;
}

ComputeOperation& OperationTables::addHelicopter(const engines::FlightPthReader& reader) {
    const PthHeloOperation& record = reader.heloOperation();
    const engines::PthHelicopter& helicopter = helicopterOf(reader.helicopters(), record.helo_id);
    ComputeOperation& op = operations_.emplace_back();
    // Helicopters do not raise airplaneCount_, so they stay outside airplanes() and the
    // post-passes.
    op.heloNoise = buildHelicopterNoise(helicopter, record, context_.npd);
    // The segments' heights hold the airport's terrain elevation when terrain is in use:
    // the helipad's must too, or no segment on it would count as on the ground.
    op.heloNoise->helipadHeight += context_.heightOffset;
    createPath(op, record.numb_ops, record.helo_id);
    op.aircraftId = record.helo_id;
    op.pathId = record.trk_id;
    op.spectralClasses = helicopter.noise.spect_nums;
    op.operationLetter = record.op_type;
    op.typeCode = helicopterKindCode(context_.contourOnly, record.op_type);
    // Only the contour-only variant with 'N' data uses lateral model 1; the standard variant
    // always uses 0.
    op.lateralModel = context_.contourOnly && helicopter.noise.model_type == 'N' ? 1 : 0;
    if (op.fullPath && op.fullPath->detailed) {
        op.fullPath->detailed->operationLetter = record.op_type;
        op.fullPath->detailed->identifiers = heloIdentifiers(record);
    }
    classify(op, context_);
    std::vector<SegmentState>& segments =
        op.fullPath ? op.fullPath->segments : op.compactPath->segments;
    const std::vector<engines::PthHeloSegment>& records = reader.heloSegments();
    segments.reserve(records.size());
    for (std::size_t j = 0; j < records.size(); ++j)
        segments.push_back(
            makeHelicopterSegment(records[j], static_cast<int>(j), context_.heightOffset));
    finishPath(op);
    return op;
}

void OperationTables::runPostPasses() {
    const std::span<ComputeOperation> planes = airplanes();
    // This order matters: findReverseThrust needs the transitions set by linkNextSegmentKinds.
    linkNextSegmentKinds(planes);
    linkPreviousSegmentKinds(planes);
    markFullEvaluation(planes);
    findReverseThrust(planes);
    prepareThrustColumns(planes);
}

}  // namespace apx::compute
