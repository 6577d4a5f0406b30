// The report's study and scenario sections: its header, the airport with the cases run, the
// scenario's run options and its receiver grids.
#include <ctime>
#include <filesystem>

#include "apx/app/doc_lists.h"
#include "apx/app/documents/static_doc.h"
#include "apx/app/study/study_header.h"
#include "apx/app/study/study_services.h"
#include "apx/cases/case_fields.h"
#include "apx/cases/grid_records.h"
#include "apx/cases/scenario_records.h"
#include "apx/core/text/general_helpers.h"
#include "apx/core/values/code_list.h"
#include "apx/core/values/lat_long_text.h"
#include "apx/core/values/units.h"
#include "apx/output/report_lines.h"
#include "apx/output/std_report_doc.h"
#include "apx/res/ids.h"
#include "engines/common/dbf_table.h"
#include "platform/base/string_source.h"

namespace fs = std::filesystem;
using apx::core::CodeListId;
using namespace apx::core;

namespace apx::output {

// An index that is negative or past the list's count gives empty text.
std::string ChoiceText(CodeListId list, int index) {
    const CodeList& choices = cases::List(list);
    return index >= 0 && index < choices.GetCount() ? choices.GetTextAt(index).str() : std::string();
}

// Writes the angle in decimal degrees, then strips leading blanks so the value follows its label
// directly.
std::string LatLongText(double radians, bool longitude) {
    CString text;
    FormatLatLongText(text, radians, longitude, kDecimalDegrees);
    text.TrimLeft();
    return text.str();
}

// The log is looked for under the study folder, in the scenario's own folder. Table messages are
// discarded, so a log that is missing or cannot be opened just yields no entries.
std::vector<RunLogEntry> ReadRunLog(const CString& scenario) {
    std::vector<RunLogEntry> entries;
    const fs::path path = cases::StudyFolder() / scenario.str() / platform::loadString(IDS_RUN_LOG_NAME);
    engines::DbfTable log;
    log.set_message_sink([](const std::string&) {});
    if (!log.open(engines::DbfTable::kRead, path.string())) return entries;
    while (log.next_record()) {
        // Fields 1 and 4 to 8 are read in the order of the RunLogEntry members. Fields 2 and 3 are
        // not read.
        CString name = log.get_text(1).c_str();
        TrimBlanks(name);
        entries.push_back({name.str(), log.get_real(4), log.get_real(5), log.get_char(6), log.get_real(7),
                           log.get_real(8)});
    }
    return entries;
}

}  // namespace apx::output

using namespace apx::output;

namespace {

// Returns nullptr when there is no scenario table, when no record matches, or when the match is
// not a CScenario.
const apx::cases::CScenario* Scenario(const CStaticDoc* scenarios, const CString& name) {
    return scenarios != nullptr ? dynamic_cast<const apx::cases::CScenario*>(FindScenarioRecord(*scenarios, name))
                                : nullptr;
}

const char* YesNo(int on) { return on != 0 ? "Yes" : "No"; }

std::string Now() {
    CString text;
    const std::time_t now = std::time(nullptr);
    FormatDateTime(text, &now);
    return text.str();
}

// A trailing '/' is added to a folder that is not empty and does not end in one.
std::string StudyFolderText() {
    std::string folder = apx::cases::StudyFolder().string();
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

// The run type and contour codes held in a scenario record.
enum RunKind { kSingleMetric = 0, kAmbientScreening = 1, kAudibility = 2 };
enum ContourKind { kNoContours = 0, kRecursive = 1, kRecursiveBoundary = 2, kFixed = 3, kFixedBoundary = 4 };

}  // namespace

// Writes the version, time, study fields and scenario fields. It also sets m_metric from the
// study's units. Other writers read m_metric, so this must run before them for their units to
// follow the study.
BOOL CStdReportDoc::WriteReportHeader() {
    CString version;
    GetStudyVersionText(version, apx::app::kStudyVersion);
    const StudyHeader* study = apx::app::OpenStudyHeader();
    WriteLine("  ");
    WriteLine("APX %s SCENARIO RUN INPUT REPORT  %s", version.GetString(), Now().c_str());
    WriteLine("  ");
    WriteLine("STUDY: %s", StudyFolderText().c_str());
    CString created;
    if (study != nullptr) {
        const std::time_t made = study->created;
        FormatDateTime(created, &made);
    }
    WriteLine("   Created     : %s", created.GetString());
    if (study != nullptr) {
        // A units value of 1 means metric. Without a study header, m_metric is left as it was.
        m_metric = study->units == 1;
        WriteLine("   Units       : %s", m_metric ? "Metric" : "English");
    }
    WriteLine("   Airport     : %s", study != nullptr ? study->airport.GetString() : "");
    WriteLine("   Description :");
    if (study != nullptr) {
        std::string piece;
        // Splits the description at CR and LF and writes each non-empty piece as its own line. For
        // example, "A\r\nB" gives "A" and "B", and the empty piece between CR and LF is skipped.
        for (const char* c = study->description.GetString();; ++c) {
            if (*c == '\r' || *c == '\n' || *c == '\0') {
                if (!piece.empty()) WriteLine("      %s", piece.c_str());
                piece.clear();
                if (*c == '\0') break;
            } else {
                piece += *c;
            }
        }
    }
    WriteLine("  ");
    WriteLine("SCENARIO: %s", m_scenario.GetString());
    if (const apx::cases::CScenario* s = Scenario(m_tables.scenarios, m_scenario)) {
        // Last Run and Run Duration are written blank unless ValidatePastDateTime returns 0 for
        // the stored run time.
        const bool ran = apx::cases::ValidatePastDateTime(s->lastRun) == 0;
        WriteLine("   Created      : %s", s->created.GetString());
        WriteLine("   Description  : %s", s->description.GetString());
        WriteLine("   Last Run     : %s", ran ? s->lastRun.GetString() : "");
        WriteLine("   Run Duration : %s", ran ? s->duration.GetString() : "");
    }
    return TRUE;
}

BOOL CStdReportDoc::WriteStudyAirport() {
    OpenSection();
    WriteLine("STUDY AIRPORT");
    const StudyHeader* study = apx::app::OpenStudyHeader();
    // Without a study header the section stops after its title and reports FALSE.
    if (study == nullptr) return FALSE;
    WriteLine("   Latitude    : %s deg", LatLongText(study->origin.lat, false).c_str());
    WriteLine("   Longitude   : %s deg", LatLongText(study->origin.lon, true).c_str());
    WriteLine("   Elevation   : %.1f %s", static_cast<double>(study->elevation), UnitText(kUnitFt));
    // Cases are listed only when the scenario record exists.
    if (Scenario(m_tables.scenarios, m_scenario) == nullptr) return TRUE;
    WriteLine("\n\nCASES RUN: ");
    for (const RunLogEntry& c : ReadRunLog(m_scenario)) {
        WriteLine("\nCASENAME: %s ", c.caseName.c_str());
        WriteLine("   Temperature : %.1f %s", Shown(c.temperature, kUnitF), UnitText(kUnitF));
        WriteLine("   Pressure    : %.2f %s", Shown(c.pressure, kUnitInHg), UnitText(kUnitInHg));
        WriteLine("   AverageWind : %.1f %s", Shown(c.averageWind, kUnitKt), UnitText(kUnitKt));
        // The stored code is looked up in the yes/no list, where position 1 means yes. Humidity is
        // written only for cases that change NPD.
        const bool changed = apx::cases::IndexOfCode(CodeListId::YesNo, c.changeNpd) == 1;
        WriteLine("   ChangeNPD   : %s", YesNo(changed));
        if (changed) WriteLine("   Humidity    : %.1f", c.humidity);
    }
    return TRUE;
}

BOOL CStdReportDoc::WriteRunOptions() {
    OpenSection(69);
    const apx::cases::CScenario* s = Scenario(m_tables.scenarios, m_scenario);
    // With no scenario the section is opened but left without a title.
    if (s == nullptr) return TRUE;
    WriteLine("SCENARIO RUN OPTIONS");
    WriteLine("   Run Type      : %s", ChoiceText(CodeListId::RunKinds, s->runType).c_str());
    if (s->runType == kSingleMetric) WriteLine("   NoiseMetric   : %s", s->metric.GetString());
    WriteLine("   Do Terrain    : %s", ChoiceText(CodeListId::TerrainOptions, s->terrain).c_str());
    WriteLine("   Do Contour    : %s", ChoiceText(CodeListId::ContourOptions, s->contour).c_str());
    // Recursive contours write refinement, tolerance and cutoffs. Fixed contours write a
    // refinement or a spacing, as the scenario chose. No contours adds nothing.
    if (s->contour == kRecursive || s->contour == kRecursiveBoundary) {
        WriteLine("   Refinement    : %d", s->refinement);
        WriteLine("   Tolerance     : %.2f", static_cast<double>(s->tolerance));
        WriteLine("   Low Cutoff    : %.1f", static_cast<double>(s->lowCutoff));
        WriteLine("   High Cutoff   : %.1f", static_cast<double>(s->highCutoff));
    } else if (s->contour == kFixed || s->contour == kFixedBoundary) {
        if (s->refinementChosen != 0)
            WriteLine("   Refinement    : %d", s->refinement);
        else
            WriteLine("   Spacing       : %.1f", static_cast<double>(s->spacing));
    }
    WriteLine("   Ground Type   : %s", ChoiceText(CodeListId::GroundOptions, s->groundType).c_str());
    // Ambient screening runs stop here, before the grid switches and system metrics.
    if (s->runType == kAmbientScreening) return TRUE;
    // The grid switches by ordinal: standard, detailed, (100), population, location.
    WriteLine("   Do Population : %s", YesNo(s->gridSwitches[3]));
    WriteLine("   Do Locations  : %s", YesNo(s->gridSwitches[4]));
    WriteLine("   Do Standard   : %s", YesNo(s->gridSwitches[0]));
    WriteLine("   Do Detailed   : %s", YesNo(s->gridSwitches[1]));
    if (s->gridSwitches[1] != 0) WriteLine("   Show All Ops  : %s", YesNo(s->gridSwitches[2]));
    WriteLine("   Compute System Metrics:");
    // Each system metric is written by its position in the standard metric list, with its flag.
    for (int m = 0; m < apx::cases::kSystemMetricCount; ++m)
        WriteLine("      %-6s : %s", ChoiceText(CodeListId::StandardMetrics, m).c_str(), YesNo(s->GetMetricFlag(m)));
    return TRUE;
}

BOOL CStdReportDoc::WriteGridDefinitions() {
    OpenSection();
    WriteLine("SCENARIO GRID DEFINITIONS");
    // Every grid record is written, whether user-defined or not.
    const auto grids = RecordsAs<apx::cases::CGrid>(AllRecords(*m_tables.grids), false);
    const char* nmi = UnitText(kUnitNmi);
    if (!grids.empty())
        WriteLine(
            "   Name      Type         X(%3s)     Y(%3s) Ang(deg) DisI(%3s) DisJ(%3s) NI NJ Thrsh "
            "dAmb   %%(hr)",
            nmi, nmi, nmi, nmi);
    for (const apx::cases::CGrid* g : grids) {
        // The grid name is the first 8 characters of its key.
        const std::string name = g->GetKey().Left(8).str();
        // A relative grid shows its delta with a zero threshold. Otherwise it shows its threshold
        // with a zero delta. The time percentage is shown only when the grid's percent flag is
        // set.
        WriteLine("   %8s  %-8s  %9.4f  %9.4f    %5.1f  %8.4f  %8.4f %2d %2d %5.1f %4.1f  %5.2f", name.c_str(),
                  ChoiceText(CodeListId::GridKinds, g->type).c_str(), Shown(g->x, kUnitNmi), Shown(g->y, kUnitNmi),
                  static_cast<double>(g->angle), Shown(g->distanceI, kUnitNmi), Shown(g->distanceJ, kUnitNmi),
                  g->countI, g->countJ, g->relative != 0 ? 0.0 : static_cast<double>(g->threshold),
                  g->relative != 0 ? static_cast<double>(g->delta) : 0.0,
                  g->percent != 0 ? static_cast<double>(g->time) : 0.0);
    }
    return TRUE;
}
