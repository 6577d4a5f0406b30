// pthinfo FILE: walks a flight-path file, prints its header fields and what its sections
// hold, and checks that the size the counts give is the file's size.
// Exit codes: 0 size ok, 1 unreadable, damaged or of another size, 2 usage.
#include <cstdio>
#include <string>

#include "engines/common/flight_pth_reader.h"
#include "engines/common/flight_pth_report.h"

namespace {

using namespace apx::engines;

// Running sums over every section of the file, kept in long long.
struct Totals {
    long long segments = 0;
    long long runups = 0;
    long long heloCurves = 0;
    long long directivity = 0;
    long long heloSegments = 0;
    long long gridPoints = 0;
};

// Reads the sections in turn, each as many records as its header count gives, and returns false at
// the first read that fails, leaving the reason in the reader's error().
bool walk(FlightPthReader& r, Totals& t) {
    const PthHeader& h = r.header();
    if (!r.readNoiseCurves()) return false;
    for (int i = 0; i < h.numb_apln_ops; ++i) {
        if (!r.readOperation()) return false;
        // The bool adds one for each operation that is a run-up.
        t.runups += r.operationIsRunup();
        t.segments += static_cast<long long>(r.segments().size());
    }
    if (!r.readHelicopters()) return false;
    for (const PthHelicopter& helo : r.helicopters()) {
        t.heloCurves += static_cast<long long>(helo.curves_a.size() + helo.curves_p.size());
        t.directivity += static_cast<long long>(helo.directivity.size());
    }
    for (int i = 0; i < h.numb_helo_ops; ++i) {
        if (!r.readHeloOperation()) return false;
        t.heloSegments += static_cast<long long>(r.heloSegments().size());
    }
    for (int i = 0; i < h.numb_grid; ++i) {
        if (!r.readGrid()) return false;
        t.gridPoints += r.grid().numb_points;
    }
    // Population, location and screen points are read only so the position moves past them;
    // nothing from them is totalled.
    for (int i = 0; i < h.numb_pop_pts; ++i) {
        if (!r.readPopPoint()) return false;
    }
    for (int i = 0; i < h.numb_loc_pts; ++i) {
        if (!r.readLocPoint()) return false;
    }
    for (int i = 0; i < h.numb_scr_pts; ++i) {
        if (!r.readScrPoint()) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 || std::string(argv[1]) == "--help") {
        std::fprintf(stderr, "usage: pthinfo FILE\n");
        return 2;
    }
    FlightPthReader reader;
    const bool opened = reader.open(argv[1]);
    // The header is printed whenever it was read, even if open then failed, so a damaged file
    // still shows its fields.
    if (reader.headerRead()) {
        std::string text;
        dumpPthHeader(reader.header(), text);
        std::fputs(text.c_str(), stdout);
    }
    // Only a failure before the header could be read gives the short message; a later failure is
    // reported below as damage.
    if (!opened && !reader.headerRead()) {
        std::printf("pthinfo: %s: %s\n", argv[1], reader.error().c_str());
        return 1;
    }
    Totals t;
    if (!opened || !walk(reader, t)) {
        std::printf("damaged: %s\n", reader.error().c_str());
        return 1;
    }
    std::printf("airplane run-ups: %lld, segments: %lld\n", t.runups, t.segments);
    std::printf("helicopter curves: %lld, directivity records: %lld, segments: %lld\n",
                t.heloCurves, t.directivity, t.heloSegments);
    std::printf("grid points: %lld\n", t.gridPoints);
    // After a full walk, the position is the byte count the header's counts account for. For
    // example, a position of 1000 in a 1040-byte file prints "40 more" and exits 1.
    const auto counted = static_cast<unsigned long long>(reader.position());
    const auto size = static_cast<unsigned long long>(reader.fileSize());
    if (counted != size) {
        std::printf("size differs: the counts give %llu bytes, the file has %llu (%llu more)\n",
                    counted, size, size - counted);
        return 1;
    }
    std::printf("file size: %llu bytes\nsize ok\n", size);
    return 0;
}
