/*
 * Copies military noise rows into the new study's civil noise tables under civil noise
 * identifiers. NoiseRowSource is the shared reader: each CopyRows call scans one whole table for
 * one identifier and then closes it, so Open must come before every call. CopyNoisemapNoiseData
 * takes its rows from the study's own military tables, for each renamed identifier flagged for
 * copying. AddStdMilitaryNoiseRecords takes them from the standard table in the system data, for
 * each added standard identifier the target lacks. Both functions close their targets even when a
 * source fails, so rows already appended remain.
 */
#include "apx/conversion/military_noise_copies.h"

#include <set>

#include "apx/conversion/aircraft_id_clashes.h"
#include "apx/conversion/conversion_steps.h"
#include "apx/conversion/conversion_text.h"
#include "apx/conversion/noise_tables.h"
#include "platform/base/file_lookup.h"

namespace apx::conversion {

namespace fs = std::filesystem;

namespace {

constexpr const char* kCivilGroups = "nois_grp.dbf";
constexpr const char* kMilitaryGroups = "milnois_grp.dbf";
constexpr const char* kCivilCurves = "npd_curv.dbf";
constexpr const char* kMilitaryCurves = "milnpd_curv.dbf";
// Field set to "X" in the rows added to nois_grp.dbf.
constexpr int kThrustTypeField = 2;

// A table of rows to copy, opened afresh for each noise identifier.
class NoiseRowSource {
public:
    explicit NoiseRowSource(fs::path path) : m_path(std::move(path)) {}

    // False after 'Cannot open' when the table is there but cannot be read.
    bool Open() { return OpenOrReport(m_file, core::DbfFile::kRead, m_path); }
    // The rows of `fromId` appended to the target under `toId`; how many.
    int CopyRows(ConvertedTable& target, const std::string& fromId, const std::string& toId, bool thrustTypeX) {
        target.File().CopyFieldNamesTo(m_file);  // by position, as every reopening reads the names again
        int copied = 0;
        while (m_file.ReadNext()) {
            // Rows of other identifiers are passed over. Every row of fromId is copied, so one
            // identifier can add several rows.
            if (FieldText(m_file, 1) != fromId) continue;
            target.File().SeekEnd();
            m_file.CopyRecordTo(target.File());
            target.File().SetField(1, toId.c_str());
            if (thrustTypeX) target.File().SetField(kThrustTypeField, "X");
            // A row whose append fails is not counted and does not stop the scan.
            if (target.Append()) ++copied;
        }
        m_file.Close();
        return copied;
    }

private:
    fs::path m_path;
    core::DbfFile m_file;
};

std::string CopiedLine(int count, const std::string& table) {
    if (count == 0) return "\tNo Records converted in '" + table + "'.\n";
    return "\tConverted " + std::to_string(count) + " record(s) in '" + table + "'.\n";
}

// The noise identifiers a table holds.
std::set<std::string> NoiseIdsOf(const fs::path& path) {
    std::set<std::string> ids;
    core::DbfFile file;
    // An unreadable table gives an empty set, so every identifier counts as not held.
    if (!file.Open(core::DbfFile::kRead, path.c_str())) return ids;
    while (file.ReadNext()) ids.insert(FieldText(file, 1));
    file.Close();
    return ids;
}

bool OpenTarget(ConvertedTable& target, const fs::path& templateTable) {
    if (target.OpenOrCreate(templateTable)) return true;
    // A missing target that cannot be created fails without a message.
    if (fs::exists(target.Path())) ShowCannotOpen(target.Path());
    return false;
}

}  // namespace

int CopyNoisemapNoiseData(const ConversionStepContext& context) {
    const fs::path& study = context.folders.newStudy;
    const fs::path templates = TemplateFolder(context.folders.program);
    ConvertedTable curves(study / kCivilCurves);
    ConvertedTable groups(study / kCivilGroups);
    if (!OpenTarget(curves, templates / kCivilCurves)) return -99;
    if (!OpenTarget(groups, templates / kCivilGroups)) {
        curves.Close();
        return -99;
    }
    NoiseRowSource curveSource(study / kMilitaryCurves);
    NoiseRowSource groupSource(study / kMilitaryGroups);
    int copiedCurves = 0;
    int copiedGroups = 0;
    bool complete = true;
    const core::SortedKeyArray& renamed = context.lists.RenamedNoiseIds;
    // The loop stops at the first source that cannot be opened; rows copied for earlier
    // identifiers stay.
    for (int i = 0; complete && i < renamed.GetCount(); ++i) {
        const auto* item = static_cast<const ConvPairItem*>(renamed.GetAt(i));
        if (item->GetFlag(kNoiseToBeCopied) == 0) continue;
        const std::string fromId = item->GetSlot(kCopiedNoiseId);
        complete = curveSource.Open();
        // The entry's key is the new civil identifier; its kCopiedNoiseId slot names the military
        // rows to copy.
        if (complete) copiedCurves += curveSource.CopyRows(curves, fromId, item->TextKey(), false);
        complete = complete && groupSource.Open();
        if (complete) copiedGroups += groupSource.CopyRows(groups, fromId, item->TextKey(), false);
    }
    const bool curvesWritten = curves.Close();
    // curves.Close() runs first, so both tables are closed whichever one fails.
    const bool written = groups.Close() && curvesWritten;
    // An unopened source returns -99 without logging. A failed close still logs both counts before
    // returning -99.
    if (!complete) return -99;
    context.log.Line((LogBlockStart(groups.Path()) + CopiedLine(copiedCurves, kCivilCurves)).c_str());
    context.log.Line(CopiedLine(copiedGroups, kCivilGroups).c_str());
    return written ? 0 : -99;
}

int AddStdMilitaryNoiseRecords(const ConversionStepContext& context, const std::string& source,
                               const std::string& target) {
    const fs::path targetPath = context.folders.newStudy / target;
    const fs::path systemData = SystemDataFolder(context.folders.program);
    // A source not found by name in the system data folder falls back to the plain joined path.
    NoiseRowSource rows(platform::findNamedFile(systemData, source).value_or(systemData / source));
    // The study's own copies come first: an identifier the target holds gets no second set.
    const std::set<std::string> held = NoiseIdsOf(targetPath);
    ConvertedTable table(targetPath);
    if (!OpenOrReport(table.File(), core::DbfFile::kUpdate, targetPath)) {
        return -99;
    }
    // Only a target named exactly nois_grp.dbf gets thrust type X; the rows of any other target
    // keep their field 2.
    const bool thrustTypeX = target == kCivilGroups;
    int added = 0;
    bool complete = true;
    const core::SortedKeyArray& entries = context.lists.StdIdsAdded;
    for (int i = 0; complete && i < entries.GetCount(); ++i) {
        const auto* entry = static_cast<const ConvPairItem*>(entries.GetAt(i));
        const std::string newId = entry->GetSlot(kAddedNoiseId);
        if (held.contains(newId)) continue;
        complete = rows.Open();
        if (complete) added += rows.CopyRows(table, entry->GetSlot(kAddedMilitaryNoiseId), newId, thrustTypeX);
    }
    const bool written = table.Close();
    if (!complete || !written) return -99;
    // Nothing is logged when no rows were added, and nothing is logged on -99.
    if (added > 0)
        context.log.Line(("\t" + std::to_string(added) + " standard data record(s) added to '" + target + "'.\n").c_str());
    return 0;
}

}  // namespace apx::conversion
