#pragma once
// The records of the flight-path file (flight.pth), the one file through which the flight
// engine hands a case to the noise engine. Each record is a plain struct whose `layout`
// lists its fields in file order; the file is packed and little-endian, texts are
// zero-terminated in fixed widths, and 4-byte pointer slots are written as 0 and skipped.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engines/common/pth_fields.h"

namespace apx::engines {

// Indexes of the sixteen metric switches of `PthHeader::do_metrics`.
enum PthMetricSwitch : int {
    kSwitchDnl,
    kSwitchCnel,
    kSwitchLaeq,
    kSwitchLaeqd,
    kSwitchLaeqn,
    kSwitchSel,
    kSwitchLamax,
    kSwitchTala,
    kSwitchNef,
    kSwitchWecpnl,
    kSwitchEpnl,
    kSwitchPnltm,
    kSwitchTapnl,
    kSwitchCexp,
    kSwitchLcmax,
    kSwitchTalc
};

inline constexpr int kNpdDistances = 10;
using NpdLevels = std::array<float, kNpdDistances>;

// The deepest refinement a contour grid may ask for (rs_refine); a top cell's index grid
// has 2^(rs_refine - 2) + 1 positions along each edge.
inline constexpr int16_t kMaxRefinementLevel = 14;

struct PthHeader {
    static constexpr size_t kSize = 1662;
    static constexpr size_t kCaseIdWidth = 255;
    std::string case_id;  // the case folder's full path; empty when it does not fit
    double aprt_lat = 0;
    double aprt_long = 0;
    float aprt_elev = 0;
    float aprt_temp = 0;
    float aprt_press = 0;
    float aprt_humidity = 0;
    int16_t rs_refine = 0;
    float rs_toler = 0;
    float min_level = 0;
    float max_level = 0;
    char run_type = 0;
    std::string metric_id;
    char fq_type = 0;
    char metric_type = 0;
    std::array<float, 3> metric_weight{};
    float metric_time = 0;
    char modify_npd = 0;  // 1 or 0
    char do_terrain = 0;
    char ground_type = 0;
    std::string terrain_dir;
    int32_t nodata_terrain_elev = -9999;  // metres
    std::string ground_file;
    std::string ambient_file;
    std::string boundary_file;
    std::string spectra_file;
    char do_contours = 0;
    char do_standard_grids = 0;  // 1 or 0
    char do_detailed_grids = 0;
    char do_100_percent = 0;
    char use_boundary_file = 0;
    std::array<char, 16> do_metrics{};  // by PthMetricSwitch
    int16_t numb_ngroup = 0;
    int16_t numb_noise = 0;
    int32_t numb_apln_ops = 0;
    int32_t numb_helo = 0;
    int32_t numb_helo_ops = 0;
    int32_t numb_grid = 0;
    int32_t numb_pop_pts = 0;
    int32_t numb_loc_pts = 0;
    int32_t numb_scr_pts = 0;

    bool operator==(const PthHeader&) const = default;

    template <class Io, class R>
    static void layout(Io& io, R& r) {
        io.text(r.case_id, kCaseIdWidth);
        io.f64(r.aprt_lat);
        io.f64(r.aprt_long);
        io.f32(r.aprt_elev);
        io.f32(r.aprt_temp);
        io.f32(r.aprt_press);
        io.f32(r.aprt_humidity);
        io.i16(r.rs_refine);
        io.f32(r.rs_toler);
        io.f32(r.min_level);
        io.f32(r.max_level);
        io.ch(r.run_type);
        io.text(r.metric_id, 7);
        io.ch(r.fq_type);
        io.ch(r.metric_type);
        io.f32s(r.metric_weight);
        io.f32(r.metric_time);
        io.ch(r.modify_npd);
        io.ch(r.do_terrain);
        io.ch(r.ground_type);
        io.text(r.terrain_dir, 255);
        io.i32(r.nodata_terrain_elev);
        io.text(r.ground_file, 255);
        io.text(r.ambient_file, 255);
        io.text(r.boundary_file, 255);
        io.text(r.spectra_file, 255);
        io.ch(r.do_contours);
        io.ch(r.do_standard_grids);
        io.ch(r.do_detailed_grids);
        io.ch(r.do_100_percent);
        io.ch(r.use_boundary_file);
        io.chs(r.do_metrics);
        io.i16(r.numb_ngroup);
        io.i16(r.numb_noise);
        io.i32(r.numb_apln_ops);
        io.i32(r.numb_helo);
        io.i32(r.numb_helo_ops);
        io.i32(r.numb_grid);
        io.i32(r.numb_pop_pts);
        io.i32(r.numb_loc_pts);
        io.i32(r.numb_scr_pts);
    }
};

// One NPD curve of an airplane noise identifier.
struct PthNoiseCurve {
    static constexpr size_t kSize = 99;
    std::string noise_id;
    char fq_type = 0;  // family 'A' or 'P'
    float thrust = 0;
    char op_type = 0;  // 'A', 'D', 'X'
    NpdLevels exposure{};
    NpdLevels maximum{};

    bool operator==(const PthNoiseCurve&) const = default;

    template <class Io, class R>
    static void layout(Io& io, R& r) {
        io.text(r.noise_id, 13);
        io.ch(r.fq_type);
        io.f32(r.thrust);
        io.ch(r.op_type);
        io.f32s(r.exposure);
        io.f32s(r.maximum);
    }
};

struct PthOperation {
    static constexpr size_t kSize = 58;
    std::string acft_id;
    char eng_type = 0;
    char owner_cat = 0;
    char op_type = 0;  // 'R' is followed by a PthRunup, anything else by a PthPath
    std::array<float, 3> numb_ops{};
    int16_t frst_a_nois = 0;
    int16_t numb_a_nois = 0;
    int16_t frst_p_nois = 0;
    int16_t numb_p_nois = 0;
    char model_type = 0;
    std::array<int32_t, 3> spect_nums{};
    double stat_thrust = 0;
    char thrust_type = 0;

    bool operator==(const PthOperation&) const = default;

    template <class Io, class R>
    static void layout(Io& io, R& r) {
        io.text(r.acft_id, 13);
        io.ch(r.eng_type);
        io.ch(r.owner_cat);
        io.ch(r.op_type);
        io.f32s(r.numb_ops);
        io.i16(r.frst_a_nois);
        io.i16(r.numb_a_nois);
        io.i16(r.frst_p_nois);
        io.i16(r.numb_p_nois);
        io.ch(r.model_type);
        io.i32s(r.spect_nums);
        io.f64(r.stat_thrust);
        io.ch(r.thrust_type);
    }
};

inline constexpr int32_t kEmissionsRunup = 11;

struct PthRunup {
    static constexpr size_t kSize = 33;
    std::string runup_id;
    float x = 0;
    float y = 0;
    float heading = 0;
    float thrust = 0;
    float duration = 0;
    int32_t emissionsMode = kEmissionsRunup;

    bool operator==(const PthRunup&) const = default;

    template <class Io, class R>
    static void layout(Io& io, R& r) {
        io.text(r.runup_id, 9);
        io.f32(r.x);
        io.f32(r.y);
        io.f32(r.heading);
        io.f32(r.thrust);
        io.f32(r.duration);
        io.i32(r.emissionsMode);
    }
};

struct PthPath {
    static constexpr size_t kSize = 34;
    char op_type = 0;
    std::string profile_id;
    std::string stage;
    std::string rwy_id;
    std::string trk_id;
    std::string sub_trk;
    int16_t numb_segs = 0;

    bool operator==(const PthPath&) const = default;

    template <class Io, class R>
    static void layout(Io& io, R& r) {
        io.ch(r.op_type);
        io.text(r.profile_id, 9);
        io.text(r.stage, 2);
        io.text(r.rwy_id, 9);
        io.text(r.trk_id, 9);
        io.text(r.sub_trk, 2);
        io.i16(r.numb_segs);
    }
};

struct PthSegment {
    static constexpr size_t kSize = 64;
    float x = 0;
    float y = 0;
    float z = 0;
    std::array<float, 3> unit{};
    float length = 0;
    float speed = 0;
    float d_spd = 0;
    float thrust = 0;
    float d_thr = 0;
    char op = 0;
    std::string flaps;
    float bank = 0;
    float duration = 0;
    int32_t emissionsMode = 0;

    bool operator==(const PthSegment&) const = default;

    template <class Io, class R>
    static void layout(Io& io, R& r) {
        io.f32(r.x);
        io.f32(r.y);
        io.f32(r.z);
        io.f32s(r.unit);
        io.f32(r.length);
        io.f32(r.speed);
        io.f32(r.d_spd);
        io.f32(r.thrust);
        io.f32(r.d_thr);
        io.ch(r.op);
        io.text(r.flaps, 7);
        io.f32(r.bank);
        io.f32(r.duration);
        io.i32(r.emissionsMode);
    }
};

struct PthHeloNoise {
    static constexpr size_t kSize = 106;
    std::string helo_id;
    int16_t helo_index = 0;
    float rotor_diam = 0;
    float rotor_rpm = 0;
    float ref_weight = 0;
    std::array<float, 3> ref_speeds{};
    std::array<float, 3> b_left{};
    std::array<float, 3> b_center{};
    std::array<float, 3> b_right{};
    char model_type = 0;
    std::array<int32_t, 3> spect_nums{};
    int16_t numb_npd_a = 0;
    int16_t numb_npd_p = 0;
    int16_t numb_direc = 0;

    bool operator==(const PthHeloNoise&) const = default;

    template <class Io, class R>
    static void layout(Io& io, R& r) {
        io.text(r.helo_id, 13);
        io.i16(r.helo_index);
        io.f32(r.rotor_diam);
        io.f32(r.rotor_rpm);
        io.f32(r.ref_weight);
        io.f32s(r.ref_speeds);
        io.f32s(r.b_left);
        io.f32s(r.b_center);
        io.f32s(r.b_right);
        io.ch(r.model_type);
        io.i32s(r.spect_nums);
        io.i16(r.numb_npd_a);
        io.i16(r.numb_npd_p);
        io.i16(r.numb_direc);
        io.pointerSlot();
        io.pointerSlot();
        io.pointerSlot();
    }
};

inline constexpr int kHeloNpdModes = 16;  // valid `npd_index` values are 0 to 15

struct PthHeloCurve {
    static constexpr size_t kSize = 84;
    char fq_type = 0;
    int16_t npd_index = 0;
    char side_type = 0;
    NpdLevels exposure{};
    NpdLevels maximum{};

    bool operator==(const PthHeloCurve&) const = default;

    template <class Io, class R>
    static void layout(Io& io, R& r) {
        io.ch(r.fq_type);
        io.i16(r.npd_index);
        io.ch(r.side_type);
        io.f32s(r.exposure);
        io.f32s(r.maximum);
    }
};

inline constexpr int kMaxDirectivity = 8;  // per helicopter: the noise engine keeps room for 8

struct PthDirectivity {
    static constexpr size_t kSize = 102;
    char ground_type = 0;
    char op_mode = 0;
    std::array<float, 25> levels{};  // -180 to +180 degrees in 15-degree steps

    bool operator==(const PthDirectivity&) const = default;

    template <class Io, class R>
    static void layout(Io& io, R& r) {
        io.ch(r.ground_type);
        io.ch(r.op_mode);
        io.f32s(r.levels);
    }
};

struct PthHeloOperation {
    static constexpr size_t kSize = 74;
    std::string helo_id;
    int16_t helo_index = 0;
    char op_type = 0;
    std::string profile_id;
    std::string stage;
    std::string rwy_id;
    std::string trk_id;
    std::string sub_trk;
    float weight = 0;
    std::array<float, 3> numb_ops{};
    char use_direc = 0;  // 1 or 0
    int16_t numb_segs = 0;
    float rwy_elev = 0;

    bool operator==(const PthHeloOperation&) const = default;

    template <class Io, class R>
    static void layout(Io& io, R& r) {
        io.text(r.helo_id, 13);
        io.i16(r.helo_index);
        io.ch(r.op_type);
        io.text(r.profile_id, 9);
        io.text(r.stage, 2);
        io.text(r.rwy_id, 9);
        io.text(r.trk_id, 9);
        io.text(r.sub_trk, 2);
        io.f32(r.weight);
        io.f32s(r.numb_ops);
        io.ch(r.use_direc);
        io.i16(r.numb_segs);
        io.f32(r.rwy_elev);
        io.pointerSlot();
    }
};

struct PthHeloSegment {
    static constexpr size_t kSize = 46;
    float x = 0;
    float y = 0;
    float z = 0;
    std::array<float, 3> unit{};
    float length = 0;
    float speed = 0;
    float d_spd = 0;
    float time = 0;
    float heading = 0;
    int16_t npd_index = 0;  // the segment's NPD mode, as `PthHeloCurve::npd_index`

    bool operator==(const PthHeloSegment&) const = default;

    template <class Io, class R>
    static void layout(Io& io, R& r) {
        io.f32(r.x);
        io.f32(r.y);
        io.f32(r.z);
        io.f32s(r.unit);
        io.f32(r.length);
        io.f32(r.speed);
        io.f32(r.d_spd);
        io.f32(r.time);
        io.f32(r.heading);
        io.i16(r.npd_index);
    }
};

struct PthGrid {
    static constexpr size_t kSize = 56;
    std::string grid_id;
    char grid_type = 0;
    float origin_x = 0;
    float origin_y = 0;
    float angle = 0;  // degrees, counter-clockwise from the x axis
    float delta_i = 0;
    float delta_j = 0;
    int16_t numb_i = 0;
    int16_t numb_j = 0;
    float ta_thresh = 0;
    char do_ambient = 0;
    float delta_amb = 0;
    char do_percent = 0;
    float ref_time = 0;
    // The writer stores the grid table's own point count; the reader replaces it with
    // numb_i × numb_j.
    int32_t numb_points = 0;
    // A band of a grid's rows computed by one part of a split run: the whole grid's row its
    // row 0 is, so that the engine places each point as it does in the whole grid. The flight
    // engine writes 0 there.
    int32_t first_row = 0;

    bool operator==(const PthGrid&) const = default;

    template <class Io, class R>
    static void layout(Io& io, R& r) {
        io.text(r.grid_id, 9);
        io.ch(r.grid_type);
        io.f32(r.origin_x);
        io.f32(r.origin_y);
        io.f32(r.angle);
        io.f32(r.delta_i);
        io.f32(r.delta_j);
        io.i16(r.numb_i);
        io.i16(r.numb_j);
        io.f32(r.ta_thresh);
        io.ch(r.do_ambient);
        io.f32(r.delta_amb);
        io.ch(r.do_percent);
        io.f32(r.ref_time);
        io.i32(r.first_row);
        io.i32(r.numb_points);
    }
};

struct PthPopPoint {
    static constexpr size_t kSize = 24;
    std::string pop_id;
    float x = 0;
    float y = 0;

    bool operator==(const PthPopPoint&) const = default;

    template <class Io, class R>
    static void layout(Io& io, R& r) {
        io.text(r.pop_id, 16);
        io.f32(r.x);
        io.f32(r.y);
    }
};

struct PthLocPoint {
    static constexpr size_t kSize = 19;
    std::string loc_id;
    float x = 0;
    float y = 0;
    float height = 0;

    bool operator==(const PthLocPoint&) const = default;

    template <class Io, class R>
    static void layout(Io& io, R& r) {
        io.text(r.loc_id, 7);
        io.f32(r.x);
        io.f32(r.y);
        io.f32(r.height);
    }
};

struct PthScrPoint {
    static constexpr size_t kSize = 17;
    std::string scr_id;
    float x = 0;
    float y = 0;

    bool operator==(const PthScrPoint&) const = default;

    template <class Io, class R>
    static void layout(Io& io, R& r) {
        io.text(r.scr_id, 9);
        io.f32(r.x);
        io.f32(r.y);
    }
};

// Appends the record's kSize bytes to `out`. False when a text is too long for its field
// (the text is given in `overflow`); the bytes are appended all the same.
template <class R>
bool writeRecord(const R& r, std::string& out, std::string* overflow = nullptr) {
    FieldWriter w(out);
    R::layout(w, r);
    if (overflow) *overflow = w.overflow();
    return w.overflow().empty();
}

// `bytes` must hold R::kSize bytes.
template <class R>
R readRecord(const uint8_t* bytes) {
    R r;
    FieldReader in(bytes);
    R::layout(in, r);
    return r;
}

// A receiver point of a grid, in feet.
struct PthGridPoint {
    float x = 0;
    float y = 0;
};

// Point (i, j) of a grid, rotated by its angle; computed in single precision. The points
// are not stored in the file and are made on demand.
PthGridPoint gridPoint(const PthGrid& grid, int i, int j);

// A fixed grid's steps turned by its angle, in single precision: from one row to the next
// (i) and from one point of a row to the next (j). An unturned grid steps by its spacings.
struct FixedGridSteps {
    float ix = 0, iy = 0;
    float jx = 0, jy = 0;
};
FixedGridSteps fixedGridSteps(const PthGrid& grid);
// The first point of row `row` of a fixed grid as the noise engine reaches it: from the
// origin, one single-precision row step at a time. A grid cut into bands of rows starts each
// band here, so that every point of it is the point the whole grid has.
PthGridPoint fixedGridRowStart(const PthGrid& grid, int row);

// The name of an emissions mode code ("TGR" ... "RUN"), or "UNKNOWN".
const char* emissionsModeName(int32_t code);

}  // namespace apx::engines
