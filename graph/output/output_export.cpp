// The output window's export commands (DXF, shapefiles, MIF/MID) and its contour import:
// each runs its dialog, then hands the view's tables to the Qt-free exporters.
#include <filesystem>

#include "graph/output/dxf_export.h"
#include "graph/output/export_dlgs.h"
#include "graph/output/output_view.h"
#include "graph/tracks/track_data_host.h"
#include "platform/base/file_lookup.h"
#include "platform/qt/winapp.h"

using namespace graph::output;

namespace {

// Every folder handed to the exporters goes through this conversion of the CString's text.
std::filesystem::path PathOf(const CString& text) { return std::filesystem::path(text.str()); }

}  // namespace

// The view's options, map and runways are passed by pointer, so they must stay alive until Export
// returns. The chosen destination is also stored in m_opts.exportDestination, a field that
// output.opt keeps.
void COutputVw::OnExportDXF() {
    CExportDxfDlg dlg(this);
    dlg.m_strPath = OutputDir();
    if (dlg.DoModal() != IDOK) return;
    CWaitCursor wait;
    DxfExportParams params;
    params.units = dlg.m_nUnits;
    params.destination = PathOf(dlg.m_strPath);
    params.studyFolder = PathOf(m_Paths.GetStudyPath());
    // The output's own files are the case files here.
    params.caseFolder = PathOf(OutputDir());
    params.overlayFile = apx::platform::namedFilePath(PathOf(OutputDir()), "_overlay.bin");
    params.options = &m_opts;
    params.map = &m_Map;
    params.gridNames = m_opts.gridNames;
    params.runways = &m_runways;
    m_opts.exportDestination = dlg.m_strPath.str();
    DxfExporter exporter;
    exporter.Export(params);
}

// Records `folder` as the export destination. The program folder is path index 0 with an empty
// name, and runways go by pointer while the options and map are assigned into the job's settings.
graph::output::LayerExportJob COutputVw::MakeLayerExportJob(const CString& folder,
                                                            const CString& prefix, int units) {
    m_opts.exportDestination = folder.str();
    graph::output::LayerExportJob job;
    job.programDir = PathOf(m_Paths.MakeFilePath(0, ""));
    job.studyDir = PathOf(m_Paths.GetStudyPath());
    job.outputDir = PathOf(OutputDir());
    job.destinationDir = PathOf(folder);
    job.prefix = prefix.str();
    job.settings.units = units;
    job.settings.options = m_opts;
    job.settings.runways = &m_runways;
    job.settings.map = m_Map;
    job.settings.outputRow = HeldOutputRow();
    return job;
}

// Returns nullopt when there is no track data host. Otherwise it returns the host's output.dbf row
// under this output's name, which the exports and the import receive in place of the saved table
// row.
std::optional<std::vector<std::string>> COutputVw::HeldOutputRow() const {
    // An output committed but not saved has its row in the program only.
    graph::TrackDataHost* host = graph::GetTrackDataHost();
    return host != nullptr ? host->HeldTableRow("output.dbf", OutputName().str()) : std::nullopt;
}

void COutputVw::OnExportShapeFile() {
    CExportShapeFileDlg dlg(this);
    dlg.m_strFolder = OutputDir();
    if (dlg.DoModal() != IDOK) return;
    CWaitCursor wait;
    graph::output::LayerExportJob job =
        MakeLayerExportJob(dlg.m_strFolder, dlg.m_strPrefix, dlg.m_nUnits);
    ExportLayerShapefiles(job);
}

// Units are fixed to kExportDegrees because the MIF writer puts every point out as longitude and
// latitude in degrees.
void COutputVw::OnExportMIF_MID() {
    CExportMifMidDlg dlg(this);
    dlg.m_strFolder = OutputDir();
    if (dlg.DoModal() != IDOK) return;
    CWaitCursor wait;
    graph::output::LayerExportJob job =
        MakeLayerExportJob(dlg.m_strFolder, dlg.m_strPrefix, kExportDegrees);
    ExportLayerMifMid(job);
}

// The dialog's mode 1 is passed as true. The background is refreshed afterwards so that the
// imported contours appear.
void COutputVw::OnImportContours() {
    CImportContoursDlg dlg(this);
    dlg.m_strPath = OutputDir();
    if (dlg.DoModal() != IDOK) return;
    ImportOutputContours(PathOf(m_Paths.GetStudyPath()), PathOf(OutputDir()), PathOf(dlg.m_strPath),
                         dlg.m_nMode == 1, HeldOutputRow());
    OnUpdateBackground();
}
