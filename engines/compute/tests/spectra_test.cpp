/*
 * Tests for the spectra code: the A and C weighting tables against the analytic IEC 61672 curves,
 * ARP 866A air absorption, spreading a band spectrum to distances, and the spectral class table.
 * The class table is built from a binary sys_data/spectra.bin (a count, then per class a number,
 * kBandCount float levels and one letter) plus an optional user text file. readSpectra returns 0
 * on success and the code it was given (30 here) when the system classes cannot be read.
 */
#include "engines/compute/spectra.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engines/compute/token_table.h"
#include "test_files.h"

using namespace apx::compute;
using apx::compute::testing::freshFolder;
using apx::compute::testing::writeFile;

namespace {

// IEC 61672-1 analytic weightings at the exact band frequency 1000 x 10^(n/10).
double iecA(double f) {
    // The ratio is the A-weighting response at f; adding 2.0 dB brings it to about 0 dB at 1 kHz.
    const double f2 = f * f;
    const double ra = 12194.0 * 12194.0 * f2 * f2 /
                      ((f2 + 20.6 * 20.6) * std::sqrt((f2 + 107.7 * 107.7) * (f2 + 737.9 * 737.9)) *
                       (f2 + 12194.0 * 12194.0));
    return 20 * std::log10(ra) + 2.0;
}
// Same form as iecA without the two middle terms; the 0.06 dB offset brings it to about 0 dB at 1
// kHz.
double iecC(double f) {
    const double f2 = f * f;
    const double rc = 12194.0 * 12194.0 * f2 / ((f2 + 20.6 * 20.6) * (f2 + 12194.0 * 12194.0));
    return 20 * std::log10(rc) + 0.06;
}

// Writes the low byte first whatever the host order, so the file is little-endian: 0x01020304
// becomes bytes 04 03 02 01.
void putI32(std::string& out, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) out += static_cast<char>((u >> (8 * i)) & 0xFF);
}
// Band b holds firstLevel + b, written as the float's bit pattern; with 60.0 band 0 reads 60 and
// band 23 reads 83, as SystemAndUserClasses checks.
void putClass(std::string& out, int32_t number, float firstLevel, char letter) {
    putI32(out, number);
    for (int b = 0; b < kBandCount; ++b)
        putI32(out, static_cast<int32_t>(std::bit_cast<uint32_t>(firstLevel + b)));
    out += letter;
}
// spectra.bin with `count` in its head and the given classes (101, 60.0, 'W'), (201, 70.5, 'T').
std::string spectraBin(int32_t count, int records) {
    std::string bytes;
    putI32(bytes, count);
    if (records > 0) putClass(bytes, 101, 60.0f, 'W');
    if (records > 1) putClass(bytes, 201, 70.5f, 'T');
    return bytes;
}

// Band b gets 50 + b plus a half, so band 0 reads 50.5 and band 23 reads 73.5.
std::string userLine(const char* head) {
    std::string line = head;
    for (int b = 0; b < kBandCount; ++b) line += " " + std::to_string(50 + b) + ".5";
    return line;
}

}  // namespace

TEST(Weighting, TablesMatchIec61672ToATenthOfADecibel) {
    for (int i = 0; i < kBandCount; ++i) {
        // Band i lies at 1000 x 10^((i-13)/10), so i = 13 is 1 kHz; the 0.05 dB tolerance admits
        // tables rounded to a tenth of a decibel.
        const double f = 1000.0 * std::pow(10.0, (i - 13) / 10.0);
        EXPECT_NEAR(kAWeighting[static_cast<std::size_t>(i)], iecA(f), 0.05 + 1e-9)
            << kBandFrequencies[static_cast<std::size_t>(i)] << " Hz";
        EXPECT_NEAR(kCWeighting[static_cast<std::size_t>(i)], iecC(f), 0.05 + 1e-9)
            << kBandFrequencies[static_cast<std::size_t>(i)] << " Hz";
    }
    EXPECT_EQ(kBandFrequencies.front(), 50.0);
    EXPECT_EQ(kBandFrequencies.back(), 10000.0);
}

// Reference values computed separately from the ARP 866A equations.
TEST(Absorption, Arp866AAtGivenAtmospheres) {
    // t is the temperature in degrees F, h the relative humidity in percent, and expected the
    // coefficient of that band.
    struct Case { double t, h; int band; double expected; };
    const Case cases[] = {
        {59, 70, 0, 0.071666393},  {59, 70, 9, 0.578536037},  {59, 70, 13, 1.470055134},
        {59, 70, 18, 5.465154700}, {59, 70, 23, 27.436745672}, {86, 20, 0, 0.095863483},
        {86, 20, 13, 2.007074698}, {86, 20, 23, 52.578739010}, {32, 50, 9, 0.628134328},
        {32, 50, 18, 14.335278399}, {32, 50, 23, 49.966786690},
    };
    for (const Case& c : cases) {
        BandLevels a{};
        absorptionArp866A(c.t, c.h, a);
        EXPECT_NEAR(a[static_cast<std::size_t>(c.band)], c.expected, 1e-7)
            << c.t << " F " << c.h << " % band " << c.band;
    }
    BandLevels a{};
    // At this atmosphere ARP 866A gives 1.470 at band 13, which also lies within 0.05 of 1.5.
    absorptionCoefficients(59, 70, a);
    EXPECT_NEAR(a[13], 1.5, 0.05);  // about 1.5 dB per 1000 ft at 1 kHz
}

TEST(Absorption, NotGivenGivesTheReferenceTable) {
    BandLevels a{};
    absorptionCoefficients(kNotGiven, kNotGiven, a);
    EXPECT_EQ(a, kReferenceAbsorption);
    // The sentinel as stored in single precision is recognised too.
    absorptionCoefficients(static_cast<float>(kNotGiven), static_cast<float>(kNotGiven), a);
    EXPECT_EQ(a, kReferenceAbsorption);
    // One value given is enough to leave the reference table and compute coefficients.
    absorptionCoefficients(59, kNotGiven, a);
    EXPECT_NE(a, kReferenceAbsorption);
}

TEST(Propagation, FlatSpectrumAndDistances) {
    const BandLevels flat{};
    const BandLevels none{};
    // 10 log10 24 = 13.802: 24 bands at 0 dB summed by energy, with no absorption and no change
    // from distance at 1000 ft.
    EXPECT_NEAR(propagateSpectrum(flat, none, 1000.0), 13.80211241711606, 1e-12);

    BandLevels bands{};
    propagateSpectrum(flat, kReferenceAbsorption, 2000.0, &bands);
    EXPECT_DOUBLE_EQ(bands[23], -60.0);
    EXPECT_DOUBLE_EQ(bands[0], -0.2);

    std::array<double, kPropagationDistanceCount> out;
    // -1 marks entries left unwritten; the array overload fills only the entries listed in
    // kNpdDistanceEntries.
    out.fill(-1);
    propagateSpectrum(flat, none, out);
    for (int e = 0; e < kPropagationDistanceCount; ++e) {
        const bool npd = std::find(kNpdDistanceEntries.begin(), kNpdDistanceEntries.end(), e) !=
                         kNpdDistanceEntries.end();
        EXPECT_DOUBLE_EQ(out[static_cast<std::size_t>(e)], npd ? 13.80211241711606 : -1.0) << e;
    }
    EXPECT_EQ(kPropagationDistances[21], 25000.0);
    EXPECT_EQ(kPropagationDistances[13], 4000.0);
}

TEST(Propagation, WeightedClassLevel) {
    SpectralClass c;
    c.levels.fill(80.0f);
    EXPECT_NEAR(weightedLevelAtDistance(c, kAWeighting, kReferenceAbsorption, 2000.0),
                87.539778327, 1e-8);
    BandLevels arp{};
    absorptionArp866A(59, 70, arp);
    EXPECT_NEAR(weightedLevelAtDistance(c, kAWeighting, arp, 500.0), 98.665292348, 1e-8);
    BandLevels src{};
    sourceSpectrum(1000.0, BandLevels{}, src);
    EXPECT_EQ(src, kReferenceAbsorption);
}

TEST(SpectralClassTable, SystemAndUserClasses) {
    const auto dir = freshFolder();
    std::filesystem::create_directories(dir / "sys_data");
    // A head of 2 with two records: classes 101 ('W', from 60.0) and 201 ('T', from 70.5).
    writeFile(dir / "sys_data" / "spectra.bin", spectraBin(2, 2));
    // CR LF lines, '/' as a separator, and a short line whose missing levels read as 0.
    writeFile(dir / "userspectra.txt",
              userLine("u/301 Wing") + "\r\n" + userLine("u 302 X") + "\r\nu 303 T 90.0\r\n");
    SpectralClassTable t;
    ASSERT_EQ(t.readSpectra(dir, dir / "userspectra.txt", 30), 0);
    // Two system classes followed by the three user lines in file order.
    ASSERT_EQ(t.count(), 5);
    EXPECT_EQ(t.record(0).number, 101);
    EXPECT_EQ(t.record(0).installation, 'W');
    EXPECT_EQ(t.record(0).levels[0], 60.0f);
    EXPECT_EQ(t.record(0).levels[23], 83.0f);
    EXPECT_EQ(t.record(1).number, 201);
    EXPECT_EQ(t.record(1).installation, 'T');
    EXPECT_EQ(t.record(1).levels[5], 75.5f);
    EXPECT_EQ(t.record(2).number, 301);
    // Only the first letter of "Wing" is kept as the installation letter.
    EXPECT_EQ(t.record(2).installation, 'W');
    EXPECT_EQ(t.record(2).levels[0], 50.5f);
    EXPECT_EQ(t.record(2).levels[23], 73.5f);
    EXPECT_EQ(t.record(3).installation, 'X');
    EXPECT_EQ(t.record(4).levels[0], 90.0f);
    EXPECT_EQ(t.record(4).levels[1], 0.0f);
    // Six spare places follow for the forced classes.
    EXPECT_EQ(t.spare(5).number, 0);
    EXPECT_THROW(t.spare(6), std::out_of_range);
    t.releaseSpectra();
    EXPECT_EQ(t.count(), 0);
}

TEST(SpectralClassTable, FileNamesFromOtherSystems) {
    const auto dir = freshFolder();
    std::filesystem::create_directories(dir / "sys_data");
    std::filesystem::create_directories(dir / "study");
    writeFile(dir / "sys_data" / "SPECTRA.BIN", spectraBin(1, 1));
    writeFile(dir / "study" / "UserSpectra.txt", userLine("u 7 W") + "\n");
    SpectralClassTable t;
    // A stored Windows path with '\' and the name in another case.
    ASSERT_EQ(t.readSpectra(dir, dir.string() + "\\study\\userspectra.txt", 30), 0);
    EXPECT_EQ(t.count(), 2);
    EXPECT_EQ(t.record(1).number, 7);
}

TEST(SpectralClassTable, MissingOrShortFiles) {
    const auto dir = freshFolder();
    SpectralClassTable t;
    // Without sys_data/spectra.bin the call fails with the code passed in.
    EXPECT_EQ(t.readSpectra(dir, "", 30), 30);
    std::filesystem::create_directories(dir / "sys_data");
    // The count says three records, the file holds two.
    writeFile(dir / "sys_data" / "spectra.bin", spectraBin(3, 2));
    EXPECT_EQ(t.readSpectra(dir, "", 30), 30);
    // A failed read leaves the table empty, not holding part of the file.
    EXPECT_EQ(t.count(), 0);
    writeFile(dir / "sys_data" / "spectra.bin", spectraBin(-1, 0));
    EXPECT_EQ(t.readSpectra(dir, "", 30), 30);
    // More classes than three-digit numbers can tell apart.
    std::string many = spectraBin(1001, 0);
    for (int i = 0; i < 1001; ++i) putClass(many, i, 60.0f, 'W');
    writeFile(dir / "sys_data" / "spectra.bin", many);
    EXPECT_EQ(t.readSpectra(dir, "", 30), 30);
    // A device in its place is not read.
    std::filesystem::remove(dir / "sys_data" / "spectra.bin");
    // /dev/zero would yield bytes without end; a non-regular file in the file's place fails the
    // read.
    std::filesystem::create_symlink("/dev/zero", dir / "sys_data" / "spectra.bin");
    EXPECT_EQ(t.readSpectra(dir, "", 30), 30);
    std::filesystem::remove(dir / "sys_data" / "spectra.bin");
    // No user spectra file: the system classes alone.
    writeFile(dir / "sys_data" / "spectra.bin", spectraBin(2, 2));
    // A user file that does not exist is no failure; only the two system classes are loaded.
    EXPECT_EQ(t.readSpectra(dir, dir / "nothere.txt", 30), 0);
    EXPECT_EQ(t.count(), 2);
}

// A user spectra file that cannot be read leaves the two system classes alone and is
// named in the run's log; at most 1000 lines of 256 bytes are read.
TEST(SpectralClassTable, UserSpectraThatCannotBeReadLeaveTheSystemClasses) {
    const auto dir = freshFolder();
    std::filesystem::create_directories(dir / "sys_data");
    writeFile(dir / "sys_data" / "spectra.bin", spectraBin(2, 2));
    // A pipe and a folder give the two non-regular kinds beside /dev/zero.
    ASSERT_EQ(::mkfifo((dir / "pipe.txt").c_str(), 0600), 0);
    std::filesystem::create_directories(dir / "folder.txt");
    std::string line = userLine("u 301 W");
    // 255 characters plus the newline make a 256-byte line, so 1000 of them are exactly 256000
    // bytes; over.txt adds one line and passes that size.
    line.resize(255, ' ');
    line += '\n';
    std::string full;
    for (int i = 0; i < 1000; ++i) full += line;
    writeFile(dir / "full.txt", full);
    writeFile(dir / "over.txt", full + "u 302 W 1\n");
    // The blanks push the line past kMaxLineLength, which stops the read at that line.
    writeFile(dir / "long.txt", "u 301 W" + std::string(kMaxLineLength, ' ') + "\n");
    const struct {
        std::string path;
        std::string why;  // empty: read
    } cases[] = {
        {"/dev/zero", "is not a regular file"},
        {(dir / "pipe.txt").string(), "is not a regular file"},
        {(dir / "folder.txt").string(), "is not a regular file"},
        {(dir / "nothere.txt").string(), "does not exist"},
        {(dir / "over.txt").string(), "is larger than 256000 bytes"},
        {(dir / "long.txt").string(), "has a line too long"},
        {(dir / "full.txt").string(), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::vector<std::string> log;
        SpectralClassTable t;
        // Every case returns 0: a user file that cannot be read only adds one log message.
        ASSERT_EQ(t.readSpectra(dir, c.path, 30, [&](const std::string& s) { log.push_back(s); }),
                  0);
        if (c.why.empty()) {
            EXPECT_TRUE(log.empty());
            // 2 system classes plus the 1000 user lines; index 1001 is the last user line.
            EXPECT_EQ(t.count(), 1002);
            EXPECT_EQ(t.record(1001).number, 301);
        } else {
            EXPECT_EQ(log, std::vector<std::string>{"User spectra file '" + c.path + "' " + c.why +
                                                    ": the run goes on with the system spectral "
                                                    "classes\n"});
            EXPECT_EQ(t.count(), 2);
        }
    }
}
