#pragma once
// The study conversion: a study of the previous version converted into a new folder in the
// current layout, every change written to the conversion log. One synchronous call; the
// windows around it (the folder dialog, the log document) come through a host.
#include <filesystem>
#include <string>

#include "apx/conversion/identifier_requests.h"
#include "apx/import/process_line.h"

namespace apx::conversion {

// Results of ConvertStudy.
inline constexpr int kConverted = 0;
// Converted, but a step reported errors: tables it names were not converted, or not whole.
// The closing box has said so; the caller shows no success.
inline constexpr int kConvertedWithErrors = 1;
inline constexpr int kFolderNotAccessible = -1;
inline constexpr int kPreviousStudyUnreadable = -2;
inline constexpr int kSystemTableUnreadable = -3;
inline constexpr int kUnknownAircraftType = -4;
inline constexpr int kConversionStopped = -5;
inline constexpr int kConversionFailed = -99;

// The process name of a conversion, which its log accepts lines from.
inline constexpr const char* kConversionProcessName = "Study Conversion";

class ConversionHost {
public:
    virtual ~ConversionHost() = default;
    virtual std::filesystem::path ProgramFolder() const = 0;
    // Where a conversion keeps its private work folder.
    virtual std::filesystem::path DataFolder() const = 0;
    // The folder dialog: the full path of a folder that does not exist yet, or empty when
    // it was closed without OK.
    virtual std::string AskNewStudyFolder(const std::string& initialDirectory) = 0;
    // The conversion log opened or reused and named `logPath`, the file it is saved to.
    // Null when there is no log document.
    virtual import::ProcessLineSink* OpenLog(const std::string& logPath) = 0;
    // The log linked with the conversion's process (previous version, program version) on
    // its input folder; unlinked again on every exit.
    virtual void LinkProcess(const std::filesystem::path& inputFolder, int previousVersion) = 0;
    virtual void UnlinkProcess() = 0;
    // Where the converters ask for a new identifier; null: nothing is asked.
    virtual IdentifierRequests* Identifiers() { return nullptr; }
};

// Converts the study of the header `previousHeader` into a new folder. `newFolder` is set,
// once the folder is fixed and before anything is written there, to a folder that did not
// exist: whatever is in it after a failure is this conversion's. Boxes go through the
// message sink.
int ConvertStudy(const std::string& previousHeader, std::string& newFolder, ConversionHost& host);

// The folder name of a converted study: the name followed by "_APX" and the version text.
std::string AddVersionSuffix(std::string& folder);

}  // namespace apx::conversion
