#pragma once
// The records of the flight-path file (flight.pth), the one file through which the flight
// engine hands a case to the noise engine. Each record is a plain struct whose `kLayout`
// lists its fields in file order and gives its size; the file is packed and little-endian,
// texts are zero-terminated in fixed widths, and 4-byte pointer slots are written as 0 and
// skipped.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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
    static constexpr auto kLayout = recordLayout(
        TextField{&PthHeader::case_id, kCaseIdWidth}, &PthHeader::aprt_lat, &PthHeader::aprt_long,
        &PthHeader::aprt_elev, &PthHeader::aprt_temp, &PthHeader::aprt_press,
        &PthHeader::aprt_humidity, &PthHeader::rs_refine, &PthHeader::rs_toler,
        &PthHeader::min_level, &PthHeader::max_level, &PthHeader::run_type,
        TextField{&PthHeader::metric_id, 7}, &PthHeader::fq_type, &PthHeader::metric_type,
        &PthHeader::metric_weight, &PthHeader::metric_time, &PthHeader::modify_npd,
        &PthHeader::do_terrain, &PthHeader::ground_type, TextField{&PthHeader::terrain_dir, 255},
        &PthHeader::nodata_terrain_elev, TextField{&PthHeader::ground_file, 255},
        TextField{&PthHeader::ambient_file, 255}, TextField{&PthHeader::boundary_file, 255},
        TextField{&PthHeader::spectra_file, 255}, &PthHeader::do_contours,
        &PthHeader::do_standard_grids, &PthHeader::do_detailed_grids, &PthHeader::do_100_percent,
        &PthHeader::use_boundary_file, &PthHeader::do_metrics, &PthHeader::numb_ngroup,
        &PthHeader::numb_noise, &PthHeader::numb_apln_ops, &PthHeader::numb_helo,
        &PthHeader::numb_helo_ops, &PthHeader::numb_grid, &PthHeader::numb_pop_pts,
        &PthHeader::numb_loc_pts, &PthHeader::numb_scr_pts);
    static constexpr size_t kSize = kLayout.size();
};

// One NPD curve of an airplane noise identifier.
struct PthNoiseCurve {
    std::string noise_id;
    char fq_type = 0;  // family 'A' or 'P'
    float thrust = 0;
    char op_type = 0;  // 'A', 'D', 'X'
    NpdLevels exposure{};
    NpdLevels maximum{};

    bool operator==(const PthNoiseCurve&) const = default;
    static constexpr auto kLayout = recordLayout(
        TextField{&PthNoiseCurve::noise_id, 13}, &PthNoiseCurve::fq_type, &PthNoiseCurve::thrust,
        &PthNoiseCurve::op_type, &PthNoiseCurve::exposure, &PthNoiseCurve::maximum);
    static constexpr size_t kSize = kLayout.size();
};

struct PthOperation {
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
    static constexpr auto kLayout = recordLayout(
        TextField{&PthOperation::acft_id, 13}, &PthOperation::eng_type, &PthOperation::owner_cat,
        &PthOperation::op_type, &PthOperation::numb_ops, &PthOperation::frst_a_nois,
        &PthOperation::numb_a_nois, &PthOperation::frst_p_nois, &PthOperation::numb_p_nois,
        &PthOperation::model_type, &PthOperation::spect_nums, &PthOperation::stat_thrust,
        &PthOperation::thrust_type);
    static constexpr size_t kSize = kLayout.size();
};

inline constexpr int32_t kEmissionsRunup = 11;

struct PthRunup {
    std::string runup_id;
    float x = 0;
    float y = 0;
    float heading = 0;
    float thrust = 0;
    float duration = 0;
    int32_t emissionsMode = kEmissionsRunup;

    bool operator==(const PthRunup&) const = default;
    static constexpr auto kLayout = recordLayout(
        TextField{&PthRunup::runup_id, 9}, &PthRunup::x, &PthRunup::y, &PthRunup::heading,
        &PthRunup::thrust, &PthRunup::duration, &PthRunup::emissionsMode);
    static constexpr size_t kSize = kLayout.size();
};

struct PthPath {
    char op_type = 0;
    std::string profile_id;
    std::string stage;
    std::string rwy_id;
    std::string trk_id;
    std::string sub_trk;
    int16_t numb_segs = 0;

    bool operator==(const PthPath&) const = default;
    static constexpr auto kLayout = recordLayout(
        &PthPath::op_type, TextField{&PthPath::profile_id, 9}, TextField{&PthPath::stage, 2},
        TextField{&PthPath::rwy_id, 9}, TextField{&PthPath::trk_id, 9},
        TextField{&PthPath::sub_trk, 2}, &PthPath::numb_segs);
    static constexpr size_t kSize = kLayout.size();
};

// Where a segment starts, its direction, length and speed: the first fields of an airplane's
// and a helicopter's segments alike.
struct PthSegmentPath {
    float x = 0;
    float y = 0;
    float z = 0;
    std::array<float, 3> unit{};
    float length = 0;
    float speed = 0;
    float d_spd = 0;

    bool operator==(const PthSegmentPath&) const = default;
    static constexpr auto kLayout = recordLayout(
        &PthSegmentPath::x, &PthSegmentPath::y, &PthSegmentPath::z, &PthSegmentPath::unit,
        &PthSegmentPath::length, &PthSegmentPath::speed, &PthSegmentPath::d_spd);
};

struct PthSegment : PthSegmentPath {
    float thrust = 0;
    float d_thr = 0;
    char op = 0;
    std::string flaps;
    float bank = 0;
    float duration = 0;
    int32_t emissionsMode = 0;

    bool operator==(const PthSegment&) const = default;
    static constexpr auto kLayout =
        recordLayout(PthSegmentPath::kLayout, &PthSegment::thrust, &PthSegment::d_thr,
                     &PthSegment::op, TextField{&PthSegment::flaps, 7}, &PthSegment::bank,
                     &PthSegment::duration, &PthSegment::emissionsMode);
    static constexpr size_t kSize = kLayout.size();
};

struct PthHeloNoise {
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
    static constexpr auto kLayout =
        recordLayout(TextField{&PthHeloNoise::helo_id, 13}, &PthHeloNoise::helo_index,
                     &PthHeloNoise::rotor_diam, &PthHeloNoise::rotor_rpm, &PthHeloNoise::ref_weight,
                     &PthHeloNoise::ref_speeds, &PthHeloNoise::b_left, &PthHeloNoise::b_center,
                     &PthHeloNoise::b_right, &PthHeloNoise::model_type, &PthHeloNoise::spect_nums,
                     &PthHeloNoise::numb_npd_a, &PthHeloNoise::numb_npd_p,
                     &PthHeloNoise::numb_direc, kPointerSlot, kPointerSlot, kPointerSlot);
    static constexpr size_t kSize = kLayout.size();
};

inline constexpr int kHeloNpdModes = 16;  // valid `npd_index` values are 0 to 15

struct PthHeloCurve {
    char fq_type = 0;
    int16_t npd_index = 0;
    char side_type = 0;
    NpdLevels exposure{};
    NpdLevels maximum{};

    bool operator==(const PthHeloCurve&) const = default;
    static constexpr auto kLayout =
        recordLayout(&PthHeloCurve::fq_type, &PthHeloCurve::npd_index, &PthHeloCurve::side_type,
                     &PthHeloCurve::exposure, &PthHeloCurve::maximum);
    static constexpr size_t kSize = kLayout.size();
};

inline constexpr int kMaxDirectivity = 8;  // per helicopter: the noise engine keeps room for 8

struct PthDirectivity {
    char ground_type = 0;
    char op_mode = 0;
    std::array<float, 25> levels{};  // -180 to +180 degrees in 15-degree steps

    bool operator==(const PthDirectivity&) const = default;
    static constexpr auto kLayout = recordLayout(&PthDirectivity::ground_type,
                                                 &PthDirectivity::op_mode, &PthDirectivity::levels);
    static constexpr size_t kSize = kLayout.size();
};

struct PthHeloOperation {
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
    static constexpr auto kLayout = recordLayout(
        TextField{&PthHeloOperation::helo_id, 13}, &PthHeloOperation::helo_index,
        &PthHeloOperation::op_type, TextField{&PthHeloOperation::profile_id, 9},
        TextField{&PthHeloOperation::stage, 2}, TextField{&PthHeloOperation::rwy_id, 9},
        TextField{&PthHeloOperation::trk_id, 9}, TextField{&PthHeloOperation::sub_trk, 2},
        &PthHeloOperation::weight, &PthHeloOperation::numb_ops, &PthHeloOperation::use_direc,
        &PthHeloOperation::numb_segs, &PthHeloOperation::rwy_elev, kPointerSlot);
    static constexpr size_t kSize = kLayout.size();
};

struct PthHeloSegment : PthSegmentPath {
    float time = 0;
    float heading = 0;
    int16_t npd_index = 0;  // the segment's NPD mode, as `PthHeloCurve::npd_index`

    bool operator==(const PthHeloSegment&) const = default;
    static constexpr auto kLayout =
        recordLayout(PthSegmentPath::kLayout, &PthHeloSegment::time, &PthHeloSegment::heading,
                     &PthHeloSegment::npd_index);
    static constexpr size_t kSize = kLayout.size();
};

struct PthGrid {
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
    static constexpr auto kLayout = recordLayout(
        TextField{&PthGrid::grid_id, 9}, &PthGrid::grid_type, &PthGrid::origin_x,
        &PthGrid::origin_y, &PthGrid::angle, &PthGrid::delta_i, &PthGrid::delta_j, &PthGrid::numb_i,
        &PthGrid::numb_j, &PthGrid::ta_thresh, &PthGrid::do_ambient, &PthGrid::delta_amb,
        &PthGrid::do_percent, &PthGrid::ref_time, &PthGrid::first_row, &PthGrid::numb_points);
    static constexpr size_t kSize = kLayout.size();
};

struct PthPopPoint {
    std::string pop_id;
    float x = 0;
    float y = 0;

    bool operator==(const PthPopPoint&) const = default;
    static constexpr auto kLayout =
        recordLayout(TextField{&PthPopPoint::pop_id, 16}, &PthPopPoint::x, &PthPopPoint::y);
    static constexpr size_t kSize = kLayout.size();
};

struct PthLocPoint {
    std::string loc_id;
    float x = 0;
    float y = 0;
    float height = 0;

    bool operator==(const PthLocPoint&) const = default;
    static constexpr auto kLayout = recordLayout(
        TextField{&PthLocPoint::loc_id, 7}, &PthLocPoint::x, &PthLocPoint::y, &PthLocPoint::height);
    static constexpr size_t kSize = kLayout.size();
};

struct PthScrPoint {
    std::string scr_id;
    float x = 0;
    float y = 0;

    bool operator==(const PthScrPoint&) const = default;
    static constexpr auto kLayout =
        recordLayout(TextField{&PthScrPoint::scr_id, 9}, &PthScrPoint::x, &PthScrPoint::y);
    static constexpr size_t kSize = kLayout.size();
};

// Appends the record's kSize bytes to `out`. False when a text is too long for its field
// (the text is given in `overflow`); the bytes are appended all the same.
template <class R>
bool writeRecord(const R& r, std::string& out, std::string* overflow = nullptr) {
    FieldWriter w(out);
    R::kLayout.transfer(w, r);
    if (overflow) *overflow = w.overflow();
    return w.overflow().empty();
}

// `bytes` must hold R::kSize bytes.
template <class R>
R readRecord(const uint8_t* bytes) {
    R r;
    FieldReader in(bytes);
    R::kLayout.transfer(in, r);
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

// The least an airplane operation takes in the file: its record and a run-up (a path is one
// more).
inline constexpr uint64_t kPthMinOperation = PthOperation::kSize + PthRunup::kSize;

// One record count of a flight-path header, with the fewest bytes one of its records takes
// in the file (0 for a count of records the file does not hold).
struct PthHeaderCount {
    const char* name;
    int64_t count;
    uint64_t minimumSize;
};
std::array<PthHeaderCount, 9> pthHeaderCounts(const PthHeader& h);
// Whether `h`, read from the first bytes of a file of `fileSize` bytes, reads as the header of
// a flight-path file: the file holds what its counts promise, and its yes/no switches are set
// as the flight engine sets them.
bool isFlightPathHeader(const PthHeader& h, uint64_t fileSize);

// The part suffix of a flight-path file: the two characters before the first ".pth" of its
// file name when the character three places before that '.' is '_', else empty. Empty
// optional when the file name holds no '.' followed by "pth": the noise engine takes no such
// file. Either separator may end the folders.
std::optional<std::string> partSuffixOf(std::string_view flightPathFile);

// The name of an emissions mode code ("TGR" ... "RUN"), or "UNKNOWN".
const char* emissionsModeName(int32_t code);

}  // namespace apx::engines
