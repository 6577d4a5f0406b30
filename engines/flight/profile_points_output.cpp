// Mode P output: the computed points of the command-line aircraft's profiles, one record
// per point, in the study's calc_prof_pts.dbf for the main program's profile charts.
#include <string>

#include "engines/common/dbf_table.h"
#include "engines/flight/aircraft.h"
#include "engines/flight/case.h"
#include "engines/flight/constants.h"
#include "engines/flight/enums.h"
#include "engines/flight/global.h"
#include "engines/flight/phases.h"
#include "engines/flight/profiles.h"
#include "engines/flight/study.h"
#include "engines/flight/table_input.h"

namespace apx::flight {
namespace {

using apx::engines::DbfTable;

// This one name is used twice: to find the template under the system data folder and to name the
// file written in the study folder.
constexpr const char* kTableName = "calc_prof_pts.dbf";
constexpr double kMetresPerFoot = 0.3048;
// Converts knots to km/h by way of feet per second: the feet-per-second value times 0.3048 gives
// metres per second, times 3600 gives metres per hour, and times 0.001 gives kilometres per hour.
constexpr double kKmPerHourPerKnot = kFpsPerKnot * kMetresPerFoot * 3600.0 * 0.001;

// Adds one record with positional fields 1 to 13. When metres is set, distance and altitude are
// converted from feet to metres and speed from knots to km/h; thrust and duration are written
// unconverted.
void appendPoint(DbfTable& table, Global& global, const Case& c, const Profile& profile, int number,
                 const ProfilePoint& point, bool metres, bool helicopter) {
    const double length = metres ? kMetresPerFoot : 1.0;
    const double speed = metres ? kKmPerHourPerKnot : 1.0;
    // Fields not set below, such as field 13 for an airplane, keep whatever blank_record gives
    // them.
    table.blank_record();
    table.set_text(1, c.name());
    table.set_text(2, global.aircraftId());
    table.set_char(3, profile.operation);
    table.set_text(4, global.runwayId());
    table.set_text(5, profile.profileId);
    table.set_text(6, profile.stage);
    table.set_int(7, number);
    table.set_real(8, point.distance * length);
    table.set_real(9, point.altitude * length);
    table.set_real(10, point.speed * speed);
    // Field 11 carries two kinds of value: for a helicopter, the index of the point's mode in
    // heloStepTypes; for an airplane, the thrust.
    if (helicopter)
        table.set_int(11, heloStepTypes.index(point.mode, global));
    else
        table.set_real(11, point.thrust);
    table.set_char(12, point.mode);
    // Duration is written as text with one decimal, so 12.34 seconds becomes "12.3".
    if (helicopter) table.set_text(13, formatted("%.1f", point.duration));
    table.append_record();
}

}  // namespace

bool writeProfilePoints(Global& global, Study& study, Case& c) {
    DbfTable table;
    const std::string templatePath = tablePath(global.word(Global::kSysDbfWord), kTableName);
    // If the table cannot be created from its template, nothing is written and false is returned.
    if (!table.create_in(templatePath, global.studyFolder(), kTableName)) return false;
    const Aircraft* aircraft = study.aircraft.find(global.aircraftId());
    if (aircraft) {
        // Any nonzero units value selects metric output.
        const bool metres = study.units != 0;
        for (const Profile& profile : aircraft->profiles)
            for (const ComputedProfile& computed : profile.computedProfiles) {
                // Numbering starts again for each computed profile, so its points are numbered 1
                // to n.
                int number = 0;
                for (const ProfilePoint& point : computed.points)
                    appendPoint(table, global, c, profile, ++number, point, metres,
                                aircraft->isHelicopter());
            }
    }
    // A table that could not be written whole keeps the earlier one and ends the run.
    const std::string path = table.path();
    if (!table.close()) global.errorLine("Cannot write file", path);
    // When the aircraft is missing, an empty table is still created and closed. The result depends
    // only on whether the aircraft was found, not on whether close succeeded.
    return aircraft != nullptr;
}

}  // namespace apx::flight
