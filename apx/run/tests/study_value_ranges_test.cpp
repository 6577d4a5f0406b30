// The ranges the engines hold a study's numbers to are the forms' own: for every number of a
// study table the engines read, the formats the shared list names are those the table's form
// gives the field (each it may choose, for a field whose format follows the record's kind).
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "apx/aircraft/acft_record.h"
#include "apx/aircraft/acft_sub_record.h"
#include "apx/aircraft/flap_record.h"
#include "apx/aircraft/helo_record.h"
#include "apx/aircraft/thrust_records.h"
#include "apx/airport/point_records.h"
#include "apx/airport/runway_record.h"
#include "apx/airport/rwy_end_record.h"
#include "apx/airport/track_record.h"
#include "apx/airport/track_seg_record.h"
#include "apx/cases/case_fields.h"
#include "apx/cases/case_records.h"
#include "apx/cases/grid_records.h"
#include "apx/cases/study_metric.h"
#include "apx/core/values/study_table_fields.h"
#include "apx/noise/directivity_record.h"
#include "apx/noise/helo_noise_record.h"
#include "apx/noise/npd_codes.h"
#include "apx/operations/airport_ops_record.h"
#include "apx/operations/calc_op_record.h"
#include "apx/operations/flight_op_fields.h"
#include "apx/operations/group_pct_fields.h"
#include "apx/operations/runup_record.h"
#include "apx/profiles/helo_proc_step_record.h"
#include "apx/profiles/helo_profile_record.h"
#include "apx/profiles/proc_step_record.h"
#include "apx/profiles/proc_step_rules.h"
#include "apx/profiles/profile_point_record.h"
#include "apx/profiles/profile_record.h"

namespace {

using apx::core::FieldFormat;
using Formats = std::set<const FieldFormat*>;
using FormFields = std::map<int, Formats>;

// The number fields a family's record lists, by ordinal.
template <class Specs>
FormFields OfSpecs(const Specs& specs) {
    // Only stored specs count; a field that has both an integer and a real format gets both in its
    // set, so a field whose format follows the record's kind lists each format it may take.
    FormFields out;
    for (const auto& f : specs) {
        if (!f.stored) continue;
        if (f.intFormat != nullptr) out[f.ordinal].insert(f.intFormat);
        if (f.realFormat != nullptr) out[f.ordinal].insert(f.realFormat);
    }
    // Ordinals that name no stored number field are absent from the map, not present with an empty
    // set.
    return out;
}

// The number fields of a table's whole layout, by position.
FormFields OfLayout(const std::vector<apx::core::DbfFieldCheck>& layout) {
    // Fields are keyed by position from 1: layout entry 0 becomes field 1, entry 4 field 5.
    // Entries with a null format add nothing, so text fields leave gaps in the map.
    FormFields out;
    for (std::size_t i = 0; i < layout.size(); ++i)
        if (layout[i].format != nullptr) out[static_cast<int>(i) + 1].insert(layout[i].format);
    return out;
}

// The value fields run consecutively from FirstValueField and all share one format. For example, a
// first value field of 5 and a valueCount of 3 give fields 5, 6 and 7. A count of zero or less
// gives an empty map.
FormFields OfKeyedRows(const apx::noise::KeyedRowLayout& layout) {
    FormFields out;
    for (int n = 0; n < layout.valueCount; ++n)
        out[layout.FirstValueField() + n].insert(layout.valueFormat);
    return out;
}

// base is a by-value copy, so the caller's map is left alone. Each field of more is unioned into
// base, and fields found only in more are added.
FormFields Merged(FormFields base, const FormFields& more) {
    for (const auto& [field, formats] : more) base[field].insert(formats.begin(), formats.end());
    return base;
}

// These are the formats of the three civil thrust units. The set holds pointers, so if two units
// return the same format object it is held once.
Formats NpdThrusts() {
    using namespace apx::noise;
    return {&GetNpdThrustFormat(kThrustPounds), &GetNpdThrustFormat(kThrustPercent),
            &GetNpdThrustFormat(kThrustOther)};
}

// Field 4 takes the given thrust formats, and the ten fields 5 through 14 each take the one noise
// level format.
FormFields NpdCurves(const Formats& thrust) {
    FormFields out{{4, thrust}};
    for (int field = 5; field <= 14; ++field) out[field] = {&apx::noise::NpdLevelFormat()};
    return out;
}

FormFields TrackSegments() {
    using namespace apx::airport;
    // The segment number comes from the segment record's own specs. at() throws std::out_of_range,
    // failing the test, if those specs list no stored number at field 5.
    FormFields out = {{5, OfSpecs(CTTrackSeg::Fields()).at(5)}};
    // Field 7 collects the first parameter's format and field 8 the second's, for each of segment
    // types 0 to 3. Types that share a format add it once.
    for (int type = 0; type < 4; ++type) {
        out[7].insert(&FirstParamFormat(type));
        out[8].insert(&SecondParamFormat(type));
    }
    return out;
}

// Every step type, operation and thrust type the step form may meet: the format of what each
// parameter then is, and for a thrust the formats of the aircraft's thrust units too.
FormFields ProcedureSteps() {
    using namespace apx::profiles;
    FormFields out = {{5, {&CTProcStep::NumberFormat()}}};
    // Parameter n lives in field 8 + n, so parameters 1 to 3 fill fields 9 to 11. Every
    // combination of step type, operation and thrust type is walked so that each caption a
    // parameter can get contributes its format.
    for (int param = 1; param <= 3; ++param)
        for (int step = 0; step < kStepTypeCount; ++step)
            for (int op = kOpDep; op <= kOpCir; ++op)
                for (int thrust = kThrMaxTakeOff; thrust <= kThrNone; ++thrust) {
                    const unsigned caption = GetStepParamCaption(param, step, op, thrust);
                    out[8 + param].insert(&GetStepParamFormat(caption, param));
                    // A thrust caption adds the value format of every thrust unit, since the unit
                    // is the aircraft's and not the step's.
                    if (!IsThrustCaption(caption)) continue;
                    for (int unit : {apx::noise::kThrustPounds, apx::noise::kThrustPercent,
                                     apx::noise::kThrustOther})
                        out[8 + param].insert(&GetNpdThrustValueFormat(unit));
                }
    return out;
}

FormFields ProfilePoints(apx::noise::NpdFamily family) {
    using namespace apx::profiles;
    FormFields out = OfSpecs(CTProfilePt::Fields(family));
    // Field 5 is replaced outright by the point number format, dropping whatever the specs gave
    // it.
    out[5] = {&PointNumberFormat()};
    // Only the civil family adds the thrust unit formats to field 9, on top of the specs' own. The
    // military field 9 keeps just what its specs list.
    if (family == apx::noise::NpdFamily::Civil)
        for (int unit :
             {apx::noise::kThrustPounds, apx::noise::kThrustPercent, apx::noise::kThrustOther})
            out[9].insert(&PointThrustFormat(unit));
    return out;
}

FormFields Runups(const Formats& thrust) {
    FormFields out = OfSpecs(apx::operations::CTRunUpOp::Fields());
    // The run-up thrust field 6 is replaced by the given set: the three civil units for
    // ops_rnup.dbf, or the one military format for milops_rnup.dbf.
    out[6] = thrust;
    return out;
}

// The formats each form gives the numbers of its table.
std::map<std::string, FormFields> FormsOfTheTables() {
    namespace cf = apx::cases::fmt;
    using apx::noise::NpdFamily;
    // These maps are built once and shared by tables that use the same form. For example, aircraft
    // serves aircraft.dbf and milacft.dbf, and flights serves all three flight operation tables.
    const FormFields points = OfSpecs(apx::airport::CTPopPt::Fields());
    const FormFields flights = OfLayout(apx::operations::FlightTableLayout());
    const FormFields percents = OfLayout(apx::operations::GroupPctTableLayout());
    const FormFields aircraft = OfSpecs(apx::aircraft::CTAcft::Fields());
    const FormFields profiles = OfSpecs(apx::profiles::CTProfile::Fields());
    // Each table is keyed by its file name. scenario.dbf and grid.dbf list their fields by hand,
    // and scr_pts.dbf copies fields 2 and 3 of the population points.
    return {
        {"case.dbf", OfSpecs(apx::cases::CTCase::Fields())},
        {"scenario.dbf",
         {{13, {&cf::kRefinement}},
          {14, {&cf::kTolerance}},
          {15, {&cf::kLowCutoff}},
          {16, {&cf::kHighCutoff}},
          {37, {&cf::kFillInElevation}},
          {41, {&cf::kSpacing}}}},
        {"metric.dbf", OfSpecs(apx::cases::CTStudyMetric::Fields())},
        {"grid.dbf",
         {{3, {&cf::GridOrigin()}},
          {4, {&cf::GridOrigin()}},
          {5, {&cf::GridAngle()}},
          {6, {&cf::GridDistance()}},
          {7, {&cf::GridDistance()}},
          {8, {&cf::GridCount()}},
          {9, {&cf::GridCount()}},
          {10, {&cf::GridThreshold()}},
          {12, {&cf::GridDelta()}},
          {14, {&cf::GridTime()}}}},
        {"pop_pts.dbf", points},
        {"loc_pts.dbf", OfSpecs(apx::airport::CTLocPt::Fields())},
        // Made by the screening run, with the points' position formats.
        {"scr_pts.dbf", {{2, points.at(2)}, {3, points.at(3)}}},
        {"runway.dbf", OfSpecs(apx::airport::CTRunway::Fields())},
        {"rwy_end.dbf", OfSpecs(apx::airport::CTRwyEnd::Fields())},
        {"track.dbf", OfSpecs(apx::airport::CTTrack::Fields())},
        {"trk_segs.dbf", TrackSegments()},
        {"aircraft.dbf", aircraft},
        {"milacft.dbf", aircraft},
        {"npd_curv.dbf", NpdCurves(NpdThrusts())},
        {"milnpd_curv.dbf", NpdCurves({&apx::noise::GetMilNpdThrustFormat()})},
        {"helo_nois_grp.dbf",
         {{5, {&apx::noise::HeloReferenceSpeedFormat()}},
          {6, {&apx::noise::HeloReferenceSpeedFormat()}},
          {7, {&apx::noise::HeloReferenceSpeedFormat()}}}},
        {"npd_helo.dbf", OfKeyedRows(apx::noise::HeloNpdLayout())},
        {"directivity.dbf", OfKeyedRows(apx::noise::DirectivityLayout())},
        {"helicopter.dbf", OfSpecs(apx::aircraft::CTHelo::Fields())},
        {"acft_sub.dbf", OfSpecs(apx::aircraft::CTAcftSub::Fields())},
        {"profile.dbf", profiles},
        {"milprofile.dbf", profiles},
        {"prof_pts.dbf", ProfilePoints(NpdFamily::Civil)},
        {"milprof_pts.dbf", ProfilePoints(NpdFamily::Military)},
        {"procedur.dbf", ProcedureSteps()},
        {"prof_helo.dbf", OfSpecs(apx::profiles::CTHProfile::Fields())},
        {"proc_helo.dbf", Merged(OfSpecs(apx::profiles::CTHProcStep::Fields()),
                                 {{5, {&apx::profiles::CTHProcStep::NumberFormat()}}})},
        {"flaps.dbf", OfSpecs(apx::aircraft::CTFlap::Fields())},
        {"thr_jet.dbf", OfSpecs(apx::aircraft::CTJetThrust::Fields())},
        {"thr_prop.dbf", OfSpecs(apx::aircraft::CTPropThrust::Fields())},
        {"ops_aprt.dbf", OfSpecs(apx::operations::CTAprtOp::Fields())},
        {"grp_pct.dbf", percents},
        {"mil_grp_pct.dbf", percents},
        {"helo_grp_pct.dbf", percents},
        {"ops_flt.dbf", flights},
        {"milops_flt.dbf", flights},
        {"ops_helo.dbf", flights},
        {"ops_rnup.dbf", Runups(NpdThrusts())},
        {"milops_rnup.dbf", Runups({&apx::noise::GetMilNpdThrustFormat()})},
        {"ops_calc.dbf", OfSpecs(apx::operations::CTCalcOp::Fields())},
    };
}

}  // namespace

// Changing a form's format, or the format a form gives a field, without the engines' list (or
// the other way round) fails here.
TEST(StudyValueRanges, TheEnginesHoldEachNumberToTheFormatsItsFormGivesIt) {
    const std::map<std::string, FormFields> forms = FormsOfTheTables();
    // The counts must match, so a table given a form but missing from the shared list fails here.
    // A table in the list without a form fails at the find below.
    ASSERT_EQ(forms.size(), apx::core::StudyTableForms().size());
    for (const apx::core::StudyTableForm& table : apx::core::StudyTableForms()) {
        // The table name is attached to every failure inside the loop.
        SCOPED_TRACE(std::string(table.table));
        const auto form = forms.find(std::string(table.table));
        ASSERT_NE(form, forms.end());
        for (const apx::core::StudyTableField& field : table.fields) {
            SCOPED_TRACE(field.field);
            // Only fields the shared list names are looked up. A form field the list leaves out is
            // not checked by this test.
            const auto given = form->second.find(field.field);
            ASSERT_NE(given, form->second.end()) << "no format of the form";
            // Both sides are compared as sets of format pointers. Order and repeats in the list do
            // not matter, but identity does: a distinct format object with equal bounds still
            // fails.
            EXPECT_EQ(Formats(field.formats.begin(), field.formats.end()), given->second);
        }
    }
}
