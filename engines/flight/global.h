#pragma once
// What a flight run knows about its own invocation: name, mode, the folder and case words
// of the command line, the study settings from study.csv, and the two message files.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/folder_handle.h"

namespace apx::flight {

class Study;

class Global {
public:
    Global() = default;
    Global(const Global&) = delete;
    Global& operator=(const Global&) = delete;
    ~Global() { closeMessageFiles(); }

    // Word numbers: the system data and template folders, the program and study folders,
    // then the scenario (mode F) or first case (modes P and O).
    static constexpr int kSysDataWord = 0;
    static constexpr int kSysDbfWord = 1;
    static constexpr int kProgramWord = 2;
    static constexpr int kStudyWord = 3;
    static constexpr int kScenarioWord = 4;

    void set_name_and_mode(int argc, const char* const* argv);
    // Reads the words, opens the message files, reads the study settings and creates the
    // cases in `study`. Prints the reason on the console when it fails.
    bool construct(int argc, const char* const* argv, Study& study);
    // Closes the message files, prints the end lines and returns the run's exit code.
    int finish(int code, Study& study);

    void errorLine(std::string_view text, std::string_view detail);
    void warningLine(std::string_view text, std::string_view detail);
    void thrustLine(std::string_view text, std::string_view detail);

    const std::string& name() const { return name_; }
    char mode() const { return mode_; }
    int wordCount() const { return wordCount_; }
    // Empty when there is no such word.
    const std::string& word(int n) const;
    // The first word that names a case.
    int firstCaseWord() const { return mode_ == 'F' ? 5 : 4; }
    // The folder of the message files: the scenario folder (mode F) or the first case's.
    const std::string& messageFolder() const { return messageFolder_; }
    // The study folder and the message folder as the run opened them, the one below the
    // other without following a link: the run's files are written relative to them.
    const platform::FolderHandle& studyFolder() const { return studyFolder_; }
    const platform::FolderHandle& messageFolderHandle() const { return messageFolderHandle_; }

    const std::string& aircraftId() const { return aircraftId_; }
    char operationLetter() const { return operationLetter_; }
    const std::string& runwayId() const { return runwayId_; }

    const std::string& terrainDir() const { return terrainDir_; }
    const std::string& groundFile() const { return groundFile_; }
    const std::string& ambientDir() const { return ambientDir_; }
    const std::string& boundaryFile() const { return boundaryFile_; }
    const std::string& userSpectraPath() const { return userSpectraPath_; }

    // Whether the study holds its own units in metres (study.apx), as its tables hold the
    // values the forms store as typed.
    bool metricStudy() const { return metricStudy_; }
    void setMetricStudy(bool metric) { metricStudy_ = metric; }

    bool computeFlightPaths() const { return computeFlightPaths_; }
    bool writeProfilePoints() const { return writeProfilePoints_; }
    bool stopAfterCalculatedOperations() const { return stopAfterCalculatedOperations_; }
    bool writeGraphicsTrackFile() const { return writeGraphicsTrackFile_; }

    bool fatal() const { return fatal_; }
    bool warned() const { return warned_; }
    const std::string& errorFilePath() const { return errorFilePath_; }
    const std::string& thrustFilePath() const { return thrustFilePath_; }

private:
    bool setMode(int argc, const char* const* argv);
    bool readWords(int argc, const char* const* argv);
    bool checkFolders();
    bool openMessageFiles();
    void writeHead(std::FILE* file, const char* argv0, const char* title, const std::string& path,
                   const Study& study);
    void readSettings();
    void findUserSpectra();
    bool createCases(Study& study);
    void closeMessageFiles();

    std::string name_;
    char mode_ = '?';
    std::vector<std::string> words_;
    int wordCount_ = 0;
    std::string messageFolder_;
    platform::FolderHandle studyFolder_;
    platform::FolderHandle messageFolderHandle_;
    std::string aircraftId_ = "???";
    char operationLetter_ = '?';
    std::string runwayId_ = "???";

    std::string terrainDir_ = "???";
    std::string groundFile_ = "???";
    std::string ambientDir_ = "???";
    std::string boundaryFile_ = "???";
    std::string userSpectraPath_ = "???";

    bool metricStudy_ = false;
    bool computeFlightPaths_ = false;
    bool writeProfilePoints_ = false;
    bool stopAfterCalculatedOperations_ = false;
    bool writeGraphicsTrackFile_ = false;

    std::string errorFilePath_;
    std::FILE* errorFile_ = nullptr;
    std::string thrustFilePath_;
    std::FILE* thrustFile_ = nullptr;
    bool fatal_ = false;
    bool warned_ = false;
};

// Prints the local date and time as "YYYY/MM/DD hh:mm:ss\n".
void printRunTime();
// The run stamp "DD-Mon-YY hh:mm" of the local time, with English month names.
std::string runStampNow();

}  // namespace apx::flight
