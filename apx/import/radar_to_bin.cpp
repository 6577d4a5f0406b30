#include "apx/import/radar_to_bin.h"

#include "apx/app/frame/message_dlg.h"
#include "apx/core/values/apx_map.h"
#include "apx/res/ids.h"
#include "platform/qt/winapp.h"

using apx::core::CPathName;
using apx::core::CStringEx;

namespace {
constexpr UINT kIdsContinueChecking = 13145;  // No output files will be created. ...
constexpr UINT kIdsFlightPlanFile = 10305;
constexpr UINT kIdsTrackPointFile = 10306;
}  // namespace

CRadarToBinProcess::CRadarToBinProcess(const CStringEx& name, const CPathName& inputFile,
                                       const CPathName& outputFolder,
                                       const apx::import::RadarSettings& settings)
    : CProcessBase(name, inputFile, &outputFolder), m_settings(settings) {
    AddTableFile(kIdsFlightPlanFile);
    AddTableFile(kIdsTrackPointFile);
}

BOOL CRadarToBinProcess::Process() {
    if (m_nState == kStateFailed) return FALSE;
    BeginStep(IDS_PHASE_PROCESS);
    m_nError = 0;
    CPathName paths[2];
    for (int i = 0; i < 2 && i < GetItemCount(); ++i) GetFullPath(GetItem(i), paths[i]);
    apx::import::RadarTrackConversion conversion(m_settings, apx::core::StudyMap(), *this);
    const apx::import::RadarResult result =
        conversion.Run(m_inputPath.GetData(), paths[0].GetData(), paths[1].GetData());
    if (result.error == 0) {
        m_nState = kStateDone;
        return TRUE;
    }
    for (int i = 0; i < GetItemCount(); ++i) GetItem(i).m_bFailed = TRUE;
    return Fail(result.error, result.detail.c_str());
}

void CRadarToBinProcess::LogPrefixedMessage(UINT messageId, const char* argument, WORD line,
                                            UINT prefixId) {
    if (messageId != static_cast<UINT>(IDS_TOO_DISTANT)) {
        CProcessBase::LogPrefixedMessage(messageId, argument, line, prefixId);
        return;
    }
    LogLine(apx::import::FormatRadarLineError(messageId, argument, line));
}

void CRadarToBinProcess::LogLineError(UINT messageId, const char* argument, unsigned long line) {
    LogLine(apx::import::FormatRadarLineError(messageId, argument, line));
}

apx::import::RadarConversionHost::Answer CRadarToBinProcess::AskContinue() {
    switch (AskContinueChecking()) {
        case IDYES:
            return kContinue;
        case IDC_YES_TO_ALL:
            return kContinueAll;
        default:
            return kStop;
    }
}

int CRadarToBinProcess::AskContinueChecking() {
    CStringEx text;
    text.LoadString(IDS_PHASE_PROCESS);
    text.Append("\n");
    text.AppendResource(kIdsContinueChecking);
    CYesToAllDlg question(text.GetData(), nullptr, GetName().GetData(), AfxGetMainWnd());
    return static_cast<int>(question.DoModal());
}
