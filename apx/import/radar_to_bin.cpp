/*
 * Runs the radar conversion as a process. RadarTrackConversion turns the input file into the
 * flight plan and track point files named by the process's two table items. This process is the
 * conversion's host, taking its log lines and answering whether to go on after an error.
 * CRadarImportProcess then imports those files into the study, with its own question when they
 * hold no flights. CRadarToBinDoc builds both processes from the radar sheet's options, and
 * refuses the import while a graphics window is open.
 */
#include "apx/import/radar_to_bin.h"

#include <filesystem>
#include <memory>
#include <string>

#include "apx/app/frame/frame_operations.h"
#include "apx/app/frame/message_dlg.h"
#include "apx/app/study/study_doc.h"
#include "apx/app/study_app.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/values/apx_map.h"
#include "apx/import/proc_import_sheet.h"
#include "apx/res/ids.h"
#include "platform/base/string_source.h"
#include "platform/qt/winapp.h"

using apx::core::CPathName;
using apx::core::CStringEx;

namespace {

CStringEx RadarProcessName() {
    CStringEx name;
    name.LoadString(IDS_RADAR_PROCESSOR);
    return name;
}
}  // namespace

CRadarToBinProcess::CRadarToBinProcess(const CStringEx& name, const CPathName& inputFile,
                                       const CPathName& outputFolder,
                                       const apx::import::RadarSettings& settings)
    : CProcessBase(name, inputFile, &outputFolder), m_settings(settings) {
    // The order of these two calls decides which item is the flight plan path (item 0) and which
    // is the track point path (item 1) in Process.
    AddTableFile(IDS_FLIGHT_PLAN_FILE);
    AddTableFile(IDS_TRACK_POINT_FILE);
}

BOOL CRadarToBinProcess::Process() {
    // A process in the failed state returns FALSE without converting anything.
    if (m_nState == kStateFailed) return FALSE;
    BeginStep(IDS_PHASE_PROCESS);
    m_nError = 0;
    CPathName paths[2];
    // With fewer than two items, a missing path stays empty and is passed to the conversion as it
    // is.
    for (int i = 0; i < 2 && i < GetItemCount(); ++i) GetFullPath(GetItem(i), paths[i]);
    // The conversion places points with the study's map and uses this object as its host, so its
    // log lines and questions come back through Log, LogLineError and AskContinue below.
    apx::import::RadarTrackConversion conversion(m_settings, apx::core::StudyMap(), *this);
    const apx::import::RadarResult result =
        conversion.Run(m_inputPath.GetData(), paths[0].GetData(), paths[1].GetData());
    if (result.error == 0) {
        m_nState = kStateDone;
        return TRUE;
    }
    // On any error, every output item is marked failed before Fail reports the message id with its
    // detail.
    for (int i = 0; i < GetItemCount(); ++i) GetItem(i).m_bFailed = TRUE;
    return Fail(result.error, result.detail.c_str());
}

void CRadarToBinProcess::LogPrefixedMessage(UINT messageId, const char* argument, WORD line,
                                            UINT prefixId) {
    // Only the two too-distant messages get the conversion's line format; every other message
    // keeps the base class's prefixed form.
    if (!apx::import::IsTooDistantMessage(messageId)) {
        CProcessBase::LogPrefixedMessage(messageId, argument, line, prefixId);
        return;
    }
    LogLine(apx::import::FormatRadarLineError(messageId, argument, line));
}

void CRadarToBinProcess::Log(const CStringEx& text) {
    std::string entry = text.GetData();
    // Per-flight entries such as "Wrote flight ..." end in a line break, and LogLine adds its own,
    // so one trailing LF is removed.
    if (!entry.empty() && entry.back() == '\n') entry.pop_back();
    CStringEx line;
    line.Assign(entry.c_str());
    LogLine(line);
}

void CRadarToBinProcess::LogLineError(UINT messageId, const char* argument, unsigned long line) {
    LogLine(apx::import::FormatRadarLineError(messageId, argument, line));
}

apx::import::RadarConversionHost::Answer CRadarToBinProcess::AskContinue() {
    return AskContinueAnswer<apx::import::RadarConversionHost>(std::string());
}

// ---- CRadarImportProcess

namespace {

std::uintmax_t FileSize(const CPathName& path) {
    std::error_code ec;
    // A file that is missing or cannot be sized counts as 0 bytes, the same as an empty one.
    const std::uintmax_t size = std::filesystem::file_size(path.GetData(), ec);
    return ec ? 0 : size;
}

}  // namespace

bool CRadarImportProcess::ReplacesTracksWithNone() const {
    // The special question applies only when the first item's source (the converted flight plans)
    // is empty and at least one study file already holds data.
    if (GetItemCount() == 0 || FileSize(SourceOf(GetItem(0))) != 0) return false;
    for (int i = 0; i < GetItemCount(); ++i) {
        CPathName study;
        GetFullPath(GetItem(i), study);
        if (FileSize(study) != 0) return true;
    }
    return false;
}

std::string CRadarImportProcess::ImportQuestion() const {
    return ReplacesTracksWithNone() ? apx::platform::loadString(IDS_REPLACE_RADAR_WITH_NONE)
                                    : CStudyImportProcess::ImportQuestion();
}

// ---- CRadarToBinDoc

IMPLEMENT_DYNCREATE(CRadarToBinDoc, CProcessDoc)

CPSheetRadarToBin* CRadarToBinDoc::RadarSheet() const { return dynamic_cast<CPSheetRadarToBin*>(GetOptionsSheet()); }

void CRadarToBinDoc::InitializeContents() { AppendOpeningLine("Results of radar track data processing"); }

CPSheetProcOrImport* CRadarToBinDoc::CreateOptionsSheet() {
    return new CPSheetRadarToBin(IsStudyOpen() ? TRUE : FALSE, FileFilter(IDS_CSV_FILES).c_str(), AfxGetMainWnd());
}

apx::import::RadarSettings CRadarToBinDoc::SettingsOf(const CPSheetRadarToBin& sheet) {
    return SettingsOf(sheet.GetTrackPage());
}

apx::import::RadarSettings CRadarToBinDoc::SettingsOf(const CPPageTrackData& page) {
    apx::import::RadarSettings settings;
    // Units choice 1 reads the file as metric; any other choice reads it as non-metric.
    settings.metric = page.m_nUnits == 1;
    settings.latLongMode = page.m_bLatLong != FALSE;
    // Relative positions use the open study's map origin; otherwise the origin typed on the page
    // is used.
    if (page.m_bRelative) {
        settings.originLat = apx::core::StudyMap().OriginLatDegrees();
        settings.originLon = apx::core::StudyMap().OriginLonDegrees();
    } else {
        settings.originLat = page.m_originLat;
        settings.originLon = page.m_originLon;
    }
    return settings;
}

CProcessBase* CRadarToBinDoc::CreateProcess() {
    const CPSheetRadarToBin* sheet = RadarSheet();
    // When there is no sheet, or processing is not chosen on it, no process is created.
    if (sheet == nullptr || !sheet->m_bProcess) return nullptr;
    const CPPageProcOrImport& input = *sheet->GetInputPage();
    return new CRadarToBinProcess(RadarProcessName(), input.GetInputFile(), input.GetOutputFolder(),
                                  SettingsOf(*sheet));
}

UINT CRadarToBinDoc::GraphicsRefusal() {
    // Input graphics are checked before output graphics, so when both are open the input message
    // is the one shown.
    if (CStudyDoc::IsGraphicsWindowOpen()) return IDS_INPUT_GRAPHICS_OPEN;
    if (apx::app::FrameOperations::Current().IsOutputGraphicsOpen()) return IDS_OUTPUT_GRAPHICS_OPEN;
    return 0;
}

CProcessBase* CRadarToBinDoc::CreateImportProcess() {
    if (const UINT refusal = GraphicsRefusal(); refusal != 0) {
        CStringEx line;
        line.LoadString(refusal);
        line.Append("\n");
        // The refusal is stored in the document, which is then marked modified, only when the
        // document keeps its text. The views always receive it.
        if (m_bKeepText) {
            *this += line;
            SetModifiedFlag(TRUE);
        }
        AppendToViews(line);
        // The message box adds the close-the-window line, which the log does not get.
        const std::string text =
            apx::platform::loadString(refusal) + "\n" + apx::platform::loadString(IDS_CLOSE_THE_WINDOW);
        apx::core::ShowMessageBox(text.c_str(), RadarProcessName().GetData(), nullptr, MB_OK | MB_ICONEXCLAMATION);
        return nullptr;
    }
    const CPSheetRadarToBin* sheet = RadarSheet();
    if (sheet == nullptr || !IsStudyOpen()) return nullptr;
    auto import =
        std::make_unique<CRadarImportProcess>(RadarProcessName(), sheet->GetInputDirectory());
    // If either table file cannot be added, the unique_ptr deletes the process. Ownership passes
    // to the caller through release only on success.
    if (!import->AddTableFile(IDS_FLIGHT_PLAN_FILE) || !import->AddTableFile(IDS_TRACK_POINT_FILE))
        return nullptr;
    return import.release();
}
