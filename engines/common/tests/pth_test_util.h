/*
 * Models a whole flight-path file as one vector per section and moves it to and from disk through
 * FlightPthWriter and FlightPthReader. samplePthFile ends with setCounts, which copies every list
 * size into the header and into the count fields of the records that own the lists. readPthFile
 * depends on those header counts to know how many operations, grids and points to read.
 * writePthFile and readPthFile walk the sections in the same order, so a model that survives both
 * compares equal through the defaulted operator==. readBytes and writeBytes let a test alter a
 * written file directly.
 */
#pragma once
// A small but complete flight-path file for the tests: every section, written through the
// writer and read back through the reader.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engines/common/flight_pth_reader.h"
#include "engines/common/flight_pth_writer.h"

namespace pthtest {

using namespace apx::engines;

// The defaulted equality compares all four members, including whichever of runup or path the file
// does not carry for this operation.
struct PthOperationRecords {
    PthOperation op;
    PthRunup runup;  // when op.op_type is 'R'
    PthPath path;    // otherwise
    std::vector<PthSegment> segments;
    bool operator==(const PthOperationRecords&) const = default;
};

struct PthHeloOperationRecords {
    PthHeloOperation op;
    std::vector<PthHeloSegment> segments;
    bool operator==(const PthHeloOperationRecords&) const = default;
};

// Header counts are not kept in step with the vectors automatically; setCounts must run after any
// change to the lists.
struct PthFile {
    PthHeader header;
    std::vector<PthNoiseCurve> curves;
    std::vector<PthOperationRecords> operations;
    std::vector<PthHelicopter> helicopters;
    std::vector<PthHeloOperationRecords> heloOperations;
    std::vector<PthGrid> grids;
    std::vector<PthPopPoint> popPoints;
    std::vector<PthLocPoint> locPoints;
    std::vector<PthScrPoint> scrPoints;
    bool operator==(const PthFile&) const = default;

    // Sets the header's counts (and each record's own counts) from the contents.
    void setCounts() {
        // Each cast narrows a size to its field, 16-bit for numb_noise and the per-record counts,
        // so those lists must stay under 32768 entries. numb_ngroup is not touched here and keeps
        // what the caller set.
        header.numb_noise = static_cast<int16_t>(curves.size());
        header.numb_apln_ops = static_cast<int32_t>(operations.size());
        // A run-up operation has no segments, so its path.numb_segs becomes 0.
        for (auto& o : operations) o.path.numb_segs = static_cast<int16_t>(o.segments.size());
        header.numb_helo = static_cast<int32_t>(helicopters.size());
        for (auto& h : helicopters) {
            h.noise.numb_npd_a = static_cast<int16_t>(h.curves_a.size());
            h.noise.numb_npd_p = static_cast<int16_t>(h.curves_p.size());
            h.noise.numb_direc = static_cast<int16_t>(h.directivity.size());
        }
        header.numb_helo_ops = static_cast<int32_t>(heloOperations.size());
        for (auto& o : heloOperations) o.op.numb_segs = static_cast<int16_t>(o.segments.size());
        header.numb_grid = static_cast<int32_t>(grids.size());
        header.numb_pop_pts = static_cast<int32_t>(popPoints.size());
        header.numb_loc_pts = static_cast<int32_t>(locPoints.size());
        header.numb_scr_pts = static_cast<int32_t>(scrPoints.size());
    }
    // Leaves the grids as the only receivers.
    void clearPoints() {
        // The header counts are left as they were; call setCounts afterwards so the three point
        // counts read 0 again.
        popPoints.clear();
        locPoints.clear();
        scrPoints.clear();
    }
};

// Levels fall by 3.5 per distance from first, so npdLevels(92) gives 92, 88.5, 85 and so on for
// kNpdDistances entries.
inline NpdLevels npdLevels(float first) {
    NpdLevels l{};
    for (int i = 0; i < kNpdDistances; ++i) l[i] = first - 3.5f * i;
    return l;
}

// The run metric by name and family, with every period weighed alike.
inline void setMetric(PthHeader& h, std::string id, char family, float time = 0) {
    h.metric_id = std::move(id);
    h.metric_type = family;
    h.metric_weight = {1, 1, 1};
    h.metric_time = time;
}

// Everything but the five arguments is fixed for each segment built here. The direction (0.9950,
// 0, 0.0998) is near unit length: 0.990 + 0.010 ≈ 1.
inline PthSegment segment(float x, float z, float speed, float thrust, float length) {
    PthSegment s;
    s.x = x;
    s.y = -250.5f;
    s.z = z;
    s.unit = {0.9950f, 0.0f, 0.0998f};
    s.length = length;
    s.speed = speed;
    s.d_spd = 10;
    s.thrust = thrust;
    s.d_thr = -500;
    s.op = 'D';
    s.flaps = "T-15";
    s.bank = 0;
    s.duration = 12.5f;
    s.emissionsMode = 2;
    return s;
}

// Two noise curves, a departure with three segments, a run-up, one helicopter with an
// approach, a standard and a fixed grid and a few points.
inline PthFile samplePthFile() {
    PthFile f;
    PthHeader& h = f.header;
    h.case_id = "/studies/demo/SCEN1/CASE1";
    h.aprt_lat = 38.123456;
    h.aprt_long = -77.654321;
    h.aprt_elev = 313.5f;
    h.aprt_temp = 59;
    h.aprt_press = 29.92f;
    h.aprt_humidity = 70;
    h.rs_refine = 4;
    h.rs_toler = 1;
    h.min_level = 55;
    h.max_level = 85;
    h.run_type = 'S';
    h.metric_id = "DNL";
    h.fq_type = 'A';
    h.metric_type = 'E';
    h.metric_weight = {1, 1, 10};
    h.metric_time = 49.37f;
    h.modify_npd = 0;
    h.do_terrain = 'N';
    h.ground_type = 'S';
    h.nodata_terrain_elev = -9999;
    h.do_contours = 'N';
    h.do_standard_grids = 1;
    h.do_100_percent = 1;
    h.use_boundary_file = 'N';
    h.do_metrics[kSwitchDnl] = 1;
    h.numb_ngroup = 1;

    // Both curves share one identifier and differ in thrust and in the letter after it; the layout
    // test reads the second.
    f.curves.push_back({"CFM563", 'A', 4000, 'A', npdLevels(92), npdLevels(85)});
    f.curves.push_back({"CFM563", 'A', 22000, 'D', npdLevels(101), npdLevels(94)});

    PthOperationRecords dep;
    dep.op = {"737JT1",        'J',   'C', 'D', {1.5f, 0.25f, 0.125f}, 0, 2, 0, 0, 'I',
              {201, 101, 101}, 22000, 'L'};
    dep.path = {'D', "STANDARD", "1", "RW09", "D1", "0", 0};
    dep.segments = {segment(0, 0, 10, 20000, 6000), segment(6000, 0, 160, 20000, 24186),
                    segment(30000, 3000, 200, 18000, 1)};
    // The last segment gets zero change of speed and thrust and zero duration, where segment()
    // sets 10, -500 and 12.5.
    dep.segments.back().d_spd = 0;
    dep.segments.back().d_thr = 0;
    dep.segments.back().duration = 0;
    f.operations.push_back(dep);

    PthOperationRecords runup;
    // This copy of the departure's operation has op_type 'R', so writePthFile writes its run-up
    // record and no path or segments.
    runup.op = dep.op;
    runup.op.op_type = 'R';
    runup.op.numb_ops = {2, 0, 0};
    runup.runup = {"RU1", 1200.5f, -300.25f, 270, 85, 120, kEmissionsRunup};
    f.operations.push_back(runup);

    PthHelicopter helo;
    // The counts in this record are filled later by setCounts from curves_a, curves_p and
    // directivity, giving 2, 1 and 1.
    helo.noise = {"H1",
                  0,
                  35.5f,
                  395,
                  9000,
                  {60, 70, 100},
                  {1, 2, 3},
                  {4, 5, 6},
                  {7, 8, 9},
                  'I',
                  {301, 302, 303},
                  0,
                  0,
                  0};
    helo.curves_a = {{'A', 0, 'L', npdLevels(90), npdLevels(82)},
                     {'A', 2, 'C', npdLevels(88), npdLevels(80)}};
    helo.curves_p = {{'P', 0, 'R', npdLevels(99), npdLevels(91)}};
    PthDirectivity d;
    d.ground_type = 'S';
    d.op_mode = 'G';
    for (int i = 0; i < 25; ++i) d.levels[i] = -6.0f + 0.5f * i;
    helo.directivity = {d};
    f.helicopters.push_back(helo);

    PthHeloOperationRecords app;
    // setCounts replaces this operation's segment count with 2, the size of app.segments.
    app.op = {"H1", 0, 'A', "HAPP", "1", "H1PAD", "HA1", "0", 9000, {3, 1, 0}, 1, 0, 12.5f};
    app.segments = {{-5000, 0, 500, {1, 0, -0.1f}, 5025, 80, -20, 60, 90, 0},
                    {0, 0, 0, {1, 0, 0}, 0, 60, 0, 30, 90, 5}};
    f.heloOperations.push_back(app);

    // G1 is a standard grid with zero angle and cleared flags; C1 is a fixed grid rotated by 30
    // with both flags set.
    f.grids.push_back(
        {"G1", 'S', -12152.2f, -12152.2f, 0, 6076.1f, 6076.1f, 5, 5, 65, 0, 0, 0, 24, 25});
    f.grids.push_back({"C1", 'F', -1000, -2000, 30, 500, 250, 3, 4, 65, 1, 10, 1, 24, 99});
    f.popPoints = {{"TRACT 0001.02", 1500, 2500}, {"TRACT 0002", -1500, 250}};
    f.locPoints = {{"SCHOOL", 4000, 100, 25}};
    f.scrPoints = {{"SCR1", -3000, 7000}};
    // setCounts runs last so every count matches the lists built above.
    f.setCounts();
    return f;
}

// Once a write fails, ok stays false and && skips every later write and the commit, so commit runs
// only when every write succeeded.
inline bool writePthFile(const PthFile& f, const std::string& path, std::string* error = nullptr) {
    FlightPthWriter w;
    bool ok = w.open(path) && w.write(f.header);
    for (const auto& c : f.curves) ok = ok && w.write(c);
    for (const auto& o : f.operations) {
        ok = ok && w.write(o.op);
        // A run-up operation carries one run-up record; every other operation carries a path
        // followed by its segments.
        if (o.op.op_type == 'R') {
            ok = ok && w.write(o.runup);
        } else {
            ok = ok && w.write(o.path);
            for (const auto& s : o.segments) ok = ok && w.write(s);
        }
    }
    for (const auto& h : f.helicopters) {
        ok = ok && w.write(h.noise);
        for (const auto& c : h.curves_a) ok = ok && w.write(c);
        for (const auto& c : h.curves_p) ok = ok && w.write(c);
        for (const auto& d : h.directivity) ok = ok && w.write(d);
    }
    for (const auto& o : f.heloOperations) {
        ok = ok && w.write(o.op);
        for (const auto& s : o.segments) ok = ok && w.write(s);
    }
    for (const auto& g : f.grids) ok = ok && w.write(g);
    for (const auto& p : f.popPoints) ok = ok && w.write(p);
    for (const auto& p : f.locPoints) ok = ok && w.write(p);
    for (const auto& p : f.scrPoints) ok = ok && w.write(p);
    ok = ok && w.commit();
    // The writer's error text is copied whether or not anything failed.
    if (error) *error = w.error();
    return ok;
}

// Reads `count` records of one kind, each by `read` and taken by `get`.
template <class Read, class Get, class T>
bool readEach(FlightPthReader& r, int count, Read read, Get get, std::vector<T>& into) {
    // Reading stops at the first failed read, and records read before it stay in into.
    for (int i = 0; i < count; ++i) {
        if (!(r.*read)()) return false;
        into.push_back((r.*get)());
    }
    return true;
}

// Reads every section in order; false with the reader's error when a read fails.
inline bool readPthFile(FlightPthReader& r, PthFile& f) {
    // No read call comes before header(), so r must already hold the header; its counts drive the
    // loops below.
    f.header = r.header();
    if (!r.readNoiseCurves()) return false;
    f.curves = r.noiseCurves();
    for (int i = 0; i < f.header.numb_apln_ops; ++i) {
        if (!r.readOperation()) return false;
        // The run-up is taken only when the reader reports one, otherwise a default PthRunup,
        // matching how samplePthFile leaves the departure's run-up.
        f.operations.push_back(
            {r.operation(), r.operationIsRunup() ? r.runup() : PthRunup{}, r.path(), r.segments()});
    }
    if (!r.readHelicopters()) return false;
    f.helicopters = r.helicopters();
    for (int i = 0; i < f.header.numb_helo_ops; ++i) {
        if (!r.readHeloOperation()) return false;
        f.heloOperations.push_back({r.heloOperation(), r.heloSegments()});
    }
    // Grids, popPoints, locPoints and scrPoints are read in writePthFile's order; && stops at the
    // first section whose read fails.
    return readEach(r, f.header.numb_grid, &FlightPthReader::readGrid, &FlightPthReader::grid,
                    f.grids) &&
           readEach(r, f.header.numb_pop_pts, &FlightPthReader::readPopPoint,
                    &FlightPthReader::popPoint, f.popPoints) &&
           readEach(r, f.header.numb_loc_pts, &FlightPthReader::readLocPoint,
                    &FlightPthReader::locPoint, f.locPoints) &&
           readEach(r, f.header.numb_scr_pts, &FlightPthReader::readScrPoint,
                    &FlightPthReader::scrPoint, f.scrPoints);
}

inline std::string readBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    // A file that cannot be opened gives an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeBytes(const std::filesystem::path& p, const std::string& bytes) {
    // trunc drops earlier contents, and binary keeps the bytes exactly as given.
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace pthtest
