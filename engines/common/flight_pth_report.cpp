/*
 * Turns a flight-path file into a readable text report. writeFlightPthReport opens the file
 * through FlightPthReader, whose open has already read the header. dumpPthHeader prints that
 * header, and when detail is set, dumpRecords reads the rest in file order, section after section.
 * Each section's records are appended by its own dump function, all through appendf. The finished
 * text, optionally with CR LF line ends, is written beside the input under the same name with a
 * .txt ending, and only when every step succeeded.
 */
#include "flight_pth_report.h"

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "engines/common/replaced_file.h"

namespace apx::engines {

namespace {

// printf-style append. Output up to 511 characters uses a stack buffer. Longer output is formatted
// a second time into a heap buffer of exactly the reported length plus the terminator.
[[gnu::format(printf, 2, 3)]] void appendf(std::string& out, const char* format, ...) {
    char small[512];
    va_list args;
    va_start(args, format);
    // A va_list used by vsnprintf cannot be used again, so this copy is made before the first call
    // for the second formatting pass.
    va_list again;
    va_copy(again, args);
    int n = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    // A negative result, meaning a formatting error, appends nothing.
    if (n >= 0 && static_cast<size_t>(n) < sizeof small) {
        out.append(small, static_cast<size_t>(n));
    } else if (n > 0) {
        std::vector<char> big(static_cast<size_t>(n) + 1);
        std::vsnprintf(big.data(), big.size(), format, again);
        out.append(big.data(), static_cast<size_t>(n));
    }
    va_end(again);
}

// Trailing blanks removed; the first character is always kept.
std::string trimmed(const std::string& s) {
    // Example: "RW1   " becomes "RW1", and "   " becomes " ", keeping the one character a field
    // always shows.
    size_t end = s.size();
    while (end > 1 && s[end - 1] == ' ') --end;
    return s.substr(0, end);
}

// Through signed char, a stored byte 1 prints as 1 and a stored byte 0xFF prints as -1, whatever
// the signedness of plain char.
int flag(char c) { return static_cast<signed char>(c); }

// Each level takes six columns ("%5.1f "), so rows of levels line up.
void levels(std::string& out, const float* v, int n) {
    for (int i = 0; i < n; ++i) appendf(out, "%5.1f ", v[i]);
}

// Each curve takes two lines: exposure levels after the identifying fields, then maximum levels
// indented to start under them.
void dumpNoiseCurves(const std::vector<PthNoiseCurve>& curves, std::string& out) {
    out +=
        "AIRPLANE NOISE (index, id, fq_type, thrust, op_type, 10 SEL/EPNL @ 160 kt, "
        "10 LAMAX/PNLTM)\n";
    int n = 0;
    for (const PthNoiseCurve& c : curves) {
        appendf(out, "%3d  %-12s %c %7.1f %c ", n++, c.noise_id.c_str(), c.fq_type, c.thrust,
                c.op_type);
        levels(out, c.exposure.data(), kNpdDistances);
        // "%30c" pads a blank to 30 columns, the width of the fields printed before the first row
        // of levels.
        appendf(out, "\n%30c", ' ');
        levels(out, c.maximum.data(), kNpdDistances);
        out += "\n";
    }
}

// Prints the fields one per line, with the codes' meanings in parentheses as the report's legend.
void dumpOperationRecord(int n, const PthOperation& op, std::string& out) {
    appendf(out, "%d\n", n);
    appendf(out, "  acft_id     = %s\n", op.acft_id.c_str());
    appendf(out, "  eng_type    = %c (Jet,Turboprop,Piston)\n", op.eng_type);
    appendf(out, "  stat_thrust = %.0f (Pounds)\n", op.stat_thrust);
    appendf(out, "  thrust_type = %c (P=Percent, L=Pounds, X=Other)\n", op.thrust_type);
    appendf(out, "  owner_cat   = %c (Commercial,GenAviation,Military)\n", op.owner_cat);
    appendf(out, "  op_type     = %c (A=appr,D=dep,T=touch&go,F=circuit,V=overflight,R=runup)\n",
            op.op_type);
    appendf(out, "  numb_ops    = %.4f, %.4f, %.4f (day,eve,ngt)\n", op.numb_ops[0], op.numb_ops[1],
            op.numb_ops[2]);
    appendf(out, "  frst_a_nois = %d\n", op.frst_a_nois);
    appendf(out, "  numb_a_nois = %d\n", op.numb_a_nois);
    appendf(out, "  frst_p_nois = %d\n", op.frst_p_nois);
    appendf(out, "  numb_p_nois = %d\n", op.numb_p_nois);
    appendf(out, "  model_type  = %c (Apx,Noisemap)\n", op.model_type);
    appendf(out, "  spect_nums  = %d, %d, %d (approach,depart,afterburner)\n", op.spect_nums[0],
            op.spect_nums[1], op.spect_nums[2]);
}

// Printed in place of a path when the operation is a run-up.
void dumpRunup(const PthRunup& r, std::string& out) {
    appendf(out, "  runup_id       = %s \n", r.runup_id.c_str());
    appendf(out, "  point          = %.1f, %.1f \n", r.x, r.y);
    appendf(out, "  heading        = %.1f \n", r.heading);
    appendf(out, "  thrust         = %.1f \n", r.thrust);
    appendf(out, "  duration       = %.1f \n", r.duration);
    appendf(out, "  emissionsMode  = %s \n", emissionsModeName(r.emissionsMode));
}

// Shared by airplane paths and helicopter operations. It joins six fields with '-' into one
// identifier, trimming trailing blanks from the runway, track and profile fields only.
void dumpFlightPath(char opType, const std::string& rwy, const std::string& trk,
                    const std::string& subTrk, const std::string& profile, const std::string& stage,
                    std::string& out) {
    // Example: op type 'D', runway "09  ", track "T1 ", sub-track "0", profile "STD " and stage
    // "1" print as D-09-T1-0-STD-1.
    appendf(out, "  flt_path    = %c-%s-%s-%s-%s-%s\n", opType, trimmed(rwy).c_str(),
            trimmed(trk).c_str(), subTrk.c_str(), trimmed(profile).c_str(), stage.c_str());
}

void dumpPath(const PthPath& p, const std::vector<PthSegment>& segments, std::string& out) {
    dumpFlightPath(p.op_type, p.rwy_id, p.trk_id, p.sub_trk, p.profile_id, p.stage, out);
    appendf(out, "  numb_segs   = %d \n", p.numb_segs);
    out +=
        "  seg  start-x   start-y  start-z   unit-x  unit-y  unit-z   length   speed  d.spd   "
        "thrust    d.thr  op  flaps   bank  duration  \n";
    int k = 0;
    for (const PthSegment& s : segments) {
        appendf(out,
                "%4d %9.1f %9.1f %8.1f %8.4f %7.4f %7.4f %8.1f %7.1f %6.1f %8.1f %8.1f %3c %-6s "
                "%5.1f %8.1f\n",
                k++, s.x, s.y, s.z, s.unit[0], s.unit[1], s.unit[2], s.length, s.speed, s.d_spd,
                s.thrust, s.d_thr, s.op, s.flaps.c_str(), s.bank, s.duration);
        // The negated test also flags negative and NaN values, not only zero, under the same
        // label.
        if (!(s.length > 0)) out += "Error[length=0]\n";
        if (!(s.thrust > 0)) out += "Error[thrust=0]\n";
    }
}

// Second line indented 13 columns so the maximum levels start under the exposure levels.
void dumpHeloCurves(const std::vector<PthHeloCurve>& curves, std::string& out) {
    for (const PthHeloCurve& c : curves) {
        appendf(out, "%6c %2d %c  ", c.fq_type, c.npd_index, c.side_type);
        levels(out, c.exposure.data(), kNpdDistances);
        appendf(out, "\n%13c", ' ');
        levels(out, c.maximum.data(), kNpdDistances);
        out += "\n";
    }
}

// Prints the helicopter's noise record, then its A-weighted curves, perceived-noise curves and
// directivity records, in the order the reader stores them.
void dumpHelicopter(int n, const PthHelicopter& helo, std::string& out) {
    const PthHeloNoise& h = helo.noise;
    appendf(out, "%d\n", n);
    appendf(out, "  helo_id     = %s\n", h.helo_id.c_str());
    appendf(out, "  helo_index  = %d\n", h.helo_index);
    appendf(out, "  rotor_diam  = %.1f feet\n", h.rotor_diam);
    appendf(out, "  rotor_rpm   = %.0f rpm\n", h.rotor_rpm);
    appendf(out, "  ref_weight  = %.0f pounds\n", h.ref_weight);
    appendf(out, "  ref_speeds  = %.1f, %.1f, %.1f knots (approach,depart,level)\n",
            h.ref_speeds[0], h.ref_speeds[1], h.ref_speeds[2]);
    appendf(out, "  b_left      = %.2f, %.2f, %.2f \n", h.b_left[0], h.b_left[1], h.b_left[2]);
    appendf(out, "  b_center    = %.2f, %.2f, %.2f \n", h.b_center[0], h.b_center[1],
            h.b_center[2]);
    appendf(out, "  b_right     = %.2f, %.2f, %.2f \n", h.b_right[0], h.b_right[1], h.b_right[2]);
    appendf(out, "  spect_nums  = %d, %d, %d (approach,depart,level)\n", h.spect_nums[0],
            h.spect_nums[1], h.spect_nums[2]);
    appendf(out, "  numb_npd_a  = %d  (fq_type=A, npd_index, side_type, 10 SEL, 10 LAMAX)\n",
            h.numb_npd_a);
    dumpHeloCurves(helo.curves_a, out);
    appendf(out, "  numb_npd_p  = %d  (fq_type=P, npd_index, side_type, 10 EPNL, 10 PNLTM)\n",
            h.numb_npd_p);
    dumpHeloCurves(helo.curves_p, out);
    appendf(out,
            "  numb_direc  = %d (ground_type, op_mode, dB @ -180 to +180 deg in 15-deg "
            "increments)\n",
            h.numb_direc);
    // Each directivity record holds 25 levels, -180 to +180 degrees in 15-degree steps. They are
    // printed as 13 on the first line and the remaining 12 on an indented second line.
    for (const PthDirectivity& d : helo.directivity) {
        appendf(out, "%6c ", d.ground_type);
        appendf(out, "%6c ", d.op_mode);
        levels(out, d.levels.data(), 13);
        appendf(out, "\n%7c", ' ');
        levels(out, d.levels.data() + 13, 12);
        out += "\n";
    }
}

// The same layout as airplane paths, with a time and heading per segment instead of thrust and
// flaps.
void dumpHeloOperation(int n, const PthHeloOperation& op,
                       const std::vector<PthHeloSegment>& segments, std::string& out) {
    appendf(out, "%d\n", n);
    appendf(out, "  helo_id     = %s\n", op.helo_id.c_str());
    appendf(out, "  helo_index  = %d\n", op.helo_index);
    appendf(out, "  op_type     = %c (A=app,D=dep,T=taxi,V=ovf)\n", op.op_type);
    // "%0.f" has precision 0, so the weight prints as a whole number.
    appendf(out, "  weight      = %0.f pounds\n", op.weight);
    appendf(out, "  numb_ops    = %.4f, %.4f, %.4f (day,eve,ngt)\n", op.numb_ops[0], op.numb_ops[1],
            op.numb_ops[2]);
    dumpFlightPath(op.op_type, op.rwy_id, op.trk_id, op.sub_trk, op.profile_id, op.stage, out);
    appendf(out, "  use_direc   = %d (0=no,1=yes)\n", flag(op.use_direc));
    appendf(out, "  numb_segs   = %d \n", op.numb_segs);
    out +=
        "  seg  start-x   start-y  start-z   unit-x  unit-y  unit-z   length   speed  d.spd  "
        "time head npd\n";
    int k = 0;
    for (const PthHeloSegment& s : segments) {
        // "%03.0f" prints the heading as a whole number padded to three digits, so 45 degrees
        // shows as 045.
        appendf(out,
                "%4d %9.1f %9.1f %8.1f %8.4f %7.4f %7.4f %8.1f %7.1f %6.1f %5.1f  %03.0f %3d\n",
                k++, s.x, s.y, s.z, s.unit[0], s.unit[1], s.unit[2], s.length, s.speed, s.d_spd,
                s.time, s.heading, s.npd_index);
    }
}

// The printed labels can differ from the indices used for the coordinates, which lets a fixed grid
// label its corners 0 and 1.
void dumpGridPoint(const PthGrid& g, int labelI, int labelJ, int i, int j, std::string& out) {
    PthGridPoint p = gridPoint(g, i, j);
    appendf(out, "%4d%4d %10.1f %10.1f \n", labelI, labelJ, p.x, p.y);
}

void dumpGrid(int n, const PthGrid& g, std::string& out) {
    appendf(out, "%d \n", n);
    appendf(out, "  grid_id    = %s \n", g.grid_id.c_str());
    appendf(out, "  grid_type  = %c (Contour,Standard,Detailed,Population,Location)\n",
            g.grid_type);
    appendf(out, "  origin     = %.1f, %.1f feet\n", g.origin_x, g.origin_y);
    appendf(out, "  angle      = %.1f deg, counterclockwise from x axis\n", g.angle);
    appendf(out, "  delta_i,j  = %.1f, %.1f feet\n", g.delta_i, g.delta_j);
    appendf(out, "  numb_i,j   = %d, %d \n", g.numb_i, g.numb_j);
    appendf(out, "  ta_thresh  = %.1f dB\n", g.ta_thresh);
    appendf(out, "  do_ambient = %d (0=no,1=yes)\n", flag(g.do_ambient));
    appendf(out, "  delta_amb  = %.1f dB\n", g.delta_amb);
    appendf(out, "  do_percent = %d (0=no,1=yes)\n", flag(g.do_percent));
    appendf(out, "  ref_time   = %.2f hours\n", g.ref_time);
    out += "   i   j     x (ft)     y (ft)\n";
    // A grid with no rows or columns prints only its fields and the column heading.
    if (g.numb_i <= 0 || g.numb_j <= 0) return;
    // Example: a 100 x 50 fixed grid prints four lines, for points (0,0), (0,49), (99,0) and
    // (99,49), labelled with 0 and 1.
    if (g.grid_type == 'F') {  // a fixed grid shows its corners only
        const int li = g.numb_i - 1, lj = g.numb_j - 1;
        dumpGridPoint(g, 0, 0, 0, 0, out);
        dumpGridPoint(g, 0, 1, 0, lj, out);
        dumpGridPoint(g, 1, 0, li, 0, out);
        dumpGridPoint(g, 1, 1, li, lj, out);
        return;
    }
    // Any other grid prints every point, numb_i times numb_j lines, in row-major order.
    for (int i = 0; i < g.numb_i; ++i) {
        for (int j = 0; j < g.numb_j; ++j) dumpGridPoint(g, i, j, i, j, out);
    }
}

// Must follow the file's section order, because the reader refuses a section once it has moved
// past it. The header fields used as loop bounds are the ones validateHeader has already checked.
bool dumpRecords(FlightPthReader& reader, std::string& out) {
    const PthHeader& h = reader.header();
    // Noise curves are read even when numb_noise is 0; enter allows that, and the section is then
    // passed.
    if (!reader.readNoiseCurves()) return false;
    dumpNoiseCurves(reader.noiseCurves(), out);

    out += "AIRPLANE OPERATIONS\n";
    for (int n = 0; n < h.numb_apln_ops; ++n) {
        if (!reader.readOperation()) return false;
        dumpOperationRecord(n, reader.operation(), out);
        if (reader.operationIsRunup()) {
            dumpRunup(reader.runup(), out);
        } else {
            dumpPath(reader.path(), reader.segments(), out);
        }
    }

    out += "HELICOPTER NOISE\n";
    // All helicopters are read in one call, then printed from the reader's vector.
    if (!reader.readHelicopters()) return false;
    int n = 0;
    for (const PthHelicopter& helo : reader.helicopters()) dumpHelicopter(n++, helo, out);

    out += "HELICOPTER OPERATIONS \n";
    for (n = 0; n < h.numb_helo_ops; ++n) {
        if (!reader.readHeloOperation()) return false;
        dumpHeloOperation(n, reader.heloOperation(), reader.heloSegments(), out);
    }

    // The loop counter n is reused for each section, so every section's records are numbered from
    // 0.
    out += "GRID POINTS\n";
    for (n = 0; n < h.numb_grid; ++n) {
        if (!reader.readGrid()) return false;
        dumpGrid(n, reader.grid(), out);
    }

    out += "POPULATION POINTS \n";
    for (n = 0; n < h.numb_pop_pts; ++n) {
        if (!reader.readPopPoint()) return false;
        const PthPopPoint& p = reader.popPoint();
        // Population identifiers are right-aligned in 15 columns. Location and screening
        // identifiers below use 6 right-aligned and 8 left-aligned columns.
        appendf(out, "%3d  %15s %10.1f %10.1f \n", n, p.pop_id.c_str(), p.x, p.y);
    }
    out += "LOCATION POINTS \n";
    for (n = 0; n < h.numb_loc_pts; ++n) {
        if (!reader.readLocPoint()) return false;
        const PthLocPoint& p = reader.locPoint();
        appendf(out, "%3d  %6s %10.1f %10.1f %7.1f \n", n, p.loc_id.c_str(), p.x, p.y, p.height);
    }
    out += "SCREENING POINTS \n";
    for (n = 0; n < h.numb_scr_pts; ++n) {
        if (!reader.readScrPoint()) return false;
        const PthScrPoint& p = reader.scrPoint();
        appendf(out, "%3d  %-8s %10.1f %10.1f \n", n, p.scr_id.c_str(), p.x, p.y);
    }
    return true;
}

}  // namespace

// Prints every header field, then the section counts that drive dumpRecords.
void dumpPthHeader(const PthHeader& h, std::string& out) {
    out += "APX 7.0\n";
    out += "HEADER DATA\n";
    appendf(out, "  case_id           = %s\n", h.case_id.c_str());
    appendf(out, "  aprt_lat          = %.6f deg\n", h.aprt_lat);
    appendf(out, "  aprt_long         = %.6f deg\n", h.aprt_long);
    appendf(out, "  aprt_elev         = %.2f feet MSL\n", h.aprt_elev);
    appendf(out, "  aprt_temp         = %.2f degF\n", h.aprt_temp);
    appendf(out, "  aprt_press        = %.2f in-Hg\n", h.aprt_press);
    appendf(out, "  aprt_humidity     = %.1f %c\n", h.aprt_humidity, '%');
    appendf(out, "  rs_refine         = %d\n", h.rs_refine);
    appendf(out, "  rs_toler          = %.2f dB or minutes\n", h.rs_toler);
    appendf(out, "  min_level         = %.1f dB or minutes\n", h.min_level);
    appendf(out, "  max_level         = %.1f dB or minutes\n", h.max_level);
    appendf(out, "  run_type          = %c (Single,AmbientScreening,Audibility)\n", h.run_type);
    appendf(out, "  metric_id         = %s\n", h.metric_id.c_str());
    appendf(out, "  fq_type           = %c (A-weighted,C-weighted,Perceived)\n", h.fq_type);
    appendf(out, "  metric_type       = %c (Exposure,MaxLevel,TimeAbove)\n", h.metric_type);
    appendf(out, "  metric_weight     = %.2f, %.2f, %.2f (flight multipliers)\n",
            h.metric_weight[0], h.metric_weight[1], h.metric_weight[2]);
    appendf(out, "  metric_time       = %.2f dB\n", h.metric_time);
    appendf(out, "  modify_npd        = %d (0=no,1=yes)\n", flag(h.modify_npd));
    appendf(out, "  do_terrain        = %c\n", h.do_terrain);
    // Metres stored, feet shown; 64-bit so that no stored value overflows.
    const long long elevation = h.nodata_terrain_elev == -9999
                                    ? -9999LL
                                    : static_cast<long long>(h.nodata_terrain_elev * 3.2808399);
    // Example: a stored value of 100 metres prints as 328 feet. The value -9999 is printed
    // unconverted.
    appendf(out, "  nodata_terrain_elev = %lld   \n", elevation);
    appendf(out, "  ground_type       = %c (Soft,Hard,File,None)\n", h.ground_type);
    appendf(out, "  terrain_dir       = %s\n", h.terrain_dir.c_str());
    appendf(out, "  ground_file       = %s\n", h.ground_file.c_str());
    appendf(out, "  ambient_file      = %s\n", h.ambient_file.c_str());
    appendf(out, "  spectra_file      = %s\n", h.spectra_file.c_str());
    appendf(out, "  boundary_file     = %s\n", h.boundary_file.c_str());
    appendf(out, "  do_contours       = %c\n", h.do_contours);
    appendf(out, "  do_standard_grids = %d (0=no,1=yes)\n", flag(h.do_standard_grids));
    appendf(out, "  do_detailed_grids = %d (0=no,1=yes)\n", flag(h.do_detailed_grids));
    appendf(out, "  do_100_percent    = %d (0=no,1=yes)\n", flag(h.do_100_percent));
    appendf(out, "  use_boundary_file = %c\n", h.use_boundary_file);
    // The first flag is printed without a leading comma and the rest with one, so the list needs
    // at least one element.
    appendf(out, "  do_metrics        = %d", flag(h.do_metrics[0]));
    for (size_t i = 1; i < h.do_metrics.size(); ++i) appendf(out, ", %d", flag(h.do_metrics[i]));
    out += "\n";
    appendf(out, "  numb_ngroup       = %d   \n", h.numb_ngroup);
    appendf(out, "  numb_noise        = %d   \n", h.numb_noise);
    appendf(out, "  numb_apln_ops     = %d   \n", h.numb_apln_ops);
    appendf(out, "  numb_helo         = %d   \n", h.numb_helo);
    appendf(out, "  numb_helo_ops     = %d   \n", h.numb_helo_ops);
    appendf(out, "  numb_grid         = %d   \n", h.numb_grid);
    appendf(out, "  numb_pop_pts      = %d   \n", h.numb_pop_pts);
    appendf(out, "  numb_loc_pts      = %d   \n", h.numb_loc_pts);
    appendf(out, "  numb_scr_pts      = %d   \n", h.numb_scr_pts);
}

// With detail off, only the header is printed, so a file whose records are damaged still gives a
// header report.
bool dumpFlightPth(FlightPthReader& reader, bool detail, std::string& out) {
    dumpPthHeader(reader.header(), out);
    return !detail || dumpRecords(reader, out);
}

namespace {
// The reserve leaves room for about one added '\r' per 16 characters.
std::string withCrLf(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        // Each '\n' becomes "\r\n"; no other character is changed.
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}
}  // namespace

// A bare file name is opened relative to ".", the current directory.
int writeFlightPthReport(const std::string& pthPath, bool detail, PthReportLineEnd lineEnd) {
    const std::filesystem::path path(pthPath);
    return writeFlightPthReport(
        platform::FolderHandle::Open(path.has_parent_path() ? path.parent_path() : "."),
        path.filename().string(), detail, lineEnd);
}

int writeFlightPthReport(const platform::FolderHandle& folder, const std::string& pthName,
                         bool detail, PthReportLineEnd lineEnd) {
    // At least three characters are needed because the last three are replaced by "txt". For
    // example, "base.pth" gives "base.txt".
    if (pthName.size() < 3) return 0;
    FlightPthReader reader;
    // The returned 0 does not tell an open failure from a read or write failure; the reader's
    // error text is not passed on.
    if (!reader.open(folder, pthName)) return 0;
    std::string text;
    // The whole report is built in memory first, so nothing is written when any section fails to
    // read.
    if (!dumpFlightPth(reader, detail, text)) return 0;
    // Line ends are converted after the whole text is built, so the dump functions only write
    // '\n'.
    if (lineEnd == PthReportLineEnd::CrLf) text = withCrLf(text);
    // Only a whole dump replaces an earlier one.
    ReplacedFile file;
    // The .txt name is matched in any letter case. Returns 1 only when the open, the write and the
    // commit all succeed.
    return file.open(folder, pthName.substr(0, pthName.size() - 3) + "txt",
                     platform::NameCase::Any) &&
                   file.write(text) && file.commit()
               ? 1
               : 0;
}

}  // namespace apx::engines
