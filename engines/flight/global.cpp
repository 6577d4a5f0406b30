/*
 * Global reads the run mode and folder words from the command line and checks those folders. It
 * opens the error-and-warning and thrust files in the scenario folder under the study folder,
 * heads them, reads study.csv and adds a Case to the Study for each case folder that opens.
 * set_name_and_mode must run first, because construct's setMode switches on mode_. errorLine and
 * warningLine set the fatal_ and warned_ flags, which finish turns into the printed outcome and
 * the return code.
 */
#include "global.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <system_error>

#include "engines/common/study_csv.h"
#include "engines/common/system_data.h"
#include "engines/flight/console.h"
#include "engines/flight/folders.h"
#include "engines/flight/study.h"
#include "platform/base/file_lookup.h"
#include "platform/base/input_file.h"

namespace apx::flight {
namespace fs = std::filesystem;

namespace {
// word() returns this for an out-of-range index, so it can always hand back a reference that stays
// valid.
const std::string kNoWord;
constexpr const char* kErrorFileName = "Error&Warning.txt";
constexpr const char* kThrustFileName = "ThrustLevelInformation.txt";

std::tm localTime() {
    std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    return t;
}

// For example, "E> ", "Cannot open file" and "study.csv" give "E> Cannot open file study.csv" plus
// a newline. An empty detail adds no blank.
std::string messageText(const char* mark, std::string_view text, std::string_view detail) {
    std::string line(mark);
    line.append(text);
    if (!detail.empty()) {
        line.push_back(' ');
        line.append(detail);
    }
    line.push_back('\n');
    return line;
}

// The run's name: the file name of the program path without folder and extension.
std::string programName(const char* argv0) {
    if (!argv0) return {};
    std::string_view path(argv0);
    // A ':' also ends the folder part, so C:\bin\flight.exe gives flight.exe, then flight.
    size_t cut = path.find_last_of("/\\:");
    if (cut != std::string_view::npos) path.remove_prefix(cut + 1);
    size_t dot = path.rfind('.');
    // dot > 0 keeps whole a name that only starts with a dot.
    if (dot != std::string_view::npos && dot > 0) path = path.substr(0, dot);
    return std::string(path);
}

// A folder of the program folder, found whatever the case of its name.
std::string programSubfolder(const std::string& programWord, const char* name) {
    if (auto found = apx::platform::findNamedFile(programWord, name)) return asFolderWord(*found);
    return programWord + name + "/";
}
}  // namespace

const std::string& Global::word(int n) const {
    if (n < 0 || n >= static_cast<int>(words_.size())) return kNoWord;
    return words_[static_cast<size_t>(n)];
}

void Global::set_name_and_mode(int argc, const char* const* argv) {
    name_ = argc > 0 ? programName(argv[0]) : std::string();
    std::string modeText = argc > 1 ? argumentText(argv[1]) : std::string();
    // Uses the first character of the first argument, upper-cased, so flight gives 'F'. A missing
    // or empty argument gives '?', which setMode rejects.
    mode_ = modeText.empty() ? '?' : upperCase(modeText.substr(0, 1))[0];
}

bool Global::construct(int argc, const char* const* argv, Study& study) {
    const char* argv0 = argc > 0 && argv[0] ? argv[0] : "";
    // Each step uses what the previous one set up, and the first failure returns false without
    // running the rest.
    if (!setMode(argc, argv) || !readWords(argc, argv) || !checkFolders() || !openMessageFiles())
        return false;
    if (mode_ == 'P') {
        if (auto old = studyFolder_.FindName("calc_prof_pts.dbf")) studyFolder_.Remove(*old);
    }
    // Set before the heads, which print it on their first line.
    study.runStamp = runStampNow();
    writeHead(errorFile_, argv0, "error & warning", errorFilePath_, study);
    writeHead(thrustFile_, argv0, "thrust information", thrustFilePath_, study);
    // Runs after the files are open, so a missing study.csv is warned about in the error file.
    readSettings();
    findUserSpectra();
    return createCases(study);
}

bool Global::setMode(int argc, const char* const* argv) {
    switch (mode_) {
        case 'F':
            wordCount_ = argc - 1;
            computeFlightPaths_ = true;
            writeGraphicsTrackFile_ = true;
            return true;
        case 'P':
            // Mode P always has five words. With exactly nine arguments, argv[5] to argv[7] give
            // the aircraft id cut to 12 characters, the operation letter as typed, and the runway
            // id cut to 8.
            wordCount_ = 5;
            writeProfilePoints_ = true;
            if (argc == 9) {
                aircraftId_ = upperCase(argumentText(argv[5])).substr(0, 12);
                std::string op = argumentText(argv[6]);
                operationLetter_ = op.empty() ? '?' : op[0];
                runwayId_ = upperCase(argumentText(argv[7])).substr(0, 8);
            }
            return true;
        case 'O':
            wordCount_ = argc - 1;
            stopAfterCalculatedOperations_ = true;
            return true;
        default:
            std::printf("ERROR in Global::construct(): run_mode != 'F','P','O'\n");
            return false;
    }
}

bool Global::readWords(int argc, const char* const* argv) {
    // The token, the last argument, is never a word.
    const int count = std::max(wordCount_, kScenarioWord + 1);
    // Sized to at least one past kScenarioWord, so the scenario slot exists even when wordCount_
    // is smaller.
    words_.assign(static_cast<size_t>(count), std::string());
    for (int i = kProgramWord; i < count; ++i) {
        // An index at or past argc - 1 gets no text, which the check below rejects, so too few
        // arguments fail here.
        std::string text = i < argc - 1 ? argumentText(argv[i]) : std::string();
        // A word of blanks only would name the root folder.
        if (text.find_first_not_of(' ') == std::string::npos) {
            std::printf("ERROR in Global::construct(): word == NULL\n");
            return false;
        }
        words_[static_cast<size_t>(i)] = folderWord(text);
    }
    // The tables the program's run has just restored from its archive, when it says where.
    const char* restored = std::getenv(apx::engines::kSystemDataVariable);
    // An unset or empty variable falls back to sys_data under the program folder. sys_dbf below
    // always comes from there.
    words_[kSysDataWord] = restored != nullptr && *restored != '\0'
                               ? folderWord(restored)
                               : programSubfolder(words_[kProgramWord], "sys_data");
    words_[kSysDbfWord] = programSubfolder(words_[kProgramWord], "sys_dbf");
    return true;
}

bool Global::checkFolders() {
    for (int i = kSysDataWord; i <= kStudyWord; ++i) {
        if (!isAccessibleFolder(word(i))) {
            std::printf("Cannot access directory %s\n", word(i).c_str());
            return false;
        }
    }
    return true;
}

bool Global::openMessageFiles() {
    const std::string& study = word(kStudyWord);
    const std::string& folderWordText = word(kScenarioWord);
    // The study folder is opened once and the folders the run writes in below it without
    // following a link: one swapped for a link later leads none of the run's files elsewhere.
    studyFolder_ = platform::FolderHandle::Open(study);
    messageFolderHandle_ =
        openChildFolder(studyFolder_, folderWordText.substr(0, folderWordText.size() - 1));
    const bool open = messageFolderHandle_.IsOpen();
    // When the scenario folder does not open, the path is still built from the words so that the
    // failure message can print it.
    messageFolder_ = open ? asFolderWord(messageFolderHandle_.Path()) : study + folderWordText;
    auto create = [&](const char* fileName, std::string& path, std::FILE*& file) {
        const std::string name =
            open ? messageFolderHandle_.FindName(fileName).value_or(fileName) : fileName;
        path = messageFolder_ + name;
        file = open ? messageFolderHandle_.MakeFile(name) : nullptr;
        if (!file) std::printf("Cannot open file:\n  %s\n", path.c_str());
        return file != nullptr;
    };
    // The thrust file is tried only if the error file opened.
    return create(kErrorFileName, errorFilePath_, errorFile_) &&
           create(kThrustFileName, thrustFilePath_, thrustFile_);
}

void Global::writeHead(std::FILE* file, const char* argv0, const char* title,
                       const std::string& path, const Study& study) {
    std::fprintf(file, "%s\n", study.runStamp.c_str());
    std::fprintf(file, "%s %s file\n", argv0, title);
    std::fprintf(file, "%s\n", path.c_str());
    // Case words follow the scenario word and are numbered from 1, so the word at kScenarioWord +
    // 1 prints as "Case  1".
    for (int i = kScenarioWord + 1; i < wordCount_; ++i)
        std::fprintf(file, "Case%2d: %s\n", i - kScenarioWord, word(i).c_str());
    std::fflush(file);
}

void Global::readSettings() {
    apx::engines::StudyCsvFile settings;
    auto path = apx::platform::findNamedFile(word(kStudyWord), "study.csv");
    // A missing or unreadable study.csv is only a warning: settings stays empty and every value
    // below reads as empty.
    if (!path ||
        apx::engines::readStudyCsv(*path, settings) != apx::engines::StudyCsvStatus::Read) {
        warningLine("Cannot open file", "study.csv");
        warningLine("Unknown: terrain directory, ground file, and ambient file", "");
    }
    // A setting study.csv does not give reads as empty.
    const auto text = [&settings](std::string_view key) {
        const apx::engines::StudyCsvLine* line = settings.lastLine(key);
        return line != nullptr ? apx::engines::textValue(*line) : std::string();
    };
    // The terrain folder is a folder whether or not it was typed with its separator.
    const apx::engines::StudyCsvLine* terrain = settings.lastLine("TERRAIN_DIR");
    terrainDir_ = terrain != nullptr ? apx::engines::folderValue(*terrain) : std::string();
    groundFile_ = text("GROUND_FILE");
    ambientDir_ = text("AMBIENT_DIR");
    boundaryFile_ = text("BOUNDARY_FILE");
}

void Global::findUserSpectra() {
    // Cleared first, so no earlier path survives when the file is missing or fails to open.
    userSpectraPath_.clear();
    auto path = apx::platform::findNamedFile(word(kStudyWord), "userspectra.txt");
    if (!path) return;
    // A device or a pipe is not a file that opens: the noise engine would never finish
    // reading it.
    apx::platform::InputStatus status{};
    if (std::FILE* file = apx::platform::openRegularFile(*path, "rb", status)) {
        // The file is opened only to test it, and only its path is kept.
        std::fclose(file);
        userSpectraPath_ = path->generic_string();
    } else {
        warningLine("Cannot open file", path->generic_string());
    }
}

bool Global::createCases(Study& study) {
    const std::string& studyWord = word(kStudyWord);
    bool missing = false;
    for (int i = firstCaseWord(); i < wordCount_; ++i) {
        const std::string& caseWord = word(i);
        std::string caseName = caseWord.substr(0, caseWord.size() - 1);
        platform::FolderHandle folder = openChildFolder(studyFolder_, caseName);
        if (!folder.IsOpen()) {
            // The loop goes on after a missing case folder, so every missing folder is reported
            // before construct fails.
            errorLine("Cannot access case directory", studyWord + caseWord);
            missing = true;
            continue;
        }
        Case c;
        // The key upper-cases the word, trailing '/' included, while folder keeps the path as
        // found on disk.
        c.key = upperCase(caseWord);
        c.folder = asFolderWord(folder.Path());
        c.folderHandle = std::move(folder);
        // Mode F writes the case's flight paths into its folder in the scenario's.
        if (mode_ == 'F') c.runFolder = openChildFolder(messageFolderHandle_, caseName);
        study.addCase(std::move(c));
    }
    if (missing) std::printf("Cannot access one or more directories\n");
    return !missing;
}

void Global::errorLine(std::string_view text, std::string_view detail) {
    // Set even without an error file, so finish still reports an error.
    fatal_ = true;
    if (!errorFile_) return;
    std::fputs(messageText("E> ", text, detail).c_str(), errorFile_);
    // Only error lines are flushed at once. Warning and thrust lines wait for the buffer or
    // closeMessageFiles.
    std::fflush(errorFile_);
}

void Global::warningLine(std::string_view text, std::string_view detail) {
    warned_ = true;
    if (errorFile_) std::fputs(messageText("w  ", text, detail).c_str(), errorFile_);
}

void Global::thrustLine(std::string_view text, std::string_view detail) {
    if (thrustFile_) std::fputs(messageText("w  ", text, detail).c_str(), thrustFile_);
}

void Global::closeMessageFiles() {
    const std::string closing(63, '=');
    for (std::FILE** file : {&errorFile_, &thrustFile_}) {
        if (!*file) continue;
        std::fprintf(*file, "%s\n", closing.c_str());
        // The pointer is nulled after closing, so a second call skips the file and later message
        // lines write nothing.
        std::fclose(*file);
        *file = nullptr;
    }
}

int Global::finish(int code, Study& study) {
    int result = code;
    if (!errorFile_) {
        setConsoleTitle(name_ + " ERROR");
        std::printf("ERROR %d", code);
    } else {
        closeMessageFiles();
        // A negative code or any errorLine returns the code unchanged. Otherwise warnings give 1
        // and a clean run gives 0, so finish(0) after a warningLine returns 1.
        if (fatal_ || code < 0) {
            setConsoleTitle(name_ + " ERROR");
            std::printf("See error file %s\n", errorFilePath_.c_str());
            std::printf("ERROR %d", code);
        } else if (warned_) {
            setConsoleTitle(name_ + " WARNING");
            printRunTime();
            std::printf("See warning file %s\n", errorFilePath_.c_str());
            std::printf("WARNING");
            result = 1;
        } else {
            printRunTime();
            std::printf("OK");
            result = 0;
        }
    }
    std::printf("\n");
    std::fflush(stdout);
    study.clear();
    return result;
}

void printRunTime() {
    std::tm t = localTime();
    // tm_year counts from 1900 and tm_mon from 0, hence the offsets.
    std::printf("%d/%02d/%02d %02d:%02d:%02d\n", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                t.tm_hour, t.tm_min, t.tm_sec);
}

std::string runStampNow() {
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm t = localTime();
    char text[64];
    // The stamp is the day, the month abbreviation, a two-digit year from tm_year % 100, then hour
    // and minute. The clamp keeps the index inside kMonths.
    std::snprintf(text, sizeof text, "%02d-%s-%02d %02d:%02d", t.tm_mday,
                  kMonths[std::clamp(t.tm_mon, 0, 11)], t.tm_year % 100, t.tm_hour, t.tm_min);
    return text;
}

}  // namespace apx::flight
