#include "apx/conversion/study_conversion.h"

#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>

#include "apx/app/study/study_header.h"
#include "apx/conversion/conversion_errors.h"
#include "apx/conversion/conversion_lists.h"
#include "apx/conversion/conversion_steps.h"
#include "apx/conversion/conversion_text.h"
#include "apx/conversion/scenarios_from_cases.h"
#include "apx/conversion/study_conversion_maps.h"
#include "apx/conversion/table_copies.h"
#include "apx/core/tables/dbf_file.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/text/path_name.h"
#include "apx/core/text/safe_file.h"
#include "apx/res/ids.h"
#include "platform/base/file_lookup.h"
#include "platform/base/message_sink.h"
#include "platform/base/safe_path.h"
#include "platform/base/string_source.h"

namespace fs = std::filesystem;

namespace apx::conversion {
namespace {

constexpr const char* kVersionText = "7.0";
constexpr const char* kPreviousVersionText = "6.0";
constexpr int kPreviousVersion = 600;
constexpr const char* kStars = "**********************************\n";
constexpr const char* kNoCase = "NOCASE";

struct TableStep {
    unsigned templateId;
    bool converted;  // field by field, otherwise copied
};

// The study-level tables, copied or converted in this order.
constexpr TableStep kStudyTables[] = {
    {IDR_OUTPUT_SETUP_TABLE, true},
    {IDR_HELO_TEMPLATE, false},
    {IDR_MILITARY_AIRPLANE_DATA, false},
    {IDR_HELICOPTER_NPD_DATA, false},
    {IDR_MIL_PROFILE_TEMPLATE, false},
    {IDR_MIL_POINT_TEMPLATE, false},
    {IDR_METRIC_TEMPLATE, false},
    {IDR_HELICOPTER_DIRECTIVITY, false},
    {IDR_HELICOPTER_PROCEDURAL_PROFILES, false},
    {IDR_HELICOPTER_PROFILE_IDENTIFIERS, false},
    {IDR_GROUPS_TABLE, false},
    {IDR_RUNWAY_TEMPLATE, false},
    {IDR_RWY_END_TEMPLATE, true},
    {IDR_TRACK_TEMPLATE, false},
    {IDR_TRACK_SEGMENTS, false},
    {IDR_LOCATION_POINTS, true},
    {IDR_POPULATION_POINTS_TEMPLATE, true},
};

// The case tables copied before the grids and after them.
constexpr unsigned kCaseTablesBeforeGrid[] = {IDR_CIVIL_GROUP_PERCENTS};
constexpr unsigned kCaseTablesAfterGrid[] = {
    IDR_MILITARY_FLIGHT_OPERATIONS, IDR_MIL_RUNUP_TEMPLATE, IDR_HELICOPTER_FLIGHT_OPERATIONS,
    IDR_MILITARY_GROUP_PERCENTS, IDR_HELICOPTER_GROUP_PERCENTS};

// The run results a copied output setup folder must not keep.
constexpr unsigned kOutputResults[] = {
    IDS_ZONTRA_GRD,  IDS_CONTOURS_DAT, IDS_CONR_PTS_DBF,  IDS_POP_CONR_DBF, IDS_APX_BIN,
    IDS_RWY_TRK_BIN, IDS_OVERLAY_BIN,  IDS_GRID_DBF_NAME, IDS_OUTPUT_OPT,   IDS_SCREENING_BIN};
// The run results of the previous version that a copied case folder and the copied study
// folder do not keep either: the new version no longer reads them. The older study keeps them.
constexpr unsigned kCaseResults[] = {
    IDS_STATUS_DAT,       IDR_CASE_INPUT_REPORT, IDR_CALC_OPS_TEMPLATE, IDS_OPS_ERR_TXT,
    IDS_FLIGHT_PATH_NAME, IDS_CASE_ERROR_LOG,    IDS_FLIGHT_TXT,        IDS_GRID,
    IDS_GRID_MN,          IDS_GRID_MX,           IDS_GRID_TA,           IDS_CONTOUR,
    IDS_CONTOUR_MN,       IDS_CONTOUR_MX,        IDS_CONTOUR_TA,        IDS_GRID_DTL_NAME,
    IDS_GRID_STD_NAME,    IDS_POP_NOIS_NAME,     IDS_LOC_NOIS_NAME,     IDS_RWY_TRK_BIN,
    IDS_FLIGHT_ERR,       IDS_OPS_CALC_ERR};
constexpr unsigned kStudyResults[] = {IDR_APXERROR, IDS_TRACK_OPT, IDS_LUT_DAT};

bool Accessible(const fs::path& folder) { return ::access(folder.c_str(), F_OK) == 0; }

bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

std::string ParentOf(const std::string& folder) { return fs::path(folder).parent_path().string(); }

// A file name string, or the table file of a template string.
std::string FileNameOf(unsigned id) {
    const std::string table = TemplateTableName(id);
    return table.empty() ? platform::loadString(id) : table;
}

// The listed files of a copied folder, in any case, deleted; a read-only one is left.
template <size_t N>
void RemoveRunResults(const fs::path& folder, const unsigned (&results)[N]) {
    std::error_code ec;
    for (unsigned result : results) {
        const auto file = platform::findNamedFile(folder, FileNameOf(result));
        if (file && fs::is_regular_file(fs::symlink_status(*file, ec)) &&
            (fs::status(*file, ec).permissions() & fs::perms::owner_write) != fs::perms::none)
            fs::remove(*file, ec);
    }
}

// Every file and folder `depth` levels down made writable; links are not followed.
void MakeWritable(const fs::path& folder, int depth) {
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        if (entry.is_symlink(ec)) continue;
        fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add, ec);
        if (depth > 1 && entry.is_directory(ec)) MakeWritable(entry.path(), depth - 1);
    }
}

// The old folder's tree copied into the new one, ten levels deep, files already there kept
// and links not followed.
bool CopyTree(const fs::path& from, const fs::path& to, int depth) {
    std::error_code ec;
    if (!fs::create_directories(to, ec) && ec) return false;
    for (const fs::directory_entry& entry : fs::directory_iterator(from, ec)) {
        if (entry.is_symlink(ec)) continue;
        const fs::path target = to / entry.path().filename();
        if (entry.is_directory(ec)) {
            if (depth > 1 && !CopyTree(entry.path(), target, depth - 1)) return false;
        } else if (entry.is_regular_file(ec) && !Exists(target)) {
            if (!fs::copy_file(entry.path(), target, fs::copy_options::skip_existing, ec))
                return false;
        }
    }
    return !ec;
}

// A private folder of the data folder for extracted and scratch tables, removed on every
// exit.
class WorkFolder {
public:
    explicit WorkFolder(const fs::path& dataFolder) {
        std::error_code ec;
        fs::create_directories(dataFolder, ec);  // a first start may not have made it
        std::string pattern = (dataFolder / "conversion-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) m_path = pattern;
    }
    ~WorkFolder() {
        std::error_code ec;
        if (!m_path.empty()) fs::remove_all(m_path, ec);
    }
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

class Conversion {
public:
    Conversion(ConversionHost& host, std::string& newFolder)
        : m_host(host), m_newFolderOut(newFolder) {}
    ~Conversion() {
        if (m_linked) m_host.UnlinkProcess();
    }
    Conversion(const Conversion&) = delete;
    Conversion& operator=(const Conversion&) = delete;

    int Run(const std::string& previousHeader) {
        int result = CheckFolders(previousHeader);
        if (result == kConverted) result = ReadPreviousStudy();
        if (result == kConverted) result = FixNewFolder();
        if (result == kConverted) result = MakeNewFolder();
        if (result == kConverted) result = OpenLog();
        if (result != kConverted) return result;
        ConversionErrors errors;
        // A table of the older study holding no number where a number belongs is named as
        // damaged wherever it is read, never converted as 0 or clamped.
        core::DbfNumbersChecked numbersChecked;
        result = ConvertInto(errors);
        if (result == kConverted) return Finish(errors);
        // The log of a failure names the errors that made it fail and ends by saying so.
        if (errors.Count() > 0) m_log->Line(errors.FailureLogBlock().c_str());
        CString failed;
        failed.Format(platform::loadString(IDS_FAILED_TO_CONVERT_STUDY).c_str(),
                      previousHeader.c_str());
        m_log->Line(failed.GetString());
        return result;
    }

private:
    int ConvertInto(ConversionErrors& errors) {
        int result = CopyTables();
        if (result == kConverted) result = MakeOutputSetupFolders();
        if (result == kConverted) result = BuildLists();
        if (result != kConverted) return result;
        RunSteps(errors);
        return WriteStudyFiles();
    }

    // A: the program folder, the previous study and the new folder.
    int CheckFolders(const std::string& previousHeader) {
        m_folders.program = m_host.ProgramFolder();
        m_folders.oldStudy = fs::path(previousHeader).parent_path();
        for (const fs::path& folder : {m_folders.program, m_folders.oldStudy}) {
            if (Accessible(folder)) continue;
            ShowConversionError("Cannot access \"" + folder.string() + "\"");
            return kFolderNotAccessible;
        }
        return kConverted;
    }

    int ReadPreviousStudy() {
        m_newHeader.version = static_cast<std::int16_t>(app::kStudyVersion);
        std::string fault;
        if (ReadPreviousStudyFiles(m_folders.oldStudy, m_oldHeader, &fault)) return kConverted;
        if (!fault.empty()) ShowConversionError(fault);
        ShowConversionError("Error reading \"study.apx\" or \"study.csv\".");
        return kPreviousStudyUnreadable;
    }

    int FixNewFolder() {
        std::string folder = m_folders.oldStudy.string();
        AddVersionSuffix(folder);
        if (Exists(folder)) {
            const std::string question = "The directory \"" + folder + "\" already exists.\n" +
                                         "Would you like to cancel the conversion?  " +
                                         "If not, you will be prompted to enter a new study path.";
            if (core::ShowMessageBox(CString(question), "ERROR", nullptr,
                                     MB_YESNO | MB_ICONEXCLAMATION | MB_TASKMODAL) == IDYES)
                return kConversionStopped;
            folder = m_host.AskNewStudyFolder(ParentOf(m_folders.oldStudy.string()));
            // The dialog accepts only a folder that is not there; one that appeared since is
            // not taken.
            if (folder.empty() || Exists(folder)) return kConversionStopped;
        }
        m_folders.newStudy = folder;
        m_newFolderOut = folder;
        return kConverted;
    }

    int MakeNewFolder() {
        const std::string question =
            "Would you like to copy ALL of the files in your existing study directory "
            "to the converted study?  By selecting NO, APX will only copy files necessary "
            "to run the converted study.\n";
        const bool copyAll =
            core::ShowMessageBox(CString(question), "WARNING", nullptr,
                                 MB_YESNO | MB_ICONEXCLAMATION | MB_TASKMODAL) == IDYES;
        std::error_code ec;
        const bool made = copyAll ? CopyTree(m_folders.oldStudy, m_folders.newStudy, 10)
                                  : (fs::create_directories(m_folders.newStudy, ec) && !ec);
        if (!made) {
            core::ShowErrorMessage(IDS_CANNOT_CREATE_DIRECTORY, IDS_CANNOT_START_CONVERSION,
                                   m_folders.newStudy.c_str(), nullptr);
            return kConversionStopped;
        }
        m_copyAll = copyAll;
        return kConverted;
    }

    // B: the log and the process it takes lines from.
    int OpenLog() {
        m_logPath = (m_folders.newStudy / TemplateTableName(IDR_STUDY_VERSION)).string();
        if (!core::CPathName().IsValid(m_logPath.c_str()))
            m_logPath = (m_host.DataFolder() / TemplateTableName(IDR_STUDY_VERSION)).string();
        m_sink = m_host.OpenLog(m_logPath);
        if (m_sink == nullptr) return kConversionFailed;
        m_host.LinkProcess(fs::path(m_logPath).parent_path(), kPreviousVersion);
        m_linked = true;
        m_work = std::make_unique<WorkFolder>(m_host.DataFolder());
        if (m_work->Path().empty()) {
            ShowConversionError("Could not create directory \"" + m_host.DataFolder().string() +
                                "\"");
            return kConversionFailed;
        }
        m_log = std::make_unique<import::ProcessLog>(m_sink, kConversionProcessName);

        CString header;
        header.Format(platform::loadString(IDS_CONVERTING_STUDY_DATA).c_str(), kPreviousVersionText,
                      kVersionText);
        m_log->Line((header.str() + m_logPath + "\n").c_str());
        m_log->Line(
            ("Study Conversion data processed on: " + LocalTimeText("%a %b %e %H:%M:%S %Y\n"))
                .c_str());
        LogHeading("The following changes were made to study level data.\n");
        return kConverted;
    }

    void LogHeading(const char* text) const {
        m_log->Line((std::string(kStars) + text + kStars).c_str());
    }

    // C: scenarios, the study tables and the case folders.
    int CopyTables() {
        // Names that would share a folder of the new study are told apart before any is made.
        m_folders.names = PlanStudyFolderNames(m_folders);
        if (!CreateScenariosFromCases(m_folders, m_caseNames, *m_log)) {
            ShowConversionError("Errors creating scenarios for this conversion.");
            return kConversionFailed;
        }
        for (const TableStep& step : kStudyTables) {
            const std::string table = TemplateTableName(step.templateId);
            if (step.converted)
                ConvertLayoutTable(false, table, m_folders, kNoCase);
            else
                CopyStudyTable(table, m_folders);
        }
        MakeWritable(m_folders.newStudy, 2);
        if (m_copyAll) RemoveRunResults(m_folders.newStudy, kStudyResults);
        for (int i = 0; i < m_caseNames.GetCount(); ++i)
            if (!CopyCaseTables(m_caseNames.GetAt(i)->TextKey())) return kConversionStopped;
        return kConverted;
    }

    bool CopyCaseTables(const std::string& caseName) {
        const auto caseFolder = MakeStudyFolder(caseName);
        if (!caseFolder) {
            ShowConversionError("Could not create directory \"" + m_folders.newStudy.string() +
                                "\"");
            return false;
        }
        for (unsigned id : kCaseTablesBeforeGrid)
            CopyCaseTable(TemplateTableName(id), caseName, m_folders);
        ConvertLayoutTable(true, TemplateTableName(IDR_GRID_TEMPLATE), m_folders, caseName);
        for (unsigned id : kCaseTablesAfterGrid)
            CopyCaseTable(TemplateTableName(id), caseName, m_folders);
        MakeWritable(*caseFolder, 2);
        if (m_copyAll) RemoveRunResults(*caseFolder, kCaseResults);
        return true;
    }

    // D: a folder per output setup of the previous study, under the identifier the converted
    // table gives it (logged when it is not its own). A setup without an identifier names no
    // folder: it is passed over, as the converted table passes it over, and logged.
    int MakeOutputSetupFolders() {
        const fs::path outputTable = m_folders.oldStudy / TemplateTableName(IDR_OUTPUT_SETUP_TABLE);
        core::DbfFile output;
        if (!output.Open(core::DbfFile::kRead, outputTable.c_str())) {
            ShowCannotOpen(outputTable);
            return kConversionFailed;
        }
        CString id;
        bool made = true;
        std::string changes;
        for (int record = 1; made && output.ReadNext(); ++record) {
            output.GetField(1, id);
            if (core::IsBlank(id.GetString())) {
                changes += "\tThe output setup of record " + std::to_string(record) +
                           " has no identifier: it was not converted.\n";
                continue;
            }
            if (const FolderRename* renamed = m_folders.names.OutputRename(record)) {
                changes += FolderRenameLine("output setup '" + renamed->natural + "'", *renamed);
                // Its results were copied into the folder of its old name, which is another's.
                const auto shared = platform::findNamedFile(m_folders.newStudy, renamed->natural);
                if (m_copyAll && shared) RemoveRunResults(*shared, kOutputResults);
            }
            made = MakeOutputSetupFolder(m_folders.names.OutputOf(record, id.str()));
        }
        output.Close();
        if (!changes.empty())
            m_log->Line(
                (LogBlockStart(m_folders.newStudy / TemplateTableName(IDR_OUTPUT_SETUP_TABLE)) +
                 changes)
                    .c_str());
        return made ? kConverted : kConversionFailed;
    }

    bool MakeOutputSetupFolder(const std::string& id) {
        const auto folder = MakeStudyFolder(id);
        if (!folder) {
            ShowConversionError("Could not create directory \"" + m_folders.newStudy.string() +
                                "\"");
            return false;
        }
        if (m_copyAll) RemoveRunResults(*folder, kOutputResults);
        return true;
    }

    // A case or output setup folder of the new study under its converted name, in both
    // modes: a copied folder whose name differs only in letter case takes that name, a
    // missing one is made. Empty when the name cannot name a folder or it cannot be made.
    std::optional<fs::path> MakeStudyFolder(const std::string& name) const {
        const auto folder = platform::childPath(m_folders.newStudy, name);
        if (!folder) return std::nullopt;
        std::error_code ec;
        if (m_copyAll && !Exists(*folder)) {
            const auto copied = platform::findNamedFile(m_folders.newStudy, name);
            if (copied && fs::is_directory(fs::symlink_status(*copied, ec)))
                fs::rename(*copied, *folder, ec);
        }
        fs::create_directories(*folder, ec);
        if (ec || !fs::is_directory(fs::symlink_status(*folder, ec))) return std::nullopt;
        return folder;
    }

    // E and F: the system lists and the aircraft lists of the new header.
    int BuildLists() {
        if (!LoadChangeLists(m_folders.program, m_work->Path(), m_changes))
            return kSystemTableUnreadable;
        m_newHeader.CopyFrom(m_oldHeader);
        if (!BuildStandardLists(m_folders.program, m_standard)) return kSystemTableUnreadable;
        if (!LoadAllDeletedKeys(m_folders.program, m_work->Path(), m_lists.deleted))
            return kSystemTableUnreadable;
        if (!BuildNewAircraftLists(m_changes, m_oldHeader, m_newHeader))
            return kUnknownAircraftType;
        return kConverted;
    }

    // G to L: the converters; a failing one does not stop the conversion.
    void RunSteps(ConversionErrors& errors) {
        const ConversionStepContext context{*m_log,         m_folders,
                                            m_work->Path(), m_caseNames,
                                            m_oldHeader,    m_newHeader,
                                            m_changes,      m_standard,
                                            m_lists,        errors.Uncounted(m_host.Identifiers()),
                                            &errors};
        RunStudyLevelSteps(context);
        LogHeading("The following changes were made to case level data.\n");
        for (int i = 0; i < m_caseNames.GetCount(); ++i)
            RunCaseLevelSteps(context, m_caseNames.GetAt(i)->TextKey());
        DropRemovedSubstitutions(m_changes, m_oldHeader, m_newHeader);
        RunFinalSteps(context);
        ListStudyHelicopters(m_folders, m_caseNames, m_standard, m_newHeader);
    }

    // M: the new header and settings files.
    int WriteStudyFiles() {
        // Files copied with everything else are replaced in the letter case they have.
        const fs::path settingsPath =
            core::TableFileForWriting(m_folders.newStudy / TemplateTableName(IDR_SETTINGS_TEMPLATE));
        const fs::path headerPath =
            core::TableFileForWriting(m_folders.newStudy / TemplateTableName(IDR_STUDY));
        core::CsvTextFile settings(',', '"', 5000, 300, core::CsvTextFile::kTrimBoth);
        if (!settings.Open(core::CsvTextFile::kWrite, settingsPath.c_str(), 300)) {
            ShowCannotOpen(settingsPath);
            return kConversionFailed;
        }
        core::SafeFileWriter header(headerPath);
        if (!header.Open()) {
            settings.Close();
            ShowCannotOpen(headerPath);
            return kConversionFailed;
        }
        const bool written = m_newHeader.WriteVersion700(settings, header.File());
        if (written && header.Commit() && settings.Close()) return kConverted;
        ShowConversionError("Cannot write \"" + headerPath.string() + "\"");
        return kConversionFailed;
    }

    // N: the last lines; a conversion whose steps reported errors names them and says so
    // in its closing box instead of a success.
    int Finish(const ConversionErrors& errors) {
        if (errors.Count() == 0) {
            m_log->Line(
                (std::string("Your study was successfully converted to APX ") + kVersionText + ".")
                    .c_str());
            return kConverted;
        }
        m_log->Line(errors.LogBlock().c_str());
        m_log->Line(("Your study was converted to APX " + std::string(kVersionText) + " with " +
                     std::to_string(errors.Count()) + " error(s).")
                        .c_str());
        core::ShowMessageBox(CString(errors.ClosingText(kVersionText, m_logPath)), "WARNING",
                             nullptr, MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
        return kConvertedWithErrors;
    }

    ConversionHost& m_host;
    std::string& m_newFolderOut;
    ConversionFolders m_folders;
    StudyConversionMaps m_oldHeader;
    StudyConversionMaps m_newHeader;
    core::SortedKeyArray m_caseNames{10, true};
    ChangeLists m_changes;
    StandardLists m_standard;
    ConverterLists m_lists;
    bool m_copyAll = false;
    std::string m_logPath;
    import::ProcessLineSink* m_sink = nullptr;
    bool m_linked = false;
    std::unique_ptr<WorkFolder> m_work;
    std::unique_ptr<import::ProcessLog> m_log;
};

}  // namespace

int ConvertStudy(const std::string& previousHeader, std::string& newFolder, ConversionHost& host) {
    Conversion conversion(host, newFolder);
    return conversion.Run(previousHeader);
}

std::string AddVersionSuffix(std::string& folder) {
    folder += std::string("_APX") + kVersionText;
    return folder;
}

}  // namespace apx::conversion
