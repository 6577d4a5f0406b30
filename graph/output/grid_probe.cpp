/*
 * Shows the noise value at the cursor, read from a grid through a NoiseGridLink that is shared
 * process-wide in one module state. Constructing a GridProbe loads the link once and test-loads
 * the grid to set the probe ready. EnsureGridLoaded then loads the grid on first use behind a wait
 * window and marks the module loaded for every probe. PaneText turns world nmi into feet, rejects
 * far or failed queries, and formats the value. NoiseProbeApplies decides from the study's output
 * and scenario tables whether an output gets the probe.
 */
#include "graph/output/grid_probe.h"

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "apx/output/zrbgf/contour_link.h"
#include "graph/output/study_table_rows.h"
#include "graph/tracks/track_data_host.h"
#include "platform/base/file_lookup.h"
#include "platform/base/string_source.h"
#include "platform/qt/dialog.h"
#include "platform/qt/winapp.h"

namespace graph::output {

namespace {

constexpr unsigned kWaitTextId = 1637;
constexpr char kWaitText[] =
    "Loading ZONTRA.GRD file to display noise-at-cursor. You can turn off this function in "
    "Windows//Options.";
// The buffer holds one byte more than the link may write, and the last byte is forced to the
// terminator.
constexpr int kMessageBytes = 199;
// World positions are in nmi; the link is queried in feet.
constexpr double kFeetPerNmi = 1852.0 / 0.3048;
constexpr double kProbeLimitNmi = 999.0;
// Values below this are shown as "outside" rather than as a number.
constexpr float kOutsideBelow = -50.0F;

// The program's own link: the loader and the calls of apx/output/zrbgf.
class ProgramLink : public NoiseGridLink {
public:
    int Load() override { return LoadContourLinkOnce(); }
    void LoadGrid(const char* path) override { APX_Zontra_Link_LoadZRBGFGrid(path); }
    void DeleteGrid() override { APX_Zontra_Link_DeleteZRBGFGrid(); }
    void ComputeValue(float x, float y, float* value) override {
        APX_Zontra_Link_ComputeGridValue(x, y, value);
    }
    int HasError() override { return APX_Zontra_Link_HasErrorOccured(); }
    void ResetError() override { APX_Zontra_Link_ResetHasErrorOccured(); }
    void ErrorMessage(char* buffer, int size) override {
        APX_Zontra_Link_GetErrorMessage(buffer, size);
    }
};

// One per process, on the GUI thread.
struct ProbeModule {
    NoiseGridLink* link = nullptr;
    bool linkLoaded = false;
    bool gridLoaded = false;
};

NoiseGridLink& ProgramLinkInstance() {
    static ProgramLink link;
    return link;
}

ProbeModule& Module() {
    // The module starts on the program's own link; UseNoiseGridLink replaces it.
    static ProbeModule module{&ProgramLinkInstance()};
    return module;
}

// Shows the link's own message and clears its error.
void ShowLinkError(NoiseGridLink& link) {
    char message[kMessageBytes + 1] = {};
    link.ErrorMessage(message, kMessageBytes);
    message[kMessageBytes] = '\0';
    AfxMessageBox(message);
    link.ResetError();
}

std::string Trimmed(const CString& text) {
    std::string s = text.str();
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
    return s;
}

// Field `field` of the row whose first field is `key`. The table as the program holds it,
// else as its file holds it: a new output's row is in the program before it is saved.
std::optional<std::string> FieldOfRow(const std::filesystem::path& table, const std::string& key,
                                      int field) {
    std::optional<std::vector<std::string>> row;
    if (TrackDataHost* host = GetTrackDataHost())
        row = host->HeldTableRow(table.filename().c_str(), key);
    if (!row) row = TableRowByFirstField(table, key);
    // Fields are numbered from 1; a field outside the row gives nullopt.
    if (!row || field < 1 || static_cast<size_t>(field) > row->size()) return std::nullopt;
    return (*row)[static_cast<size_t>(field - 1)];
}

}  // namespace

void UseNoiseGridLink(NoiseGridLink* link) {
    // Replaces the whole module, so linkLoaded and gridLoaded both start false again. A null link
    // restores the program's own.
    Module() = {link != nullptr ? link : &ProgramLinkInstance()};
}

// Only clears the flag, so the next EnsureGridLoaded loads the grid again.
void ReleaseNoiseGrid() { Module().gridLoaded = false; }

GridProbe::GridProbe(const CString& path) : m_strPath(path) {
    CWaitCursor wait;
    ProbeModule& m = Module();
    // Load returns 0 on success. A failure is retried on every later construction.
    if (!m.linkLoaded) m.linkLoaded = m.link->Load() == 0;
    if (!m.linkLoaded) return;
    m.link->LoadGrid(m_strPath);
    if (m.link->HasError()) {
        ShowLinkError(*m.link);
        m_bReady = 0;
    } else {
        m_bReady = 1;
    }
}

GridProbe::~GridProbe() {
    if (m_strPath.IsEmpty()) return;
    ProbeModule& m = Module();
    if (m.linkLoaded) {
        m.link->DeleteGrid();
        if (m.link->HasError()) ShowLinkError(*m.link);
    }
    // Cleared even when the link never loaded, so the next probe reloads.
    m.gridLoaded = false;
}

// Copies the path and readiness only; no grid is loaded or freed.
void GridProbe::TakeSettings(const GridProbe& other) {
    m_strPath = other.m_strPath;
    m_bReady = other.m_bReady;
}

int GridProbe::EnsureGridLoaded() {
    if (!m_bReady) return 0;
    ProbeModule& m = Module();
    // The flag is module-wide, so any probe returns 1 while a grid is marked loaded.
    if (m.gridLoaded) return 1;
    CWaitCursor wait;
    TrackDataHost* host = GetTrackDataHost();
    const std::string text = apx::platform::loadString(kWaitTextId);
    std::unique_ptr<CDialog> window =
        host != nullptr ? host->ShowWaitWindow(text.empty() ? kWaitText : text.c_str()) : nullptr;
    m.link->LoadGrid(m_strPath);
    int loaded = 0;
    if (m.link->HasError()) {
        ShowLinkError(*m.link);
        m_bReady = 0;
    } else {
        float unused = 0;
        // A query at the origin right after loading; its value is discarded.
        m.link->ComputeValue(0, 0, &unused);
        m.gridLoaded = true;
        loaded = 1;
    }
    // The wait window closes on success and on failure alike.
    if (window != nullptr) window->DestroyWindow();
    return loaded;
}

void GridProbe::ResetPendingError() {
    ProbeModule& m = Module();
    if (!m_strPath.IsEmpty() && m.linkLoaded && m.link->HasError()) m.link->ResetError();
}

CString GridProbe::PaneText(bool noiseAtCursorOn, FPOINT world, const CString& metric) {
    const double x = world.x * kFeetPerNmi;
    const double y = world.y * kFeetPerNmi;
    const double limit = kProbeLimitNmi * kFeetPerNmi;
    // The negated comparisons also reject NaN. The limit is 999 nmi, in feet.
    if (!noiseAtCursorOn || !(std::fabs(x) < limit) || !(std::fabs(y) < limit)) return CString(" ");
    // An output without a noise grid has no value to show; another window's stays no longer.
    if (m_strPath.IsEmpty() || !EnsureGridLoaded()) return CString(" ");
    NoiseGridLink& link = *Module().link;
    float value = 0;
    link.ComputeValue(static_cast<float>(x), static_cast<float>(y), &value);
    // A failed query blanks the pane only; its error stays with the link.
    if (link.HasError()) return CString(" ");
    if (value < kOutsideBelow) return CString("outside");
    CString text;
    text.Format("%s %.1f", metric.GetString(), static_cast<double>(value));
    return text;
}

bool NoiseProbeApplies(const CString& studyDir, const CString& outputName) {
    const std::filesystem::path study(studyDir.str());
    const auto kind = FieldOfRow(study / "output.dbf", Trimmed(outputName), 3);
    if (!kind) return false;
    // Field 3 of the output's row: any kind other than "S" gets the probe. An "S" output follows
    // field 4 to its scenario.dbf row and is refused when field 7 there is "B" or "C", or when
    // either row is missing.
    if (!apx::platform::equalsIgnoreCase(*kind, "S")) return true;
    const auto scenario = FieldOfRow(study / "output.dbf", Trimmed(outputName), 4);
    const auto contour = scenario ? FieldOfRow(study / "scenario.dbf", *scenario, 7) : std::nullopt;
    if (!contour) return false;
    return !apx::platform::equalsIgnoreCase(*contour, "B") &&
           !apx::platform::equalsIgnoreCase(*contour, "C");
}

}  // namespace graph::output
