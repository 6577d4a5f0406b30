/*
 * Opens, checks, saves and sets up a study kept in two files: a binary header and a settings file
 * beside it, whose name comes from the settings template. OnOpenDocument reads both files through
 * ReadStudy when both exist. When neither exists, it writes a fresh pair through MakeNewStudy.
 * Either way CheckHeader must then pass before the path and title are set. Reading reports each
 * kind of settings problem in its own message box and then moves the listed identifiers into
 * m_lists through TakeAircraftLists. Saving writes the header through a SafeFileWriter, writes the
 * settings, and only then commits the header.
 */
#include "apx/app/study/study_doc.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "apx/app/dialogs/study_setup_dlg.h"
#include "apx/app/doc_lists.h"
#include "apx/app/doc_templates.h"
#include "apx/app/documents/static_doc.h"
#include "apx/app/module_version.h"
#include "apx/app/study/study_services.h"
#include "apx/app/study_app.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/text/safe_file.h"
#include "apx/core/values/apx_map.h"
#include "apx/core/values/lat_long_text.h"
#include "apx/res/ids.h"
#include "platform/base/string_source.h"

namespace fs = std::filesystem;
using apx::app::AircraftLists;

namespace {

// What each list's identifiers are called in messages, and where to add missing ones.
struct ListWords {
    // What the list's identifiers are called in messages.
    const char* kind;
    // The menu path named as the place to add a missing identifier.
    const char* menu;
};
// Civil airplanes, substitutions and any other list number share the default words.
ListWords WordsOf(int list) {
    switch (list) {
        case apx::app::kListHelicopters:
            return {"helicopter", "Aircraft\\Helicopters"};
        case apx::app::kListMilitary:
            return {"military aircraft", "Aircraft\\Military Airplanes"};
        default:
            return {"aircraft", "Aircraft\\Civil Airplanes"};
    }
}

// The message names the width limit, so the user knows how far to shorten the name.
void ReportTooLong(const std::string& id, int list) {
    CString text;
    text.Format(
        "The %s identifier \"%s\" is more than %d characters.\nPlease rename the aircraft. ",
        WordsOf(list).kind, id.c_str(), apx::app::kAircraftIdWidth);
    apx::core::ShowMessageBox(text, nullptr, nullptr, MB_OK);
}

void ReportMissing(const std::string& id, int list) {
    // The military list's message names its kind as "aircraft".
    const ListWords words = WordsOf(list);
    CString text;
    text.Format(
        "The %s identifier \"%s\" is does not exist.\nYou can add it to your study using the "
        "\"%s\" menu.",
        list == apx::app::kListHelicopters ? "helicopter" : "aircraft", id.c_str(), words.menu);
    apx::core::ShowMessageBox(text, nullptr, nullptr, MB_OK | MB_ICONEXCLAMATION);
}

// The number shown is the count of identifiers actually read from the line, not the count the line
// gives.
void ReportRefusedCount(int list, const AircraftLists& lists) {
    CString text;
    text.Format(
        "The aircraft count of the %s line of study.csv cannot be used.\nThe %d identifiers on the "
        "line are "
        "read.",
        apx::app::ListKey(list), static_cast<int>(lists[static_cast<size_t>(list - 1)].size()));
    apx::core::ShowMessageBox(text, nullptr, nullptr, MB_OK | MB_ICONEXCLAMATION);
}

void ReportCorrectedCount(const apx::app::CorrectedCount& count, const std::string& settings) {
    CString text;
    text.Format(
        "The %s line of %s counts %s aircraft but holds %d identifiers.\nThe identifiers on the "
        "line are read, and its count is corrected when the study is saved.",
        apx::app::ListKey(count.list), settings.c_str(), count.count.c_str(),
        static_cast<int>(count.identifiers));
    apx::core::ShowMessageBox(text, nullptr, nullptr, MB_OK | MB_ICONEXCLAMATION);
}

// One message for every line that cannot be read, each named by its number; a long list
// shows its first lines. Blank lines hold nothing to lose.
void ReportUnreadLines(const apx::app::UnreadLines& unread, const std::string& settings) {
    apx::app::UnreadLines lines;
    for (const apx::app::UnreadLine& line : unread)
        if (line.text.find_first_not_of(" \t") != std::string::npos) lines.push_back(line);
    if (lines.empty()) return;
    constexpr std::size_t kShown = 10;
    constexpr std::size_t kWidth = 80;
    std::string text = "These lines of " + settings +
                       " cannot be read. They change no setting and are kept in the file as "
                       "they are:";
    for (std::size_t i = 0; i < lines.size() && i < kShown; ++i) {
        const apx::app::UnreadLine& line = lines[i];
        std::string shown =
            line.text.size() > kWidth ? line.text.substr(0, kWidth) + "..." : line.text;
        // A NUL byte or another control character would cut or garble the message.
        std::replace_if(
            shown.begin(), shown.end(),
            [](char c) { return (static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F; },
            '?');
        text += "\nLine " + std::to_string(line.number) + ": " + shown;
    }
    if (lines.size() > kShown)
        text += "\n... and " + std::to_string(lines.size() - kShown) + " more lines";
    apx::core::ShowMessageBox(CString(text), nullptr, nullptr, MB_OK | MB_ICONEXCLAMATION);
}

// Each key given on more than one line, with the numbers of its lines.
void ReportRepeatedKeys(const std::vector<apx::app::RepeatedKey>& repeated,
                        const std::string& settings) {
    if (repeated.empty()) return;
    std::string text = "These settings are given on more than one line of " + settings +
                       ". The last line of each is read, and the only one kept when the study "
                       "is saved:";
    for (const apx::app::RepeatedKey& key : repeated) {
        text += "\n" + key.key + ": lines";
        for (std::size_t i = 0; i < key.lines.size(); ++i)
            text += (i == 0                      ? " "
                     : i + 1 == key.lines.size() ? " and "
                                                 : ", ") +
                    std::to_string(key.lines[i]);
    }
    apx::core::ShowMessageBox(CString(text), nullptr, nullptr, MB_OK | MB_ICONEXCLAMATION);
}

void ReportNoSettings(const std::string& settings) {
    const std::string text = settings +
                             " holds no settings.\nThe study's aircraft lists are empty and "
                             "its other settings take their defaults.";
    apx::core::ShowMessageBox(CString(text), nullptr, nullptr, MB_OK | MB_ICONEXCLAMATION);
}

// The header and nothing after it: a length byte that lies would leave bytes over and put
// every later field in the wrong place. Why it is no whole header; empty when it is one.
std::string StudyHeaderFault(std::FILE* file, StudyHeader& header) {
    // The first byte is read to tell an empty file from an unreadable one, then pushed back so the
    // header is read from its start.
    const int first = std::fgetc(file);
    if (first == EOF) return std::ferror(file) ? "it cannot be read" : "it is empty";
    std::ungetc(first, file);
    if (!ReadStudyHeader(file, header))
        return std::ferror(file) ? "it cannot be read" : "it ends before its last field";
    // Any byte after the last field means the fields were read at the wrong offsets.
    if (std::fgetc(file) != EOF) return "it holds more bytes than its fields";
    // EOF from fgetc may also mean a read error, so ferror decides between the two.
    return std::ferror(file) ? "it cannot be read" : "";
}

// A header that is no whole header is refused: the study would be saved, and run, with the
// defaults in place of its own (an origin of 0 degrees, an elevation of 0).
void ReportDamagedHeader(const std::string& header, const std::string& fault) {
    const std::string text = "Study header file '" + header + "' is damaged: " + fault +
                             ".\nThe study is not opened, and its files stay as they are.";
    apx::core::ShowMessageBox(CString(text), apx::platform::loadString(IDS_FILE_READ_ERROR).c_str(),
                              nullptr, MB_OK | MB_ICONEXCLAMATION);
}

// A settings file that cannot be read, and why when the reason is known.
void ReportUnreadableSettings(const std::string& settings, apx::engines::StudyCsvStatus status) {
    // Only lone carriage returns get their own explanation; every other status gets the generic
    // could-not-open message.
    if (status != apx::engines::StudyCsvStatus::LoneCarriageReturns) {
        apx::core::ShowErrorMessage(IDS_COULD_NOT_OPEN_FILE, IDS_FILE_READ_ERROR, settings.c_str(),
                                    nullptr);
        return;
    }
    const std::string text =
        apx::platform::loadString(IDS_COULD_NOT_OPEN_FILE) + " (" + settings +
        ")\nIts lines end in a carriage return alone, so they would run together into one line. "
        "Save it with lines that end in a line feed, or in a carriage return and a line feed, "
        "and open the study again.";
    apx::core::ShowMessageBox(CString(text), apx::platform::loadString(IDS_FILE_READ_ERROR).c_str(),
                              nullptr, MB_OK | MB_ICONEXCLAMATION);
}

// Each character is cast to unsigned char before toupper, as toupper requires for characters
// outside the basic range.
std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// The error_code overload makes a missing or unreachable path count as no file instead of
// throwing.
bool IsFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// Null when the running application is not a CStudyApp; every caller checks for that.
CStudyApp* App() { return dynamic_cast<CStudyApp*>(AfxGetApp()); }

}  // namespace

namespace apx::app {

// An empty path is returned as it is rather than passed to ExistingFile.
std::string StudyHeaderFile(const std::string& headerPath) {
    return headerPath.empty() ? headerPath : apx::core::ExistingFile(headerPath).string();
}

std::string StudySettingsPath(const std::string& headerPath) {
    // The study's settings file in any letter case.
    return apx::core::ExistingFile(FolderOf(headerPath) +
                                   TemplateStringPart(IDR_SETTINGS_TEMPLATE, 3))
        .string();
}

namespace {
// Registered from outside through SetStudyConverter; while it is null, no study counts as
// convertible.
StudyConverter g_studyConverter = nullptr;
}  // namespace

void SetStudyConverter(StudyConverter converter) { g_studyConverter = converter; }
StudyConverter GetStudyConverter() { return g_studyConverter; }

// Convertible means a converter is registered, the header exists without its settings file, and
// the header's version is the previous one.
bool IsConvertibleStudy(const std::string& headerPath) {
    return g_studyConverter != nullptr && IsFile(headerPath) &&
           !IsFile(StudySettingsPath(headerPath)) &&
           ReadStudyVersion(headerPath) == kPreviousStudyVersion;
}

// A previous-version header gets the needs-conversion message; any other header without settings
// gets the could-not-open message naming the missing settings file.
void ReportHeaderWithoutSettings(const std::string& headerPath) {
    if (ReadStudyVersion(headerPath) == kPreviousStudyVersion)
        core::ShowMessageBox(CString(platform::loadString(IDS_STUDY_NEEDS_CONVERSION)),
                             platform::loadString(IDS_FILE_ERROR).c_str(), nullptr,
                             MB_OK | MB_ICONEXCLAMATION);
    else
        core::ShowErrorMessage(IDS_COULD_NOT_OPEN_FILE, IDS_FILE_ERROR,
                               StudySettingsPath(headerPath).c_str(), nullptr);
}

}  // namespace apx::app

IMPLEMENT_DYNCREATE(CStudyDoc, CDocument)

CStudyDoc::CStudyDoc() {
    // The defaults follow the units option and the application's study path, so a new study starts
    // with them.
    const CStudyApp* app = App();
    m_header.SetDefaults(IsMetricUnitsOption() != FALSE,
                         app != nullptr ? app->GetStudyPath() : std::string());
    m_header.version = apx::app::kStudyVersion;
    // The document is not deleted when its last view closes; OnCloseDocument turns this back on
    // before the base class closes it.
    m_bAutoDelete = FALSE;
}

// Only the aircraft lists are cleared; the header keeps its values.
void CStudyDoc::DeleteContents() {
    for (auto& list : m_lists) list.clear();
}

std::string CStudyDoc::GetStudyFolder() const { return apx::app::FolderOf(m_strPathName.str()); }

// ---- Open

BOOL CStudyDoc::OnOpenDocument(const char* path) {
    // An existing header with settings is read, a header alone is refused, and a missing header
    // starts a new study.
    if (path == nullptr) return FALSE;
    const std::string header = path;
    const std::string settings = apx::app::StudySettingsPath(header);
    if (IsFile(header) && IsFile(settings)) {
        if (!ReadStudy(header, settings)) return FALSE;
    } else if (IsFile(header)) {
        // A header of its own is never emptied into a new study.
        apx::app::ReportHeaderWithoutSettings(header);
        return FALSE;
    } else if (!MakeNewStudy(header)) {
        return FALSE;
    }
    // Runs for new studies as well, so both kinds must pass the same origin, version and units
    // checks.
    if (!CheckHeader()) return FALSE;
    SetPathName(path);
    // The title is the name of the study's folder, not of the header file.
    SetTitle(apx::app::FileNameOf(apx::app::NormalPath(GetStudyFolder())).c_str());
    return TRUE;
}

// Both files written whole with the defaults, so that the study opens again whatever happens
// before its setup is saved: an empty header is a damaged one. The header must still be saved
// once the setup dialog closes.
BOOL CStudyDoc::MakeNewStudy(const std::string& header) {
    // The lists are emptied, while the header keeps the defaults set by the constructor. The
    // modified flag is cleared afterwards because nothing has been edited yet.
    DeleteContents();
    if (!OnSaveDocument(header.c_str())) return FALSE;
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CStudyDoc::ReadStudy(const std::string& header, const std::string& settings) {
    // Cleared before reading, so only what is read can set it.
    m_header.needsSaving = 0;
    CDocument::OnOpenDocument(header.c_str());
    std::FILE* file = std::fopen(header.c_str(), "rb");
    if (file == nullptr) {
        apx::core::ShowErrorMessage(IDS_COULD_NOT_OPEN_FILE, IDS_FILE_READ_ERROR, header.c_str(),
                                    nullptr);
        return FALSE;
    }
    // Without its settings the study would be saved with the defaults over its own.
    AircraftLists lists;
    apx::app::SettingsAsRead asRead;
    apx::engines::StudyCsvStatus status = apx::engines::StudyCsvStatus::Read;
    // The settings are read before the header is checked; on failure the already opened header
    // file is closed first.
    if (!apx::app::ReadStudySettings(settings, m_header, lists, &asRead, &status)) {
        std::fclose(file);
        ReportUnreadableSettings(settings, status);
        return FALSE;
    }
    const std::string fault = StudyHeaderFault(file, m_header);
    std::fclose(file);
    if (!fault.empty()) {
        ReportDamagedHeader(header, fault);
        return FALSE;
    }
    // Set before TakeAircraftLists, which finds the study's own tables through GetStudyFolder and
    // so needs this path.
    m_strPathName = header.c_str();  // the study's own tables are looked at
    // A study saved once has its settings written: without them its lists are lost.
    if (asRead.holdsNothing) ReportNoSettings(settings);
    ReportUnreadLines(asRead.unread, settings);
    ReportRepeatedKeys(asRead.repeated, settings);
    for (const auto& line : asRead.refused) ReportRefusedCount(line.list, lists);
    for (const auto& count : asRead.corrected) ReportCorrectedCount(count, settings);
    TakeAircraftLists(lists);
    // A refused line is the user's to mend: it is saved as it stands until its list changes.
    for (auto& line : asRead.refused) line.taken = m_lists[static_cast<size_t>(line.list - 1)];
    // Kept for WriteStudySettings, which is given it on every save.
    m_settingsAsRead = std::move(asRead);
    return TRUE;
}

void CStudyDoc::TakeAircraftLists(const AircraftLists& lists) {
    const std::string folder = GetStudyFolder();
    for (int list = apx::app::kListCivil; list <= apx::app::kListMilitary; ++list) {
        const std::vector<std::string>& ids = lists[static_cast<size_t>(list - 1)];
        // An empty list opens no system document.
        if (ids.empty()) continue;
        int opened = 0;
        CStaticDoc* system = apx::app::OpenSystemAircraftDoc(list, opened);
        const std::string ownTable =
            folder + apx::app::TemplateStringPart(apx::app::AircraftListTemplate(list), 3);
        for (const std::string& written : ids) {
            // Identifiers are compared in upper case. One longer than the key width is reported
            // and skipped; the others are padded to the width.
            const std::string id = Upper(written);
            if (static_cast<int>(id.size()) > apx::app::kAircraftIdWidth) {
                ReportTooLong(id, list);
                continue;
            }
            const std::string padded = apx::app::PadKey(id, apx::app::kAircraftIdWidth);
            // An identifier is accepted when the system table has its padded key or the study's
            // own table has it, unpadded, as a first field; otherwise it is reported as missing.
            if ((system != nullptr && system->HasKey(padded.c_str())) ||
                apx::app::TableHoldsFirstField(ownTable, id))
                AddAircraft(padded.c_str(), list);
            else
                ReportMissing(id, list);
        }
        // The system document is closed again only when this call opened it.
        if (opened == 1 && system != nullptr) {
            if (CStudyApp* app = App()) app->CloseDocWithDependants(system);
        }
    }
}

BOOL CStudyDoc::CheckHeader() {
    const StudyHeader::LatLong& origin = m_header.origin;
    // An invalid origin is shown in decimal degrees, with leading blanks trimmed, in a message
    // titled with the study's title when it has one.
    if (!apx::core::ApxMap::IsValidOrigin(origin.lat, origin.lon, true)) {
        CString lat, lon;
        apx::core::FormatLatLongText(lat, origin.lat, false, apx::core::kDecimalDegrees);
        apx::core::FormatLatLongText(lon, origin.lon, true, apx::core::kDecimalDegrees);
        lat.TrimLeft();
        lon.TrimLeft();
        CString text;
        text.Format(apx::platform::loadString(IDS_NOT_A_STUDY_CENTER).c_str(), lat.GetString(),
                    lon.GetString());
        apx::core::ShowMessageBox(text, GetTitle().IsEmpty() ? nullptr : GetTitle().GetString(),
                                  nullptr, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // The study version must equal the version number of the program file. A previous-version
    // study fails without a message, since its caller offers the conversion.
    if (m_header.version != GetProgramVersionNumber(nullptr)) {
        // A study of the previous version is converted by the caller.
        if (m_header.version != apx::app::kPreviousStudyVersion)
            apx::core::ShowMessageBox(CString(apx::platform::loadString(IDS_WRONG_VERSION)),
                                      nullptr, nullptr, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // Any units but feet and metres would have the study's lengths read in the wrong ones.
    if (m_header.units != 0 && m_header.units != 1) {
        CString text;
        text.Format(apx::platform::loadString(IDS_WRONG_UNITS).c_str(),
                    static_cast<unsigned>(m_header.units));
        apx::core::ShowMessageBox(text, nullptr, nullptr, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    return TRUE;
}

// ---- Save

BOOL CStudyDoc::OnSaveDocument(const char* path) {
    // A null path means the study's own path.
    const std::string target = path != nullptr ? std::string(path) : m_strPathName.str();
    const auto fail = [this](const std::string& file) {
        apx::core::ShowErrorMessage(IDS_UNRECOVERABLE_WRITE, IDS_FILE_WRITE_ERROR, file.c_str(),
                                    nullptr);
        // A failed save marks the study modified, so it still counts as unsaved.
        SetModifiedFlag(TRUE);
        return FALSE;
    };
    std::error_code ec;
    // When the target is a folder, no header is written or committed; only the settings are
    // written.
    const bool headerIsFolder = fs::is_directory(target, ec);
    apx::core::SafeFileWriter header{fs::path(target)};
    // The header is written into the SafeFileWriter first and committed only after the settings
    // are written, so a settings failure returns before Commit.
    if (!headerIsFolder && (!header.Open() || !WriteStudyHeader(header.File(), m_header)))
        return fail(target);
    const std::string settings = apx::app::StudySettingsPath(target);
    if (!apx::app::WriteStudySettings(settings, m_header, m_lists, m_settingsAsRead))
        return fail(settings);
    if (!headerIsFolder && !header.Commit()) return fail(target);
    // The flag is cleared only for a save to the study's own path; a save to another path leaves
    // it as it was.
    if (path == nullptr || apx::app::SamePath(target, m_strPathName.str())) SetModifiedFlag(FALSE);
    return TRUE;
}

void CStudyDoc::OnCloseDocument() {
    // Restores the deletion that the constructor turned off, so the base class deletes the
    // document when it closes.
    m_bAutoDelete = TRUE;
    CDocument::OnCloseDocument();
}

// ---- Setup

void CStudyDoc::SetupStudy(BOOL newStudy) {
    // A new study asks for its units before the setup dialog, with the current units option as the
    // starting choice.
    if (newStudy) {
        CNewStudyDlg units;
        units.m_units = IsMetricUnitsOption() ? 1 : 0;
        units.DoModal();
        m_header.units = units.m_units;
        SetModifiedFlag(TRUE);
    }
    CStudySetupDlg setup(this);
    if (setup.DoModal() != IDOK) return;
    StudyHeader edited = m_header;
    edited.CopyFromSetup(setup.m_header);
    // OK on what was only looked at leaves the study unchanged: nothing is written for it.
    if (edited.SameSetup(m_header) && !m_header.needsSaving) return;
    m_header.CopyFromSetup(setup.m_header);
    SetModifiedFlag(TRUE);
    // A header that needs saving is written at once, and the need is cleared only when that save
    // succeeds.
    if (m_header.needsSaving) {
        if (OnSaveDocument(m_strPathName)) m_header.needsSaving = 0;
    }
}

namespace {

// A function-local static shared by every study document; it stays empty until SetAirportSelection
// is called.
CStudyDoc::AirportSelection& airportSelection() {
    static CStudyDoc::AirportSelection selection;
    return selection;
}

}  // namespace

void CStudyDoc::SetAirportSelection(AirportSelection selection) {
    airportSelection() = std::move(selection);
}

BOOL CStudyDoc::CanSelectStandardAirport() { return airportSelection() ? TRUE : FALSE; }

void CStudyDoc::SelectStandardAirport() {
    // Does nothing while no selection function is set.
    if (airportSelection()) airportSelection()(*this);
}

// TRUE when any CTrackView view exists in the application, whichever document it belongs to.
BOOL CStudyDoc::IsGraphicsWindowOpen() {
    CWinApp* app = AfxGetApp();
    return app != nullptr && apx::app::FindViewOfClass(*app, "CTrackView") != nullptr ? TRUE
                                                                                      : FALSE;
}

// ---- Aircraft lists

void CStudyDoc::AddAircraft(const char* identifier, int list) {
    // Out-of-range lists, null identifiers and all-blank identifiers are ignored. A duplicate is
    // not stored again, but the document is still marked modified.
    if (list < apx::app::kListCivil || list > apx::app::kListMilitary || identifier == nullptr)
        return;
    // A blank identifier names no aircraft.
    if (std::string(identifier).find_first_not_of(' ') == std::string::npos) return;
    std::vector<std::string>& ids = m_lists[static_cast<size_t>(list - 1)];
    if (std::find(ids.begin(), ids.end(), identifier) == ids.end()) ids.push_back(identifier);
    SetModifiedFlag(TRUE);
}

const std::vector<std::string>& CStudyDoc::GetAircraftList(int list) const {
    // An invalid list gets a static empty list, so the returned reference always stays valid.
    static const std::vector<std::string> none;
    return list >= apx::app::kListCivil && list <= apx::app::kListMilitary
               ? m_lists[static_cast<size_t>(list - 1)]
               : none;
}

// ---- Program services

BOOL CStudyDoc::IsMetricUnitsOption() {
    // TRUE only when the application and its profile manager exist, the key can be read, and its
    // value is 1.
    const CStudyApp* app = App();
    int units = 0;
    return app != nullptr && app->GetProfileMgr() != nullptr &&
                   app->GetProfileMgr()->GetAppOptionKeyInt(IDS_UNITS_KEY, units) && units == 1
               ? TRUE
               : FALSE;
}

int CStudyDoc::GetProgramVersionNumber(const char* programPath) {
    std::string folder, file;
    if (programPath == nullptr) {
        const CStudyApp* app = App();
        folder = app != nullptr ? app->GetProgramFolder() : std::string();
        file = apx::platform::loadString(IDS_PROGRAM_FILE);
    } else {
        folder = apx::app::FolderOf(programPath);
        file = apx::app::FileNameOf(programPath);
    }
    const std::optional<apx::app::FileVersion> version = apx::app::ReadModuleVersion(folder, file);
    if (!version) return 0;
    // The major number is the high 16 bits of ms and the minor number the high 16 bits of ls. A
    // major of 7 and a minor of 3 give 730. An unreadable version gives 0, which matches no study.
    return 100 * static_cast<int>(version->ms >> 16) + 10 * static_cast<int>(version->ls >> 16);
}

// Looks for the study file name in the folder and then up to `levels` parent folders; 0 checks
// only the folder itself. The search stops at the root. An empty template name is reported and
// returns FALSE.
BOOL CStudyDoc::FindStudyDirectory(const char* folder, int levels) {
    const std::string name = apx::app::TemplateStringPart(IDR_STUDY, 3);
    if (name.empty()) {
        apx::core::ShowMessageBox(CString(apx::platform::loadString(IDS_RESOURCE_MISSING)), nullptr,
                                  nullptr, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    fs::path at = fs::path(apx::app::NormalPath(folder != nullptr ? folder : ""));
    for (int level = 0; level <= levels; ++level) {
        if (IsFile(apx::core::ExistingFile(at / name).string())) return TRUE;
        if (at == at.root_path() || !at.has_parent_path()) break;
        at = at.parent_path();
    }
    return FALSE;
}
