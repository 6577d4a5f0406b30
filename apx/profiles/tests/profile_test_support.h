#pragma once
// What the profile form tests share: running a program of the build, counting the lines of
// a table dump that hold a text, making a profile identifier, entering a point through a
// point form and flying a profile.
#include <QProcess>
#include <QStringList>
#include <sstream>
#include <string>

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
};

}  // namespace aircrafttest
