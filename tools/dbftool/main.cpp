// dbftool: create, append to and dump dBase tables, for fixtures and for looking at tables.
//   dbftool create FILE NAME:TYPE:WIDTH[:DEC] ...
//   dbftool append FILE VALUE ...      (one value per field, in field order)
//   dbftool dump FILE                  (one row per line, fields trimmed, joined by '|')
//   dbftool compare FILE1 FILE2 [TOL]  (same fields and rows; numbers within TOL, default 0.01)
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engines/common/dbf_table.h"

using apx::engines::DbfTable;

namespace {

// Usage errors exit with 2 and other failures with 1 (see fail), so a caller can tell a wrong
// command line from a refused table; the test expects 2 for a negative tolerance.
int usage() {
    std::fprintf(stderr,
                 "usage: dbftool create FILE NAME:TYPE:WIDTH[:DEC] ...\n"
                 "       dbftool append FILE VALUE ...\n"
                 "       dbftool dump FILE\n"
                 "       dbftool compare FILE1 FILE2 [TOLERANCE]\n");
    return 2;
}

int fail(const std::string& text) {
    std::fprintf(stderr, "dbftool: %s\n", text.c_str());
    return 1;
}

bool parseInt(const std::string& text, int& out) {
    // strtol on an empty string consumes nothing and leaves end at the terminator, so without this
    // check "" would be read as 0.
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(text.c_str(), &end, 10);
    // The whole text must be a decimal number from 0 to 100000 with nothing after it, so "8x",
    // "-1" and out-of-range values are all refused.
    if (*end != '\0' || errno != 0 || v < 0 || v > 100000) return false;
    out = static_cast<int>(v);
    return true;
}

// NAME:TYPE:WIDTH[:DEC]
bool parseFieldSpec(const std::string& text, DbfTable::FieldSpec& spec) {
    std::vector<std::string> parts;
    size_t start = 0;
    // Splits at every colon, so "NAME:C" gives two parts and "A:B:C:D:E" gives five, and both are
    // refused below; the type letter is not checked here.
    for (size_t colon; (colon = text.find(':', start)) != std::string::npos; start = colon + 1)
        parts.push_back(text.substr(start, colon - start));
    parts.push_back(text.substr(start));
    if (parts.size() < 3 || parts.size() > 4 || parts[1].size() != 1) return false;
    spec.name = parts[0];
    spec.type = parts[1][0];
    // A three-part spec has no decimals, so they are reset rather than left from the caller's
    // FieldSpec.
    spec.decimals = 0;
    return parseInt(parts[2], spec.length) &&
           (parts.size() == 3 || parseInt(parts[3], spec.decimals));
}

std::string trimmed(const std::string& s) {
    size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    // Only spaces are trimmed: for "  ab " b is 2 and the last non-space is 3, which gives
    // substr(2, 2) == "ab".
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

int create(const std::string& file, int argc, char** argv) {
    std::vector<DbfTable::FieldSpec> specs;
    for (int i = 0; i < argc; ++i) {
        DbfTable::FieldSpec spec;
        if (!parseFieldSpec(argv[i], spec))
            return fail(std::string("bad field '") + argv[i] + "', expected NAME:TYPE:WIDTH[:DEC]");
        specs.push_back(spec);
    }
    // With no field specs this is a usage error, and no table is created.
    if (specs.empty()) return usage();
    DbfTable table;
    table.set_message_sink(
        [](const std::string& text) { std::fputs(("dbftool: " + text).c_str(), stderr); });
    // The table reports its own failure through the message sink, so only the exit status is added
    // here.
    if (!table.create(file, specs)) return 1;
    return table.close() ? 0 : fail("cannot write " + file);
}

// Puts one value into field n; numbers are printed with the field's decimals.
bool setValue(DbfTable& table, int n, const std::string& value) {
    const DbfTable::Field& f = table.field(n);
    if (f.type != 'N' && f.type != 'F') {
        // Text that is too long is refused rather than cut to the field width.
        if (value.size() > f.length) {
            std::fprintf(stderr, "dbftool: '%s' is longer than field %s (%d)\n", value.c_str(),
                         f.name_text().c_str(), f.length);
            return false;
        }
        table.set_text(n, value);
        return true;
    }
    // A blank or all-space number is not written, so the field keeps the blank that blank_record
    // gave it.
    if (trimmed(value).empty()) return true;  // stays blank
    char* end = nullptr;
    double number = std::strtod(value.c_str(), &end);
    // strtod has to consume the whole value, so "1x" is refused; whether the number fits the field
    // is left to set_real.
    if (*end != '\0') {
        std::fprintf(stderr, "dbftool: '%s' is not a number for field %s\n", value.c_str(),
                     f.name_text().c_str());
        return false;
    }
    return table.set_real(n, number);
}

int append(const std::string& file, int argc, char** argv) {
    DbfTable table;
    table.set_message_sink(
        [](const std::string& text) { std::fputs(("dbftool: " + text).c_str(), stderr); });
    if (!table.open(DbfTable::kUpdate, file)) return fail("cannot read table " + file);
    // One value is needed for each field, in field order.
    if (argc != table.field_count()) {
        return fail("the table has " + std::to_string(table.field_count()) + " fields, " +
                    std::to_string(argc) + " values given");
    }
    while (table.next_record()) {
    }
    table.blank_record();
    // Fields are numbered from 1 but argv from 0. A refused value returns before append_record, so
    // no partial row is written.
    for (int n = 1; n <= argc; ++n)
        if (!setValue(table, n, argv[n - 1])) return 1;
    if (!table.append_record() || !table.close()) return fail("cannot write " + file);
    return 0;
}

int dump(const std::string& file) {
    DbfTable table;
    // The rows go to standard output; what the table class says goes with the errors.
    table.set_message_sink(
        [](const std::string& text) { std::fputs(("dbftool: " + text).c_str(), stderr); });
    if (!table.open(DbfTable::kRead, file)) return fail("cannot read table " + file);
    while (table.next_record()) {
        std::string line;
        for (int n = 1; n <= table.field_count(); ++n) {
            if (n > 1) line += '|';
            // Values are trimmed, so a text stored padded to its width and a number stored
            // right-aligned print bare, for example "RWY1|3.14".
            line += trimmed(table.get_text(n));
        }
        std::printf("%s\n", line.c_str());
    }
    return 0;
}

bool isNumber(const DbfTable::Field& f) { return f.type == 'N' || f.type == 'F'; }

// The two tables' field lists agree in names, types and order.
bool sameFields(const DbfTable& a, const DbfTable& b) {
    // Only names and types are compared; widths and decimals may differ.
    if (a.field_count() != b.field_count()) return false;
    for (int n = 1; n <= a.field_count(); ++n)
        if (a.field(n).name_text() != b.field(n).name_text() || a.field(n).type != b.field(n).type)
            return false;
    return true;
}

// Prints every field that differs (numbers by more than the tolerance); the exit status
// says whether the tables agree.
int compare(const std::string& first, const std::string& second, double tolerance) {
    DbfTable a, b;
    if (!a.open(DbfTable::kRead, first)) return fail("cannot read table " + first);
    if (!b.open(DbfTable::kRead, second)) return fail("cannot read table " + second);
    if (!sameFields(a, b)) {
        std::printf("the tables have different fields\n");
        return 1;
    }
    // Checked before the loop, so both tables reach their last row together.
    if (a.record_count() != b.record_count()) {
        std::printf("the tables have different row counts\n");
        return 1;
    }
    // Printed numbers carry rounding of their own: a difference of exactly the tolerance
    // agrees.
    const double allowed = tolerance + 1e-9;
    int rows = 0, differences = 0;
    double largest = 0;
    // Because && short-circuits, b advances only after a has produced a row.
    while (a.next_record() && b.next_record()) {
        ++rows;
        for (int n = 1; n <= a.field_count(); ++n) {
            const std::string ta = trimmed(a.get_text(n)), tb = trimmed(b.get_text(n));
            bool same = ta == tb;
            // Texts are compared first, and only number fields fall back to their values: "60.00"
            // and "60.01" differ as text, but d is about 0.01, which is within 0.01 + 1e-9.
            if (!same && isNumber(a.field(n))) {
                const double d = std::fabs(a.get_real(n) - b.get_real(n));
                largest = std::max(largest, d);
                same = d <= allowed;
            }
            if (same) continue;
            ++differences;
            std::printf("row %d field %s: %s | %s\n", rows, a.field(n).name_text().c_str(),
                        ta.c_str(), tb.c_str());
        }
    }
    // The summary is printed whether or not fields differ; largest counts only numeric fields
    // whose text differed.
    std::printf("%d rows, %d differing fields, largest numeric difference %.6g\n", rows,
                differences, largest);
    return differences == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    const std::string command = argv[1];
    const std::string file = argv[2];
    if (command == "create") return create(file, argc - 3, argv + 3);
    if (command == "append") return append(file, argc - 3, argv + 3);
    // dump takes nothing after FILE; any extra argument falls through to usage.
    if (command == "dump" && argc == 3) return dump(file);
    if (command == "compare" && (argc == 4 || argc == 5)) {
        char* end = nullptr;
        const double tolerance = argc == 5 ? std::strtod(argv[4], &end) : 0.01;
        // !(tolerance >= 0) refuses negative values and also NaN, which fails every comparison.
        if (argc == 5 && (*end != '\0' || !(tolerance >= 0))) return usage();
        return compare(file, argv[3], tolerance);
    }
    return usage();
}
