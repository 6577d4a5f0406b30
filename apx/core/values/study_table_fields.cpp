/*
 * Builds, once, the list of study table files whose numeric fields are held to ranges, and looks
 * entries up by file name or field number. MakeForms assembles each table's field list from small
 * helpers: Of derives a field's ranges from its formats through RangeOf, Own and InStudyUnits take
 * ranges given directly, and AddRun, Run and WithPeriods expand runs of consecutive field numbers
 * that share one format. StudyTableForms keeps the result in a function-local static and hands out
 * a span over it. FindStudyTableForm and StudyTableForm::Field scan that list linearly, and the
 * pointers they return stay valid for the rest of the program because the vector is never changed
 * after it is built.
 */
#include "apx/core/values/study_table_fields.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <string>

#include "apx/core/values/format_table.h"

namespace apx::core {

namespace {

using Formats = std::vector<const FieldFormat*>;

// One range per format, in the same order, so ranges[i] is the range of formats[i].
std::vector<StudyRange> RangesOf(const std::vector<const FieldFormat*>& formats) {
    std::vector<StudyRange> ranges;
    for (const FieldFormat* format : formats) ranges.push_back(RangeOf(*format));
    return ranges;
}

// metricRanges stays empty, so RangesIn returns these same ranges in a study in feet and in one in
// metres.
StudyTableField Of(int field, std::vector<const FieldFormat*> formats) {
    std::vector<StudyRange> ranges = RangesOf(formats);
    return {field, std::move(formats), std::move(ranges), {}};
}

// A value the table holds in a form of its own, not as the form shows it.
StudyTableField Own(int field, const FieldFormat& shown, std::span<const StudyRange> held) {
    // The shown format is only listed; the ranges come from `held`, copied element by element, so
    // the span may point at a local that dies after the call.
    return {field, {&shown}, {held.begin(), held.end()}, {}};
}

// A value the form stores as typed in the study's units.
StudyTableField InStudyUnits(int field, const FieldFormat& shown, StudyRange feet,
                             StudyRange metres) {
    // The feet range goes into `ranges` and the metres range into `metricRanges`; because
    // metricRanges is then non-empty, RangesIn picks it for a metric study.
    return {field, {&shown}, {feet}, {metres}};
}

// Fields first to last, one format each.
void AddRun(std::vector<StudyTableField>& out, int first, int last, const FieldFormat& format) {
    // Both ends are included: first 5 and last 14 append ten fields, 5 through 14. When first is
    // greater than last, nothing is appended.
    for (int field = first; field <= last; ++field) out.push_back(Of(field, {&format}));
}

std::vector<StudyTableField> Fields(std::initializer_list<StudyTableField> fields) {
    return fields;
}

// The day, evening and night counts or percents from `first` on, and what comes before them.
std::vector<StudyTableField> WithPeriods(std::vector<StudyTableField> fields, int first,
                                         const FieldFormat& format) {
    // Appends exactly three fields, first through first + 2, after those already given; runups
    // passes 8, which adds fields 8, 9 and 10.
    AddRun(fields, first, first + 2, format);
    return fields;
}

std::vector<StudyTableField> Run(int first, int last, const FieldFormat& format) {
    std::vector<StudyTableField> fields;
    AddRun(fields, first, last, format);
    return fields;
}

// A procedure step's three parameters take the format of what the step type makes them.
constexpr const FieldFormat* kFirstStepParameter[] = {&RealFormat16, &RealFormat20, &RealFormat13,
                                                      &RealFormat1};
constexpr const FieldFormat* kSecondStepParameter[] = {&RealFormat18};
// A thrust is also held to the format of the aircraft's thrust unit.
constexpr const FieldFormat* kThirdStepParameter[] = {&RealFormat14, &RealFormat19, &RealFormat22,
                                                      &RealFormat1,  &RealFormat21, &RealFormat5};

// Copies a constexpr array of pointers into a vector that the field entry can own.
std::vector<const FieldFormat*> Listed(std::span<const FieldFormat* const> formats) {
    return {formats.begin(), formats.end()};
}

// Each entry pairs a lower-case file name literal with its fields. A field number missing from a
// list has no range, and Field returns null for it.
std::vector<StudyTableForm> MakeForms() {
    // A thrust value in pounds, in percent or in another unit, by the aircraft's noise
    // identifier; an airplane's profile point takes its pound values with decimals.
    const Formats npdThrust = {&LongFormat8, &RealFormat5, &RealFormat8};
    const Formats pointThrust = {&RealFormat21, &RealFormat5, &RealFormat8};
    // Index 0 is the latitude format and index 1 the longitude format; every point table lists the
    // latitude field just before the longitude field.
    const Formats latLong[] = {{&LatitudeFormat}, {&LongitudeFormat}};
    // The thrust field comes first, then fields 5 through 14 all in RealFormat10, eleven entries
    // in all.
    auto withLevels = [](StudyTableField thrust) {
        std::vector<StudyTableField> fields = {std::move(thrust)};
        AddRun(fields, 5, 14, RealFormat10);
        return fields;
    };
    // Fields 5 to 8 are the same in both profile point tables; only the thrust entry the caller
    // passes, field 9 in both uses, differs.
    auto points = [](StudyTableField thrust) {
        return std::vector<StudyTableField>{Of(5, {&IntFormat2}), Of(6, {&RealFormat15}),
                                            Of(7, {&RealFormat16}), Of(8, {&RealFormat18}),
                                            std::move(thrust)};
    };
    // Fields 3 to 7, with the caller's thrust formats at field 6, then the three period fields 8
    // to 10.
    auto runups = [](const Formats& thrust) {
        return WithPeriods({Of(3, {&RealFormat36}), Of(4, {&RealFormat36}), Of(5, {&RealFormat39}),
                            Of(6, thrust), Of(7, {&RealFormat40})},
                           8, RealFormat38);
    };
    // Fields 9 to 11 are left out, so they carry no range; the list continues with 12 to 20 and 21
    // to 26.
    std::vector<StudyTableField> helicopter = {Of(6, {&RealFormat61}), Of(7, {&RealFormat62}),
                                               Of(8, {&LongFormat11})};
    AddRun(helicopter, 12, 20, RealFormat64);
    AddRun(helicopter, 21, 26, RealFormat65);
    std::vector<StudyTableField> substitution;
    // Only the even fields 4, 6, 8, 10 and 12 (five entries) get a range; the odd fields between
    // them have none.
    for (int field = 4; field <= 12; field += 2) substitution.push_back(Of(field, {&RealFormat1}));
    std::vector<StudyTableField> heloProfile = {Of(5, {&LongFormat1})};
    AddRun(heloProfile, 8, 11, RealFormat66);
    // Kept in a named local so that std::span(&refinement, 1) points at storage that lives until
    // Own has copied it.
    const StudyRange refinement = ScenarioRefinement();

    return {
        {"case.dbf", Fields({Of(4, {&RealFormat42}), Of(5, {&RealFormat43}), Of(7, {&RealFormat45}),
                             Of(8, {&RealFormat44})})},
        {"scenario.dbf",
         Fields({Own(13, IntFormat7, std::span(&refinement, 1)), Of(14, {&RealFormat46}),
                 Of(15, {&RealFormat52}), Of(16, {&RealFormat53}),
                 InStudyUnits(37, IntFormat12, ScenarioFillInElevation(false),
                              ScenarioFillInElevation(true)),
                 // The spacing is checked as typed against the same bounds in either units.
                 Of(41, {&RealFormat54})})},
        {"metric.dbf", Fields({Of(4, {&RealFormat41}), Of(5, {&RealFormat41}),
                               Of(6, {&RealFormat41}), Of(7, {&RealFormat12})})},
        {"grid.dbf", Fields({Of(3, {&RealFormat37}), Of(4, {&RealFormat37}), Of(5, {&RealFormat35}),
                             Of(6, {&RealFormat33}), Of(7, {&RealFormat33}), Of(8, {&IntFormat3}),
                             Of(9, {&IntFormat3}), Of(10, {&RealFormat51}), Of(12, {&RealFormat58}),
                             Of(14, {&RealFormat59})})},
        {"pop_pts.dbf", Fields({Of(2, latLong[0]), Of(3, latLong[1]), Of(4, {&LongFormat10}),
                                Of(5, {&RealFormat60})})},
        {"loc_pts.dbf", Fields({Of(3, latLong[0]), Of(4, latLong[1]), Of(5, {&LongFormat7})})},
        {"scr_pts.dbf", Fields({Of(2, latLong[0]), Of(3, latLong[1])})},
        {"runway.dbf", Fields({Of(4, {&IntFormat4})})},
        {"rwy_end.dbf",
         Fields({Of(2, {&RealFormat36}), Of(3, {&RealFormat36}), Of(4, {&RealFormat17}),
                 Of(5, {&IntFormat5}), Of(6, {&IntFormat6}), Of(7, {&RealFormat29}),
                 Of(8, {&RealFormat30}), Of(9, {&RealFormat31})})},
        {"track.dbf", Fields({Of(5, {&RealFormat4}), Of(7, {&RealFormat13})})},
        // A straight segment's distance, a turn's angle and radius, a point's coordinates.
        {"trk_segs.dbf",
         Fields({Of(5, {&IntFormat2}), Of(7, {&RealFormat32, &RealFormat34, &RealFormat36}),
                 Of(8, {&RealFormat32, &RealFormat36})})},
        {"aircraft.dbf", Fields({Of(14, {&LongFormat3})})},
        {"milacft.dbf", Fields({Of(14, {&LongFormat3})})},
        {"npd_curv.dbf", withLevels(Of(4, npdThrust))},
        {"milnpd_curv.dbf", withLevels(Of(4, {&RealFormat8}))},
        {"helo_nois_grp.dbf", Run(5, 7, RealFormat63)},
        {"npd_helo.dbf", Run(5, 14, RealFormat10)},
        {"directivity.dbf", Run(4, 28, RealFormat9)},
        {"helicopter.dbf", helicopter},
        {"acft_sub.dbf", substitution},
        {"profile.dbf", Fields({Of(5, {&LongFormat1})})},
        {"milprofile.dbf", Fields({Of(5, {&LongFormat1})})},
        {"prof_pts.dbf", points(Of(9, pointThrust))},
        {"milprof_pts.dbf", points(Of(9, {&RealFormat8}))},
        {"procedur.dbf",
         Fields({Of(5, {&IntFormat1}), Of(9, Listed(kFirstStepParameter)),
                 Of(10, Listed(kSecondStepParameter)), Of(11, Listed(kThirdStepParameter))})},
        {"prof_helo.dbf", heloProfile},
        {"proc_helo.dbf",
         Fields({Of(5, {&IntFormat1}), Of(7, {&RealFormat40}), Of(8, {&RealFormat14}),
                 Of(9, {&RealFormat16}), Of(10, {&RealFormat18})})},
        {"flaps.dbf", Run(4, 6, RealFormat23)},
        {"thr_jet.dbf",
         Fields({Of(3, {&RealFormat24}), Of(4, {&RealFormat25}), Of(5, {&RealTextFormat1}),
                 Of(6, {&RealTextFormat2}), Of(7, {&RealTextFormat3})})},
        {"thr_prop.dbf", Fields({Of(3, {&RealFormat27}), Of(4, {&RealFormat28})})},
        {"ops_aprt.dbf", Run(4, 6, RealFormat38)},
        {"grp_pct.dbf", Run(6, 8, RealFormat2)},
        {"mil_grp_pct.dbf", Run(6, 8, RealFormat2)},
        {"helo_grp_pct.dbf", Run(6, 8, RealFormat2)},
        {"ops_flt.dbf", Run(7, 9, RealFormat38)},
        {"milops_flt.dbf", Run(7, 9, RealFormat38)},
        {"ops_helo.dbf", Run(7, 9, RealFormat38)},
        {"ops_rnup.dbf", runups(npdThrust)},
        {"milops_rnup.dbf", runups({&RealFormat8})},
        {"ops_calc.dbf", Run(9, 11, RealFormat38)},
    };
}

// Each char is passed to std::tolower as an unsigned char, so bytes above 127 stay in the range
// the function accepts. The mapping follows the current C locale.
std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

}  // namespace

// Linear scan that returns the first entry with the number; null when no entry lists it.
const StudyTableField* StudyTableForm::Field(int field) const {
    const auto found = std::find_if(fields.begin(), fields.end(),
                                    [field](const StudyTableField& f) { return f.field == field; });
    return found == fields.end() ? nullptr : &*found;
}

// The static is initialised on the first call, and the language makes that initialisation run once
// even when threads race. Later calls return a span over the same vector.
std::span<const StudyTableForm> StudyTableForms() {
    static const std::vector<StudyTableForm> forms = MakeForms();
    return forms;
}

// Only the given name is lower-cased; the stored names are lower-case literals, so "SCENARIO.DBF"
// finds "scenario.dbf". The comparison is on the whole string, so a name that still includes a
// directory matches nothing.
const StudyTableForm* FindStudyTableForm(std::string_view fileName) {
    const std::string name = Lower(fileName);
    for (const StudyTableForm& form : StudyTableForms())
        if (form.table == name) return &form;
    return nullptr;
}

}  // namespace apx::core
