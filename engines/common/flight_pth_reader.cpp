/*
 * Reads a flight-path file strictly forward. open reads and checks the header, then fills left_
 * with how many reads each section still allows. Each read call first goes through enter, which
 * walks section_ past finished sections and counts the read. It then goes through reserve, which
 * refuses a read unless the file still holds the record plus minimumRest_, the least the unread
 * records can take. All errors funnel into fail, whose first text sticks, so every later call
 * fails too. readFixedGrid drives the reader section by section to reach the first fixed grid.
 */
#include "flight_pth_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <set>

#include "platform/base/input_file.h"

namespace apx::engines {

namespace {

// Shared formatter so every count, offset and size in error texts is printed the same way.
std::string number(int64_t v) { return std::to_string(v); }

// Builds labels such as "grid 2" that prefix per-record error texts.
std::string countLabel(const char* name, int64_t index) {
    return std::string(name) + " " + number(index);
}

}  // namespace

FlightPthReader::~FlightPthReader() { close(); }

// Also called from open and on each header failure, so the reader never keeps a half-open file or
// records from an earlier file.
void FlightPthReader::close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    noiseCurves_.clear();
    segments_.clear();
    helicopters_.clear();
    heloSegments_.clear();
    buffer_.clear();
}

// Keeps the first error only, so a later failure caused by an earlier one does not hide the cause.
// It always returns false so callers can return its result directly.
bool FlightPthReader::fail(std::string text) {
    if (error_.empty()) error_ = std::move(text);
    return false;
}

// close then reset must both run first. close drops the old file and records, and reset clears the
// error and counters, or an old error would make every read fail at once.
bool FlightPthReader::open(const std::string& path) {
    close();
    reset();
    // A device or a pipe in its place is refused before it is opened: a pipe would wait
    // for a writer.
    platform::InputStatus status{};
    file_ = platform::openRegularFile(path, "rb", status, &fileSize_);
    return readHeader(path, status);
}

// Falls back to the requested name when no case-insensitive match exists, so the open attempt
// reports its own failure.
bool FlightPthReader::open(const platform::FolderHandle& folder, const std::string& named) {
    close();
    reset();
    // The file in any letter case.
    const std::string name = folder.FindName(named).value_or(named);
    platform::InputStatus status{};
    file_ = folder.OpenFile(name, status, &fileSize_);
    return readHeader(folder.PathOf(name).string(), status);
}

// Closes the file on every failure after a successful open, so isOpen is true only for a file
// whose header was read and accepted.
bool FlightPthReader::readHeader(const std::string& path, platform::InputStatus status) {
    if (!file_) {
        if (status == platform::InputStatus::NotRegular)
            return fail(path + " is not a regular file");
        return fail("cannot open " + path + ": " + std::strerror(errno));
    }
    // Checked against the size reported at open, before any read, so a short file gives a size
    // message rather than a short-read one.
    if (fileSize_ < PthHeader::kSize) {
        close();
        return fail("the file has " + number(static_cast<int64_t>(fileSize_)) +
                    " bytes, fewer than the " + number(PthHeader::kSize) + " of its header");
    }
    if (!readBytes(PthHeader::kSize)) {
        close();
        return false;
    }
    // headerRead_ is set before validation, so header() stays usable for diagnostics even when
    // validateHeader rejects it.
    header_ = readRecord<PthHeader>(buffer_.data());
    headerRead_ = true;
    if (!validateHeader()) {
        close();
        return false;
    }
    return true;
}

// Puts every counter and current record back to its default state. Indices start at -1 so the
// first read's increment makes them 0.
void FlightPthReader::reset() {
    error_.clear();
    headerRead_ = false;
    fileSize_ = position_ = minimumRest_ = 0;
    section_ = kNoise;
    std::fill(std::begin(left_), std::end(left_), 0);
    header_ = {};
    operation_ = {};
    runup_ = {};
    path_ = {};
    heloOperation_ = {};
    grid_ = {};
    popPoint_ = {};
    locPoint_ = {};
    scrPoint_ = {};
    operationIndex_ = heloOperationIndex_ = -1;
}

// Sums the least bytes every counted record needs. If a header promises more records than the file
// can hold, it is refused before any section is read or any vector sized.
bool FlightPthReader::validateHeader() {
    const PthHeader& h = header_;
    uint64_t minimum = 0;
    for (const PthHeaderCount& c : pthHeaderCounts(h)) {
        if (c.count < 0)
            return fail(std::string(c.name) + " is negative (" + number(c.count) + ")");
        // The sum is unsigned 64-bit and negative counts are refused first, so a large count
        // cannot wrap into a small minimum.
        minimum += static_cast<uint64_t>(c.count) * c.minimumSize;
    }
    // Example: a 1000-byte file with a 200-byte header and counts needing 900 more fails here,
    // since 1100 > 1000.
    if (PthHeader::kSize + minimum > fileSize_) {
        return fail("the file has " + number(static_cast<int64_t>(fileSize_)) +
                    " bytes, but the header's counts need at least " +
                    number(static_cast<int64_t>(PthHeader::kSize + minimum)));
    }
    // The refinement limit is checked only when contours are requested.
    if (h.do_contours == 'Y' && h.rs_refine > kMaxRefinementLevel) {
        return fail("rs_refine " + number(h.rs_refine) + " is more than the " +
                    number(kMaxRefinementLevel) + " refinement levels a contour grid can have");
    }
    // This sum is the starting minimumRest_. Each section read subtracts its share before
    // reserving, so the total goes down as the file is consumed.
    minimumRest_ = minimum;
    // The two whole sections are one read each; the others one read per record.
    left_[kNoise] = 1;
    left_[kOperations] = h.numb_apln_ops;
    left_[kHelicopters] = 1;
    left_[kHeloOperations] = h.numb_helo_ops;
    left_[kGrids] = h.numb_grid;
    left_[kPop] = h.numb_pop_pts;
    left_[kLoc] = h.numb_loc_pts;
    left_[kScr] = h.numb_scr_pts;
    return true;
}

// Moves past finished sections to `s` and counts one read of it.
bool FlightPthReader::enter(Section s, const char* what) {
    // A sticky error stops every later read here, before any file access.
    if (failed()) return false;
    if (!file_) return fail("the flight-path file is not open");
    // Noise curves and helicopters are one read each and start at left_ = 1. That section still
    // counts as finished when the header's count is zero, so it may be skipped without being read.
    auto finished = [&](Section t) {
        if (left_[t] == 0) return true;
        if (t == kNoise) return header_.numb_noise == 0;
        if (t == kHelicopters) return header_.numb_helo == 0;
        return false;
    };
    while (section_ < s && finished(section_)) section_ = static_cast<Section>(section_ + 1);
    if (section_ < s) {
        return fail(std::string("cannot read ") + what +
                    " before the records that come first in the file");
    }
    // Fails both when the section is already behind section_ and when its reads are used up. For
    // example, a fourth readGrid with numb_grid 3 fails here.
    if (section_ > s || left_[s] == 0) return fail(std::string("no more ") + what + " in the file");
    // Decremented before the record is read, so a failed read still uses up its turn; the sticky
    // error stops further reads anyway.
    --left_[s];
    return true;
}

// Requires room for this record and for everything still unread after it. Example: position 500, a
// 100-byte record and minimumRest_ 300 fit a 900-byte file exactly; they do not fit an 899-byte
// one.
bool FlightPthReader::reserve(uint64_t bytes, const std::string& what) {
    if (position_ + bytes + minimumRest_ <= fileSize_) return true;
    return fail("the file is too short: " + what + " needs " + number(static_cast<int64_t>(bytes)) +
                " bytes at offset " + number(static_cast<int64_t>(position_)) +
                (minimumRest_ ? " and the records after it at least " +
                                    number(static_cast<int64_t>(minimumRest_)) + " more"
                              : std::string()) +
                ", but the file has " + number(static_cast<int64_t>(fileSize_)) + " bytes");
}

// Reuses one buffer for every record. A zero-byte read skips fread, so an empty section still
// succeeds.
bool FlightPthReader::readBytes(size_t n) {
    buffer_.resize(n);
    if (n && std::fread(buffer_.data(), 1, n, file_) != n) {
        return fail("the file ends early at offset " + number(static_cast<int64_t>(position_)));
    }
    position_ += n;
    return true;
}

template <class R>
bool FlightPthReader::readOne(R& r, const std::string& what) {
    // Reserve runs before the read, so a record the file cannot hold is never requested from
    // fread.
    if (!reserve(R::kSize, what) || !readBytes(R::kSize)) return false;
    r = readRecord<R>(buffer_.data());
    return true;
}

template <class R>
bool FlightPthReader::readMany(std::vector<R>& out, int64_t count, const std::string& what) {
    // The output is emptied first, so a failed read never leaves records from a previous call.
    out.clear();
    if (count < 0) return fail(what + ": the count is negative (" + number(count) + ")");
    // The count is non-negative here, and reserve has already compared the byte total with the
    // file size, so reserve(count) below cannot ask for more than the file holds.
    const uint64_t bytes = static_cast<uint64_t>(count) * R::kSize;
    if (!reserve(bytes, what) || !readBytes(bytes)) return false;
    out.reserve(static_cast<size_t>(count));
    for (int64_t i = 0; i < count; ++i) out.push_back(readRecord<R>(buffer_.data() + i * R::kSize));
    return true;
}

bool FlightPthReader::readNoiseCurves() {
    if (!enter(kNoise, "airplane noise curves")) return false;
    // This section's own bytes come off minimumRest_ before reserve, so they are not counted
    // twice: once as the read and once as the rest.
    minimumRest_ -= static_cast<uint64_t>(header_.numb_noise) * PthNoiseCurve::kSize;
    if (!readMany(noiseCurves_, header_.numb_noise, "the airplane noise curves")) return false;
    std::set<std::string> groups;
    for (const PthNoiseCurve& c : noiseCurves_) groups.insert(c.noise_id);
    // The number of distinct noise_id values may be at most numb_ngroup. Duplicates across curves
    // are allowed.
    if (groups.size() > static_cast<size_t>(header_.numb_ngroup)) {
        return fail("the noise curves name " + number(static_cast<int64_t>(groups.size())) +
                    " noise identifiers, more than numb_ngroup (" + number(header_.numb_ngroup) +
                    ")");
    }
    return true;
}

// A first index whose count is 0 is not used and may hold anything.
bool FlightPthReader::checkCurveRange(int16_t first, int16_t count, const char* family) {
    // A zero count is accepted whatever the first index holds.
    if (count == 0) return true;
    // The int16 operands are promoted to int, so first + count cannot overflow. Example: first 8
    // and count 3 need at least 11 noise curves.
    if (count > 0 && first >= 0 && first + count <= header_.numb_noise) return true;
    return fail(countLabel("airplane operation", operationIndex_) + ": frst_" + family + "_nois " +
                number(first) + " and numb_" + family + "_nois " + number(count) +
                " lie outside the " + number(header_.numb_noise) + " noise curves");
}

bool FlightPthReader::readOperation() {
    if (!enter(kOperations, "airplane operations")) return false;
    ++operationIndex_;
    // The operation's counted minimum comes off minimumRest_ before its record, run-up or path and
    // segments are reserved.
    minimumRest_ -= kPthMinOperation;
    const std::string label = countLabel("airplane operation", operationIndex_);
    if (!readOne(operation_, label)) return false;
    if (!checkCurveRange(operation_.frst_a_nois, operation_.numb_a_nois, "a") ||
        !checkCurveRange(operation_.frst_p_nois, operation_.numb_p_nois, "p")) {
        return false;
    }
    // Clears the previous operation's path and segments, so a run-up operation never shows a stale
    // path through the accessors.
    path_ = PthPath{};
    segments_.clear();
    // A run-up operation is followed by a single run-up record and no path or segments.
    if (operationIsRunup()) return readOne(runup_, label + "'s run-up");
    if (!readOne(path_, label + "'s path")) return false;
    return readMany(segments_, path_.numb_segs, label + "'s segments");
}

bool FlightPthReader::readHelicopter(int index) {
    const std::string label = countLabel("helicopter", index);
    PthHelicopter helo;
    // Only the fixed noise record's size is subtracted. The curve and directivity reads after it
    // are reserved against the same minimumRest_.
    minimumRest_ -= PthHeloNoise::kSize;
    if (!readOne(helo.noise, label)) return false;
    const PthHeloNoise& n = helo.noise;
    // numb_direc is bounded before readMany uses it as a count.
    if (n.numb_direc > kMaxDirectivity) {
        return fail(label + ": numb_direc " + number(n.numb_direc) + " is more than " +
                    number(kMaxDirectivity));
    }
    if (!readMany(helo.curves_a, n.numb_npd_a, label + "'s A-weighted curves") ||
        !readMany(helo.curves_p, n.numb_npd_p, label + "'s perceived-noise curves") ||
        !readMany(helo.directivity, n.numb_direc, label + "'s directivity records")) {
        return false;
    }
    // Checks the indices in both curve families after all of them are read. A failure leaves the
    // helicopter out of helicopters_.
    for (const auto* curves : {&helo.curves_a, &helo.curves_p}) {
        for (const PthHeloCurve& c : *curves) {
            if (c.npd_index < 0 || c.npd_index >= kHeloNpdModes) {
                return fail(label + ": a curve's npd_index " + number(c.npd_index) +
                            " is outside 0 to " + number(kHeloNpdModes - 1));
            }
        }
    }
    helicopters_.push_back(std::move(helo));
    return true;
}

bool FlightPthReader::readHelicopters() {
    if (!enter(kHelicopters, "helicopters")) return false;
    helicopters_.clear();
    // Reads every helicopter in one call because the section counts as a single read. A failure
    // stops at the failing helicopter, keeping the ones already read.
    for (int i = 0; i < header_.numb_helo; ++i) {
        if (!readHelicopter(i)) return false;
    }
    return true;
}

bool FlightPthReader::readHeloOperation() {
    if (!enter(kHeloOperations, "helicopter operations")) return false;
    ++heloOperationIndex_;
    // Set before the read, so a record that fails to read is left with this marker instead of the
    // previous operation's identifier.
    heloOperation_.helo_id = "??????????";  // marks a record that failed to read
    heloSegments_.clear();
    minimumRest_ -= PthHeloOperation::kSize;
    const std::string label = countLabel("helicopter operation", heloOperationIndex_);
    if (!readOne(heloOperation_, label)) return false;
    const PthHeloOperation& op = heloOperation_;
    // helo_index must name one of the header's helicopters. Example: with numb_helo 2, only 0 and
    // 1 are accepted.
    if (op.helo_index < 0 || op.helo_index >= header_.numb_helo) {
        return fail(label + ": helo_index " + number(op.helo_index) + " names none of the " +
                    number(header_.numb_helo) + " helicopters");
    }
    if (!readMany(heloSegments_, op.numb_segs, label + "'s segments")) return false;
    for (const PthHeloSegment& s : heloSegments_) {
        if (s.npd_index < 0 || s.npd_index >= kHeloNpdModes) {
            return fail(label + ": a segment's NPD mode index " + number(s.npd_index) +
                        " is outside 0 to " + number(kHeloNpdModes - 1));
        }
    }
    return true;
}

bool FlightPthReader::readGrid() {
    if (!enter(kGrids, "grids")) return false;
    minimumRest_ -= PthGrid::kSize;
    // enter has already decremented left_, so with numb_grid 3 the first grid is labelled 3 - 2 -
    // 1 = 0.
    const std::string label = countLabel("grid", header_.numb_grid - left_[kGrids] - 1);
    if (!readOne(grid_, label)) return false;
    if (grid_.numb_i < 0 || grid_.numb_j < 0) {
        return fail(label + ": numb_i " + number(grid_.numb_i) + " or numb_j " +
                    number(grid_.numb_j) + " is negative");
    }
    // Written as first_row > INT16_MAX - numb_i, so the bound is tested without computing
    // first_row + numb_i.
    if (grid_.first_row < 0 || grid_.first_row > INT16_MAX - grid_.numb_i) {
        return fail(label + ": first row " + number(grid_.first_row) + " is outside 0 to " +
                    number(INT16_MAX - grid_.numb_i));
    }
    grid_.numb_points = int32_t{grid_.numb_i} * grid_.numb_j;
    return true;
}

bool FlightPthReader::readPopPoint() {
    if (!enter(kPop, "population points")) return false;
    minimumRest_ -= PthPopPoint::kSize;
    return readOne(popPoint_, "a population point");
}

bool FlightPthReader::readLocPoint() {
    if (!enter(kLoc, "location points")) return false;
    minimumRest_ -= PthLocPoint::kSize;
    return readOne(locPoint_, "a location point");
}

bool FlightPthReader::readScrPoint() {
    if (!enter(kScr, "screening points")) return false;
    minimumRest_ -= PthScrPoint::kSize;
    return readOne(scrPoint_, "a screening point");
}

// The reader only moves forward, so every earlier section must be read in order to reach the
// grids, even though their records are discarded.
bool readFixedGrid(const std::string& path, PthGrid& out) {
    FlightPthReader r;
    if (!r.open(path) || !r.readNoiseCurves()) return false;
    const PthHeader& h = r.header();
    for (int k = 0; k < h.numb_apln_ops; ++k)
        if (!r.readOperation()) return false;
    if (!r.readHelicopters()) return false;
    for (int k = 0; k < h.numb_helo_ops; ++k)
        if (!r.readHeloOperation()) return false;
    for (int k = 0; k < h.numb_grid; ++k) {
        if (!r.readGrid()) return false;
        // Returns at the first grid of type 'F'; later grids are not read.
        if (r.grid().grid_type == 'F') {
            out = r.grid();
            return true;
        }
    }
    // Reached when none of the numb_grid grids is of type 'F', including when there are no grids
    // at all.
    return false;
}

}  // namespace apx::engines
