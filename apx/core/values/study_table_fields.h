#pragma once
// The numbers of a study's own tables that the engines read, each with the field formats its
// table's form gives it: a value outside them is no value the program would have stored. The
// system data the program ships are not held to them. Qt-free.
#include <span>
#include <string_view>
#include <vector>

#include "apx/core/values/field_format.h"
#include "apx/core/values/study_ranges.h"

namespace apx::core {

struct StudyTableField {
    int field = 0;  // from 1
    // The formats the form may give the field: one, or for a field whose format the form
    // chooses by the record's kind (a segment's type, a step's type, an aircraft's thrust
    // unit), each of them.
    std::vector<const FieldFormat*> formats;
    // What the field may hold: the formats' ranges, or for a value the table holds in a form
    // of its own (in other units, or blank), the ranges of that.
    std::vector<StudyRange> ranges;
    // In a study in metres, for a value the form stores as typed in the study's units: what
    // the field may hold there. Empty where the table holds the same in every study.
    std::vector<StudyRange> metricRanges;

    std::span<const StudyRange> RangesIn(bool metricStudy) const {
        return metricStudy && !metricRanges.empty() ? metricRanges : ranges;
    }
};

struct StudyTableForm {
    std::string_view table;  // the file name, lower case
    std::vector<StudyTableField> fields;

    // The field's entry; null for a number no form ranges.
    const StudyTableField* Field(int field) const;
};

// Every study table with such numbers.
std::span<const StudyTableForm> StudyTableForms();
// The entry of a table file name, in any case; null for a table of no such numbers.
const StudyTableForm* FindStudyTableForm(std::string_view fileName);

}  // namespace apx::core
