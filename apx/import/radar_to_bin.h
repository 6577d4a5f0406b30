#pragma once
// The radar track conversion as a long job: the input text file turned into `_fp.bin` and
// `_tk.bin` in the output folder, earlier files kept as backups and put back when the run
// fails. After an input error the user decides whether to go on checking.
#include "apx/import/process_base.h"
#include "apx/import/radar_tracks.h"

class CRadarToBinProcess : public CProcessBase, private apx::import::RadarConversionHost {
public:
    CRadarToBinProcess(const apx::core::CStringEx& name, const apx::core::CPathName& inputFile,
                       const apx::core::CPathName& outputFolder,
                       const apx::import::RadarSettings& settings);

    BOOL Process() override;
    // The too-distant message names a latitude and a longitude: "lat,lon" as argument.
    void LogPrefixedMessage(UINT messageId, const char* argument, WORD line,
                            UINT prefixId) override;

protected:
    // The continue question after an input error: IDYES, 720 (Yes to All), IDNO or IDCANCEL.
    virtual int AskContinueChecking();

private:
    void Log(const apx::core::CStringEx& text) override { LogLine(text); }
    void LogLineError(UINT messageId, const char* argument, unsigned long line) override;
    Answer AskContinue() override;

    apx::import::RadarSettings m_settings;
};
