#pragma once
// The radar track conversion as a long job: the input text file turned into `_fp.bin` and
// `_tk.bin` in the output folder, earlier files kept as backups and put back when the run
// fails. After an input error the user decides whether to go on checking. Its log
// (CRadarToBinDoc, "Radar Tracks", radar.txt) asks the options on the radar sheet, runs the
// conversion and then the import of both files into the open study.
#include "apx/import/process_base.h"
#include "apx/import/process_doc.h"
#include "apx/import/radar_tracks.h"
#include "apx/import/study_import.h"

class CPSheetRadarToBin;
class CPPageTrackData;

class CRadarToBinProcess : public CProcessBase, private apx::import::RadarConversionHost {
public:
    CRadarToBinProcess(const apx::core::CStringEx& name, const apx::core::CPathName& inputFile,
                       const apx::core::CPathName& outputFolder,
                       const apx::import::RadarSettings& settings);

    BOOL Process() override;
    // The too-distant messages name the two values given: "lat,lon" or "x,y" as argument.
    void LogPrefixedMessage(UINT messageId, const char* argument, WORD line,
                            UINT prefixId) override;

private:
    // The log ends each line itself: an entry's own last line break is dropped.
    void Log(const apx::core::CStringEx& text) override;
    void LogLineError(UINT messageId, const char* argument, unsigned long line) override;
    Answer AskContinue() override;

    apx::import::RadarSettings m_settings;
};

// The import of the converted files into the study. A conversion that found no flights
// would leave the study without its radar tracks: the question says so.
class CRadarImportProcess : public CStudyImportProcess {
public:
    using CStudyImportProcess::CStudyImportProcess;
    std::string ImportQuestion() const override;

private:
    // The converted flights are none, and the study holds radar data that they replace.
    bool ReplacesTracksWithNone() const;
};

class CRadarToBinDoc : public CProcessDoc {
    DECLARE_DYNCREATE(CRadarToBinDoc)
public:
    void InitializeContents() override;
    CPSheetProcOrImport* CreateOptionsSheet() override;
    CProcessBase* CreateProcess() override;
    // Refused while a graphics window shows the study's tracks: the message goes to the log
    // and to a box, and there is no import.
    CProcessBase* CreateImportProcess() override;

    // How the sheet's Track Data page reads the file.
    static apx::import::RadarSettings SettingsOf(const CPSheetRadarToBin& sheet);
    // How a Track Data page reads a file's units and positions.
    static apx::import::RadarSettings SettingsOf(const CPPageTrackData& page);

private:
    CPSheetRadarToBin* RadarSheet() const;
    // The refusal of the import: 0 when it may run.
    static UINT GraphicsRefusal();
};
