#pragma once
// What the profile form tests share: running a program of the build, counting the lines of
// a table dump that hold a text, making a profile identifier, entering a point through a
// point form and flying a profile.
#include <QProcess>
#include <QStringList>
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "apx/aircraft/tests/aircraft_test_support.h"
#include "apx/profiles/profile_record.h"
#include "apx/res/ids.h"
#include "platform/qt/testing/fwtest.h"

namespace aircrafttest {

// The program's standard output; `status` gets its exit code.
inline std::string RunProgram(const std::string& program, const QStringList& args, int* status) {
    QProcess p;
    p.start(QString::fromStdString(std::string(APX_BIN_DIR) + "/" + program), args);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit)
        return "<did not end>";
    if (status != nullptr) *status = p.exitCode();
    return p.readAllStandardOutput().toStdString();
}

inline int CountLinesWith(const std::string& text, const std::string& part) {
    std::istringstream lines(text);
    int n = 0;
    for (std::string line; std::getline(lines, line);)
        n += line.find(part) != std::string::npos ? 1 : 0;
    return n;
}

// The lines holding `part`, sorted, each with `from` (where it holds it) written as `to`.
inline std::vector<std::string> SortedLinesWith(const std::string& text, const std::string& part,
                                                const std::string& from = {},
                                                const std::string& to = {}) {
    std::istringstream lines(text);
    std::vector<std::string> found;
    for (std::string line; std::getline(lines, line);) {
        if (line.find(part) == std::string::npos) continue;
        if (const auto at = from.empty() ? std::string::npos : line.find(from);
            at != std::string::npos)
            line.replace(at, from.size(), to);
        found.push_back(line);
    }
    std::sort(found.begin(), found.end());
    return found;
}

// The last line holding `part`; empty when none does.
inline std::string LastLineWith(const std::string& text, const std::string& part) {
    std::istringstream lines(text);
    std::string found;
    for (std::string line; std::getline(lines, line);)
        if (line.find(part) != std::string::npos) found = line;
    return found;
}

// flight in mode P for one airplane, operation and runway of the study's CASE1: its exit
// code, its output in `out`.
inline int FlyProfile(const std::string& studyFolder, const char* airplane, const char* op,
                      const char* runway, std::string& out) {
    const QString token = QString::fromStdString(RunProgram("starttoken", {}, nullptr)).trimmed();
    int status = -1;
    out = RunProgram("flight",
                     {"P", QString(APX_BIN_DIR) + "/", QString::fromStdString(studyFolder + "/"),
                      "CASE1", airplane, op, runway, token},
                     &status);
    return status;
}

// A profile identifier of the airplane (either family) as a user types it, normalised.
inline void TypeProfile(apx::profiles::CTProfile& profile, const char* airplane, char op,
                        const char* id, const char* weight) {
    profile.SetAircraft(airplane);
    profile.opCode = op;
    profile.profileId = id;
    profile.weight = weight;
    profile.Normalize(true);
}

// Add Record, the typed distance, altitude, speed and thrust, Commit: on a point form of
// either family.
template <class Form>
void AddPoint(Form* form, const char* distance, const char* altitude, const char* speed,
              const char* thrust) {
    ASSERT_TRUE(fwtest::SendCommand(ID_EDIT_ADD_RECORD));
    fwtest::Type(form, 524, distance);
    fwtest::Type(form, 525, altitude);
    fwtest::Type(form, 526, speed);
    fwtest::Type(form, 527, thrust);
    fwtest::SendCommand(ID_EDIT_COMMIT_RECORD);
}

// A study the point tests enter profiles into and fly.
class ProfileStudy : public AircraftStudy {
protected:
    // flight flies a profile of the study in mode P, ending well, and computes `points`
    // points of `profile`.
    void ExpectFlownPoints(const char* airplane, const char* op, const char* runway,
                           const char* profile, int points) {
        std::string out;
        const int status = FlyProfile(study_.string(), airplane, op, runway, out);
        EXPECT_TRUE(status == 0 || status == 1) << status << out;
        const std::string computed = Dump(Study("calc_prof_pts.dbf"));
        EXPECT_EQ(CountLinesWith(computed, profile), points) << computed << out;
    }
    // In a profile form of either family, the row `row` of airplane `from` (as combo 484
    // lists it) copied and pasted onto airplane `to`.
    static void PasteProfileOnto(CWnd* form, const char* from, const char* row, const char* to) {
        fwtest::Select(form, 484, from);
        fwtest::ClickRow(form, 400, RowOf(form, row));
        ASSERT_TRUE(fwtest::SendCommand(ID_EDIT_COPY));
        fwtest::Select(form, 484, to);
        ASSERT_TRUE(fwtest::SendCommand(ID_EDIT_PASTE));
    }
    // flight in mode P flies the departures of airplane `copy` off runway 27 as it flies
    // `original`'s departure `profile` of stage 1, which the copy holds as `copied`.
    void ExpectFlownAsOriginal(const std::string& original, const std::string& profile,
                               const std::string& copy, const std::string& copied) {
        std::string out;
        const int status = FlyProfile(study_.string(), original.c_str(), "D", "27", out);
        ASSERT_TRUE(status == 0 || status == 1) << status << out;
        const std::string from = "|" + original + "|D|27|" + profile + "|";
        const std::vector<std::string> flown =
            SortedLinesWith(Dump(Study("calc_prof_pts.dbf")), from + "1|", from,
                            "|" + copy + "|D|27|" + copied + "|");
        ASSERT_FALSE(flown.empty()) << out;
        EXPECT_EQ(FlyProfile(study_.string(), copy.c_str(), "D", "27", out), status) << out;
        EXPECT_EQ(SortedLinesWith(Dump(Study("calc_prof_pts.dbf")), "|" + copy + "|"), flown);
    }
};

}  // namespace aircrafttest
