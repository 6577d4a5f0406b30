#pragma once
// CStudyDoc: the document of the study as a whole. It owns the study header and settings
// and the study's four aircraft lists, and reads and writes the two files that make a
// folder a study: study.apx and study.csv. It holds no table; every table of the study is
// its own table document.
#include <functional>
#include <string>
#include <vector>

#include "apx/app/study/study_header.h"
#include "apx/app/study/study_settings.h"
#include "platform/qt/docview.h"

class CListBox;
class CStaticDoc;

class CStudyDoc : public CDocument {
    DECLARE_DYNCREATE(CStudyDoc)
public:
    // Empty lists, a header with its defaults; not deleted with its (absent) views.
    CStudyDoc();

    // Opens the study whose header file is `path`; a folder without both study files
    // becomes a new study (never over an existing study.apx).
    BOOL OnOpenDocument(const char* path) override;
    // Writes study.apx and study.csv beside it, each replaced only when whole; a failure is
    // shown, leaves both files as they were and the study modified, and gives FALSE.
    BOOL OnSaveDocument(const char* path) override;
    void OnCloseDocument() override;
    void DeleteContents() override;

    // The Setup > Study sequence: for a new study the New Study dialog (preselected from
    // the units option), then Study Setup on a copy of the header, which the study takes
    // after OK, saving at once when it must.
    void SetupStudy(BOOL newStudy);

    // View Airports: a system airport chosen for the study sets its airport, origin and
    // elevation and brings its runways. The airport layout installs the selection; without
    // one there is nothing to choose from.
    using AirportSelection = std::function<void(CStudyDoc& study)>;
    static void SetAirportSelection(AirportSelection selection);
    static BOOL CanSelectStandardAirport();
    void SelectStandardAirport();
    // Whether the input graphics window (a view of class CTrackView) is open.
    static BOOL IsGraphicsWindowOpen();

    // List 1 to 4 (study_settings.h): identifiers blank padded to 12 characters.
    void AddAircraft(const char* identifier, int list);
    const std::vector<std::string>& GetAircraftList(int list) const;
    // The list number when `identifier` is in that list, else 0.
    int IsAircraftInStudy(const char* identifier, int list) const;
    void RemoveAircraft(const char* identifier, int list);
    // The list box emptied and given every identifier of the list: their count (0 for
    // another list number).
    int FillStudyAircraftList(CListBox* box, int list) const;
    // The list box emptied and given the identifiers of the open system-data document of the
    // list's type that the list lacks: their count; -1 without such a document.
    int FillAvailableAircraftList(CListBox* box, int list) const;
    // The study's own open table document of the list's type; null when it is not open.
    CStaticDoc* FindStudyAircraftDoc(int list) const;

    // Identifiers arrive as texts of which the first 12 characters count. The records of
    // the list's type that the study's document holds are deleted in one call and their
    // identifiers leave the list: the number deleted.
    int RemoveAircraftRecords(const std::vector<CString>& ids, int list);
    // The system records of identifiers the study's document lacks are inserted into it in
    // one call and join the list: the number inserted (0 without both documents).
    int CopySystemAircraftToStudy(const std::vector<CString>& ids);
    int AddHelicoptersToStudy(const std::vector<CString>& ids);
    int AddMilitaryAircraftToStudy(const std::vector<CString>& ids);
    // Substitutions bring their member airplanes; one whose member cannot be had is left out.
    int AddSubstitutionsToStudy(const std::vector<CString>& ids);

    // Identifiers of the document's list without a record in it: a civil one moves to the
    // military list; for the others the user is asked, each Yes collects it and a No keeps
    // the whole list (FALSE). TRUE when the collected ones left the list; FALSE as well for
    // a document of no aircraft list.
    BOOL RemoveMissingAircraft(CStaticDoc* doc);

    // The Setup commands of the four lists: the list's setup dialog on the study's and the
    // system data's documents of the type, its changes applied after OK, and the type's data
    // table shown.
    void SetupCivilAircraft();
    void SetupSubstitutions();
    void SetupHelicopters();
    void SetupMilitaryAircraft();

    StudyHeader& GetHeader() { return m_header; }
    const StudyHeader& GetHeader() const { return m_header; }
    // The folder of the header file, with its trailing separator.
    std::string GetStudyFolder() const;

    static BOOL IsMetricUnitsOption();
    // 100 x the first part of the product version plus 10 x its third (7.0.0 gives 700) of
    // the program at `programPath` (null: apx in the program folder); 0 without a version.
    static int GetProgramVersionNumber(const char* programPath);
    // TRUE when `folder` or one of up to `levels` folders above it holds a study header.
    static BOOL FindStudyDirectory(const char* folder, int levels);

private:
    BOOL MakeNewStudy(const std::string& header);
    BOOL ReadStudy(const std::string& header, const std::string& settings);
    // The identifiers of the settings file checked against the system data and the
    // study's own aircraft tables, each kept or reported.
    void TakeAircraftLists(const apx::app::AircraftLists& lists);
    BOOL CheckHeader();
    int CopySystemRecords(const std::vector<CString>& ids, int list);
    void SetupAircraftList(int list);

    StudyHeader m_header;
    apx::app::AircraftLists m_lists;
    // What study.csv held beside the settings when it was opened, kept through a save: the
    // list lines whose count the open refused, the lines it could not read, its form.
    apx::app::SettingsAsRead m_settingsAsRead;
};

namespace apx::app {

// The header file a path names, found in any letter case (STUDY.APX of a study copied from a
// system whose file names ignore case); the path itself when there is none. Every open of a
// study goes through it, so that the study is saved into the files it has.
std::string StudyHeaderFile(const std::string& headerPath);
// The settings file beside a header file.
std::string StudySettingsPath(const std::string& headerPath);
// What a header file without its settings file gives: a study of the previous version is
// reported as needing conversion, any other as a settings file that cannot be opened.
void ReportHeaderWithoutSettings(const std::string& headerPath);

// The conversion of a study of the previous version into a new folder, installed by the
// conversion family: 0 when converted, 1 when converted with errors that its own box has
// named, -5 when the user stopped it, another negative value on failure. `newFolder` is set to the
// folder it made, which the caller removes after a failure; `failedLog` to the file the log of a
// failed conversion was kept in outside that folder (empty when none). `settings`, the caller's
// fresh header of the current version, goes to the conversion's process unread.
using StudyConverter = int (*)(const std::string& previousHeader, std::string& newFolder,
                               StudyHeader& settings, std::string& failedLog);
void SetStudyConverter(StudyConverter converter);
StudyConverter GetStudyConverter();
// A header without its settings file that the installed conversion can take.
bool IsConvertibleStudy(const std::string& headerPath);

}  // namespace apx::app
